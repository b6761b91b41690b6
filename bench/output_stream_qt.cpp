// For bench_song_clock: the song through Qt Multimedia's QAudioSink, which
// tells how much of its buffer is free but no latency of the device's; the
// next frame written is taken to be heard once the buffer ahead of it is.
// It is written to every 5 ms (in pull mode, Qt 6.4's sink on this server
// read once and never again).

#include <atomic>
#include <memory>
#include <vector>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "audio/output_stream.h"
#include "bench/bench_backends.h"
#include "audio/portaudio_stream.h"

namespace {

using Clock = audio::OutputStream::Clock;

// The sink, its device and the timer are made, used and deleted in thread_, through blocking
// calls. The owner's thread reads only the two atomics, gone_ and latencyUs_, while sound plays.
class QtStream final : public audio::OutputStream {
 public:
  ~QtStream() override {
    // sink_ is still null when open() refused before starting the thread. Otherwise the deletion
    // runs in the thread the timer and sink live in, and the timer goes first so that no write()
    // meets a stopped sink.
    if (sink_) {
      QMetaObject::invokeMethod(sink_, [this] {
        delete timer_;
        sink_->stop();
        delete sink_;
      }, Qt::BlockingQueuedConnection);
    }
    thread_.quit();
    thread_.wait();
  }

  std::string open(int sampleRate, int channels, Render render) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return "there is no sound output device";
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format)) return "the output does not take the song's format";
    thread_.start(QThread::TimeCriticalPriority);
    std::string why;
    // A functor runs in the thread of its context object, and no sink exists yet to serve as one,
    // so this empty object stands in.
    QObject anchor;
    anchor.moveToThread(&thread_);
    // These three are set before the blocking call, because write() already uses them at its end.
    render_ = std::move(render);
    frameBytes_ = format.bytesPerFrame();
    // Durations are in microseconds, so this is one second: 384000 bytes for 48000 Hz stereo, at 8
    // bytes a frame.
    bytesPerSecond_ = format.bytesForDuration(1'000'000);
    QMetaObject::invokeMethod(&anchor, [&] {
      sink_ = new QAudioSink(device, format);
      sink_->setBufferSize(format.bytesForDuration(40'000));
      QObject::connect(sink_, &QAudioSink::stateChanged, [this] {
        // An underrun does not count as a lost device, since a later write can resume the sound.
        // Once set, gone_ stays set.
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) gone_ = true;
      });
      into_ = sink_->start();
      if (!into_ || sink_->error() != QAudio::NoError) {
        why = "the output cannot start";
        return;
      }
      // Sized from what the sink reports after starting, not from the 40 ms requested. write()
      // never renders more than the free part of that buffer, so the chunk need not grow.
      chunk_.resize(static_cast<std::size_t>(sink_->bufferSize()));
      timer_ = new QTimer;
      timer_->setTimerType(Qt::PreciseTimer);
      QObject::connect(timer_, &QTimer::timeout, [this] { write(); });
      timer_->start(5);
      write();
    }, Qt::BlockingQueuedConnection);
    anchor.moveToThread(nullptr);
    return why;
  }

  bool alive() const override { return !gone_; }
  std::chrono::microseconds reportedLatency() const override { return std::chrono::microseconds(latencyUs_.load()); }

 private:
  // With a 15360-byte buffer at 384000 bytes a second and 5760 bytes free, 720 frames are
  // rendered. The 9600 bytes queued make the first of them due 25 ms from now.
  void write() {
    const qint64 free = sink_->bytesFree();
    const qint64 frames = free / frameBytes_;
    if (frames <= 0) return;
    const qint64 queued = sink_->bufferSize() - free;
    const auto ahead = std::chrono::microseconds(queued * 1'000'000 / bytesPerSecond_);
    latencyUs_ = ahead.count();
    render_(reinterpret_cast<float*>(chunk_.data()), static_cast<std::size_t>(frames), Clock::now() + ahead);
    into_->write(chunk_.data(), frames * frameBytes_);
  }

  QThread thread_;
  Render render_;
  int frameBytes_ = 0;
  int bytesPerSecond_ = 0;
  QAudioSink* sink_ = nullptr;
  QIODevice* into_ = nullptr;
  QTimer* timer_ = nullptr;
  std::vector<char> chunk_;
  std::atomic<long long> latencyUs_{0};
  std::atomic<bool> gone_{false};
};

audio::OpenedStream OpenQtStream(int sampleRate, int channels, audio::OutputStream::Render render) {
  auto stream = std::make_unique<QtStream>();
  std::string why = stream->open(sampleRate, channels, std::move(render));
  // Returning here destroys the stream, whose destructor ends the thread and any sink that was
  // made.
  if (!why.empty()) return {nullptr, std::move(why)};
  return {std::move(stream), {}};
}

}  // namespace

std::vector<audio::OutputBackend> BenchBackends() {
  std::vector<audio::OutputBackend> backends = audio::OutputBackends();
  backends.push_back({"PortAudio (ALSA)", &audio::OpenPortAudioStream});
  backends.push_back({"Qt QAudioSink", &OpenQtStream});
  return backends;
}
