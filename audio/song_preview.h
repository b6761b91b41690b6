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
#include <vector>

#include "audio/output_stream.h"
#include "audio/preview_source.h"
#include "device/heard_position.h"

namespace audio {

// What the preview plays, in ms of the show; the song's own rate turns it
// into samples once the song is open. A loop that ends at 0 is none.
struct PreviewTimes {
  double fromMs = 0;
  double speed = 1.0;
  double loopBeginMs = 0;
  double loopEndMs = 0;
  std::vector<std::int64_t> clicksMs;  // rising
};

class SongPreview : public device::HeardPosition {
 public:
  using OpenStream = OpenedStream (*)(int sampleRate, int channels, OutputStream::Render render);
  enum class NotHeard {
    kSongUnreadable,  // the detail: the decoder's reason, in audio/song_messages.h's words
    kNoOutput,        // the sound library's words
    kOutputLost,      // no detail
  };
  // `notHeard` is called on the preview's thread with why the song is not
  // heard; the caller words it (the editor's words are its own).
  explicit SongPreview(std::chrono::milliseconds offset,
                       std::function<void(NotHeard why, const std::string& detail)> notHeard = {},
                       OpenStream open = nullptr);
  ~SongPreview() override;

  // Plays the song at `path` as `times` say; `shownName` is how the user is
  // told of it. An empty path plays silence (with the clicks, if any). Stops
  // what played first.
  void play(const std::filesystem::path& path, const std::string& shownName, PreviewTimes times);
  void stop();

  // The show's time heard at `at`, from the show's start; none while nothing
  // is heard. Safe from any thread.
  std::optional<std::chrono::nanoseconds> heardAt(Clock::time_point at) const override;

 private:
  class Session;
  const std::chrono::milliseconds offset_;
  const std::function<void(NotHeard, const std::string&)> notHeard_;
  const OpenStream open_;
  mutable std::mutex sessionMutex_;  // held only to swap or read the session, never while it starts or ends
  std::unique_ptr<Session> session_;
};

}  // namespace audio
