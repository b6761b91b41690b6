#include "editor/show_player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "device/frame_player.h"
#include "device/port_messages.h"
#include "monitor/packet_framer.h"
#include "sequence/frame_packet.h"

namespace editor {
namespace {

using Clock = std::chrono::steady_clock;
using monitor::LampPanel;
using monitor::PacketFramer;

using Frames = device::FramePlayer::Frames;
constexpr std::size_t kClean = SIZE_MAX;

// The lamps the monitor's framer reads out of one packet's bytes.
class ReadBack : public PacketFramer::Reporter {
 public:
  static std::optional<LampPanel::FrameData> Lamps(const sequence::FramePacket& packet, Clock::time_point at) {
    ReadBack reader;
    // The line counts as quiet from long before, so the packet's start byte
    // opens a packet as it does after any pause on a real line.
    PacketFramer framer(reader, Clock::time_point{});
    framer.Feed(at, at, packet.data(), packet.size());
    return reader.lamps_;
  }

  void Packet(Clock::time_point, const sequence::FramePacket& packet) override {
    LampPanel::FrameData lamps{};
    std::copy(packet.begin() + sequence::kStartSize, packet.end(), lamps.begin());
    lamps_ = lamps;
  }
  void Malformed(const PacketFramer::Dropped&) override {}
  void Unsure(const PacketFramer::Unsure&) override {}

 private:
  std::optional<LampPanel::FrameData> lamps_;
};

}  // namespace

struct ShowPlayer::Impl {
  Impl(ShowPlayer& player, const ShowDocument& shown) : owner(player), document(&shown) {}

  // The frames as the document now has them, encoded again from the first
  // that changed; the rest are the ones encoded before.
  std::shared_ptr<const Frames> Encoded() {
    if (dirtyFrom == kClean && frames) return frames;
    const std::size_t count = document->frameCount();
    auto fresh = std::make_shared<Frames>();
    fresh->reserve(count);
    const std::size_t kept = frames ? std::min({dirtyFrom, frames->size(), count}) : 0;
    if (kept > 0) fresh->assign(frames->begin(), frames->begin() + static_cast<std::ptrdiff_t>(kept));
    for (std::size_t i = kept; i < count; ++i) fresh->push_back(document->encoded(i));
    frames = std::move(fresh);
    dirtyFrom = kClean;
    return frames;
  }
  // The loop as the player takes it: the whole show when none is set.
  std::size_t LoopFirst() const { return loopCount > 0 ? loopFirst : 0; }
  std::size_t LoopEnd() const { return loopCount > 0 ? loopFirst + loopCount : SIZE_MAX; }

