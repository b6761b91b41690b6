/*
 * Times each run of a step on the monotonic clock and reduces the times to their median.
 */
#include "bench/median_time.h"

#include <algorithm>
#include <chrono>

namespace bench {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For an even count this is the upper middle: of 4 values, the third.
  return values[values.size() / 2];
}

double MedianMs(int repetitions, const std::function<void()> &step) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace bench
