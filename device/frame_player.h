#pragma once
// Playback on a thread of its own: frames to the controller's port, each on
// its moment.
//
// The player's thread does nothing else. It waits on the next frame's
// deadline itself and takes what its owner asks (play, stop, new frames, the
// port on or off) from a mailbox it is woken for, so a dialog, a move of the
// window, a box filling, an edit or a file being read never holds a packet
// up, and only the player's thread decides which frame goes next. What goes
// out and when is the playback clock's (playback_clock.h) and the serial
// link's (serial_link.h): frames shorter than a packet last a packet's time,
// a late tick never makes a burst, a controller that stopped reading is
// skipped.
//
// While a song plays (setHeardPosition), the song's position as heard
// decides which frame is due instead of the clock (song_follower.h).
//
// Every call is made from the thread that made the player, and none of them
// waits for the player's thread, except close(), which waits a short while
// for the port to be let go of, and waitForPortAnswer(), whose caller asks to. A port call that hangs (a driver that never
// answers) holds the player's thread but not its owner: failed() says so
// once it has taken kPortCallTooLong.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "device/serial_link.h"
#include "sequence/frame_encoder.h"

namespace device {

class HeardPosition;
class SerialLink;

class FramePlayer : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;
  using Frames = std::vector<sequence::EncodedFrame>;

  // How the port is had. kKeepTrying opens the port now and keeps it open,
  // trying again every SerialLink::kRetryInterval after a failure or a loss,
  // as the player's window does from the start. kAskOnce tries once, and a
  // failure or a loss lets go of it, as the editor's live output does.
  enum class PortUse { kNone, kKeepTrying, kAskOnce };
  // A port call taking this long is told through failed() (the player's
  // thread is still in it).
  static constexpr std::chrono::seconds kPortCallTooLong{3};

  // The player's window: the controller's port ("serial port 1", or
  // ORVANELLE_PORT) asked for at once and kept, as its Load event always has.
  explicit FramePlayer(QObject* parent = nullptr);
  explicit FramePlayer(PortUse port, QObject* parent = nullptr);
  // `setUpLink` runs on the player's thread on its serial link before the
  // link is first used (a test's stand-in for a driver, say).
  FramePlayer(PortUse port, std::function<void(SerialLink&)> setUpLink, QObject* parent = nullptr);
  ~FramePlayer() override;

  // Where frames play from and round: frames[from], frames[from + 1] ...,
  // and after the last of [loopFirst, loopEnd) back to loopFirst. loopEnd
  // past the frames means their end. `origin` is the show's first frame,
  // where a song's position 0 lies.
  struct Start {
    std::size_t from = 0;
    std::size_t loopFirst = 0;
    std::size_t loopEnd = SIZE_MAX;
    std::size_t origin = 0;
    // true: the first packet goes out at once. false: one interval in force
    // from now (the delay of the frame that played last; 1 ms before any),
    // as the window's Load has always done.
    bool atOnce = false;
  };

  // The window's Load: frames[first], frames[first + 1] ... round again from
  // `first`, the first one interval in force from now. With no frames from
  // `first` on, nothing is sent until the next play().
  void play(std::shared_ptr<const Frames> frames, std::size_t first);
  void play(std::shared_ptr<const Frames> frames, const Start& start);
  // New frames for the show playing (after an edit), without a new start:
  // the frame due next and the schedule stay; a frame due next that is gone
  // gives way to the last one still there.
  void replaceFrames(std::shared_ptr<const Frames> frames);
  // The frames the playhead goes round from now: [first, end); end past the
  // frames means their end.
  void setLoop(std::size_t first, std::size_t end);
  // 1, 2 or 4: each frame held that many times its delay.
  void setSlowdown(int factor);
  // No more frames until the next play(); the port stays as it is.
  void stop();
  // Stops for good and lets go of the port (waits for it a short while).
  void close();

  // The port on (as `use` says) or off, while playing or not.
  void setPort(PortUse use);
  // Waits up to `patience` for the player's thread to have answered the
  // last setPort(): true once it has (the port is open, or the open failed
  // and portMessage() says why). For a user's own click, where an answer at
  // once is worth a short wait; nothing else waits on the player's thread.
  bool waitForPortAnswer(std::chrono::milliseconds patience);
  // What the link said last of the port, as failed() said it; empty when all is well.
  QString portMessage() const;
  // What portMessage() says, for a program that words it in its own way;
  // empty when the port did not answer at all.
  SerialLink::Failure portFailure() const;

  // The song whose position as heard decides the frame due; nullptr to play
  // by the clock, as without a song.
  //
  // The contract with the song's side:
  //  - heardAt(t) is asked on the player's thread about once a tick and at
  //    least every SongFollower::kAskAgain while a frame holds; it must not
  //    block. t lies one packet time ahead: a frame's packet is written that
  //    much before its moment in the song, so the lamps change as the note
  //    sounds.
  //  - Position 0 is the start of frame `origin`; frame i's moment is the
  //    sum of the lengths of the frames before it (each its delay, at least
  //    a packet time), so the show's loop is their total length.
  //  - A position past the loop's length counts from the loop's start again:
  //    the song's side may go on counting or start over at each loop, both
  //    play the same. For song and frames to start over together, the song's
  //    side starts the song again right after the loop's length in its own
  //    output, without a gap; loopRestarted() is no cue to seek (it comes a
  //    packet time before the frame's moment, and any seek would be heard
  //    late by the output's latency).
  //  - While heardAt() says nullopt (no output, not started, gone), frames
  //    play by the clock from where they are; a show with a frame that
  //    holds (delay 0) always plays by the clock.
  //  - The song's position decides over the whole show from `origin`: a
  //    loop set with setLoop is the song's side's to keep, by where it
  //    plays the song; the slowdown is the song's too (a song played at
  //    half speed is heard at half speed, and the frames follow it).
  void setHeardPosition(std::shared_ptr<const HeardPosition> heard);

  // Asked for and not stopped since, as the owner sees it.
  bool isPlaying() const { return playing_; }
  // The frame the next tick sends: the one play() starts from until the
  // player's thread has taken that start.
  std::size_t nextFrame() const;
  // The port is open, as the player's thread last said; never waits.
  bool portOpen() const;
  // The port's name as the user gave it, once the player's thread has named it.
  QString portName() const;

 signals:
  // A one-line message: the port cannot be opened, was lost, or does not answer.
  void failed(const QString& message);
  // On the player's thread, as each frame's packet has been handed on:
  // which frame, when its tick was due, and the packet.
  void frameSent(std::size_t frame, Clock::time_point due, const sequence::FramePacket& packet);
  // On the player's thread, as the loop's first frame goes out after the
  // loop's last.
  void loopRestarted();
  // On the owner's thread: the port opened or closed.
  void portChanged(bool open);

 private:
  class Engine;
  struct Mailbox;
  void post(std::function<void(Engine&)> request);
  void checkPortCalls();

  std::shared_ptr<Mailbox> mailbox_;
  // The owner's side of what plays, to lay on a song set later.
  std::shared_ptr<const Frames> frames_;
  std::size_t origin_ = 0;
  std::shared_ptr<const HeardPosition> heard_;
  std::unique_ptr<Engine> engine_;
  QTimer portWatch_;
  bool playing_ = false;
  bool closed_ = false;
  std::uint64_t startsAsked_ = 0;  // owner's side
  std::size_t askedFrom_ = 0;
  std::uint64_t portCallTold_ = 0;  // the hanging port call last told of
};

}  // namespace device
