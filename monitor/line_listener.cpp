#include "monitor/line_listener.h"

#include "device/port_messages.h"

namespace monitor {
namespace {

using Clock = PacketFramer::Clock;

// A little past the framer's idle gap, so the gap is surely over when it fires.
constexpr std::chrono::milliseconds kIdleCheck = PacketFramer::kIdleGap + std::chrono::milliseconds(1);

// One byte on a real line at 19200 8N1: a start bit, eight data bits, a stop bit.
constexpr auto kByteTime = std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double>(static_cast<double>(sequence::kLineBitsPerByte) / sequence::kLineBaud));

}  // namespace

LineListener::LineListener(PacketFramer::Reporter& reporter, QObject* parent)
    : QObject(parent), framer_(std::make_unique<PacketFramer>(reporter, Clock::now())), reporter_(reporter) {
  idle_.setSingleShot(true);
  idle_.setTimerType(Qt::PreciseTimer);
  idle_.setInterval(kIdleCheck);
  connect(&idle_, &QTimer::timeout, this, &LineListener::CheckIdle);
}

LineListener::~LineListener() = default;

bool LineListener::Open(const std::string& device, std::string& error) {
  port_ = std::make_unique<QSerialPort>(QString::fromStdString(device));
  port_->setBaudRate(sequence::kLineBaud);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::NoParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  if (!port_->open(QIODevice::ReadOnly)) {
    const QString name = QString::fromStdString(device);
    error = device::OpenProblemText(name, device::OpenProblemOf(port_->error(), name), port_->errorString())
                .toStdString();
    port_.reset();
    return false;
  }
  framer_ = std::make_unique<PacketFramer>(reporter_, Clock::now(), kByteTime);
  connect(port_.get(), &QSerialPort::readyRead, this, &LineListener::ReadPort);
  connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError fault) {
    if (fault != QSerialPort::ResourceError) return;
    const QString reason = port_->errorString();
    port_->close();
    emit lost(reason);
  });
  return true;
}

void LineListener::ReadPort() {
  const QByteArray bytes = port_->readAll();
  if (!bytes.isEmpty()) Fed(Clock::now(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void LineListener::Fed(Clock::time_point at, const char* data, std::size_t size) {
  framer_->Feed(at, reinterpret_cast<const std::uint8_t*>(data), size);
  if (framer_->pending()) {
    idle_.start();
  } else {
    idle_.stop();
  }
}

void LineListener::CheckIdle() {
  if (drain_) drain_();
  if (port_ && port_->isOpen()) port_->waitForReadyRead(0);
  framer_->Idle(Clock::now());
  if (framer_->pending()) idle_.start();
}

}  // namespace monitor
