#pragma once
// frmMain, the program's one window.
//
// It owns the components and the playing sequence, and wires them: Load File
// runs the loader and starts the box's fill, each clock tick sends the
// current frame through the serial link. Parsing lives in sequence/, the line
// and the timing in device/, the box's fill in ListingFill.

#include <filesystem>
#include <string>
#include <vector>

#include <QWidget>

#include "device/playback_clock.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"
#include "ui/common_dialog.h"
#include "ui/listing_fill.h"

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
namespace device {
class SerialLink;
}

class frmMain : public QWidget {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  QLineEdit* const txtPath;
  QPushButton* const cmdLoad;
  QPlainTextEdit* const txtInfo;
  QTimer* const timerDisplay;
  device::SerialLink* const MSComm1;
  CommonDialog CommonDialog1;

  // The playing sequence, for a look from outside; only the loader and the
  // tick change it.
  const std::string& sequenceText() const { return strSequence; }
  sequence::FrameRecords frames() const { return {strSequence, arrFrames}; }
  int currentFrame() const { return intFrame; }
  const device::PlaybackClock& playbackClock() const { return clock_; }
  const ListingFill& listingFill() const { return listingFill_; }

  // Loads `path` and plays it from frame 1, the box filling as it plays. A
  // file that is missing or rejected leaves the sequence in memory as it
  // was, playing from frame 1, and its box filling on if it was. `systemPath`
  // is the same file as the system names it, where that is known.
  void LoadSequence(const QString& path, std::filesystem::path systemPath = {});

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void cmdLoad_Click();
  void timerDisplay_Timer();
  void SendFrame(int index);

  device::PlaybackClock clock_;
  ListingFill listingFill_;
  std::string strSequence;
  std::vector<sequence::FramePlace> arrFrames;  // empty until the first load; then entry 0 unused, frames from 1
  std::vector<sequence::EncodedFrame> encodedFrames_;  // what frame i sends
  QString loadedName_;  // the file the box is filling with, for what the user is told
  int intFrame = 0;
  bool unloaded_ = false;
};
