/*
 * Plays a show's frames to the serial port from a time-critical thread that its owner steers
 * through a shared mailbox. An owner's call queues a closure, raises a flag and wakes the thread,
 * whose loop runs the closures, tends the port, and then ticks or sleeps until the next moment
 * due. A tick takes its frame from the song's heard position when there is one and from the
 * playback clock otherwise. State comes back through atomics and signals, and replaced shows go
 * back to the owner to be freed.
 */
#include "device/frame_player.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include "device/heard_position.h"
#include "device/line_settings.h"
#include "device/playback_clock.h"
#include "device/playback_wait.h"
#include "device/port_messages.h"
#include "device/serial_link.h"
#include "device/song_follower.h"
#include "device/timer_resolution.h"

namespace device {
namespace {

using Clock = FramePlayer::Clock;
// No vector index reaches this value, so it can mean that no frame is showing.
constexpr std::size_t kNone = SIZE_MAX;

// How long close() waits for the player's thread to let go of the port.
constexpr std::chrono::seconds kCloseWait{3};

std::int64_t Stamp(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// What plays: the frames and, while a song is set, where they lie on it.
struct Show {
  std::shared_ptr<const FramePlayer::Frames> frames;
  // Built by MakeShow on the owner's thread; empty when there are no frames or no heard position.
  std::optional<SongFollower> song;
  std::size_t size() const { return frames ? frames->size() : 0; }
};

}  // namespace

// What the owner and the player's thread share. Requests go in under the
// lock and the thread is woken; everything else is one atomic each.
struct FramePlayer::Mailbox {
  PlaybackWait wait;
  std::mutex mutex;
  std::condition_variable portAnswered;
  std::vector<std::function<void(Engine&)>> requests;  // under mutex
  std::vector<std::shared_ptr<const void>> retired;    // under mutex: shows for the owner to free
  QString portName, portMessage;                       // under mutex
  SerialLink::Failure portFailure;                     // under mutex: what portMessage says, for other words
  std::uint64_t portAsks = 0, portAnswers = 0;         // under mutex
  // Raised after a request is queued and lowered before the queue is taken, so a request arriving
  // in between costs an empty pass at worst and is not missed.
  std::atomic<bool> pending{false};
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> startsTaken{0};
  std::atomic<bool> portOpen{false};
  std::atomic<std::int64_t> portCallSince{0};  // steady clock, ns; 0 while no port call is under way
  // Numbers the calls, so checkPortCalls() can tell a hang it has reported from a new one.
  std::atomic<std::uint64_t> portCalls{0};
  std::atomic<FramePlayer*> owner{nullptr};
};

// Everything the player's thread owns; only that thread touches it once it runs.
class FramePlayer::Engine {
 public:
  Engine(std::shared_ptr<Mailbox> mailbox, PortUse port, std::function<void(SerialLink&)> setUpLink)
      : mailbox_(std::move(mailbox)), setUpLink_(std::move(setUpLink)), portUse_(port) {
    // run() uses the other members at once, so the thread starts in the body, after they have
    // their initial values.
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("playback"));
    thread_->start(QThread::TimeCriticalPriority);
  }

  // True once the thread has ended.
  bool finish(std::chrono::milliseconds patience) { return thread_->wait(QDeadlineTimer(patience)); }
  // The thread is stuck in a port call and outlives its owner.
  void abandon() { (void)thread_.release(); }

  void play(std::shared_ptr<const Show> show, const Start& start);
  void replace(std::shared_ptr<const Show> show);
  void setLoop(std::size_t first, std::size_t end) {
    start_.loopFirst = first;
    start_.loopEnd = end;
    // Settled by where the next frame lies now: with the loop at [4, 8) and frame 10 due, the
    // playhead goes round the whole show from the origin.
    looping_ = playing_ && inLoop(next_);
  }
  // Leaves the present schedule alone: the factor is read when a frame is sent or a song's wait is
  // turned into real time.
  void setSlowdown(int factor) { slowdown_ = factor; }
  void stop() {
    playing_ = false;
    clock_.stop();
    fineTimers_.reset();
  }
  void setPort(PortUse use);
  // The show comes along because its song part exists only with a heard position. The next frame
  // stays, and the song is looked at on the next pass.
  void setHeard(std::shared_ptr<const HeardPosition> heard, std::shared_ptr<const Show> show) {
    heard_ = std::move(heard);
    retire(std::exchange(show_, std::move(show)));
    lookAt_ = Clock::now();
  }
  void quit() {
    stop();
    quit_ = true;
  }

