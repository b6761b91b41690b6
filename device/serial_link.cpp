#include "device/serial_link.h"

#include <algorithm>
#include <thread>

#include <QFileInfo>

#include "device/port_messages.h"
#include "device/port_name.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

// The device a port's name leads to, so that every name of one device (a
// link in /dev/serial/by-id, say) takes the same lock. Looked up at every open:
// after a replug the same link may lead to another device.
QString DeviceFor(const QString& port) {
  const QString device = QFileInfo(port).canonicalFilePath();
  return device.isEmpty() ? port : device;
}

}  // namespace

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
  retry_.setInterval(kRetryInterval);
  connect(&retry_, &QTimer::timeout, this, [this] { tryOpen(true); });
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink() { setPortOpen(false); }

void SerialLink::setCommPort(qint16 port) {
  commPort_ = port;
  portPath_ = PortNameFor(port);
}

bool SerialLink::setSettings(const QString& settings) {
  const auto parsed = ParseLineSettings(settings);
  if (!parsed) return false;
  settingsText_ = settings;
  settings_ = *parsed;
  const double seconds = sequence::kPacketSize * settings_.bitsPerByte() / settings_.baudRate;
  packetTime_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  return true;
}

void SerialLink::setPortOpen(bool open) {
  wanted_ = open;
  if (open) {
    if (!port_.isOpen()) tryOpen(false);
    return;
  }
  retry_.stop();
  if (port_.isOpen()) port_.close();
  lost_ = false;
}

void SerialLink::tryOpen(bool quietly) {
  if (!wanted_ || port_.isOpen()) return;
  const QString device = DeviceFor(portPath_);
  port_.setPortName(device);
  port_.setBaudRate(settings_.baudRate);
  port_.setParity(settings_.parity);
  port_.setDataBits(settings_.dataBits);
  port_.setStopBits(settings_.stopBits);
  // Write-only: the controller's replies are never read, so they are never kept.
  if (port_.open(QIODevice::WriteOnly)) {
    retry_.stop();
    lost_ = false;
    lineBusyUntil_ = {};
    return;
  }
  const QString message = CannotOpenMessage(portPath_, OpenProblemOf(port_.error(), device), port_.errorString());
  port_.clearError();
  retry_.start();
  if (!quietly) emit failed(message);
}

SerialLink::Output SerialLink::Send(const sequence::FramePacket& packet) {
  if (!port_.isOpen() || lost_) return Output::kClosed;
  if (controllerStoppedReading()) return Output::kSkipped;
  waitForPreviousPacketToLeave();

  const auto start = std::max(Clock::now(), lineBusyUntil_);
  const auto size = static_cast<qint64>(packet.size());
  if (port_.write(reinterpret_cast<const char*>(packet.data()), size) != size) {
    if (!lost_) lose(port_.errorString());
    return Output::kClosed;
  }
  lineBusyUntil_ = start + packetTime_;
  port_.flush();  // hand it to the system now rather than on the next event loop pass
  return lost_ ? Output::kClosed : Output::kSent;
}

// A frame shorter than a packet: the line is still carrying the previous
// packet. Only the rest of one packet time is left, so it is waited out here
// rather than letting the two queue up behind each other in the system.
void SerialLink::waitForPreviousPacketToLeave() const {
  if (Clock::now() < lineBusyUntil_) std::this_thread::sleep_until(lineBusyUntil_);
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
      return;
    default:
      // Open failures are reported by tryOpen; this is a port that worked and stopped.
      if (port_.isOpen() && !lost_) lose(port_.errorString());
  }
}

void SerialLink::lose(const QString& reason) {
  const QString port = portPath_;
  lost_ = true;
  port_.clearError();
  // Closing from inside the port's own signal would pull it out from under itself.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // What was still waiting belongs to frames long gone: a controller
        // plugged back in starts with the frame that is due then.
        if (port_.isOpen()) {
          port_.clear(QSerialPort::AllDirections);
          port_.close();
        }
        if (wanted_) retry_.start();
      },
      Qt::QueuedConnection);
  emit failed(LostControllerMessage(port, reason));
}

}  // namespace device
