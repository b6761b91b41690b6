#pragma once
// Ogg Vorbis through libvorbisfile, whose seek lands on the exact sample
// (libsndfile's lands up to a block off in its Vorbis reading).

#include <cstdio>

#include "audio/song_decoder.h"

namespace audio {

// Takes `file` over when it holds Vorbis, and says so in `vorbis`; then null means it cannot be
// read, and `what` says why. A file without Vorbis is left open, at its start.
std::unique_ptr<SongDecoder> OpenVorbis(std::FILE* file, bool& vorbis, std::string& what);

}  // namespace audio
