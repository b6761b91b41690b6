// Patterns and lamp groups in the show editor's window, driven as a user
// drives them: the boxes filled in by keys and the mouse while the grid
// shows the pattern, the steps undone, the files saved and read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <string>
#include <variant>
#include <vector>

#include "editor/frame_lamps.h"
#include "editor/lamp_patterns.h"
#include "editor/pattern_dialogs.h"
#include "sequence/sequence_parser.h"
#include "tests/editor/editor_test_support.h"

namespace {

using editor::EditorWindow;
using editor::GridCell;
using editor::GridRect;

// Each data line holds a single 0, which leaves all the frame's lamps dark, so whatever a test
// finds lit was put there by the editor. Frames({70}) gives "# a show", "@70", three lines of "0"
// and an empty line; an empty list gives the comment alone.
std::string Frames(const std::vector<int>& delays) {
  std::string text = "# a show\n";
  for (const int delay : delays) text += "@" + std::to_string(delay) + "\n0\n0\n0\n\n";
  return text;
}

// Opens a window on a file in a temporary folder of its own. Key, Trigger and OpenBox work through
// window_, a borrowed pointer, so a test calls Open first and holds on to the window it returns
// for as long as it uses them.
class PatternWindowTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so dir exists here although it is declared
  // further down, and the folder is set before a test can open a window.
  PatternWindowTest() { KeepRecoveryCopiesIn(dir); }

  std::unique_ptr<EditorWindow> Open(const std::string& bytes) {
    path = WriteBytes(dir.filePath(QStringLiteral("show.seq")), bytes);
    auto window = OpenEditor(path);
    window_ = window.get();
    return window;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(*window_, key, modifiers); }
  void Trigger(const char* action) {
    QAction* found = window_->findChild<QAction*>(QString::fromLatin1(action));
    // A failed ASSERT leaves only this helper, not the test that called it; the action's name in
    // the message tells which one was missing.
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
  }

