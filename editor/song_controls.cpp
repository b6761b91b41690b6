/*
 * Joins the song to the editor window: its menu, the lanes by the grid, the sound of the preview
 * and files dropped on the window. What the user does in the menus and lanes becomes undo commands
 * handed to w_.push, while showChanged, songChanged and marksChanged bring the lanes, the grid's
 * snapping and song_ back in line with the document. Searches and the waveform come back as
 * signals from song_. previewStarted notes the start, speed and loop, followHeard moves the lanes'
 * playhead from them on a timer, and previewStopped clears it.
 */
#include "editor/song_controls.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "audio/audio_offset.h"
#include "audio/song_preview.h"
#include "editor/frames_from_marks.h"
#include "editor/grid_view.h"
#include "editor/qt_text.h"
#include "editor/song_commands.h"
#include "editor/song_lanes.h"
#include "editor/song_messages.h"
#include "program/file_chooser.h"
#include "sequence/song_reference.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFollowMs = 15;

// The lanes' moments where the grid's time layout puts them.
class GridAxis : public LaneAxis {
 public:
  // `left` is where the lanes begin within the grid's viewport. With 40, a moment at x 100 in the
  // grid is at x 60 in the lanes, and msAtX adds the 40 back. The grid is not owned and must
  // outlive the axis.
  GridAxis(const GridView* grid, int left) : grid_(grid), left_(left) {}
  double xOfMs(double ms) const override { return grid_->xOfMs(ms) - left_; }
  double msAtX(double x) const override { return grid_->msAtX(x + left_); }

 private:
  const GridView* grid_;
  int left_;
};

// toStdString gives UTF-8, and u8path reads it as such; a path built straight from the bytes would
// go by the local code page on Windows.
fs::path PathOf(const QString& file) { return fs::u8path(file.toStdString()); }

// Goes by the name's ending, in either case, without opening the file.
bool NamedAsASong(const QString& file) {
  static const QStringList kEndings{"mp3", "wav", "flac", "ogg", "oga", "opus"};
  return kEndings.contains(QFileInfo(file).suffix().toLower());
}

// The dropped files' first song, if any.
std::optional<QString> DroppedSong(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    // Links to files elsewhere are passed over, as the song is later opened by its path on disk.
    if (url.isLocalFile() && NamedAsASong(url.toLocalFile())) return url.toLocalFile();
  }
  return std::nullopt;
}

