// The show editor's window driven as a user drives it: real keys and mouse
// events on the real window, its boxes answered, its files on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QLineEdit>
#include <QPointer>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QSpinBox>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "editor/editor_messages_controller.h"
#include "editor/frame_text.h"
#include "editor/show_time.h"
#include "editor/typed_box.h"
#include "editor/lamp_patterns.h"
#include "editor/show_player.h"
#include "monitor/lamp_panel.h"
#include "sequence/sequence_file.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/controller_terminal.h"

namespace {

using editor::EditorWindow;
using editor::GridCell;

// One data line of 32 dark lamps in four groups of eight. It ends in its own line break, so it can
// be joined straight onto other lines.
const char kDark[] = "00000000.00000000.00000000.00000000\n";

// A frame in the house form, its lamps given as the first data line's digits.
std::string HouseFrame(int delay, const std::string& firstLine) {
  // Three data lines of 32 lamps follow the delay line. No blank line comes after them, so the
  // caller adds whatever separates this frame from the next.
  return "@" + std::to_string(delay) + "\n" + firstLine + "\n" + kDark + kDark;
}

// Frames of the file's own forms, which must survive every save untouched.
const std::string kOddShow =
    "# two frames\r\n"
    "@100 \n1\n0\n0\n\n"
    "@200\n00000000\n0\n0\n-- end --\n";

// Dark frames of 100 ms each, so a lit lamp or another delay found later in a test can only come
// from that test's own edits.
std::string Frames(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "@100\n0\n0\n0\n\n";
  return text;
}

// Each test gets its own folder and its own queue of box answers. A test opens a window through
// Open, which also makes it the one that Key types into.
class EditorWindowTest : public ::testing::Test {
 protected:
  // The body runs once dir has been made, so the recovery copies have a folder to go to, and it is
  // one that disappears with the test.
  EditorWindowTest() { KeepRecoveryCopiesIn(dir); }

  QString File(const QString& name, const std::string& bytes) { return WriteBytes(dir.filePath(name), bytes); }

  // The caller owns the window, and the fixture keeps only a plain pointer to it. Key therefore
  // needs an earlier Open and a window that is still alive, and after a second Open it types into
  // the newer one.
  std::unique_ptr<EditorWindow> Open(const QString& path) {
    auto window = OpenEditor(path);
    window_ = window.get();
    return window;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(*window_, key, modifiers); }

  // Finds an item by the words a user reads. The & that marks an Alt letter is taken out of both
  // texts before they are compared, and text() hands back a copy, so the menus themselves keep
  // their letters.
  static QAction* MenuAction(EditorWindow& window, const QString& menuName, const QString& actionName) {
    for (QAction* menu : window.menuBar()->actions()) {
      // An entry of the menu bar may have no menu under it, and then there is nothing to search.
      if (menu->text().remove(QLatin1Char('&')) != menuName || menu->menu() == nullptr) continue;
      for (QAction* action : menu->menu()->actions()) {
        if (action->text().remove(QLatin1Char('&')) == actionName) return action;
      }
    }
    // This records a failure without ending the test, so null still reaches the caller.
    ADD_FAILURE() << "no " << actionName.toStdString() << " in the " << menuName.toStdString() << " menu";
    return nullptr;
  }

  static std::size_t LitCount(const editor::ShowDocument& document) {
    std::size_t lit = 0;
    for (std::size_t frame = 0; frame < document.frameCount(); ++frame) {
      // The comparison adds 1 for a lit lamp and 0 for a dark one. Going through the whole show is
      // what lets a test prove that no lamp outside the expected ones was touched.
      for (int lamp = 0; lamp < editor::kLamps; ++lamp) lit += document.lamp(frame, lamp) != 0;
    }
    return lit;
  }

  // Both halves matter: Qt puts its unsaved mark where the title has [*], so a modified window
  // without that placeholder would show the user nothing.
  static bool Unsaved(const EditorWindow& window) {
    return window.isWindowModified() && window.windowTitle().contains(QStringLiteral("[*]"));
  }

  QTemporaryDir dir;
  BoxAnswerer answerer;
  EditorWindow* window_ = nullptr;
};

// Follows three edits through save, undo, save and redo. The undo stack's clean point moves with
// each save, so whether the window counts as modified depends on which of the two saves came last.
TEST_F(EditorWindowTest, KeysEditSaveTheHouseFormAndUndoingGivesBackTheOpenedBytes) {
  const QString path = File(QStringLiteral("odd.seq"), kOddShow);
  auto window = Open(path);
  EXPECT_EQ(window->windowFilePath(), QFileInfo(path).absoluteFilePath());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("odd.seq[*]")) << "the toolkit adds the program's name its own way";
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(QApplication::focusWidget(), window->grid()) << "the grid has the keyboard focus at the start";
  EXPECT_EQ(window->grid()->cursor(), (GridCell{0, 0}));

  // Frame 2, lamp 3 lit; a copy of frame 2 after it, given 250 ms.
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_1);
  EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Light 1 lamp")));
  Key(Qt::Key_Insert);
  Key(Qt::Key_D, Qt::ControlModifier);
  // The new delay lands on the copy and not on frame 2, as the saved text below shows: 200 stays
  // on the first of the two and 250 is on the second.
  TypeIntoBox(*window, "delayBox", "value", "250");
  EXPECT_EQ(window->undoStack()->count(), 3);
  EXPECT_TRUE(Unsaved(*window));

  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string edited = ReadBytes(path);
  // Frame 1 keeps its bytes, down to the CR LF and the space after @100, because nothing edited
  // it. Only the changed frame and the new one are written in the house form, and the "-- end --"
  // line stays right behind frame 2.
  EXPECT_EQ(edited, "# two frames\r\n@100 \n1\n0\n0\n\n" + HouseFrame(200, "00100000.00000000.00000000.00000000") +
                        "-- end --\n" + HouseFrame(250, "00100000.00000000.00000000.00000000") + "\n");
  EXPECT_FALSE(window->isWindowModified());

  // One undo for each edit: the delay, the inserted copy and the lit lamp. The clean point is
  // still at step three, where the first save was made.
  for (int step = 0; step < 3; ++step) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(window->isWindowModified()) << "the saved show had the edits";
  Key(Qt::Key_S, Qt::ControlModifier);
  // Byte for byte the opened file, so undoing also gives back a frame's own form and not just its
  // lamps and delay.
  EXPECT_EQ(ReadBytes(path), kOddShow);

  // Redone by both keys, the show is the one saved first: unchanged again once it is clean.
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(window->document().Save(), edited);
  // The second save put the clean point at step zero, so the same content that was clean after the
  // first save now counts as unsaved.
  EXPECT_TRUE(window->isWindowModified());
  for (int step = 0; step < 3; ++step) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(window->isWindowModified()) << "undone to the show as saved";
  EXPECT_TRUE(answerer.allAnswered());
}

