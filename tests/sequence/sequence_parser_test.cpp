/*
 * Feeds sequence texts straight to ParseSequence, without touching a disk, and compares the
 * Sequence or the LoadError that comes back. Tables of cases hold the accepted and the refused
 * files, and each of their files is parsed twice, as written and with CR LF line ends, with the
 * same result expected. Further tests cover reading the listing in pieces, very long files and the
 * hint in delay messages. The expected records, digits and packets are built with the helpers
 * Record, Bits and Packet.
 */
#include "sequence/sequence_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sequence/sequence_listing.h"
#include "tests/sequence/test_frames.h"

namespace sequence {
namespace {

using testing_frames::Bits;
using testing_frames::Packet;
using testing_frames::Record;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Twelve bytes are the 96 lamps of a full frame, eight lamps to a byte.
const std::vector<std::uint8_t> kA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The first eight bytes light one lamp each, at a different place every time, so digits weighed in
// the wrong order would show.
const std::vector<std::uint8_t> kB = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0xAA, 0x55, 0xF0, 0x0F};

// Each frame's lamps as three data lines of 32 digits.
const std::string A1 = Bits({1, 2, 3, 4}), A2 = Bits({5, 6, 7, 8}), A3 = Bits({9, 10, 11, 12});
const std::string B1 = Bits({0x80, 0x40, 0x20, 0x10}), B2 = Bits({0x08, 0x04, 0x02, 0x01}),
                  B3 = Bits({0xAA, 0x55, 0xF0, 0x0F});

// Every line gets an LF, the last one too. Cases about a missing final LF therefore write their
// text out or append to the result.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Puts a CR before each LF and leaves CRs that are already there. A text without any LF comes back
// unchanged.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What one frame should become. The delay is in whole milliseconds, so @250.5 is expected as 250,
// and data holds only the bytes that the digits make, which can be fewer than twelve.
struct Frame {
  std::string record;
  std::int32_t delayMs;
  std::vector<std::uint8_t> data;
};

struct FileCase {
  const char* name;
  std::string file;
  std::string separator;
  std::vector<Frame> frames;
  std::string listing;
  std::string text = {};  // the file without its CRs, when it has any
};

// Checks one parse result against its case. A refusal ends the check at once, since taking the
// Sequence out of a variant that holds an error would throw.
void ExpectSequence(const std::variant<Sequence, LoadError>& parsed, const FileCase& c) {
  if (const auto* error = std::get_if<LoadError>(&parsed)) {
    ADD_FAILURE() << "refused: " << error->message;
    return;
  }
  const Sequence& s = std::get<Sequence>(parsed);
  // An empty text in the case means that the file has no CRs and should be kept as it is.
  EXPECT_EQ(s.text, c.text.empty() ? c.file : c.text);
  EXPECT_EQ(s.listing(), c.listing);
  // Entry 0 of both lists comes before the first frame, so frame i of the case is found at i + 1.
  // The sizes are asserted because the loop below indexes by them.
  ASSERT_EQ(s.records().size(), c.frames.size() + 1);
  ASSERT_EQ(s.encoded.size(), c.frames.size() + 1);
  EXPECT_EQ(s.records()[0], "");
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    EXPECT_EQ(s.records()[i + 1], c.frames[i].record);
    EXPECT_EQ(s.encoded[i + 1].delayMs, c.frames[i].delayMs);
    EXPECT_EQ(s.encoded[i + 1].packet, Packet(c.frames[i].data));
  }
}

