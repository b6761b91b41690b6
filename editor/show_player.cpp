#include "editor/show_player.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>


#include "device/playback_clock.h"
#include "device/serial_link.h"
#include "monitor/packet_framer.h"
#include "sequence/frame_packet.h"

namespace editor {
namespace {

using Clock = std::chrono::steady_clock;
using monitor::LampPanel;
using monitor::PacketFramer;

// How long the controller's line is busy with one packet.
const Clock::duration kPacketTime =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(sequence::kPacketSendMs));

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

  void Tick();

  // The frames the playhead goes round now, within the show as it is.
  struct Range {
    std::size_t first, end;
  };
  Range Round(std::size_t count) const {
    if (looping && loopFirst < count) return {loopFirst, loopCount < count - loopFirst ? loopFirst + loopCount : count};
    return {0, count};
  }
  bool InLoop(std::size_t frame) const { return loopCount > 0 && frame >= loopFirst && frame - loopFirst < loopCount; }
  int Stretched(std::int32_t delayMs) const {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{delayMs} * slowdown, INT_MAX));
  }

  ShowPlayer& owner;
  const ShowDocument* document;
  device::PlaybackClock clock;
  device::SerialLink link;
  std::size_t next = 0;  // the frame the next tick shows
  std::size_t loopFirst = 0, loopCount = 0;
  bool looping = false;  // playing round the loop rather than the whole show
  int slowdown = 1;
  bool sending = false;
  QString message;      // why the controller cannot be had, or was lost
  QString lastFailure;  // the link's latest words
};

ShowPlayer::ShowPlayer(const ShowDocument& document, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, document)) {
  connect(&impl_->clock, &device::PlaybackClock::tick, this, [this] { impl_->Tick(); });
  connect(&impl_->link, &device::SerialLink::failed, this, [this](const QString& message) {
    impl_->lastFailure = message;
    if (!impl_->sending) return;
    // The port worked and stopped. Nothing more goes out from now; the link is
    // let go of once its own signal has returned, and not asked for again.
    impl_->sending = false;
    impl_->message = message;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (impl_->sending) return;  // turned on again meanwhile
          impl_->link.setPortOpen(false);
          emit controllerLost(impl_->message);
        },
        Qt::QueuedConnection);
  });
}

ShowPlayer::~ShowPlayer() {
  impl_->clock.stop();
  impl_->link.setPortOpen(false);
}

void ShowPlayer::setDocument(const ShowDocument& document) {
  stop();
  impl_->document = &document;
  impl_->loopFirst = impl_->loopCount = 0;
  impl_->looping = false;
}

void ShowPlayer::play(std::size_t frame) {
  Impl& p = *impl_;
  const bool wasPlaying = p.clock.isEnabled();
  p.clock.stop();
  p.next = std::min(frame, p.document->frameCount() - 1);
  p.looping = p.InLoop(p.next);
  // The first frame shows a moment after the call, however long the frame before it was.
  p.clock.setInterval(0);
  p.clock.start();
  if (!wasPlaying) emit playingChanged(true);
}

void ShowPlayer::stop() {
  if (!impl_->clock.isEnabled()) return;
  impl_->clock.stop();
  emit playingChanged(false);
}

bool ShowPlayer::isPlaying() const { return impl_->clock.isEnabled(); }

void ShowPlayer::setLoop(std::size_t first, std::size_t count) {
  impl_->loopFirst = first;
  impl_->loopCount = count;
  impl_->looping = isPlaying() && impl_->InLoop(impl_->next);
}

void ShowPlayer::setSlowdown(int factor) {
  if (factor == 1 || factor == 2 || factor == 4) impl_->slowdown = factor;
}

int ShowPlayer::slowdown() const { return impl_->slowdown; }

bool ShowPlayer::setSendingToController(bool on) {
  Impl& p = *impl_;
  if (on == p.sending) return true;
  if (!on) {
    p.sending = false;
    p.link.setPortOpen(false);
    return true;
  }
  // Set up as the player's window does it. The port is named again at every
  // turn on, so a controller plugged in meanwhile is found.
  p.link.setCommPort(1);
  p.lastFailure.clear();
  p.link.setPortOpen(true);  // the first try is made at once; a refusal is reported through failed()
  if (!p.link.portOpen()) {
    // The editor asks once: the link would keep trying in the background.
    p.link.setPortOpen(false);
    p.message = p.lastFailure;
    emit controllerLost(p.message);
    return false;
  }
  p.message.clear();
  p.sending = true;
  return true;
}

bool ShowPlayer::sendingToController() const { return impl_->sending; }

QString ShowPlayer::controllerMessage() const { return impl_->message; }

device::SerialLink::Failure ShowPlayer::controllerFailure() const { return impl_->link.lastFailure(); }
QString ShowPlayer::portName() const { return impl_->link.portName(); }

const device::PlaybackClock& ShowPlayer::playbackClock() const { return impl_->clock; }

void ShowPlayer::Impl::Tick() {
  const std::size_t count = document->frameCount();
  const std::size_t frame = std::min(next, count - 1);  // frames may have been removed since
  const sequence::EncodedFrame encoded = document->encoded(frame);

  // As the player's window does it: a delay of 0 holds the frame.
  clock.setInterval(Stretched(encoded.delayMs));
  if (sending) {
    link.Send(encoded.packet);
    clock.notBefore(link.lineFreeAt());  // a frame shorter than its packet lasts as long as the packet
  } else {
    // Without a controller the preview keeps the line's pace all the same,
    // so it shows what the controller would.
    clock.notBefore(Clock::now() + kPacketTime);
  }

  const Range round = Round(count);
  next = frame + 1 < round.end && frame >= round.first ? frame + 1 : round.first;

  if (const auto lamps = ReadBack::Lamps(encoded.packet, Clock::now())) emit owner.frameShown(frame, *lamps);
}

}  // namespace editor
