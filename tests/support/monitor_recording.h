#pragma once
// What a sink played, as recorded from its monitor source by `parec`, with
// when each recorded sample was played on the steady clock.
//
// Each read from parec is stamped as it arrives; a sample cannot have been
// played after the read that brought it, so the earliest such bound over the
// whole recording places sample 0, and the sink's own clock the rest.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MonitorRecording {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts recording `source` mono at `sampleRate`; ok() says if it could.
  MonitorRecording(const std::string& source, int sampleRate);
  ~MonitorRecording();
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  bool ok() const { return pid_ > 0; }
  // Stops recording; what was recorded stays.
  void stop();

  // When each click recorded so far began, on the steady clock: a click is
  // a loud sample after at least `quietSamples` quiet ones.
  std::vector<Clock::time_point> clicks(std::int64_t quietSamples) const;
  std::int64_t samples() const;

 private:
  void readLoop();

  const int rate_;
  int pid_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::int64_t count_ = 0;
  Clock::time_point origin_ = Clock::time_point::max();  // when sample 0 was played
  std::vector<std::int64_t> loud_;                        // indices of loud samples after quiet
};
