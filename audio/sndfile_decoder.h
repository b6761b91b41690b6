#pragma once
// WAV, FLAC, Ogg Vorbis, Ogg Opus and the other kinds libsndfile reads.

#include <cstdio>

#include "audio/song_decoder.h"

namespace audio {

enum class SndfileOutcome { kOpened, kNotItsKind, kIsMpeg };

// Takes `file` over when it opens; otherwise leaves it open, at its start, and says why:
// kIsMpeg for an MPEG audio stream, read by OpenMp3 instead, or kNotItsKind with `what` set.
std::unique_ptr<SongDecoder> OpenWithSndfile(std::FILE* file, SndfileOutcome& outcome, std::string& what);

}  // namespace audio
