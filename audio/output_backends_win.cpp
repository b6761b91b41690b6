// On Windows, PortAudio on the system's own audio stack.

#include "audio/output_stream.h"
#include "audio/portaudio_stream.h"

namespace audio {

const std::vector<OutputBackend>& OutputBackends() {
  static const std::vector<OutputBackend> backends{{"PortAudio", &OpenPortAudioStream}};
  return backends;
}

OpenedStream OpenOutputStream(int sampleRate, int channels, OutputStream::Render render) {
  return OutputBackends().front().open(sampleRate, channels, std::move(render));
}

}  // namespace audio
