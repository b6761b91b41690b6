// The editor's window over untrusted clipboard data, at the loader's size
// limit, saving a file with other names, and starting after a killed save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>

#include "device/port_messages.h"
#include "device/port_name.h"
#include "editor/lamp_clipboard.h"
#include "sequence/load_messages.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/controller_terminal.h"

namespace {

const std::string kShow = "@100\n1\n0\n0\n\n@200\n0\n0\n0\n";

class EditorWindowFilesTest : public ::testing::Test {
 protected:
  // Set before a test opens its window, so recovery copies and kept settings go to the temporary
  // directory and not to the user's own.
  EditorWindowFilesTest() { KeepRecoveryCopiesIn(dir); }

  static QString StatusOf(editor::EditorWindow& window) { return window.statusBar()->currentMessage(); }

  static void PutLamps(const QByteArray& bytes) {
    // No parent and no delete: the clipboard takes ownership in setMimeData.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(editor::kLampBlockType), bytes);
    QApplication::clipboard()->setMimeData(data);
  }

  QTemporaryDir dir;
  // A message box that no test has queued an answer for is rejected and fails the test.
  BoxAnswerer answerer;
};

TEST_F(EditorWindowFilesTest, LampsOnTheClipboardThatLieAboutTheirSizeAreRefusedWithAWordAndTheShowStays) {
  auto window = OpenEditor(WriteBytes(dir.filePath(QStringLiteral("clip.seq")), kShow));
  // A block starts with two counts, and the digits follow. 18446744073709551615 is 2^64 - 1, so a
  // size sum done on it can wrap around; 96 times 4000000000 is 384 billion lamps that no storage
  // should be set aside for; 1 3 promises three digits and brings one.
  for (const QByteArray& lie :
       {QByteArray("1 18446744073709551615\n1\n"), QByteArray("96 4000000000\n"), QByteArray("1 3\n1\n")}) {
    SCOPED_TRACE(lie.toStdString());
    PutLamps(lie);
    PressKey(*window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(
        StatusOf(*window).startsWith(QStringLiteral("the clipboard's lamps cannot be pasted: it says it holds")))
        << StatusOf(*window).toStdString();
    EXPECT_EQ(window->document().Save(), kShow);
    EXPECT_EQ(window->undoStack()->count(), 0);
  }
}

TEST_F(EditorWindowFilesTest, EveryEditThatWouldTakeTheShowPastTheLoadersLimitIsRefusedBeforeItIsMade) {
  // A show 20 bytes short of the limit, nearly all of it one comment line:
  // one frame lit in the house form, a frame more, a lamp's name, all pass it.
  const std::string frame = "@1\n1\n0\n0\n";
  // The 3 stands for the "# " and the line's end: 2 + fill + 1 + 9 bytes of frame make the limit
  // less 20.
  const std::size_t fill = sequence::kLargestFileBytes - 20 - frame.size() - 3;
  const QString path = dir.filePath(QStringLiteral("full.seq"));
  {
    // The enclosing block ends the stream's life, so that all bytes are written out before the
    // window reads the file.
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "# " << std::string(fill, 'x') << '\n' << frame;
  }
  auto window = OpenEditor(path);
  ASSERT_EQ(window->document().frameCount(), 1U);
  const std::size_t size = window->document().SavedSize();
  ASSERT_EQ(size, sequence::kLargestFileBytes - 20);

  // Each edit gives the box's refusal where it asks in a box of its own,
  // else nothing, and the status bar says it.
  const struct {
    const char* name;
    std::function<QString()> edit;
  } edits[] = {
      {"lighting a lamp",
       [&] {
         PressKey(*window, Qt::Key_Right);
         PressKey(*window, Qt::Key_1);
         return QString();
       }},
      {"clicking a cell",
       [&] {
         QWidget* viewport = window->grid()->viewport();
         QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, window->grid()->cellRect({0, 5}).center());
         return QString();
       }},
      {"inserting a frame",
       [&] {
         PressKey(*window, Qt::Key_Insert);
         return QString();
       }},
      {"pasting lamps",
       [&] {
         // Two digits, as the counts say: this block is well formed, so only the show's size can
         // be the ground for refusing it.
         PutLamps("2 1\n01\n");
         PressKey(*window, Qt::Key_V, Qt::ControlModifier);
         return QString();
       }},
      {"pasting frames",
       [&] {
         // setText replaces the whole clipboard, the lamp block of the row before included, so
         // Ctrl+V now finds only frames as text.
         QApplication::clipboard()->setText(QStringLiteral("@5\n1\n1\n1\n"));
         PressKey(*window, Qt::Key_V, Qt::ControlModifier);
         return QString();
       }},
      {"setting the delay",
       [&] {
         // The largest 32-bit signed number. Its ten digits in place of one add nine bytes, fewer
         // than the 20 left, so the refusal has to count more than the number itself.
         PressKey(*window, Qt::Key_D, Qt::ControlModifier);
         return TypeIntoBox(*window, "delayBox", "value", QStringLiteral("2147483647"));
       }},
      {"repeating frames",
       [&] {
         window->findChild<QAction*>(QStringLiteral("actionPatternRepeat"))->trigger();
         return TypeIntoBox(*window, "repeatBox", "times", QStringLiteral("1"));
       }},
      {"naming a lamp",
       [&] {
         window->findChild<QAction*>(QStringLiteral("actionLampName"))->trigger();
         return TypeIntoBox(*window, "lampNameBox", "name", QStringLiteral("porch lamp"));
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    // All rows expect the same words, so a message left from the row before would pass for this
    // one's.
    window->statusBar()->clearMessage();
    const QString refused = e.edit();
    EXPECT_TRUE(answerer.allAnswered());
    const QString said = refused.isEmpty() ? StatusOf(*window) : refused;
    // A box that refuses stays open with its text; it is closed here so the next row starts from
    // the window.
    for (auto* box : window->findChildren<editor::TypedBox*>()) box->close();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("that edit is not made, as the show would no longer load: it is too "
                                       "large to load (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("; the largest is 256 MB)"))) << said.toStdString();
    EXPECT_EQ(window->undoStack()->count(), 0);
    EXPECT_EQ(window->document().SavedSize(), size);
    EXPECT_EQ(window->document().frameCount(), 1U);
  }
}

TEST_F(EditorWindowFilesTest, SavingAFileWithOtherNamesSaysTheyAreSplitBeforeItIsReplaced) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("show.seq")), kShow);
  const QString other = dir.filePath(QStringLiteral("same-show.seq"));
  // A hard link: both names now lead to the same file, so a write in place would show under
  // either.
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  auto window = OpenEditor(path);
  PressKey(*window, Qt::Key_Right);
  PressKey(*window, Qt::Key_1);

