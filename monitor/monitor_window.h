#pragma once
// The "Orvanelle lamps" window: the lamp panel, and under it the figures of
// the line: frames received, ms since the previous packet, packets per
// second, malformed packets, and runs of bytes left unframed as unsure.
//
// It is the framer's reporter, and changes only when a packet or a run of
// bytes is reported (the reports come together, at most once per screen
// refresh; see ReportRelay): the lamps at once, the figures at most four
// times a second (the latest figures shown when the quarter second is up),
// which is as fast as anyone reads them. A second after the last packet the
// rate is shown falling to 0.
//
// On a terminal of its own, "Start Orvanelle here" starts Orvanelle playing
// into it. The two then close together, as ./run.sh has them: closing
// Orvanelle closes the monitor, and closing the monitor closes Orvanelle. An
// Orvanelle that crashes, or cannot be started, leaves the monitor open,
// saying so, on standard error too.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "monitor/lamp_panel.h"
#include "monitor/line_statistics.h"
#include "monitor/orvanelle_launcher.h"
#include "monitor/packet_framer.h"

namespace monitor {

class MonitorWindow : public QWidget, public PacketFramer::Reporter {
  Q_OBJECT

 public:
  explicit MonitorWindow(QWidget* parent = nullptr);

  LampPanel* const lamps;
  QLabel* const framesLabel;
  QLabel* const gapLabel;
  QLabel* const rateLabel;
  QLabel* const malformedLabel;
  QLabel* const unsureLabel;
  QLabel* const deviceLabel;
  QPushButton* const startOrvanelleButton;  // shown on a terminal of its own
  QLabel* const orvanelleLabel;             // what became of the Orvanelle it started
  OrvanelleLauncher* const orvanelle;

  // Names the device the monitor listens on; for its own pseudo-terminal,
  // with how to point Orvanelle at it, and the button that does.
  void setListeningOn(const QString& device, bool ownTerminal);
  // What "Start Orvanelle here" does.
  void startOrvanelle();

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;
  void Unsure(const PacketFramer::Unsure& unsure) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RefreshFigures();
  void ShowFigures();

  LineStatistics statistics_;
  QString lastDropped_;
  QString lastUnsure_;
  QTimer figuresHeld_;  // running: figures were just shown, and wait
  bool figuresStale_ = false;
  QTimer rateFalls_;
  PacketFramer::Clock::time_point lastPacket_{};
  QString device_;
};

}  // namespace monitor
