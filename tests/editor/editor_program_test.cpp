// orvanelle-editor started as a user starts it from a shell.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include "editor/editor_options.h"

namespace {

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// Without a display: the toolkit's window system cannot be reached.
Outcome RunEditor(const QStringList& arguments, bool display = true) {
  QProcess editor;
  // A copy of this process's environment, so the changes below reach only the child.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (!display) {
    // insert replaces the offscreen value set above; with both display variables gone, the xcb
    // platform has no server to connect to.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  }
  editor.setProcessEnvironment(environment);
  editor.start(QStringLiteral(ORVANELLE_EDITOR_PROGRAM), arguments);
  EXPECT_TRUE(editor.waitForFinished(10000)) << "the editor did not end";
  // After a timeout the child is still running and is killed here; the failed expectation above
  // has already marked the test.
  if (editor.state() != QProcess::NotRunning) editor.kill();
  return {editor.exitCode(), QString::fromUtf8(editor.readAllStandardOutput()),
          QString::fromUtf8(editor.readAllStandardError())};
}

TEST(EditorProgramTest, TakesOneFileAtMostAndSaysWhatIsWrongWithAnythingElse) {
  struct Case {
    QStringList arguments;
    const char* said;
  };
  const Case cases[] = {
      {{QStringLiteral("a.seq"), QStringLiteral("b.seq")},
       "orvanelle-editor: it opens one file at a time; name one (see orvanelle-editor --help)\n"},
      {{QStringLiteral("--show")},
       "orvanelle-editor: there is no option --show; a file whose name starts with - goes after -- (see "
       "orvanelle-editor --help)\n"},
  };
  for (const Case& c : cases) {
    // The same answer is due both ways, which holds only if the arguments are judged before the
    // toolkit tries for a display: a QApplication that cannot reach one ends the program itself.
    for (const bool display : {true, false}) {
      SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + (display ? "" : ", without a display"));
      const Outcome run = RunEditor(c.arguments, display);
      EXPECT_EQ(run.exitCode, 2);
      // Only the start is compared, as the usage text follows the message on the same stream.
      EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.said))) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: orvanelle-editor [FILE]")));
      EXPECT_TRUE(run.out.isEmpty());
    }
  }
  // Help that was asked for is no error: it goes to standard output with exit code 0, where a
  // wrong command line gives 2 and leaves that stream empty.
  for (const bool display : {true, false}) {
    const Outcome help = RunEditor({QStringLiteral("--help")}, display);
    EXPECT_EQ(help.exitCode, 0) << display;
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: orvanelle-editor [FILE]\n"))) << help.err.toStdString();
  }
}

TEST(EditorProgramTest, ReadsAFileAfterTheEndOfOptionsAsAFile) {
  using editor::EditorStart;
  // Keeps three answers apart: nullopt for a start without a file, the file's name, and a text no
  // case expects when the arguments were refused.
  const auto start = [](std::vector<std::string> arguments) -> std::optional<std::string> {
    const auto parsed = editor::ParseEditorArguments(arguments);
    EXPECT_TRUE(std::holds_alternative<EditorStart>(parsed));
    return std::holds_alternative<EditorStart>(parsed) ? std::get<EditorStart>(parsed).file : "(not started)";
  };
  EXPECT_EQ(start({}), std::nullopt);
  EXPECT_EQ(start({"chase.seq"}), "chase.seq");
  EXPECT_EQ(start({"--", "-odd.seq"}), "-odd.seq");
  EXPECT_EQ(start({"-"}), "-");
  // The toolkit's own options are its to take.
  EXPECT_EQ(start({"-platform", "offscreen", "-reverse", "chase.seq"}), "chase.seq");
  // The -- ends the options but not the limit of one file.
  EXPECT_TRUE(std::holds_alternative<editor::EditorUsageError>(editor::ParseEditorArguments({"--", "a", "b"})));
}

}  // namespace
