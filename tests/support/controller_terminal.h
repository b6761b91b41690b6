#pragma once
// The light controller's end of a real pseudo-terminal.
//
// The program opens the other end through a fixed path (a link to the
// terminal's device), so a test can pull the controller away and plug a new
// one in at the same path, as a user does with a USB adapter. A reader thread
// collects what arrives, stamped on arrival, in 13-byte packets.

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include <QString>
#include <QTemporaryDir>

#include "sequence/frame_packet.h"

class ControllerTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  struct Arrival {
    sequence::FramePacket packet;
    Clock::time_point at;  // when its first byte was read
  };

  // Plugs a controller in at path() and starts reading, unless `read` is
  // false: then nothing is ever read, as with a controller that hangs.
  explicit ControllerTerminal(bool read = true);
  ~ControllerTerminal();
  ControllerTerminal(const ControllerTerminal&) = delete;
  ControllerTerminal& operator=(const ControllerTerminal&) = delete;

  // The stable path the program is pointed at.
  QString path() const;
  // Sets ORVANELLE_PORT to path() for programs created from now on.
  void becomeTheProgramsPort() const;

  // Pulls the controller out: its end closes and the path leads nowhere.
  void unplug();
  // Plugs a fresh controller in at the same path.
  void plug();

  // Everything read so far, whole packets only.
  std::vector<Arrival> arrivals() const;
  std::size_t packetCount() const;
  std::size_t byteCount() const;
  // Waits, running the event loop, until `count` packets have arrived.
  bool waitForPackets(std::size_t count, std::chrono::milliseconds timeout) const;
  void clear();

  // The line settings as the program left them on the terminal.
  termios attributes() const;
  // True when no program holds the other end open any more.
  bool hungUp() const;
  // The controller talking back.
  void send(const std::string& bytes) const;

 private:
  void readLoop(int fd);
  void stopReading();

  QTemporaryDir dir_;
  bool read_;
  int master_ = -1;
  std::thread reader_;
  int stopPipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> bytes_;
  std::vector<Clock::time_point> starts_;
};
