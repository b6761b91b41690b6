#pragma once
// Processor time read off the system's CPU-time clocks, for the benchmarks
// that give a program's share of a core. Unix only.

#include <time.h>

namespace bench {

// Seconds on `clock` (a thread's or a process's CPU-time clock).
double CpuSeconds(clockid_t clock);
// Processor seconds the calling thread has used.
double ThreadCpuSeconds();

}  // namespace bench
