#include "device/serial_link.h"

#include <QFileInfo>

#include "device/port_name.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

// A packet may follow the previous one this closely: a controller that is a
// hair slow still gets every frame, while a real backlog is never queued.
constexpr auto kQueueAllowance = std::chrono::milliseconds(1);

QString OpenFailure(const QString& port, QSerialPort::SerialPortError error, const QString& reason) {
  const QString head = QStringLiteral("cannot open %1: %2").arg(port, reason);
  const QString retry = QStringLiteral(". Orvanelle tries again every 2 seconds.");
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return head + QStringLiteral(". Connect the light controller, or set %1 to its device "
                                   "(such as /dev/ttyUSB0)")
                        .arg(QLatin1String(kPortVariable)) +
             retry;
    case QSerialPort::PermissionError: {
#ifdef Q_OS_LINUX
      const QFileInfo device(port);
      if (device.exists() && !device.isWritable()) {
        return head + QStringLiteral(". Add your user to the group that owns %1 (usually dialout: "
                                     "sudo usermod -aG dialout $USER), then log in again")
                          .arg(port) +
               retry;
      }
#endif
      return QStringLiteral("cannot open %1: the port is in use by another program (%2)").arg(port, reason) +
             retry;
    }
    default:
      return head + retry;
  }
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
  port_.setPortName(portPath_);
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
  const QString message = OpenFailure(portPath_, port_.error(), port_.errorString());
  port_.clearError();
  retry_.start();
  if (!quietly) emit failed(message);
}

SerialLink::Output SerialLink::Send(const sequence::FramePacket& packet) {
  if (!port_.isOpen() || lost_) return Output::kClosed;
  const auto now = Clock::now();
  if (port_.bytesToWrite() > 0 || lineBusyUntil_ - now > kQueueAllowance) return Output::kSkipped;

  const auto size = static_cast<qint64>(packet.size());
  if (port_.write(reinterpret_cast<const char*>(packet.data()), size) != size) {
    if (!lost_) lose(port_.errorString());
    return Output::kClosed;
  }
  lineBusyUntil_ = std::max(now, lineBusyUntil_) + packetTime_;
  port_.flush();  // hand it to the system now rather than on the next event loop pass
  return lost_ ? Output::kClosed : Output::kSent;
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
  emit failed(QStringLiteral("lost the light controller on %1: %2. Orvanelle reconnects as soon as the port "
                             "is back.")
                  .arg(port, reason));
}

}  // namespace device
