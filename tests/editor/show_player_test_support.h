#pragma once
// What the player's tests share: shows made from a few frames, and a record
// of every frame the player showed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "editor/show_document.h"
#include "editor/show_player.h"
#include "monitor/lamp_panel.h"

namespace editor::test {

using Clock = std::chrono::steady_clock;

// Runs the event loop, as the program does, until `done` or the timeout.
// (A test's usual wait sleeps between passes, which would hold the player's
// ticks up by as much.)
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

inline void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

// A frame in the file's own form: the delay, then its 96 digits as three lines.
struct FrameText {
  int delayMs;
  std::string digits;  // 96 digits; dots allowed, as in a file
};

inline std::string ShowText(const std::vector<FrameText>& frames) {
  std::string text = "# made by the test\n";
  for (const FrameText& frame : frames) {
    std::string lines[3];
    std::size_t digit = 0;
    for (const char c : frame.digits) {
      if (c == '.') continue;
      lines[digit++ / 32] += c;
    }
    text += "@" + std::to_string(frame.delayMs) + "\n" + lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n\n";
  }
  return text;
}

inline ShowDocument Document(const std::vector<FrameText>& frames) {
  auto opened = ShowDocument::Open(ShowText(frames), {"show.seq", "."});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) ADD_FAILURE() << error->message;
  return std::move(std::get<ShowDocument>(opened));
}

// One frame per delay; frame k lights lamp k alone, so every packet says which frame it is.
inline std::vector<FrameText> Numbered(const std::vector<int>& delaysMs) {
  std::vector<FrameText> frames;
  for (std::size_t k = 0; k < delaysMs.size(); ++k) {
    std::string digits(96, '0');
    digits[k] = '1';
    frames.push_back({delaysMs[k], digits});
  }
  return frames;
}

// The twelve data bytes of 96 digits of 0 and 1: eight lamps a byte, the first most significant.
inline monitor::LampPanel::FrameData BytesOf(const std::string& digits) {
  monitor::LampPanel::FrameData bytes{};
  std::size_t lamp = 0;
  for (const char c : digits) {
    if (c == '.') continue;
    if (c == '1') bytes[lamp / 8] |= static_cast<std::uint8_t>(0x80 >> (lamp % 8));
    ++lamp;
  }
  return bytes;
}

// Every frame the player showed, with when.
class ShownFrames {
 public:
  struct Shown {
    std::size_t frame;
    monitor::LampPanel::FrameData lamps;
    Clock::time_point at;
  };

  explicit ShownFrames(ShowPlayer& player) {
    QObject::connect(&player, &ShowPlayer::frameShown, &player,
                     [this](std::size_t frame, const monitor::LampPanel::FrameData& lamps) {
                       shown_.push_back({frame, lamps, Clock::now()});
                       if (onShown) onShown(shown_.back());
                     });
  }

  bool waitFor(std::size_t count, int timeoutMs = 5000) const {
    return RunUntil([&] { return shown_.size() >= count; }, timeoutMs);
  }
  const std::vector<Shown>& all() const { return shown_; }
  std::vector<std::size_t> frames() const {
    std::vector<std::size_t> out;
    for (const Shown& s : shown_) out.push_back(s.frame);
    return out;
  }
  void clear() { shown_.clear(); }

  std::function<void(const Shown&)> onShown;

 private:
  std::vector<Shown> shown_;
};

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value below which `share` of the values lie, by nearest rank.
inline double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

}  // namespace editor::test
