#include "device/port_messages.h"

#include <gtest/gtest.h>

#include "device/port_name.h"

namespace device {
namespace {

TEST(PortMessagesTest, EachProblemSaysWhatToDoOnOneLine) {
  struct Case {
    OpenProblem problem;
    QString port;
    QString reason;
    QString says;
  };
  const Case cases[] = {
      {OpenProblem::kMissing, QStringLiteral("/dev/ttyUSB3"), QStringLiteral("No such file or directory"),
       QStringLiteral("cannot open /dev/ttyUSB3: No such file or directory. Connect the light controller, or set "
                      "ORVANELLE_PORT to its device (such as %1). Orvanelle tries again every 2 seconds.")
           .arg(ExamplePortName())},
      {OpenProblem::kInUse, QStringLiteral("/dev/ttyS0"), QStringLiteral("Permission error while locking the device"),
       QStringLiteral("cannot open /dev/ttyS0: the port is in use by another program. Orvanelle tries again every 2 "
                      "seconds.")},
      {OpenProblem::kNoPermission, QStringLiteral("/dev/ttyS0"), QStringLiteral("Permission denied"),
       QStringLiteral("cannot open /dev/ttyS0: permission denied. Add your user to the group that owns /dev/ttyS0 "
                      "(usually dialout: sudo usermod -aG dialout $USER), then log in again. Orvanelle tries again "
                      "every 2 seconds.")},
      {OpenProblem::kOther, QStringLiteral("/dev/ttyS0"), QStringLiteral("Input/output error"),
       QStringLiteral("cannot open /dev/ttyS0: Input/output error. Orvanelle tries again every 2 seconds.")},
      // A name from the environment cannot break the line.
      {OpenProblem::kOther, QStringLiteral("/tmp/a\nb\tc\x1b"), QStringLiteral("Unknown\nerror"),
       QStringLiteral("cannot open /tmp/a\\nb\\tc\\x1b: Unknown\\nerror. Orvanelle tries again every 2 seconds.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CannotOpenMessage(c.port, c.problem, c.reason), c.says);
  }
  EXPECT_EQ(LostControllerMessage(QStringLiteral("/dev/ttyUSB0\n"), QStringLiteral("Input/output error")),
            QStringLiteral("lost the light controller on /dev/ttyUSB0\\n: Input/output error. Orvanelle reconnects as "
                           "soon as the port is back."));
}

}  // namespace
}  // namespace device
