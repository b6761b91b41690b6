/*
 * Compares what a user is told about a port with the expected wording: when it cannot be opened,
 * when it is lost and when it does not answer. The message functions take the port's name, a cause
 * already sorted into a kind and the system's own text as plain arguments, so no port has to be
 * opened here. Names and system texts come from outside the program, and the cases check that they
 * cannot spread a message over several lines.
 */
#include "device/port_messages.h"

#include <gtest/gtest.h>

#include "device/port_name.h"

namespace device {
namespace {

TEST(PortMessagesTest, EachProblemSaysWhatToDoOnOneLine) {
  // The loop adds this ending to each case, so the table holds just what differs; its leading
  // space follows the case's full stop.
  const QString retry = QStringLiteral(" Orvanelle tries again every 2 seconds.");
  struct Case {
    OpenProblem problem;
    QString port;
    QString reason;
    QString says;
  };
  // The kind decides the advice and whether the system's reason is quoted: kMissing and kOther
  // quote it, the other kinds have wording of their own. The long name at the end has 5 + 200 =
  // 205 characters; its first 5 + 34 = 39 and last 40 are kept around an ellipsis, 80 in all.
  const Case cases[] = {
      {{OpenProblem::kMissing, {}, {}}, QStringLiteral("/dev/ttyUSB3"), QStringLiteral("No such file or directory"),
       QStringLiteral("cannot open /dev/ttyUSB3: No such file or directory. Connect the light controller, or set "
                      "ORVANELLE_PORT to its device (such as %1).")
           .arg(ExamplePortName())},
      {{OpenProblem::kInUse, {}, {}}, QStringLiteral("/dev/ttyS0"), QStringLiteral("Permission error while locking the device"),
       QStringLiteral("cannot open /dev/ttyS0: the port is in use by another program.")},
      {{OpenProblem::kStaleLock, QStringLiteral("/var/lock/LCK..ttyUSB0"), {}}, QStringLiteral("/dev/ttyUSB0"),
       QStringLiteral("Permission error while locking the device"),
       QStringLiteral("cannot open /dev/ttyUSB0: the port is locked by /var/lock/LCK..ttyUSB0, which a program that "
                      "has ended left behind, and this user may not remove it; remove it with: sudo rm "
                      "/var/lock/LCK..ttyUSB0.")},
      {{OpenProblem::kHeldAlone, {}, {}}, QStringLiteral("/dev/pts/3"), QStringLiteral("Device or resource busy"),
       QStringLiteral("cannot open /dev/pts/3: the port is open for one program alone, though no running program "
                      "holds its lock: another program has it to itself, or one that was stopped left it so while "
                      "something still held the port (the program that made a pseudo-terminal, say). Close that "
                      "program, or unplug the adapter and plug it in again.")},
      {{OpenProblem::kNoPermission, {}, {}}, QStringLiteral("/dev/ttyS0"), QStringLiteral("Permission denied"),
       QStringLiteral("cannot open /dev/ttyS0: permission denied. Add your user to the group that owns /dev/ttyS0 "
                      "(usually dialout: sudo usermod -aG dialout $USER), then log in again.")},
      {{OpenProblem::kOther, {}, {}}, QStringLiteral("/dev/ttyS0"), QStringLiteral("Input/output error"),
       QStringLiteral("cannot open /dev/ttyS0: Input/output error.")},
      // The system's own text may end in a full stop and a line break: one full stop, one line.
      {{OpenProblem::kOther, {}, {}}, QStringLiteral("COM1"), QStringLiteral("Invalid function."),
       QStringLiteral("cannot open COM1: Invalid function.")},
      {{OpenProblem::kMissing, {}, {}}, QStringLiteral("COM7"), QStringLiteral("The parameter is incorrect.\r\n"),
       QStringLiteral("cannot open COM7: The parameter is incorrect. Connect the light controller, or "
                      "set ORVANELLE_PORT to its device (such as %1).")
           .arg(ExamplePortName())},
      // A name from the environment cannot break the line, nor fill it.
      {{OpenProblem::kOther, {}, {}}, QStringLiteral("/tmp/a\nb\tc\x1b"), QStringLiteral("Unknown\nerror"),
       QStringLiteral("cannot open /tmp/a\\nb\\tc\\x1b: Unknown\\nerror.")},
      {{OpenProblem::kOther, {}, {}}, QStringLiteral("/dev/") + QString(200, QLatin1Char('x')), QStringLiteral("Input/output error"),
       QStringLiteral("cannot open /dev/") + QString(34, QLatin1Char('x')) + QStringLiteral("\u2026") +
           QString(40, QLatin1Char('x')) + QStringLiteral(": Input/output error.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port.toStdString());
    EXPECT_EQ(CannotOpenMessage(c.port, c.problem, c.reason), c.says + retry);
  }
}

TEST(PortMessagesTest, ALostLineSaysWhatHappenedInOurWordsAndTheSystemsOnlyWhenOursHaveNone) {
  const QString reconnects = QStringLiteral(". Orvanelle reconnects as soon as the port is back.");
  struct Case {
    LineLoss loss;
    QString systemText;
    QString says;
  };
  // For kEnded and kGone the system's text is dropped, however it reads. For kOther it is all
  // there is to say, and it loses its full stop and line break so that the shared ending can
  // follow.
  const Case cases[] = {
      {LineLoss::kEnded, QStringLiteral("Unknown error"), QStringLiteral("the line has ended")},
      {LineLoss::kGone, QStringLiteral("No such file or directory"), QStringLiteral("the device is gone")},
      {LineLoss::kOther, QStringLiteral("The device does not recognize the command.\r\n"),
       QStringLiteral("The device does not recognize the command")},
  };
  for (const Case& c : cases) {
    // The line break at the end of the port's name is kept and shown as an escape, unlike the one
    // at the end of the system's text, which is cut off.
    EXPECT_EQ(LostControllerMessage(QStringLiteral("/dev/ttyUSB0\n"), c.loss, c.systemText),
              QStringLiteral("lost the light controller on /dev/ttyUSB0\\n: ") + c.says + reconnects);
  }
}

// A port call that hangs: the port as the user named it, how long, what to do.
TEST(PortMessagesTest, APortThatDoesNotAnswerIsNamedWithHowLongAndWhatToDo) {
  EXPECT_EQ(PortNotAnsweringMessage(QStringLiteral("COM1"), std::chrono::seconds(3)),
            QStringLiteral("the light controller's port COM1 has not answered for 3 seconds: its driver is stuck. "
                           "Unplug the adapter and plug it in again, or restart the computer; the lamps stay as they "
                           "are until the port answers."));
  // A second duration shows that the number of seconds comes from the argument, and the name is
  // escaped as in the other messages.
  const QString named = PortNotAnsweringMessage(QStringLiteral("/tmp/a\nb"), std::chrono::seconds(2));
  EXPECT_TRUE(named.contains(QStringLiteral("/tmp/a\\nb has not answered for 2 seconds"))) << named.toStdString();
  // With an empty name the message falls back to PortNameFor(1), which depends on the environment
  // the test runs in, so the expected name is computed and not written out.
  EXPECT_TRUE(PortNotAnsweringMessage({}, std::chrono::seconds(3)).contains(PortNameFor(1)))
      << "before the port was named, the one the player asks for";
}

}  // namespace
}  // namespace device
