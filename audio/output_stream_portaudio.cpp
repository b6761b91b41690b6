// The output through PortAudio: its callback's outputBufferDacTime tells when
// the buffer's first frame reaches the converter.

#include <atomic>

#include <portaudio.h>

#include "audio/portaudio_stream.h"

namespace audio {
namespace {

using Clock = OutputStream::Clock;

// A callback that has not come for this long means the output has stopped
// asking, whatever the library says of the stream.
constexpr std::chrono::milliseconds kSilenceMeansGone{750};

class PortAudioStream final : public OutputStream {
 public:
  PortAudioStream(int channels, Render render) : channels_(channels), render_(std::move(render)) {}

  ~PortAudioStream() override {
    if (stream_) {
      Pa_AbortStream(stream_);
      Pa_CloseStream(stream_);
    }
    if (initialized_) Pa_Terminate();
  }

  std::string open(int sampleRate) {
    // Devices are listed afresh only when the library starts from nothing,
    // so every stream starts it: an output that came back is found.
    PaError error = Pa_Initialize();
    if (error != paNoError) return Pa_GetErrorText(error);
    initialized_ = true;
    // WASAPI, where the system has it, tells best when a buffer is heard;
    // it plays only at its mixer's rate, so a song at another rate goes to
    // the default output instead.
    std::string why = "there is no sound output device";
    for (const PaDeviceIndex device : {DefaultOutputOf(paWASAPI), Pa_GetDefaultOutputDevice()}) {
      if (device == paNoDevice) continue;
      if (const std::string failed = openOn(device, sampleRate); failed.empty()) {
        why.clear();
        break;
      } else {
        why = failed;
      }
    }
    if (!why.empty()) return why;
    if (const PaStreamInfo* info = Pa_GetStreamInfo(stream_)) {
      latency_ = std::chrono::microseconds(static_cast<long long>(info->outputLatency * 1e6));
    }
    lastCallback_ = Clock::now().time_since_epoch().count();
    error = Pa_StartStream(stream_);
    if (error != paNoError) return Pa_GetErrorText(error);
    return {};
  }

  static PaDeviceIndex DefaultOutputOf(PaHostApiTypeId type) {
    const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(type);
    if (api < 0) return paNoDevice;
    const PaHostApiInfo* info = Pa_GetHostApiInfo(api);
    return info ? info->defaultOutputDevice : paNoDevice;
  }

  std::string openOn(PaDeviceIndex device, int sampleRate) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info) return "there is no sound output device";
    PaStreamParameters output{};
    output.device = device;
    output.channelCount = channels_;
    output.sampleFormat = paFloat32;
    output.suggestedLatency = info->defaultLowOutputLatency;
    const PaError error = Pa_OpenStream(&stream_, nullptr, &output, sampleRate, paFramesPerBufferUnspecified,
                                        paNoFlag, &PortAudioStream::Callback, this);
    if (error == paNoError) return {};
    stream_ = nullptr;
    return Pa_GetErrorText(error);
  }

  bool alive() const override {
    if (Pa_IsStreamActive(stream_) != 1) return false;
    const Clock::time_point last{Clock::duration(lastCallback_.load())};
    return Clock::now() - last < kSilenceMeansGone;
  }

  std::chrono::microseconds reportedLatency() const override {
    return std::chrono::microseconds(reportedLatency_.load());
  }

 private:
  static int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                      PaStreamCallbackFlags, void* self) {
    auto& stream = *static_cast<PortAudioStream*>(self);
    const Clock::time_point now = Clock::now();
    stream.lastCallback_ = now.time_since_epoch().count();
    // The library's clock is its own; only the distance from its "now" to
    // the converter is taken, laid on the steady clock.
    double ahead = time->outputBufferDacTime - time->currentTime;
    if (!(ahead >= 0 && ahead < 10)) ahead = std::chrono::duration<double>(stream.latency_).count();
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ahead));
    stream.reportedLatency_ = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    stream.render_(static_cast<float*>(output), frames, now + wait);
    return paContinue;
  }

  const int channels_;
  Render render_;
  bool initialized_ = false;
  PaStream* stream_ = nullptr;
  std::chrono::microseconds latency_{0};
  std::atomic<Clock::rep> lastCallback_{0};
  std::atomic<long long> reportedLatency_{0};
};

}  // namespace

OpenedStream OpenPortAudioStream(int sampleRate, int channels, OutputStream::Render render) {
  auto stream = std::make_unique<PortAudioStream>(channels, std::move(render));
  std::string why = stream->open(sampleRate);
  if (!why.empty()) return {nullptr, std::move(why)};
  return {std::move(stream), {}};
}

}  // namespace audio
