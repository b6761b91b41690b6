// The edit steps on a real show: each step, however many pieces merged into
// it, undoes to the bytes that were opened and redoes to the bytes it made,
// and tells the view from which frame on the show changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <QUndoStack>

#include "editor/edit_commands.h"

namespace {

using editor::DragDelayCommand;
using editor::EditTarget;
using editor::FrameContent;
using editor::LampNameCommand;
using editor::PaintCommand;
using editor::ReplaceFramesCommand;

// Odd forms the writer must leave alone around what the steps change.
const char kShow[] =
    "# a show\r\n"
    "@100 \n1\n0\n0\n\n"
    "@200\n00000000\n0\n0\n-- between --\n"
    "@300\n0.0.0\n0\n0\n\n"
    "# the end";

// A show that does not open fails the expectation and then throws from std::get, so no test goes
// on with an empty document.
editor::ShowDocument Opened() {
  auto opened = editor::ShowDocument::Open(kShow, {"show.seq", "."});
  EXPECT_TRUE(std::holds_alternative<editor::ShowDocument>(opened));
  return std::move(std::get<editor::ShowDocument>(opened));
}

FrameContent Lit(int lamp, std::int32_t delayMs = 100) {
  FrameContent frame;
  frame.delayMs = delayMs;
  frame.lamps[static_cast<std::size_t>(lamp)] = 1;
  return frame;
}

TEST(EditCommandsTest, EachStepUndoesToTheOpenedBytesAndRedoesToItsOwn) {
  struct Case {
    const char* name;
    // Pushes the pieces of one step.
    std::function<void(QUndoStack&, EditTarget&)> push;
    // Index from 0 of the earliest frame the step touches, as the redo has to report it.
    std::size_t firstChanged;
  };
  const Case cases[] = {
      {"a frame inserted",
       [](QUndoStack& stack, EditTarget& target) {
         stack.push(new ReplaceFramesCommand("Insert frame", target, 1, 0, {Lit(5)}));
       },
       1},
      {"two frames removed",
       [](QUndoStack& stack, EditTarget& target) {
         stack.push(new ReplaceFramesCommand("Remove 2 frames", target, 1, 2, {}));
       },
       1},
      {"frames replaced in place",
       [](QUndoStack& stack, EditTarget& target) {
         stack.push(new ReplaceFramesCommand("Chase over 2 frames", target, 0, 2, {Lit(0), Lit(1, 200)}));
       },
       0},
      {"a stroke in three pieces across frames",
       [](QUndoStack& stack, EditTarget& target) {
         // Cells are frame and lamp, and the shared 7 marks one stroke. The pieces go backwards,
         // frames 2, 1, 0, so the merged step must report 0, not the 2 its first piece began with.
         stack.push(new PaintCommand(target, 7, {{2, 10}}, 1));
         stack.push(new PaintCommand(target, 7, {{1, 10}, {1, 11}}, 1));
         stack.push(new PaintCommand(target, 7, {{0, 95}}, 1));
       },
       0},
      {"an edge dragged in two moves and let go",
       [](QUndoStack& stack, EditTarget& target) {
         // The last argument is true on the piece that ends the drag. Undoing the merged step must
         // go back to the opened 200, not to 250 or 400.
         stack.push(new DragDelayCommand(target, 1, 250, false));
         stack.push(new DragDelayCommand(target, 1, 400, false));
         stack.push(new DragDelayCommand(target, 1, 380, true));
       },
       1},
      {"a lamp named",
       [](QUndoStack& stack, EditTarget& target) { stack.push(new LampNameCommand(target, 16, "porch left")); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor::ShowDocument document = Opened();
    std::vector<std::size_t> changed;
    int namesChanged = 0;
    // The target points at the document, and its callbacks write to the two locals above, so all
    // of them are declared before the stack and outlive the commands in it.
    EditTarget target{&document, [&](std::size_t first) { changed.push_back(first); }, [&] { ++namesChanged; }, {}};
    QUndoStack stack;
    const std::string opened = document.Save();
    ASSERT_EQ(opened, kShow);

    c.push(stack, target);
    // QUndoStack runs redo() as a command is pushed and may merge it into the one before. Only
    // with a count of 1 does the single undo below take back all the pieces.
    EXPECT_EQ(stack.count(), 1) << "one step";
    const std::string edited = document.Save();
    EXPECT_NE(edited, opened);
    stack.undo();
    EXPECT_EQ(document.Save(), opened);
    stack.redo();
    EXPECT_EQ(document.Save(), edited);
    // Where the name callback ran, the frame is not compared; otherwise the last entry in
    // `changed` comes from the redo.
    if (namesChanged == 0) {
      ASSERT_FALSE(changed.empty());
      EXPECT_EQ(changed.back(), c.firstChanged);
    }
  }
}

TEST(EditCommandsTest, StrokesAndDragsOfTheirOwnAreStepsOfTheirOwn) {
  editor::ShowDocument document = Opened();
  EditTarget target{&document, [](std::size_t) {}, [] {}, {}};
  QUndoStack stack;
  stack.push(new PaintCommand(target, 1, {{0, 3}}, 1));
  // Strokes 1 and 2 stay apart by their number, the two drags of frame index 2 because the first
  // was already ended.
  stack.push(new PaintCommand(target, 2, {{0, 4}}, 1));
  stack.push(new DragDelayCommand(target, 2, 50, true));
  stack.push(new DragDelayCommand(target, 2, 60, true));
  stack.push(new DragDelayCommand(target, 1, 70, false));
  EXPECT_EQ(stack.count(), 5);
  EXPECT_EQ(stack.undoText(), QStringLiteral("Drag delay of frame 2"));
  // These two take back 70 and 60, the next two 50 and stroke 2, so only stroke 1's lamp stays
  // lit.
  stack.undo();
  stack.undo();
  EXPECT_EQ(document.delay(2), 50);
  stack.undo();
  stack.undo();
  EXPECT_EQ(document.lamp(0, 4), 0);
  EXPECT_EQ(document.lamp(0, 3), 1);
}

}  // namespace
