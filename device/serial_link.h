#pragma once
// The serial link to the light controller, which the player sends through.
//
// It is set up the way the window's Load event has always done it: CommPort,
// then PortOpen, on the controller's line (line_settings.h). It only ever
// sends.
// The port is opened for reading too, since some systems refuse serial calls
// on a handle that cannot read; whatever the controller says is read and
// dropped.
//
// A packet leaves as one 13-byte write or not at all. The link keeps a model of
// the line: a packet occupies it for its 13 bytes at the line's speed (6.77 ms
// at 19200 8N1: PacketTime()), and lineFreeAt() says when the last one has left. Two reasons
// a new packet cannot leave at once are kept apart:
//  - the previous packet is still on the line, because its frame was shorter
//    than a packet: the new one waits out the rest (never more than one packet
//    time) and then leaves whole, so every frame is sent, in order;
//  - the controller has stopped taking bytes: once the line would have carried
//    the last packet, bytes of it are still queued, in the toolkit's buffer or
//    in the driver's own queue. The new one is skipped whole, so neither
//    latency nor memory grows, and the frame that is due when the controller
//    reads again goes out. A write the system has sent but whose completion
//    the toolkit has not yet been told of is not counted.
//
// The link keeps itself open: a port that cannot be opened, or that fails
// while playing (an adapter pulled out), is reported once through failed(),
// closed, and tried again every kRetryInterval until it works. A retry that
// fails for another reason than the last one said (the port is back, but
// another program holds it) says the new reason, once. The closing after a
// loss and the retries are done by service(), which its thread calls
// whenever it wakes and at nextServiceAt() at the latest: no event loop
// needs to turn for them.
//
// Every open goes to the device the port's name leads to at that moment
// (DeviceFor), so a second program is told the port is busy under any of its
// names. Messages name the port as the user did.

#include <chrono>
#include <functional>

#include <QObject>
#include <QSerialPort>
#include <QString>

#include "device/line_settings.h"
#include "device/port_messages.h"
#include "sequence/frame_packet.h"

namespace device {

class SerialLink : public QObject {
  Q_OBJECT

 public:
  enum class Output { kSent, kSkipped, kClosed };
  // What failed() said last, for a program that words it in its own way.
  struct Failure {
    bool lost = false;     // a port that worked and stopped; otherwise one that did not open
    bool unnamed = false;  // ORVANELLE_PORT names no port
    QString port;          // as the user named it
    OpenProblem problem;
    LineLoss loss = LineLoss::kOther;
    QString systemText;
  };
  static constexpr std::chrono::milliseconds kRetryInterval{2000};

  explicit SerialLink(QObject* parent = nullptr);
  ~SerialLink() override;

  void setCommPort(qint16 port);
  // The controller's line unless set otherwise (a faster one, say, to fill
  // a terminal's buffers quickly); takes effect at the next open.
  void setLine(const LineSettings& line);

  // True asks for the port and keeps asking until it opens; false closes it.
  void setPortOpen(bool open);
  bool portOpen() const { return port_.isOpen(); }
  QString portName() const { return portPath_; }
  const Failure& lastFailure() const { return failure_; }
  // Closes a port that was lost, retries an open that is due, and reads
  // and drops what the controller said (every kInputDropInterval: the
  // system keeps a few kilobytes meanwhile and drops the rest).
  void service();
  // When service() has something to do next.
  std::chrono::steady_clock::time_point nextServiceAt() const;
  static constexpr std::chrono::seconds kInputDropInterval{1};
  // How often the driver's own queue is asked about while it was last
  // empty and every write went through whole: a system call a packet costs
  // playback more than the rest of the packet's work.
  static constexpr std::chrono::milliseconds kQueueLookInterval{100};

  Output Send(const sequence::FramePacket& packet);
  // Bytes handed over but not yet sent down the line, as far as the toolkit
  // and the driver tell.
  qint64 bytesQueued();
  // How the port is opened; QSerialPort::open by default. Where a test
  // stands in for a driver that takes long to answer.
  void setOpener(std::function<bool(QSerialPort&, QIODevice::OpenMode)> open) { open_ = std::move(open); }
  // Where the driver's output queue is read from; the system's by default.
  void setSystemQueue(std::function<qint64(QSerialPort&)> systemQueue) { systemQueue_ = std::move(systemQueue); }
  // When the packet sent last has left the line; the next one can start then.
  std::chrono::steady_clock::time_point lineFreeAt() const { return lineBusyUntil_; }

 signals:
  // A one-line message naming the port and the reason; once per failure.
  void failed(const QString& message);

 private:
  void tryOpen(bool quietly);
  void onError(QSerialPort::SerialPortError error);
  void lose(QSerialPort::SerialPortError error, const QString& systemText);
  void report(const QString& message);
  bool controllerStoppedReading();
  void waitForPreviousPacketToLeave() const;
  void dropInput();

  QSerialPort port_;
  std::chrono::steady_clock::time_point retryAt_ = std::chrono::steady_clock::time_point::max();
  bool closeAfterLoss_ = false;
  std::chrono::steady_clock::time_point dropInputAt_{};
  std::chrono::steady_clock::time_point queueLookAt_{};
  bool driverHeld_ = false;  // the driver's queue held bytes when last asked
  std::function<qint64(QSerialPort&)> systemQueue_;
  std::function<bool(QSerialPort&, QIODevice::OpenMode)> open_;
  QString portPath_;  // as the user names it, for messages; opened as the device it leads to
  QString device_;    // what the name led to at the last open
  LineSettings line_;
  bool wanted_ = false;
  bool lost_ = false;  // failed and waiting to be closed; nothing more is sent or reported
  QString told_;       // the open failure said last; a retry that fails the same way stays quiet
  Failure failure_;
  std::chrono::steady_clock::duration packetTime_ = PacketTime();
  std::chrono::steady_clock::time_point lineBusyUntil_{};
};

}  // namespace device
