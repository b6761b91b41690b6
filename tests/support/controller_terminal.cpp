/*
 * Plays the light controller on the master side of a pseudo-terminal. plug() opens the pair, links
 * the device name at path() and starts a reader thread; unplug() undoes this, thread first. The
 * thread adds to bytes_ and starts_ under mutex_, which the methods that read or clear them also
 * take. What was received outlives an unplug, and packets are counted off from the first byte
 * since the last clear().
 */
#include "tests/support/controller_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QTest>

ControllerTerminal::ControllerTerminal(bool read) : read_(read) { plug(); }

ControllerTerminal::~ControllerTerminal() { unplug(); }

// The port's lock file is named after the link, so each terminal's link has a name of its own.
QString ControllerTerminal::path() const {
  return dir_.filePath(QStringLiteral("controller-") + QFileInfo(dir_.path()).fileName());
}

void ControllerTerminal::becomeTheProgramsPort() const { qputenv("ORVANELLE_PORT", path().toLocal8Bit()); }

void ControllerTerminal::plug() {
  unplug();
  int slave = -1;
  char name[256] = {};
  if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  // Only the program holds the other end: when it lets go, the controller sees a hang-up.
  ::close(slave);
  QFile::remove(path());
  if (!QFile::link(QString::fromLocal8Bit(name), path())) throw std::runtime_error("cannot link the terminal");
  if (read_) {
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
    reader_ = std::thread([this, fd = master_] { readLoop(fd); });
  }
}

void ControllerTerminal::unplug() {
  // The thread must be gone before its descriptor closes, or it could go on polling a number that
  // has since been given to another file.
  stopReading();
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  QFile::remove(path());
}

void ControllerTerminal::stopReading() {
  // Makes the call harmless when nothing is being read, whether after an earlier unplug or with
  // read_ false.
  if (!reader_.joinable()) return;
  const char stop = 0;
  (void)!::write(stopPipe_[1], &stop, 1);
  // The pipe is closed only after the join, because the thread polls it until it ends.
  reader_.join();
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
  stopPipe_[0] = stopPipe_[1] = -1;
}

void ControllerTerminal::readLoop(int fd) {
  std::uint8_t buffer[4096];
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return;
    if (fds[1].revents != 0) return;
    // With the other end closed, poll reports the hang-up at once each time, so the wait has to be
    // on the stop pipe alone.
    if ((fds[0].revents & POLLIN) == 0) {
      // No program on the other end: wait for one without spinning.
      ::poll(&fds[1], 1, 5);
      if (fds[1].revents != 0) return;
      continue;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // Taken before the lock, so that waiting for a test that holds it does not make the packet
    // look late.
    const auto now = Clock::now();
    if (got <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    for (ssize_t i = 0; i < got; ++i) {
      // Bytes 0, 13, 26 and so on start packets. A read of 20 bytes into an empty buffer stamps
      // two packets with the same time, though the second is not yet whole.
      if (bytes_.size() % sequence::kPacketSize == 0) starts_.push_back(now);
      bytes_.push_back(buffer[i]);
    }
  }
}

std::vector<ControllerTerminal::Arrival> ControllerTerminal::arrivals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Arrival> out;
  // With 30 bytes read this gives two packets and leaves out the last 4 bytes; starts_ may thus
  // hold one entry more than there are whole packets.
  for (std::size_t p = 0; (p + 1) * sequence::kPacketSize <= bytes_.size(); ++p) {
    Arrival arrival;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(p * sequence::kPacketSize), sequence::kPacketSize,
                arrival.packet.begin());
    arrival.at = starts_[p];
    out.push_back(arrival);
  }
  return out;
}

std::size_t ControllerTerminal::packetCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_.size() / sequence::kPacketSize;
}

std::size_t ControllerTerminal::byteCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_.size();
}

bool ControllerTerminal::waitForPackets(std::size_t count, std::chrono::milliseconds timeout) const {
  return QTest::qWaitFor([&] { return packetCount() >= count; }, static_cast<int>(timeout.count()));
}

void ControllerTerminal::clear() {
  // Both lists empty together to stay in step. The next byte to arrive counts as the start of a
  // packet, so call this between packets.
  std::lock_guard<std::mutex> lock(mutex_);
  bytes_.clear();
  starts_.clear();
}

termios ControllerTerminal::attributes() const {
  termios t{};
  if (::tcgetattr(master_, &t) != 0) throw std::runtime_error("tcgetattr failed");
  return t;
}

bool ControllerTerminal::hungUp() const {
  // A hang-up is reported even with no events asked for. After unplug() the descriptor is -1,
  // which poll skips, so the answer is false.
  pollfd fd{master_, 0, 0};
  ::poll(&fd, 1, 0);
  return (fd.revents & POLLHUP) != 0;
}

void ControllerTerminal::send(const std::string& bytes) const {
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write to the terminal");
  }
}