// A block is a header, three data lines and a separator line that is skipped whatever it holds, so
// a comment or header standing there is lost. Dots are dropped from data lines, and the digits of
// all three lines run together in groups of eight. For example 00000002.00000019, 1 and 0 give the
// groups 00000002, 00000019 and 10, which make 2, 1 * 2 + 9 = 11 and 2. A short last group counts
// as it stands, without being filled up to eight digits.
TEST(ParseSequence, ReadsWholeFiles) {
  const std::string recA = Record("@100", A1, A2, A3);
  const std::string recB = Record("@250", B1, B2, B3);
  const Frame frameA{recA, 100, kA};
  const Frame frameB{recB, 250, kB};
  const std::vector<FileCase> cases = {
      {"comments and frames in file order",
       Lines({"#intro", "@100", A1, A2, A3, "", "#between", "notes are ignored", "", "@250", B1, B2, B3, "-----",
              "#end"}),
       ".",
       {frameA, frameB},
       "#intro\r\n" + recA + "\r\n#between\r\n" + recB + "\r\n#end\r\n"},
      {"a comment on the separator line is never read",
       Lines({"@100", A1, A2, A3, "#hidden", "#shown"}),
       ".",
       {frameA},
       recA + "\r\n#shown\r\n"},
      {"a header on the separator line is lost, its data lines ignored",
       Lines({"@100", A1, A2, A3, "@250", B1, B2, B3}),
       ".",
       {frameA},
       recA + "\r\n"},
      {"no header at all", "#one\nplain text\n\n#two", ".", {}, "#one\r\n#two\r\n"},
      {"a marker only counts as the first character",
       Lines({"\xEF\xBB\xBF#after a byte order mark", " #indented", " @100", A1, A2, A3, "\t@250", B1, B2, B3}),
       ".",
       {},
       ""},
      {"dots stay in the header and leave the data lines",
       Lines({"@250.5", "0000.0001", "1.1.1.1", "."}),
       ".",
       {{Record("@250.5", "00000001", "1111", ""), 250, {1, 15}}},
       Record("@250.5", "00000001", "1111", "") + "\r\n"},
      {"the user's separator and a second @",
       Lines({"@250,9@fade", A1, A2, A3}),
       ",",
       {{Record("@250,9@fade", A1, A2, A3), 250, kA}},
       Record("@250,9@fade", A1, A2, A3) + "\r\n"},
      {"whatever follows the 96th lamp stays in the record",
       Lines({"@100", A1, A2, A3 + " x\b9", "@ignored"}),
       ".",
       {{Record("@100", A1, A2, A3 + " x\b9"), 100, kA}},
       Record("@100", A1, A2, A3 + " x\b9") + "\r\n"},
      {"the last block needs no separator line nor final LF",
       "#c\n@100\n" + A1 + "\n" + A2 + "\n" + A3,
       ".",
       {frameA},
       "#c\r\n" + recA + "\r\n"},
      {"a final LF makes an empty last data line",
       "@100\n" + A1 + "\n" + A2 + "\n",
       ".",
       {{Record("@100", A1, A2, ""), 100, {1, 2, 3, 4, 5, 6, 7, 8}}},
       Record("@100", A1, A2, "") + "\r\n"},
      {"groups of eight run across line ends",
       Lines({"@100", (A1 + A2 + A3).substr(0, 12), (A1 + A2 + A3).substr(12, 40), (A1 + A2 + A3).substr(52)}),
       ".",
       {{Record("@100", (A1 + A2 + A3).substr(0, 12), (A1 + A2 + A3).substr(12, 40), (A1 + A2 + A3).substr(52)), 100,
         kA}},
       Record("@100", (A1 + A2 + A3).substr(0, 12), (A1 + A2 + A3).substr(12, 40), (A1 + A2 + A3).substr(52)) +
           "\r\n"},
      {"digits 2 to 9 count that many times their weight",
       Lines({"@5", "00000002.00000019", "1", "0"}),
       ".",
       {{Record("@5", "0000000200000019", "1", "0"), 5, {2, 11, 2}}},
       Record("@5", "0000000200000019", "1", "0") + "\r\n"},
      {"an empty file", "", ".", {}, ""},
      {"CRs are dropped wherever they stand",
       "@1\r00\n1\r0\n\r\n\r1\r",
       ".",
       {{Record("@100", "10", "", "1"), 100, {5}}},
       Record("@100", "10", "", "1") + "\r\n",
       "@100\n10\n\n1"},
      {"lines break at LF only, never at a lone CR",
       "#a\r#b\r\r\n#c",
       ".",
       {},
       "#a#b\r\n#c\r\n",
       "#a#b\n#c"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSequence(ParseSequence(c.file, {"chase.seq", c.separator}), c);

    // Saved with CR LF line ends the file means exactly the same.
    SCOPED_TRACE("with CR LF");
    FileCase crlf = c;
    crlf.file = WithCrLf(c.file);
    // A case that has CRs of its own already names its text without them. For the others the file
    // as first written is the expected text.
    if (crlf.text.empty()) crlf.text = c.file;
    ExpectSequence(ParseSequence(crlf.file, {"chase.seq", c.separator}), crlf);
  }
}

// The window takes the listing a piece at a time: however small the pieces,
// each ends at a line end and together they are the listing.
TEST(ParseSequence, ListingReadInPiecesIsTheWholeListing) {
  // The second header stands on the separator line of the first block, so it and its data lines
  // drop out, as does the noise. Four listing lines remain: two comments and two records. The line
  // of 5000 digits makes the last record far longer than the smaller piece sizes.
  const std::string file = Lines({"#intro", "noise", "@100", A1, A2, A3, "@250", B1, B2, B3, "#after", "@7",
                                  std::string(5000, '1'), "0", "0"});
  const auto parsed = ParseSequence(file, {"chase.seq", "."});
  ASSERT_TRUE(std::holds_alternative<Sequence>(parsed));
  const Sequence& s = std::get<Sequence>(parsed);
  const std::string whole = "#intro\r\n" + Record("@100", A1, A2, A3) + "\r\n#after\r\n" +
                            Record("@7", std::string(5000, '1'), "0", "0") + "\r\n";
  EXPECT_EQ(s.listing(), whole);
  EXPECT_EQ(s.listingLines, 4u);
  // A size is a target and not a cap: asked for 1 byte, the reader still has to hand over a whole
  // line. The largest size exceeds the entire listing.
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{9}, std::size_t{200}, std::size_t{1} << 20}) {
    SCOPED_TRACE(bytes);
    ListingReader reader(s.text, s.places);
    std::string joined;
    while (!reader.atEnd()) {
      std::string piece;
      reader.Read(piece, bytes);
      // An empty piece would keep this loop running forever, and would make size() - 2 below wrap
      // around.
      ASSERT_FALSE(piece.empty());
      EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
      joined += piece;
    }
    EXPECT_EQ(joined, whole);
  }
}

