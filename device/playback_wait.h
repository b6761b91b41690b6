#pragma once
// How the player's thread waits: until a frame's deadline, until its owner
// wakes it with a request, or until the port has something to read. One
// wait a frame, on the thread itself, with no event loop turned per packet.
//
// On Linux the thread sleeps in one poll over a wake-up counter and the
// port, timed to the deadline with the timer slack taken off. On Windows it
// waits on a high-resolution waitable timer and a wake-up event, alertably
// and with the thread's messages, since the port's writes complete through
// them; the toolkit's events for the thread are handled there, and the last
// fraction of a millisecond is slept out finely (steady_sleep.h).

#include <chrono>
#include <memory>

#include <QSerialPort>

namespace device {

class PlaybackWait {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Woke { kDeadline, kWoken, kInput };

  PlaybackWait();
  ~PlaybackWait();
  PlaybackWait(const PlaybackWait&) = delete;
  PlaybackWait& operator=(const PlaybackWait&) = delete;

  // On the waiting thread, once, before its first wait.
  void prepareThread();
  // From any thread: the wait under way, or the next one, returns kWoken.
  void wake();
  // Returns once the steady clock has reached `until`, wake() was called,
  // or `port` (when open) has bytes to read or has hung up.
  Woke waitUntil(Clock::time_point until, const QSerialPort* port);

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace device
