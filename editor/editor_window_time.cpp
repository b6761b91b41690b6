// The window's time: the status bar's readouts, going to a frame or a
// moment, typed ranges, the show's length, frames appended, delays typed,
// and the view kept between runs.
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "editor/byte_limits.h"
#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/qt_text.h"
#include "editor/show_player.h"
#include "editor/show_time.h"
#include "editor/typed_box.h"
#include "monitor/lamp_panel.h"
#include "sequence/frame_packet.h"

namespace editor {
namespace {

// keepView writes these five keys and restoreView reads them, so they must stay the same in both.
// Under a changed key the value kept earlier is not found, and the view falls back to its default.
const QString kSizeKey = QStringLiteral("editor/size");
const QString kLayoutKey = QStringLiteral("editor/timeLayout");
const QString kColumnWidthKey = QStringLiteral("editor/columnWidth");
const QString kPixelsPerMsKey = QStringLiteral("editor/pixelsPerMs");
const QString kFitLampsKey = QStringLiteral("editor/fitLampsToHeight");

// Two ends typed as "a–b", "a-b" or "a to b"; one alone is both.
std::pair<std::string, std::string> Ends(const std::string& text) {
  // Tried in this order, so a text holding an en dash is split there even if it has a hyphen too.
  // A dash at the very start does not split: "-5" stays whole and is left for the reader of the
  // ends to judge.
  for (const char* dash : {"\u2013", " to ", "-"}) {
    if (const std::size_t at = text.find(dash); at != std::string::npos && at > 0) {
      // The mark is skipped by its length in bytes, since the en dash takes three in UTF-8 and "
      // to " takes four. Spaces around a dash stay in the two ends.
      return {text.substr(0, at), text.substr(at + std::string(dash).size())};
    }
  }
  return {text, text};
}

std::string TextOf(const QLineEdit* field) { return Utf8(field->text()); }

}  // namespace

// Needs the grid, the player and the lamp panel to exist already, because it ends by filling the
// readouts and the panel itself: no signal has come yet to do so. A change of selection refreshes
// the readouts alone, as the panel depends on the cursor's frame and not on what is selected.
void EditorWindow::buildTimeParts() {
  const auto label = [this](const char* name) {
    auto* shown = new QLabel(this);
    shown->setObjectName(QString::fromLatin1(name));
    shown->setContentsMargins(8, 0, 8, 0);
    statusBar()->addPermanentWidget(shown);
    return shown;
  };
  lengthShown_ = label("showLength");
  cursorShown_ = label("cursorPlace");
  rangeShown_ = label("selectedRange");
  clockShown_ = label("playClock");
  connect(grid_, &GridView::cursorMoved, this, [this] {
    showReadouts();
    showCursorFrame();
  });
  connect(grid_, &GridView::selectionChanged, this, &EditorWindow::showReadouts);
  // An edit, undo or redo can change the show's length or the lamps under the cursor while the
  // cursor stays put, so both are refreshed here as well.
  connect(&undo_, &QUndoStack::indexChanged, this, [this] {
    showReadouts();
    showCursorFrame();
  });
  showReadouts();
  showCursorFrame();
}

void EditorWindow::showReadouts() {
  lengthShown_->setText(FromUtf8("show " + ShowLengthText(document_)));
  const GridCell cursor = grid_->cursor();
  cursorShown_->setText(FromUtf8(CursorText(document_, cursor.frame, cursor.lamp)));
  const GridRect selection = grid_->selection();
  rangeShown_->setText(selection.empty() ? QString()
                                         : FromUtf8(RangeText(document_, selection.firstFrame, selection.frameCount,
                                                              selection.firstLamp, selection.lampCount)));
  // Hidden rather than only emptied, since the label's margins would still take room in the status
  // bar.
  rangeShown_->setVisible(!selection.empty());
}

void EditorWindow::showCursorFrame() {
  // During playback the cursor's frame must not be put on the panel, though cursor moves and edits
  // still call this.
  if (player_->isPlaying()) return;
  const sequence::EncodedFrame encoded = document_.encoded(grid_->cursor().frame);
  monitor::LampPanel::FrameData lamps{};
  // Only the lamp bytes go to the panel, without the start bytes before them. std::copy checks no
  // bound, so FrameData must have room for all that follows kStartSize in the packet.
  std::copy(encoded.packet.begin() + sequence::kStartSize, encoded.packet.end(), lamps.begin());
  lamps_->setFrame(lamps);
}

void EditorWindow::showClock(std::size_t frame) {
  // The time is the start of the frame given, so the clock moves on in steps of whole frames.
  clockShown_->setText(FromUtf8("playing " + TimeText(document_.startMs(frame))));
}

std::string EditorWindow::decimalPoint() const { return Utf8(QLocale().decimalPoint()); }

void EditorWindow::goTo() {
  auto* box = new TypedBox(this, QStringLiteral("Go to"), QStringLiteral("goToBox"));
  QLineEdit* place = box->addField(QStringLiteral("&Frame or time:"), QStringLiteral("place"),
                                   QString::number(grid_->cursor().frame + 1));
  box->addNote(QStringLiteral("A frame number (401), or a time as m:ss.mmm (0:20.000) or seconds (20.5 s)."));
  // The taker returns an empty string once the move is made, or else the reason it was not. Each
  // refusal returns before the grid is touched, so a mistyped place leaves the cursor and
  // selection as they were. The other boxes' takers answer in the same way.
  box->setTaker([this, place] {
    const auto read = ReadPlace(TextOf(place), decimalPoint());
    if (const auto* why = std::get_if<std::string>(&read)) return *why;
    // What was read is either a reason or a place, and the place in turn is a frame number or a
    // time. A FramePlace counts from 0: a typed 401 arrives as 400, hence the + 1 wherever a
    // number is shown.
    const auto& where = std::get<0>(read);
    std::size_t frame = 0;
    if (const auto* numbered = std::get_if<FramePlace>(&where)) {
      if (numbered->frame >= document_.frameCount()) {
        return "there is no frame " + CountText(numbered->frame + 1) + ": the show has " +
               CountText(document_.frameCount());
      }
      frame = numbered->frame;
    } else {
      const std::int64_t ms = std::get<TimePlace>(where).ms;
      // The exact end of the show is still accepted; only a time beyond it is refused.
      if (ms > document_.lengthMs()) {
        return TimeText(ms) + " is past the show's end at " + TimeText(document_.lengthMs());
      }
      frame = FrameAt(document_, ms);
    }
    grid_->setSelection({});
    // Only the frame changes; the cursor keeps its lamp.
    grid_->setCursor({frame, grid_->cursor().lamp});
    return std::string();
  });
  box->open();
}

void EditorWindow::selectRange() {
  auto* box = new TypedBox(this, QStringLiteral("Select range"), QStringLiteral("selectRangeBox"));
  // The fields start with the grid's present target, turned from a first and a count into ends
  // counted from 1: first frame 400 with a count of 10 is shown as 401–410.
  const GridRect now = grid_->targetFrames();
  QLineEdit* frames =
      box->addField(QStringLiteral("&Frames or times:"), QStringLiteral("frames"),
                    QStringLiteral("%1\u2013%2").arg(now.firstFrame + 1).arg(now.firstFrame + now.frameCount));
  const GridRect target = grid_->target();
  QLineEdit* lamps =
      box->addField(QStringLiteral("&Lamps:"), QStringLiteral("lamps"),
                    QStringLiteral("%1\u2013%2").arg(target.firstLamp + 1).arg(target.firstLamp + target.lampCount));
  box->addNote(
      QStringLiteral("Frames 401\u2013410, or times 0:20.000\u20130:20.500 (to the end of the last "
                     "moment); lamps 1\u201396."));
  box->setTaker([this, frames, lamps] {
    const auto [from, to] = Ends(TextOf(frames));
    std::size_t first = 0, last = 0;
    // Each end is read on its own, so one may be a frame number and the other a time. A single
    // place typed alone goes through twice, once as each end.
    for (int end = 0; end < 2; ++end) {
      const auto read = ReadPlace(end == 0 ? from : to, decimalPoint());
      if (const auto* why = std::get_if<std::string>(&read)) return *why;
      const auto& where = std::get<0>(read);
      std::size_t frame = 0;
      if (const auto* numbered = std::get_if<FramePlace>(&where)) {
        frame = numbered->frame;
        if (frame >= document_.frameCount()) {
          return "there is no frame " + CountText(frame + 1) + ": the show has " + CountText(document_.frameCount());
        }
      } else {
        std::int64_t ms = std::get<TimePlace>(where).ms;
        if (ms > document_.lengthMs()) {
          return TimeText(ms) + " is past the show's end at " + TimeText(document_.lengthMs());
        }
        // A range of times ends where its last moment is: the frame playing just before it.
        if (end == 1 && ms > 0 && from != to) ms -= 1;
        // With frames of 100 ms, 0:01.000–0:02.000 gives frame 10 for the start and, from 1999 ms,
        // frame 19 for the end: ten frames. Without the step back the frame that starts at 2000 ms
        // would be taken too. A single time is not stepped back, so it picks the frame playing at
        // that moment.
        frame = FrameAt(document_, ms);
      }
      (end == 0 ? first : last) = frame;
    }
    // Ends typed backwards are put in order, as the count below is unsigned and would wrap.
    if (last < first) std::swap(first, last);
    const auto [lampFrom, lampTo] = Ends(TextOf(lamps));
    const auto lampFirst = ReadCount(lampFrom, 1, kLamps, "a lamp");
    if (const auto* why = std::get_if<std::string>(&lampFirst)) return *why;
    const auto lampLast = ReadCount(lampTo, 1, kLamps, "a lamp");
    if (const auto* why = std::get_if<std::string>(&lampLast)) return *why;
    const int a = static_cast<int>(std::get<std::uint64_t>(lampFirst)) - 1;
    const int b = static_cast<int>(std::get<std::uint64_t>(lampLast)) - 1;
    // Both ends belong to the range, hence the + 1 in each count. Lamps typed as 8-5 give a = 7
    // and b = 4, so the rectangle starts at lamp index 4 and holds 4 lamps.
    const GridRect rect{first, last - first + 1, std::min(a, b), std::max(a, b) - std::min(a, b) + 1};
    grid_->setCursor({rect.firstFrame, rect.firstLamp});
    grid_->setSelection(rect);
    grid_->showRect(rect);
    return std::string();
  });
  box->open();
}

namespace {

// Frames of `delayMs` filling `totalMs`, the last taking what is left so the total is exact.
std::vector<std::int32_t> FramesFilling(std::int64_t totalMs, std::int32_t delayMs) {
  std::vector<std::int32_t> delays;
  // Returning here also keeps a delay of 0 out of the division below.
  if (totalMs <= 0 || delayMs <= 0) return delays;
  // 1050 ms in frames of 100 ms gives 10 whole frames and a rest of 50, so 11 frames. The rest is
  // always shorter than delayMs and so fits its 32 bits.
  const std::int64_t whole = totalMs / delayMs, rest = totalMs % delayMs;
  delays.assign(static_cast<std::size_t>(whole), delayMs);
  if (rest > 0) delays.push_back(static_cast<std::int32_t>(rest));
  return delays;
}

}  // namespace

// Replaces everything from `first` to the show's end with one frame for each delay, as a single
// undo step. Both callers pass the frame count, so nothing is removed and the frames are appended.
// Returns the reason when refused, with the document unchanged, and an empty string when done.
std::string EditorWindow::fillTo(std::size_t first, std::vector<std::int32_t> delays, bool copyLast,
                                 const std::string& stepName) {
  const std::size_t keep = first;
  if (!FramesWithinLimit(keep + delays.size())) return TooManyFramesText(MostFrames());
  // The frame to copy is the one just before the place being filled, so `first` must be at least 1
  // and the show must hold a frame; with 0 the index would wrap.
  const FrameContent last = document_.frame(std::min(keep, document_.frameCount()) - 1);
  std::vector<FrameContent> frames;
  frames.reserve(delays.size());
  for (std::int32_t delay : delays) {
    FrameContent frame = copyLast ? last : FrameContent{};
    // Set for copies too, so a copy takes the last frame's lamps but not its delay.
    frame.delayMs = delay;
    frames.push_back(frame);
  }
  const std::size_t removed = document_.frameCount() - std::min(keep, document_.frameCount());
  // Must be asked before the push below, which moves the frames away.
  if (std::string refusal = EditRefusal(document_, keep, removed, frames); !refusal.empty()) return refusal;
  push(new ReplaceFramesCommand(stepName, target_, keep, removed, std::move(frames)));
  return {};
}

// The taker works in one of three ways. With the box checked, the whole show is laid out again at
// one delay; otherwise a longer length appends frames and a shorter one cuts the end. Each way
// pushes at most one undo step.
void EditorWindow::setShowLength() {
  auto* box = new TypedBox(this, QStringLiteral("Set show length"), QStringLiteral("showLengthBox"));
  // A show whose frames all share a delay is offered that delay for every frame.
  const std::int32_t firstDelay = document_.delay(0);
  bool even = true;
  for (std::size_t frame = 1; frame < document_.frameCount() && even; ++frame)
    even = document_.delay(frame) == firstDelay;
  QLineEdit* length =
      box->addField(QStringLiteral("&Length:"), QStringLiteral("length"), FromUtf8(TimeText(document_.lengthMs())));
  // A delay of 0 is not offered, since the taker refuses it: no number of such frames fills a
  // length.
  QLineEdit* delay = box->addField(QStringLiteral("Frame &delay (ms):"), QStringLiteral("delay"),
                                   QString::number(firstDelay > 0 ? firstDelay : kNewFrameDelayMs));
  QCheckBox* every = box->addCheck(QStringLiteral("&Every frame at this delay"), QStringLiteral("everyFrame"), even);
  auto* fills = new QButtonGroup(box);
  QRadioButton* copies =
      box->addChoice(fills, QStringLiteral("New frames co&py the last frame"), QStringLiteral("copyLast"), true);
  box->addChoice(fills, QStringLiteral("New frames are d&ark"), QStringLiteral("dark"), false);
  box->addNote(QStringLiteral("Frames past the length are cut; the last frame is shortened so the length is exact."));
  box->setTaker([this, length, delay, every, copies] {
    const auto wanted = ReadTime(TextOf(length), decimalPoint());
    if (const auto* why = std::get_if<std::string>(&wanted)) return *why;
    const auto pace = ReadDelay(TextOf(delay));
    if (const auto* why = std::get_if<std::string>(&pace)) return *why;
    const std::int64_t ms = std::get<std::int64_t>(wanted);
    const std::int32_t frameMs = std::get<std::int32_t>(pace);
    if (ms <= 0) return std::string("a show lasts at least 1 ms: type a longer length");
    if (frameMs <= 0) return std::string("frames of 0 ms never fill a length: type a delay of 1 ms or more");
    if (every->isChecked()) {
      const std::vector<std::int32_t> delays = FramesFilling(ms, frameMs);
      if (!FramesWithinLimit(delays.size())) return TooManyFramesText(MostFrames());
      // The frames there keep their lamps; the first that changes and all after it are one step.
      std::size_t first = 0;
      // Five frames of 100 ms set to 250 ms want the delays 100, 100, 50. The first two match, so
      // `first` stops at 2, three frames are removed and one of 50 ms goes in, with the lamps of
      // old frame 2.
      while (first < delays.size() && first < document_.frameCount() && document_.delay(first) == delays[first])
        ++first;
      // Matching every wanted delay is not enough: five frames of 100 ms set to 300 ms match all
      // three, yet two frames must still go. Only when the counts agree as well is there nothing
      // to do.
      if (first == delays.size() && delays.size() == document_.frameCount()) return std::string();
      const FrameContent last = document_.frame(document_.frameCount() - 1);
      std::vector<FrameContent> frames;
      frames.reserve(delays.size() - first);
      for (std::size_t i = first; i < delays.size(); ++i) {
        FrameContent frame =
            i < document_.frameCount() ? document_.frame(i) : (copies->isChecked() ? last : FrameContent{});
        frame.delayMs = delays[i];
        frames.push_back(frame);
      }
      const std::size_t removed = document_.frameCount() - std::min(first, document_.frameCount());
      if (std::string refusal = EditRefusal(document_, first, removed, frames); !refusal.empty()) return refusal;
      push(new ReplaceFramesCommand(ShowLengthStepName(delays.size()), target_, first, removed, std::move(frames)));
      return std::string();
    }
    if (ms >= document_.lengthMs()) {
      // The frames already there keep their delays, and only the missing time is filled: a show of
      // 1000 ms set to 1250 ms at 100 ms gains frames of 100, 100 and 50 ms.
      return fillTo(document_.frameCount(), FramesFilling(ms - document_.lengthMs(), frameMs), copies->isChecked(),
                    ShowLengthStepName(document_.frameCount()));
    }
    // Cut: the frame playing at the new end is shortened to it; those after go.
    const std::size_t across = FrameAt(document_, ms - 1);
    FrameContent shortened = document_.frame(across);
    shortened.delayMs = static_cast<std::int32_t>(ms - document_.startMs(across));
    push(new ReplaceFramesCommand(ShowLengthStepName(across + 1), target_, across, document_.frameCount() - across,
                                  {shortened}));
    return std::string();
  });
  box->open();
}

void EditorWindow::appendFrames() {
  auto* box = new TypedBox(this, QStringLiteral("Append frames"), QStringLiteral("appendBox"));
  QLineEdit* amount =
      box->addField(QStringLiteral("&Frames or duration:"), QStringLiteral("amount"), QStringLiteral("10"));
  const std::int32_t lastDelay = document_.delay(document_.frameCount() - 1);
  QLineEdit* delay = box->addField(QStringLiteral("Frame &delay (ms):"), QStringLiteral("delay"),
                                   QString::number(lastDelay > 0 ? lastDelay : kNewFrameDelayMs));
  auto* fills = new QButtonGroup(box);
  QRadioButton* copies =
      box->addChoice(fills, QStringLiteral("Co&pies of the last frame"), QStringLiteral("copyLast"), true);
  box->addChoice(fills, QStringLiteral("D&ark frames"), QStringLiteral("dark"), false);
  box->addNote(
      QStringLiteral("A number of frames (20), or a duration (2.5 s, 0:30.000) filled with frames of the "
                     "delay, the last taking what is left."));
  box->setTaker([this, amount, delay, copies] {
    const auto pace = ReadDelay(TextOf(delay));
    if (const auto* why = std::get_if<std::string>(&pace)) return *why;
    const std::int32_t frameMs = std::get<std::int32_t>(pace);
    const auto place = ReadPlace(TextOf(amount), decimalPoint());
    if (const auto* why = std::get_if<std::string>(&place)) return *why;
    std::vector<std::int32_t> delays;
    if (const auto* count = std::get_if<FramePlace>(&std::get<0>(place))) {
      // The amount is read as a place, whose number counts from 0: a typed 20 arrives as 19, so 1
      // is added back to make it a count.
      const std::size_t frames = count->frame + 1;
      // The typed count is capped at one more than the limit before it is added, so a huge number
      // cannot overflow the sum yet is still refused. This comes before the list is made, so no
      // memory is taken for a count that will be turned down.
      if (!FramesWithinLimit(document_.frameCount() + std::min(frames, MostFrames() + 1))) {
        return TooManyFramesText(MostFrames());
      }
      // A counted number of frames may have a delay of 0; only filling a duration needs more.
      delays.assign(frames, frameMs);
    } else {
      if (frameMs <= 0) return std::string("frames of 0 ms never fill a duration: type a delay of 1 ms or more");
      delays = FramesFilling(std::get<TimePlace>(std::get<0>(place)).ms, frameMs);
      if (delays.empty()) return std::string("a duration of 0 appends nothing: type a longer one");
    }
    // Counted before the call, because the list is moved in that same call and the order in which
    // arguments are evaluated is not fixed.
    const std::size_t count = delays.size();
    return fillTo(document_.frameCount(), std::move(delays), copies->isChecked(), AppendStepName(count));
  });
  box->open();
}

void EditorWindow::setDelay() {
  const GridRect rect = grid_->targetFrames();
  auto* box = new TypedBox(this, QStringLiteral("Set delay"), QStringLiteral("delayBox"));
  QLineEdit* value = box->addField(QStringLiteral("&") + FromUtf8(DelayPrompt(rect.firstFrame + 1, rect.frameCount)),
                                   QStringLiteral("value"), QString::number(document_.delay(rect.firstFrame)));
  auto* kinds = new QButtonGroup(box);
  QRadioButton* each = box->addChoice(kinds, QStringLiteral("&Each frame this many ms"), QStringLiteral("each"), true);
  box->addChoice(kinds, QStringLiteral("&Total duration spread over the frames (0.5 s, 0:01.000)"),
                 QStringLiteral("total"), false);
  // The range is captured by value, so the delays go to the frames targeted when the box was
  // opened, whatever is selected later.
  box->setTaker([this, rect, value, each] {
    std::vector<std::int32_t> delays;
    if (each->isChecked()) {
      const auto delay = ReadDelay(TextOf(value));
      if (const auto* why = std::get_if<std::string>(&delay)) return *why;
      delays.assign(rect.frameCount, std::get<std::int32_t>(delay));
    } else {
      const auto total = ReadTime(TextOf(value), decimalPoint());
      if (const auto* why = std::get_if<std::string>(&total)) return *why;
      const std::int64_t ms = std::get<std::int64_t>(total);
      // The share is rounded down and must stay below the longest delay, which leaves room for 1
      // ms more where the division has a remainder: 1000 ms over 3 frames is 333 each with 1 left
      // over.
      if (ms / static_cast<std::int64_t>(rect.frameCount) >= kLongestDelayMs) {
        return "that spreads more than " + std::to_string(kLongestDelayMs) +
               " ms over each frame, more than a frame "
               "holds: type a shorter total";
      }
      // Must give one delay for each frame in the range, as the loop below indexes it by frame.
      delays = SpreadDuration(ms, rect.frameCount);
    }
    std::vector<FrameContent> frames;
    frames.reserve(rect.frameCount);
    bool changed = false;
    for (std::size_t i = 0; i < rect.frameCount; ++i) {
      frames.push_back(document_.frame(rect.firstFrame + i));
      // Compared before the old delay is overwritten on the next line. If no frame differs, the
      // taker ends without a push, so undo gains no step that does nothing.
      changed = changed || frames.back().delayMs != delays[i];
      frames.back().delayMs = delays[i];
    }
    if (!changed) return std::string();
    if (std::string refusal = EditRefusal(document_, rect.firstFrame, rect.frameCount, frames); !refusal.empty()) {
      return refusal;
    }
    push(new ReplaceFramesCommand(DelayStepName(rect.frameCount), target_, rect.firstFrame, rect.frameCount,
                                  std::move(frames)));
    return std::string();
  });
  box->open();
}

void EditorWindow::restoreView() {
  const QSettings settings;
  const QSize size = settings.value(kSizeKey).toSize();
  // With no size kept, as on a first run, the value is not a valid size and the window stays as it
  // is.
  if (size.isValid()) resize(size);
  grid_->setLayout(settings.value(kLayoutKey, false).toBool() ? GridView::Layout::kTime : GridView::Layout::kFrames);
  // The grid's own zoom serves as the default for whichever of the two values was not kept.
  const GridView::Zoom standard = grid_->zoom();
  grid_->setZoom({settings.value(kColumnWidthKey, standard.columnWidth).toDouble(),
                  settings.value(kPixelsPerMsKey, standard.pixelsPerMs).toDouble()});
  grid_->setFitLampsToHeight(settings.value(kFitLampsKey, true).toBool());
  // The actions are set from what the grid now reports, not from the settings, so they agree with
  // it. Index 1 is the time layout and 0 the frames layout.
  layoutActions_[grid_->layout() == GridView::Layout::kTime ? 1 : 0]->setChecked(true);
  fitLampsAction_->setChecked(grid_->fitsLampsToHeight());
}

void EditorWindow::keepView() const {
  QSettings settings;
  settings.setValue(kSizeKey, size());
  // Kept as a yes or no, which can tell only two layouts apart; a third would need another form
  // here and in restoreView.
  settings.setValue(kLayoutKey, grid_->layout() == GridView::Layout::kTime);
  settings.setValue(kColumnWidthKey, grid_->zoom().columnWidth);
  settings.setValue(kPixelsPerMsKey, grid_->zoom().pixelsPerMs);
  settings.setValue(kFitLampsKey, grid_->fitsLampsToHeight());
}

}  // namespace editor
