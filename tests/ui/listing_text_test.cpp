// The box's text of a listing: UTF-8 as editors save it on every system,
// the system's own encoding only for a line that is not UTF-8.
#include "ui/listing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ListingText, ReadsUtf8AsUtf8AndFallsBackOnlyForALineThatIsNot) {
  const std::string russian = "# \xD0\xA8\xD0\xBE\xD1\x83: \xD0\xBE\xD0\xB3\xD0\xBD\xD0\xB8 caf\xC3\xA9";
  const QString shown = QStringLiteral("# \u0428\u043E\u0443: \u043E\u0433\u043D\u0438 caf\u00E9");
  EXPECT_EQ(ToBoxText(russian + "\r\n"), shown + "\n");

  // A line in the system's encoding leaves the UTF-8 lines beside it as they are.
  const std::string local = "# caf\xE9";
  EXPECT_EQ(ToBoxText(russian + "\r\n" + local + "\r\n" + russian + "\r\n"),
            shown + "\n" + QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size())) + "\n" + shown +
                "\n");
}

}  // namespace
