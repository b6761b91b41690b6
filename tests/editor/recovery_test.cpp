// Unsaved work outliving the editor: an editor process killed after an
// edit, and the editor started again on the same show.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QUrl>
#include <set>
#include <vector>

#include "editor/recovery_file.h"
#include "tests/editor/editor_test_support.h"

namespace {

// Two dark frames, ending right after the last data line. Opened and saved without an edit, the
// show must give these very bytes, which the damaged-copy test relies on.
const std::string kShow = "# kept\n@100\n0\n0\n0\n\n@200\n0\n0\n0\n";

// Gives bare names, not paths, and counts only files ending in .recovery, so copies set aside as
// .damaged are left out.
QStringList CopiesIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

// True once the process `pid` handles SIGTERM itself, as the editor does from
// before its window opens.
bool CatchesTermination(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // SigCgt is a hexadecimal mask in which signal n has bit n - 1. The text after the 7
    // characters of the name is trimmed and read in base 16; SIGTERM is 15, so bit 14 counts, and
    // a mask of 4000 gives true.
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// Leaves a recovery copy behind by running a helper editor and killing it, then opens the show in
// this process and answers the boxes that come up.
class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() { KeepRecoveryCopiesIn(dir); }

  void SetUpChild(QProcess& child) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child must keep its copies in the folder that RecoveryFile::folder() names in this
    // process, or CopiesIn would not find them.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    // Errors go to the test's own error output; standard output stays apart, as EditAndKeep waits
    // for a word on it.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }

  // An editor on `path` (a new show when empty) that lit `lamp` (from 1)
  // of frame 1 and kept its copy, running until `child` is killed.
  void EditAndKeep(QProcess& child, const QString& path, int lamp = 1) {
    SetUpChild(child);
    child.start(QStringLiteral(ORVANELLE_RECOVERY_CHILD), {path, QString::number(lamp)});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The output can come in pieces, so it is gathered and searched whole. The wait also
          // ends when the child does, so an editor that fails at once does not cost the full 15
          // seconds.
          said += child.readAllStandardOutput();
          return said.contains("kept") || child.state() == QProcess::NotRunning;
        },
        15000));
    ASSERT_TRUE(said.contains("kept")) << "the editor kept no copy";
  }

  // SIGKILL cannot be caught, so the editor gets no chance to tidy up, and its copy stays on disk.
  // Waiting for the end makes sure that it no longer runs when the next editor looks for copies.
  void Kill(QProcess& child) {
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  }

  void EditAndKill(const QString& path, int lamp = 1) {
    QProcess child;
    EditAndKeep(child, path, lamp);
    Kill(child);
  }

  QTemporaryDir dir;
  BoxAnswerer answerer;
};

TEST_F(RecoveryTest, WorkOfAKilledEditorIsOfferedBackWithRestoreFirstAndItsCopyGoesOnSaveOrDiscard) {
  struct Case {
    const char* name;
    bool titled;
    const char* answer;
    bool fileGone;  // taken away after the kill
  };
  const Case cases[] = {
      {"a file, restored", true, "Restore", false},
      {"a new show, restored", false, "Restore", false},
      {"a file, discarded", true, "Discard", false},
      {"a file gone since, restored", true, "Restore", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The titled cases share one file, which an earlier case may have saved over, so each starts
    // from kShow written afresh.
    const QString path = c.titled ? WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow) : QString();
    EditAndKill(path);
    ASSERT_FALSE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());
    if (c.fileGone) QFile::remove(path);

    // A file that is gone brings one more box, saying that it cannot be opened, ahead of the
    // offer. With no boxes seen so far, that case would wait for 2 and the others for 1.
    const int before = answerer.seen().size() + (c.fileGone ? 1 : 0);
    if (c.fileGone) answerer.then(QMessageBox::Ok);  // it cannot be opened
    answerer.then(QString::fromLatin1(c.answer));
    auto window = OpenEditor(path);
    ASSERT_TRUE(answerer.waitForBoxes(before + 1)) << "the work was not offered back";
    EXPECT_EQ(answerer.seen().back().defaultButton, QStringLiteral("Restore"));
    EXPECT_TRUE(window->windowTitle().contains(c.titled ? QStringLiteral("kept.seq") : QStringLiteral("untitled.seq")));

    if (QString::fromLatin1(c.answer) == QStringLiteral("Discard")) {
      EXPECT_EQ(window->document().lamp(0, 0), 0) << "the show as on disk";
      EXPECT_FALSE(window->isWindowModified());
      EXPECT_TRUE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());
      continue;
    }
    EXPECT_EQ(window->document().lamp(0, 0), 1) << "the edit came back";
    EXPECT_TRUE(window->isWindowModified());

    const QString saved = c.titled ? path : dir.filePath(QStringLiteral("saved.seq"));
    FileChooserAnswers chooser;
    if (!c.titled) chooser.thenChoose(saved);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    if (!c.titled) {
      ASSERT_EQ(chooser.questions().size(), 1);
      EXPECT_EQ(chooser.questions()[0].purpose, program::FileQuestion::Purpose::kSave);
      EXPECT_EQ(QFileInfo(chooser.questions()[0].start).fileName(), QStringLiteral("show.seq"));
    }
    EXPECT_TRUE(chooser.allAnswered());
    EXPECT_EQ(ReadBytes(saved), window->document().Save());
    EXPECT_NE(ReadBytes(saved), kShow);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());
  }
}

