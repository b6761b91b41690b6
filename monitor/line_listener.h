#pragma once
// Reads the line and feeds the bytes, stamped on arrival, to the framer,
// whose reports reach the reporter it is given (which has to outlive it) on
// this object's thread, in the order they were made.
//
// The line is read on a thread of its own (see line_reading.h): a
// pseudo-terminal's descriptor by ppoll() and read(), a real port through a
// QSerialPort living in that thread. The framer is told when each read's
// bytes can have come, so that it can tell a held-up read from a prompt one,
// and notices a packet cut short at the end of a burst without waiting for
// the next one: the port's reader looks at the line every kLookEvery while it
// is quiet; the terminal's reader sleeps, and dates its wake-ups by the
// system's record of its waits (thread_waits.h).

#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "monitor/packet_framer.h"

namespace monitor {

class LineReader;
class ReportRelay;

class LineListener : public QObject {
  Q_OBJECT

 public:
  explicit LineListener(PacketFramer::Reporter& reporter, QObject* parent = nullptr);
  // Stops reading and waits for the reader's thread to end.
  ~LineListener() override;

  // Listens on an open, non-blocking descriptor it does not own (Unix: a
  // pseudo-terminal's master), which has to stay open while this lives.
  void ListenOn(int fd);
  // Opens `device` at 19200 8N1 and listens there; false, with what is wrong
  // in Orvanelle's words in `error`, when it cannot be opened. A device that
  // is `virtualPort`, or a pseudo-terminal, is taken to hand bytes over as
  // they reach it; any other as a real line that carries them one by one.
  bool Open(const std::string& device, bool virtualPort, std::string& error);

 signals:
  // The device went away or stopped reading; nothing more will be read.
  void lost(const QString& reason);
  // The reports handed over together have all reached the reporter: what
  // they changed can be shown in the same wake-up of this thread.
  void reportsTaken();

 private:
  void StopReading();

  std::unique_ptr<ReportRelay> relay_;
  std::unique_ptr<LineReader> reader_;  // after relay_: it goes first
};

}  // namespace monitor
