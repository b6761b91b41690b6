#pragma once
// Other work beside a benchmark: threads that only spin, each wanting a
// whole core, for as long as this object lives.

#include <atomic>
#include <thread>
#include <vector>

namespace bench {

class BusyLoops {
 public:
  explicit BusyLoops(unsigned count);
  ~BusyLoops();
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> loops_;
};

}  // namespace bench
