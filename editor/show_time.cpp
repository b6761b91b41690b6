/*
 * Turns times, counts and ranges into the window's text, reads typed text back into numbers, and
 * relates moments to frames. The readers trim the text, split off any unit, check that what is
 * left is digits and pass it to Digits with an upper limit. They give either the value or a
 * sentence for the user saying why it was refused. ReadPlace takes bare digits as a frame number
 * and hands the rest to ReadTime. Frames and lamps count from 0 in the code and from 1 in the
 * text.
 */
#include "editor/show_time.h"

#include <algorithm>
#include <cctype>

#include "editor/show_document.h"
#include "text/shown_text.h"

namespace editor {
namespace {

// Longer than any show: 2,000,000 frames of the longest delay are 4.3e15 ms.
constexpr std::int64_t kLongestTimeMs = 10'000'000'000'000'000;

// The cast to unsigned char matters: std::isspace is undefined for negative values, which the
// bytes of non-ASCII text can be.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Empty text does not count as digits, so a missing number, as in "ms" or ":30", is refused by the
// callers.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole digits, or nothing when there are too many for `most`.
std::optional<std::uint64_t> Digits(std::string_view text, std::uint64_t most) {
  std::uint64_t value = 0;
  for (char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the value cannot overflow on the way. With a limit of 59, "59"
    // passes since 5 is not above (59 - 9) / 10 = 5, and "60" fails since 6 is above (59 - 0) / 10
    // = 5.
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string NotATime(std::string_view text) {
  return text::QuoteText(text) + " is not a time: type m:ss.mmm (4:00.000), seconds (12.5 s) or milliseconds (500 ms)";
}

std::string TooLong(std::string_view text) { return text::QuoteText(text) + " is longer than any show"; }

// Seconds with up to three decimals, the point being '.' or the system's.
std::optional<std::int64_t> SecondsIn(std::string_view text, std::string_view decimalPoint, std::int64_t mostSeconds,
                                      bool* tooLong) {
  std::string_view whole = text, fraction;
  // '.' is tried first and the system's point after it; the first one found splits the text. With
  // ',' as the system's point, "12,5" gives 12 and 5.
  for (std::string_view point : {std::string_view("."), decimalPoint}) {
    if (point.empty()) continue;
    if (const std::size_t at = text.find(point); at != std::string_view::npos) {
      whole = text.substr(0, at);
      fraction = text.substr(at + point.size());
      // A point with nothing after it, as in "12.", is refused. One with nothing before it fails
      // the digit check below.
      if (fraction.empty()) return std::nullopt;
      break;
    }
  }
  if (!AllDigits(whole) || (!fraction.empty() && (!AllDigits(fraction) || fraction.size() > 3))) return std::nullopt;
  // Too large a number is told apart from a malformed one through tooLong, so that the caller can
  // choose its message.
  const std::optional<std::uint64_t> seconds = Digits(whole, static_cast<std::uint64_t>(mostSeconds));
  if (!seconds) {
    *tooLong = true;
    return std::nullopt;
  }
  std::int64_t ms = 0;
  // Missing decimals count as zeros: "5" is read as 500 ms, "05" as 50 ms and "005" as 5 ms.
  for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return static_cast<std::int64_t>(*seconds) * 1000 + ms;
}

std::string Range(const char* one, const char* many, std::uint64_t first, std::uint64_t count) {
  if (count == 1) return std::string(one) + " " + CountText(first);
  return std::string(many) + " " + CountText(first) + "\u2013" + CountText(first + count - 1);
}

}  // namespace

// Minutes are not carried into hours: 65,043 ms is "1:05.043" and an hour is "60:00.000", which
// ReadTime reads back. The padding counts on `ms` being zero or more.
std::string TimeText(std::int64_t ms) {
  const std::int64_t minutes = ms / 60000, seconds = ms / 1000 % 60, millis = ms % 1000;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + "." +
         (millis < 100 ? "0" : "") + (millis < 10 ? "0" : "") + std::to_string(millis);
}

std::string SecondsText(std::int64_t ms) {
  const std::int64_t millis = ms % 1000;
  return std::to_string(ms / 1000) + "." + (millis < 100 ? "0" : "") + (millis < 10 ? "0" : "") +
         std::to_string(millis) + " s";
}

std::string CountText(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so a comma put in does not shift the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

Typed<std::int64_t> ReadTime(std::string_view typed, std::string_view decimalPoint) {
  const std::string_view text = Trimmed(typed);
  if (text.empty()) return std::string("type a time: m:ss.mmm (4:00.000), seconds (12.5 s) or milliseconds (500 ms)");
  bool tooLong = false;
  // Must come before the test for "s", which "500 ms" would pass too. Milliseconds take no
  // decimals.
  if (EndsWith(text, "ms")) {
    const std::string_view number = Trimmed(text.substr(0, text.size() - 2));
    if (!AllDigits(number)) return NotATime(text);
    const std::optional<std::uint64_t> ms = Digits(number, kLongestTimeMs);
    if (!ms) return TooLong(text);
    return static_cast<std::int64_t>(*ms);
  }
  if (EndsWith(text, "s")) {
    const std::optional<std::int64_t> ms =
        SecondsIn(Trimmed(text.substr(0, text.size() - 1)), decimalPoint, kLongestTimeMs / 1000, &tooLong);
    if (!ms) return tooLong ? TooLong(text) : NotATime(text);
    return *ms;
  }
  // A bare number is seconds here: "90" is 90,000 ms.
  if (text.find(':') == std::string_view::npos) {
    const std::optional<std::int64_t> ms = SecondsIn(text, decimalPoint, kLongestTimeMs / 1000, &tooLong);
    if (!ms) return tooLong ? TooLong(text) : NotATime(text);
    return *ms;
  }
  // [h:]m:ss[.mmm]: the seconds take two digits and stay below 60, and so do the minutes after hours.
  std::vector<std::string_view> fields;
  // Splits at each colon: "1:02:03.5" gives "1", "02" and "03.5". Two colons side by side leave an
  // empty field, which is refused later.
  for (std::string_view rest = text;;) {
    const std::size_t colon = rest.find(':');
    fields.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (fields.size() > 3) return NotATime(text);
  const std::optional<std::int64_t> secondsMs = SecondsIn(fields.back(), decimalPoint, 59, &tooLong);
  // The digits before any point, counted because SecondsIn accepts a single one: "4:05.5" passes
  // and "4:5.5" does not. std::min covers a field of digits alone, where the search finds nothing
  // and gives npos.
  const std::string_view secondsWhole =
      fields.back().substr(0, std::min(fields.back().size(), fields.back().find_first_not_of("0123456789")));
  if (!secondsMs || secondsWhole.size() != 2) return NotATime(text);
  std::int64_t ms = *secondsMs;
  std::int64_t scale = 60000;
  // Goes leftwards from the minutes, the scale growing from 60,000 to 3,600,000. "1:02:03.5" adds
  // up as 3,500 + 120,000 + 3,600,000 = 3,723,500 ms.
  for (std::size_t i = fields.size() - 1; i-- > 0; scale *= 60) {
    if (!AllDigits(fields[i])) return NotATime(text);
    const bool first = i == 0;
    if (!first && fields[i].size() != 2) return NotATime(text);
    // The leftmost field may be of any length, so "90:00" is ninety minutes. Its limit is divided
    // by the scale to keep the product below from overflowing.
    const std::optional<std::uint64_t> value =
        Digits(fields[i], first ? static_cast<std::uint64_t>(kLongestTimeMs / scale) : 59);
    if (!value) return first ? TooLong(text) : NotATime(text);
    ms += static_cast<std::int64_t>(*value) * scale;
  }
  // Each field can be within its own limit while the sum is past the longest time.
  if (ms > kLongestTimeMs) return TooLong(text);
  return ms;
}

Typed<std::uint64_t> ReadCount(std::string_view typed, std::uint64_t least, std::uint64_t most, std::string_view what) {
  const std::string_view text = Trimmed(typed);
  std::string digits;
  for (char c : text) {
    // Commas are dropped wherever they stand; other characters stay in and fail the digit check.
    if (c != ',') digits.push_back(c);  // 100,000 as the window writes it
  }
  const auto range = [&] { return std::string(what) + " from " + CountText(least) + " to " + CountText(most); };
  if (!AllDigits(digits)) return text::QuoteText(text) + " is not a whole number: type " + range();
  const std::optional<std::uint64_t> value = Digits(digits, most);
  if (!value || *value < least) return text::QuoteText(text) + " is out of range: type " + range();
  return *value;
}

Typed<std::int32_t> ReadDelay(std::string_view typed) {
  std::string_view text = Trimmed(typed);
  if (EndsWith(text, "ms")) text = Trimmed(text.substr(0, text.size() - 2));
  if (!AllDigits(text)) {
    return text::QuoteText(Trimmed(typed)) + " is not a whole number of milliseconds: type 0 to " +
           std::to_string(kLongestDelayMs);
  }
  // The limit is the largest std::int32_t, so the cast at the end loses nothing.
  const std::optional<std::uint64_t> value = Digits(text, kLongestDelayMs);
  if (!value) {
    return text::QuoteText(Trimmed(typed)) + " ms is longer than a frame holds: the longest is " +
           std::to_string(kLongestDelayMs) + " ms";
  }
  return static_cast<std::int32_t>(*value);
}

Typed<std::variant<FramePlace, TimePlace>> ReadPlace(std::string_view typed, std::string_view decimalPoint) {
  const std::string_view text = Trimmed(typed);
  std::string digits;
  for (char c : text) {
    if (c != ',') digits.push_back(c);
  }
  if (AllDigits(digits)) {
    const std::optional<std::uint64_t> frame = Digits(digits, ~std::uint64_t{0} - 1);
    // Zero is refused before 1 is taken away, which would wrap round. The number is not held
    // against the show's length here: 401 gives frame 400 whether or not the show has it.
    if (!frame || *frame == 0) return text::QuoteText(text) + " is no frame: frames count from 1";
    return std::variant<FramePlace, TimePlace>(FramePlace{static_cast<std::size_t>(*frame - 1)});
  }
  // The reason ReadTime gives is replaced by one that names frames as well, since either could
  // have been meant.
  const Typed<std::int64_t> ms = ReadTime(text, decimalPoint);
  if (std::holds_alternative<std::string>(ms)) {
    return text::QuoteText(text) +
           " is neither a frame number nor a time: type a frame (401), m:ss.mmm (0:20.000) "
           "or seconds (20.5 s)";
  }
  return std::variant<FramePlace, TimePlace>(TimePlace{std::get<std::int64_t>(ms)});
}

std::vector<std::int32_t> SpreadDuration(std::int64_t totalMs, std::size_t frames) {
  std::vector<std::int32_t> delays(frames);
  if (frames == 0) return delays;
  // Frame i ends at floor((i + 1) * total / frames): the sum is the total and no two differ by more than 1.
  const auto n = static_cast<std::int64_t>(frames);
  // Splitting off the even share keeps the products below small. The share, plus 1, has to fit a
  // std::int32_t.
  const std::int64_t base = totalMs / n, extra = totalMs % n;
  std::int64_t given = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    // The extra ms due by the end of this frame, less those given already. For 10 ms over 4 frames
    // the base is 2 and the extra 2, owed runs 0, 1, 1, 2, and the delays are 2, 3, 2, 3.
    const std::int64_t owed = (i + 1) * extra / n;
    delays[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(base + (owed - given));
    given = owed;
  }
  return delays;
}

std::size_t FrameAt(const ShowDocument& document, std::int64_t ms) {
  // `low` starts at or before the moment, while `high` starts after it or is the frame count. With
  // starts 0, 100 and 200, 150 ms gives frame 1. An empty show gives 0, which is then no real
  // frame.
  std::size_t low = 0, high = document.frameCount();
  // The last frame that starts at or before the moment.
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (document.startMs(middle) <= ms) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // A frame of 0 ms starting there is passed over for the one that plays.
  while (low + 1 < document.frameCount() && document.delay(low) == 0 && document.startMs(low + 1) <= ms) ++low;
  return low;
}

std::string ShowLengthText(const ShowDocument& document) {
  const std::size_t frames = document.frameCount();
  return CountText(frames) + (frames == 1 ? " frame" : " frames") + " \u00b7 " + TimeText(document.lengthMs());
}

std::string CursorText(const ShowDocument& document, std::size_t frame, int lamp) {
  return "frame " + CountText(frame + 1) + " \u00b7 " + TimeText(document.startMs(frame)) + " \u00b7 lamp " +
         std::to_string(lamp + 1);
}

std::string RangeText(const ShowDocument& document, std::size_t firstFrame, std::size_t frames, int firstLamp,
                      int lamps) {
  const std::int64_t start = document.startMs(firstFrame);
  const std::size_t end = firstFrame + frames;
  // There is no frame after the last to ask for a start, so a range reaching the end stops at the
  // show's length.
  const std::int64_t stop = end >= document.frameCount() ? document.lengthMs() : document.startMs(end);
  return Range("frame", "frames", firstFrame + 1, frames) + " \u00b7 " + TimeText(start) + "\u2013" + TimeText(stop) +
         " \u00b7 " + SecondsText(stop - start) + " \u00b7 " +
         Range("lamp", "lamps", static_cast<std::uint64_t>(firstLamp) + 1, static_cast<std::uint64_t>(lamps));
}

}  // namespace editor
