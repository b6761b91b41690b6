// On Linux the sound server's own interface comes first: measured against
// the server's monitor, it tells when a frame is heard more closely than
// PortAudio through ALSA's plugin for the same server (see bench_song_clock).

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
