#pragma once
// What a sink played, as recorded from its monitor source by `parec`, with
// when each recorded sample was played on the steady clock.
//
// Each read from parec is stamped as it arrives; a sample cannot have been
// played after the read that brought it, so the tightest such bound among
// the reads of the second around a sample places it (the server's timing
// changes as streams come and go, so one bound for the whole recording
// would not do).

#include <chrono>
#include <condition_variable>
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
  // Waits until the first samples have come (parec takes a while to start)
  // and a little more, so the recording's clock is placed.
  bool waitUntilRecording(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
  // Stops recording; what was recorded stays.
  void stop();

  // When each click recorded so far began, on the steady clock: a click is
  // a loud sample after at least `quietSamples` quiet ones. Clicks in the
  // last second recorded are left out: too few reads place them yet.
  std::vector<Clock::time_point> clicks(std::int64_t quietSamples) const;
  std::int64_t samples() const;

 private:
  void readLoop();

  const int rate_;
  int pid_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::int64_t count_ = 0;
  struct Read {
    Clock::time_point at;
    std::int64_t through;  // samples recorded by then
  };
  std::vector<Read> reads_;
  std::vector<std::int64_t> loud_;                        // indices of loud samples after quiet
};
