/*
 * Holds what the loader tells the user to exact words. MessageCases lists files with the text each
 * must get; every case becomes one EachFile test, which sets the encoding, parses the text and
 * compares either the refusal or the joined warnings. The tests after it check what a single
 * message cannot show: the line and column kept beside the words, the limit on kept findings, and
 * the summary of a loaded show. Files are handed over as strings, so nothing is read from disk.
 */
#include "sequence/load_messages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "sequence/sequence_parser.h"
#include "tests/sequence/character_encoding.h"

namespace sequence {
namespace {

using namespace std::string_literals;

const std::string kFrame = "@100\n1\n1\n1\n";

// One file and what must be said about it. The cases fill the members by position, so one that
// sets the separator also has to write out the members before it, and a new member belongs at the
// end.
struct MessageCase {
  const char* name;
  // A std::string and not a char pointer, since some files hold zero bytes, at which a pointer's
  // text would end.
  std::string file;
  std::string says;         // the refusal, or the one warning line; empty for a clean file
  bool refused = false;
  const char* encoding = kAnyEncoding;  // "C" for a case whose words depend on the system's encoding
  std::string separator = ".";
  std::string fileName = "chase.seq";
};

// GoogleTest finds this function through the argument's namespace and prints the name in place of
// the object's bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

std::vector<MessageCase> MessageCases() {
  const std::string noFrames =
      "chase.seq: it has no frames, so nothing plays; a frame starts with @ as the first character of its line";
  const std::string utf16 = "chase.seq: it is saved as UTF-16; save it as plain text (UTF-8 or ANSI) and load it again";
  const std::string utf32 = "chase.seq: it is saved as UTF-32; save it as plain text (UTF-8 or ANSI) and load it again";
  const std::string holds = ", so the show stops on it until another file is loaded";
  // Left open at its end, because the reason follows: a blank, a tab or a byte-order mark before
  // the @.
  const std::string hidden = "this @ is not a frame header because ";
  const std::string notANumber = " is not a number of milliseconds; write @ and the milliseconds, such as @100";
  const std::string notADigit = " is not a binary digit; use 0 and 1 (dots may separate them)";
  // Delays are cut to whole milliseconds before this comparison, so 7 is long enough, and 6.9
  // counts as 6 and is too short although it is more than 6.8.
  const std::string shortOnes = " shorter than the 6.8 ms a frame takes to send at 19200 baud; ";
  // The s suffix keeps the zero bytes, and literals are split before a digit because \0 and a 1
  // would join into one octal escape. A delay is quoted in at most 48 characters, counted after
  // escaping: 43 ones, \x1b and x make 43 + 4 + 1 = 48 and fit. With 45 ones and two escapes it
  // would take 53, so the cut comes before the first escape and not inside it. A file name gets
  // 80: 39, the ellipsis, and the last 40 with the extension.
  const std::vector<MessageCase> cases = {
      {"a clean file", "#c\n" + kFrame, ""},
      {"UTF-16 with its mark", "\xFF\xFE@\0" "1\0\r\0\n\0"s, utf16, true},
      {"UTF-16 big-endian with its mark", "\xFE\xFF\0@\0" "1\0\n"s, utf16, true},
      {"UTF-16 without a mark", "#\0c\0\r\0\n\0@\0"s, utf16, true},
      {"UTF-16 without a mark, its first line read as a header", "@\0" "1\0\n\0" "1\0\n\0" "1\0\n\0" "1\0\n\0"s,
       utf16, true},
      {"UTF-32 with its mark", "\xFF\xFE\0\0@\0\0\0"s, utf32, true},
      {"UTF-32 without a mark", "@\0\0\0" "1\0\0\0\n\0\0\0" "1\0\0\0\n\0\0\0" "1\0\0\0\n\0\0\0"s, utf32, true},
      {"UTF-32 big-endian without a mark", "\0\0\0#\0\0\0c\0\0\0\n"s, utf32, true},
      {"UTF-32 without a mark, letters past Latin", "#\0\0\0\x16\x04\0\0\n\0\0\0"s, utf32, true},
      {"a UTF-16 mark on a line of its own before frames that play", "\xFF\xFE\n" + kFrame, ""},
      {"zero bytes in a first comment before frames that play", "#\0c\0\n"s + kFrame, ""},
      {"zero bytes only, which are no text at all", std::string(64, '\0'), noFrames},
      {"lines ended by CR alone", "#c\r@100\r1\r1\r1\r",
       "chase.seq: its lines end in CR alone, as old Mac editors wrote them, so it reads as one line; save it with "
       "LF or CR LF line ends and load it again",
       true},
      {"one line ended by CR alone", "# only a comment\r", noFrames},
      {"a delay of 300,000 digits, cut", "@" + std::string(300000, '9') + "\n1\n1\n1\n",
       "chase.seq line 1: the delay '" + std::string(47, '9') + "…' is too long; the longest is 2147483647 ms",
       true},
      {"a long delay with escapes, cut between them", "@" + std::string(45, '1') + "\x1b\x1b" + "\n1\n1\n1\n",
       "chase.seq line 1: the delay '" + std::string(45, '1') + "…'" + notANumber, true},
      {"a delay that just fits", "@" + std::string(43, '1') + "\x1bx\n1\n1\n1\n",
       "chase.seq line 1: the delay '" + std::string(43, '1') + "\\x1bx'" + notANumber, true},
      {"a file name with a line end and a terminal escape", "@x\n1\n1\n1\n",
       "a\\nb\\x1b[31m.seq line 1: the delay 'x'" + notANumber, true, kAnyEncoding, ".", "a\nb\x1b[31m.seq"},
      {"a long file name keeps its start and its end", "",
       std::string(39, 'a') + "…" + std::string(36, 'b') + ".seq: it has no frames, so nothing plays; a "
       "frame starts with @ as the first character of its line",
       false, kAnyEncoding, ".", std::string(100, 'a') + std::string(100, 'b') + ".seq"},
      {"a zero byte in a delay", "@10\0" "2\n1\n1\n1\n"s, "chase.seq line 1: the delay '10\\02'" + notANumber, true},
      {"an escape sequence in a delay", "@1\x1b[0m\n1\n1\n1\n", "chase.seq line 1: the delay '1\\x1b[0m'" + notANumber,
       true},
      {"a letter outside ASCII in UTF-8, whatever the system's encoding", "@1\n1\xC3\xA9\n1\n1\n",
       "chase.seq line 2, column 2: 'é'" + notADigit, true, kAnyEncoding},
      {"a byte that is neither UTF-8 nor a character here", "@1\n1\xC3(\n1\n1\n",
       "chase.seq line 2, column 2: the character with code 195" + notADigit, true, "C"},
      {"a byte UTF-8 cannot read", "@1\n1\n\xFF\n1\n", "chase.seq line 3, column 1: the character with code 255" + notADigit,
       true, "C.UTF-8"},
      {"a byte-order mark on a data line, which prints as nothing", "@1\n1\n1\xEF\xBB\xBF\n1\n",
       "chase.seq line 3, column 2: the character with code 239" + notADigit, true, kAnyEncoding},
      {"a letter outside ASCII in a delay", "@10\xC3\xA9\n1\n1\n1\n", "chase.seq line 1: the delay '10é'" + notANumber,
       true, kAnyEncoding},
      {"a letter of the Windows code page", "@1\n1\xE9\n1\n1\n", "chase.seq line 2, column 2: '\xC3\xA9'" + notADigit,
       true, "Windows-1252"},
      {"a delay that is neither UTF-8 nor characters here", "@10\xC3\xC3\n1\n1\n1\n",
       "chase.seq line 1: the delay '10\\xc3\\xc3'" + notANumber, true, "C"},
      {"a comma where fractions take a dot", "@250,5\n1\n1\n1\n",
       "chase.seq line 1: the delay '250,5'" + notANumber + " (fractions take '.' here)", true},
      {"a dot where fractions take a comma", "@250.5\n1\n1\n1\n",
       "chase.seq line 1: the delay '250.5'" + notANumber + " (fractions take ',' here)", true, kAnyEncoding, ","},
      {"a note after a blank", "@100 fade\n1\n1\n1\n",
       "chase.seq line 1: the delay '100 fade' is not a number of milliseconds; a note may follow a second @, as in "
       "@100@fade",
       true},
      {"a header in the last three lines", kFrame + "\n@100\n1\n",
       "chase.seq line 6: frame header without its three data lines; add its three data lines or remove it", true},
      {"an empty file", "", noFrames},
      {"comments only", "# only a comment\n", noFrames},
      {"a byte-order mark before the first header", "\xEF\xBB\xBF" + kFrame + "\n" + kFrame,
       "chase.seq line 1: " + hidden + "a byte-order mark comes before it"},
      {"a blank and a tab before headers", " @1\n\t @1\n" + kFrame,
       "chase.seq line 1: " + hidden + "a blank comes before it; line 2: " + hidden + "a tab comes before it"},
      {"every header hidden", " @100\n1\n1\n1\n", noFrames + "; line 1: " + hidden + "a blank comes before it"},
      {"blocks written back to back", "#c\n@100\n1\n1\n1\n@200\n1\n1\n1\n",
       "chase.seq line 6: this frame is skipped because it stands right after the previous frame's third data line; "
       "leave an empty line between frames"},
      {"more than three findings", " @1\n @2\n @3\n @4\n @5\n" + kFrame,
       "chase.seq line 1: " + hidden + "a blank comes before it; line 2: " + hidden + "a blank comes before it; line 3: " +
           hidden + "a blank comes before it; and 2 more"},
      {"frames shorter than a packet", "@7\n1\n1\n1\n\n@1\n1\n1\n1\n\n@6\n1\n1\n1\n\n@7\n1\n1\n1\n\n@6.9\n1\n1\n1\n",
       "chase.seq line 6: this frame and 2 more are" + shortOnes + "they will last 6.8 ms each"},
      {"two frames shorter than a packet", "@1\n1\n1\n1\n\n@6\n1\n1\n1\n",
       "chase.seq line 1: this frame and 1 more are" + shortOnes + "they will last 6.8 ms each"},
      {"one short frame, in the user's notation", "#c\n@7\n1\n1\n1\n\n@2,5\n1\n1\n1\n",
       "chase.seq line 7: this frame is shorter than the 6,8 ms a frame takes to send at 19200 baud; it will last "
       "6,8 ms",
       false, kAnyEncoding, ","},
      {"the short frames' warning stands among the findings by line", " @1\n@5\n1\n1\n1\n\n @1\n",
       "chase.seq line 1: " + hidden + "a blank comes before it; line 2: this frame is" + shortOnes +
           "it will last 6.8 ms; line 7: " + hidden + "a blank comes before it"},
      {"every frame that holds, each at its line", "@0\n1\n1\n1\n\n@100\n1\n1\n1\n\n@.5\n1\n1\n1\n\n@0.4@fade\n1\n1\n1\n",
       "chase.seq line 1: this frame's delay is 0" + holds + "; line 11: this frame's delay '.5' rounds down to 0" +
           holds + "; line 16: this frame's delay '0.4' rounds down to 0" + holds},
  };
  return cases;
}

// Every file a user may hand the loader gets these exact words, all on one
// line: text from the file and its name escaped, and cut where they are long.
// A case that needs an encoding this system cannot read by is skipped, by name.
class EachFile : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EachFile, GetsItsExactMessageOrWarning) {
  const MessageCase& c = GetParam();
  // Made before the parse and kept until the test ends, so the parsing and the joining of warnings
  // both run under the case's encoding.
  const CharacterEncoding encoding(c.encoding, c.file);
  // GTEST_SKIP returns from the test, so nothing below is compared under an encoding the case was
  // not written for.
  if (!encoding.available()) GTEST_SKIP() << "this system does not read text as " << c.encoding;
  const auto parsed = ParseSequence(c.file, {c.fileName, c.separator});
  if (c.refused) {
    ASSERT_TRUE(std::holds_alternative<LoadError>(parsed));
    EXPECT_EQ(std::get<LoadError>(parsed).message, c.says);
  } else {
    // The text after << is evaluated just when the assertion fails. On success the variant holds
    // no LoadError, and this std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Sequence>(parsed)) << std::get<LoadError>(parsed).message;
    // A clean file has no warnings, and these join to an empty text, which is what its case
    // expects.
    EXPECT_EQ(JoinWarnings(c.fileName, std::get<Sequence>(parsed).warnings), c.says);
  }
}

// The case's name in the test's: its words joined, capitalised.
std::string CaseName(const ::testing::TestParamInfo<MessageCase>& info) {
  // "UTF-16 with its mark" becomes UTF16WithItsMark. GoogleTest wants each name to be unique and
  // free of blanks and punctuation, so two cases must differ in more than what is dropped or
  // capitalised here.
  std::string name;
  bool startWord = true;
  for (const char c : std::string(info.param.name)) {
    // Written as ranges because the answer of isalnum depends on the locale. Digits count as
    // letters, so they do not start a new word after them.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter) name += startWord && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    startWord = !letter;
  }
  return name;
}

// Makes each case a test of its own, so a wrong message in one does not keep the others from
// running, and a single case can be picked by its name.
INSTANTIATE_TEST_SUITE_P(LoadMessages, EachFile, ::testing::ValuesIn(MessageCases()), CaseName);

// What orvanelle-check prints after a place in the file is the message's own
// words after that place; what it prints per finding is each finding's line.
TEST(LoadMessages, PlacesAndWordsTravelApart) {
  // The x is the second character of the third line; lines and columns both count from 1.
  const auto refused = ParseSequence("#c\n@100\n1x0\n0\n0\n", {"chase.seq", "."});
  ASSERT_TRUE(std::holds_alternative<LoadError>(refused));
  const LoadError& error = std::get<LoadError>(refused);
  EXPECT_EQ(error.line, 3u);
  EXPECT_EQ(error.column, 2u);
  // The place is put in front of the words and is not part of them, so a caller can print the
  // place in its own form.
  EXPECT_EQ(error.message, "chase.seq line 3, column 2: " + error.what);

  const auto header = ParseSequence("@x\n1\n1\n1\n", {"chase.seq", "."});
  ASSERT_TRUE(std::holds_alternative<LoadError>(header));
  EXPECT_EQ(std::get<LoadError>(header).line, 1u);
  // A fault of the header as a whole has a line but no column, which is told by 0.
  EXPECT_EQ(std::get<LoadError>(header).column, 0u);
  EXPECT_EQ(std::get<LoadError>(header).message, "chase.seq line 1: " + std::get<LoadError>(header).what);

  const auto loaded = ParseSequence("@3\n1\n1\n1\n@1\n1\n1\n1\n\n @2\n", {"chase.seq", "."});
  ASSERT_TRUE(std::holds_alternative<Sequence>(loaded));
  const std::vector<LoadWarning>& warnings = std::get<Sequence>(loaded).warnings;
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].line, 1u);  // the short frame
  EXPECT_EQ(warnings[1].line, 5u);
  EXPECT_EQ(warnings[2].line, 10u);

  // A fault of the whole file: its words never name the file, so the
  // checker's "wide.seq: error: " does not name it twice.
  const auto wide = ParseSequence("\xFF\xFE@\0"s, {"wide.seq", "."});
  ASSERT_TRUE(std::holds_alternative<LoadError>(wide));
  EXPECT_EQ(std::get<LoadError>(wide).line, 0u);
  EXPECT_EQ(std::get<LoadError>(wide).message, "wide.seq: " + std::get<LoadError>(wide).what);
  EXPECT_EQ(std::get<LoadError>(wide).what.find("wide.seq"), std::string::npos);
}