// The frame playing at `ms`: the last that starts at or before it.
std::size_t FrameAt(const ShowDocument& document, std::int64_t ms) {
  // Of frames that start together the last is taken: with starts 0, 100, 100 and 200, 100 ms gives
  // frame 2, not the 0 ms frame 1.
  std::size_t low = 0, high = document.frameCount();
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (document.startMs(middle) <= ms) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

SongControls::SongControls(Window window, fs::path cacheFolder)
    : w_(std::move(window)), song_(std::make_unique<ShowSong>(std::move(cacheFolder))) {
  QPointer<SongControls> self(this);
  preview_ = std::make_unique<audio::SongPreview>(
      audio::AudioOffset(), [self](audio::SongPreview::NotHeard why, const std::string& detail) {
        // On the preview's thread: said on the window's.
        QMetaObject::invokeMethod(
            self.data(),
            [self, why, detail] {
              // The call may be run after the controls are gone, so the pointer is looked at again
              // on this thread.
              if (!self) return;
              const std::string name = self->songPath().filename().u8string();
              const std::string message = why == audio::SongPreview::NotHeard::kSongUnreadable
                                              ? PreviewSongUnreadableMessage(name, detail)
                                          : why == audio::SongPreview::NotHeard::kNoOutput
                                              ? PreviewNoOutputMessage(name, detail)
                                              : PreviewLostOutputMessage(name);
              self->w_.say(FromUtf8(message));
            },
            Qt::QueuedConnection);
      });

  lanes_ = new SongLanes(w_.grid->viewport());
  lanes_->setObjectName(QStringLiteral("songLanes"));
  lanes_->hide();
  connect(w_.grid, &GridView::viewChanged, this, &SongControls::placeLanes);

  connect(song_.get(), &ShowSong::waveformArrived, this, [this] {
    // Fetched anew at each arrival, since the summary is null until the song is open.
    lanes_->setWaveform(song_->waveform());
    if (song_->loaded() && !song_->problem().isEmpty()) {
      w_.say(FromUtf8(WaveformUnreadableMessage(songPath().filename().u8string(), song_->problem().toStdString())));
    }
  });
  connect(song_.get(), &ShowSong::marksFound, this, [this](ShowSong::Finding what, const std::vector<std::int64_t>& found) {
    const bool beats = what == ShowSong::Finding::kBeats;
    w_.say(FromUtf8(FoundText(beats, found.size())));
    // An empty find leaves a message but no step in the undo history.
    if (found.empty()) return;
    // Found marks join those already there: nothing tapped is lost, and Undo takes them back.
    std::vector<std::int64_t> marks = w_.target->document->marks();
    marks.insert(marks.end(), found.begin(), found.end());
    w_.push(new MarksCommand(FoundMarksStepName(beats, found.size()), *w_.target, std::move(marks)));
  });
  connect(song_.get(), &ShowSong::findFailed, this, [this](ShowSong::Finding what, const QString& why) {
    w_.say(FromUtf8(FindUnreadableMessage(what == ShowSong::Finding::kBeats, songPath().filename().u8string(),
                                          why.toStdString())));
  });

  connect(lanes_, &SongLanes::markDragged, this, [this](int drag, std::int64_t from, std::int64_t to, bool finished) {
    // Each move is pushed as its own command. DragMarkCommand::mergeWith folds it into the step
    // before when the drag number is the same, until a move with `finished` set closes that step.
    w_.push(new DragMarkCommand(*w_.target, drag, from, to, finished));
  });
  connect(lanes_, &SongLanes::markRemoveRequested, this, [this](std::int64_t ms) {
    w_.push(new MarksCommand(RemoveMarkStepName(), *w_.target, WithoutMark(w_.target->document->marks(), ms)));
  });
  connect(lanes_, &SongLanes::markAddRequested, this, [this](std::int64_t ms) {
    w_.push(new MarksCommand(AddMarkStepName(), *w_.target, WithMark(w_.target->document->marks(), ms)));
  });
  connect(lanes_, &SongLanes::momentClicked, this, [this](std::int64_t ms) {
    // Just the frame changes; the cursor keeps its lamp.
    w_.grid->setCursor(GridCell{FrameAt(*w_.target->document, ms), w_.grid->cursor().lamp});
  });
  connect(lanes_, &SongLanes::rangeDragged, this, [this](std::int64_t from, std::int64_t to) {
    // The frames from the one playing at `from` to the one playing just before `to`.
    const ShowDocument& document = *w_.target->document;
    const std::size_t first = FrameAt(document, from);
    // The end is exclusive: with frames starting at 0, 100 and 200, dragging from 100 to 200 asks
    // for the frame at 199 and takes frame 1 alone. The inner max keeps an empty drag from looking
    // before `from`, so at least one frame is selected.
    const std::size_t last = std::max(first, FrameAt(document, std::max(from, to - 1)));
    w_.grid->setSelection(GridRect{first, last - first + 1, 0, kLamps});
  });

  follow_.setInterval(kFollowMs);
  connect(&follow_, &QTimer::timeout, this, &SongControls::followHeard);

  w_.window->setAcceptDrops(true);
  w_.window->installEventFilter(this);
  buildMenus();
  // Comes last, because it uses the preview, the song and the lanes made above.
  showChanged();
}

SongControls::~SongControls() {
  // Both are stopped while the members that their callbacks use still exist.
  follow_.stop();
  preview_->stop();
}

void SongControls::buildMenus() {
  auto* music = new QMenu(QStringLiteral("&Music"), w_.window);
  music->setObjectName(QStringLiteral("musicMenu"));
  w_.menus->insertMenu(w_.play->menuAction(), music);
  w_.action(music, QStringLiteral("Set &song…"), "actionSetSong", {}, [this] { askForSong(); });
  music->addSeparator();
  w_.action(music, QStringLiteral("Find &beats"), "actionFindBeats", {}, [this] { find(ShowSong::Finding::kBeats); });
  w_.action(music, QStringLiteral("Find &onsets"), "actionFindOnsets", {},
            [this] { find(ShowSong::Finding::kOnsets); });
  w_.action(music, QStringLiteral("Add &mark"), "actionAddMark", QKeySequence(Qt::Key_M), [this] { addMarkNow(); });
  music->addSeparator();
  w_.action(music, QStringLiteral("&Frames from marks"), "actionFramesFromMarks", {}, [this] { framesFromMarks(); });
  w_.action(music, QStringLiteral("Fit to so&ng"), "actionFitToSong", {}, [this] { fitToSong(); });

  w_.play->addSeparator();
  clickAction_ = w_.action(w_.play, QStringLiteral("&Click on marks"), "actionClickOnMarks", {}, {});
  clickAction_->setCheckable(true);

  // A new speed, or the clicks turned on or off, while the preview plays: the song goes on from where it is heard.
  const auto restart = [this](int slowdown) {
    // Without a running preview there is nothing to restart; previewStarted reads the new speed or
    // click setting when the next one begins.
    if (!w_.playing() || !previewStartMs_) return;
    const std::optional<std::size_t> frame = w_.grid->playhead();
    // Goes on from the start of the frame at the grid's playhead, or of the cursor's frame if
    // there is none, with the loop as it was first given.
    previewStarted(frame ? *frame : w_.grid->cursor().frame, slowdown, previewLoopFirst_, previewLoopCount_);
  };
  for (const int slowdown : {1, 2, 4}) {
    // The speed actions are looked up by object name, so they have to be in the window before this
    // runs. One that is not found is passed over.
    if (QAction* speed = w_.window->findChild<QAction*>(QStringLiteral("actionSpeed%1").arg(slowdown))) {
      connect(speed, &QAction::triggered, this, [restart, slowdown] { restart(slowdown); });
    }
  }
  // The slowdown is worked back from the speed: 0.25 gives 4. Rounding keeps a value just under 4
  // from being cut to 3.
  connect(clickAction_, &QAction::toggled, this, [this, restart] { restart(static_cast<int>(std::lround(1.0 / previewSpeed_))); });
}

void SongControls::placeLanes() {
  // The lanes follow time, so they take the grid's band in the time layout only.
  const bool byTime = w_.grid->layout() == GridView::Layout::kTime;
  if (byTime != lanesShown_) {
    // Set before setLanes, which leads back into this method through viewChanged. Set afterwards,
    // the inner call would see the change again and call setLanes without end. The inner call does
    // the placing, hence the return.
    lanesShown_ = byTime;
    w_.grid->setLanes(byTime ? SongLanes::kWaveHeight + SongLanes::kMarksHeight : 0, {});  // comes back here
    return;
  }
  const QRect rect = w_.grid->lanesRect();
  lanes_->setVisible(!rect.isEmpty());
  if (rect.isEmpty()) return;
  lanes_->setGeometry(rect);
  // A new axis each time, as the left edge it holds may have moved with the view.
  lanes_->setAxis(std::make_shared<GridAxis>(w_.grid, rect.left()));
}

fs::path SongControls::songPath() const {
  const auto song = w_.target->document->song();
  // An empty path stands for no song, in ShowSong as well as in the checks below.
  if (!song) return {};
  return sequence::SongPath(PathOf(w_.showPath()), sequence::SongReference{*song, 0});
}

void SongControls::showChanged() {
  // First, since the start and loop noted for the preview are times in the show that was there
  // before.
  previewStopped();
  song_->setSong(songPath());
  // Needed beside the signal: when the path is the same, setSong returns at once and emits
  // nothing.
  lanes_->setWaveform(song_->waveform());
  marksChanged();
  placeLanes();
}

void SongControls::songChanged() {
  song_->setSong(songPath());
  lanes_->setWaveform(song_->waveform());
}

void SongControls::marksChanged() {
  lanes_->setMarks(w_.target->document->marks());
  SnapTargets targets;
  // The grid snaps to the same marks the lanes draw, so both are given them together.
  targets.setTimes(w_.target->document->marks());
  w_.grid->setSnapTargets(std::move(targets));
}

void SongControls::askForSong() {
  program::FileQuestion question;
  question.title = QStringLiteral("Set song");
  question.start = w_.showPath().isEmpty() ? QString() : QFileInfo(w_.showPath()).absolutePath();
  question.filter = QString::fromUtf8(kSongFileFilter);
  if (const auto chosen = program::FileChooser::inUse().choose(w_.window, question)) setSong(chosen->name);
}

void SongControls::setSong(const QString& file) {
  // Written relative to the show's folder, so the two move together; absolute for a show never saved.
  const fs::path song = fs::absolute(PathOf(file));
  std::string written = song.u8string();
  if (!w_.showPath().isEmpty()) {
    const fs::path folder = fs::absolute(PathOf(w_.showPath())).parent_path();
    // For a show in /a/shows and a song at /a/music/s.mp3 this is ../music/s.mp3, written with
    // forward slashes on any system. It is empty when there is no way from one to the other, as
    // between two Windows drives, and the absolute path stays.
    const fs::path relative = song.lexically_relative(folder);
    if (!relative.empty()) written = relative.generic_u8string();
  }
  // Choosing the song already set adds no undo step.
  if (w_.target->document->song() == written) return;
  w_.push(new SongCommand(*w_.target, written));
}

void SongControls::find(ShowSong::Finding what) {
  if (songPath().empty()) return w_.say(FromUtf8(NoSongText()));
  const bool beats = what == ShowSong::Finding::kBeats;
  w_.say(FromUtf8(FindingText(beats, songPath().filename().u8string())));
  // Returns while the search runs; its outcome arrives in the marksFound or findFailed handler set
  // up in the constructor.
  song_->find(what);
}

void SongControls::framesFromMarks() {
  const GridRect frames = w_.grid->targetFrames();
  const auto edit = FramesOnMarks(*w_.target->document, frames.firstFrame, frames.frameCount);
  // No edit means no mark to work with; the message counts the frame from 1.
  if (!edit) return w_.say(FromUtf8(NoMarkAfterText(frames.firstFrame + 1)));
  w_.push(new ReplaceFramesCommand(FramesFromMarksStepName(edit->inserted.size()), *w_.target, edit->first,
                                   edit->removeCount, edit->inserted));
}

void SongControls::fitToSong() {
  if (songPath().empty()) return w_.say(FromUtf8(NoSongText()));
  const auto length = song_->lengthMs();
  // No length means that the song could not be read or is not open yet, and the two get different
  // messages.
  if (!length) {
    if (song_->loaded() && !song_->problem().isEmpty()) {
      return w_.say(
          FromUtf8(WaveformUnreadableMessage(songPath().filename().u8string(), song_->problem().toStdString())));
    }
    return w_.say(FromUtf8(SongNotReadText(songPath().filename().u8string())));
  }
  const auto edit = FitToSong(*w_.target->document, *length);
  if (!edit) return;
  w_.push(new ReplaceFramesCommand(FitToSongStepName(), *w_.target, edit->first, edit->removeCount, edit->inserted));
}

void SongControls::previewStarted(std::size_t frame, int slowdown, std::size_t loopFirst, std::size_t loopCount) {
  const ShowDocument& document = *w_.target->document;
  // Also covers an empty show, where no frame has a start to ask for.
  if (frame >= document.frameCount()) return;
  audio::PreviewTimes times;
  times.fromMs = static_cast<double>(document.startMs(frame));
  // A slowdown of 4 gives speed 0.25; anything below 1 counts as 1, which also avoids dividing by
  // zero.
  times.speed = 1.0 / std::max(1, slowdown);
  // The show's own loop, as the preview goes round it: the loop when it holds the frame, else the whole show.
  const bool inLoop = loopCount > 0 && frame >= loopFirst && frame - loopFirst < loopCount;
  const std::size_t first = inLoop ? loopFirst : 0;
  const std::size_t end = inLoop ? std::min(document.frameCount(), loopFirst + loopCount) : document.frameCount();
  times.loopBeginMs = static_cast<double>(document.startMs(first));
  times.loopEndMs = static_cast<double>(end == document.frameCount() ? document.lengthMs() : document.startMs(end));
  previewStartMs_ = times.fromMs;
  previewStartedAt_ = Clock::now();
  previewSpeed_ = times.speed;
  // Kept as given, not cut to the show, so that a restart can pass the same loop in again.
  previewLoopFirst_ = loopFirst;
  previewLoopCount_ = loopCount;
  previewLoopBegin_ = static_cast<std::int64_t>(times.loopBeginMs);
  previewLoopEnd_ = static_cast<std::int64_t>(times.loopEndMs);
  // Started even when there is nothing to hear, so that the lanes' playhead still moves.
  follow_.start();
  const fs::path song = songPath();
  const bool clicks = clickAction_->isChecked();
  if (song.empty() && !clicks) {
    preview_->stop();
    return;
  }
  if (clicks) times.clicksMs = document.marks();
  preview_->play(song, song.filename().u8string(), std::move(times));
}

void SongControls::previewStopped() {
  follow_.stop();
  preview_->stop();
  // With no start noted, followHeard has nothing to count from and a change of speed or clicks
  // restarts nothing.
  previewStartMs_.reset();
  lanes_->setPlayhead(std::nullopt);
}

void SongControls::followHeard() {
  // What is heard comes first, as it can differ from the time worked out from the clock.
  if (const auto heard = preview_->heardAt(Clock::now())) {
    lanes_->setPlayhead(std::chrono::duration<double, std::milli>(*heard).count());
    return;
  }
  if (!previewStartMs_) return;
  // Nothing heard (no song, no output): where the preview's own clock has got to.
  double ms = *previewStartMs_ +
              std::chrono::duration<double, std::milli>(Clock::now() - previewStartedAt_).count() * previewSpeed_;
  // Wraps the time into the loop: from 1,000 to 3,000, a time of 7,500 is 4,500 past the end and
  // lands at 1,000 + 500 = 1,500. The test that the end is after the beginning keeps fmod from
  // dividing by zero.
  if (previewLoopEnd_ && *previewLoopEnd_ > *previewLoopBegin_ && ms >= static_cast<double>(*previewLoopEnd_)) {
    ms = static_cast<double>(*previewLoopBegin_) +
         std::fmod(ms - static_cast<double>(*previewLoopEnd_), static_cast<double>(*previewLoopEnd_ - *previewLoopBegin_));
  }
  lanes_->setPlayhead(ms);
}

void SongControls::addMarkNow() {
  const ShowDocument& document = *w_.target->document;
  // With the preview stopped, the mark goes where the cursor's frame starts.
  std::int64_t ms = document.startMs(std::min(w_.grid->cursor().frame, document.frameCount() - 1));
  if (w_.playing()) {
    if (const auto heard = preview_->heardAt(Clock::now())) {
      ms = std::llround(std::chrono::duration<double, std::milli>(*heard).count());
    } else {
      followHeard();
      if (previewStartMs_) {
        ms = std::llround(*previewStartMs_ + std::chrono::duration<double, std::milli>(Clock::now() - previewStartedAt_).count() * previewSpeed_);
      }
    }
  }
  const auto marks = WithMark(document.marks(), ms);
  // WithMark gives the list back unchanged when a mark is there already, and then no step is
  // pushed.
  if (marks == document.marks()) return;
  w_.push(new MarksCommand(AddMarkStepName(), *w_.target, marks));
}

bool SongControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == w_.window && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both kinds.
    auto* enter = static_cast<QDragMoveEvent*>(event);
    if (DroppedSong(enter->mimeData())) {
      enter->acceptProposedAction();
      // Returning true keeps the event from the window itself; a drag without a song goes on to it
      // as usual.
      return true;
    }
  }
  if (watched == w_.window && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (const auto song = DroppedSong(drop->mimeData())) {
      drop->acceptProposedAction();
      // The same way in as the file chooser, so a dropped song is written relative to the show and
      // can be undone too.
      setSong(*song);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace editor