  // Queued before the key is pressed, as the box is answered the moment it shows.
  answerer.then(QMessageBox::Cancel);
  PressKey(*window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_EQ(
      answerer.seen().back().text.toStdString(),
      editor::SaveLosesQuestion("show.seq", {"splits it from its 1 other name (hard links), which keep the old show"}));
  EXPECT_EQ(ReadBytes(path), kShow);
  EXPECT_TRUE(window->isWindowModified());

  answerer.then(QMessageBox::Save);
  PressKey(*window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(2));
  EXPECT_EQ(ReadBytes(path), window->document().Save());
  // The other name still holds the old bytes, which shows that the save put a new file under the
  // name instead of writing into the shared one.
  EXPECT_EQ(ReadBytes(other), kShow);
  EXPECT_FALSE(window->isWindowModified());
}

TEST_F(EditorWindowFilesTest, WhatAKilledSaveLeftBesideTheShowGoesAtTheNextStartOnItWhileARunningSavesStays) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("show.seq")), kShow);
  // Gets the number of a process that has ended: the child leaves at once, by _exit so that it
  // runs none of this process's exit handlers, and is waited for, so it does not linger as a
  // zombie.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const QString killed = WriteBytes(dir.filePath(QStringLiteral(".show.seq.%1.saving").arg(ended)), "@1\n");
  // The parent of this test is alive while it runs, so its number stands for a save still going
  // on.
  const QString running = WriteBytes(dir.filePath(QStringLiteral(".show.seq.%1.saving").arg(::getppid())), "@2\n");
  // The same ended number, but the name belongs to a save of show.seq.bak; a match on the start
  // .show.seq. alone would take it too.
  const QString otherShows = WriteBytes(dir.filePath(QStringLiteral(".show.seq.bak.%1.saving").arg(ended)), "@3\n");
  auto window = OpenEditor(path);
  EXPECT_FALSE(QFileInfo::exists(killed));
  EXPECT_TRUE(QFileInfo::exists(running));
  EXPECT_TRUE(QFileInfo::exists(otherShows));
}

