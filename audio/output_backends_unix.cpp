// On Linux the sound server's own interface comes first. Against a null
// sink's monitor (bench_song_clock) both tell within 2 ms when a frame is
// heard, but through ALSA's plugin PortAudio takes some 50 ms and a probe of
// every ALSA and JACK device (each failure printed on standard error) to
// start, runs some 15 ms further behind, and only notices that the server
// went away when its callbacks stop; the server's own interface says so at
// once.

#include "audio/output_stream.h"

namespace audio {

OpenedStream OpenPulseStream(int sampleRate, int channels, OutputStream::Render render);
OpenedStream OpenPortAudioStream(int sampleRate, int channels, OutputStream::Render render);

const std::vector<OutputBackend>& OutputBackends() {
  static const std::vector<OutputBackend> backends{{"PulseAudio", &OpenPulseStream},
                                                    {"PortAudio (ALSA)", &OpenPortAudioStream}};
  return backends;
}

OpenedStream OpenOutputStream(int sampleRate, int channels, OutputStream::Render render) {
  return OutputBackends().front().open(sampleRate, channels, std::move(render));
}

}  // namespace audio
