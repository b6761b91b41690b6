#pragma once
// A stream to the machine's sound output, as the song's player needs one.
//
// The output asks for sound in its own time, on its own thread, through
// `Render`: fill `frames` interleaved frames, the first of which reaches the
// speaker at `heard` (the output's own account of its latency, on the steady
// clock). Each backend keeps the details of one sound library.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class OutputStream {
 public:
  using Clock = std::chrono::steady_clock;
  using Render = std::function<void(float* interleaved, std::size_t frames, Clock::time_point heard)>;

  virtual ~OutputStream() = default;
  // False once the output has gone away (the sound server ended, the device
  // was unplugged); the stream is then of no more use.
  virtual bool alive() const = 0;
  // The latency the device reported when it last said, for the benchmarks.
  virtual std::chrono::microseconds reportedLatency() const = 0;
};

struct OpenedStream {
  std::unique_ptr<OutputStream> stream;  // null when there is no output to play on
  std::string why;                       // then why, in the sound library's words
};

// The machine's default output, playing at once at `sampleRate` with
// `channels` interleaved channels. `render` is called on the output's thread
// until the stream is destroyed, and must not wait there.
OpenedStream OpenOutputStream(int sampleRate, int channels, OutputStream::Render render);

// Each sound library this build has, by name, so the benchmarks can set them
// side by side; OpenOutputStream uses the first.
struct OutputBackend {
  const char* name;
  OpenedStream (*open)(int sampleRate, int channels, OutputStream::Render render);
};
const std::vector<OutputBackend>& OutputBackends();

}  // namespace audio
