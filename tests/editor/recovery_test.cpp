// Unsaved work outliving the editor: an editor process killed after an
// edit, and the editor started again on the same show.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "editor/recovery_file.h"
#include "tests/editor/editor_test_support.h"

namespace {

const std::string kShow = "# kept\n@100\n0\n0\n0\n\n@200\n0\n0\n0\n";

QStringList CopiesIn(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.seq")}, QDir::Files); }

class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() { KeepRecoveryCopiesIn(dir); }

  // An editor on `path` (a new show when empty) that made one edit, kept
  // its copy, and was killed.
  void EditAndKill(const QString& path) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
  };
  const Case cases[] = {
      {"a file, restored", true, "Restore"},
      {"a new show, restored", false, "Restore"},
      {"a file, discarded", true, "Discard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.titled ? WriteBytes(dir.filePath(QStringLiteral("kept.seq")), kShow) : QString();
    EditAndKill(path);
    ASSERT_FALSE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());

    const int before = answerer.seen().size();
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
    if (!c.titled) ChooseInNextFileDialog(saved);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(saved), window->document().Save());
    EXPECT_NE(ReadBytes(saved), kShow);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(CopiesIn(editor::RecoveryFile::folder()).isEmpty());
  }
}

}  // namespace
