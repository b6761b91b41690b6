#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "ui/termination_signals.h"

namespace {

// As the same request is numbered on Unix.
constexpr int kHangUp = 1;
constexpr int kInterrupt = 2;
constexpr int kTerminate = 15;

// The console's handler runs on a thread of its own; it reaches the window's
// thread through this object, and waits on `released` until the program has
// let go, since for a closing console the system ends the program as soon
// as the handler returns.
TerminationSignals* instance = nullptr;
HANDLE released = nullptr;
constexpr DWORD kLongestWaitMs = 10000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = kTerminate;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      signal = kInterrupt;
      break;
    case CTRL_CLOSE_EVENT:
      signal = kHangUp;
      break;
    default:
      break;
  }
  QMetaObject::invokeMethod(
      instance, [signal] { emit instance->received(signal); }, Qt::QueuedConnection);
  WaitForSingleObject(released, kLongestWaitMs);
  return TRUE;
}

// The system ends a program's session with WM_ENDSESSION to its windows and
// ends the program once they have answered: the window is closed before.
class SessionEnd : public QAbstractNativeEventFilter {
 public:
  explicit SessionEnd(TerminationSignals& owner) : owner_(owner) {}

  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_ENDSESSION && msg->wParam && !ended_) {
      ended_ = true;
      emit owner_.received(kTerminate);
    }
    return false;
  }

 private:
  TerminationSignals& owner_;
  bool ended_ = false;
};

}  // namespace

struct TerminationSignals::State {
  std::unique_ptr<SessionEnd> sessionEnd;
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
  instance = this;
  released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  state_->sessionEnd = std::make_unique<SessionEnd>(*this);
  QCoreApplication::instance()->installNativeEventFilter(state_->sessionEnd.get());
}

TerminationSignals::~TerminationSignals() {
  QCoreApplication::instance()->removeNativeEventFilter(state_->sessionEnd.get());
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  SetEvent(released);
  instance = nullptr;
}