 private:
  void run();
  void takeRequests();
  void tick(Clock::time_point now);
  bool followSong(Clock::time_point now);
  void send(std::size_t frame, Clock::time_point due);
  void publishPort();
  template <typename Call>
  void portCall(Call call);
  void retire(std::shared_ptr<const void> old);
  bool inLoop(std::size_t frame) const { return frame >= start_.loopFirst && frame < start_.loopEnd; }
  int stretched(std::int32_t delayMs) const {
    // Multiplied in 64 bits and capped: 1,000,000,000 ms at factor 4 would be 4,000,000,000, past
    // a 32-bit int, and becomes INT_MAX.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{delayMs} * slowdown_, INT_MAX));
  }
  // A slowed song is heard slowed, so 30 ms of song at factor 2 take 60 ms of steady clock.
  std::chrono::nanoseconds steady(std::chrono::nanoseconds songTime) const { return songTime * slowdown_; }
  // followSong() uses heard_ and the show's song unchecked, so this must hold before it is called.
  bool songPlayable() const { return heard_ && show_ && show_->song && show_->song->playable(); }
  template <typename Signal>
  void tellOwner(Signal signal);

  std::shared_ptr<Mailbox> mailbox_;
  std::function<void(SerialLink&)> setUpLink_;
  std::unique_ptr<QThread> thread_;
  SerialLink* link_ = nullptr;  // made on the thread
  PortUse portUse_;
  bool dropPort_ = false;  // an open asked once failed or was lost
  bool quit_ = false;

