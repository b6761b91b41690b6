#pragma once
// The rig the song benchmarks share: a click track played through a private
// sound server's null sink, recorded from its monitor, and the moment each
// click was played there set against what the program said of it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/click_track.h"

namespace rig {

using Clock = std::chrono::steady_clock;

// Offsets in milliseconds, in the order they were measured.
struct OffsetFigures {
  std::size_t count = 0;
  double mean = 0;
  double p99 = 0;    // of the distance from the mean's side: |offset| at the 99th percentile
  double drift = 0;  // mean of the last tenth less mean of the first tenth
  double spread = 0;  // 99th percentile less 1st
};
OffsetFigures Figures(const std::vector<double>& offsetsMs);

std::string Milliseconds(double ms);
double Median(std::vector<double> values);  // 0 for none

}  // namespace rig
