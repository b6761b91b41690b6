// On Linux the sound server's own interface comes first. Against a null
// sink's monitor (bench_song_clock) it and PortAudio through ALSA's plugin
// for the same server tell alike, within 2 ms, when a frame is heard, and
// both notice within milliseconds that the server went away. But PortAudio
// starts by probing every ALSA and JACK device, some 30 ms and, on a machine
// without a sound card, over a hundred lines of errors on standard error,
// each time the output is tried again; the server's own interface opens in
// 2 ms and says nothing. So the player links no PortAudio on Linux.

#include "audio/output_stream.h"

namespace audio {

OpenedStream OpenPulseStream(int sampleRate, int channels, OutputStream::Render render);

const std::vector<OutputBackend>& OutputBackends() {
  static const std::vector<OutputBackend> backends{{"PulseAudio", &OpenPulseStream}};
  return backends;
}

OpenedStream OpenOutputStream(int sampleRate, int channels, OutputStream::Render render) {
  return OutputBackends().front().open(sampleRate, channels, std::move(render));
}

}  // namespace audio