// Two of three frames are selected and removed, which leaves one. Removing that one must do
// nothing at all, not even add an undo step that would change nothing.
TEST_F(EditorWindowTest, RemovingFramesNeverTakesTheLastOne) {
  auto window = Open(File(QStringLiteral("three.seq"), Frames(3)));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(window->document().frameCount(), 1u);
  EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Remove 2 frames")));
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(window->document().frameCount(), 1u);
  EXPECT_EQ(window->undoStack()->count(), 1);
}

// Runs one window through painting, delay drags and patterns in turn. Each part undoes its own
// work or counts on the lamps the part before it left, so their order matters.
TEST_F(EditorWindowTest, AClickAndADragAreOneStepEachAndAPatternCoversTheSelection) {
  auto window = Open(File(QStringLiteral("many.seq"), Frames(300)));
  editor::GridView* grid = window->grid();
  QWidget* viewport = grid->viewport();

  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, grid->cellRect({4, 9}).center());
  EXPECT_EQ(window->document().lamp(4, 9), 1);
  EXPECT_EQ(LitCount(window->document()), 1u);
  EXPECT_EQ(window->undoStack()->count(), 1);

  // A drag along lamp 21 from frame 11 to frame 21, a few moves per cell.
  const QPoint start = grid->cellRect({10, 20}).center();
  const QPoint end = grid->cellRect({20, 20}).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
  // Forty moves over ten cell widths give about four to a cell, so many moves fall on a lamp that
  // is already painted and must not add to the count of 11.
  for (int step = 1; step <= 40; ++step) {
    // Multiplying before dividing makes step 40 land exactly on the end point.
    const QPoint at = start + (end - start) * step / 40;
    // A move changes no button but still reports the left one as held, which is how a drag differs
    // from the mouse merely passing over.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
  for (std::size_t frame = 10; frame <= 20; ++frame) EXPECT_EQ(window->document().lamp(frame, 20), 1) << frame;
  // Frames 11 to 21 make 11 lamps, and the one clicked earlier makes 12.
  EXPECT_EQ(LitCount(window->document()), 12u);
  EXPECT_EQ(window->undoStack()->count(), 2) << "the drag is one step";
  EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Paint 11 lamps")))
      << window->undoStack()->undoText().toStdString();
  // One undo has to take back all 11 lamps of the drag and leave the clicked one.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LitCount(window->document()), 1u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LitCount(window->document()), 0u);

  // In the time layout, two drags of frame 3's right edge: a step each.
  MenuAction(*window, QStringLiteral("View"), QStringLiteral("Time"))->trigger();
  grid->setCursor({2, 0});  // scrolled into view
  for (int drag = 1; drag <= 2; ++drag) {
    // Asked for anew in each round, because the first drag widened the column and its right edge
    // has moved.
    const QRect column = grid->columnHeaderRect(2);
    // QRect's right() is the last pixel column inside the rectangle, so the grab is on frame 3's
    // own edge.
    const QPoint grab(column.right(), column.center().y());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, grab);
    // Two moves in one drag, so a window that made a step of each move would fail the count below.
    QTest::mouseMove(viewport, grab + QPoint(20, 0));
    QTest::mouseMove(viewport, grab + QPoint(40, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 0));
    // The click and the paint were both undone, and pushing a new command drops undone ones, so
    // the count starts again at 1. That the second drag makes it 2 shows that drags of the same
    // frame do not merge.
    EXPECT_EQ(window->undoStack()->count(), drag);
    EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Drag delay of frame 3")))
        << window->undoStack()->undoText().toStdString();
  }
  EXPECT_GT(window->document().delay(2), 100);
  EXPECT_EQ(window->document().delay(1), 100);
  Key(Qt::Key_Z, Qt::ControlModifier);
  // Only the second drag is undone here, and the first one's longer delay remains.
  EXPECT_GT(window->document().delay(2), 100);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->document().delay(2), 100);
  MenuAction(*window, QStringLiteral("View"), QStringLiteral("Frames"))->trigger();

  // Frames 1-3, lamps 1-4 selected by keys, inverted from the menu.
  window->grid()->setCursor({0, 0});
  // Two steps right and three down, with Shift held, stretch the selection from one cell to 3
  // frames by 4 lamps.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  QAction* invert = MenuAction(*window, QStringLiteral("Patterns"), QStringLiteral("Invert"));
  ASSERT_NE(invert, nullptr);
  invert->trigger();
  // Looks two frames and two lamps beyond the selection as well, so a pattern that runs over its
  // edge is caught cell by cell.
  for (std::size_t frame = 0; frame < 5; ++frame) {
    for (int lamp = 0; lamp < 6; ++lamp) {
      EXPECT_EQ(window->document().lamp(frame, lamp), frame < 3 && lamp < 4 ? 1 : 0) << frame << " " << lamp;
    }
  }
  // 3 frames of 4 lamps are 12. All was dark before, so inverting lights exactly these.
  EXPECT_EQ(LitCount(window->document()), 12u);
  EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Invert over 3 frames")));

  // A chase with the settings its box was given, over the same lamps.
  std::vector<editor::Lamps> chased;
  // The lamps are copied before the chase runs, since the expected result has to start from what
  // the window starts from.
  for (std::size_t frame = 0; frame < 3; ++frame) chased.push_back(window->document().frame(frame).lamps);
  // The same pattern function gives the expected lamps. What is under test is that the box's
  // settings and the selection reach it, not the pattern itself.
  editor::Chase(chased, {0, 4}, 2, editor::ChaseDirection::kBackward);
  // Queued before the menu item is triggered, so that the answer is ready when the box appears.
  answerer.thenFill([](QDialog& box) {
    box.findChild<QSpinBox*>(QStringLiteral("run"))->setValue(2);
    auto* direction = box.findChild<QComboBox*>(QStringLiteral("direction"));
    // Chosen by the value it carries and not by its place in the list, so the box may reorder its
    // directions.
    direction->setCurrentIndex(direction->findData(static_cast<int>(editor::ChaseDirection::kBackward)));
  });
  MenuAction(*window, QStringLiteral("Patterns"), QStringLiteral("Chase…"))->trigger();
  ASSERT_TRUE(answerer.waitForBoxes(1));
  for (std::size_t frame = 0; frame < 3; ++frame) EXPECT_EQ(window->document().frame(frame).lamps, chased[frame]);
  // The frame just after the selection stays dark.
  EXPECT_EQ(window->document().frame(3).lamps, editor::Lamps{});
  EXPECT_TRUE(window->undoStack()->undoText().contains(QStringLiteral("Chase over 3 frames")));
}