// A file that must be refused. Where and what are joined and compared with the start of the
// message, so any advice after them is left open here.
struct ErrorCase {
  const char* name;
  std::string file;
  std::string separator;
  // It ends in ": " and names only what applies: line and column for a bad character or group, the
  // line alone for a delay or an incomplete block, and neither for a file whose lines end in CR
  // alone.
  std::string where;  // the start of the message
  std::string what;
};

// Columns count from 1 and include the dots, so the blank in 1111.1111.11 1 is at column 13. A
// group that is too large is reported at its first digit: in 00000000.20000000 that is column 10,
// and 2 * 128 = 256 is over 255. Markers have no meaning on data lines, where # and @ are refused
// like any other wrong character. An incomplete block is reported at its header, not at the end of
// the file.
TEST(ParseSequence, RefusesAFileThatWouldNotSendWhatItSays) {
  const std::string blockA = Lines({"@100", A1, A2, A3, ""});  // lines 1 to 5
  const std::string fortyLines = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "#\n";
    return text;
  }();
  const std::vector<ErrorCase> cases = {
      {"letter on a data line", Lines({"#c", "@100", "1x0", "0", "0"}), ".",
       "chase.seq line 3, column 2: ", "'x' is not a binary digit"},
      {"blank on data line 3 of a later block, dots counted",
       blockA + Lines({"#second", "@200", B1, B2, "1111.1111.11 1"}), ".",
       "chase.seq line 10, column 13: ", "a blank is not a binary digit"},
      {"letter on data line 2 of a later block, dots counted",
       blockA + Lines({"@200", "1", "10.1x", "1"}), ".",
       "chase.seq line 8, column 5: ", "'x' is not a binary digit"},
      {"the 96th lamp", Lines({"@1", A1, A2, A3.substr(0, 31) + "z"}), ".",
       "chase.seq line 4, column 32: ", "'z' is not a binary digit"},
      {"a comment marker on a data line is data", Lines({"@1", "#1", "1", "1"}), ".",
       "chase.seq line 2, column 1: ", "'#' is not a binary digit"},
      {"a header marker on a data line is data", Lines({"@1", "1", "1", "@2"}), ".",
       "chase.seq line 4, column 1: ", "'@' is not a binary digit"},
      {"tab", Lines({"@1", "1\t1", "1", "1"}), ".", "chase.seq line 2, column 2: ", "a tab is not a binary digit"},
      {"a control character on a data line", Lines({"@1", "\x1b" "1", "1", "1"}), ".",
       "chase.seq line 2, column 1: ", "the character with code 27 is not a binary digit"},
      {"group over 255", Lines({"@1", A1, "00000000.20000000", ""}), ".",
       "chase.seq line 3, column 10: ", "the digits 20000000 make 256, more than the 255"},
      {"empty delay", Lines({"@", "1", "1", "1"}), ".",
       "chase.seq line 1: ", "the delay '' is not a number of milliseconds"},
      {"delay with a unit", Lines({"#c", "@100ms", "1", "1", "1"}), ".",
       "chase.seq line 2: ", "the delay '100ms' is not a number of milliseconds"},
      {"delay in words", blockA + Lines({"@abc", "1", "1", "1"}), ".",
       "chase.seq line 6: ", "the delay 'abc' is not a number of milliseconds"},
      {"delay with another decimal separator", Lines({"@250.5", "1", "1", "1"}), ",",
       "chase.seq line 1: ", "the delay '250.5' is not a number of milliseconds"},
      {"negative delay", Lines({"@-5", "1", "1", "1"}), ".", "chase.seq line 1: ", "the delay '-5' is negative"},
      {"delay too long", Lines({"@2147483648", "1", "1", "1"}), ".",
       "chase.seq line 1: ", "the delay '2147483648' is too long; the longest is 2147483647 ms"},
      {"header on the last line", fortyLines + "@100", ".",
       "chase.seq line 41: ", "frame header without its three data lines"},
      {"header with two data lines", fortyLines.substr(0, 76) + "@100\n1\n1", ".",
       "chase.seq line 39: ", "frame header without its three data lines"},
      {"header and one line ending in LF", "@100\n1\n", ".",
       "chase.seq line 1: ", "frame header without its three data lines"},
      {"second header short of lines", Lines({"@100", "1", "1", "1", "", "@200", "1"}) + "1", ".",
       "chase.seq line 6: ", "frame header without its three data lines"},
      {"lines ended by CR alone", "@100\r1\r1\r1\r", ".",
       "chase.seq: ", "its lines end in CR alone"},
      {"field separator in a header", Lines({"@100\b", "1", "1", "1"}), ".",
       "chase.seq line 1, column 5: ", "the character with code 8 cannot stand in a frame"},
      {"field separator among the lamps", Lines({"@1", "1", "1.\b1", "1"}), ".",
       "chase.seq line 3, column 3: ", "the character with code 8 cannot stand in a frame"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Line and column must come out the same for both forms, so the added CRs may not be counted.
    // The file with CR alone has no LF and is simply parsed twice.
    for (const std::string& file : {c.file, WithCrLf(c.file)}) {
      const auto parsed = ParseSequence(file, {"chase.seq", c.separator});
      ASSERT_TRUE(std::holds_alternative<LoadError>(parsed));
      const std::string& message = std::get<LoadError>(parsed).message;
      EXPECT_THAT(message, StartsWith(c.where + c.what));
    }
  }
}

