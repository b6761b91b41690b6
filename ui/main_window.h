#pragma once
// frmMain, the program's one window.
//
// It owns the components and the playing sequence, and wires them: Load File
// runs the loader, each clock tick sends the current frame through the serial
// link. Parsing lives in sequence/, the line and the timing in device/.

#include <string>
#include <vector>

#include <QWidget>

#include "device/playback_clock.h"
#include "sequence/frame_encoder.h"
#include "ui/common_dialog.h"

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
  const std::vector<std::string>& frames() const { return arrFrames; }
  int currentFrame() const { return intFrame; }
  const device::PlaybackClock& playbackClock() const { return clock_; }

  // Loads `path` and plays it from frame 1. A file that is missing or
  // rejected leaves the sequence in memory as it was, playing from frame 1.
  void LoadSequence(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void cmdLoad_Click();
  void timerDisplay_Timer();
  void SendFrame(int index);

  device::PlaybackClock clock_;
  std::string strSequence;
  std::vector<std::string> arrFrames;  // empty until the first load; then entry 0 empty, frames from 1
  std::vector<sequence::EncodedFrame> encodedFrames_;  // what arrFrames[i] sends
  int intFrame = 0;
  bool unloaded_ = false;
};
