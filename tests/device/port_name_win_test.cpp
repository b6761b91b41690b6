#include <gtest/gtest.h>

#include "device/port_name.h"

namespace device {
namespace {

// COM1 is no file: looking it up as one would find whatever lies in the
// current folder under that name.
TEST(SystemPortName, CountsFromCom1AndOpensNamesAsTheyStand) {
  EXPECT_EQ(SystemPortName(1), QStringLiteral("COM1"));
  EXPECT_EQ(SystemPortName(12), QStringLiteral("COM12"));
  EXPECT_EQ(DeviceFor(QStringLiteral("COM3")), QStringLiteral("COM3"));
  EXPECT_EQ(DeviceFor(QStringLiteral("\\\\.\\COM12")), QStringLiteral("\\\\.\\COM12"));
}

}  // namespace
}  // namespace device
