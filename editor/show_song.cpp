/*
 * Keeps one song's waveform and searches it for onsets or beats on a worker, telling of both
 * through signals. setSong starts the build; find starts finder_, which opens the song for itself
 * and posts its marks or its failure back as a queued call. generation_ rises with each search,
 * and a result posted under an older number is dropped. finder_ uses members of this object, so
 * endFinding has to join it before they go or another search starts.
 */
#include "editor/show_song.h"

#include <cmath>

#include <QMetaObject>
#include <QPointer>

#include "audio/song_onsets.h"
#include "editor/frames_from_marks.h"

namespace editor {

ShowSong::ShowSong(std::filesystem::path cacheFolder, QObject* parent)
    : QObject(parent), cacheFolder_(std::move(cacheFolder)) {
  qRegisterMetaType<editor::ShowSong::Finding>();
  qRegisterMetaType<std::vector<std::int64_t>>();
}

ShowSong::~ShowSong() {
  // Joined first: the worker still writes found_ and reads stopFinding_, and destroying a joinable
  // std::thread ends the program.
  endFinding();
  build_.reset();
}

void ShowSong::setSong(const std::filesystem::path& path) {
  if (path == path_ && (build_ || path.empty())) return;
  endFinding();
  build_.reset();
  path_ = path;
  ++generation_;
  if (path_.empty()) {
    emit waveformArrived();
    return;
  }
  const int generation = generation_;
  QPointer<ShowSong> self(this);
  build_ = std::make_unique<audio::WaveformBuild>(
      path_, 0,
      [self, generation](bool) {
        // On a worker: the window hears of it on its own thread, and only of the song it still shows.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation] {
              if (self && self->generation_ == generation) emit self->waveformArrived();
            },
            Qt::QueuedConnection);
      },
      cacheFolder_);
}

std::shared_ptr<const audio::WaveformSummary> ShowSong::waveform() const {
  return build_ ? build_->summary() : nullptr;
}

bool ShowSong::loaded() const { return !build_ || build_->finished(); }

QString ShowSong::problem() const {
  return build_ && build_->finished() ? QString::fromStdString(build_->error()) : QString();
}

std::optional<std::int64_t> ShowSong::lengthMs() const {
  const auto summary = waveform();
  if (!summary) return std::nullopt;
  return SongLengthMs(summary->length(), summary->sampleRate());
}

void ShowSong::find(Finding what) {
  // The old worker is joined before stopFinding_ is cleared below, or it would miss its order to
  // stop.
  endFinding();
  if (path_.empty()) return;
  const int generation = ++generation_;
  stopFinding_ = false;
  found_ = false;
  QPointer<ShowSong> self(this);
  finder_ = std::thread([this, self, generation, what, path = path_] {
    audio::OpenedSong opened = audio::OpenSong(path);
    std::vector<std::int64_t> marks;
    QString failure;
    if (!opened.decoder) {
      failure = QString::fromStdString(opened.what);
    } else {
      const auto detector = audio::DetectOnsets(*opened.decoder, &stopFinding_);
      std::vector<double> times;
      if (what == Finding::kOnsets) {
        times = detector->Onsets();
      } else {
        times = detector->Beats().beatsMs;
      }
      for (const double ms : times) {
        const std::int64_t whole = std::llround(ms);
        // Rounding can bring two times together, and the marks must rise: 10.4, 10.6 and 11.2
        // become 10 and 11, the second 11 being dropped.
        if (marks.empty() || whole > marks.back()) marks.push_back(whole);
      }
    }
    found_ = true;
    if (stopFinding_) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, generation, what, marks = std::move(marks), failure] {
          // A search may have posted its result just before it was stopped; joining cannot take
          // that back, so the number is checked here.
          if (!self || self->generation_ != generation) return;
          if (failure.isEmpty()) {
            emit self->marksFound(what, marks);
          } else {
            emit self->findFailed(what, failure);
          }
        },
        Qt::QueuedConnection);
  });
}

void ShowSong::endFinding() {
  if (!finder_.joinable()) return;
  stopFinding_ = true;
  finder_.join();
}

}  // namespace editor
