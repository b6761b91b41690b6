#pragma once
// What the monitor's two readers share: the framer with the reader's record
// of when it last found the line empty, and the relay that takes the
// framer's reports from the reader's thread to the window's.
//
// Each reader runs on a thread of its own, so painting, or a dump waiting on
// its output, never holds a read up; only the reports wait for the window's
// thread, in the order they were made.

#include <algorithm>
#include <condition_variable>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "monitor/packet_framer.h"

namespace monitor {

// How often a reader looks at a quiet line where it cannot date its wake-ups
// (a real port, or a system that keeps no record of a thread's waits; see
// thread_waits.h). A read then comes at most this long after the last look,
// plus the time the system takes to wake the reader: half the idle gap leaves
// the other half for that, so only a reader held up that long gets a window
// as wide as a gap, and bytes called unsure.
inline constexpr std::chrono::milliseconds kLookEvery = PacketFramer::kIdleGap / 2;

// Used on the reader's thread only.
class LineReading {
 public:
  using Clock = PacketFramer::Clock;

  LineReading(PacketFramer::Reporter& reporter, Clock::duration byteTime)
      : framer_(reporter, Clock::now(), byteTime), since_(Clock::now()) {}

  // The reader looked at `before` (or later) and found nothing to read.
  void FoundEmpty(Clock::time_point before) {
    framer_.Idle(before);
    since_ = before;
  }
  // One read that began at `before` and ended at `after`. When it `emptied`
  // the line (it took less than it asked for), the next read's bytes came
  // after `before`.
  void Read(Clock::time_point before, Clock::time_point after, const char* data, std::size_t size, bool emptied) {
    Handed(after, data, size);
    if (emptied) since_ = before;
  }
  // The reader slept, and was woken no earlier than `earliest` by what it
  // reads next: those bytes came after it.
  void Woke(Clock::time_point earliest) { since_ = std::max(since_, earliest); }
  // Whether the framer waits for a quiet line to end a part packet or a run,
  // and the time by which the line has been quiet long enough.
  bool pending() const { return framer_.pending(); }
  Clock::time_point gapEndsAt() const { return framer_.gapEndsAt(); }
  // Bytes handed over at `at` by a port that read them itself, some time
  // after the last look that found nothing.
  void Handed(Clock::time_point at, const char* data, std::size_t size) {
    framer_.Feed(since_, at, reinterpret_cast<const std::uint8_t*>(data), size);
  }

 private:
  PacketFramer framer_;
  Clock::time_point since_;
};

// A reporter for the reader's thread: reports are held, and handed to
// `target` on the thread of `context` together, in the order they were made;
// dropped if `context` is gone by then.
//
// Waking the window's thread costs more than what it does with a packet, and
// the lamps change at most once per screen refresh: so reports are handed
// over at most once per kHandEvery, a report after a quiet spell at once,
// and none held longer than kLongestHold. The reader calls HandOver after
// each read, and wakes by handOverBy() for what a read did not hand over.
//
// A line that brings packets faster than the window takes them (a program
// pouring them into a pseudo-terminal) would otherwise queue reports without
// end: with kMostWaiting not yet taken, the reader waits before it holds
// another, and falls behind the line instead, which the framer then knows.
class ReportRelay : public PacketFramer::Reporter {
 public:
  using Clock = PacketFramer::Clock;
  static constexpr int kMostWaiting = 10000;
  static constexpr std::chrono::milliseconds kHandEvery{16};
  static constexpr std::chrono::milliseconds kLongestHold{24};

  // `taken` runs on the context's thread once the reports of a hand-over
  // have all been given to `target`.
  ReportRelay(QObject& context, PacketFramer::Reporter& target, std::function<void(const QString&)> lost,
              std::function<void()> taken = {})
      : context_(context), target_(target), lost_(std::move(lost)), taken_(std::move(taken)) {}

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;
  void Unsure(const PacketFramer::Unsure& unsure) override;
  // The line went away; nothing more will be read. Handed over at once.
  void Lost(const QString& reason);

  // Hands over what is held if kHandEvery has passed since the last time.
  void HandOver(Clock::time_point now);
  // The latest the reader is to call HandOver; empty while nothing is held.
  std::optional<Clock::time_point> handOverBy() const;

  // While the context's thread waits for the reader to end it takes no
  // reports, so the reader must not wait for it then.
  void StopWaiting(bool stop);
  // Reports held or handed over and not yet taken.
  int waiting() const;

 private:
  void Hold(std::function<void()> call);
  void Send();

  QObject& context_;
  PacketFramer::Reporter& target_;
  std::function<void(const QString&)> lost_;
  std::function<void()> taken_;
  // The reader's thread alone.
  std::vector<std::function<void()>> held_;
  Clock::time_point handed_{};
  // Shared with the context's thread.
  mutable std::mutex mutex_;
  std::condition_variable takenByContext_;
  int sent_ = 0;  // handed over, not yet taken
  int heldCount_ = 0;
  bool stopWaiting_ = false;
};

// A reader; destroying it stops its thread and waits for it.
class LineReader {
 public:
  virtual ~LineReader() = default;
};

}  // namespace monitor
