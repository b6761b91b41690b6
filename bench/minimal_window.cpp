// A lamp window as small as one can be, for bench_monitor to set the lamp
// monitor beside: its own pseudo-terminal (the far end's path on the first
// line of standard output, as the monitor prints it), a thread that sleeps
// in ppoll() on it and reads, one wake-up a packet, and hands the newest
// packet to the window's thread at most once per 16 ms, as the monitor's
// relay does; the window repaints the one lamp-sized square the packet
// names and nothing else. No framing, no dating of wake-ups, no figures.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

constexpr int kLamp = 20;  // pixels, about the monitor's lamp at its first size
constexpr auto kHandEvery = std::chrono::milliseconds(16);

class Lamps : public QWidget {
 public:
  Lamps() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(770, 220);
  }
  // The first data byte's value picks the square: a packet lights a new one.
  void Show(std::uint8_t first) {
    const int place = first % 32;
    update(QRect(place * (kLamp + 4), 10, kLamp, kLamp));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), lit_ ? QColor(0xff, 0xc8, 0x3c) : QColor(0x38, 0x36, 0x33));
    lit_ = !lit_;
  }

 private:
  bool lit_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return 1;
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  Lamps lamps;
  lamps.show();
  std::printf("%s\n", name);
  std::fflush(stdout);

  std::thread reader([&] {
    auto handed = std::chrono::steady_clock::now();
    std::uint8_t buffer[4096];
    for (;;) {
      pollfd watched{master, POLLIN, 0};
      if (::ppoll(&watched, 1, nullptr, nullptr) < 0) continue;
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) continue;  // the far end not yet opened, or closed again
      const auto now = std::chrono::steady_clock::now();
      if (now - handed < kHandEvery || got < 2) continue;
      handed = now;
      const std::uint8_t first = buffer[1];
      QMetaObject::invokeMethod(&lamps, [&lamps, first] { lamps.Show(first); }, Qt::QueuedConnection);
    }
  });
  reader.detach();  // ended with the process, as bench_monitor kills it
  return app.exec();
}
