/*
 * Checks how a frame's lines of text become a delay and a packet. conv_bin_dec and ParseDelay are
 * tested alone first, then EncodeFrameRecord on whole records, where their rules meet line breaks,
 * short input and surplus text. Record builds the input and Packet the expected bytes, so a case
 * states just its lines and its data. Delays and encoded frames come back as variants that may
 * hold an EncodeError instead, so the tests check which one is there before reading it with
 * std::get, which throws on the wrong one.
 */
#include "sequence/frame_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sequence/frame_record.h"
#include "tests/sequence/test_frames.h"

namespace sequence {
namespace {

using testing_frames::Bits;
using testing_frames::Packet;
using testing_frames::Record;

// Twelve different data bytes, so a byte taken from the wrong place shows.
// 0x01 is among them: a data byte may equal the start byte.
const std::vector<std::uint8_t> kBytes = {0x01, 0x80, 0xFF, 0x00, 0x5A, 0xA5,
                                          0x0F, 0xF0, 0x3C, 0xC3, 0x7E, 0x81};

// Twelve bytes of eight digits make the 96 a frame can use. It must stay below kBytes, as globals
// in one file are initialised in the order they stand.
const std::string kBits96 = Bits(kBytes);

// Encodes a record that is expected to be valid. A refusal is reported with its offset and text,
// and an empty frame is returned, so the calling test goes on and may fail a second time on the
// comparison.
EncodedFrame Encoded(const std::string& record, const char* separator = ".") {
  EncodeResult result = EncodeFrameRecord(record, separator);
  if (const auto* error = std::get_if<EncodeError>(&result)) {
    ADD_FAILURE() << "refused at offset " << error->offset << ": " << error->text;
    return {};
  }
  return std::get<EncodedFrame>(result);
}

TEST(ConvBinDec, ReadsDigitsInBaseTwoFirstDigitMostSignificant) {
  struct Case {
    const char* digits;
    std::optional<int> value;
  };
  // Each step doubles the value and adds the digit, and digits above 1 are accepted: "20" is 2 * 2
  // + 0 = 4 and "99" is 9 * 2 + 9 = 27. "11111112" is 254 + 2 = 256, more than a byte holds, yet
  // it is returned as it is; refusing it is left to EncodeFrameRecord. No digits give 0, while a
  // character that is not a digit gives no value at all.
  const std::vector<Case> cases = {
      {"00000101", 5},
      {"10000000", 128},
      {"11111111", 255},
      {"00000001", 1},
      {"101", 5},  // a short group is not padded on the right
      {"1", 1},
      {"0", 0},
      {"", 0},
      {"2", 2},
      {"20", 4},
      {"99", 27},
      {"11111112", 256},
      {"99999999", 9 * 255},  // the most a group can make
      {"x", std::nullopt},
      {"10x1", std::nullopt},
      {" 1", std::nullopt},
      {"1.0", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(conv_bin_dec(c.digits), c.value);
  }
}

TEST(ParseDelay, ReadsWholeMillisecondsInTheUsersNotation) {
  struct Case {
    const char* text;
    const char* separator;
    std::int32_t ms;
  };
  // Blanks and tabs around the number are skipped, and leading zeros do not count towards the
  // limit of 2147483647, the largest 32-bit value. A fraction cannot push the number over it
  // either, as it is dropped. The literal with the two-byte separator is split before the 9, which
  // would otherwise be read as part of the hex escape.
  const std::vector<Case> cases = {
      {"250", ".", 250},
      {" 250 ", ".", 250},
      {"\t250\t", ".", 250},
      {"250.9", ".", 250},  // the fraction is dropped, never rounded up
      {"250,9", ",", 250},
      {"250\xd9\xab" "9", "\xd9\xab", 250},  // a separator of more than one byte
      {"0", ".", 0},
      {"0.999", ".", 0},
      {"2147483647", ".", 2147483647},
      {"2147483647.99", ".", 2147483647},
      {"0002147483647", ".", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' with '" << c.separator << "'");
    const auto delay = ParseDelay(c.text, c.separator);
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(delay));
    EXPECT_EQ(std::get<std::int32_t>(delay), c.ms);
  }
}

TEST(ParseDelay, RefusesWhatIsNotAValidDelay) {
  using Kind = EncodeError::Kind;
  struct Case {
    const char* text;
    const char* separator;
    Kind kind;
  };
  // The number has to have a digit and fill the whole text apart from the blanks around it.
  // 2147483648 is one over the limit, and the row of nines does not fit in 64 bits either, so the
  // limit must hold while the digits are being read. In the case with a two-byte separator the
  // text shares just the first byte with it, which is not enough.
  const std::vector<Case> cases = {
      {"", ".", Kind::kDelayNotANumber},
      {"   ", ".", Kind::kDelayNotANumber},
      {".", ".", Kind::kDelayNotANumber},
      {"100ms", ".", Kind::kDelayNotANumber},
      {"abc", ".", Kind::kDelayNotANumber},
      {"2 50", ".", Kind::kDelayNotANumber},
      {"250.5", ",", Kind::kDelayNotANumber},  // not the user's separator
      {"250,5", ".", Kind::kDelayNotANumber},
      {"1.2.3", ".", Kind::kDelayNotANumber},
      {"250\xd9\xa0" "9", "\xd9\xab", Kind::kDelayNotANumber},  // only the whole separator counts
      {"-1", ".", Kind::kDelayNegative},
      {"-250", ".", Kind::kDelayNegative},
      {"-0.5", ".", Kind::kDelayNegative},  // rounds down to -1
      {"2147483648", ".", Kind::kDelayTooLong},
      {"4294967546", ".", Kind::kDelayTooLong},  // 2^32 + 250 must not wrap to 250
      {"99999999999999999999999", ".", Kind::kDelayTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' with '" << c.separator << "'");
    const auto delay = ParseDelay(c.text, c.separator);
    ASSERT_TRUE(std::holds_alternative<EncodeError>(delay));
    const EncodeError& error = std::get<EncodeError>(delay);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.text, c.text);  // quoted back to the user as written
  }
}

TEST(EncodeFrameRecord, DelayIsTheTextBetweenTheFirstTwoAts) {
  struct Case {
    const char* header;
    const char* separator;
    std::int32_t ms;
  };
  // A second @ ends the delay, and what follows is a note that is not read; without a second @ the
  // delay runs to the end of the header.
  const std::vector<Case> cases = {
      {"@250", ".", 250},
      {"@250@fade in", ".", 250},
      {"@ 250 @", ".", 250},
      {"@250.9", ".", 250},
      {"@250,9@x", ",", 250},
      {"@0", ".", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(Encoded(Record(c.header, "1", "", ""), c.separator).delayMs, c.ms);
  }

  // A bad first field is not made good by a number after the second @. The error quotes the field
  // alone, without either @.
  const EncodeResult bad = EncodeFrameRecord(Record("@1x@250", "1", "", ""), ".");
  ASSERT_TRUE(std::holds_alternative<EncodeError>(bad));
  EXPECT_EQ(std::get<EncodeError>(bad).kind, EncodeError::Kind::kDelayNotANumber);
  EXPECT_EQ(std::get<EncodeError>(bad).text, "1x");
}

// Only the joined bit string counts: where the data lines break it is irrelevant,
// so a group may take digits from two lines.
TEST(EncodeFrameRecord, BytesComeFromTheJoinedDataLinesInOrder) {
  struct Split {
    std::size_t first, second;  // the third line takes the rest
  };
  for (const Split s : {Split{32, 32}, Split{20, 40}, Split{7, 81}, Split{96, 0}, Split{0, 96}, Split{0, 0}}) {
    SCOPED_TRACE(testing::Message() << s.first << "/" << s.second << "/" << 96 - s.first - s.second);
    const std::string record = Record("@100", kBits96.substr(0, s.first), kBits96.substr(s.first, s.second),
                                      kBits96.substr(s.first + s.second));
    const EncodedFrame frame = Encoded(record);
    EXPECT_EQ(frame.delayMs, 100);
    EXPECT_EQ(frame.packet, Packet(kBytes));
  }
}

TEST(EncodeFrameRecord, ShortBitStringsLeaveTheLastBytesShortOrZero) {
  struct Case {
    const char* name;
    std::string a, b, c;
    std::vector<std::uint8_t> data;
  };
  const std::string first88 = kBits96.substr(0, 88);
  // The digits are grouped from the left, and a short last group is read as a number of its own,
  // not filled up with zeros: nine ones give 0xFF and then 1, not 0x80. Ninety digits make eleven
  // whole groups of 88 digits, and the "10" left over gives 2.
  const std::vector<Case> cases = {
      {"no digits", "", "", "", {}},
      {"three digits", "101", "", "", {5}},
      {"nine digits", "11111111", "1", "", {0xFF, 1}},
      {"40 digits", kBits96.substr(0, 8), kBits96.substr(8, 16), kBits96.substr(24, 16),
       {0x01, 0x80, 0xFF, 0x00, 0x5A}},
      {"90 digits", first88.substr(0, 30), first88.substr(30, 30), first88.substr(60) + "10",
       {0x01, 0x80, 0xFF, 0x00, 0x5A, 0xA5, 0x0F, 0xF0, 0x3C, 0xC3, 0x7E, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encoded(Record("@1", c.a, c.b, c.c)).packet, Packet(c.data));
  }
}

TEST(EncodeFrameRecord, IgnoresEverythingPastTheNinetySixthCharacter) {
  struct Case {
    const char* name;
    std::string a, b, c;
  };
  const std::string l1 = kBits96.substr(0, 32), l2 = kBits96.substr(32, 32), l3 = kBits96.substr(64);
  const std::vector<Case> cases = {
      {"letters and blanks", l1, l2, l3 + "xyz \tab#@"},
      {"digits that would overflow a byte", l1, l2, l3 + "99999999"},
      {"all lamps on line 1, text on the others", kBits96 + "2", "hello world", "\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encoded(Record("@1", c.a, c.b, c.c)).packet, Packet(kBytes));
  }
}

TEST(EncodeFrameRecord, RefusesBadDigitsWithinTheLamps) {
  using Kind = EncodeError::Kind;
  struct Case {
    const char* name;
    std::string a, b, c;
    Kind kind;
    std::size_t offset;
    std::string text;
    int value;
  };
  const std::string l1 = kBits96.substr(0, 32), l2 = kBits96.substr(32, 32), l3 = kBits96.substr(64);
  const std::vector<Case> cases = {
      {"letter first", "x" + l1.substr(1), l2, l3, Kind::kNotADigit, 0, "x", 0},
      {"blank on line 2", l1, l2.substr(0, 18) + " " + l2.substr(19), l3, Kind::kNotADigit, 50, " ", 0},
      {"letter as the 96th character", l1, l2, l3.substr(0, 31) + "z", Kind::kNotADigit, 95, "z", 0},
      {"letter in a short last group", "1010", "", "q", Kind::kNotADigit, 4, "q", 0},
      {"group of 256 on line 1", l1.substr(0, 24) + "20000000", l2, l3, Kind::kByteTooLarge, 24, "20000000", 256},
      {"group of 256 across lines", l1.substr(0, 24) + "11111", "112" + l2.substr(3), l3, Kind::kByteTooLarge,
       24, "11111112", 256},
      {"group of nines", l1, l2, "99999999" + l3.substr(8), Kind::kByteTooLarge, 64, "99999999", 2295},
      {"short last group over 255", l1, l2, l3.substr(0, 16) + "99999", Kind::kByteTooLarge, 80, "99999", 279},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeResult result = EncodeFrameRecord(Record("@1", c.a, c.b, c.c), ".");
    ASSERT_TRUE(std::holds_alternative<EncodeError>(result));
    const EncodeError& error = std::get<EncodeError>(result);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_EQ(error.text, c.text);
    // The value has a meaning just for a group that is too large; the zeros in the other rows are
    // fillers and are not compared.
    if (c.kind == Kind::kByteTooLarge) {
      EXPECT_EQ(error.value, c.value);
    }
  }
}

TEST(FrameRecord, KeepsTheHeaderAsReadAndDropsDotsFromDataLines) {
  // Each of the four parts ends with \b, empty ones too, so the encoder can tell the lines apart.
  // The header keeps its dot, which may be the decimal separator of the delay.
  EXPECT_EQ(MakeFrameRecord("@250.5", "1111.0000", ".1.0.", ""), "@250.5\b11110000\b10\b\b");
  // Dots are the one thing dropped: the blank and the x stay, so that the encoder can refuse them
  // and name them.
  EXPECT_EQ(MakeFrameRecord("@1", "...", "1 x.", "0"), "@1\b\b1 x\b0\b");
}

}  // namespace
}  // namespace sequence
