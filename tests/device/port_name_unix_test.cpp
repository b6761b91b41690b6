/*
 * Checks Unix port names, counted from 1 in the call but from 0 in the device, and that links are
 * followed to their target.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "device/port_name.h"

namespace device {
namespace {

TEST(SystemPortName, CountsFromTtyS0AndFollowsLinksToTheDevice) {
  EXPECT_EQ(SystemPortName(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(SystemPortName(2), QStringLiteral("/dev/ttyS1"));
  QTemporaryDir links;
  const QString link = links.filePath(QStringLiteral("by-id"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
  EXPECT_EQ(DeviceFor(link), QStringLiteral("/dev/null"));
  // A path that names nothing comes back unchanged, not empty.
  EXPECT_EQ(DeviceFor(QStringLiteral("/dev/no-such-port")), QStringLiteral("/dev/no-such-port"));
}

}  // namespace
}  // namespace device
