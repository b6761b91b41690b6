#pragma once
// The "Orvanelle lamps" window: the lamp panel, and under it the figures of
// the line: frames received, ms since the previous packet, packets per
// second, malformed packets, and runs of bytes left unframed as unsure.
//
// It is the framer's reporter, and changes only when a packet or a run of
// bytes is reported: the lamps at once, the figures at most ten times a second
// (the latest figures shown when the tenth of a second is up), which is as
// fast as anyone reads them. A second after the last packet the rate is shown
// falling to 0.

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "monitor/lamp_panel.h"
#include "monitor/line_statistics.h"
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

  // Names the device the monitor listens on; for its own pseudo-terminal,
  // with how to point Orvanelle at it.
  void setListeningOn(const QString& device, bool ownTerminal);

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;
  void Unsure(const PacketFramer::Unsure& unsure) override;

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
};

}  // namespace monitor
