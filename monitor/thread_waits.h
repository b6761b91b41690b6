#pragma once
// The system's own record of the calling thread's time off the processor:
// how long it has waited, ready to run, for a processor, and how often it
// has gone to sleep. Linux keeps both (/proc/thread-self/schedstat and
// getrusage); the pseudo-terminal's reader uses them to date its wake-ups.
//
// A reader that sleeps until bytes come is woken the moment the first of
// them arrives; it then runs once a processor is free. So when it has slept,
// the bytes it finds came no earlier than its waking, which is when it ran
// less the time it waited: held up or not, the bytes' window is known
// without looking at the line every millisecond.

#include <chrono>
#include <optional>

namespace monitor {

class ThreadWaits {
 public:
  using Clock = std::chrono::steady_clock;

  struct Sample {
    Clock::duration waited{};  // ready to run but not running, in all
    long sleeps = 0;           // times the thread went to sleep of its own accord
  };

  // For the calling thread, which alone may use it.
  ThreadWaits();
  ~ThreadWaits();
  ThreadWaits(const ThreadWaits&) = delete;
  ThreadWaits& operator=(const ThreadWaits&) = delete;

  // False where the system keeps no such record; then nothing can be dated.
  bool available() const { return record_ >= 0; }
  // The record just before the thread may go to sleep, and just after it
  // woke: each read in the order that never dates a wake-up too late. False
  // when the record cannot be read.
  //
  // Before a sleep the time waited is the one read after the last waking
  // (read afresh only the first time): it only grows, so an older figure
  // makes the next wait look longer and dates its wake-up earlier, never
  // later, and the record is read once per wake-up rather than twice.
  bool BeforeSleep(Sample& sample);
  bool AfterWaking(Sample& sample);

 private:
  int record_ = -1;
  std::optional<Clock::duration> lastWaited_;
};

}  // namespace monitor
