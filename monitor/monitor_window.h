#pragma once
// The "Orvanelle lamps" window: the lamp panel, and under it the figures of
// the line: frames received, ms since the previous packet, packets per
// second, malformed packets.
//
// It is the framer's reporter: everything on it changes when a packet or a
// dropped run is reported, and at no other time, except that the rate falls
// to 0 a second after the last packet.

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

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;

 private:
  void ShowRate(PacketFramer::Clock::time_point now);

  LineStatistics statistics_;
  QTimer rateFalls_;
};

}  // namespace monitor
