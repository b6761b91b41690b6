#pragma once
// Time as the show builder reads and types it. Plain C++.
//
// Written: moments as m:ss.mmm ("4:00.000"), lengths in seconds with their
// milliseconds ("0.500 s"), frames and lamps from 1 with an en dash between
// the ends of a range.
//
// Typed: a time is m:ss.mmm, m:ss, h:mm:ss(.mmm), or seconds ("12.5",
// "12.5 s"), or milliseconds ("500 ms"); a count is whole digits. Every
// character typed is taken or the whole is refused, saying what was wrong:
// nothing is dropped or guessed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace editor {

class ShowDocument;

// The largest delay a frame holds, in ms.
inline constexpr std::int64_t kLongestDelayMs = 2147483647;

std::string TimeText(std::int64_t ms);       // "0:20.000"
std::string SecondsText(std::int64_t ms);    // "0.500 s"
std::string CountText(std::uint64_t count);  // "100,000"

// What was typed, read, or why not.
template <typename T>
using Typed = std::variant<T, std::string>;

// A moment or a length. `decimalPoint` is the system's, taken beside '.'.
Typed<std::int64_t> ReadTime(std::string_view text, std::string_view decimalPoint);
// A whole number from `least` to `most`; `what` names it in a refusal ("a frame number").
Typed<std::uint64_t> ReadCount(std::string_view text, std::uint64_t least, std::uint64_t most, std::string_view what);
// A delay in whole ms ("50", "50 ms"), 0 to the longest a frame holds.
Typed<std::int32_t> ReadDelay(std::string_view text);

// Go to: a bare whole number is a frame (from 1); anything with a ':', a
// decimal point or a unit is a time.
struct FramePlace {
  std::size_t frame = 0;  // from 0
};
struct TimePlace {
  std::int64_t ms = 0;
};
Typed<std::variant<FramePlace, TimePlace>> ReadPlace(std::string_view text, std::string_view decimalPoint);

// `totalMs` over `frames` frames, in whole ms that add up to it exactly: the
// ms left over go one each to frames spread evenly through the run.
std::vector<std::int32_t> SpreadDuration(std::int64_t totalMs, std::size_t frames);

// The frame playing at `ms` (the last when it is at or past the end).
std::size_t FrameAt(const ShowDocument& document, std::int64_t ms);

// The status bar's readouts.
std::string ShowLengthText(const ShowDocument& document);  // "4,800 frames · 4:00.000"
std::string CursorText(const ShowDocument& document, std::size_t frame, int lamp);
// "frames 401–410 · 0:20.000–0:20.500 · 0.500 s · lamps 1–32"
std::string RangeText(const ShowDocument& document, std::size_t firstFrame, std::size_t frames, int firstLamp,
                      int lamps);

}  // namespace editor
