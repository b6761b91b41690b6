#include "monitor/line_listener.h"

#include <future>

#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include "device/line_settings.h"
#include "device/port_messages.h"
#include "monitor/line_kind.h"
#include "monitor/line_reading.h"
#include "monitor/monitor_messages.h"
#include "monitor/prompt_wakeups.h"

namespace monitor {
namespace {

using Clock = PacketFramer::Clock;

// One byte on a real line at 19200 8N1: a start bit, eight data bits, a stop bit.
const Clock::duration kByteTime = device::PacketTime() / static_cast<Clock::rep>(sequence::kPacketSize);

// A real port, opened and read in a thread of its own. QSerialPort reads
// the system's buffer itself when bytes come and hands them over; between
// times the reader asks it to look, and a look that finds nothing tells the
// framer the line was empty then.
class PortReader : public LineReader, private QThread {
 public:
  PortReader(const std::string& device, Clock::duration byteTime, ReportRelay& relay)
      : device_(QString::fromStdString(device)), byteTime_(byteTime), relay_(relay) {}
  ~PortReader() override {
    quit();
    wait();
  }

  // Empty when the port is open and being read; otherwise why it cannot be opened.
  std::string Start() {
    start();
    return opened_.get_future().get();
  }

 private:
  void run() override {
    AskForPromptWakeUps();
    QSerialPort port(device_);
    device::ApplyLine(port);
    if (!port.open(QIODevice::ReadOnly)) {
      opened_.set_value(
          device::OpenProblemText(device_, device::OpenProblemOf(port.error(), device_), port.errorString())
              .toStdString());
      return;
    }
    LineReading reading(relay_, byteTime_);
    QObject::connect(&port, &QSerialPort::readyRead, &port, [&] {
      const auto at = Clock::now();
      const QByteArray bytes = port.readAll();
      if (!bytes.isEmpty()) reading.Handed(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
      relay_.HandOver(Clock::now());
    });
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(kLookEvery);
    QObject::connect(&look, &QTimer::timeout, &port, [&] {
      const auto before = Clock::now();
      // Bytes that are there are read and handed over (readyRead) before this returns.
      if (!port.waitForReadyRead(0)) reading.FoundEmpty(before);
      relay_.HandOver(Clock::now());
    });
    QObject::connect(&port, &QSerialPort::errorOccurred, &port, [&](QSerialPort::SerialPortError fault) {
      // An adapter unplugged, or a line hung up, can read as nothing at all
      // for ever rather than as a lost resource: the port stays ready, so
      // left open it would be read again and again, a core's worth.
      if (fault != QSerialPort::ResourceError && fault != QSerialPort::ReadError) return;
      const QString reason =
          fault == QSerialPort::ReadError ? QString::fromStdString(LineEndedText()) : port.errorString();
      look.stop();
      port.close();
      relay_.Lost(reason);
    });
    look.start();
    opened_.set_value(std::string());
    exec();
  }

  const QString device_;
  const Clock::duration byteTime_;
  ReportRelay& relay_;
  std::promise<std::string> opened_;
};

}  // namespace

void ReportRelay::Hold(std::function<void()> call) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (sent_ + heldCount_ >= kMostWaiting) {
      lock.unlock();
      Send();
      lock.lock();
      takenByContext_.wait(lock, [this] { return sent_ + heldCount_ < kMostWaiting || stopWaiting_; });
    }
    ++heldCount_;
  }
  held_.push_back(std::move(call));
}

void ReportRelay::HandOver(Clock::time_point now) {
  if (!held_.empty() && now - handed_ >= kHandEvery) {
    Send();
    handed_ = now;
  }
}

std::optional<ReportRelay::Clock::time_point> ReportRelay::handOverBy() const {
  if (held_.empty()) return std::nullopt;
  return handed_ + kLongestHold;
}

void ReportRelay::Send() {
  if (held_.empty()) return;
  const int count = static_cast<int>(held_.size());
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    heldCount_ -= count;
    sent_ += count;
  }
  QMetaObject::invokeMethod(
      &context_,
      [this, calls = std::move(held_)] {
        for (const auto& call : calls) call();
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          sent_ -= static_cast<int>(calls.size());
        }
        takenByContext_.notify_all();
        if (taken_) taken_();
      },
      Qt::QueuedConnection);
  held_.clear();
}

void ReportRelay::StopWaiting(bool stop) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopWaiting_ = stop;
  }
  takenByContext_.notify_all();
}

int ReportRelay::waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sent_ + heldCount_;
}

void ReportRelay::Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) {
  Hold([&target = target_, at, packet] { target.Packet(at, packet); });
}

void ReportRelay::Malformed(const PacketFramer::Dropped& dropped) {
  Hold([&target = target_, dropped] { target.Malformed(dropped); });
}

void ReportRelay::Unsure(const PacketFramer::Unsure& unsure) {
  Hold([&target = target_, unsure] { target.Unsure(unsure); });
}

void ReportRelay::Lost(const QString& reason) {
  Hold([&lost = lost_, reason] { lost(reason); });
  Send();
}

LineListener::LineListener(PacketFramer::Reporter& reporter, QObject* parent)
    : QObject(parent),
      relay_(std::make_unique<ReportRelay>(
          *this, reporter, [this](const QString& reason) { emit lost(reason); }, [this] { emit reportsTaken(); })) {}

LineListener::~LineListener() { StopReading(); }

void LineListener::StopReading() {
  relay_->StopWaiting(true);
  reader_.reset();
  relay_->StopWaiting(false);
}

bool LineListener::Open(const std::string& device, bool virtualPort, std::string& error) {
  StopReading();
  const bool atOnce = virtualPort || TakesNoLineTime(device);
  auto reader = std::make_unique<PortReader>(device, atOnce ? Clock::duration::zero() : kByteTime, *relay_);
  error = reader->Start();
  if (!error.empty()) return false;
  reader_ = std::move(reader);
  return true;
}

}  // namespace monitor
