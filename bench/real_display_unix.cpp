/*
 * Chooses the X display the benchmark's window will open on. A display already named in DISPLAY is
 * used as it is; otherwise a forked Xvfb picks a free one and reports its number through a pipe,
 * which then goes into DISPLAY. The destructor ends only a server started here.
 */
#include "bench/real_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

RealDisplay::RealDisplay() {
  // The benchmark measures what a user sees, never the offscreen platform.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const char* named = std::getenv("DISPLAY");
  if (named != nullptr && *named != '\0') {
    name_ = std::string("xcb on ") + named;
    return;
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    failure_ = "no pipe for the X server's display number";
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Its notes on the displays it tried are not the benchmark's.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    const std::string fd = std::to_string(pipeEnds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only if execlp fails; _exit skips the exit handlers copied from the parent.
    _exit(127);
  }
  // While the parent held this end open, a dead child would not end the pipe, and poll would wait
  // its full 10 seconds.
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    failure_ = "the X server could not be started";
    return;
  }
  // Kept before the wait, so the destructor also ends a server that never reported.
  server_ = child;
  // Xvfb writes its display's number once it takes connections.
  std::string number;
  pollfd ready{pipeEnds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not start; install the package xvfb, or name a display in DISPLAY";
    return;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  name_ = "xcb on :" + number + " (an Xvfb of its own)";
}

RealDisplay::~RealDisplay() {
  if (server_ <= 0) return;
  kill(static_cast<pid_t>(server_), SIGTERM);
  waitpid(static_cast<pid_t>(server_), nullptr, 0);
}

}  // namespace bench
