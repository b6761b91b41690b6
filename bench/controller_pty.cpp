#include "bench/controller_pty.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bench {

ControllerPty::ControllerPty() {
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  // Raw from the start: no byte of a packet may be translated or swallowed.
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  slavePath_ = name;
}

ControllerPty::~ControllerPty() {
  closeSlave();
  if (master_ >= 0) ::close(master_);
}

void ControllerPty::closeSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

}  // namespace bench
