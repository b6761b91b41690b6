#pragma once
// "cannot open PORT: reason" for a serial port or a device that cannot be
// opened, in Orvanelle, the lamp monitor and the show editor: the wording a
// file that cannot be opened gets too (text::CannotOpen). Plain C++, so the
// monitor's own messages use it too.

#include <string>
#include <string_view>

namespace device {

// The port's name is shown as a file's name is (one line, not too long).
// `reason` is ours or the system's; the full stop and line break a system's
// text may end with are left off, so what follows joins it without doubling.
std::string CannotOpenPortText(std::string_view port, std::string_view reason);

}  // namespace device
