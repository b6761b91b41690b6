#pragma once
// frmMain, the program's one window.
//
// It owns the components and the playing sequence, and wires them: Load File
// runs the loader, starts the box's fill and hands the frames to the player,
// which sends them on a thread of its own, so nothing the window does holds
// the lamps up. Parsing lives in sequence/, the line, the timing and the
// player in device/, the box's fill in ListingFill.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "audio/song_output.h"
#include "device/frame_player.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"
#include "ui/common_dialog.h"
#include "ui/listing_fill.h"

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmMain : public QWidget {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  QLineEdit* const txtPath;
  QPushButton* const cmdLoad;
  QPlainTextEdit* const txtInfo;
  CommonDialog CommonDialog1;

  // The playing sequence, for a look from outside; only the loader and the
  // tick change it.
  const std::string& sequenceText() const { return strSequence; }
  sequence::FrameRecords frames() const { return {strSequence, arrFrames}; }
  // The frame the next tick sends, from 1; 0 before the first load.
  int currentFrame() const;
  // The player: the clock and the serial link, on their own thread.
  const device::FramePlayer& player() const { return player_; }
  const ListingFill& listingFill() const { return listingFill_; }
  // The show's song on the sound output, whose position as heard the
  // player's frames follow while it is heard.
  const audio::SongOutput& song() const { return *song_; }

  // Loads `path` and plays it from frame 1, the box filling as it plays. A
  // file that is missing or rejected leaves the sequence in memory as it
  // was, playing from frame 1, and its box filling on if it was. `systemPath`
  // is the same file as the system names it, where that is known.
  void LoadSequence(const QString& path, std::filesystem::path systemPath = {});

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Unload();
  void cmdLoad_Click();
  void PlaySong();
  std::shared_ptr<audio::SongOutput> song_;
  device::FramePlayer player_;
  ListingFill listingFill_;
  std::string strSequence;
  std::vector<sequence::FramePlace> arrFrames;  // empty until the first load; then entry 0 unused, frames from 1
  std::shared_ptr<const device::FramePlayer::Frames> encodedFrames_;  // what frame i sends, shared with the player
  QString loadedName_;  // the file the box is filling with, for what the user is told
  // The song the playing sequence names: where it is, and as the user is told of it.
  std::optional<std::filesystem::path> songPath_;
  std::string songName_;
  bool unloaded_ = false;
};
