#include "device/serial_link.h"

#include <algorithm>

#include "device/port_input.h"
#include "device/port_messages.h"
#include "device/port_name.h"
#include "device/port_write.h"
#include "device/steady_sleep.h"
#include "device/system_output_queue.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes that may still be queued when the line model says the last packet
// has left: the driver starts sending a moment after the write.
constexpr qint64 kTimingSlackBytes = 2;

}  // namespace

SerialLink::SerialLink(QObject* parent)
    : QObject(parent),
      systemQueue_(SystemOutputQueue),
      open_([](QSerialPort& port, QIODevice::OpenMode mode) { return port.open(mode); }) {
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
  connect(&port_, &QSerialPort::readyRead, this, [this] { port_.readAll(); });
}

SerialLink::~SerialLink() { setPortOpen(false); }

void SerialLink::setCommPort(qint16 port) { portPath_ = PortNameFor(port); }

void SerialLink::setLine(const LineSettings& line) {
  line_ = line;
  packetTime_ = PacketTime(line);
}

void SerialLink::setPortOpen(bool open) {
  wanted_ = open;
  if (open) {
    if (!port_.isOpen()) tryOpen(false);
    return;
  }
  retryAt_ = Clock::time_point::max();
  closeAfterLoss_ = false;
  if (port_.isOpen()) port_.close();
  lost_ = false;
  told_.clear();
}

void SerialLink::tryOpen(bool quietly) {
  if (!wanted_ || port_.isOpen()) return;
  if (portPath_.isEmpty()) {
    // No retry: the name will not change while the program runs.
    failure_ = {false, true, {}, {}, LineLoss::kOther, {}};
    if (told_.isEmpty()) report(EmptyPortNameMessage());
    return;
  }
  const QString device = DeviceFor(portPath_);
  device_ = device;
  port_.setPortName(device);
  ApplyLine(port_, line_);
  if (open_(port_, QIODevice::ReadWrite)) {
    retryAt_ = Clock::time_point::max();
    lost_ = false;
    told_.clear();
    lineBusyUntil_ = {};
    return;
  }
  const OpenProblem problem = OpenProblemOf(port_.error(), device);
  failure_ = {false, false, portPath_, problem, LineLoss::kOther, port_.errorString()};
  const QString message = CannotOpenMessage(portPath_, problem, port_.errorString());
  port_.clearError();
  retryAt_ = Clock::now() + kRetryInterval;
  // After a loss, the first retry's reason is what the loss already said.
  if (quietly && told_.isEmpty()) told_ = message;
  if (message != told_ || !quietly) report(message);
}

void SerialLink::report(const QString& message) {
  told_ = message;
  emit failed(message);
}

SerialLink::Output SerialLink::Send(const sequence::FramePacket& packet) {
  if (!port_.isOpen() || lost_) return Output::kClosed;
  waitForPreviousPacketToLeave();
  if (controllerStoppedReading()) return Output::kSkipped;

  const auto start = std::max(Clock::now(), lineBusyUntil_);
  WriteFailure failure;
  if (!WritePacket(port_, reinterpret_cast<const char*>(packet.data()), static_cast<qint64>(packet.size()), failure)) {
    if (!lost_) lose(failure.error, failure.systemText);
    return Output::kClosed;
  }
  lineBusyUntil_ = start + packetTime_;
  return lost_ ? Output::kClosed : Output::kSent;
}

qint64 SerialLink::bytesQueued() {
  if (!port_.isOpen()) return 0;
  // The toolkit's buffer without a write already handed to the system: on
  // Windows such a write is counted until the event loop hears it completed,
  // though its bytes may have left long before.
  return port_.QIODevice::bytesToWrite() + systemQueue_(port_);
}

// Called once the line model says the last packet has left. The driver's
// queue is asked after a write that did not go through whole, while it last
// held bytes, and otherwise every kQueueLookInterval, so a controller that
// stops reading is found within that.
bool SerialLink::controllerStoppedReading() {
  qint64 queued = port_.QIODevice::bytesToWrite();
  const auto now = Clock::now();
  if (queued > 0 || driverHeld_ || now >= queueLookAt_) {
    queueLookAt_ = now + kQueueLookInterval;
    const qint64 driver = systemQueue_(port_);
    driverHeld_ = driver > 0;
    queued += driver;
  }
  return queued > kTimingSlackBytes;
}

// A frame shorter than a packet: the line is still carrying the previous
// packet. Only the rest of one packet time is left, so it is waited out here
// rather than letting the two queue up behind each other in the system.
void SerialLink::waitForPreviousPacketToLeave() const {
  SleepUntil(lineBusyUntil_);
}

void SerialLink::service() {
  if (closeAfterLoss_) {
    closeAfterLoss_ = false;
    // What was still waiting belongs to frames long gone: a controller
    // plugged back in starts with the frame that is due then.
    if (port_.isOpen()) {
      port_.clear(QSerialPort::AllDirections);
      port_.close();
    }
    if (wanted_) retryAt_ = Clock::now() + kRetryInterval;
  }
  const auto now = Clock::now();
  if (now >= retryAt_) tryOpen(true);
  if (now >= dropInputAt_) {
    dropInputAt_ = now + kInputDropInterval;
    dropInput();
  }
}

Clock::time_point SerialLink::nextServiceAt() const {
  if (closeAfterLoss_) return Clock::time_point{};
  return port_.isOpen() ? std::min(retryAt_, dropInputAt_) : retryAt_;
}

void SerialLink::dropInput() {
  if (!port_.isOpen() || lost_) return;
  WriteFailure failure;
  if (!DropInput(port_, failure)) lose(failure.error, failure.systemText);
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
      return;
    default:
      // Open failures are reported by tryOpen; this is a port that worked and stopped.
      if (port_.isOpen() && !lost_) lose(error, port_.errorString());
  }
}

void SerialLink::lose(QSerialPort::SerialPortError error, const QString& systemText) {
  const LineLoss loss = LineLossOf(error, device_);
  failure_ = {true, false, portPath_, {}, loss, systemText};
  lost_ = true;
  port_.clearError();
  // Closing from inside the port's own signal would pull it out from under
  // itself: service() closes it.
  closeAfterLoss_ = true;
  told_.clear();
  emit failed(LostControllerMessage(portPath_, loss, systemText));
}

}  // namespace device