// Each case opens a show, edits it, breaks saving and tries to save. The message, the file on disk
// and the edit in memory are then checked, whatever the cause was.
TEST_F(EditorWindowTest, AFailedSaveSaysWhyKeepsTheOldFileAndStaysUnsaved) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> breakSaving;
    std::function<void()> repair;
    std::string reasonStart;
  };
  const QString folder = dir.filePath(QStringLiteral("shows"));
  rlimit unlimited{};
  // The limit belongs to the whole process, so it is read first in order to be put back later.
  getrlimit(RLIMIT_FSIZE, &unlimited);
  const Case cases[] = {
      {"its folder gone", [](const QString& path) { QDir(QFileInfo(path).path()).removeRecursively(); }, [] {},
       "its folder " + folder.toStdString() + " is gone"},
      // Files may not grow past a few bytes here, as on a full disk.
      {"no room",
       [&](const QString&) {
         ::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit is lowered. The hard one stays, because an ordinary process may
         // raise its soft limit again only as far as that. With SIGXFSZ ignored, writing past the
         // limit fails with an error where it would otherwise end the process.
         const rlimit tiny{16, unlimited.rlim_max};
         setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [&] { setrlimit(RLIMIT_FSIZE, &unlimited); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of boxes seen grows over both cases, so each case counts from where it began.
    const int before = answerer.seen().size();
    const QString path = WriteBytes(folder + QStringLiteral("/chase.seq"), kOddShow);
    auto window = Open(path);
    Key(Qt::Key_1);
    c.breakSaving(path);
    answerer.then(QMessageBox::Ok);
    Key(Qt::Key_S, Qt::ControlModifier);
    // Comes before the first ASSERT, which would leave the test on failure and keep the tiny limit
    // in force for everything that runs afterwards.
    c.repair();
    ASSERT_TRUE(answerer.waitForBoxes(before + 1));
    const std::string said = answerer.seen().back().text.toStdString();
    // rfind with position 0 tests how the text starts. The empty reason of the second case leaves
    // the system's own words for a full disk open.
    EXPECT_EQ(said.rfind("cannot save chase.seq: " + c.reasonStart, 0), 0u) << said;
    EXPECT_NE(said.find("; the show is still open here, unsaved"), std::string::npos) << said;
    EXPECT_TRUE(Unsaved(*window));
    // In the first case the folder went and took the file with it, so there is nothing to compare.
    if (QFileInfo::exists(path)) {
      EXPECT_EQ(ReadBytes(path), kOddShow);
    }
    // The edit must outlive the failed save, as it now exists nowhere but in this window.
    EXPECT_EQ(window->document().lamp(0, 0), 1);

    // Closing it now still asks.
    answerer.then(QMessageBox::Discard);
    window->close();
    EXPECT_TRUE(answerer.waitForBoxes(before + 2));
  }
}

// A refused file is tried in two ways, through the open dialog and by path. After each, the show
// that was open must be there unchanged.
TEST_F(EditorWindowTest, AFileThatCannotBeOpenedIsRefusedInThePlayersWordsAndTheOpenShowStays) {
  const QString good = File(QStringLiteral("good.seq"), kOddShow);
  auto window = Open(good);
  // Path, frame count, second delay and title together tell the old show from a half-loaded new
  // one.
  const auto showStays = [&] {
    EXPECT_EQ(window->filePath(), QFileInfo(good).absoluteFilePath());
    EXPECT_EQ(window->document().frameCount(), 2u);
    EXPECT_EQ(window->document().delay(1), 200);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("good.seq")));
  };

  // Chosen with File > Open, in the platform's own dialog: it offers shows
  // first, starts beside the show open now and lists a folder quickly.
  const QString bad = File(QStringLiteral("bad.seq"), "# fine so far\n@100\n1x\n0\n0\n");
  QStringList filters;
  QString firstFilter;
  QDir startedIn;
  bool quickListing = false;
  QString title;
  // Stands ready before Ctrl+O. It chooses the bad file, and its callback copies out what the
  // dialog offered, to be checked once the dialog has gone.
  const RealFileDialogChoosing dialog(bad, [&](QFileDialog& offered) {
    filters = offered.nameFilters();
    firstFilter = offered.selectedNameFilter();
    startedIn = offered.directory();
    quickListing = offered.testOption(QFileDialog::DontResolveSymlinks) &&
                   offered.testOption(QFileDialog::DontUseCustomDirectoryIcons);
    title = offered.windowTitle();
  });
  answerer.then(QMessageBox::Ok);
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialog.dialogsShown(), 1);
  ASSERT_TRUE(answerer.waitForBoxes(1));
  // The expected words come from the loader itself, so this holds the editor to the loader's
  // message without repeating its text here.
  EXPECT_EQ(answerer.seen().back().text.toStdString(), sequence::LoadSequenceFile(bad.toStdString(), ".").message);
  EXPECT_EQ(filters, QStringList({QStringLiteral("Sequence files (*.seq)"), QStringLiteral("All files (*)")}));
  EXPECT_EQ(firstFilter, QStringLiteral("Sequence files (*.seq)"));
  EXPECT_EQ(startedIn, QDir(dir.path()));
  EXPECT_TRUE(quickListing);
  EXPECT_EQ(title, QStringLiteral("Open show"));
  showStays();

  // Named as on the command line: what the dialog would not offer.
  for (const QString& path : {dir.filePath(QStringLiteral("missing.seq")), dir.path()}) {
    SCOPED_TRACE(path.toStdString());
    const int before = answerer.seen().size();
    answerer.then(QMessageBox::Ok);
    // Refused both by the return value and by a box, since a caller may need the first and the
    // user the second.
    EXPECT_FALSE(window->openFile(path));
    ASSERT_TRUE(answerer.waitForBoxes(before + 1));
    EXPECT_EQ(answerer.seen().back().text.toStdString(), sequence::LoadSequenceFile(path.toStdString(), ".").message);
    showStays();
  }
}

