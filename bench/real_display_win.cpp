#include "bench/real_display.h"

#include <QByteArray>
#include <QtGlobal>

namespace bench {

RealDisplay::RealDisplay() {
  // The benchmark measures what a user sees, never the offscreen platform.
  if (qgetenv("QT_QPA_PLATFORM") != "windows") qputenv("QT_QPA_PLATFORM", "windows");
  name_ = "the system's own windows";
}

RealDisplay::~RealDisplay() = default;

}  // namespace bench
