#pragma once
// The song beside the show in the editor: its waveform, built on worker
// threads as it decodes (or read from its copy on disk), and the onsets and
// beats found in it, also on a worker. The window's thread never waits for
// the song: each arrival is told through a signal on that thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "audio/song_decoder.h"
#include "audio/waveform_build.h"
#include "audio/waveform_summary.h"

namespace editor {

class ShowSong : public QObject {
  Q_OBJECT

 public:
  enum class Finding { kOnsets, kBeats };

  // `cacheFolder`: where waveforms are kept between runs; empty keeps none.
  explicit ShowSong(std::filesystem::path cacheFolder, QObject* parent = nullptr);
  ~ShowSong() override;

  // The song at `path`, or none for an empty path; its waveform starts at
  // once. Setting the same song again keeps what was found.
  void setSong(const std::filesystem::path& path);
  const std::filesystem::path& path() const { return path_; }

  // Null until the song is open, and for a song that cannot be read.
  std::shared_ptr<const audio::WaveformSummary> waveform() const;
  // Whether the waveform is all in (or the song could not be read).
  bool loaded() const;
  // Why the song cannot be read, in audio/song_messages.h's words; empty while it can.
  QString problem() const;
  // The song's length in whole ms, once it is open.
  std::optional<std::int64_t> lengthMs() const;

  // Finds onsets or beats in the song on a worker; marksFound gives them.
  // A new search, or a new song, ends the one before.
  void find(Finding what);
  bool finding() const { return finder_.joinable() && !found_.load(); }

 signals:
  // More of the waveform is in, or it is all in, or the song cannot be read.
  void waveformArrived();
  // The marks found, in whole ms from the song's start, rising.
  void marksFound(editor::ShowSong::Finding what, const std::vector<std::int64_t>& marks);
  // The song could not be read for the search; `what` says why, in audio/song_messages.h's words.
  void findFailed(editor::ShowSong::Finding what, const QString& why);

 private:
  void endFinding();

  std::filesystem::path cacheFolder_;
  std::filesystem::path path_;
  std::unique_ptr<audio::WaveformBuild> build_;
  std::thread finder_;
  std::atomic<bool> stopFinding_{false};
  std::atomic<bool> found_{false};
  int generation_ = 0;  // of the song and the search, so that late news of an older one is dropped
};

}  // namespace editor

Q_DECLARE_METATYPE(editor::ShowSong::Finding)
