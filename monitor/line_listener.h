#pragma once
// Reads the line as bytes arrive and feeds them, stamped on arrival, to the
// framer, which reports packets and dropped runs to the reporter it is given.
//
// Event driven: a QSocketNotifier on a pseudo-terminal's master, or a real
// port's readyRead; nothing polls. While a part packet or a dropped run waits
// for its end, a one-shot timer tells the framer when the line has stayed
// quiet long enough, so a packet cut short at the end of a burst is reported
// without waiting for the next one. Before it tells the framer so, it reads
// whatever came meanwhile, so a busy event loop is not taken for a quiet line.

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include "monitor/packet_framer.h"

class QSocketNotifier;

namespace monitor {

class LineListener : public QObject {
  Q_OBJECT

 public:
  explicit LineListener(PacketFramer::Reporter& reporter, QObject* parent = nullptr);
  ~LineListener() override;

  // Listens on an open, non-blocking descriptor it does not own (Unix: a
  // pseudo-terminal's master).
  void ListenOn(int fd);
  // Opens `device` at 19200 8N1 and listens there; false, with what is wrong
  // in Orvanelle's words in `error`, when it cannot be opened.
  bool Open(const std::string& device, std::string& error);

 signals:
  // The device went away or stopped reading; nothing more will be read.
  void lost(const QString& reason);

 private:
  void ReadDescriptor();
  void ReadPort();
  void Fed(PacketFramer::Clock::time_point at, const char* data, std::size_t size);

  void CheckIdle();

  std::unique_ptr<PacketFramer> framer_;
  PacketFramer::Reporter& reporter_;
  QTimer idle_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::unique_ptr<QSerialPort> port_;
  std::function<void()> drain_;  // reads what the descriptor holds now
};

}  // namespace monitor
