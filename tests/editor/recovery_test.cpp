// Unsaved work outliving the editor: an editor process killed after an
// edit, and the editor started again on the same show.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "editor/recovery_file.h"
#include "tests/editor/editor_test_support.h"

namespace {

const std::string kShow = "# kept\n@100\n0\n0\n0\n\n@200\n0\n0\n0\n";

QStringList CopiesIn(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.seq")}, QDir::Files); }

// True once the process `pid` handles SIGTERM itself, as the editor does from
// before its window opens.
bool CatchesTermination(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() { KeepRecoveryCopiesIn(dir); }

  void SetUpChild(QProcess& child) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }

  // An editor on `path` (a new show when empty) that made one edit, kept
  // its copy, and was killed.
  void EditAndKill(const QString& path) {
    QProcess child;
    SetUpChild(child);
    child.start(QStringLiteral(ORVANELLE_RECOVERY_CHILD), path.isEmpty() ? QStringList() : QStringList{path});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          said += child.readAllStandardOutput();
          return said.contains("kept") || child.state() == QProcess::NotRunning;
        },
        15000));
    ASSERT_TRUE(said.contains("kept")) << "the editor kept no copy";
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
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
    const QString path = c.titled ? WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow) : QString();
    EditAndKill(path);
    ASSERT_FALSE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());
    if (c.fileGone) QFile::remove(path);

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
    FileDialogOffer offer;
    if (!c.titled) ChooseInNextFileDialog(saved, &offer);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    if (!c.titled) {
      EXPECT_EQ(QFileInfo(offer.suggested).fileName(), QStringLiteral("show.seq"));
    }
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
  EXPECT_EQ(ReadBytes(window->recoveryPath()), window->document().Save());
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesTermination(editor.processId()); }, 10000));
  ::kill(static_cast<pid_t>(editor.processId()), SIGTERM);
  ASSERT_TRUE(editor.waitForFinished(5000));
  EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(editor.exitCode(), 128 + SIGTERM);
  EXPECT_EQ(ReadBytes(copy), kept);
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
    ASSERT_EQ(recovery.write(kShow), "");
    const QStringList kept = QDir(editor::RecoveryFile::folder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString() << ": the copy and its lock";
    recovery.remove();
    if (savedAs) recovery.setShow(named);
    EXPECT_EQ(QDir(editor::RecoveryFile::folder()).entryList(QDir::Files), QStringList());
  }
}

}  // namespace
