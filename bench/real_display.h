#pragma once
// The display a user has, for the benchmarks of what a window does, set up
// before the application is made. On Linux: the toolkit's xcb platform on
// the X display DISPLAY names, or on an X server of the benchmark's own
// (Xvfb) when none is named, ended with this object. Elsewhere: the
// platform's own windows (under Wine, Wine's).

#include <string>

namespace bench {

class RealDisplay {
 public:
  RealDisplay();
  ~RealDisplay();
  RealDisplay(const RealDisplay&) = delete;
  RealDisplay& operator=(const RealDisplay&) = delete;

  // Empty when the display is there; else what is wrong.
  const std::string& failure() const { return failure_; }
  // "xcb on :3 (an Xvfb of its own)", for the benchmark's heading.
  const std::string& name() const { return name_; }

 private:
  std::string failure_;
  std::string name_;
  long server_ = 0;  // the X server started for the benchmark, if one was
};

}  // namespace bench
