#pragma once
// While one of these lives, the system's timers wake within a millisecond.
//
// Playback arms its timer to wake 1.5 ms before each deadline. Linux timers
// are that fine anyway; Windows wakes timers every 15.6 ms unless a program
// asks for 1 ms, and gives the default back when it lets go.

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
