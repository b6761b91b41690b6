// The marks' edit steps on a real show: each undoes to the bytes opened and
// redoes to its own, a drag is one step, and the view hears of each.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <QUndoStack>

#include "editor/frames_from_marks.h"
#include "editor/song_commands.h"

namespace {

using editor::DragMarkCommand;
using editor::EditTarget;
using editor::MarksCommand;
using Marks = std::vector<std::int64_t>;

// Line ends are mixed and the digit lines are short or dotted, so an undo that wrote the frames or
// marks afresh in one uniform form would not match these bytes. The frames start at 0, 100 and 300
// ms.
const char kShow[] =
    "# a show\r\n"
    "# mark: 0:00.150\r\n"
    "# mark: 0:00.480\r\n"
    "@100\n1\n0\n0\n\n"
    "@200\n00000000\n0\n0\n-- between --\n"
    "@300\n0.0.0\n0\n0\n\n";

// The target points at this object's document and its callbacks capture this object, so a fixture
// has to stay where it was made. The stack is declared last and is therefore destroyed first,
// while the document its commands work on still exists.
struct Fixture {
  editor::ShowDocument document = [] {
    auto opened = editor::ShowDocument::Open(kShow, {"show.seq", "."});
    EXPECT_TRUE(std::holds_alternative<editor::ShowDocument>(opened));
    return std::move(std::get<editor::ShowDocument>(opened));
  }();
  int marksTold = 0;
  // Starts at an index that a show of three frames does not have, so reading 0 later proves that
  // the callback ran.
  std::size_t framesFrom = 99;
  EditTarget target = [this] {
    EditTarget made;
    made.document = &document;
    made.framesChanged = [this](std::size_t first) { framesFrom = first; };
    made.lampNamesChanged = [] {};
    made.marksChanged = [this] { ++marksTold; };
    return made;
  }();
  QUndoStack stack;
};

TEST(SongCommandsTest, EachMarkStepUndoesToTheOpenedBytesAndRedoesToItsOwn) {
  struct Case {
    const char* name;
    Marks (*marks)(const Marks&);
    Marks expected;
  };
  const Case cases[] = {
      {"a mark dropped", [](const Marks& m) { return editor::WithMark(m, 300); }, {150, 300, 480}},
      {"a mark taken away", [](const Marks& m) { return editor::WithoutMark(m, 150); }, {480}},
      {"a mark moved past another", [](const Marks& m) { return editor::WithMarkMoved(m, 150, 500); }, {480, 500}},
      {"beats found", [](const Marks&) { return Marks{0, 500, 1000, 1500}; }, {0, 500, 1000, 1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Pushing hands the command to the stack, which owns it and runs its redo at once. That is why
    // the view has been told three times by the end: push, undo, redo.
    f.stack.push(new MarksCommand(c.name, f.target, c.marks(f.document.marks())));
    EXPECT_EQ(f.document.marks(), c.expected);
    const std::string made = f.document.Save();
    f.stack.undo();
    EXPECT_EQ(f.document.Save(), kShow);
    EXPECT_EQ(f.document.marks(), (Marks{150, 480}));
    f.stack.redo();
    EXPECT_EQ(f.document.Save(), made);
    EXPECT_EQ(f.marksTold, 3);
  }
}

// The first three pushes share drag number 1 and merge into one step from 150 to 240, the third
// closing it. The fourth has the same number but finds the step closed, so two undos are needed to
// get back to 150 and 480.
TEST(SongCommandsTest, AMarkDraggedIsOneStepEndedByLettingGo) {
  Fixture f;
  f.stack.push(new DragMarkCommand(f.target, 1, 150, 170, false));
  f.stack.push(new DragMarkCommand(f.target, 1, 170, 260, false));
  f.stack.push(new DragMarkCommand(f.target, 1, 260, 240, true));
  f.stack.push(new DragMarkCommand(f.target, 1, 480, 490, true));  // after letting go: a step of its own
  ASSERT_EQ(f.stack.count(), 2);
  EXPECT_EQ(f.document.marks(), (Marks{240, 490}));
  f.stack.undo();
  EXPECT_EQ(f.document.marks(), (Marks{240, 480}));
  f.stack.undo();
  EXPECT_EQ(f.document.Save(), kShow);
  f.stack.redo();
  EXPECT_EQ(f.document.marks(), (Marks{240, 480}));
}

TEST(SongCommandsTest, FramesLaidOnTheMarksUndoToTheOpenedBytes) {
  Fixture f;
  // The range starts at 0 and the marks are 150 and 480, so the delays become 150 and 330. No mark
  // is left to end the third frame, which keeps its 300.
  const auto edit = editor::FramesOnMarks(f.document, 0, 3);
  ASSERT_TRUE(edit);
  f.stack.push(new editor::ReplaceFramesCommand("Frames from marks", f.target, edit->first, edit->removeCount,
                                                edit->inserted));
  EXPECT_EQ(f.document.startMs(1), 150);
  EXPECT_EQ(f.document.startMs(2), 480);
  EXPECT_EQ(f.document.delay(2), 300);
  EXPECT_EQ(f.framesFrom, 0u);
  f.stack.undo();
  EXPECT_EQ(f.document.Save(), kShow);
}

TEST(SongCommandsTest, TheSongNamedUndoesToTheOpenedBytes) {
  Fixture f;
  int told = 0;
  // Set before the push, since the push itself makes the first of the two expected calls and the
  // undo makes the second.
  f.target.songChanged = [&told] { ++told; };
  f.stack.push(new editor::SongCommand(f.target, "carol.mp3"));
  EXPECT_EQ(f.document.song(), "carol.mp3");
  f.stack.undo();
  EXPECT_EQ(f.document.Save(), kShow);
  EXPECT_EQ(told, 2);
}

}  // namespace