TEST_F(RecoveryTest, EndedByTheSystemTheEditorKeepsUnsavedWorkWithoutAsking) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("ending.seq")), kShow);
  auto window = OpenEditor(path);
  PressKey(*window, Qt::Key_1);
  window->closeForSystem();  // before the copy's timer: no box may come
  EXPECT_FALSE(window->isVisible());
  // The copy is compared with the document in memory, so the close itself must have written it,
  // not left it to the timer.
  EXPECT_EQ(editor::RecoveryFile::read(window->recoveryPath()).bytes, window->document().Save());
  EXPECT_EQ(ReadBytes(path), kShow);
}

TEST_F(RecoveryTest, TheProgramEndedWhileItOffersWorkBackKeepsTheWorkForNextTime) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow);
  EditAndKill(path);
  const QStringList copies = CopiesIn(editor::RecoveryFile::folder());
  ASSERT_EQ(copies.size(), 1);
  const QString copy = QDir(editor::RecoveryFile::folder()).filePath(copies.front());
  const std::string kept = ReadBytes(copy);

  QProcess editor;
  SetUpChild(editor);
  editor.start(QStringLiteral(ORVANELLE_EDITOR_PROGRAM), {path});
  ASSERT_TRUE(editor.waitForStarted(5000));
  // Until the editor has its own handler, SIGTERM would kill it outright, and the checks below for
  // a normal exit would fail.
  ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesTermination(editor.processId()); }, 10000));
  ::kill(static_cast<pid_t>(editor.processId()), SIGTERM);
  ASSERT_TRUE(editor.waitForFinished(5000));
  EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(editor.exitCode(), 128 + SIGTERM);
  EXPECT_EQ(ReadBytes(copy), kept);
}

TEST_F(RecoveryTest, SteadyEditingIsCopiedWithinTheDelayOfItsFirstEditAndAgainWhileItGoesOn) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("steady.seq")), kShow);
  auto window = OpenEditor(path);
  // An edit every third of the delay, for as long as the test looks.
  QTimer edits;
  int lamp = 0;
  QObject::connect(&edits, &QTimer::timeout, [&] {
    // The cursor moves on before each edit, so each tick lights another lamp until the count
    // wraps: the first edit below takes the lamp at the cursor, the first tick index 1, and the
    // 96th tick index 0.
    window->grid()->setCursor({0, ++lamp % editor::kLamps});
    window->findChild<QAction*>(QStringLiteral("actionLight"))->trigger();
  });
  QElapsedTimer since;
  since.start();
  window->findChild<QAction*>(QStringLiteral("actionLight"))->trigger();
  // With edits at a third of the delay, a copy timer started over by each edit would not run out
  // while they go on, so a copy appears in time only if the delay counts from the first edit.
  edits.start(editor::EditorWindow::kRecoveryDelayMs / 3);
  const int margin = 1000;
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(window->recoveryPath()); },
                              editor::EditorWindow::kRecoveryDelayMs + margin))
      << "no copy " << since.elapsed() << " ms after the first of steady edits";
  const std::string first = editor::RecoveryFile::read(window->recoveryPath()).bytes;
  const int litThen = lamp;
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor::RecoveryFile::read(window->recoveryPath()).bytes != first; },
                              editor::EditorWindow::kRecoveryDelayMs + margin))
      << "the copy was not written again while the edits went on";
  EXPECT_GT(lamp, litThen);
}

