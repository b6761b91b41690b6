#include "audio/song_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QMetaObject>

#include "audio/output_messages.h"
#include "audio/output_stream.h"
#include "audio/sample_ring.h"
#include "audio/song_decoder.h"

namespace audio {
namespace {

using Clock = OutputStream::Clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// How far ahead of the output the song is decoded, and how often the song's
// thread looks at the ring: the output takes some 10 to 40 ms at a time.
constexpr milliseconds kDecodedAhead{400};
constexpr milliseconds kRefill{10};
constexpr std::size_t kChunkFrames = 1024;
// Each output call says when its first frame is heard, and so when the
// song's first sample was. Some libraries only add a fixed latency to the
// time of the call, so a call that runs late says too late, and the calls
// that fill the output's buffer at the start, one after another, too early:
// the median account of the last kAccounts' time stands. A gap in the
// output (the ring ran dry) is followed within half that.
constexpr milliseconds kAccounts{500};
constexpr std::size_t kMostAccounts = 256;
// A loop no show reaches: two months at 192 kHz.
constexpr std::int64_t kNoLoop = std::int64_t{1} << 40;

}  // namespace

class SongOutput::Session {
 public:
  Session(SongOutput& owner, std::filesystem::path path, std::string shownName, nanoseconds loop)
      : owner_(owner), path_(std::move(path)), shownName_(std::move(shownName)), loop_(loop) {
    thread_ = std::thread([this] { run(); });
  }

  ~Session() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    OpenedSong song = OpenSong(path_);
    if (!song.decoder) {
      owner_.say(SongUnplayableMessage(shownName_, song.what));
      return;
    }
    decoder_ = std::move(song.decoder);
    const SongFormat& format = decoder_->format();
    rate_ = format.sampleRate;
    channels_ = format.channels;
    // A show that holds a frame has no loop a song can keep: the song plays once.
    loopFrames_ = loop_ > nanoseconds::zero()
                      ? std::max<std::int64_t>(1, std::llround(std::chrono::duration<double>(loop_).count() * rate_))
                      : kNoLoop;
    owner_.loopNs_ = static_cast<long long>(static_cast<double>(loopFrames_) * 1e9 / rate_);
    const auto ringFrames = static_cast<std::size_t>(rate_ * duration_cast<milliseconds>(kDecodedAhead).count() / 1000);
    ring_ = std::make_unique<SampleRing>(std::max<std::size_t>(ringFrames, 4 * kChunkFrames), channels_);
    chunk_.resize(kChunkFrames * static_cast<std::size_t>(channels_));