TEST_F(EditorWindowTest, ClosingWithUnsavedWorkAsksAndCancelKeepsTheWindowDiscardClosesAndDropsTheCopy) {
  auto window = Open(File(QStringLiteral("show.seq"), kOddShow));
  Key(Qt::Key_1);
  // The copy is written some time after the edit, so the wait is that delay plus 3 s of slack for
  // a slow machine.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QFileInfo::exists(window->recoveryPath()); }, EditorWindow::kRecoveryDelayMs + 3000))
      << "no recovery copy of the unsaved work";
  // The copy holds exactly the bytes a save would write at this moment.
  EXPECT_EQ(editor::RecoveryFile::read(window->recoveryPath()).bytes, window->document().Save());

  answerer.then(QMessageBox::Cancel);
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(1));
  // Save is the default, so pressing Enter without reading does not lose the work.
  EXPECT_EQ(answerer.seen()[0].defaultButton, QStringLiteral("Save"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(Unsaved(*window));

  answerer.then(QMessageBox::Discard);
  // Cancel must leave the unsaved state as it was, or this second try would close without asking.
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(2));
  // Closing only hides the window here. The test still owns it, so it can still be asked for its
  // state and its recovery path.
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(QFileInfo::exists(window->recoveryPath()));
}

// Another program's change is played by writing the file directly. The four boxes come in order:
// an offer to load it, a notice, and two questions before overwriting.
TEST_F(EditorWindowTest, AFileChangedOnDiskIsOfferedAgainOrGuardedFromBeingOverwritten) {
  const QString path = File(QStringLiteral("shared.seq"), kOddShow);
  auto window = Open(path);
  const std::string changed = "@300\n1\n0\n0\n";

  // Nothing unsaved: offered again, and taken.
  answerer.then(QMessageBox::Yes);
  // The answer is queued first because no key brings this box up: it appears by itself while the
  // test waits.
  WriteBytes(path, changed);
  ASSERT_TRUE(answerer.waitForBoxes(1)) << "the change went unnoticed";
  EXPECT_EQ(window->document().frameCount(), 1u);
  EXPECT_EQ(window->document().delay(0), 300);

  // Unsaved work: told, and asked before the save overwrites the file.
  Key(Qt::Key_Down);
  Key(Qt::Key_1);
  answerer.then(QMessageBox::Ok);
  // Different text from the first change, so there is really something new to notice.
  WriteBytes(path, changed + "\n# and more\n");
  ASSERT_TRUE(answerer.waitForBoxes(2)) << "the change went unnoticed";
  answerer.then(QMessageBox::Cancel);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(3));
  // After Cancel the other program's bytes are still on disk and the edit is still in the window,
  // so neither side's work is lost.
  EXPECT_EQ(ReadBytes(path), changed + "\n# and more\n");
  EXPECT_TRUE(Unsaved(*window));

  // Asked a second time, because cancelling does not count as consent to overwrite later.
  answerer.then(QMessageBox::Yes);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(4));
  EXPECT_EQ(ReadBytes(path), window->document().Save());
  EXPECT_FALSE(window->isWindowModified());
}

// What is copied is text that the show parser can read. The same paste key then either lays the
// copied lamps over existing frames or puts frames typed elsewhere into the show.
TEST_F(EditorWindowTest, CopiedFramesAreFileTextAndPasteBackAsLampsOrAsFrames) {
  auto window =
      Open(File(QStringLiteral("clip.seq"), "@100\n10000000\n0\n0\n\n@200\n01000000\n0\n0\n\n@300\n0\n0\n0\n"));
  // Lamps 1-2 of frames 1-2.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  const auto asText = editor::FramesFromText(copied->text().toStdString(), ".");
  ASSERT_TRUE(asText.has_value()) << copied->text().toStdString();
  ASSERT_EQ(asText->size(), 2u);
  // The lit lamps of both frames lie inside the selection, so whole frames can be compared
  // although only two lamps of each were selected.
  EXPECT_EQ((*asText)[0], window->document().frame(0));
  EXPECT_EQ((*asText)[1], window->document().frame(1));

  // The lamps at the cursor: frame 3 and past the show's end (left out), lamp 95 and past the last lamp.
  window->grid()->setSelection({});
  window->grid()->setCursor({2, 94});
  Key(Qt::Key_V, Qt::ControlModifier);
  // Lamps paste over what is there and never lengthen the show.
  EXPECT_EQ(window->document().frameCount(), 3u);
  EXPECT_EQ(window->document().lamp(2, 94), 1);
  // The copied second frame has its second lamp lit. It belongs to a fourth frame that does not
  // exist, and if it were squeezed into frame 3, this lamp would be lit.
  EXPECT_EQ(window->document().lamp(2, 95), 0);

  // Frames typed in a text editor go in after the cursor's frame.
  QApplication::clipboard()->setText(
      QString::fromStdString("@40\n11000000\n0\n0\n\n@50\n" + std::string(kDark) + kDark + "10000000.0.0.0\n"));
  window->grid()->setCursor({0, 0});
  Key(Qt::Key_V, Qt::ControlModifier);
  // Three frames plus the two typed ones.
  ASSERT_EQ(window->document().frameCount(), 5u);
  EXPECT_EQ(window->document().delay(1), 40);
  EXPECT_EQ(window->document().delay(2), 50);
  // The third data line begins after two lines of 32, so its first digit is lamp index 64.
  EXPECT_EQ(window->document().lamp(2, 64), 1);
  EXPECT_EQ(window->document().lamp(1, 1), 1);
  // The old second frame, known by its 200 ms, has moved back two places from index 1.
  EXPECT_EQ(window->document().delay(3), 200);

  // Text that is no show pastes nothing, and says where it is wrong in the
  // player's words, the place named as the clipboard's.
  for (const std::string typo : {"@1x\n", "@40\n11000000\n0\n0\n\n@50\n1\n02x\n0\n"}) {
    QApplication::clipboard()->setText(QString::fromStdString(typo));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->document().frameCount(), 5u);
    // Parsing the same text under the clipboard's name gives the very message the status bar
    // should show.
    const auto refused = sequence::ParseSequence(typo, {editor::kClipboardName, "."});
    ASSERT_TRUE(std::holds_alternative<sequence::LoadError>(refused));
    const sequence::LoadError& error = std::get<sequence::LoadError>(refused);
    // A line number of 0 would point nowhere, and the check of the message below would then prove
    // little.
    EXPECT_GT(error.line, 0u);
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), error.message);
    EXPECT_NE(error.message.find("the clipboard line " + std::to_string(error.line)), std::string::npos)
        << error.message;
  }
}