  ShowPlayer& owner;
  const ShowDocument* document;
  device::FramePlayer player{device::FramePlayer::PortUse::kNone};
  std::shared_ptr<const Frames> frames;
  std::size_t dirtyFrom = 0;  // kClean when `frames` is the document's
  QTimer reencode;
  std::size_t loopFirst = 0, loopCount = 0;
  int slowdown = 1;
  bool playing = false;
  bool sending = false;
  QString message;  // why the controller cannot be had, or was lost
};

ShowPlayer::ShowPlayer(const ShowDocument& document, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, document)) {
  Impl& p = *impl_;
  // Edits come in runs (a stroke, an undo of many steps): they are encoded
  // once the event loop turns.
  p.reencode.setSingleShot(true);
  p.reencode.setInterval(0);
  connect(&p.reencode, &QTimer::timeout, this, [this] {
    if (impl_->playing) impl_->player.replaceFrames(impl_->Encoded());
  });
  // On the player's thread, as each packet is handed on: the lamps are read
  // back on this one.
  connect(
      &p.player, &device::FramePlayer::frameSent, this,
      [this](std::size_t frame, Clock::time_point, const sequence::FramePacket& packet) {
        QMetaObject::invokeMethod(
            this,
            [this, frame, packet] {
              if (!impl_->playing) return;  // sent before a stop
              if (const auto lamps = ReadBack::Lamps(packet, Clock::now())) emit frameShown(frame, *lamps);
            },
            Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  connect(&p.player, &device::FramePlayer::failed, this, [this](const QString& message) {
    if (!impl_->sending) return;
    // The port worked and stopped: the player has let go of it, and it is
    // not asked for again.
    impl_->sending = false;
    impl_->message = message;
    emit controllerLost(message);
  });
}

ShowPlayer::~ShowPlayer() = default;

void ShowPlayer::setDocument(const ShowDocument& document) {
  stop();
  impl_->document = &document;
  impl_->frames.reset();
  impl_->dirtyFrom = 0;
  impl_->loopFirst = impl_->loopCount = 0;
  impl_->player.setLoop(0, SIZE_MAX);
}

void ShowPlayer::framesChanged(std::size_t first) {
  impl_->dirtyFrom = std::min(impl_->dirtyFrom, first);
  if (impl_->playing) impl_->reencode.start();
}

void ShowPlayer::play(std::size_t frame) {
  Impl& p = *impl_;
  const bool wasPlaying = p.playing;
  p.reencode.stop();
  device::FramePlayer::Start start;
  start.from = std::min(frame, p.document->frameCount() - 1);
  start.loopFirst = p.LoopFirst();
  start.loopEnd = p.LoopEnd();
  start.atOnce = true;  // the first frame shows at once, however long the frame before it was
  p.player.play(p.Encoded(), start);
  p.playing = true;
  if (!wasPlaying) emit playingChanged(true);
}

void ShowPlayer::stop() {
  if (!impl_->playing) return;
  impl_->playing = false;
  impl_->reencode.stop();
  impl_->player.stop();
  emit playingChanged(false);
}

bool ShowPlayer::isPlaying() const { return impl_->playing; }

void ShowPlayer::setLoop(std::size_t first, std::size_t count) {
  impl_->loopFirst = first;
  impl_->loopCount = count;
  impl_->player.setLoop(impl_->LoopFirst(), impl_->LoopEnd());
}

void ShowPlayer::setSlowdown(int factor) {
  if (factor != 1 && factor != 2 && factor != 4) return;
  impl_->slowdown = factor;
  impl_->player.setSlowdown(factor);
}

int ShowPlayer::slowdown() const { return impl_->slowdown; }

bool ShowPlayer::setSendingToController(bool on) {
  Impl& p = *impl_;
  if (on == p.sending) return true;
  if (!on) {
    p.sending = false;
    p.player.setPort(device::FramePlayer::PortUse::kNone);
    return true;
  }
  // Asked once, as the user's click: the answer is worth a short wait. The
  // player's thread goes on playing meanwhile.
  p.player.setPort(device::FramePlayer::PortUse::kAskOnce);
  const bool answered = p.player.waitForPortAnswer(kPortPatience);
  // What the player's thread told of this ask and earlier ones is on its
  // way here: it comes now, while sending is off, so that an old refusal
  // cannot turn off the sending this answer turns on.
  QCoreApplication::sendPostedEvents(&p.player, QEvent::MetaCall);
  if (!answered) {
    p.player.setPort(device::FramePlayer::PortUse::kNone);
    p.message = device::PortNotAnsweringMessage(p.player.portName(), kPortPatience);
  } else if (p.player.portOpen()) {
    p.message.clear();
    p.sending = true;
    return true;
  } else {
    p.message = p.player.portMessage();
  }
  emit controllerLost(p.message);
  return false;
}

bool ShowPlayer::sendingToController() const { return impl_->sending; }

QString ShowPlayer::controllerMessage() const { return impl_->message; }

device::SerialLink::Failure ShowPlayer::controllerFailure() const { return impl_->player.portFailure(); }

const device::FramePlayer& ShowPlayer::framePlayer() const { return impl_->player; }

QString ShowPlayer::portName() const { return impl_->player.portName(); }

}  // namespace editor
