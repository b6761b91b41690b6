// The program asked to end by the system, as at a logout, a shutdown or a
// kill; and the program's surroundings gone wrong: its standard error closed,
// its port's lock left behind by another user's program.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>

#include "tests/support/controller_terminal.h"
#include "tests/support/lock_files.h"

namespace {

class ProgramSignalsTest : public ::testing::Test {
 protected:
  // `inChild` runs in the program's process just before it starts.
  std::unique_ptr<QProcess> Start(const std::function<void()>& inChild = {}, QString port = {}) {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORVANELLE_PORT"), port.isEmpty() ? controller.path() : port);
    program->setProcessEnvironment(environment);
    if (inChild) program->setChildProcessModifier(inChild);
    program->start(QStringLiteral(ORVANELLE_PROGRAM), {});
    EXPECT_TRUE(program->waitForStarted(5000));
    return program;
  }

  ControllerTerminal controller;
};

TEST_F(ProgramSignalsTest, EachSignalClosesTheWindowReleasingThePortForTheNextStart) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    auto program = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.hungUp(); }, 10000)) << "the port was never opened";
    QStringList locks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(locks = LockFilesHeldBy(program->processId())).isEmpty(); }, 2000))
        << "no lock file names the program";

    ::kill(static_cast<pid_t>(program->processId()), signal);
    ASSERT_TRUE(program->waitForFinished(5000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << "the signal ended the program without its Unload";
    EXPECT_EQ(program->exitCode(), 128 + signal);
    for (const QString& lock : locks) EXPECT_FALSE(QFile::exists(lock)) << lock.toStdString();
    EXPECT_TRUE(controller.hungUp());
    const QString said = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_FALSE(said.contains(QStringLiteral("orvanelle:"))) << said.toStdString();
  }
}

TEST_F(ProgramSignalsTest, ASignalEndsTheProgramEvenWhileAMessageBoxIsOpen) {
  controller.unplug();
  auto program = Start();
  QByteArray said;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        said += program->readAllStandardError();
        return said.contains("cannot open");
      },
      10000));
  // The box with the same words is up by now.
  QTest::qWait(300);
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  ASSERT_TRUE(program->waitForFinished(5000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 128 + SIGTERM);
}

// `orvanelle 2>&1 | tee log` after tee has ended: the messages are lost, the
// show is not.
TEST_F(ProgramSignalsTest, AStandardErrorNobodyReadsNeitherEndsNorStopsTheShow) {
  controller.unplug();  // so that the program has something to say at once
  auto program = Start([] {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(126);
    ::close(ends[0]);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
  });
  // Its message about the port has gone to the dead pipe by now, and its box is up.
  QTest::qWait(1000);
  ASSERT_EQ(program->state(), QProcess::Running) << "the message to a closed standard error ended the program";
  controller.plug();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.hungUp(); }, 5000)) << "the port was not opened again";

  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  ASSERT_TRUE(program->waitForFinished(5000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 128 + SIGTERM);
}

// Another user's view of the port, as root's program left it.
class OtherUserTest : public ProgramSignalsTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave the port so and run the program as another user";
    device = QFileInfo(controller.path()).canonicalFilePath();
    ASSERT_TRUE(device.startsWith(QLatin1String("/dev/"))) << device.toStdString();
    ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0666), 0);
  }

  // The program as user nobody, and the first line it says.
  std::unique_ptr<QProcess> StartAsNobody(QString& said) {
    auto program = Start(
        [] {
          const gid_t nobody = 65534;
          if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(126);
        },
        device);
    QByteArray bytes;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          bytes += program->readAllStandardError();
          return bytes.contains('\n');
        },
        10000))
        << "nothing was said";
    said = QString::fromLocal8Bit(bytes);
    return program;
  }

  // Waits for the program to take the port, then ends it as the system would.
  void ExpectItTakesThePortAndEnds(QProcess& program) {
    QStringList locks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(locks = LockFilesHeldBy(program.processId())).isEmpty(); }, 5000))
        << "the port was not taken once it was free";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    for (const QString& held : locks) EXPECT_FALSE(QFile::exists(held)) << held.toStdString();
  }

  QString device;
};

// Root's program was killed and left its lock in the shared lock folder,
// where nobody else may remove it: the user is told which file it is and how
// to remove it, and once it is gone the program takes the port by itself.
TEST_F(OtherUserTest, AStaleLockIsNamedWithHowToRemoveItAndThePortIsTakenOnceItIsGone) {
  const QString lock = QStringLiteral("/var/lock/LCK..") + device.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
  const pid_t ended = fork();  // a program of root's that has ended
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  {
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << lock.toStdString();
    file.write(QByteArray::number(ended) + "\norvanelle\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  QString said;
  auto program = StartAsNobody(said);
  EXPECT_TRUE(QFile::remove(lock));
  EXPECT_EQ(said, QStringLiteral("orvanelle: cannot open %1: the port is locked by %2, which a program that has ended "
                                 "left behind, and this user may not remove it; remove it with: sudo rm %2. Orvanelle "
                                 "tries again every 2 seconds.\n")
                      .arg(device, lock));
  ExpectItTakesThePortAndEnds(*program);
}

// Root's program was killed while the other end of a pseudo-terminal stayed
// open: the terminal is still marked for one program alone, and no lock says
// by whom. The user is told so, not that a program is using the port.
TEST_F(OtherUserTest, APortLeftForOneProgramAloneIsToldAsSuchAndTakenOnceReleased) {
  const int held = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::ioctl(held, TIOCEXCL), 0);
  QString said;
  auto program = StartAsNobody(said);
  ::ioctl(held, TIOCNXCL);
  ::close(held);
  EXPECT_EQ(said, QStringLiteral("orvanelle: cannot open %1: the port is open for one program alone, though no running "
                                 "program holds its lock: another program has it to itself, or one that was stopped "
                                 "left it so while something still held the port (the program that made a "
                                 "pseudo-terminal, say). Close that program, or unplug the adapter and plug it in "
                                 "again. Orvanelle tries again every 2 seconds.\n")
                      .arg(device));
  ExpectItTakesThePortAndEnds(*program);
}

}  // namespace
