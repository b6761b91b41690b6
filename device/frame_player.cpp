#include "device/frame_player.h"

#include <QMetaObject>

#include "device/playback_clock.h"
#include "device/serial_link.h"

namespace device {

// The clock and the link, made, used and destroyed on the player's thread.
class FramePlayer::Worker {
 public:
  explicit Worker(FramePlayer& player) : player_(player) {
    QObject::connect(&clock_, &PlaybackClock::tick, [this] { onTick(); });
    QObject::connect(&link_, &SerialLink::failed, &player_, &FramePlayer::failed, Qt::QueuedConnection);
    link_.setCommPort(1);
    link_.setPortOpen(true);
  }

  void play(std::shared_ptr<const Frames> frames, std::size_t first) {
    clock_.stop();
    frames_ = std::move(frames);
    first_ = first;
    player_.next_ = first;
    clock_.start();
    player_.playing_ = true;
  }

  void close() {
    clock_.stop();
    player_.playing_ = false;
    link_.setPortOpen(false);
  }

  bool portOpen() const { return link_.portOpen(); }

 private:
  void onTick() {
    const std::size_t index = player_.next_;
    if (!frames_ || index >= frames_->size()) {
      clock_.hold();  // nothing to play until frames come
      return;
    }
    const sequence::EncodedFrame& frame = (*frames_)[index];
    clock_.setInterval(frame.delayMs);
    link_.Send(frame.packet);
    clock_.notBefore(link_.lineFreeAt());  // a frame shorter than its packet lasts as long as the packet
    player_.next_ = index + 1 < frames_->size() ? index + 1 : first_;
    emit player_.frameSent(index, clock_.deadline());
  }

  FramePlayer& player_;
  PlaybackClock clock_;
  SerialLink link_;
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
