// The program asked to end by the system, as at a logout, a shutdown or a kill.

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "tests/support/controller_terminal.h"
#include "tests/support/lock_files.h"

namespace {

class ProgramSignalsTest : public ::testing::Test {
 protected:
  std::unique_ptr<QProcess> Start() {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORVANELLE_PORT"), controller.path());
    program->setProcessEnvironment(environment);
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

}  // namespace
