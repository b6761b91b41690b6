#pragma once
// A show's song on the machine's sound output, and where it is heard.
//
// The song plays from its first sample and starts over with the show's
// loop: a song longer than the loop is cut at the loop's end, a shorter one
// is followed by silence until it. A thread of the song's own decodes a few
// hundred milliseconds ahead of the output into a small ring, so the player
// holds the decoder's state and that ring, never the whole decoded song.
//
// Where the song is heard comes from the output alone: the frames it has
// played and when its device says the next reaches the speaker, less the
// machine's audio offset (the delay of a transmitter or a wireless speaker
// after the output). When there is no output, the song cannot be read or the
// output goes away, heardAt() says nothing (the show plays by its own clock),
// notHeard() says why once, and an output that comes back is taken again,
// the song resumed where the show is by then.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QObject>
#include <QString>

#include "audio/output_stream.h"
#include "device/heard_position.h"

namespace audio {

class SongOutput : public QObject, public device::HeardPosition {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRetryInterval{2};

  // `offset`: how much later than its output the machine's listeners hear
  // the song (negative: earlier).
  // `open` opens the output (OpenOutputStream unless a benchmark names
  // another library).
  using OpenStream = OpenedStream (*)(int sampleRate, int channels, OutputStream::Render render);
  explicit SongOutput(std::chrono::milliseconds offset = {}, OpenStream open = nullptr, QObject* parent = nullptr);
  ~SongOutput() override;

  // Plays the song at `path` from its start, over and over every `loop`
  // (the show's; zero for a show that holds a frame: then the song plays
  // once); `shownName` is how the user is told of it. Stops any song
  // playing first.
  void play(const std::filesystem::path& path, const std::string& shownName, std::chrono::nanoseconds loop);
  // Stops the song; nothing is heard until the next play().
  void stop();

  // The song's place in its loop as heard at `at`: from 0 up to the loop's
  // length; 0 until its first sample is heard.
  std::optional<std::chrono::nanoseconds> heardAt(Clock::time_point at) const override;

  // For the benchmarks: the latency the output last reported, zero when none.
  std::chrono::microseconds reportedLatency() const { return std::chrono::microseconds(latencyUs_.load()); }

 signals:
  // Why the song is not heard, once each time it stops being heard.
  void notHeard(const QString& message);
  // The song is heard (again) on an output.
  void heard();

 private:
  class Session;
  void say(const std::string& message);

  const std::chrono::milliseconds offset_;
  const OpenStream open_;
  std::unique_ptr<Session> session_;
  // Read by heardAt() from any thread: when the song's first sample was
  // heard (on its first pass, on the steady clock) and the loop's length.
  std::atomic<bool> heard_{false};
  std::atomic<Clock::rep> origin_{0};
  std::atomic<long long> loopNs_{0};
  std::atomic<long long> latencyUs_{0};
};

}  // namespace audio
