/*
 * Makes the port's name printable, then words the failure through the shared text helper.
 */
#include "device/port_words.h"

#include "text/shown_text.h"

namespace device {

std::string CannotOpenPortText(std::string_view port, std::string_view reason) {
  return text::CannotOpen(text::ShownName(port), reason);
}

}  // namespace device
