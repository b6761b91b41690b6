#pragma once
// The sound libraries bench_song_clock sets side by side: the program's
// own, PortAudio, and Qt Multimedia's where this machine has it.

#include <vector>

#include "audio/output_stream.h"

std::vector<audio::OutputBackend> BenchBackends();
