#include <sys/vfs.h>

#include "monitor/line_kind.h"

namespace monitor {
namespace {

// The file system the system keeps its pseudo-terminals on (/dev/pts).
constexpr long kPseudoTerminalFileSystem = 0x1cd1;

}  // namespace

bool TakesNoLineTime(const std::string& device) {
  struct statfs where {};
  return ::statfs(device.c_str(), &where) == 0 && static_cast<long>(where.f_type) == kPseudoTerminalFileSystem;
}

}  // namespace monitor
