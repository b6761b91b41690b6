#pragma once
// Turning a frame record into what goes on the line: its delay and packet.
//
// Pure computation, no I/O. The bit string of a frame is fields 2, 3 and 4
// of its record joined end to end; data byte k is the group of up to eight
// characters starting at character 8k, read as a base-2 number with the first
// character most significant. Characters past the 96th are never used.
//
// The delay is the text between the header's first '@' and the next '@' (or
// the end of the line), read as a decimal number in the user's notation,
// blanks around it allowed, any fraction dropped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sequence/frame_packet.h"

namespace sequence {

// The value of a group of up to eight digits read in base 2, first digit most
// significant; a digit 2 to 9 counts that many times its weight (9 * 255 at
// most), and an empty group is 0. Empty when a character is not a digit.
std::optional<int> conv_bin_dec(std::string_view bite);

struct EncodedFrame {
  std::int32_t delayMs = 0;
  FramePacket packet{};
};

// Why a record cannot be sent, and where: `offset` counts from 0 within the
// delay text (for delay faults) or within the bit string (for digit faults).
struct EncodeError {
  enum class Kind {
    kDelayNotANumber,
    kDelayNegative,
    kDelayTooLong,
    kNotADigit,
    kByteTooLarge,
  };
  Kind kind;
  std::size_t offset = 0;
  std::string text;  // the delay text, the bad character, or the group's digits
  int value = 0;     // the group's value, for kByteTooLarge
};

using EncodeResult = std::variant<EncodedFrame, EncodeError>;

// Reads the delay text of a header ("250", " 250,5 ") in milliseconds.
// `decimalSeparator` is the user's; a delay may run up to 2^31 - 1 ms.
std::variant<std::int32_t, EncodeError> ParseDelay(std::string_view text,
                                                   std::string_view decimalSeparator);

// The delay of a frame header ("@250", "@250,5@fade"): its text between the
// first '@' and the next, read as ParseDelay reads it.
std::variant<std::int32_t, EncodeError> HeaderDelay(std::string_view header, std::string_view decimalSeparator);

// The frame's delay and packet from its record.
EncodeResult EncodeFrameRecord(std::string_view record, std::string_view decimalSeparator);

}  // namespace sequence