// Names a lamp in two ways, from the menu and by double-click, and then undoes both.
TEST_F(EditorWindowTest, LampNamesAreAskedForAndUndoable) {
  auto window = Open(File(QStringLiteral("named.seq"), kOddShow));
  // From the menu, for the cursor's lamp; a name is one line.
  Key(Qt::Key_Down);
  MenuAction(*window, QStringLiteral("Edit"), QStringLiteral("Lamp name…"))->trigger();
  editor::TypedBox* box = OpenBox(*window, "lampNameBox");
  ASSERT_NE(box, nullptr);
  auto* field = box->findChild<QLineEdit*>(QStringLiteral("name"));
  QString asked;
  // Found by its buddy, the field it names, and not by its text, so the question is checked
  // against the field it really belongs to.
  for (auto* label : box->findChildren<QLabel*>()) {
    if (label->buddy() == field) asked = label->text().remove(QLatin1Char('&'));
  }
  EXPECT_EQ(asked, QStringLiteral("Name of lamp 2 (empty: no name):"));
  // Pasted in, as a line break can only be.
  field->setText(QStringLiteral("porch\nleft"));
  box->accept();
  // Names are kept under the lamp's index, so the lamp shown to the user as 2 is found under 1.
  ASSERT_EQ(window->document().lampNames().count(1), 1u);
  // The line break has become a space, so both words survive on one line.
  EXPECT_EQ(window->document().lampNames().at(1), "porch left");

  // By a double-click on a row's label.
  QTest::mouseDClick(window->grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     window->grid()->labelRect(16).center());
  // An empty answer from TypeIntoBox means the box took what was typed; otherwise it is the
  // refusal.
  EXPECT_EQ(TypeIntoBox(*window, "lampNameBox", "name", QStringLiteral("gate")), QString());
  EXPECT_EQ(window->document().lampNames(), (std::map<int, std::string>{{1, "porch left"}, {16, "gate"}}));

  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(window->document().lampNames().empty());
  // Both names are undone and nothing was saved in between, so the show is back at its clean
  // point.
  EXPECT_FALSE(window->isWindowModified());
}

// The frames shown are collected from the player's signal while it loops, then compared with the
// selection. Each frame lights a different lamp, so the panel cannot match the wrong one by
// chance.
TEST_F(EditorWindowTest, ThePreviewLoopsTheSelectionIntoTheLampPanelWithThePlayheadOnTheGrid) {
  // Four short frames, each lighting a lamp of its own.
  auto window = Open(File(QStringLiteral("loop.seq"),
                          "@20\n10000000\n0\n0\n\n@20\n01000000\n0\n0\n\n"
                          "@20\n00100000\n0\n0\n\n@20\n00010000\n0\n0\n"));
  auto* player = window->findChild<editor::ShowPlayer*>();
  auto* panel = window->findChild<monitor::LampPanel*>(QStringLiteral("lampPanel"));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(panel, nullptr);
  std::vector<std::size_t> shown;
  QObject::connect(player, &editor::ShowPlayer::frameShown, [&](std::size_t frame, const auto&) {
    shown.push_back(frame);
    // Checked as each frame is shown, since stopping takes the playhead away.
    EXPECT_EQ(window->grid()->playhead(), frame);
  });

  // Frames 2 and 3 looped.
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  MenuAction(*window, QStringLiteral("Play"), QStringLiteral("Loop selection"))->trigger();
  Key(Qt::Key_Space);
  // Six frames of a two-frame loop are three rounds, so the jump back to the start is certain to
  // have happened. They need about 120 ms, and the rest of the 3 s is slack.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 6; }, 3000));
  Key(Qt::Key_Space);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(window->grid()->playhead().has_value());
  for (const std::size_t frame : shown) EXPECT_TRUE(frame == 1 || frame == 2) << frame;
  // Extending the selection with Shift left the cursor on its last frame, index 2, so starting at
  // the cursor would give 2 here.
  EXPECT_EQ(shown.front(), 1u) << "a loop plays from the selection's first frame, not the cursor's";
  // Stopped, the panel shows the cursor's frame again.
  const sequence::EncodedFrame atCursor = window->document().encoded(window->grid()->cursor().frame);
  // The panel's bytes match the packet from its second byte on, so the first one is skipped in the
  // comparison.
  EXPECT_TRUE(std::equal(panel->frame().begin(), panel->frame().end(), atCursor.packet.begin() + 1));

  MenuAction(*window, QStringLiteral("Play"), QStringLiteral("Quarter speed"))->trigger();
  // Slowdown divides the speed, so a quarter of the speed is 4.
  EXPECT_EQ(player->slowdown(), 4);
}

