/*
 * Carries signal numbers through a pipe from the handler to the event loop. The constructor has
 * the pipe and its notifier ready before it installs the handler; the destructor restores default
 * handling before it closes the pipe.
 */
#include "ui/termination_signals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to: [0] is read in the event loop, [1] written by the handler.
int signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  (void)!::write(signalPipe[1], &number, 1);
  errno = saved;
}
#endif

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
  // Without a pipe notifier_ stays null, the signals keep their handling and the destructor does
  // nothing.
  if (::pipe(signalPipe) != 0) return;
  // Non-blocking, so a full pipe cannot hang the handler and onReadable's loop ends once the pipe
  // is empty.
  for (const int end : signalPipe) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifdef Q_OS_UNIX
  if (!notifier_) return;
  for (const int signal : kSignals) ::signal(signal, SIG_DFL);
  delete notifier_;
  for (int& end : signalPipe) {
    ::close(end);
    end = -1;
  }
#endif
}

void TerminationSignals::onReadable() {
#ifdef Q_OS_UNIX
  // Several signals may be waiting at one wake-up.
  unsigned char number = 0;
  while (::read(signalPipe[0], &number, 1) == 1) emit received(number);
#endif
}