  std::shared_ptr<const Show> show_;
  Start start_;
  bool looping_ = false;  // round the loop rather than the whole show
  bool playing_ = false;
  bool fresh_ = false;  // nothing sent since the start
  std::size_t next_ = 0;
  // The frame sent last; kNone after a start, or when a replaced show no longer reaches it.
  std::size_t showing_ = kNone;
  int slowdown_ = 1;
  PlaybackClock clock_;
  std::optional<FineTimerResolution> fineTimers_;  // while playing
  std::shared_ptr<const HeardPosition> heard_;
  Clock::time_point lookAt_ = Clock::time_point::max();  // the next look at the song
};

// The link is a local, so it is made, used and destroyed on this thread. Requests and port work
// come before each tick, so a stop queued in time holds back the next frame.
void FramePlayer::Engine::run() {
  mailbox_->wait.prepareThread();
  SerialLink link;
  link_ = &link;
  if (setUpLink_) setUpLink_(link);
  // With no context object the handler runs inside the emitting call, so message and reason are
  // stored before setPortOpen() returns.
  QObject::connect(&link, &SerialLink::failed, [this, &link](const QString& message) {
    {
      const std::lock_guard<std::mutex> lock(mailbox_->mutex);
      mailbox_->portMessage = message;
      mailbox_->portFailure = link.lastFailure();
    }
    if (portUse_ == PortUse::kAskOnce) dropPort_ = true;  // not from within the port's own signal
    if (FramePlayer* owner = mailbox_->owner.load()) {
      // The owner is the context of the queued call, so Qt drops it if the owner is destroyed
      // first.
      QMetaObject::invokeMethod(owner, [owner, message] { emit owner->failed(message); }, Qt::QueuedConnection);
    }
  });
  // Comes after the connect, so that a failure of this first open is told as well.
  setPort(portUse_);

  while (!quit_) {
    if (mailbox_->pending.exchange(false)) takeRequests();
    if (quit_) break;
    if (dropPort_) {
      dropPort_ = false;
      portCall([&] { link.setPortOpen(false); });
    }
    if (link.nextServiceAt() <= Clock::now()) portCall([&] { link.service(); });
    publishPort();

    // Read after the port calls, which may have taken a while.
    const auto now = Clock::now();
    const bool ticking = playing_ && clock_.ticking();
    const Clock::time_point tickAt = ticking ? clock_.wakeAt() : Clock::time_point::max();
    const Clock::time_point lookAt = playing_ && heard_ ? lookAt_ : Clock::time_point::max();
    if (now >= tickAt || now >= lookAt) {
      tick(now);
      continue;
    }
    const Clock::time_point until = std::min({link.nextServiceAt(), tickAt, lookAt});
    const PlaybackWait::Woke woke = mailbox_->wait.waitUntil(until);
    // Only a wait that ran out at the tick's own moment compares planned with actual waking; a
    // wake for a request says nothing about lateness.
    if (woke == PlaybackWait::Woke::kDeadline && until == tickAt) clock_.learnWakeUp(tickAt, Clock::now());
  }
  stop();
  portCall([&] { link.setPortOpen(false); });
  publishPort();
  link_ = nullptr;
}

void FramePlayer::Engine::takeRequests() {
  std::vector<std::function<void(Engine&)>> requests;
  {
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    // Swapped out so the requests run without the lock: setPort() and retire() lock the same
    // mutex, which is not recursive, and would deadlock.
    requests.swap(mailbox_->requests);
  }
  for (auto& request : requests) request(*this);
}

void FramePlayer::Engine::play(std::shared_ptr<const Show> show, const Start& start) {
  retire(std::exchange(show_, std::move(show)));
  start_ = start;
  next_ = start.from;
  showing_ = kNone;
  looping_ = inLoop(next_);
  playing_ = true;
  fresh_ = true;
  if (!fineTimers_) fineTimers_.emplace();
  const auto now = Clock::now();
  clock_.start(now, start.atOnce);
  lookAt_ = now;  // a song playing says at once where to start
  // Stored before startsTaken is raised, so an owner that sees the start taken reads this frame
  // and not one of the earlier show.
  mailbox_->next.store(next_);
  mailbox_->startsTaken.fetch_add(1);
}

void FramePlayer::Engine::replace(std::shared_ptr<const Show> show) {
  retire(std::exchange(show_, std::move(show)));
  const std::size_t size = show_->size();
  if (size == 0) return;
  // With frame 9 due and six new frames, frame 5 is due instead. An empty show has returned above
  // and leaves next_ as it was.
  if (next_ >= size) next_ = size - 1;
  if (showing_ != kNone && showing_ >= size) showing_ = kNone;
  mailbox_->next.store(next_);
}

void FramePlayer::Engine::setPort(PortUse use) {
  portUse_ = use;
  dropPort_ = false;
  portCall([&] {
    if (use == PortUse::kNone) {
      link_->setPortOpen(false);
      return;
    }
    // The port is named again at every turn on, so a controller plugged in meanwhile is found.
    link_->setCommPort(1);
    {
      // Cleared before the open, so that what stands here afterwards comes from this attempt.
      const std::lock_guard<std::mutex> lock(mailbox_->mutex);
      mailbox_->portName = link_->portName();
      mailbox_->portMessage.clear();
      mailbox_->portFailure = {};
    }
    link_->setPortOpen(true);  // a failure is said through failed()
    if (use == PortUse::kAskOnce && !link_->portOpen()) link_->setPortOpen(false);
  });
  // A failed open may have set this through the failed() handler; the port has been let go of
  // above, so run() need not do it again.
  dropPort_ = false;
  // Published before the answer is counted, so an owner released by waitForPortAnswer() finds
  // portOpen() up to date.
  publishPort();
  {
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    ++mailbox_->portAnswers;
  }
  mailbox_->portAnswered.notify_all();
}

// Every call into the port is timed, so the owner can tell one that hangs.
template <typename Call>
void FramePlayer::Engine::portCall(Call call) {
  // Counted before it is timed, so a reader that sees this call's start time also sees a count
  // that includes it.
  mailbox_->portCalls.fetch_add(1);
  mailbox_->portCallSince.store(Stamp(Clock::now()));
  call();
  mailbox_->portCallSince.store(0);
}

void FramePlayer::Engine::publishPort() {
  const bool open = link_ != nullptr && link_->portOpen();
  // The exchange yields the former state, so the owner hears of changes and not of every pass.
  if (mailbox_->portOpen.exchange(open) == open) return;
  if (FramePlayer* owner = mailbox_->owner.load()) {
    QMetaObject::invokeMethod(owner, [owner, open] { emit owner->portChanged(open); }, Qt::QueuedConnection);
  }
}

// A show let go of here would be freed on this thread, which for a big one
// takes longer than a frame: its owner frees it.
void FramePlayer::Engine::retire(std::shared_ptr<const void> old) {
  // Takes the mutex itself, so callers must not hold it. The first show replaces nothing and
  // arrives here as null.
  if (!old) return;
  const std::lock_guard<std::mutex> lock(mailbox_->mutex);
  mailbox_->retired.push_back(std::move(old));
}

void FramePlayer::Engine::tick(Clock::time_point now) {
  if (songPlayable() && followSong(now)) return;
  // Moved on even when the song gave no position; a look left in the past would make run() tick
  // again without ever sleeping.
  if (heard_) lookAt_ = now + SongFollower::kAskAgain;
  if (!playing_ || !clock_.ticking() || now < clock_.wakeAt()) return;

  const std::size_t size = show_ ? show_->size() : 0;
  if (next_ >= size) {
    // A clock still ticking with its moment past would keep run() spinning.
    clock_.stop();  // nothing to play until frames come
    return;
  }
  const std::size_t frame = next_;
  send(frame, clock_.deadline());
  std::size_t first = start_.origin, end = size;
  if (looping_) {
    first = start_.loopFirst;
    end = std::min(start_.loopEnd, size);
  }
  // In a loop of [2, 5), frame 3 leads to 4 and frame 4 wraps to 2. A frame outside the bounds
  // wraps too, as can happen after the show shrinks.
  const bool wraps = !(frame >= first && frame + 1 < end);
  next_ = wraps ? first : frame + 1;
  mailbox_->next.store(next_);
  if (wraps) tellOwner([](FramePlayer* owner) { emit owner->loopRestarted(); });
}

// True when the song's position was there to follow.
bool FramePlayer::Engine::followSong(Clock::time_point now) {
  // Asked one packet ahead, so that the packet has crossed the line when its moment is heard.
  const std::optional<std::chrono::nanoseconds> heard = heard_->heardAt(now + PacketTime());
  if (!heard) return false;
  const SongFollower& song = *show_->song;
  const std::size_t size = show_->size();
  std::size_t showing = showing_;
  // Without a usable frame showing, the song is judged from the frame before the one due next,
  // kept within the show.
  if (fresh_ || showing == kNone || showing < song.origin() || showing >= size) {
    showing = song.before(std::clamp(next_, song.origin(), size - 1));
  }
  const SongFollower::Step step = song.look(showing, *heard, fresh_);
  if (step.send) {
    // The song may call a frame before the clock would; its due moment is then now, not the later
    // deadline.
    send(step.frame, std::min(now, clock_.deadline()));
    next_ = song.after(step.frame);
    mailbox_->next.store(next_);
    if (step.frame == song.origin() && showing != step.frame) {
      tellOwner([](FramePlayer* owner) { emit owner->loopRestarted(); });
    }
  }
  const auto nextMoment = Clock::now() + steady(step.wait);
  // Keeps the clock on the song's next moment, so that frames carry on from there by the clock if
  // the position goes away.
  clock_.dueAt(nextMoment, link_->lineFreeAt());
  lookAt_ = std::min(clock_.wakeAt(), now + SongFollower::kAskAgain);
  return true;
}

void FramePlayer::Engine::send(std::size_t frame, Clock::time_point due) {
  const sequence::EncodedFrame& encoded = (*show_->frames)[frame];
  // Taken before the write, so the time spent in Send() does not lengthen the frame; lineFreeAt()
  // is read after it to take in this packet.
  const auto sentAt = Clock::now();
  link_->Send(encoded.packet);
  clock_.sent(sentAt, stretched(encoded.delayMs), link_->lineFreeAt());
  showing_ = frame;
  fresh_ = false;
  // Emitted directly on this thread; the packet is a reference into the current show, which stays
  // in place during the call.
  if (FramePlayer* owner = mailbox_->owner.load()) emit owner->frameSent(frame, due, encoded.packet);
}

template <typename Signal>
void FramePlayer::Engine::tellOwner(Signal signal) {
  if (FramePlayer* owner = mailbox_->owner.load()) signal(owner);
}

// The owner's side.

FramePlayer::FramePlayer(QObject* parent) : FramePlayer(PortUse::kKeepTrying, parent) {}

FramePlayer::FramePlayer(PortUse port, QObject* parent) : FramePlayer(port, nullptr, parent) {}

FramePlayer::FramePlayer(PortUse port, std::function<void(SerialLink&)> setUpLink, QObject* parent)
    : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
  // Set before the Engine is made, because its constructor starts the thread, which may look for
  // its owner at once.
  mailbox_->owner = this;
  mailbox_->portAsks = 1;  // the thread's first setPort()
  engine_ = std::make_unique<Engine>(mailbox_, port, std::move(setUpLink));
  // Once a second is soon enough to tell of a port call that hangs, and
  // to free the shows the player's thread let go of.
  portWatch_.setInterval(1000);
  connect(&portWatch_, &QTimer::timeout, this, &FramePlayer::checkPortCalls);
  portWatch_.start();
}

