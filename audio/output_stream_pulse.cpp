// The output through the sound server's own interface: the stream's latency
// (what was written and not yet played, plus the sink's own) tells when the
// next frame written is heard, the server keeping its timing up to date.

#include <atomic>

#include <pulse/pulseaudio.h>

#include "audio/output_stream.h"

namespace audio {
namespace {

using Clock = OutputStream::Clock;

// Small enough that the song and the frames start together, large enough
// that a busy machine does not starve the server.
constexpr std::uint32_t kTargetLatencyUs = 40'000;

// The mainloop's own thread runs the callbacks and so `render_`; open() and the destructor run on
// the caller's thread and take the loop's lock before touching what that thread uses. alive() and
// reportedLatency() read atomics, so they need no lock.
class PulseStream final : public OutputStream {
 public:
  PulseStream(int channels, Render render) : channels_(channels), render_(std::move(render)) {}

  // Also clears up after an open() that failed halfway, so each pointer may still be null. The
  // callbacks are taken off first: disconnecting changes the states, and that must not call back
  // into an object being destroyed.
  ~PulseStream() override {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    // Stopping waits for the loop's thread to end, and that thread may need the lock to get there,
    // so stopping with the lock held would deadlock.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

  // Returns an empty string on success, else the reason. On failure, whatever was made stays in
  // the members for the destructor to release. Until the loop is started no other thread runs, so
  // the steps before that need no lock.
  std::string open(int sampleRate) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return "the sound server's interface cannot start";
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Orvanelle");
    if (!context_) return "the sound server's interface cannot start";
    pa_context_set_state_callback(context_, &PulseStream::ContextState, this);
    // Never start a server of our own: no server means no output.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return contextError();
    if (pa_threaded_mainloop_start(loop_) < 0) return "the sound server's interface cannot start";

    pa_threaded_mainloop_lock(loop_);
    std::string why = connectStream(sampleRate);
    pa_threaded_mainloop_unlock(loop_);
    return why;
  }

  // `gone_` is never cleared: a stream once lost stays lost, and a new one has to be opened.
  bool alive() const override { return !gone_.load(); }

  std::chrono::microseconds reportedLatency() const override {
    return std::chrono::microseconds(reportedLatency_.load());
  }

 private:
  // With the loop locked.
  std::string connectStream(int sampleRate) {
    // The wait gives up the lock while it sleeps and holds it again on return, so a state change
    // cannot slip in between the check and the wait. A wake-up says only that something changed,
    // hence the fresh look on each pass.
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) break;
      if (!PA_CONTEXT_IS_GOOD(state)) return contextError();
      pa_threaded_mainloop_wait(loop_);
    }
    pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate),
                        static_cast<std::uint8_t>(channels_)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(context_, "Song", &format, &map);
    if (!stream_) return contextError();
    pa_stream_set_state_callback(stream_, &PulseStream::StreamState, this);
    pa_stream_set_write_callback(stream_, &PulseStream::Writable, this);
    pa_buffer_attr attributes{};
    // The value -1 leaves a field to the server; only the target length is set here. For 48000 Hz
    // stereo, 40 ms is 1920 frames of 8 bytes, so 15360 bytes.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyUs, &format));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    // The server's timing is fetched regularly and interpolated in between, so Writable can ask
    // for the latency without a round trip. ADJUST_LATENCY makes the target cover the sink's share
    // too, and NOT_MONOTONIC lets the estimate step back when it is corrected.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) return contextError();
    // The loop's thread runs during these waits, so `render_` can be called before open() has
    // returned.
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) return {};
      if (!PA_STREAM_IS_GOOD(state)) return contextError();
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // Streams have no error of their own in this library; their failures are read from the context
  // too.
  std::string contextError() const {
    const int error = context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL;
    return pa_strerror(error);
  }

  static void ContextState(pa_context* context, void* self) {
    auto& stream = *static_cast<PulseStream*>(self);
    // The states passed through while connecting count as good, so this marks only a failed or
    // ended connection.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) stream.gone_ = true;
    pa_threaded_mainloop_signal(stream.loop_, 0);
  }

  // The stream can fail while the connection stays up, so it is watched separately.
  static void StreamState(pa_stream* s, void* self) {
    auto& stream = *static_cast<PulseStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s))) stream.gone_ = true;
    pa_threaded_mainloop_signal(stream.loop_, 0);
  }

  // On the loop's thread, with it locked: the server has room for `bytes`.
  static void Writable(pa_stream* s, std::size_t bytes, void* self) {
    auto& stream = *static_cast<PulseStream*>(self);
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(stream.channels_);
    // One pass may be given less room than was asked for, so it goes round until less than a frame
    // is left. The latency is asked for again each time, since the last write lengthened the
    // queue.
    while (bytes >= frameBytes) {
      // What is queued and the sink's own latency lie between now and the
      // first frame written next.
      pa_usec_t latency = 0;
      int negative = 0;
      // Until the first timing arrives the call fails; the frame then counts as heard now.
      if (pa_stream_get_latency(s, &latency, &negative) < 0 || negative) latency = 0;
      const Clock::time_point heard = Clock::now() + std::chrono::microseconds(latency);
      stream.reportedLatency_ = static_cast<long long>(latency);

      void* data = nullptr;
      std::size_t size = bytes;
      if (pa_stream_begin_write(s, &data, &size) < 0 || !data) return;
      // Only whole frames are rendered: in stereo, 20 bytes become 16, which is 2 frames.
      size -= size % frameBytes;
      stream.render_(static_cast<float*>(data), size / frameBytes, heard);
      // A relative seek of 0 appends right behind what is already queued, so passes join without a
      // gap.
      pa_stream_write(s, data, size, nullptr, 0, PA_SEEK_RELATIVE);
      bytes -= std::min(bytes, size);
    }
  }

  const int channels_;
  Render render_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::atomic<bool> gone_{false};
  std::atomic<long long> reportedLatency_{0};
};

}  // namespace

// On failure the half-opened stream is destroyed on return, which releases its loop and
// connection.
OpenedStream OpenPulseStream(int sampleRate, int channels, OutputStream::Render render) {
  auto stream = std::make_unique<PulseStream>(channels, std::move(render));
  std::string why = stream->open(sampleRate);
  if (!why.empty()) return {nullptr, std::move(why)};
  return {std::move(stream), {}};
}

}  // namespace audio