// A file of findings is told as a few of them and how many more there are;
// past a thousand they are counted, not kept.
TEST(LoadMessages, FindingsPastAThousandAreCountedNotKept) {
  std::string file = kFrame + "\n";
  for (int i = 0; i < 1005; ++i) file += " @1\n";
  const auto parsed = ParseSequence(file, {"chase.seq", "."});
  ASSERT_TRUE(std::holds_alternative<Sequence>(parsed));
  const Sequence& loaded = std::get<Sequence>(parsed);
  EXPECT_EQ(loaded.warnings.size(), kMostWarnings);
  EXPECT_EQ(loaded.warningsLeftOut, 5u);
  EXPECT_EQ(loaded.warnings.back().line, 1005u);
  const std::string joined = JoinWarnings("chase.seq", loaded.warnings, loaded.warningsLeftOut);
  // Three findings are written out. The 997 others that were kept and the 5 that were just counted
  // make 1002, so JoinWarnings must be given the second number too.
  EXPECT_EQ(joined.substr(joined.rfind(';')), "; and 1002 more");
  EXPECT_EQ(FindingsLeftOutText(5), "and 5 more findings, not listed");
}

TEST(LoadMessages, SummaryGivesTheFramesAndOneLoopsLength) {
  // Builds the list the way the loader does, with one element in front that is no frame of the
  // file; an empty list of delays therefore still gives one element.
  auto frames = [](std::vector<std::int32_t> delays) {
    std::vector<EncodedFrame> encoded(1);
    for (std::int32_t delay : delays) encoded.push_back({delay, {}});
    return encoded;
  };
  struct Case {
    std::vector<std::int32_t> delays;
    std::string separator;
    std::string says;
  };
  // The sum is rounded to hundredths of a second after short frames are raised to 6.8 ms: 1000 and
  // 2 give 1006.8 ms, told as 1.01 s, and a single 5 gives 0.01 s. A delay of 0 stops the loop, so
  // no length is given, and the frame is named by its number counted from 1.
  const std::vector<Case> cases = {
      {{100, 250, 3050}, ".", "3 frames, one loop 3.40 s"},
      {{100, 250, 3050}, ",", "3 frames, one loop 3,40 s"},
      {{1000, 2}, ".", "2 frames, one loop 1.01 s"},  // the short frame lasts a packet's time
      {{5}, ".", "1 frame, one loop 0.01 s"},
      {{100, 0, 100}, ".", "3 frames; frame 2 holds until the next load (delay 0)"},
      {{}, ".", "no frames"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryText(frames(c.delays), c.separator), c.says);
  }
}

}  // namespace
}  // namespace sequence
