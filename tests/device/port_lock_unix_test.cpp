#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "device/port_messages.h"

namespace device {
namespace {
// A lock file in the system's lock folder, in the form the serial-port
// library writes: the holder's process, the program, the machine.
class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(folder_).isWritable()) GTEST_SKIP() << "cannot write to " << folder_.toStdString();
  }
  void TearDown() override {
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  void Write(const QString& device, qint64 pid, const QString& host) {
    path_ = QDir(folder_).filePath(QStringLiteral("LCK..") + device.mid(5).replace(QLatin1Char('/'), QLatin1Char('_')));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(pid) + "\norvanelle\n" + host.toUtf8() + "\n");
  }
  const QString folder_ = QStringLiteral("/var/lock");
  QString path_;
};

// A process that has ended: a child, waited for.
qint64 EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(LockFileTest, ALockOfAProgramThatHasEndedIsNamedAndOneOfARunningProgramIsInUse) {
  const QString device = QStringLiteral("/dev/orvanelle-test/port%1").arg(getpid());
  EXPECT_EQ(PortHolder(device).kind, OpenProblem::kHeldAlone);  // no lock file at all

  Write(device, EndedProcess(), QSysInfo::machineHostName());
  const OpenProblem stale = PortHolder(device);
  EXPECT_EQ(stale.kind, OpenProblem::kStaleLock);
  EXPECT_EQ(stale.lockFile, path_);

  Write(device, getpid(), QSysInfo::machineHostName());
  EXPECT_EQ(PortHolder(device).kind, OpenProblem::kInUse);
  // Whether a program on another machine still runs cannot be told from here.
  Write(device, EndedProcess(), QStringLiteral("another-machine"));
  EXPECT_EQ(PortHolder(device).kind, OpenProblem::kInUse);
}

// A port left open for one program alone, by a program of this user that
// still holds it (the lamp monitor holding its own terminal, say): that
// program is named, and the user is told to close it.
TEST(PortHolderTest, AProgramOfThisUserHoldingThePortIsNamed) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const QString slave = QString::fromLocal8Bit(ptsname(master));
  const pid_t holder = fork();
  if (holder == 0) {
    ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    pause();
    _exit(0);
  }
  ASSERT_GT(holder, 0);
  QFile comm(QStringLiteral("/proc/self/comm"));
  ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
  const QString name = QStringLiteral("%1 (process %2)").arg(QString::fromLocal8Bit(comm.readAll().trimmed())).arg(holder);

  // A lock that a program which has ended left for this terminal's number
  // would be named instead; the serial-port library removes such locks too.
  if (const OpenProblem left = PortHolder(slave); left.kind == OpenProblem::kStaleLock) QFile::remove(left.lockFile);
  OpenProblem problem;
  for (int i = 0; i < 200 && problem.holder.isEmpty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    problem = PortHolder(slave);
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ::close(master);
  EXPECT_EQ(problem.kind, OpenProblem::kHeldAlone);
  EXPECT_EQ(problem.holder, name);
  EXPECT_TRUE(CannotOpenMessage(slave, problem, {}).contains(QStringLiteral("Close %1 and start it again").arg(name)));
}

}  // namespace
}  // namespace device