TEST_F(EditorWindowTest, SpacePlaysAndStopsAndTheControllerToggleShowsWhyTheControllerCannotBeHad) {
  // Made before the window and so destroyed after it, which keeps the terminal there for as long
  // as the window might use it.
  ControllerTerminal controller;
  auto window = Open(File(QStringLiteral("play.seq"), kOddShow));
  auto* player = window->findChild<editor::ShowPlayer*>();
  ASSERT_NE(player, nullptr);
  Key(Qt::Key_Space);
  EXPECT_TRUE(player->isPlaying());
  Key(Qt::Key_Space);
  EXPECT_FALSE(player->isPlaying());

  auto* state = window->findChild<QLabel*>(QStringLiteral("controllerState"));
  auto* send = window->findChild<QAction*>(QStringLiteral("actionSend"));
  ASSERT_NE(state, nullptr);
  ASSERT_NE(send, nullptr);
  // A path inside the test's own folder where nothing exists, so opening it must fail on any
  // machine.
  qputenv("ORVANELLE_PORT", dir.filePath(QStringLiteral("no-such-port")).toUtf8());
  Key(Qt::Key_L, Qt::ControlModifier);
  // The toggle springs back, so a checked item means that sending really began.
  EXPECT_FALSE(send->isChecked());
  EXPECT_FALSE(player->controllerMessage().isEmpty());
  EXPECT_EQ(state->text(), editor::ControllerFailureText(player->controllerFailure()));

  controller.becomeTheProgramsPort();
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(send->isChecked());
  EXPECT_EQ(state->text(), QStringLiteral("Sending to the controller on ") + controller.path());
  // Switching off must let go of the port as well, which the terminal's side sees as a hang-up.
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(send->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller.hungUp(); }, 2000)) << "the port was kept";
}

// Time typed and read: a 4:00 show at 50 ms from a new one in one box, a
// range typed as times and read back off the status bar, a total spread
// over the selection to the exact ms, and typing a box does not take is
// refused with a word, leaving the show as it was.
TEST_F(EditorWindowTest, TypedTimesMakeTheShowAndTheStatusBarReadsThemBack) {
  // An empty path opens a new show with no file behind it.
  auto window = Open(QString());
  const auto shown = [&](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); };

  MenuAction(*window, QStringLiteral("Frames"), QStringLiteral("Set show length…"))->trigger();
  // The last argument leaves the box open, so that the second field can be filled before both are
  // taken together.
  TypeIntoBox(*window, "showLengthBox", "length", QStringLiteral("4:00"), false);
  EXPECT_EQ(TypeIntoBox(*window, "showLengthBox", "delay", QStringLiteral("50")), QString());
  // 240,000 ms at 50 ms a frame is 4,800 frames.
  EXPECT_EQ(window->document().frameCount(), 4800u);
  EXPECT_EQ(window->document().lengthMs(), 240000);
  EXPECT_EQ(shown("showLength"), QStringLiteral("show 4,800 frames · 4:00.000"));

  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  TypeIntoBox(*window, "selectRangeBox", "lamps", QStringLiteral("1-32"), false);
  // The refused box stays open with its text, which is why the corrected range below can be typed
  // without calling it up again.
  const QString refused = TypeIntoBox(*window, "selectRangeBox", "frames", QStringLiteral("0:20.000-0:20.5x"));
  EXPECT_TRUE(refused.contains(QStringLiteral("neither a frame number nor a time"))) << refused.toStdString();
  EXPECT_EQ(TypeIntoBox(*window, "selectRangeBox", "frames", QStringLiteral("0:20.000-0:20.500")), QString());
  // 20,000 ms at 50 ms a frame puts 400 frames before the range, so it starts at frame 401. The
  // 500 ms hold ten frames. The end time is where frame 410 stops, so frame 411 is not included.
  EXPECT_EQ(shown("selectedRange"), QStringLiteral("frames 401–410 · 0:20.000–0:20.500 · 0.500 s · lamps 1–32"));
  // Taking the range also scrolls to it, since frame 410 must be in view.
  EXPECT_GE(window->grid()->visibleCells().firstFrame + window->grid()->visibleCells().frameCount, 410u);

  // Ctrl+D: what the box does not show is refused; a total is spread exactly.
  const struct {
    const char* typed;
    bool total;
    const char* refusal;  // empty when taken
  } typed[] = {{"12.5", false, "not a whole number of milliseconds"},
               {"1e9", false, "not a whole number of milliseconds"},
               {"99999999999999999999", false, "the longest is 2147483647 ms"},
               {"0.503 s", true, ""}};
  for (const auto& t : typed) {
    // Opened afresh for each entry: a refusal is closed at the end of its round, and an entry that
    // is taken closes the box itself.
    Key(Qt::Key_D, Qt::ControlModifier);
    auto* box = OpenBox(*window, "delayBox");
    ASSERT_NE(box, nullptr);
    // Chosen before typing, because the same value means a delay for each frame or one total for
    // all ten.
    box->findChild<QRadioButton*>(QString::fromLatin1(t.total ? "total" : "each"))->setChecked(true);
    const QString refusal = TypeIntoBox(*window, "delayBox", "value", QString::fromLatin1(t.typed));
    if (*t.refusal == '\0') {
      EXPECT_EQ(refusal, QString()) << t.typed;
      continue;
    }
    EXPECT_TRUE(refusal.contains(QString::fromLatin1(t.refusal))) << t.typed << ": " << refusal.toStdString();
    EXPECT_EQ(window->document().delay(400), 50) << "refused: nothing changed";
    box->reject();
  }
  // 503 ms over ten frames is 50 each with 3 left over, so three frames get 51 and seven keep 50.
  // Rounding every frame alike would give 500 or 510.
  std::int64_t sum = 0;
  for (std::size_t frame = 400; frame < 410; ++frame) {
    sum += window->document().delay(frame);
    EXPECT_GE(window->document().delay(frame), 50);
    EXPECT_LE(window->document().delay(frame), 51);
  }
  EXPECT_EQ(sum, 503);
  // The frame just after the selection keeps its delay.
  EXPECT_EQ(window->document().delay(410), 50);

  // Go to a time, and to a frame.
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(TypeIntoBox(*window, "goToBox", "place", QStringLiteral("3:00")), QString());
  // Index 3,599 now starts at 3,599 × 50 + 3 = 179,953 ms and lasts until 180,003, so the time
  // 180,000 falls inside it.
  EXPECT_EQ(window->grid()->cursor().frame, editor::FrameAt(window->document(), 180000));
  Key(Qt::Key_G, Qt::ControlModifier);
  // One past the last of the 4,800 frames, so this checks the boundary itself.
  EXPECT_TRUE(TypeIntoBox(*window, "goToBox", "place", QStringLiteral("4801")).contains(QStringLiteral("no frame")));
  OpenBox(*window, "goToBox")->reject();
  // 3:00 is within frame 3,600: the spread above moved every later frame 3 ms on.
  EXPECT_EQ(shown("cursorPlace").toStdString(), "frame 3,600 \u00b7 2:59.953 \u00b7 lamp 1");

  // Zoom to fit shows the whole show, in both layouts.
  for (const char* layout : {"Time", "Frames"}) {
    MenuAction(*window, QStringLiteral("View"), QString::fromLatin1(layout))->trigger();
    Key(Qt::Key_0, Qt::ControlModifier);
    const editor::GridRect all = window->grid()->visibleCells();
    EXPECT_EQ(all.firstFrame, 0u) << layout;
    EXPECT_EQ(all.frameCount, 4800u) << layout;
  }
}

