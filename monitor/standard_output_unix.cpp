/*
 * Writes each line to descriptor 1, looping over short writes until all bytes are taken or an
 * error is reported.
 */
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "monitor/standard_output.h"

namespace monitor {
namespace {

class UnixStandardOutput : public LineSink {
 public:
  UnixStandardOutput() { std::signal(SIGPIPE, SIG_IGN); }

  bool Write(const std::string& line, std::string& error) override {
    const char* rest = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      const ssize_t wrote = ::write(STDOUT_FILENO, rest, left);
      // A signal that interrupts write before a byte is taken leaves rest and left unchanged, so
      // the same call is repeated.
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        error = wrote < 0 ? std::generic_category().message(errno) : "nothing was written";
        return false;
      }
      rest += wrote;
      left -= static_cast<std::size_t>(wrote);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<LineSink> StandardOutput() { return std::make_unique<UnixStandardOutput>(); }

}  // namespace monitor
