#pragma once
// What the player's tests share: made-up frames whose packets say which show
// and frame they are, a player on the pseudo-terminal that stands in for the
// controller, and a record of the frames its thread sent.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QEventLoop>
#include <QTimer>

#include "device/frame_player.h"
#include "sequence/frame_encoder.h"
#include "tests/support/controller_terminal.h"

namespace device::test {

using Clock = std::chrono::steady_clock;
using Frames = FramePlayer::Frames;

// Frames from 1, as the loader leaves them (entry 0 unused): frame k of show
// `show` has data bytes {show, k}.
inline std::shared_ptr<const Frames> MakeFrames(std::uint8_t show, const std::vector<int>& delaysMs) {
  auto frames = std::make_shared<Frames>(1);
  for (std::size_t k = 0; k < delaysMs.size(); ++k) {
    sequence::EncodedFrame frame;
    frame.delayMs = delaysMs[k];
    frame.packet[0] = sequence::kStartOfFrame;
    frame.packet[1] = show;
    frame.packet[2] = static_cast<std::uint8_t>(k + 1);
    frames->push_back(frame);
  }
  return frames;
}

inline std::uint8_t ShowOf(const sequence::FramePacket& packet) { return packet[1]; }
inline std::uint8_t FrameOf(const sequence::FramePacket& packet) { return packet[2]; }

// Runs the event loop, as the program does, until `done` or the timeout.
template <typename Done>
bool RunUntil(Done done, int timeoutMs = 5000) {
  if (done()) return true;
  QEventLoop loop;
  QTimer look;
  look.setInterval(2);
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  look.start();
  loop.exec();
  return done();
}

// Every frame the player's thread sent, as it said on that thread.
class SentLog {
 public:
  struct Sent {
    std::size_t frame;
    Clock::time_point due;
    sequence::FramePacket packet;
  };

  explicit SentLog(FramePlayer& player) {
    QObject::connect(
        &player, &FramePlayer::frameSent, &player,
        [this](std::size_t frame, Clock::time_point due, const sequence::FramePacket& packet) {
          {
            const std::lock_guard<std::mutex> lock(mutex_);
            sent_.push_back({frame, due, packet});
          }
          changed_.notify_all();
          if (onSent) onSent(frame, packet);
        },
        Qt::DirectConnection);
  }

  std::size_t count() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sent_.size();
  }
  Sent last() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sent_.back();
  }
  // Waits, without the event loop, until the frame sent last is `frame` of `show`.
  bool waitForLast(std::uint8_t show, std::uint8_t frame, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return !sent_.empty() && sent_.back().packet[1] == show && sent_.back().packet[2] == frame;
    });
  }
  // Waits, without the event loop, until `count` frames have been sent.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(3)) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sent_.size() >= count; });
  }

  // Runs on the player's thread after each send, before the next frame.
  std::function<void(std::size_t frame, const sequence::FramePacket& packet)> onSent;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Sent> sent_;
};

// A player of the window's kind on `controller`, its port open.
inline std::unique_ptr<FramePlayer> OpenPlayer(const ControllerTerminal& controller) {
  controller.becomeTheProgramsPort();
  auto player = std::make_unique<FramePlayer>();
  EXPECT_TRUE(RunUntil([&] { return player->portOpen(); }, 3000)) << "the port did not open";
  return player;
}

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace device::test