  // The box the window has open now; it is opened before the action returns.
  template <typename Box>
  Box* OpenBox() {
    // Boxes that were closed but are still children of the window are passed over, so a test that
    // opens the same kind of box twice gets the one now showing.
    for (Box* box : window_->findChildren<Box*>()) {
      if (box->isVisible()) return box;
    }
    // ASSERT macros need a void function, so the failure is only added here and null is returned;
    // callers check for null before they go on.
    ADD_FAILURE() << "no box is open";
    return nullptr;
  }
  // A number typed over what a field of the box holds.
  static void Type(QWidget* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    // The double-click gives the field the focus and Ctrl+A selects all of it, so the first key
    // typed replaces the old value. With an empty text no key follows, and the old value stays
    // selected, not deleted.
    QTest::mouseDClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
  }
  static void Press(QDialog& box, QDialogButtonBox::StandardButton which) {
    QPushButton* button = box.findChild<QDialogButtonBox*>()->button(which);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QTemporaryDir dir;
  QString path;
  EditorWindow* window_ = nullptr;
};

// The lamp's state at each millisecond from the start, as the player plays
// the bytes: true while lit.
std::vector<bool> LitEachMs(const std::string& bytes, int lamp) {
  auto parsed = sequence::ParseSequence(bytes, {"show.seq", "."});
  std::vector<bool> lit;
  if (const auto* error = std::get_if<sequence::LoadError>(&parsed)) {
    ADD_FAILURE() << "the player refuses the saved file: " << error->message;
    return lit;
  }
  const auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
  for (std::size_t k = 1; k < encoded.size(); ++k) {
    const bool on = editor::LampsOfPacket(encoded[k].packet)[static_cast<std::size_t>(lamp)] != 0;
    // A frame adds one element for each millisecond of its delay: 70 ms adds 70 and a delay of 0
    // adds none, so an index into the list is a time in milliseconds.
    lit.insert(lit.end(), static_cast<std::size_t>(encoded[k].delayMs), on);
  }
  return lit;
}

TEST_F(PatternWindowTest, AFlashWithSplitsSavesExactTimesInOneStepThatUndoesToTheOpenedBytes) {
  // 1,300 ms in frames that fall on no flash's times.
  const std::vector<int> delays = {70, 130, 90, 45, 210, 55, 170, 230, 0, 300};
  const std::string opened = Frames(delays);
  auto window = Open(opened);
  Key(Qt::Key_A, Qt::ControlModifier);

  Trigger("actionPatternFlash");
  auto* box = OpenBox<editor::PatternBox>();
  ASSERT_NE(box, nullptr);
  Type(box->findChild<QSpinBox*>(QStringLiteral("on")), QStringLiteral("100"));
  Type(box->findChild<QSpinBox*>(QStringLiteral("every")), QStringLiteral("500"));
  auto* split = box->findChild<QCheckBox*>(QStringLiteral("split"));
  // A click toggles, so it is made only when the box is not ticked yet. The point near the left
  // edge is on the tick mark, as the middle of a widget wider than its label may take no click.
  if (!split->isChecked()) QTest::mouseClick(split, Qt::LeftButton, Qt::NoModifier, QPoint(6, split->height() / 2));
  ASSERT_TRUE(split->isChecked());
  // Shown on the grid while the box is open, over the same time, and not yet a step.
  EXPECT_GT(window->document().frameCount(), delays.size());
  EXPECT_EQ(window->grid()->selection().frameCount, window->document().frameCount());
  EXPECT_EQ(window->undoStack()->count(), 0);
  Press(*box, QDialogButtonBox::Ok);

  ASSERT_EQ(window->undoStack()->count(), 1);
  // The frames start at 0, 70, 200, 290, 335, 545, 600, 770, 1000 and 1000 ms, and the show ends
  // at 1300. The lamps change at 100, 500, 600, 1000 and 1100; 600 and 1000 are frame starts
  // already, so only 100, 500 and 1100 fall inside a frame, the 2nd, 5th and 10th.
  EXPECT_EQ(window->undoStack()->undoText(), QStringLiteral("Flash over 10 frames, 3 of them split"));
  EXPECT_EQ(window->grid()->selection().frameCount, window->document().frameCount())
      << "the selection covers the same time in its new frames";
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = ReadBytes(path);
  // The three lamps lie on the first, second and third data line, the outer two at the very ends.
  for (const int lamp : {0, 47, 95}) {
    SCOPED_TRACE(lamp);
    const std::vector<bool> lit = LitEachMs(saved, lamp);
    // Checked before the times, as the loop below would pass on an empty list and would not notice
    // a show cut short.
    ASSERT_EQ(lit.size(), 1300u);
    for (std::size_t ms = 0; ms < lit.size(); ++ms) ASSERT_EQ(lit[ms], ms % 500 < 100) << "at " << ms << " ms";
  }
  EXPECT_EQ(saved.substr(0, 10), "# a show\n@");

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->document().Save(), opened);
  EXPECT_EQ(window->document().frameCount(), delays.size());
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->document().Save(), saved);
}

TEST_F(PatternWindowTest, AFlashThatWouldSplitPastWhatTheLoaderTakesIsNotMadeAndSaysWhy) {
  // Some 23 days in 1 ms flashes: far more frames than a file the player loads holds.
  const std::string opened = Frames({2000000000});
  auto window = Open(opened);
  Key(Qt::Key_A, Qt::ControlModifier);
  Trigger("actionPatternFlash");
  auto* box = OpenBox<editor::PatternBox>();
  ASSERT_NE(box, nullptr);
  // On for 1 ms in every 2 asks for a change each millisecond, so the one frame, whose delay still
  // fits a 32-bit int, would become 2,000,000,000.
  Type(box->findChild<QSpinBox*>(QStringLiteral("on")), QStringLiteral("1"));
  Type(box->findChild<QSpinBox*>(QStringLiteral("every")), QStringLiteral("2"));
  box->findChild<QCheckBox*>(QStringLiteral("split"))->setChecked(true);
  EXPECT_EQ(window->document().Save(), opened) << "nothing is shown that cannot be made";
  // OK is pressed though nothing is previewed: the edit must be refused at that point too, with
  // the reason in the status bar and no step on the undo stack.
  Press(*box, QDialogButtonBox::Ok);
  EXPECT_EQ(window->undoStack()->count(), 0);
  EXPECT_EQ(window->document().Save(), opened);
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
      QStringLiteral("that edit is not made, as the show would no longer load: it is too large to load")))
      << window->statusBar()->currentMessage().toStdString();
}

