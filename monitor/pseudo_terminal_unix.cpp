/*
 * Opens a raw master and slave pair with openpty and holds both descriptors until Close, which
 * Create also runs first, so a repeated Create leaks nothing.
 */
#include "monitor/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace monitor {

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Create(std::string& error) {
  Close();
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  // CLOCAL ignores the modem lines and CREAD enables the receiver; cfmakeraw sets neither.
  raw.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&raw, B19200);
  cfsetospeed(&raw, B19200);
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    error = std::strerror(errno);
    master_ = slave_ = -1;
    return false;
  }
  const int flags = ::fcntl(master_, F_GETFL);
  if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0 || ::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 ||
      ::fcntl(slave_, F_SETFD, FD_CLOEXEC) != 0) {
    error = std::strerror(errno);
    Close();
    return false;
  }
  path_ = name;
  return true;
}

void PseudoTerminal::Close() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // The -1 marks keep a second Close, such as the destructor's, from closing a reused descriptor
  // number.
  master_ = slave_ = -1;
  path_.clear();
}

}  // namespace monitor
