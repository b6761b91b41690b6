/*
 * Plays a preview through an output stream and tells which point of the show is being heard. A
 * Session's thread opens the song, keeps a ring filled and watches the output, while the output's
 * own thread empties the ring in render(). render() also keeps origin_, the moment output frame 0
 * was heard, and heardAt() turns the time since then into a place in the show through the plan the
 * source was given. heard_ is the gate between them, set once origin_ and the plan can be read.
 */
#include "audio/song_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/sample_ring.h"
#include "audio/song_decoder.h"

namespace audio {
namespace {

using Clock = OutputStream::Clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// As the player's song: decoded this far ahead, looked at this often; each
// output call's account moves the origin a tenth of the way toward it, and
// one further off than kJump (a gap in the output) is taken at once.
constexpr milliseconds kDecodedAhead{300};
constexpr milliseconds kRefill{10};
constexpr std::size_t kChunkFrames = 1024;
constexpr double kFollow = 0.1;
constexpr nanoseconds kJump = milliseconds(15);

// The song of a show that names none: silence, for the clicks on the marks.
class Silence final : public SongDecoder {
 public:
  Silence() { format_ = {"silence", 44100, 2, 0}; }
  std::size_t read(float*, std::size_t) override { return 0; }
  bool seek(std::int64_t sample) override { return sample == 0; }
};

std::int64_t SampleAt(double ms, int rate) { return static_cast<std::int64_t>(std::llround(ms * rate / 1000.0)); }

PreviewPlan PlanOf(const PreviewTimes& times, int rate) {
  PreviewPlan plan{SampleAt(times.fromMs, rate), times.speed, SampleAt(times.loopBeginMs, rate),
                   SampleAt(times.loopEndMs, rate), {}};
  plan.clicks.reserve(times.clicksMs.size());
  for (const std::int64_t ms : times.clicksMs) plan.clicks.push_back(SampleAt(static_cast<double>(ms), rate));
  return PlayedPlan(std::move(plan));
}

}  // namespace

class SongPreview::Session {
 public:
  Session(SongPreview& owner, std::filesystem::path path, std::string shownName, PreviewTimes times)
      : owner_(owner), path_(std::move(path)), shownName_(std::move(shownName)), times_(std::move(times)) {
    // Started in the body, not the initialiser list: run() uses members declared after thread_,
    // which must be initialised first.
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

  // Read from any thread.
  std::optional<nanoseconds> heardAt(Clock::time_point at, milliseconds offset) const {
    // The plan and the rate are set before the first frame is heard, and stay.
    if (!heard_.load(std::memory_order_acquire)) return std::nullopt;
    const Clock::time_point origin(Clock::duration(origin_.load()));
    // Output frames heard by `at`, the offset taken off: 2.1 s after the origin with an offset of
    // 100 ms is 2 s, frame 88200 at 44100 Hz. Before the origin the count stays at 0.
    const double seconds = std::chrono::duration<double>(at - origin - offset).count();
    const double k = std::max(0.0, seconds * rate_);
    const double sample = ShowSampleOf(plan_, k);
    return nanoseconds(static_cast<long long>(sample * 1e9 / rate_));
  }

 private:
  // Runs on the session's thread, so the callback must not call play() or stop() itself: both join
  // this thread.
  void say(NotHeard why, const std::string& detail) {
    if (owner_.notHeard_) owner_.notHeard_(why, detail);
  }

  void run() {
    OpenedSong song = path_.empty() ? OpenedSong{std::make_unique<Silence>(), {}} : OpenSong(path_);
    if (!song.decoder) {
      say(NotHeard::kSongUnreadable, song.what);
      return;
    }
    const SongFormat format = song.decoder->format();
    channels_ = format.channels;
    plan_ = PlanOf(times_, format.sampleRate);
    source_ = std::make_unique<PreviewSource>(std::move(song.decoder), plan_);
    rate_ = source_->sampleRate();
    // 13230 frames at 44100 Hz; at low rates, such as 8000 Hz with its 2400, the floor of four
    // chunks applies, since fill() writes only whole chunks.
    const auto ringFrames = static_cast<std::size_t>(rate_ * kDecodedAhead.count() / 1000);
    ring_ = std::make_unique<SampleRing>(std::max<std::size_t>(ringFrames, 4 * kChunkFrames), channels_);
    chunk_.resize(kChunkFrames * static_cast<std::size_t>(channels_));
    // Filled before the output opens, so its first call finds frames. Rate, channels and ring must
    // be set by then too: render() uses them on the output's thread without a lock.
    fill();
    OpenedStream opened = owner_.open_(rate_, channels_, [this](float* out, std::size_t frames, Clock::time_point heard) {
      render(out, frames, heard);
    });
    if (!opened.stream) {
      say(NotHeard::kNoOutput, opened.why);
      return;
    }
    stream_ = std::move(opened.stream);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      if (!stream_->alive()) {
        heard_ = false;
        say(NotHeard::kOutputLost, {});
        // Taken again because the code after the loop unlocks, and unlocking a lock not held
        // throws.
        lock.lock();
        break;
      }
      fill();
      lock.lock();
      wake_.wait_for(lock, kRefill, [this] { return stopping_; });
    }
    lock.unlock();
    // The stream goes before the flag is cleared, as a render() still to come would set heard_
    // again.
    stream_.reset();
    heard_ = false;
  }

