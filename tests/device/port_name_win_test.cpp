/*
 * Checks that Windows port names carry the port's number unchanged, two digits included.
 */
#include <gtest/gtest.h>

#include "device/port_name.h"

namespace device {
namespace {

TEST(SystemPortName, CountsFromCom1) {
  EXPECT_EQ(SystemPortName(1), QStringLiteral("COM1"));
  EXPECT_EQ(SystemPortName(12), QStringLiteral("COM12"));
}

}  // namespace
}  // namespace device
