// The window with files real editors and real mistakes produce: a data line
// of millions of digits, text saved as UTF-16, names outside ASCII or with
// blanks, files that load with findings. Each goes through the real Load File
// command and its dialog.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

#include "sequence/frame_packet.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/process_memory.h"
#include "tests/ui/window_test_support.h"
#include "ui/main_window.h"
#include "program/system_path.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using sequence::FramePacket;

const char kTwoFrames[] =
    "# two frames\n"
    "@100\n10000000\n0\n0\n\n"
    "@150\n0\n00000010\n0\n";
const FramePacket kFirst = {1, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// As in the program, the toolkit's own notes (the dialog's, on this
// platform) stay off standard error, so what is there is Orvanelle's alone.
void DropToolkitNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

class FilesWindowTest : public ::testing::Test {
 protected:
  FilesWindowTest() : previousHandler_(qInstallMessageHandler(DropToolkitNotes)) {
    controller.becomeTheProgramsPort();
  }
  ~FilesWindowTest() override { qInstallMessageHandler(previousHandler_); }


  QString WriteFile(const QString& name, const std::string& content) { return WriteFileIn(dir, name, content); }

  bool WaitForPacket(const FramePacket& packet) {
    return QTest::qWaitFor(
        [&] {
          for (const auto& arrival : controller.arrivals()) {
            if (arrival.packet == packet) return true;
          }
          return false;
        },
        5000);
  }

  QtMessageHandler previousHandler_;
  QTemporaryDir dir;
  ControllerTerminal controller;
  MessageBoxAnswerer answerer;
};

// The box would take minutes to lay out one line of 3,000,000 digits: it
// shows the first 4,096 characters, while the frame keeps every one.
TEST_F(FilesWindowTest, ALongLineIsCutInTheBoxAndTheWindowAnswersTheNextLoadFile) {
  auto window = OpenWindow();
  const std::string digits(3000000, '1');
  ClickLoadAndChoose(*window, WriteFile(QStringLiteral("long.seq"), "#c\n@10\n" + digits + "\n0\n0\n"));
  QTest::qWait(50);  // the box lays out and paints

  const std::string sep(1, '\x08');
  const std::string record = "@10" + sep + digits + sep + "0" + sep + "0" + sep;
  ASSERT_EQ(window->frames().size(), 2u);
  EXPECT_EQ(window->frames()[1], record);
  const QStringList box = window->txtInfo->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(box.size(), 3);  // one line per listing entry, then the end
  EXPECT_EQ(box[0], QStringLiteral("#c"));
  EXPECT_EQ(box[1], QString::fromStdString(record.substr(0, 4096)) + QStringLiteral("\u2026 (2,995,913 more characters)"));
  ASSERT_TRUE(WaitForPacket({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  QElapsedTimer answered;
  answered.start();
  ClickLoadAndChoose(*window, WriteFile(QStringLiteral("two.seq"), kTwoFrames));
  EXPECT_EQ(window->frames().size(), 3u) << "the second Load File did not load";
  controller.clear();
  EXPECT_TRUE(WaitForPacket(kFirst));
  // A frozen box holds the dialog for minutes; a live one answers at once.
  EXPECT_LT(answered.elapsed(), 10000);
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

struct RefusedCase {
  QString name;
  std::string content;
  QString says;
};

// Each refusal is one box and the same words as one whole line on standard
// error, and the sequence that was playing goes on.
TEST_F(FilesWindowTest, ARefusedFileIsNamedWholeOnOneLineAndThePlayingSequenceGoesOn) {
  auto window = OpenWindow();
  ClickLoadAndChoose(*window, WriteFile(QStringLiteral("two.seq"), kTwoFrames));
  ASSERT_TRUE(WaitForPacket(kFirst));
  const std::vector<std::string> framesBefore = window->frames().all();
  const QString boxBefore = window->txtInfo->toPlainText();

  const QString goesOn = QStringLiteral(". The sequence that was playing goes on from frame 1.");
  const QString wide = QStringLiteral(": it is saved as UTF-16; save it as plain text (UTF-8 or ANSI) and load it again");
  const QString notANumber =
      QStringLiteral(" is not a number of milliseconds; write @ and the milliseconds, such as @100");
  const RefusedCase cases[] = {
      {QStringLiteral("unicode.seq"), "\xFF\xFE#\0c\0\r\0\n\0@\0" "1\0\r\0\n\0"s,
       QStringLiteral("unicode.seq") + wide + goesOn},
      {QStringLiteral("plain.seq"), "#\0c\0\r\0\n\0"s, QStringLiteral("plain.seq") + wide + goesOn},
      {QStringLiteral("zero.seq"), "@10\0" "2\n1\n1\n1\n"s,
       QStringLiteral("zero.seq line 1: the delay '10\\02' is not a number of milliseconds; write @ and the "
                      "milliseconds, such as @100") + goesOn},
      {QString::fromUtf8("Stra\xC3\x9F" "e \xE2\x98\x85.seq"), "@100\n1x\n0\n0\n",
       QString::fromUtf8("Stra\xC3\x9F" "e \xE2\x98\x85.seq line 2, column 2: 'x' is not a binary digit; use 0 and 1 "
                         "(dots may separate them)") + goesOn},
      // Neither a name nor the file's text can split the line or reach a terminal raw, nor fill the box.
      {QStringLiteral("new\nline\x1b[31m.seq"), "@x\n1\n0\n0\n",
       QStringLiteral("new\\nline\\x1b[31m.seq line 1: the delay 'x'") + notANumber + goesOn},
      {QStringLiteral("long.seq"), "@" + std::string(300000, '9') + "\n1\n0\n0\n",
       QStringLiteral("long.seq line 1: the delay '") + QString(47, QLatin1Char('9')) +
           QStringLiteral("\u2026' is too long; the longest is 2147483647 ms") + goesOn},
      {QStringLiteral("mac.seq"), "#c\r@100\r1\r0\r0\r",
       QStringLiteral("mac.seq: its lines end in CR alone, as old Mac editors wrote them, so it reads as one line; "
                      "save it with LF or CR LF line ends and load it again") + goesOn},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    controller.clear();
    const int boxes = answerer.boxes().size();
    const std::string err = CaptureStandardError([&] { ClickLoadAndChoose(*window, WriteFile(c.name, c.content)); });
    ASSERT_TRUE(answerer.waitForBoxes(boxes + 1));
    EXPECT_EQ(answerer.boxes().back().title, QStringLiteral("Orvanelle"));
    EXPECT_EQ(answerer.boxes().back().text, c.says);
    EXPECT_EQ(err, "orvanelle: " + c.says.toStdString() + "\n");

    EXPECT_EQ(window->frames().all(), framesBefore);
    EXPECT_EQ(window->txtInfo->toPlainText(), boxBefore);
    EXPECT_TRUE(WaitForPacket(kFirst)) << "the playing sequence did not go on";
  }
}

// Names outside the system's code page, and with blanks, reach the loader
// and the messages whole.
TEST_F(FilesWindowTest, FilesNamedOutsideAsciiOrWithBlanksLoadThroughLoadFile) {
  auto window = OpenWindow();
  const QString names[] = {
      QString::fromUtf8("Stra\xC3\x9F" "e \xE2\x98\x85.seq"),
      QStringLiteral("my shows/new year show.seq"),
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    controller.clear();
    const QString path = WriteFile(name, kTwoFrames);
    ClickLoadAndChoose(*window, path);
    EXPECT_EQ(window->txtPath->text(), path);
    EXPECT_EQ(window->frames().size(), 3u);
    EXPECT_TRUE(WaitForPacket(kFirst));
  }
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

// A name that is not UTF-8 reaches the toolkit with its bad bytes replaced:
// where the file's own bytes come with it, as a dialog of the system's own
// hands them over in a URL, the file loads; where they do not, the message
// says the name could not be read, not that there is no such file.
TEST_F(FilesWindowTest, ANameThatIsNotUtf8LoadsByItsBytesOrIsSaidToBeNoText) {
  auto window = OpenWindow();
  const std::string bytes = QFile::encodeName(dir.path()).toStdString() + "/caf\xE9.seq";
  std::ofstream(bytes, std::ios::binary) << kTwoFrames;
  const QUrl url = QUrl::fromEncoded("file://" + QByteArray::fromStdString(bytes).toPercentEncoding("/"));
  const QString shown = QFile::decodeName(QByteArray::fromStdString(bytes));
  EXPECT_EQ(SystemPath(url, shown), std::filesystem::path(bytes));

  window->LoadSequence(shown, SystemPath(url, shown));
  EXPECT_EQ(window->frames().size(), 3u);
  EXPECT_TRUE(WaitForPacket(kFirst));
  EXPECT_TRUE(answerer.boxes().isEmpty());

  const std::string err = CaptureStandardError([&] { window->LoadSequence(shown); });
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_EQ(answerer.boxes().back().text,
            shown + QStringLiteral(": cannot open it: its name holds bytes that cannot be read as text; rename it "
                                   "and load it again. The sequence that was playing goes on from frame 1."));
  EXPECT_EQ(window->frames().size(), 3u);
  std::filesystem::remove(bytes);  // a name the temporary folder's own clean-up cannot read
}

// A file that loads but plays otherwise than its author meant is said to, once,
// and plays as written.
TEST_F(FilesWindowTest, AFileWithFindingsGetsOneWarningAndPlays) {
  auto window = OpenWindow();
  struct Case {
    QString name;
    std::string content;
    QString says;
    std::size_t frames;
  };
  const Case cases[] = {
      {QStringLiteral("notes.seq"), "# only a comment\n",
       QStringLiteral("notes.seq: it has no frames, so nothing plays; a frame starts with @ as the first character "
                      "of its line"),
       1},
      {QStringLiteral("hold.seq"), "@100\n1\n0\n0\n\n@0.4\n0\n0\n1\n",
       QStringLiteral("hold.seq line 6: this frame's delay '0.4' rounds down to 0, so the show stops on it until "
                      "another file is loaded"),
       3},
      {QStringLiteral("chase.seq"), std::string(kTwoFrames) + "\n@2\n1\n0\n0\n@3\n1\n1\n1\n",
       QStringLiteral("chase.seq line 12: this frame is shorter than the 6.8 ms a frame takes to send at 19200 baud; "
                      "it will last 6.8 ms; line 16: this frame is skipped because it stands right after the "
                      "previous frame's third data line; leave an empty line between frames"),
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const int boxes = answerer.boxes().size();
    const std::string err = CaptureStandardError([&] { ClickLoadAndChoose(*window, WriteFile(c.name, c.content)); });
    ASSERT_TRUE(answerer.waitForBoxes(boxes + 1));
    answerer.settle(100);
    ASSERT_EQ(answerer.boxes().size(), boxes + 1) << "told more than once";
    EXPECT_EQ(answerer.boxes().back().title, QStringLiteral("Orvanelle"));
    EXPECT_EQ(answerer.boxes().back().text, c.says);
    EXPECT_EQ(err, "orvanelle: " + c.says.toStdString() + "\n");
    EXPECT_EQ(window->frames().size(), c.frames);
  }
  controller.clear();
  EXPECT_TRUE(WaitForPacket(kFirst));
  EXPECT_TRUE(WaitForPacket({1, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "the short frame did not play";
}

// The box needs the listing again in wide characters: with memory for the
// loader but not for that, the file is refused and what was playing stays,
// box and all. In a child process, so that the limit binds nothing else.
TEST_F(FilesWindowTest, AFileTheBoxHasNoMemoryForIsRefusedAndThePlayingSequenceStays) {
#ifdef ORVANELLE_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#else
  auto window = OpenWindow();
  ClickLoadAndChoose(*window, WriteFile(QStringLiteral("two.seq"), kTwoFrames));
  ASSERT_EQ(window->frames().size(), 3u);
  const QString boxBefore = window->txtInfo->toPlainText();

  const std::string block = "@10\n" + std::string(32, '1') + "\n" + std::string(32, '0') + "\n" + std::string(32, '1') + "\n\n";
  std::string text;
  while (text.size() < (std::size_t{48} << 20)) text += block;
  const QString big = WriteFile(QStringLiteral("big.seq"), text);
  const std::string says = "big.seq: it is too large to load (" + std::to_string((text.size() + (1 << 20) - 1) >> 20) +
                           " MB; there is not enough free memory for it now). The sequence that was playing goes on "
                           "from frame 1.";
  const std::uintmax_t fileKb = text.size() >> 10;
  text.clear();
  text.shrink_to_fit();
  const QString errPath = dir.filePath(QStringLiteral("stderr"));

  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!std::freopen(errPath.toLocal8Bit().constData(), "w", stderr)) std::_Exit(3);
    // Room for 4 times the file: the loader needs about 1.25 (its text and
    // the frames' lists), the box about 3.3 more.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>((static_cast<std::uintmax_t>(StatusKb("VmSize")) + fileKb * 4) << 10);
    setrlimit(RLIMIT_AS, &limit);
    try {
      window->LoadSequence(big);
    } catch (...) {
      std::_Exit(2);  // out of this test's hands: never back into the test runner
    }
    const bool stayed = window->frames().size() == 3 && window->txtInfo->toPlainText() == boxBefore;
    std::fflush(stderr);
    std::_Exit(stayed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the load did not survive running out of memory";
  ASSERT_NE(WEXITSTATUS(status), 2) << "running out of memory was not caught";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the sequence that was playing did not stay";
  std::ifstream errFile(errPath.toStdString());
  const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(err, "orvanelle: " + says + "\n");
#endif
}

}  // namespace