TEST_F(RecoveryTest, TwoEditorsOnOneShowKeepACopyEachAndNeitherOffersOrTakesTheOthersLiveOne) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("shared.seq")), kShow);
  QProcess first;
  // The ASSERTs in EditAndKeep end only that helper; the wrapper is what stops the test. The two
  // editors light different lamps so that their copies can be told apart later.
  ASSERT_NO_FATAL_FAILURE(EditAndKeep(first, path, 1));
  QProcess second;
  ASSERT_NO_FATAL_FAILURE(EditAndKeep(second, path, 2));
  ASSERT_EQ(CopiesIn(editor::RecoveryFile::folder()).size(), 2) << "one editor's copy took the other's place";

  {
    // A third editor, while both run: nothing to offer, and its save and
    // its discard leave their copies be.
    auto window = OpenEditor(path);
    // There is no event to wait for when a box must not come, so the event loop gets 50 ms in
    // which one could show.
    QTest::qWait(50);
    EXPECT_TRUE(answerer.seen().isEmpty()) << "a running editor's copy was offered";
    PressKey(*window, Qt::Key_1);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(CopiesIn(editor::RecoveryFile::folder()).size(), 2);
  }
  // The third editor's edit is wiped from the file, so a lamp found lit below came from a restored
  // copy.
  WriteBytes(path, kShow);

  ASSERT_NO_FATAL_FAILURE(Kill(first));
  ASSERT_NO_FATAL_FAILURE(Kill(second));
  // Each is offered in turn, to the editor started next; what one restores
  // is its own copy until it is saved, and that copy is never offered to
  // the other while it runs. The third editor's save since is another
  // program's change to both.
  std::set<int> restored;
  // The windows are kept open through the loop, so the first one's restored copy is still in use
  // when the second editor looks for one to offer.
  std::vector<std::unique_ptr<editor::EditorWindow>> windows;
  for (int i = 0; i < 2; ++i) {
    const int before = answerer.seen().size();
    answerer.then(QStringLiteral("Restore"));
    answerer.then(QMessageBox::Ok);
    windows.push_back(OpenEditor(path));
    ASSERT_TRUE(answerer.waitForBoxes(before + 2)) << "editor " << i + 1 << " was offered nothing";
    EXPECT_EQ(answerer.seen().back().text.toStdString(), editor::ChangedOnDiskUnsavedMessage("shared.seq"));
    for (int lamp : {0, 1}) {
      if (windows.back()->document().lamp(0, lamp) == 1) restored.insert(lamp);
    }
  }
  // A set, as the order in which the copies are offered does not matter; one copy offered twice
  // would leave it with a single lamp.
  EXPECT_EQ(restored, (std::set<int>{0, 1})) << "both editors' work came back";
  EXPECT_EQ(CopiesIn(editor::RecoveryFile::folder()).size(), 2);
  auto third = OpenEditor(path);
  QTest::qWait(50);
  EXPECT_TRUE(answerer.allAnswered());
}