// Line numbers and frame counts past what 16 bits hold: a long show must
// neither lose frames nor name the wrong line.
TEST(ParseSequence, ReadsFilesLongerThanSixteenBitLineNumbers) {
  const std::string block = Lines({"@25", A1, A2, A3, ""});
  std::string file;
  for (int i = 0; i < 14000; ++i) file += block;  // 70,000 lines, 14,000 frames
  file += Lines({"@40000", B1, B2, B3});
  const auto parsed = ParseSequence(file, {"show.seq", "."});
  // The message is streamed only when the assertion fails, so the error is not asked for while the
  // variant holds a Sequence.
  ASSERT_TRUE(std::holds_alternative<Sequence>(parsed)) << std::get<LoadError>(parsed).message;
  const Sequence& show = std::get<Sequence>(parsed);
  // 14,000 repeated frames, the last one and entry 0.
  ASSERT_EQ(show.encoded.size(), 14002u);
  EXPECT_EQ(show.encoded[14000].packet, Packet(kA));
  EXPECT_EQ(show.encoded[14001].delayMs, 40000);
  EXPECT_EQ(show.encoded[14001].packet, Packet(kB));

  const auto broken = ParseSequence(file + Lines({"", "@10", "1", "1x"}), {"show.seq", "."});
  ASSERT_TRUE(std::holds_alternative<LoadError>(broken));
  EXPECT_THAT(std::get<LoadError>(broken).message, StartsWith("show.seq line 70008, column 2: 'x'"));
}

// The hint has to show the separator that was passed in, since the same @250.5 is accepted with a
// dot and refused with a comma.
TEST(ParseSequence, DelayMessagesSayHowToWriteOne) {
  const auto withComma = ParseSequence(Lines({"@250.5", "1", "1", "1"}), {"chase.seq", ","});
  ASSERT_TRUE(std::holds_alternative<LoadError>(withComma));
  EXPECT_THAT(std::get<LoadError>(withComma).message, HasSubstr("such as @100 (fractions take ',' here)"));
}

}  // namespace
}  // namespace sequence
