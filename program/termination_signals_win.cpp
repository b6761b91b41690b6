#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "program/termination_signals.h"

namespace {

// As the same request is numbered on Unix.
constexpr int kTerminate = 15;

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
  state_->sessionEnd = std::make_unique<SessionEnd>(*this);
  QCoreApplication::instance()->installNativeEventFilter(state_->sessionEnd.get());
}

TerminationSignals::~TerminationSignals() {
  QCoreApplication::instance()->removeNativeEventFilter(state_->sessionEnd.get());
}
