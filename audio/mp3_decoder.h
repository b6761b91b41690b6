#pragma once
// MP3 through mpg123, its encoder's delay and padding trimmed.

#include <cstdio>

#include "audio/song_decoder.h"

namespace audio {

// Takes `file` over, closing it whatever happens; null with `what` set when
// it holds no MP3 that can be read.
std::unique_ptr<SongDecoder> OpenMp3(std::FILE* file, std::string& what);

}  // namespace audio