// The mouse and keys as people use them: the header selects frames, Alt
// keeps a click from painting, Delete darkens, a right click offers the
// edits, and undo brings back into view what it changed.
TEST_F(EditorWindowTest, HeaderClicksAltClicksDeleteAndTheRightClickMenu) {
  auto window = Open(File(QStringLiteral("many.seq"), Frames(3000)));
  editor::GridView* grid = window->grid();
  QWidget* port = grid->viewport();
  const QPoint header = grid->columnHeaderRect(4).center();
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, header);
  // Shift extends from the header clicked before: columns 4 to 7, both included, are four frames,
  // and the cursor goes to the last one.
  QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, grid->columnHeaderRect(7).center());
  editor::GridRect selection = grid->selection();
  EXPECT_EQ(selection.firstFrame, 4u);
  EXPECT_EQ(selection.frameCount, 4u);
  EXPECT_EQ(selection.lampCount, editor::kLamps);
  EXPECT_EQ(grid->cursor().frame, 7u);

  Key(Qt::Key_1);
  // Every lamp of the four selected frames, which shows that a header selects whole columns.
  EXPECT_EQ(LitCount(window->document()), 4u * editor::kLamps);
  Key(Qt::Key_Delete);
  EXPECT_EQ(LitCount(window->document()), 0u);
  EXPECT_EQ(window->document().frameCount(), 3000u) << "Delete darkens; it never removes frames";

  QTest::mouseClick(port, Qt::LeftButton, Qt::AltModifier, grid->cellRect({2, 9}).center());
  EXPECT_EQ(grid->cursor(), (GridCell{2, 9}));
  EXPECT_EQ(LitCount(window->document()), 0u) << "Alt+click moves the cursor without painting";
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, grid->labelRect(40).center());
  // A label belongs to a lamp and not to a frame, so the cursor's frame stays at 2.
  EXPECT_EQ(grid->cursor(), (GridCell{2, 40}));
  EXPECT_EQ(LitCount(window->document()), 0u) << "so does a click on a lamp's label";

  // A right click on a cell offers the edits; on the header, the frames' ones.
  for (const bool onHeader : {false, true}) {
    const QPoint at = onHeader ? grid->columnHeaderRect(5).center() : grid->cellRect({5, 20}).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    // The menu event is sent directly because platforms differ in whether pressing or releasing
    // the right button raises it. The menu has to open without blocking, or this call would not
    // return before the menu was closed.
    QApplication::sendEvent(port, &menu);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr) << onHeader;
    QStringList items;
    for (QAction* action : shown->actions()) items << action->text().remove(QLatin1Char('&'));
    for (const char* item : {"Cut", "Copy", "Paste", "Patterns", "Insert frame", "Remove frames", "Set delay…"}) {
      // Read as UTF-8 for the ellipsis in the last item, which Latin-1 would turn into three wrong
      // characters.
      EXPECT_TRUE(items.contains(QString::fromUtf8(item))) << item << " on the header: " << onHeader;
    }
    // The right click has moved the cursor to the clicked frame, so the menu's edits act where the
    // user pointed.
    EXPECT_EQ(grid->cursor().frame, 5u);
    // Closed so that the next round cannot take this menu for its own.
    shown->close();
  }

  // An undo far from the cursor brings the change into view.
  grid->setSelection({});
  grid->setCursor({2900, 0});
  Key(Qt::Key_1);
  grid->setCursor({0, 0});
  // A precondition: if frame 2900 were already in view, the check after the undo would prove
  // nothing.
  ASSERT_LT(grid->visibleCells().firstFrame + grid->visibleCells().frameCount, 2900u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  const editor::GridRect shownNow = grid->visibleCells();
  // The two checks together place frame 2900 inside the visible range, whose end is first plus
  // count and is not itself included.
  EXPECT_LE(shownNow.firstFrame, 2900u);
  EXPECT_GT(shownNow.firstFrame + shownNow.frameCount, 2900u);
}