  void fill() {
    while (ring_->writable() >= kChunkFrames) {
      source_->Render(chunk_.data(), kChunkFrames);
      ring_->write(chunk_.data(), kChunkFrames);
    }
  }

  // On the output's thread: the ring's frames, silence where it ran dry.
  void render(float* out, std::size_t frames, Clock::time_point heard) {
    const std::size_t got = ring_->read(out, frames);
    std::fill(out + got * static_cast<std::size_t>(channels_), out + frames * static_cast<std::size_t>(channels_), 0.0f);
    // Only frames from the ring count. After a 20 ms gap of silence the next origin comes out 20
    // ms later, so heardAt() follows the song and not the time gone by.
    const std::int64_t first = played_;
    played_ = first + static_cast<std::int64_t>(got);
    const auto sinceOrigin = nanoseconds(static_cast<long long>(static_cast<double>(first) * 1e9 / rate_));
    const Clock::time_point origin = heard - duration_cast<Clock::duration>(sinceOrigin);
    const Clock::time_point known(Clock::duration(origin_.load()));
    Clock::time_point next = origin;
    // An origin 10 ms off the known one moves it by 1 ms, which evens out jitter in the reported
    // times; one 20 ms off replaces it whole, as does the first, when nothing is heard yet.
    if (heard_.load() && std::chrono::abs(origin - known) < kJump) {
      next = known + duration_cast<Clock::duration>((origin - known) * kFollow);
    }
    origin_ = next.time_since_epoch().count();
    // Stored after origin_, so a reader that sees true also sees an origin. A call that got no
    // frames does not set it.
    if (got > 0) heard_.store(true, std::memory_order_release);
  }

  SongPreview& owner_;
  const std::filesystem::path path_;
  const std::string shownName_;
  const PreviewTimes times_;
  PreviewPlan plan_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;

  std::unique_ptr<PreviewSource> source_;
  int rate_ = 1;
  int channels_ = 1;
  std::unique_ptr<SampleRing> ring_;
  std::vector<float> chunk_;
  std::int64_t played_ = 0;  // output frames handed to the output, on its thread
  std::atomic<Clock::rep> origin_{0};
  std::atomic<bool> heard_{false};
  std::unique_ptr<OutputStream> stream_;
};

SongPreview::SongPreview(milliseconds offset, std::function<void(NotHeard, const std::string&)> notHeard,
                         OpenStream open)
    : offset_(offset), notHeard_(std::move(notHeard)), open_(open ? open : &OpenOutputStream) {}

SongPreview::~SongPreview() { stop(); }

void SongPreview::play(const std::filesystem::path& path, const std::string& shownName, PreviewTimes times) {
  stop();
  auto session = std::make_unique<Session>(*this, path, shownName, std::move(times));
  std::lock_guard<std::mutex> lock(sessionMutex_);
  session_ = std::move(session);
}

void SongPreview::stop() {
  std::unique_ptr<Session> ending;
  {
    std::lock_guard<std::mutex> lock(sessionMutex_);
    ending = std::move(session_);
  }
  // Ended outside the lock: its thread is joined, and heardAt no longer finds it.
  ending.reset();
}

std::optional<nanoseconds> SongPreview::heardAt(Clock::time_point at) const {
  std::lock_guard<std::mutex> lock(sessionMutex_);
  // A session whose song or output failed stays here until the next stop() or play() and answers
  // none by itself.
  return session_ ? session_->heardAt(at, offset_) : std::nullopt;
}

}  // namespace audio
