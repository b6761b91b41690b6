#include "bench/bench_backends.h"

std::vector<audio::OutputBackend> BenchBackends() { return audio::OutputBackends(); }