    bool first = true;
    bool told = false;
    Clock::time_point nextTry = Clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      if (stream_ && !stream_->alive()) {
        stream_.reset();  // the output's thread has stopped calling; the ring is ours again
        owner_.heard_ = false;
        lastLatency_ = std::chrono::microseconds(owner_.latencyUs_.exchange(0));
        owner_.say(LostSoundOutputMessage(shownName_));
        told = true;
        nextTry = Clock::now() + kRetryInterval;
      }
      if (!stream_ && Clock::now() >= nextTry) {
        std::string why;
        if (openAt(first ? 0 : whereTheShowIs(), why)) {
          first = false;
          told = false;
          emitHeard();
        } else {
          if (!told) owner_.say(NoSoundOutputMessage(shownName_, why));
          told = true;
          nextTry = Clock::now() + kRetryInterval;
        }
      }
      if (stream_) fill();
      lock.lock();
      wake_.wait_for(lock, kRefill, [this] { return stopping_; });
    }
    lock.unlock();
    stream_.reset();
    owner_.heard_ = false;
    owner_.latencyUs_ = 0;
  }

  // Where in the song's continuous count of loop frames the show is by now,
  // had the song gone on being heard: the song resumes there.
  std::int64_t whereTheShowIs() const {
    if (!originKnown_) return 0;
    const Clock::time_point heardNext = Clock::now() + lastLatency_;
    const nanoseconds since = heardNext - Clock::time_point(Clock::duration(owner_.origin_.load()));
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::chrono::duration<double>(since).count() * rate_));
  }

  bool openAt(std::int64_t frame, std::string& why) {
    ring_->clear();
    accountCount_ = 0;  // a new output's accounts only
    decodedTo_ = frame;
    played_ = frame;
    const std::int64_t inLoop = frame % loopFrames_;
    if (inLoop < songEnd() && !decoder_->seek(inLoop)) readableEnd_ = inLoop;
    fill();
    OpenedStream opened = owner_.open_(rate_, channels_, [this](float* out, std::size_t frames, Clock::time_point heard) {
      render(out, frames, heard);
    });
    if (!opened.stream) {
      why = opened.why;
      return false;
    }
    stream_ = std::move(opened.stream);
    return true;
  }

  void emitHeard() {
    QMetaObject::invokeMethod(&owner_, [owner = &owner_] { emit owner->heard(); }, Qt::QueuedConnection);
  }

  // On the output's thread: the ring's frames, silence where it ran dry.
  void render(float* out, std::size_t frames, Clock::time_point heard) {
    const std::size_t got = ring_->read(out, frames);
    std::fill(out + got * static_cast<std::size_t>(channels_), out + frames * static_cast<std::size_t>(channels_), 0.0f);
    const std::int64_t first = played_;
    played_ = first + static_cast<std::int64_t>(got);
    owner_.latencyUs_ = std::chrono::duration_cast<std::chrono::microseconds>(heard - Clock::now()).count();

    const auto sinceOrigin = nanoseconds(static_cast<long long>(first * 1e9 / rate_));
    const Clock::time_point now = Clock::now();
    accounts_[accountCount_++ % kMostAccounts] = {now, heard - duration_cast<Clock::duration>(sinceOrigin)};
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::min(accountCount_, kMostAccounts); ++i) {
      if (now - accounts_[i].at <= kAccounts) recent_[count++] = accounts_[i].origin;
    }
    std::nth_element(recent_.begin(), recent_.begin() + count / 2, recent_.begin() + count);
    owner_.origin_ = recent_[count / 2].time_since_epoch().count();
    originKnown_ = true;
    if (got > 0) owner_.heard_ = true;
  }

  std::int64_t songEnd() const { return std::min(readableEnd_, decoder_->format().length); }

  // On the song's thread: decodes ahead until the ring is full, the loop's
  // end cutting the song or silence filling up to it.
  void fill() {
    while (ring_->writable() >= kChunkFrames) {
      const std::int64_t inLoop = decodedTo_ % loopFrames_;
      std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(kChunkFrames, loopFrames_ - inLoop));
      if (inLoop < songEnd()) {
        count = static_cast<std::size_t>(std::min<std::int64_t>(count, songEnd() - inLoop));
        const std::size_t read = decoder_->read(chunk_.data(), count);
        if (read < count) readableEnd_ = inLoop + static_cast<std::int64_t>(read);  // damaged: silence from there
        count = read;
      } else {
        std::fill_n(chunk_.begin(), count * static_cast<std::size_t>(channels_), 0.0f);
      }
      if (count > 0) ring_->write(chunk_.data(), count);
      decodedTo_ += static_cast<std::int64_t>(count);
      if (decodedTo_ % loopFrames_ == 0 && count > 0) {
        if (!decoder_->seek(0)) readableEnd_ = 0;
      }
    }
  }

  SongOutput& owner_;
  const std::filesystem::path path_;
  const std::string shownName_;
  const nanoseconds loop_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;

  std::unique_ptr<SongDecoder> decoder_;
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t loopFrames_ = 1;
  std::int64_t readableEnd_ = INT64_MAX;
  std::unique_ptr<SampleRing> ring_;
  std::vector<float> chunk_;
  std::int64_t decodedTo_ = 0;  // frames of loops decoded into the ring, counted on across loops
  std::atomic<std::int64_t> played_{0};  // and handed to the output
  std::atomic<bool> originKnown_{false};
  struct Account {
    Clock::time_point at;      // when the output's call came
    Clock::time_point origin;  // when it put the song's first sample
  };
  std::array<Account, kMostAccounts> accounts_{};  // the output's thread's alone
  std::array<Clock::time_point, kMostAccounts> recent_{};
  std::size_t accountCount_ = 0;
  std::chrono::microseconds lastLatency_{0};  // the output's, when it went away
  std::unique_ptr<OutputStream> stream_;
};

SongOutput::SongOutput(std::chrono::milliseconds offset, OpenStream open, QObject* parent)
    : QObject(parent), offset_(offset), open_(open ? open : &OpenOutputStream) {}

SongOutput::~SongOutput() { stop(); }

void SongOutput::play(const std::filesystem::path& path, const std::string& shownName, std::chrono::nanoseconds loop) {
  stop();
  session_ = std::make_unique<Session>(*this, path, shownName, loop);
}

void SongOutput::stop() {
  session_.reset();
  heard_ = false;
}

void SongOutput::say(const std::string& message) {
  const QString text = QString::fromStdString(message);
  QMetaObject::invokeMethod(this, [this, text] { emit notHeard(text); }, Qt::QueuedConnection);
}

std::optional<std::chrono::nanoseconds> SongOutput::heardAt(Clock::time_point at) const {
  if (!heard_.load()) return std::nullopt;
  const long long loop = loopNs_.load();
  if (loop <= 0) return std::nullopt;
  const Clock::time_point origin(Clock::duration(origin_.load()));
  const long long since = duration_cast<nanoseconds>(at - origin - offset_).count();
  // Before the song's first sample is heard, the show waits at its start.
  if (since < 0) return nanoseconds::zero();
  return nanoseconds(since % loop);
}

}  // namespace audio
