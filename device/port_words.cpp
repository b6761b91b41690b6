#include "device/port_words.h"

#include "text/shown_text.h"

namespace device {

std::string_view WithoutFullStop(std::string_view reason) {
  auto trimBlanks = [&] {
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\t' || reason.back() == '\r' ||
                               reason.back() == '\n')) {
      reason.remove_suffix(1);
    }
  };
  trimBlanks();
  if (!reason.empty() && reason.back() == '.') reason.remove_suffix(1);
  trimBlanks();
  return reason;
}

std::string CannotOpenPortText(std::string_view port, std::string_view reason) {
  return "cannot open " + text::ShownName(port) + ": " + std::string(WithoutFullStop(reason));
}

}  // namespace device
