/*
 * Reduces a run's click offsets to a few figures. Order matters to the drift alone, so the
 * percentiles work on sorted copies and the caller's list stays as measured.
 */
#include "bench/song_heard_rig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rig {

OffsetFigures Figures(const std::vector<double>& offsets) {
  OffsetFigures figures;
  figures.count = offsets.size();
  if (offsets.empty()) return figures;
  double sum = 0;
  for (double offset : offsets) sum += offset;
  figures.mean = sum / static_cast<double>(offsets.size());
  std::vector<double> sizes;
  for (double offset : offsets) sizes.push_back(std::abs(offset));
  std::sort(sizes.begin(), sizes.end());
  // Nearest rank: for 150 offsets, 148.5 rounds up to 149, which is index 148.
  figures.p99 = sizes[std::min(sizes.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * sizes.size())) - 1)];
  std::vector<double> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double share) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
  };
  figures.spread = at(0.99) - at(0.01);
  // Under 20 offsets a tenth is one value; a single offset is both first and last, giving a drift
  // of 0.
  const std::size_t tenth = std::max<std::size_t>(1, offsets.size() / 10);
  double first = 0, last = 0;
  for (std::size_t i = 0; i < tenth; ++i) {
    first += offsets[i];
    last += offsets[offsets.size() - 1 - i];
  }
  figures.drift = (last - first) / static_cast<double>(tenth);
  return figures;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // An even count gives the upper middle value: 1, 2, 3, 4 yields 3.
  return values[values.size() / 2];
}

std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

}  // namespace rig
