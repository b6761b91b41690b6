#include "monitor/line_kind.h"

namespace monitor {

// Windows names a virtual null-modem's ports as it names real ones, and says
// nothing of how they carry bytes: a port is taken at the line's speed unless
// the user says it is virtual (--virtual, or the box in the port list).
bool TakesNoLineTime(const std::string&) { return false; }

}  // namespace monitor