FramePlayer::~FramePlayer() {
  close();
  // close() has done the waiting, so this only asks. A thread still in a port call goes on using
  // the Engine and its QThread, so both are leaked rather than deleted under it.
  if (engine_ && !engine_->finish(std::chrono::milliseconds(0))) {
    engine_->abandon();
    (void)engine_.release();
  }
}

void FramePlayer::post(std::function<void(Engine&)> request) {
  // Declared outside the locked block, so the old shows are freed after the lock is dropped and
  // the thread is woken.
  std::vector<std::shared_ptr<const void>> retired;
  {
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    mailbox_->requests.push_back(std::move(request));
    retired.swap(mailbox_->retired);
  }
  mailbox_->pending.store(true);
  mailbox_->wait.wake();
}

void FramePlayer::play(std::shared_ptr<const Frames> frames, std::size_t first) {
  Start start;
  // With first at 3 of ten frames, 3 to 9 play and then 3 again; the frames before it stay out of
  // every round.
  start.from = start.loopFirst = start.origin = first;
  play(std::move(frames), start);
}

namespace {

// Never returns null, though the frames inside may be: Engine::replace() counts on a show being
// there.
std::shared_ptr<const Show> MakeShow(std::shared_ptr<const FramePlayer::Frames> frames, std::size_t origin,
                                     bool withSong) {
  auto show = std::make_shared<Show>();
  show->frames = std::move(frames);
  if (withSong && show->frames) show->song.emplace(*show->frames, origin);
  return show;
}

}  // namespace

