/*
 * Turns a record into a delay and a packet, or into the first fault found. EncodeFrameRecord
 * parses the header's delay first, then gathers fields 2 to 4 into a fixed buffer and converts
 * them group by group with conv_bin_dec, so a delay fault hides a digit fault in the same record.
 * Nothing is kept between calls, and errors copy their text, so a result may outlive the record.
 */
#include "sequence/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

#include "sequence/blanks.h"
#include "sequence/frame_record.h"
#include "sequence/text_fields.h"

namespace sequence {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

EncodeError DelayError(EncodeError::Kind kind, std::string_view text) {
  return EncodeError{kind, 0, std::string(text), 0};
}

}  // namespace

std::optional<int> conv_bin_dec(std::string_view bite) {
  assert(bite.size() <= kDigitsPerByte);
  // Each digit doubles what came before: "101" runs 1, 2, 5, and "12" gives 2 * 1 + 2 = 4.
  int result = 0;
  for (char c : bite) {
    if (!IsDigit(c)) return std::nullopt;
    // Lamps are on and off at random, so a branch on the digit would mostly
    // guess wrong; a 0 simply adds nothing.
    result = 2 * result + (c - '0');
  }
  return result;
}

std::variant<std::int32_t, EncodeError> ParseDelay(std::string_view text,
                                                   std::string_view decimalSeparator) {
  std::string_view number = TrimBlanks(text);
  bool negative = false;
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }

  std::int64_t whole = 0;
  bool anyDigit = false;
  bool anyNonZero = false;
  // Only remembered here and reported last, so an overlong text with a stray letter is still not a
  // number, and an overlong negative is still negative.
  bool tooLong = false;
  std::size_t i = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    anyDigit = true;
    anyNonZero = anyNonZero || number[i] != '0';
    if (!tooLong) {
      whole = whole * 10 + (number[i] - '0');
      // Adding stops once whole passes 2^31 - 1, so the 64-bit sum cannot overflow however many
      // digits follow.
      tooLong = whole > std::numeric_limits<std::int32_t>::max();
    }
  }
  // With "," as separator, "250,5" stops at i = 3, skips the comma and ends at 5 with whole still
  // 250; ",5" gives 0.
  if (!decimalSeparator.empty() && number.substr(i, decimalSeparator.size()) == decimalSeparator) {
    i += decimalSeparator.size();
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      anyDigit = true;
      anyNonZero = anyNonZero || number[i] != '0';
    }
  }
  if (!anyDigit || i != number.size()) return DelayError(EncodeError::Kind::kDelayNotANumber, text);
  // A fraction is dropped by rounding down, so any negative value but -0 is below zero.
  if (negative && anyNonZero) return DelayError(EncodeError::Kind::kDelayNegative, text);
  if (tooLong) return DelayError(EncodeError::Kind::kDelayTooLong, text);
  return static_cast<std::int32_t>(whole);
}

std::variant<std::int32_t, EncodeError> HeaderDelay(std::string_view header, std::string_view decimalSeparator) {
  return ParseDelay(GetField(header, '@', 2), decimalSeparator);
}

EncodeResult EncodeFrameRecord(std::string_view record, std::string_view decimalSeparator) {
  EncodedFrame frame;
  const std::string_view header = GetField(record, kFieldSeparator, 1);
  auto delay = HeaderDelay(header, decimalSeparator);
  if (auto* error = std::get_if<EncodeError>(&delay)) return *error;
  frame.delayMs = std::get<std::int32_t>(delay);

  // Only the first 96 characters of the joined fields are ever used, so they
  // are gathered in place rather than joined into a new string.
  std::array<char, kLampCount> bits;
  std::size_t count = 0;
  // The + 1 skips the separator; min covers a record that is all header, leaving rest empty.
  std::string_view rest = record.substr(std::min(record.size(), header.size() + 1));
  for (std::size_t field = 2; field <= 4 && count < kLampCount; ++field) {
    const std::size_t end = rest.find(kFieldSeparator);
    const std::string_view piece = rest.substr(0, end);
    const std::size_t take = std::min(piece.size(), kLampCount - count);
    std::copy_n(piece.begin(), take, bits.begin() + static_cast<std::ptrdiff_t>(count));
    count += take;
    // Without this break, npos + 1 would wrap to 0 and the last field would be copied again.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }

  frame.packet[0] = kStartOfFrame;
  for (std::size_t k = 0; k < kDataBytes; ++k) {
    const std::size_t start = k * kDigitsPerByte;
    // With 20 digits, bytes 0 and 1 take eight each, byte 2 takes the last four unpadded ("1000"
    // is 8, not 128), and later bytes get an empty group, so 0.
    const std::string_view group =
        start < count ? std::string_view(bits.data() + start, std::min(kDigitsPerByte, count - start))
                      : std::string_view();
    // Eight digits at most, so only a character that is not a digit fails.
    const std::optional<int> read = conv_bin_dec(group);
    if (!read) {
      const auto bad = std::find_if_not(group.begin(), group.end(), IsDigit);
      const auto j = static_cast<std::size_t>(bad - group.begin());
      return EncodeError{EncodeError::Kind::kNotADigit, start + j, std::string(1, group[j]), 0};
    }
    const int value = *read;  // 9 * 255 at most
    // "20000000" gives 2 * 128 = 256 and is refused, while "00000002" gives 2 and passes.
    if (value > 0xFF) return EncodeError{EncodeError::Kind::kByteTooLarge, start, std::string(group), value};
    frame.packet[kStartSize + k] = static_cast<std::uint8_t>(value);
  }
  return frame;
}

}  // namespace sequence
