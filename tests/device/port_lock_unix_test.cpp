#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace device