void FramePlayer::play(std::shared_ptr<const Frames> frames, const Start& start) {
  if (closed_) return;
  playing_ = true;
  // Counted against startsTaken, so nextFrame() answers with askedFrom_ until the thread has taken
  // this start.
  ++startsAsked_;
  askedFrom_ = start.from;
  frames_ = frames;
  origin_ = start.origin;
  auto show = MakeShow(std::move(frames), start.origin, heard_ != nullptr);
  post([show = std::move(show), start](Engine& engine) mutable { engine.play(std::move(show), start); });
}

void FramePlayer::replaceFrames(std::shared_ptr<const Frames> frames) {
  if (closed_) return;
  frames_ = frames;
  auto show = MakeShow(std::move(frames), origin_, heard_ != nullptr);
  post([show = std::move(show)](Engine& engine) mutable { engine.replace(std::move(show)); });
}

void FramePlayer::setLoop(std::size_t first, std::size_t end) {
  if (closed_) return;
  post([first, end](Engine& engine) { engine.setLoop(first, end); });
}

void FramePlayer::setSlowdown(int factor) {
  // Any other factor is ignored and the present one stays; it is not rounded to a neighbour.
  if (closed_ || (factor != 1 && factor != 2 && factor != 4)) return;
  post([factor](Engine& engine) { engine.setSlowdown(factor); });
}

