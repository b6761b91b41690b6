#pragma once
// Playback on a thread of its own: the playback clock and the serial link.
//
// The window keeps the sequence and hands the player the frames to play.
// Each tick sends its frame's packet and sets the next frame's time, as the
// window's own tick did, but on a thread that nothing else runs on: a
// dialog, a move of the window, a box filling or a file being read never
// holds a packet up. What goes out and when is the clock's and the link's,
// unchanged: the same packets, frames shorter than a packet lasting a
// packet's time, a controller that stopped reading skipped.
//
// Everything here is called from the thread that made the player; the
// link's messages come back to it through failed().

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QThread>

#include "sequence/frame_encoder.h"

namespace device {

class FramePlayer : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;
  using Frames = std::vector<sequence::EncodedFrame>;

  // Opens the controller's port ("serial port 1", or ORVANELLE_PORT) and
  // keeps it open, as the window's Load event always has.
  explicit FramePlayer(QObject* parent = nullptr);
  ~FramePlayer() override;

  // Plays frames[first], frames[first + 1] ... and round again from
  // `first`, each for its delay. The first goes out one interval in force
  // from now (the delay of the frame that played last; 1 ms before any).
  // With no frames from `first` on, nothing is sent until the next play().
  void play(std::shared_ptr<const Frames> frames, std::size_t first);
  // Stops the ticks and lets go of the port. Playing is over for good.
  void close();

  bool isPlaying() const { return playing_.load(); }
  // The frame the next tick sends.
  std::size_t nextFrame() const { return next_.load(); }
  bool portOpen() const;

 signals:
  // A one-line message from the link: the port cannot be opened, or was lost.
  void failed(const QString& message);
  // On the player's thread, as each frame's packet has been handed on:
  // which frame, and when its tick was due.
  void frameSent(std::size_t frame, Clock::time_point due);

 private:
  class Worker;
  QThread thread_;
  QObject anchor_;  // lives on thread_: what the worker's calls are queued to
  std::unique_ptr<Worker> worker_;
  std::atomic<bool> playing_{false};
  std::atomic<std::size_t> next_{0};
  bool closed_ = false;
};

}  // namespace device
