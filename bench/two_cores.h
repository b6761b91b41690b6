#pragma once
// Benchmarks that are set on a two-core machine keep to two processors.

namespace bench {

// Keeps this process on the first two processors it may use, as `taskset -c` would.
bool PinToTwoCores();

}  // namespace bench
