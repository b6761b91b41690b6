#pragma once
// The editor's song on the machine's sound output: the preview's song
// (audio/preview_source.h: from the cursor, over the loop, slower at the
// same pitch, clicks on the marks), and where in the show it is heard.
//
// As the player's song (audio/song_output.h): a thread of its own decodes a
// few hundred milliseconds ahead into a small ring that the output's
// callback reads without waiting, and where the song is heard comes from
// the output alone, the frames it has played and when its device says the
// next reaches the speaker, less the machine's audio offset. With no
// output, a song that cannot be read or an output that goes away, nothing
// is heard (the preview plays by its own clock) and `notHeard` says why,
// once; the preview's next play tries the output again.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio/output_stream.h"
#include "audio/preview_source.h"
#include "device/heard_position.h"

namespace audio {

class SongPreview : public device::HeardPosition {
 public:
  using OpenStream = OpenedStream (*)(int sampleRate, int channels, OutputStream::Render render);
  // `notHeard` is called on the preview's thread with why the song is not heard.
  explicit SongPreview(std::chrono::milliseconds offset, std::function<void(const std::string&)> notHeard = {},
                       OpenStream open = nullptr);
  ~SongPreview() override;

  // Plays the song at `path` as `plan` says, `plan`'s samples at the song's
  // rate; `shownName` is how the user is told of it. Stops what played first.
  void play(const std::filesystem::path& path, const std::string& shownName, PreviewPlan plan);
  void stop();

  // The show's time heard at `at`, from the show's start; none while nothing
  // is heard. Safe from any thread.
  std::optional<std::chrono::nanoseconds> heardAt(Clock::time_point at) const override;

 private:
  class Session;
  const std::chrono::milliseconds offset_;
  const std::function<void(const std::string&)> notHeard_;
  const OpenStream open_;
  mutable std::mutex sessionMutex_;  // held only to swap or read the session, never while it starts or ends
  std::unique_ptr<Session> session_;
};

}  // namespace audio
