// The show document's lamp groups and the frames a flash splits, down to
// the bytes they save as.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "editor/lamp_groups.h"
#include "editor/show_document.h"
#include "sequence/sequence_parser.h"

namespace editor {
namespace {

// The same options go to ShowDocument::Open and to ParseSequence, so the document and the player
// judge the same bytes alike.
const sequence::ParseOptions kOptions{"show.seq", "."};

// A refusal is recorded as a non-fatal failure and an empty document comes back, so the calling
// test runs on and may report further mismatches after the "refused" line.
ShowDocument OpenOrFail(const std::string& bytes) {
  auto opened = ShowDocument::Open(bytes, kOptions);
  if (const auto* error = std::get_if<sequence::LoadError>(&opened)) {
    ADD_FAILURE() << "refused: " << error->message;
    return ShowDocument();
  }
  return std::move(std::get<ShowDocument>(opened));
}

// Lets the tests write lamps as the file does, from 1, while the code counts from 0: {1, 96}
// becomes {0, 95}. Order and duplicates stay as given, which the list-writing test relies on.
std::vector<int> Lamps1(std::vector<int> fromOne) {
  for (int& lamp : fromOne) --lamp;
  return fromOne;
}

// One whole frame with lamps 1 and 96 lit, closed by its separator line. It holds no comment, so
// the group lines of a file built as top + kFrame come from the top alone.
const std::string kFrame =
    "@100\n"
    "10000000.00000000.00000000.00000000\n"
    "00000000.00000000.00000000.00000000\n"
    "00000000.00000000.00000000.00000001\n"
    "\n";

TEST(LampGroups, AreReadFromLinesOfTheirFormAndOtherLinesAreComments) {
  const std::string top =
      "# group porch: 1-8, 17, 20-24\r\n"
      "# group  roof :3,1 - 2,96\n"
      "# group porch: 40\n"         // a second line of a name: the first is the group
      "# group Porch: 41\n"         // another name: case counts
      "# group empty:\n"            // no lamps
      "# group high: 97\n"          // past the last lamp
      "# group down: 8-1\n"         // a range running down
      "# group : 5\n"               // no name
      "# group no colon 5\n"
      "#group tight: 5\n"
      "  # group indented: 5\n"
      "# lamp 3: porch left\n";
  const std::vector<LampGroup> groups = ReadLampGroups(top);
  // Groups come in the order of their first lines, each with its lamps sorted: "3,1 - 2,96" gives
  // 1, 2, 3, 96. Spaces before the colon and around a dash are allowed; a single bad number or
  // range makes the whole line a plain comment.
  const std::vector<LampGroup> expected = {
      {"porch", Lamps1({1, 2, 3, 4, 5, 6, 7, 8, 17, 20, 21, 22, 23, 24})},
      {"roof", Lamps1({1, 2, 3, 96})},
      {"Porch", Lamps1({41})},
  };
  EXPECT_EQ(groups, expected);
  ASSERT_NE(FindLampGroup(groups, "roof"), nullptr);
  EXPECT_EQ(FindLampGroup(groups, "ROOF"), nullptr);
}

TEST(LampGroups, ListsOfLampsAreWrittenInOneFormAndTypedListsReadOrSayWhy) {
  // The lamps are sorted and the second 3 dropped before runs are joined: 1 to 8 and 20 to 24
  // become ranges, 17 stands alone.
  EXPECT_EQ(LampListText(Lamps1({24, 1, 2, 3, 17, 20, 21, 22, 23, 4, 5, 6, 7, 8, 3})), "1-8, 17, 20-24");
  // Lamp 95 is missing between them, so the two are not joined into a range.
  EXPECT_EQ(LampListText(Lamps1({96, 94})), "94, 96");
  EXPECT_EQ(LampListText({}), "");
  struct Typed {
    const char* text;
    bool reads;
    std::string reason;  // what the refusal begins with
  };
  // An empty text is a valid list of no lamps, but an empty item between two commas is refused,
  // and the reason quotes the item at fault.
  const std::vector<Typed> typed = {
      {"1-8, 17,20 - 24", true, ""}, {"", true, ""},       {"0", false, "lamp 0 is not one of lamps 1 to 96"},
      {"97", false, "lamp 97"},      {"5-2", false, "the range \"5-2\" runs down"},
      {"1,,2", false, "\"\" is not"}, {"porch", false, "\"porch\" is not a lamp number"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    std::string reason;
    const auto lamps = ReadLampList(t.text, &reason);
    EXPECT_EQ(lamps.has_value(), t.reads);
    if (!t.reads) {
      // Only the beginning is compared, so the rest of a reason can be reworded without breaking
      // the test.
      EXPECT_EQ(reason.substr(0, t.reason.size()), t.reason);
    }
  }
  EXPECT_EQ(*ReadLampList("1-8, 17,20 - 24"), Lamps1({1, 2, 3, 4, 5, 6, 7, 8, 17, 20, 21, 22, 23, 24}));
}

TEST(LampGroups, AreWrittenWhereTheyBelongAndUndoneByteForByte) {
  struct Case {
    const char* name;
    std::string top;
    std::string group;
    std::vector<int> lamps;  // from 1
    std::string written;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // A new line copies the line end of the name or group line it follows: after "# group b: 2\r\n"
  // it ends in CR LF even though the line before that ends in LF. A changed group keeps its own
  // place instead of moving to the end.
  const std::vector<Case> cases = {
      {"a first group at the very top", "# show\n", "porch", {1, 2, 3, 17}, "# group porch: 1-3, 17\n# show\n"},
      {"after the lamp names", "# lamp 1: a\r\n# lamp 2: b\r\n# show\n", "porch", {1},
       "# lamp 1: a\r\n# lamp 2: b\r\n# group porch: 1\r\n# show\n"},
      {"after the last group line, ending as it does", "# group a: 1\n# group b: 2\r\n# x\n", "c", {3},
       "# group a: 1\n# group b: 2\r\n# group c: 3\r\n# x\n"},
      {"changed where it stands, later lines of its name gone", "# group a: 1\n# x\n# group a: 2\n", "a", {5, 6},
       "# group a: 5-6\n# x\n"},
      {"taken away with no lamps", "# x\n# group a: 1\n# y\n", "a", {}, "# x\n# y\n"},
      {"after a byte-order mark's line", bom + "# show\n", "porch", {9}, bom + "# show\n# group porch: 9\n"},
      {"a name cleaned as a name must be", "", " po:rch\n ", {9}, "# group porch: 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.top + kFrame;
    ShowDocument document = OpenOrFail(bytes);
    // The returned snapshot holds the state before the edit and is what Restore needs below. The
    // group name is passed uncleaned, so the document has to clean it itself.
    ShowDocument::Snapshot undo = document.SetLampGroup(c.group, Lamps1(c.lamps));
    EXPECT_EQ(document.Save(), c.written + kFrame);
    // SavedSize must be exact, while SavedSizeAfter, asked here about a change of nothing, may
    // only be too high: it must not promise fewer bytes than Save writes.
    EXPECT_EQ(document.SavedSize(), document.Save().size());
    EXPECT_LE(document.Save().size(), document.SavedSizeAfter(0, 0, {}, 0));
    EXPECT_LE(document.Save().size(), document.SavedSizeAfter(0, 0, {}));
    const auto played = sequence::ParseSequence(document.Save(), kOptions);
    ASSERT_TRUE(std::holds_alternative<sequence::Sequence>(played));
    // The player's encoded list has one entry ahead of the frames, so a single frame makes two.
    EXPECT_EQ(std::get<sequence::Sequence>(played).encoded.size(), 2u) << "the frame still plays";
    // Setting no lamps removes the group, so there is nothing to look up in that case. Otherwise
    // it is found under its cleaned name: " po:rch\n " is stored as "porch".
    if (!c.lamps.empty()) {
      const LampGroup* group = FindLampGroup(document.lampGroups(), CleanGroupName(c.group));
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->lamps, Lamps1(c.lamps));
    }
    document.Restore(std::move(undo));
    EXPECT_EQ(document.Save(), bytes);
    // The groups kept in memory must go back together with the text, not just the saved bytes.
    EXPECT_EQ(document.lampGroups(), ReadLampGroups(c.top));
  }
}

TEST(LampGroups, AFileWithGroupsThatNobodyTouchedSavesAsItWas) {
  // Group lines in other than the written form, mixed with a byte-order mark, a last line without
  // an end and a file with no frame: opening must not tidy any of them.
  for (const std::string& bytes : {std::string("# group porch: 1-8, 17, 20-24\n# group roof:3,1-2\n") + kFrame,
                                  std::string("\xEF\xBB\xBF# group a: 1\r\n") + "@100\r\n1.0.0.0\r\n0.0.0.0\r\n0.0.0.0",
                                  std::string("# group a: 1")}) {
    SCOPED_TRACE(bytes);
    const ShowDocument document = OpenOrFail(bytes);
    EXPECT_EQ(document.Save(), bytes);
  }
}

TEST(ShowDocumentSplits, EachPieceIsAFrameOfItsOwnAndOneRestoreGivesTheFileBack) {
  const std::string bytes =
      "# show\n"
      "@300\n"
      "11110000.00000000.00000000.00000000\n"
      "00000000.00000000.00000000.00000000\n"
      "00000000.00000000.00000000.00000000\n"
      "\n"
      "# after the first frame\n"
      "@200\n"
      "00001111.00000000.00000000.00000000\n"
      "00000000.00000000.00000000.00000000\n"
      "00000000.00000000.00000000.00000000\n";
  ShowDocument document = OpenOrFail(bytes);
  FrameContent first = document.frame(0);
  std::vector<FrameContent> pieces;
  // The delays add up to the 300 ms of the first frame, so the show's length stays 500 ms after
  // the split.
  for (const std::int32_t delay : {100, 150, 50}) {
    pieces.push_back(first);
    pieces.back().delayMs = delay;
  }
  // Only the middle piece differs in its lamps: lamp 1 goes dark, so 11110000 is saved as
  // 01110000.
  pieces[1].lamps[0] = 0;
  pieces.push_back(document.frame(1));
  // The counts say how many pieces replace each frame from the first on: three for frame 0 and one
  // for frame 1. That one equals the frame it replaces, so its text must not be rewritten.
  ShowDocument::Snapshot undo = document.SplitFrames(0, {3, 1}, pieces);
  ASSERT_EQ(document.frameCount(), 4u);
  EXPECT_EQ(document.lengthMs(), 500);
  // What the document says of its size holds, closely and roughly.
  EXPECT_EQ(document.SavedSize(), document.Save().size());
  EXPECT_LE(document.Save().size(), document.SavedSizeAfter(0, 0, {}, 0));
  EXPECT_LE(document.Save().size(), document.SavedSizeAfter(0, 0, {}));
  // The first piece keeps the frame's place and the lines after it; the
  // others follow as new frames; the untouched frame stays as it was.
  EXPECT_EQ(document.Save(),
            "# show\n"
            "@100\n"
            "11110000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "\n"
            "# after the first frame\n"
            "@150\n"
            "01110000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "\n"
            "@50\n"
            "11110000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "\n"
            "@200\n"
            "00001111.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n"
            "00000000.00000000.00000000.00000000\n");
  document.Restore(std::move(undo));
  EXPECT_EQ(document.Save(), bytes);
  EXPECT_EQ(document.frameCount(), 2u);
  EXPECT_EQ(document.lengthMs(), 500);

  // Pieces that do not add up to the frames given change nothing.
  for (const auto& [first, counts] : std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>>{
           {0, {3}}, {0, {2, 1, 1}}, {1, {0, 4}}, {2, {4}}}) {
    // A refused split still returns a snapshot, and restoring it must be harmless, so a caller
    // need not tell the two outcomes apart before an undo.
    ShowDocument::Snapshot none = document.SplitFrames(first, counts, pieces);
    EXPECT_EQ(document.Save(), bytes);
    document.Restore(std::move(none));
    EXPECT_EQ(document.Save(), bytes);
  }
}

}  // namespace
}  // namespace editor
