#pragma once
// Timing a step the way every editor benchmark reports it: the median of
// several runs, in milliseconds, so one run the machine held up does not
// count.

#include <functional>
#include <vector>

namespace bench {

double Median(std::vector<double> values);

// The median time of `repetitions` runs of `step`, in ms.
double MedianMs(int repetitions, const std::function<void()> &step);

}  // namespace bench
