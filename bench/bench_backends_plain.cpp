/*
 * Appends PortAudio to the program's own output backends, keeping those first in order.
 */
#include "audio/portaudio_stream.h"
#include "bench/bench_backends.h"

std::vector<audio::OutputBackend> BenchBackends() {
  std::vector<audio::OutputBackend> backends = audio::OutputBackends();
  backends.push_back({"PortAudio (ALSA)", &audio::OpenPortAudioStream});
  return backends;
}
