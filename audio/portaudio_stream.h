#pragma once
// The output through PortAudio: what plays songs on Windows, and on Linux
// what the benchmarks set beside the sound server's own interface.

#include "audio/output_stream.h"

namespace audio {

OpenedStream OpenPortAudioStream(int sampleRate, int channels, OutputStream::Render render);

}  // namespace audio
