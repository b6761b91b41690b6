/*
 * Checks that a show document and the player agree on a file, before and after edits, and that
 * undo gives back the opened bytes. Most tests open bytes, edit them with Replace or SetLampName,
 * save, and hand the result to the player's own parser, whose delays and packets are compared with
 * the document's. The edit scripts also run each step on a plain model of frames and names, which
 * says what the document should show. Snapshots returned by the edits are restored last first, as
 * each holds the state just before its own edit.
 */
#include "editor/show_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "editor/frame_text.h"
#include "sequence/sequence_parser.h"
#include "tests/editor/odd_files.h"

namespace editor {
namespace {

using testing_files::OddFile;
using testing_files::OddFiles;

// Shared by the document and the parser, so that a refusal carries the same message from both.
const sequence::ParseOptions kOptions{"show.seq", "."};

// On a refusal the test is marked as failed but goes on with a new one-frame document, so later
// mismatches in the same test may only follow from the refusal.
ShowDocument OpenOrFail(const std::string& bytes) {
  auto opened = ShowDocument::Open(bytes, kOptions);
  if (const auto* error = std::get_if<sequence::LoadError>(&opened)) {
    ADD_FAILURE() << "refused: " << error->message;
    return ShowDocument();
  }
  return std::move(std::get<ShowDocument>(opened));
}

// Copies the frames out, so a later edit of the document does not change a list taken earlier.
std::vector<FrameContent> FramesOf(const ShowDocument& document) {
  std::vector<FrameContent> frames;
  for (std::size_t i = 0; i < document.frameCount(); ++i) frames.push_back(document.frame(i));
  return frames;
}

// What the player makes of the bytes: each frame's delay and packet.
std::vector<sequence::EncodedFrame> Played(const std::string& bytes) {
  auto parsed = sequence::ParseSequence(bytes, kOptions);
  if (const auto* error = std::get_if<sequence::LoadError>(&parsed)) {
    ADD_FAILURE() << "the player refuses the saved file: " << error->message << "\n" << bytes;
    // An empty list also stands for a file without frames, so callers check for it before they
    // index.
    return {};
  }
  auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
  // The first encoded entry belongs to no frame of the file; without it, entry i lines up with the
  // document's frame i.
  return {encoded.begin() + 1, encoded.end()};
}

// The comment lines the player lists, name lines left out.
std::vector<std::string> Comments(const std::string& bytes) {
  auto parsed = sequence::ParseSequence(bytes, kOptions);
  std::vector<std::string> comments;
  // A refused file gives no comments and no failure here; the tests that need the file to play
  // check that through Played.
  if (!std::holds_alternative<sequence::Sequence>(parsed)) return comments;
  const std::string listing = std::get<sequence::Sequence>(parsed).listing();
  for (std::size_t at = 0; at < listing.size();) {
    const std::size_t end = listing.find("\r\n", at);
    const std::string line = listing.substr(at, end - at);
    // Name lines are left out because the naming steps add and remove them; what remains must be
    // the same before and after any script.
    if (line.rfind("#", 0) == 0 && line.rfind("# lamp ", 0) != 0) comments.push_back(line);
    at = end + 2;
  }
  return comments;
}

// What the player sends for the frame written in the house form.
sequence::EncodedFrame HouseFormPlays(const FrameContent& frame) {
  const std::vector<sequence::EncodedFrame> played = Played(HouseForm(frame));
  // When the player refuses the text, Played has already recorded the failure, and an empty frame
  // saves the caller from reading the front of an empty list.
  return played.empty() ? sequence::EncodedFrame{} : played.front();
}

// The document sends what the player would send from the saved bytes, each
// frame's lamps send the same written out again, and its start times add
// its delays up.
void ExpectPlaysAsSaved(const ShowDocument& document) {
  const std::vector<sequence::EncodedFrame> played = Played(document.Save());
  // A file without frames plays nothing though the document shows one dark frame, so the counts
  // are compared only when something plays. The assertion also guards the indexing below.
  if (!played.empty()) {
    ASSERT_EQ(played.size(), document.frameCount());
  }
  // Kept in 64 bits, as the sum of many 32-bit delays can outgrow one of them.
  std::int64_t start = 0;
  for (std::size_t i = 0; i < document.frameCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const sequence::EncodedFrame sent = document.encoded(i);
    if (!played.empty()) {
      EXPECT_EQ(sent.delayMs, played[i].delayMs);
      EXPECT_EQ(sent.packet, played[i].packet);
    }
    // Only the packet is compared here; it shows that the digits the document displays, once
    // written out, light the same lamps as the file's own text. The delay is checked on the next
    // line.
    EXPECT_EQ(HouseFormPlays(document.frame(i)).packet, sent.packet);
    EXPECT_EQ(document.delay(i), sent.delayMs);
    EXPECT_EQ(document.startMs(i), start);
    start += document.delay(i);
  }
  EXPECT_EQ(document.lengthMs(), start);
}

// Characters other than digits are skipped, so dotted groups can be given as they stand in a file.
// Lamps past the last digit stay dark and digits past the last lamp are dropped: "1" lights lamp 1
// alone.
Lamps LampsFrom(const std::string& digits) {
  Lamps lamps{};
  std::size_t i = 0;
  for (const char c : digits) {
    if (c >= '0' && c <= '9' && i < lamps.size()) lamps[i++] = static_cast<std::uint8_t>(c - '0');
  }
  return lamps;
}

TEST(ShowDocumentOpen, SavesEveryOddFileByteForByteAndPlaysWhatThePlayerPlays) {
  for (const OddFile& file : OddFiles()) {
    SCOPED_TRACE(file.name);
    const ShowDocument document = OpenOrFail(file.bytes);
    EXPECT_EQ(document.Save(), file.bytes);
    const auto played = Played(file.bytes);
    // The document shows at least one frame, so a file that plays none still counts as one.
    EXPECT_EQ(document.frameCount(), std::max<std::size_t>(played.size(), 1));
    ExpectPlaysAsSaved(document);
  }
}

TEST(ShowDocumentOpen, AFileWithoutFramesShowsOneDarkFrameItDoesNotWrite) {
  const ShowDocument document = OpenOrFail("# nothing yet\n");
  ASSERT_EQ(document.frameCount(), 1u);
  EXPECT_EQ(document.frame(0), FrameContent{});
  // The dark frame exists for display only; were it written, opening and saving a file of comments
  // would change it.
  EXPECT_EQ(document.Save(), "# nothing yet\n");
}

TEST(ShowDocumentOpen, ShowsDigitsAsWrittenAndShortFramesAsTheControllerShowsThem) {
  struct Case {
    const char* name;
    std::string file;
    std::size_t frame;
    std::string lamps;  // the digits expected, lamp 1 first; the rest dark
  };
  const std::string d = testing_files::kDark;
  // A group with fewer than eight digits is read as a number, its last digit worth 1. A lone "1"
  // therefore lights lamp 8 and not lamp 1, and the final "1011" of the 60 digits fills lamps 57
  // to 64 as 00001011.
  const std::vector<Case> cases = {
      {"weight digits stay digits", "@100\n02000000.00300000.00000009.00000090\n" + d + "\n" + d + "\n", 0,
       "02000000003000000000000900000090"},
      {"96 digits in lines of 20, 40 and 36",
       "@100\n01010101010101010101\n0110011001100110011001100110011001100110\n111000111000111000111000111000111000\n",
       0, "010101010101010101010110011001100110011001100110011001100110111000111000111000111000111000111000"},
      // 60 digits: the last group holds four, read as the number 1011.
      {"a short bit string", "@100\n11110000111100001111\n00000000001111111111\n10101010101010101011\n", 0,
       "111100001111000011110000000000111111111110101010101010100000"
       "1011"},
      {"one digit is the lowest bit of the first byte", "@100\n1\n\n\n", 0, "00000001"},
      {"CRs inside a line are dropped", "@100\r\n1000\r0001.00000000.00000000.00000001\r\n" + d + "\r\n" + d + "\r\n",
       0, "10000001000000000000000000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShowDocument document = OpenOrFail(c.file);
    ASSERT_GT(document.frameCount(), c.frame);
    EXPECT_EQ(document.frame(c.frame).lamps, LampsFrom(c.lamps));
    EXPECT_EQ(document.frame(c.frame).delayMs, 100);
    // The single-lamp getter must agree with the whole frame for every lamp, those filled in from
    // a short group included.
    for (int lamp = 0; lamp < kLamps; ++lamp)
      EXPECT_EQ(document.lamp(c.frame, lamp), document.frame(c.frame).lamps[lamp]);
  }
}

TEST(ShowDocumentOpen, RefusesWhatThePlayerRefusesInItsWords) {
  // In turn: a letter among the digits, a delay that is no number, too few data lines, a group too
  // large for a byte (9 times 128 is 1152), and lines ended by CR alone.
  const std::vector<std::string> files = {
      "@100\n0000x000.00000000\n\n\n",
      "@abc\n00000000\n\n\n",
      "@100\n00000000\n",
      "@100\n90000000.00000000.00000000.00000000\n\n\n",
      "@100\r00000000\r\r\r",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Both read the same bytes, and the place of the error is compared as well as its words, so a
    // message can point at the same line and column in either.
    auto opened = ShowDocument::Open(file, kOptions);
    auto parsed = sequence::ParseSequence(file, kOptions);
    const auto* error = std::get_if<sequence::LoadError>(&opened);
    const auto* expected = std::get_if<sequence::LoadError>(&parsed);
    ASSERT_NE(error, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(error->message, expected->message);
    EXPECT_EQ(error->line, expected->line);
    EXPECT_EQ(error->column, expected->column);
  }
}

// Unlike the dark frame shown for an opened file without frames, the frame of a new document is
// written when saved.
TEST(ShowDocumentNew, IsOneDarkFrameOfAHundredMillisecondsInTheHouseForm) {
  const ShowDocument document;
  ASSERT_EQ(document.frameCount(), 1u);
  EXPECT_EQ(document.frame(0), FrameContent{});
  const std::string dark = testing_files::kDark + "\n";
  EXPECT_EQ(document.Save(), "@100\n" + dark + dark + dark + "\n");
  ExpectPlaysAsSaved(document);
}

// ---- Edits

FrameContent Content(std::int32_t delayMs, const std::string& digits) { return {delayMs, LampsFrom(digits)}; }

// Lights just the two end lamps, so a mistake of one place at either end of a frame shows.
const FrameContent kA = Content(250, "1" + std::string(94, '0') + "1");
// Lamp 1 is dark and lamp 2 lit, and so on, so each group reads 01010101 and a shift by one lamp
// would turn every digit over.
std::string Alternating() {
  std::string digits;
  for (int i = 0; i < kLamps; ++i) digits.push_back(i % 2 == 0 ? '0' : '1');
  return digits;
}
const FrameContent kB = Content(40, Alternating());
// A delay of 0 is a valid frame and must survive saving and opening as it is.
const FrameContent kC = Content(0, std::string(96, '1'));

// What the document should show, kept without any file text. Names are keyed by lamp from 0, and a
// lamp without a name has no entry.
struct Model {
  std::vector<FrameContent> frames;
  std::map<int, std::string> names;
};

// Places are named and not numbered because one script runs on files with different numbers of
// frames. kEnd is the place after the last frame, where an insertion appends.
enum class Where { kFirst, kMiddle, kLast, kEnd };

// Needs a count of at least 1, or kLast would wrap around. The model keeps to that by putting a
// dark frame in when the last one goes.
std::size_t IndexOf(Where where, std::size_t count) {
  switch (where) {
    case Where::kFirst:
      return 0;
    case Where::kMiddle:
      return count / 2;
    case Where::kLast:
      return count - 1;
    case Where::kEnd:
      return count;
  }
  return 0;
}

using Step = std::function<ShowDocument::Snapshot(ShowDocument&, Model&)>;

// Makes a step that applies one change to the model and the document. The values are captured by
// copy, since the step is kept in a script and run after this call has returned, and a second time
// for the redo.
Step Replacing(Where where, std::size_t remove, std::vector<FrameContent> inserted) {
  return [=](ShowDocument& document, Model& model) {
    // Worked out before the model changes, so that the model and the document are given the same
    // place.
    const std::size_t first = IndexOf(where, model.frames.size());
    // Limited for the model only. The document receives the full count, such as 1000 for removing
    // every frame, and has to stop at its last frame by itself.
    const std::size_t removed = std::min(remove, model.frames.size() - first);
    const auto at = model.frames.erase(model.frames.begin() + static_cast<std::ptrdiff_t>(first),
                                       model.frames.begin() + static_cast<std::ptrdiff_t>(first + removed));
    model.frames.insert(at, inserted.begin(), inserted.end());
    // Follows the document's rule that a show keeps one frame: removing them all leaves a single
    // dark one.
    if (model.frames.empty()) model.frames.push_back(FrameContent{});
    return document.Replace(first, remove, inserted);
  };
}

// Like Replacing, but for a name: the model stores the cleaned name while the document is given
// the raw one, so "gate\r\n" shows whether the document strips line ends itself.
Step Naming(int lamp, std::string name) {
  return [=](ShowDocument& document, Model& model) {
    std::string clean;
    for (const char c : name) {
      if (c != '\r' && c != '\n') clean.push_back(c);
    }
    // A name that is empty, or holds nothing but line ends, takes the lamp's entry away and does
    // not store an empty one.
    if (clean.empty()) {
      model.names.erase(lamp);
    } else {
      model.names[lamp] = clean;
    }
    return document.SetLampName(lamp, name);
  };
}

struct Script {
  const char* name;
  std::vector<Step> steps;
};

// The scripts cover edits at both ends and in the middle, counts that grow and shrink, and edits
// of frames that an earlier step made. Each step finds its place in the frames as they are then,
// so the order within a script matters.
std::vector<Script> Scripts() {
  return {
      {"edit the first frame", {Replacing(Where::kFirst, 1, {kA})}},
      {"append two frames", {Replacing(Where::kEnd, 0, {kA, kB})}},
      {"insert before the first", {Replacing(Where::kFirst, 0, {kB})}},
      {"remove the first", {Replacing(Where::kFirst, 1, {})}},
      {"remove the last", {Replacing(Where::kLast, 1, {})}},
      {"one in the middle becomes three", {Replacing(Where::kMiddle, 1, {kA, kB, kC})}},
      {"three become one", {Replacing(Where::kFirst, 3, {kC})}},
      {"remove every frame, then add one", {Replacing(Where::kFirst, 1000, {}), Replacing(Where::kEnd, 0, {kA})}},
      {"edit, append, remove the edited one",
       {Replacing(Where::kFirst, 1, {kA}), Replacing(Where::kEnd, 0, {kB}), Replacing(Where::kFirst, 1, {})}},
      {"append, then remove the last two",
       {Replacing(Where::kEnd, 0, {kC}), Replacing(Where::kLast, 1, {}), Replacing(Where::kLast, 1, {})}},
      {"names", {Naming(0, "porch"), Naming(4, "tree"), Naming(0, ""), Naming(95, "gate\r\n")}},
      {"names and frames",
       {Replacing(Where::kLast, 1, {kB}), Naming(2, "x"), Replacing(Where::kFirst, 1, {}), Naming(1, "first again"),
        Replacing(Where::kEnd, 0, {kC})}},
  };
}

void ExpectShows(const ShowDocument& document, const Model& model) {
  EXPECT_EQ(FramesOf(document), model.frames);
  EXPECT_EQ(document.lampNames(), model.names);
}

// Every script on every odd file, each time also saving after every step:
// after each step the saved bytes play and reopen as the frames the steps
// made, no comment is lost, and undoing every step in turn shows each
// earlier state again and gives back the bytes that were opened; the steps
// done again make the same bytes again.
TEST(ShowDocumentEdits, EveryScriptSavesWhatItMadeAndUndoesToTheOpenedBytes) {
  for (const OddFile& file : OddFiles()) {
    for (const Script& script : Scripts()) {
      // The second pass marks the document as saved after each step; what it shows, what it saves
      // and how it undoes must be the same with or without that.
      for (const bool savingAfterEachStep : {false, true}) {
        SCOPED_TRACE(testing::Message() << file.name << " / " << script.name
                                        << (savingAfterEachStep ? " / saving" : ""));
        ShowDocument document = OpenOrFail(file.bytes);
        // The first model is the opened state, so there is one model more than there are
        // snapshots: snapshot i leads back to model i.
        std::vector<Model> models{{FramesOf(document), document.lampNames()}};
        std::vector<ShowDocument::Snapshot> snapshots;
        const std::vector<std::string> comments = Comments(file.bytes);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "step " << i + 1);
          // The step changes a copy, so the state before it stays in the list for the undo to be
          // compared with.
          Model model = models.back();
          snapshots.push_back(script.steps[i](document, model));
          models.push_back(model);
          ExpectShows(document, model);
          const std::string saved = document.Save();
          ExpectPlaysAsSaved(document);
          // Opening the saved bytes afresh shows that the text carries the whole state and that
          // nothing lives only in the edited document.
          ExpectShows(OpenOrFail(saved), model);
          EXPECT_EQ(Comments(saved), comments);
          if (savingAfterEachStep) {
            document.MarkSaved();
            // Marking as saved must not itself change the bytes or what is shown.
            EXPECT_EQ(document.Save(), saved);
            ExpectShows(document, model);
          }
        }
        const std::string made = document.Save();
        while (!snapshots.empty()) {
          document.Restore(std::move(snapshots.back()));
          // The snapshot and the model of the undone step go together, which leaves the state
          // before that step at the back of the list.
          snapshots.pop_back();
          models.pop_back();
          ExpectShows(document, models.back());
          ExpectPlaysAsSaved(document);
        }
        EXPECT_EQ(document.Save(), file.bytes);
        // Done again, as a redo does, the steps make the same bytes, and
        // undo as before.
        Model again = models.back();
        for (const Step& step : script.steps) snapshots.push_back(step(document, again));
        EXPECT_EQ(document.Save(), made);
        while (!snapshots.empty()) {
          // Restored from a copy here and by a move above, so both ways of giving a snapshot back
          // are run.
          document.Restore(snapshots.back());
          snapshots.pop_back();
        }
        EXPECT_EQ(document.Save(), file.bytes);
      }
    }
  }
}

TEST(ShowDocumentEdits, AFrameSetToWhatItHoldsOrBackToItsFileStaysAsWritten) {
  for (const OddFile& file : OddFiles()) {
    SCOPED_TRACE(file.name);
    ShowDocument document = OpenOrFail(file.bytes);
    const FrameContent held = document.frame(0);
    // The frame is equal to what the file holds, so its text must stay, even where it is not in
    // the house form.
    document.Replace(0, 1, {held});
    EXPECT_EQ(document.Save(), file.bytes);
    FrameContent changed = held;
    // One millisecond more is a real change for any file, so the saved bytes must differ; setting
    // the old content again must then bring back the original text and not a house-form copy.
    changed.delayMs += 1;
    document.Replace(0, 1, {changed});
    EXPECT_NE(document.Save(), file.bytes);
    document.Replace(0, 1, {held});
    EXPECT_EQ(document.Save(), file.bytes);
  }
}

TEST(ShowDocumentEdits, AnEditedFrameIsWrittenInTheHouseFormWithinItsOwnLineEnds) {
  const std::string s = testing_files::kSome, d = testing_files::kDark, l = testing_files::kLit;
  // The lines end in a mix of CR LF and LF, the delay line has spaces in it, and the last line has
  // no end, so the result shows which of these belong to the frame's content and which to the
  // line.
  ShowDocument document = OpenOrFail("# top\r\n@ 250 \r\n" + s + "\r\n" + d + "\n" + l + "\r\nkept\r\n# after\n@20\n" +
                                     s + "\n" + d + "\n" + d);
  document.Replace(0, 1, {kA});
  document.Replace(1, 1, {kB});
  const std::string a1 = "10000000.00000000.00000000.00000000", a3 = "00000000.00000000.00000000.00000001";
  const std::string b = "01010101.01010101.01010101.01010101";
  // Each rewritten line keeps the end it had: the middle row of the first frame still ends in LF
  // between two CR LF rows, and the last row still has none. The space around 250 is gone, while
  // the line "kept" and the comment stay.
  EXPECT_EQ(document.Save(),
            "# top\r\n@250\r\n" + a1 + "\r\n" + d + "\n" + a3 + "\r\nkept\r\n# after\n@40\n" + b + "\n" + b + "\n" + b);
  // A frame appended after a file that ends on its third data line first
  // ends that line and gives it a separator line; half the file's lines end
  // in CR LF, not most, so new lines end in LF.
  document.Replace(2, 0, {kC});
  EXPECT_THAT(document.Save(), testing::EndsWith(b + "\n\n@0\n" + l + "\n" + l + "\n" + l + "\n\n"));
}

TEST(ShowDocumentEdits, NewLinesEndAsMostOfTheFilesLinesDo) {
  const std::string d = testing_files::kDark, l = testing_files::kLit;
  const std::string crLfFirst = "@100\r\n" + l + "\r\n" + d + "\r\n" + d + "\r\n\r\n";
  // One line in CR LF against nine in LF: the choice goes by the majority in the whole file and
  // not by its first line.
  const std::string lfFirst = "# one CR LF line\r\n@100\n" + l + "\n" + d + "\n" + d + "\n\n";
  const struct {
    std::string first;  // the file's first frame, before which a frame is inserted
    std::string rest;
    std::string end;
  } cases[] = {{crLfFirst, "@200\r\n" + d + "\r\n" + d + "\r\n" + d + "\r\n", "\r\n"},
               {lfFirst, "@200\n" + d + "\n" + d + "\n" + d + "\n", "\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end.size() == 2 ? "CR LF" : "LF");
    ShowDocument document = OpenOrFail(c.first + c.rest);
    // Removes nothing and inserts before the second frame, so the new lines have old text on both
    // sides, which must come through unchanged.
    document.Replace(1, 0, {kC});
    const std::string& e = c.end;
    EXPECT_EQ(document.Save(), c.first + "@0" + e + l + e + l + e + l + e + e + c.rest);
    // What the player reads is the frame inserted, whatever the ends.
    EXPECT_EQ(OpenOrFail(document.Save()).frame(1), kC);
  }
}

TEST(ShowDocumentEdits, RemovingAFrameGivesTheLinesAfterItsSeparatorToTheFrameBefore) {
  const std::string s = testing_files::kSome, d = testing_files::kDark;
  const std::string first = "@100\n" + s + "\n" + d + "\n" + d + "\n";
  const std::string file = first + "sep one\n# one\n@200\n" + d + "\n" + d + "\n" + d + "\nsep two\n# two\nwords\n" +
                           "@300\n" + s + "\n" + s + "\n" + s + "\n";
  ShowDocument document = OpenOrFail(file);
  // The removed frame takes its delay line, its three rows and its separator "sep two" with it; "#
  // two" and "words" come after the separator and pass to the first frame.
  document.Replace(1, 1, {});
  EXPECT_EQ(document.Save(), first + "sep one\n# one\n# two\nwords\n@300\n" + s + "\n" + s + "\n" + s + "\n");
  // There is no frame before this one, so the lines after its separator stay at the top of the
  // file, ahead of the next frame.
  document.Replace(0, 1, {});
  EXPECT_EQ(document.Save(), "# one\n# two\nwords\n@300\n" + s + "\n" + s + "\n" + s + "\n");
}

// The player takes a first line with a zero byte in every other place for
// a sign of UTF-16 and refuses the file; such a line further down is only
// ignored. Brought up to the top, it is kept below an empty line, and so is
// a line with a CR inside that would be a file's only line.
TEST(ShowDocumentEdits, NeverBringsUpAFirstLineThatMakesThePlayerRefuseTheFile) {
  const std::string d = testing_files::kDark;
  // The length is given because the text holds zero bytes: read as a plain C string it would end
  // before its first character.
  const std::string wide("\0a\0b", 4);
  const std::string second = "@200\n" + d + "\n" + d + "\n" + d + "\n";
  // The line starts out after the first frame's separator, where the player ignores it; removing
  // that frame is what would make it the first line.
  ShowDocument document = OpenOrFail("@100\n" + d + "\n" + d + "\n" + d + "\n\n" + wide + "\n" + second);
  document.Replace(0, 1, {});
  EXPECT_EQ(document.Save(), "\n" + wide + "\n" + second);
  ExpectPlaysAsSaved(document);

  // The same danger without touching a frame: taking the only name line away also brings the line
  // below it to the top.
  document = OpenOrFail("# lamp 1: a\n" + wide + "\n" + second);
  document.SetLampName(0, "");
  EXPECT_EQ(document.Save(), "\n" + wide + "\n" + second);
  ExpectPlaysAsSaved(document);

  // A file of one line with a CR inside reads as lines ended in CR alone.
  document = OpenOrFail("# lamp 1: a\nwords\rmore");
  // The name line held the file's only LF. Without the empty line put in its place, nothing but a
  // CR would be left to end a line.
  document.SetLampName(0, "");
  EXPECT_EQ(document.Save(), "\nwords\rmore");
  ExpectPlaysAsSaved(document);
}

// Lighting a lamp beside a weight digit must not make a group the player
// refuses.
TEST(ShowDocumentEdits, KeepsEveryGroupWithinAByte) {
  struct Case {
    const char* name;
    std::string group;   // the file's first group
    std::string wanted;  // what the edit asks for it
    std::string kept;    // what the frame then holds
  };
  // The digits of a group are worth 128, 64, 32 and so on down to 1, and their sum must not pass
  // 255. A 2 in the second place is 128, so lamp 1 beside it would make 256; a 3 in the third is
  // 96, and 224 fits. An old digit that no longer fits turns into the lamps its byte lit: 6 times
  // 32 is 192, which is 11000000.
  const std::vector<Case> cases = {
      {"lamp 1 beside a 2 worth 128", "02000000", "12000000", "10000000"},
      {"lamp 1 beside a 4 worth 128", "00400000", "10400000", "10000000"},
      {"a weight digit that still fits stays", "00300000", "10300000", "10300000"},
      {"a lamp after a 9 at the end", "00000009", "01000009", "01000009"},
      {"the lamps the edit left show what the controller showed", "00600000", "10600000", "11000000"},
      {"a weight digit asked for that does not fit becomes a 1", "00000000", "00900000", "00100000"},
  };
  const std::string rest = ".00000000.00000000.00000000\n" + testing_files::kDark + "\n" + testing_files::kDark + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = OpenOrFail("@100\n" + c.group + rest);
    document.Replace(0, 1, {Content(100, c.wanted)});
    // The wanted digits cover the first group only, and the rest of the file is dark, so the whole
    // frame can be compared.
    EXPECT_EQ(document.frame(0).lamps, LampsFrom(c.kept));
    ExpectPlaysAsSaved(document);
  }
  ShowDocument document;
  // Inserted ahead of the new document's own frame, where no old text can stand in for it. The
  // negative delay becomes 0, and the 9, worth 1152 in the first place, becomes a 1.
  document.Replace(0, 0, {Content(-5, "9" + std::string(95, '0'))});
  EXPECT_EQ(document.frame(0), Content(0, "1"));
  ExpectPlaysAsSaved(document);
}

TEST(ShowDocumentEdits, NeverLeavesTheShowWithoutAFrame) {
  ShowDocument document = OpenOrFail("@50\n" + testing_files::kLit + "\n\n\n");
  // The snapshot has to hold the removed frame, since the document then shows a dark one in its
  // place; the delay of 50 tells the two apart after the undo.
  const ShowDocument::Snapshot snapshot = document.Replace(0, 1, {});
  ASSERT_EQ(document.frameCount(), 1u);
  EXPECT_EQ(document.frame(0), FrameContent{});
  ExpectPlaysAsSaved(document);
  document.Restore(snapshot);
  EXPECT_EQ(document.frame(0).delayMs, 50);
}

// ---- Lamp names

// As the player reads comments: a line after a byte-order mark is none.
TEST(ShowDocumentNames, AreReadFromTheCommentsAtTheTopOfTheFileOnly) {
  const std::string frame = "@100\n" + testing_files::kDark + "\n\n\n\n";
  // Each line tests one rule: the number runs from 1 to 96 without a leading zero, the space after
  // the colon may be missing, a name may not be empty, and the first line for a lamp wins over
  // later ones.
  const ShowDocument document = OpenOrFail(
      "\xEF\xBB\xBF# lamp 2: after a mark\n# lamp 1: porch left\r\n# lamp 96:gate\n# lamp 97: none\n"
      "# lamp 05: none\n# lamp 3:\n# lamp 1: second\n" +
      frame + "# lamp 4: after the first frame\n");
  // Lamps are keyed from 0 here, so lamp 1 of the file is 0 and lamp 96 is 95.
  const std::map<int, std::string> expected = {{0, "porch left"}, {95, "gate"}};
  EXPECT_EQ(document.lampNames(), expected);
}

TEST(ShowDocumentNames, AreWrittenAsCommentLinesThatUndoByteForByte) {
  struct Case {
    const char* name;
    std::string top;
    int lamp;
    std::string name_;
    std::string written;
  };
  // A new name follows the last name line and copies its line end, or goes to the top when there
  // is none. A changed name keeps its line and that line's end, with CR and LF dropped from the
  // name, and an empty one removes every line of the lamp, later repeats included.
  const std::vector<Case> cases = {
      {"the first goes at the very top", "# my show\n", 16, "porch left", "# lamp 17: porch left\n# my show\n"},
      {"a new one after the last name line, ending as it does", "# show\r\n# lamp 2: b\r\n# x\r\n", 4, "e",
       "# show\r\n# lamp 2: b\r\n# lamp 5: e\r\n# x\r\n"},
      {"a name changes in its line", "# lamp 2: b\r\n# x\n", 1, "new\r\nname", "# lamp 2: newname\r\n# x\n"},
      {"an empty name takes its lines away", "# lamp 2: b\n# lamp 3: c\n# lamp 2: again\n", 1, "", "# lamp 3: c\n"},
      // Below a line that starts with a byte-order mark, so that no line
      // takes its place there and is read as the mark hides it.
      {"after the line of a byte-order mark", "\xEF\xBB\xBF# show\n", 0, "a", "\xEF\xBB\xBF# show\n# lamp 1: a\n"},

  };
  const std::string frame = "@100\n" + testing_files::kDark + "\n\n\n\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = OpenOrFail(c.top + frame);
    const ShowDocument::Snapshot snapshot = document.SetLampName(c.lamp, c.name_);
    EXPECT_EQ(document.Save(), c.written + frame);
    // The names held in memory must be those a fresh reading finds, or a name could show now and
    // be gone after the file is opened again.
    EXPECT_EQ(OpenOrFail(document.Save()).lampNames(), document.lampNames());
    document.Restore(snapshot);
    EXPECT_EQ(document.Save(), c.top + frame);
  }
}

}  // namespace
}  // namespace editor