// Every menu and every item in it has a letter of its own for Alt, as
// Windows users reach them, and so has every label of the window's boxes.
TEST_F(EditorWindowTest, EveryMenuItemAndBoxLabelHasAnAltLetterOfItsOwn) {
  auto window = Open(File(QStringLiteral("letters.seq"), Frames(3)));
  // Lower-cased, because Alt takes no notice of case and "&Save" would clash with "&set". An empty
  // QChar stands for a text with no letter marked.
  const auto letterOf = [](const QString& text) -> QChar {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
  };
  // A std::function and not a plain lambda, since it calls itself for submenus and needs a name to
  // do so.
  std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& items,
                                                                          const QString& where) {
    // A new map for every menu, because letters must differ only among the items shown together.
    std::map<QChar, QString> taken;
    for (QAction* item : items) {
      if (item->isSeparator()) continue;
      const QChar letter = letterOf(item->text());
      EXPECT_FALSE(letter.isNull()) << where.toStdString() << ": " << item->text().toStdString() << " has no letter";
      if (letter.isNull()) continue;
      // emplace keeps the first owner of a letter, so on a clash the message can name both items.
      const auto [place, fresh] = taken.emplace(letter, item->text());
      EXPECT_TRUE(fresh) << where.toStdString() << ": " << item->text().toStdString() << " and "
                         << place->second.toStdString() << " share a letter";
      if (item->menu() != nullptr) check(item->menu()->actions(), item->text());
    }
  };
  check(window->menuBar()->actions(), QStringLiteral("the menu bar"));

  for (const char* action : {"actionGoTo", "actionSelectRange", "actionShowLength", "actionAppend", "actionSetDelay",
                             "actionPatternRepeat", "actionLampName"}) {
    window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    editor::TypedBox* box = nullptr;
    for (auto* shown : window->findChildren<editor::TypedBox*>()) {
      // Looks for the one that is showing, since findChildren also returns hidden boxes.
      if (shown->isVisible()) box = shown;
    }
    ASSERT_NE(box, nullptr) << action;
    std::map<QChar, QString> taken;
    for (QWidget* labelled : box->findChildren<QWidget*>()) {
      QString text;
      // Only a label with a buddy uses its letter, to move the focus to that field. Plain labels
      // stay empty here and are passed over.
      if (auto* label = qobject_cast<QLabel*>(labelled); label != nullptr && label->buddy() != nullptr)
        text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(labelled)) text = button->text();
      if (text.isEmpty()) continue;
      const QChar letter = letterOf(text);
      EXPECT_FALSE(letter.isNull()) << action << ": " << text.toStdString() << " has no letter";
      if (letter.isNull()) continue;
      const auto [place, fresh] = taken.emplace(letter, text);
      EXPECT_TRUE(fresh) << action << ": " << text.toStdString() << " and " << place->second.toStdString();
    }
    // Closed so that the next action's box is the only visible one when it is looked for.
    box->reject();
  }
}

// Opened the first time on a 1080p screen, every lamp is in view, and the
// lamp panel shows the cursor's frame while nothing plays.
TEST_F(EditorWindowTest, OnA1080pScreenEveryLampIsInViewAndTheLampPanelShowsTheCursorsFrame) {
  auto window = Open(File(QStringLiteral("fit.seq"), "@100\n1\n0\n0\n\n@100\n0\n0\n00000001\n"));
  // The 1,040 pixels of height are what a 40-pixel taskbar leaves of 1,080.
  const QSize size = EditorWindow::DefaultSize(QRect(0, 0, 1920, 1040));
  window->resize(size);
  // Lets the resize reach the grid before it is measured.
  QApplication::processEvents();
  EXPECT_LE(window->frameGeometry().height(), 1080 - 40) << "room for a taskbar";
  EXPECT_EQ(window->grid()->visibleCells().lampCount, editor::kLamps);
  EXPECT_EQ(window->grid()->visibleCells().firstLamp, 0);

  const auto* panel = window->findChild<monitor::LampPanel*>(QStringLiteral("lampPanel"));
  ASSERT_NE(panel, nullptr);
  // Frame 1 comes before frame 0 because the cursor starts on 0. Each step is then a real move,
  // and the panel has to change both times.
  for (std::size_t frame : {1u, 0u}) {
    window->grid()->setCursor({frame, 0});
    const sequence::EncodedFrame encoded = window->document().encoded(frame);
    EXPECT_TRUE(std::equal(panel->frame().begin(), panel->frame().end(), encoded.packet.begin() + 1)) << frame;
  }
}

// The window keeps its size, view and zoom for next time; lamps kept at the
// font's height, not fitted, scroll instead.
TEST_F(EditorWindowTest, TheViewIsKeptForNextTimeAndLampsNotFittedScroll) {
  const QString path = File(QStringLiteral("kept.seq"), Frames(300));
  // Outside the block because it has to outlive the first window.
  editor::GridView::Zoom zoom;
  {
    // The block makes sure the first window is closed and destroyed before the second opens, so
    // the two share only what was stored.
    auto window = Open(path);
    window->resize(1111, 777);
    MenuAction(*window, QStringLiteral("View"), QStringLiteral("Time"))->trigger();
    Key(Qt::Key_Plus, Qt::ControlModifier);
    // Fitting is on at first, so triggering the item once turns it off.
    MenuAction(*window, QStringLiteral("View"), QStringLiteral("Fit lamps to height"))->trigger();
    EXPECT_FALSE(window->grid()->fitsLampsToHeight());
    EXPECT_LT(window->grid()->visibleCells().lampCount, editor::kLamps);
    // The lamps no longer all fit, so the scroll bar must have somewhere to go.
    EXPECT_GT(window->grid()->verticalScrollBar()->maximum(), 0);
    zoom = window->grid()->zoom();
    window->close();
  }
  auto again = Open(path);
  EXPECT_EQ(again->size(), QSize(1111, 777));
  EXPECT_EQ(again->grid()->layout(), editor::GridView::Layout::kTime);
  EXPECT_DOUBLE_EQ(again->grid()->zoom().pixelsPerMs, zoom.pixelsPerMs);
  EXPECT_FALSE(again->grid()->fitsLampsToHeight());
  // The menu's check marks must follow the restored view too, or the next click on an item would
  // seem to do the opposite.
  EXPECT_TRUE(again->findChild<QAction*>(QStringLiteral("actionTimeLayout"))->isChecked());
  EXPECT_FALSE(again->findChild<QAction*>(QStringLiteral("actionFitLamps"))->isChecked());
}

}  // namespace