// The editor turns sending off when the port fails and never tries again by
// itself: its words say so, not what the player does, and say so when the
// player is what holds the port.
TEST_F(EditorWindowFilesTest, TheLiveOutputIsRefusedOrLostInTheEditorsOwnTrueWords) {
  ControllerTerminal controller;
  // Kept to be put back at the end; a null value means unset, which an empty one does not.
  const QByteArray portBefore = qgetenv("ORVANELLE_PORT");
  auto window = OpenEditor(WriteBytes(dir.filePath(QStringLiteral("play.seq")), kShow));
  auto* state = window->findChild<QLabel*>(QStringLiteral("controllerState"));
  auto* send = window->findChild<QAction*>(QStringLiteral("actionSend"));
  ASSERT_NE(state, nullptr);
  ASSERT_NE(send, nullptr);
  // Ctrl+L is a toggle. Each refusal leaves sending off, so each press here is another try to turn
  // it on.
  const auto turnOn = [&] { PressKey(*window, Qt::Key_L, Qt::ControlModifier); };
  const auto notThePlayers = [&](const QString& said) {
    EXPECT_FALSE(said.contains(QStringLiteral("tries again"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("reconnects"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("sending to the controller is off: turn it on again (Ctrl+L)")))
        << said.toStdString();
  };

  const struct {
    const char* name;
    QByteArray port;
    const char* said;
  } refused[] = {
      {"no such port", dir.filePath(QStringLiteral("no-such-port")).toUtf8(), "No such file or directory"},
      {"a device that is no serial port", "/dev/null", "cannot open /dev/null: it is not a serial port"},
      {"a file", WriteBytes(dir.filePath(QStringLiteral("a-file")), "x").toUtf8(), "it is not a serial port"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    qputenv("ORVANELLE_PORT", c.port);
    turnOn();
    EXPECT_FALSE(send->isChecked());
    EXPECT_TRUE(state->text().contains(QString::fromUtf8(c.said))) << state->text().toStdString();
    notThePlayers(state->text());
  }

  qputenv("ORVANELLE_PORT", "");
  turnOn();
  EXPECT_FALSE(send->isChecked());
  EXPECT_EQ(state->text(), device::EmptyPortNameMessage()) << "an empty name was taken for the first port";

  {
    // Orvanelle itself playing on the port.
    controller.becomeTheProgramsPort();
    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player.setProcessEnvironment(environment);
    player.start(QStringLiteral(ORVANELLE_PLAYER_PROGRAM), {});
    ASSERT_TRUE(player.waitForStarted(5000));
    // A started process does not hold the port yet. Trying before it does could give the port to
    // the editor.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device::PortHolder(device::DeviceFor(controller.path())).kind == device::OpenProblem::kInUse; },
        10000))
        << "Orvanelle did not take the port";
    turnOn();
    EXPECT_FALSE(send->isChecked());
    EXPECT_TRUE(state->text().contains(QStringLiteral("Orvanelle is playing on it"))) << state->text().toStdString();
    notThePlayers(state->text());
    // kill() gives the player no chance to clean up, and the wait lets its process end before the
    // port is tried again.
    player.kill();
    player.waitForFinished(5000);
  }

  controller.becomeTheProgramsPort();
  // Until the killed player's lock is found stale.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The wait stops at the first success, so the toggle is not pressed again once sending is
        // on.
        turnOn();
        return send->isChecked();
      },
      5000));
  PressKey(*window, Qt::Key_Space);
  // A packet received proves sending was live, so what follows is the loss of a working port and
  // not another refusal.
  ASSERT_TRUE(controller.waitForPackets(1, std::chrono::seconds(5)));
  controller.unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !send->isChecked(); }, 5000));
  EXPECT_TRUE(state->text().startsWith(QStringLiteral("lost the light controller on "))) << state->text().toStdString();
  notThePlayers(state->text());
  if (portBefore.isNull()) {
    qunsetenv("ORVANELLE_PORT");
  } else {
    qputenv("ORVANELLE_PORT", portBefore);
  }
}

}  // namespace