void FramePlayer::stop() {
  if (closed_) return;
  playing_ = false;
  post([](Engine& engine) { engine.stop(); });
}

void FramePlayer::setPort(PortUse use) {
  if (closed_) return;
  {
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    // Counted before the request is queued, so an answer to an earlier setPort() cannot pass for
    // this one.
    ++mailbox_->portAsks;
  }
  post([use](Engine& engine) { engine.setPort(use); });
}

bool FramePlayer::waitForPortAnswer(std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mailbox_->mutex);
  // The wait gives up the mutex, which the thread needs to count its answer. On a timeout the
  // result is the condition's last value.
  return mailbox_->portAnswered.wait_for(lock, patience,
                                         [this] { return mailbox_->portAnswers >= mailbox_->portAsks; });
}

QString FramePlayer::portMessage() const {
  const std::lock_guard<std::mutex> lock(mailbox_->mutex);
  return mailbox_->portMessage;
}

SerialLink::Failure FramePlayer::portFailure() const {
  const std::lock_guard<std::mutex> lock(mailbox_->mutex);
  return mailbox_->portFailure;
}

void FramePlayer::setHeardPosition(std::shared_ptr<const HeardPosition> heard) {
  if (closed_) return;
  heard_ = heard;
  // Built anew from the frames the owner kept, since the show playing may have been made without a
  // song.
  auto show = MakeShow(frames_, origin_, heard_ != nullptr);
  post([heard = std::move(heard), show = std::move(show)](Engine& engine) mutable {
    engine.setHeard(std::move(heard), std::move(show));
  });
}

void FramePlayer::close() {
  if (closed_) return;
  closed_ = true;
  playing_ = false;
  portWatch_.stop();
  {
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    mailbox_->requests.push_back([](Engine& engine) { engine.quit(); });
  }
  mailbox_->pending.store(true);
  mailbox_->wait.wake();
  // A thread stuck in a port call is left to it: nothing it does from now
  // on reaches this player.
  if (!engine_->finish(kCloseWait)) mailbox_->owner.store(nullptr);
  // A thread still stuck has not said so itself; portOpen() must read false after close() either
  // way.
  mailbox_->portOpen.store(false);
}

std::size_t FramePlayer::nextFrame() const {
  return mailbox_->startsTaken.load() < startsAsked_ ? askedFrom_ : mailbox_->next.load();
}

bool FramePlayer::portOpen() const { return mailbox_->portOpen.load(); }

QString FramePlayer::portName() const {
  const std::lock_guard<std::mutex> lock(mailbox_->mutex);
  return mailbox_->portName;
}

void FramePlayer::checkPortCalls() {
  {
    // Declared before the lock, so it is destroyed after it: the shows are freed with the mutex
    // released.
    std::vector<std::shared_ptr<const void>> retired;
    const std::lock_guard<std::mutex> lock(mailbox_->mutex);
    retired.swap(mailbox_->retired);
  }
  const std::int64_t since = mailbox_->portCallSince.load();
  const std::uint64_t call = mailbox_->portCalls.load();
  // A hang is told once: on later timer rounds the same call still has the same number and is
  // passed over.
  if (since == 0 || call == portCallTold_) return;
  if (Stamp(Clock::now()) - since < std::chrono::nanoseconds(kPortCallTooLong).count()) return;
  portCallTold_ = call;
  emit failed(PortNotAnsweringMessage(portName(), kPortCallTooLong));
}

}  // namespace device
