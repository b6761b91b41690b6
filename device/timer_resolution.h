#pragma once
// While one of these lives, the system's timers wake within a millisecond.
//
// Linux timers are that fine anyway. Windows wakes timers every 15.6 ms
// unless a program asks for 1 ms, and gives the default back when it lets
// go; Windows 11 also lets the request lapse while the program's window is
// minimised or hidden, unless the program opts out, which it does here. The
// playback clock's own timer is finer still where the system has a
// high-resolution one (deadline_timer.h); this is its fallback's accuracy.

namespace device {

class FineTimerResolution {
 public:
  FineTimerResolution();
  ~FineTimerResolution();
  FineTimerResolution(const FineTimerResolution&) = delete;
  FineTimerResolution& operator=(const FineTimerResolution&) = delete;

 private:
  bool raised_ = false;
};

}  // namespace device
