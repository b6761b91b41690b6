#pragma once
// The preview and the live output: plays the show from a frame, each frame
// held for its delay (stretched at half and quarter speed), through the
// player's own FramePlayer, on its thread. Each frame's packet is the
// player's encoder's, and the lamps shown are read back from the packet the
// player's thread handed on, by the monitor's framer, so the preview shows
// what the controller will. With "Send to the controller" on, the same
// packets go out through the player's serial link, in step with the preview.
//
// The window says when frames changed (framesChanged); they are encoded
// again, from the first that changed, once the event loop turns, and handed
// to the player without a new start, so an edit shows at once and the
// output keeps its time. A frame removed while playing moves the playhead to
// the nearest one still there.
//
// A frame shorter than a packet lasts as long as its packet takes on the
// line, as in the player, whether or not the controller is on: the preview
// keeps the controller's pace.

#include <chrono>
#include <cstddef>
#include <memory>

#include <QObject>
#include <QString>

#include "device/serial_link.h"
#include "editor/show_document.h"
#include "monitor/lamp_panel.h"

namespace device {
class FramePlayer;
}

namespace editor {

class ShowPlayer : public QObject {
  Q_OBJECT

 public:
  explicit ShowPlayer(const ShowDocument& document, QObject* parent = nullptr);
  ~ShowPlayer() override;

  // The document the window now edits (after Open or New). Playing stops
  // and the loop is forgotten: they were the old show's.
  void setDocument(const ShowDocument& document);
  // Frames from `first` on may have changed, been added or taken out.
  void framesChanged(std::size_t first);

  // Plays from `frame` (from 0) without end: the whole show, or the loop
  // when one is set and `frame` lies in it.
  void play(std::size_t frame);
  void stop();
  bool isPlaying() const;
  // Frames [first, first + count) played over and over; count 0 for the whole show.
  void setLoop(std::size_t first, std::size_t count);
  // 1, 2 or 4: each delay is held that many times as long.
  void setSlowdown(int factor);
  int slowdown() const;

  // Opens the player's port and sends what plays; false, with
  // controllerMessage() saying why in the player's words, when the port
  // cannot be had (Orvanelle holds it, it is missing, it does not answer
  // within kPortPatience). It is asked for once: nothing keeps trying in the
  // background, and sending stays off. Off lets go of the port, and is
  // always true.
  bool setSendingToController(bool on);
  bool sendingToController() const;
  QString controllerMessage() const;
  // What made the controller fail, for the editor's own words.
  device::SerialLink::Failure controllerFailure() const;
  // The port sending goes to, as the system names it.
  QString portName() const;

  // How long turning sending on waits for the port's answer.
  static constexpr std::chrono::seconds kPortPatience{2};

  // The player the frames play through, for a look from outside.
  const device::FramePlayer& framePlayer() const;

 signals:
  // The frame whose packet just went out, and its lamps as read back.
  void frameShown(std::size_t frame, const monitor::LampPanel::FrameData& lamps);
  void playingChanged(bool playing);
  // The port was lost while sending (emitted from the event loop, after
  // the tick that found it), or could not be had (emitted before
  // setSendingToController returns false); sending is off. The message is
  // controllerMessage().
  void controllerLost(const QString& message);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace editor
