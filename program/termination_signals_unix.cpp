#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

#include "program/termination_signals.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to: [0] is read in the event loop, [1] written by the handler.
int signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  (void)!::write(signalPipe[1], &number, 1);
  errno = saved;
}

}  // namespace

struct TerminationSignals::State {
  QSocketNotifier* notifier = nullptr;
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
  if (::pipe(signalPipe) != 0) return;
  for (const int end : signalPipe) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  state_->notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(state_->notifier, &QSocketNotifier::activated, this, [this] {
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1) emit received(number);
  });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
  // A standard error whose reader has gone (a pipe to tee that ended) is no
  // reason to stop the show: writes there fail with EPIPE and are dropped.
  ::signal(SIGPIPE, SIG_IGN);
}

TerminationSignals::~TerminationSignals() {
  if (!state_->notifier) return;
  for (const int signal : kSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  delete state_->notifier;
  for (int& end : signalPipe) {
    ::close(end);
    end = -1;
  }
}