TEST_F(PatternWindowTest, APatternsBoxShowsItOnTheGridWhileOpenAndCancellingPutsTheShowBack) {
  const std::string opened = Frames(std::vector<int>(8, 50));
  auto window = Open(opened);
  // Lamps 1 to 4 over all eight frames, by keys.
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  // Each key adds one to a selection that starts as a single cell, so 7 keys give 8 frames and 3
  // give 4 lamps.
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(window->grid()->selection().frameCount, 8u);
  ASSERT_EQ(window->grid()->selection().lampCount, 4);

  const auto lampsNow = [&] {
    std::vector<editor::Lamps> lamps;
    for (std::size_t frame = 0; frame < window->document().frameCount(); ++frame) {
      lamps.push_back(window->document().frame(frame).lamps);
    }
    return lamps;
  };
  // The expected lamps come from the editor's own Chase, run on eight dark frames, so these checks
  // show that the window passes on the right settings and range, not that Chase itself is right.
  const auto chased = [](editor::ChaseSettings settings) {
    std::vector<editor::Lamps> lamps(8, editor::Lamps{});
    editor::Chase(lamps, editor::LampRange{0, 4}, settings, std::vector<std::int32_t>(8, 50));
    return lamps;
  };

  Trigger("actionPatternChase");
  auto* box = OpenBox<editor::PatternBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("patternTarget"))->text(),
            QStringLiteral("Frames 1 to 8, lamps 1-4"));
  // Forward, a lamp each frame, whatever an earlier box was given.
  for (const char* list : {"direction", "speed"}) {
    auto* choice = box->findChild<QComboBox*>(QString::fromLatin1(list));
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Home);
  }
  Type(box->findChild<QSpinBox*>(QStringLiteral("amount")), QStringLiteral("1"));
  Type(box->findChild<QSpinBox*>(QStringLiteral("gap")), QStringLiteral("0"));
  Type(box->findChild<QSpinBox*>(QStringLiteral("run")), QStringLiteral("2"));
  EXPECT_EQ(lampsNow(), chased({2, 0, editor::ChaseDirection::kForward, {}})) << "the grid shows the chase";
  // The expected chase starts from dark frames again, so this fails if the new preview is laid
  // over the lamps that the earlier one lit.
  Type(box->findChild<QSpinBox*>(QStringLiteral("gap")), QStringLiteral("1"));
  EXPECT_EQ(lampsNow(), chased({2, 1, editor::ChaseDirection::kForward, {}}));
  EXPECT_EQ(window->undoStack()->count(), 0);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(window->document().Save(), opened) << "cancelled, the show is as it was";
  EXPECT_EQ(window->undoStack()->count(), 0);

  // Once round over the selection, chosen by keys in the speed's list; the
  // box offers the width and gap last taken only once they were taken.
  Trigger("actionPatternChase");
  box = OpenBox<editor::PatternBox>();
  ASSERT_NE(box, nullptr);
  // The cancelled box had a gap of 1 typed last, so a 0 here shows that its values were not passed
  // on.
  EXPECT_EQ(box->findChild<QSpinBox*>(QStringLiteral("gap"))->value(), 0);
  Type(box->findChild<QSpinBox*>(QStringLiteral("run")), QStringLiteral("2"));
  auto* direction = box->findChild<QComboBox*>(QStringLiteral("direction"));
  direction->setFocus();
  QTest::keyClick(direction, Qt::Key_Home);
  auto* speed = box->findChild<QComboBox*>(QStringLiteral("speed"));
  speed->setFocus();
  QTest::keyClick(speed, Qt::Key_End);
  EXPECT_FALSE(box->findChild<QSpinBox*>(QStringLiteral("amount"))->isEnabled());
  const std::vector<editor::Lamps> once = chased({2, 0, editor::ChaseDirection::kForward,
                                                  {editor::PatternSpeed::Kind::kOverTheSelection, 1}});
  EXPECT_EQ(lampsNow(), once);
  QTest::keyClick(box->findChild<QSpinBox*>(QStringLiteral("run")), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(lampsNow(), once);
  ASSERT_EQ(window->undoStack()->count(), 1);
  EXPECT_EQ(window->undoStack()->undoText(), QStringLiteral("Chase over 8 frames"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->document().Save(), opened);
}

TEST_F(PatternWindowTest, AGroupNamedInItsBoxIsSavedAsItsLineAndIsWhatPatternsWorkOn) {
  const std::string opened = Frames(std::vector<int>(4, 100));
  auto window = Open(opened);
  // Lamps 1 to 8 of the first frame selected by keys, then named.
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  Trigger("actionLampGroup");
  auto* box = OpenBox<editor::LampGroupBox>();
  ASSERT_NE(box, nullptr);
  auto* lamps = box->findChild<QLineEdit*>(QStringLiteral("groupLamps"));
  EXPECT_EQ(lamps->text(), QStringLiteral("1-8")) << "the box offers the selected lamps";
  QTest::keyClicks(box->findChild<QComboBox*>(QStringLiteral("groupName")), QStringLiteral("porch"));
  Type(lamps, QStringLiteral("1-8,17, 99"));
  Press(*box, QDialogButtonBox::Ok);
  ASSERT_TRUE(box->isVisible()) << "lamp 99 is refused in the box";
  EXPECT_TRUE(box->findChild<QLabel*>(QStringLiteral("groupProblem"))->text().contains(QStringLiteral("lamp 99")));
  Type(lamps, QStringLiteral("1-8,17"));
  Press(*box, QDialogButtonBox::Ok);
  EXPECT_FALSE(box->isVisible());
  ASSERT_EQ(window->undoStack()->count(), 1);
  EXPECT_EQ(window->undoStack()->undoText(), QStringLiteral("Group porch"));

  // The group chosen as the patterns' lamps, by keys, and all four frames lit there.
  auto* target = window->findChild<QComboBox*>(QStringLiteral("patternLamps"));
  ASSERT_EQ(target->count(), 2);
  EXPECT_EQ(target->itemText(1), QStringLiteral("porch (1-8, 17)"));
  target->setFocus();
  QTest::keyClick(target, Qt::Key_Down);
  window->grid()->setFocus();
  Key(Qt::Key_A, Qt::ControlModifier);
  Trigger("actionPatternOn");
  for (std::size_t frame = 0; frame < 4; ++frame) {
    for (int lamp = 0; lamp < editor::kLamps; ++lamp) {
      // The conditional binds loosest, so the whole "or" is its test. Lamps count from 0 here: 1-8
      // are 0 to 7, and 17 is 16.
      EXPECT_EQ(window->document().lamp(frame, lamp), lamp < 8 || lamp == 16 ? 1 : 0) << frame << " " << lamp;
    }
  }
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = ReadBytes(path);
  // The group's line is 23 bytes with its newline and the comment 9, together 32. The group goes
  // in front of the show's own comment, with a blank after the comma that was typed without one.
  EXPECT_EQ(saved.substr(0, 32), "# group porch: 1-8, 17\n# a show\n");

  // Opened again, the group is there, its file saves as it was, and the
  // group is selected by its name.
  ASSERT_TRUE(window->openFile(path));
  EXPECT_EQ(window->document().Save(), saved);
  ASSERT_EQ(window->document().lampGroups().size(), 1u);
  EXPECT_FALSE(window->selectLampGroup("roof"));
  ASSERT_TRUE(window->selectLampGroup("porch"));
  const GridRect selected = window->grid()->selection();
  EXPECT_EQ(selected.firstLamp, 0);
  // The selection is one block, so it reaches from the group's first lamp to its last: 17 lamps
  // for a group of 9.
  EXPECT_EQ(selected.lampCount, 17);
  EXPECT_EQ(target->currentIndex(), 1);
  ASSERT_TRUE(window->selectLampGroup("porch", 2, 5));
  EXPECT_EQ(window->grid()->selection().firstFrame, 2u);
  EXPECT_EQ(window->grid()->selection().frameCount, 2u) << "cut to the show's four frames";

  // Taken away with no lamps, and back with an undo.
  Trigger("actionLampGroup");
  box = OpenBox<editor::LampGroupBox>();
  ASSERT_NE(box, nullptr);
  QTest::keyClicks(box->findChild<QComboBox*>(QStringLiteral("groupName")), QStringLiteral("porch"));
  Type(box->findChild<QLineEdit*>(QStringLiteral("groupLamps")), QString());
  // Type with an empty text only selects, so this key does the deleting.
  QTest::keyClick(box->findChild<QLineEdit*>(QStringLiteral("groupLamps")), Qt::Key_Backspace);
  Press(*box, QDialogButtonBox::Ok);
  EXPECT_EQ(window->undoStack()->undoText(), QStringLiteral("Remove group porch"));
  EXPECT_TRUE(window->document().lampGroups().empty());
  EXPECT_EQ(target->count(), 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->document().Save(), saved);
  EXPECT_EQ(target->count(), 2);
}

TEST_F(PatternWindowTest, ACollapsedGroupIsOneRowThatPaintsAllItsLampsAndOpensAgain) {
  // The group is read from its comment line, with no box involved; as indexes its lamps are 1, 2,
  // 3 and 8.
  const std::string opened = "# group porch: 2-4, 9\n" + Frames(std::vector<int>(3, 100));
  auto window = Open(opened);
  editor::GridView* grid = window->grid();
  // A pixel position, not a count of rows: lamp 11 lies below the whole group, so it moves up by
  // one row height for each row that goes.
  const int rowsBefore = grid->labelRect(10).top();
  QMenu* menu = window->findChild<QMenu*>(QStringLiteral("menuRowGroups"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  // The signal is raised by name without opening the menu, and the entries are read only after it,
  // so that those made for a menu about to show are there.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  QAction* collapse = menu->actions().value(0);
  ASSERT_NE(collapse, nullptr);
  EXPECT_EQ(collapse->text(), QStringLiteral("Collapse porch"));
  collapse->trigger();
  ASSERT_TRUE(grid->rowGroups().collapsed("porch"));
  // Lamps 3, 4 and 9 take no room: lamp 11 has moved up three rows.
  const int row = grid->labelRect(0).height();
  EXPECT_EQ(rowsBefore - grid->labelRect(10).top(), 3 * row);
  const std::optional<GridCell> below = grid->cellAt(grid->cellRect({0, 1}).center() + QPoint(0, row));
  ASSERT_TRUE(below.has_value());
  EXPECT_EQ(below->lamp, 4) << "the row under the group's is lamp 5's";

  // A click on the group's row lights the group's lamps, one step.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->cellRect({1, 1}).center());
  ASSERT_EQ(window->undoStack()->count(), 1);
  for (int lamp = 0; lamp < 12; ++lamp) {
    EXPECT_EQ(window->document().lamp(1, lamp), (lamp >= 1 && lamp <= 3) || lamp == 8 ? 1 : 0) << lamp;
  }
  // The cursor steps over the rows that take no room.
  grid->setCursor({0, 1});
  Key(Qt::Key_Down);
  EXPECT_EQ(grid->cursor().lamp, 4);
  Key(Qt::Key_Up);
  EXPECT_EQ(grid->cursor().lamp, 1);

  // A double-click on its label opens it again; the menu collapses all.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->labelRect(1).center());
  EXPECT_FALSE(grid->rowGroups().collapsed("porch"));
  EXPECT_EQ(grid->labelRect(10).top(), rowsBefore);
  QMetaObject::invokeMethod(menu, "aboutToShow");
  // The entry is found by its text, mnemonic & included; when none matches, nothing is triggered
  // and the last check fails, as the double-click has opened the group again.
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Collapse &all")) action->trigger();
  }
  EXPECT_TRUE(grid->rowGroups().collapsed("porch"));
}

}  // namespace