TEST_F(RecoveryTest, ADamagedCopyIsSaidToBeSoKeptAsideAndNeverRestoredOrSavedOverTheShow) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow);
  ASSERT_NO_FATAL_FAILURE(EditAndKill(path));
  const QStringList copies = CopiesIn(editor::RecoveryFile::folder());
  ASSERT_EQ(copies.size(), 1);
  const QString copy = QDir(editor::RecoveryFile::folder()).filePath(copies.front());
  const std::string whole = ReadBytes(copy);
  // The header ends at the first empty line; the 2 steps over both newlines to the show's first
  // byte.
  const std::size_t body = whole.find("\n\n") + 2;
  // Gives a copy whose length and hash are true to its bytes, so that those cases turn only on the
  // show it names or on bytes that the player refuses.
  const auto headerWith = [&](const std::string& show, const std::string& bytes) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex();
    return "Orvanelle recovery copy 1\nshow " + QUrl::toPercentEncoding(QString::fromStdString(show)).toStdString() +
           "\ndisk 0 0 0\nbytes " + std::to_string(bytes.size()) + "\nsha256 " + hash.toStdString() + "\n\n" + bytes;
  };
  std::string flipped = whole;
  // One byte is swapped for a digit, so the length still agrees and only the hash can tell. In
  // kShow, index 10 is the last 0 of @100.
  flipped[body + 10] = flipped[body + 10] == '1' ? '0' : '1';
  // Each `said` is the part of the message that tells this damage from the others. Cutting 7 bytes
  // off the end leaves the header whole, with a byte count that is now too large.
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"garbage", "\x7f\x45LF garbage\n", "does not start as a recovery copy does"},
      {"cut short", whole.substr(0, whole.size() - 7), "bytes of the show's"},
      {"a byte changed", flipped, "do not match their check"},
      {"another show's", headerWith(dir.filePath(QStringLiteral("other.seq")).toStdString(), kShow), "was made for"},
      {"refused by the player", headerWith(QFileInfo(path).canonicalFilePath().toStdString(), "@100\nxx\n0\n0\n"),
       "the player would refuse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(copy, c.bytes);
    const int before = answerer.seen().size();
    answerer.then(QMessageBox::Ok);
    auto window = OpenEditor(path);
    ASSERT_TRUE(answerer.waitForBoxes(before + 1));
    const QString said = answerer.seen().back().text;
    EXPECT_TRUE(said.contains(QStringLiteral("recovery copy of unsaved work on kept.seq is damaged")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(c.said))) << said.toStdString();
    EXPECT_FALSE(window->isWindowModified()) << "a damaged copy was restored";
    EXPECT_EQ(window->document().Save(), kShow);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(path), kShow);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The name expected keeps the copy's stem: the 9 characters of .recovery go, and .damaged
    // takes their place.
    const QString aside = copy.chopped(QStringLiteral(".recovery").size()) + QStringLiteral(".damaged");
    EXPECT_EQ(ReadBytes(aside), c.bytes) << "kept aside";
    EXPECT_TRUE(said.contains(QFileInfo(aside).fileName())) << said.toStdString();
    QFile::remove(aside);
  }
}

TEST_F(RecoveryTest, RestoringOverAFileChangedSinceSaysSoAndAsksBeforeTheSaveOverwritesIt) {
  const QString path = WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow);
  ASSERT_NO_FATAL_FAILURE(EditAndKill(path));
  const std::string theirs = "# another program's\n@300\n1\n1\n1\n";
  WriteBytes(path, theirs);

  const int before = answerer.seen().size();
  answerer.then(QStringLiteral("Restore"));
  answerer.then(QMessageBox::Ok);
  auto window = OpenEditor(path);
  ASSERT_TRUE(answerer.waitForBoxes(before + 2));
  // The file opens as it is now, then the work is offered over it.
  EXPECT_EQ(answerer.seen().back().text.toStdString(), editor::ChangedOnDiskUnsavedMessage("kept.seq"));
  EXPECT_EQ(window->document().lamp(0, 0), 1);

  // Cancel must keep both versions: the other program's bytes on disk, and the restored work,
  // still unsaved, in the window.
  answerer.then(QMessageBox::Cancel);
  PressKey(*window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(answerer.waitForBoxes(before + 3));
  EXPECT_EQ(answerer.seen().back().text.toStdString(), editor::OverwriteChangedQuestion("kept.seq"));
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_TRUE(window->isWindowModified());
}

// What a kill leaves is what is on disk at that moment: after the untitled
// show's copy went (saved under a name, or its work saved or discarded),
// nothing of it may be left, its lock included.
TEST_F(RecoveryTest, AnUntitledShowSavedOrDroppedLeavesNoLockBehind) {
  const QString named = dir.filePath(QStringLiteral("named.seq"));
  for (const bool savedAs : {true, false}) {
    SCOPED_TRACE(savedAs ? "saved as a file" : "saved or discarded");
    editor::RecoveryFile recovery;
    recovery.setShow({});
    // The empty show name set above stands for an untitled show. The result of write is an error
    // text, so an empty one means that the copy was written.
    ASSERT_EQ(recovery.write(kShow, editor::FileStamp{}), "");
    const QStringList kept = QDir(editor::RecoveryFile::folder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString() << ": the copy and its lock";
    recovery.remove();
    // The show gets its name after the copy was removed, and this must neither bring back the
    // untitled show's lock nor leave a new one.
    if (savedAs) recovery.setShow(named);
    EXPECT_EQ(QDir(editor::RecoveryFile::folder()).entryList(QDir::Files), QStringList());
  }
}

}  // namespace
