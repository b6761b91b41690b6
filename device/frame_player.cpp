#include "device/frame_player.h"

#include <QMetaObject>

#include "device/playback_clock.h"
#include "device/serial_link.h"

namespace device {

// The window's timer and serial link, made, used and destroyed on the
// player's thread: the Load event opens the port as the window once did.
class FramePlayer::Worker {
 public:
  explicit Worker(FramePlayer& player) : player_(player) {
    QObject::connect(&timerDisplay, &PlaybackClock::tick, [this] { timerDisplay_Timer(); });
    QObject::connect(&MSComm1, &SerialLink::failed, &player_, &FramePlayer::failed, Qt::QueuedConnection);
    MSComm1.setCommPort(1);
    MSComm1.setPortOpen(true);
  }

  void play(std::shared_ptr<const Frames> frames, std::size_t first) {
    timerDisplay.stop();
    frames_ = std::move(frames);
    first_ = first;
    player_.next_ = first;
    timerDisplay.start();
    player_.playing_ = true;
  }

  void close() {
    timerDisplay.stop();
    player_.playing_ = false;
    MSComm1.setPortOpen(false);
  }

  bool portOpen() const { return MSComm1.portOpen(); }

 private:
  // The playback tick: the frame due goes out, and the next one after it,
  // back to the first after the last.
  void timerDisplay_Timer() {
    const std::size_t intFrame = player_.next_;
    if (!frames_ || intFrame >= frames_->size()) {
      timerDisplay.hold();  // nothing to play until frames come
      return;
    }
    SendFrame(intFrame);
    player_.next_ = intFrame + 1 < frames_->size() ? intFrame + 1 : first_;
    emit player_.frameSent(intFrame, timerDisplay.deadline());
  }

  void SendFrame(std::size_t index) {
    const sequence::EncodedFrame& frame = (*frames_)[index];
    timerDisplay.setInterval(frame.delayMs);
    MSComm1.Send(frame.packet);
    timerDisplay.notBefore(MSComm1.lineFreeAt());  // a frame shorter than its packet lasts as long as the packet
  }

  FramePlayer& player_;
  PlaybackClock timerDisplay;
  SerialLink MSComm1;
  std::shared_ptr<const Frames> frames_;
  std::size_t first_ = 0;
};

FramePlayer::FramePlayer(QObject* parent) : QObject(parent) {
  thread_.setObjectName(QStringLiteral("playback"));
  anchor_.moveToThread(&thread_);
  thread_.start(QThread::TimeCriticalPriority);
  QMetaObject::invokeMethod(
      &anchor_, [this] { worker_ = std::make_unique<Worker>(*this); }, Qt::BlockingQueuedConnection);
}

FramePlayer::~FramePlayer() {
  close();
  QMetaObject::invokeMethod(&anchor_, [this] { worker_.reset(); }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void FramePlayer::play(std::shared_ptr<const Frames> frames, std::size_t first) {
  if (closed_) return;
  playing_ = true;
  next_ = first;
  QMetaObject::invokeMethod(
      &anchor_, [this, frames = std::move(frames), first]() mutable { worker_->play(std::move(frames), first); },
      Qt::QueuedConnection);
}

void FramePlayer::close() {
  if (closed_) return;
  closed_ = true;
  QMetaObject::invokeMethod(&anchor_, [this] { worker_->close(); }, Qt::BlockingQueuedConnection);
}

bool FramePlayer::portOpen() const {
  bool open = false;
  QMetaObject::invokeMethod(
      const_cast<QObject*>(&anchor_), [&] { open = worker_->portOpen(); }, Qt::BlockingQueuedConnection);
  return open;
}

}  // namespace device
