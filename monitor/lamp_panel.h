#pragma once
// The 96 lamps, painted: 3 rows of 32, row r showing data line r of the
// frame, its first digit on the left (the most significant bit of data byte
// 4r), lit for 1 and dark for 0, with a small gap after every 8 lamps as the
// dots in a sequence file have it.
//
// The frame arrives through setFrame, and the lamps that change (the
// rectangle round them) are repainted at most once per screen refresh
// (kRepaintGap): frames set together are painted once, as the last of them
// has it (at once when showWaiting says they are all in, else on the event
// loop's next turn), and lamps that change sooner wait for the end of that
// gap and are then painted as they are by then. Setting a frame only notes which lamps
// changed; their places are looked up when they are repainted. All drawing
// is in paintEvent, and every position is worked out from the widget's size
// at the time. A lit and a dark lamp are drawn once per lamp size and then
// copied into place, so a frame costs a few small copies rather than 96
// round shapes.

#include <array>
#include <cstdint>

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "sequence/frame_packet.h"

namespace monitor {

class LampPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 32;
  static constexpr int kGroup = 8;
  static_assert(kRows * kColumns == static_cast<int>(sequence::kLampCount), "every lamp has a place");

  using FrameData = std::array<std::uint8_t, sequence::kDataBytes>;
  static constexpr int kRepaintGap = 16;   // ms, a 60 Hz screen's refresh
  static constexpr int kRepaintSlack = 4;  // ms a gap may fall short by: frames handed over a refresh apart

  static QColor litColour() { return QColor(0xff, 0xc8, 0x3c); }
  static QColor darkColour() { return QColor(0x38, 0x36, 0x33); }
  static QColor backgroundColour() { return QColor(0x14, 0x14, 0x16); }

  explicit LampPanel(QWidget* parent = nullptr);

  void setFrame(const FrameData& data);
  // Frames set together are all in: lamps whose repaint was due at once are
  // repainted now rather than from the event loop's next turn.
  void showWaiting();
  const FrameData& frame() const { return data_; }
  bool isLit(int row, int column) const;

  // Where a lamp is drawn at the widget's present size.
  QPointF lampCentre(int row, int column) const;
  qreal lampDiameter() const;
  // The pixels a lamp's picture covers.
  QRect lampRect(int row, int column) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal pitch() const;
  QPointF origin() const;
  int spriteSize() const;
  void drawSprites(int size);

  // Every lamp's rectangle at the present size, worked out once per size:
  // a frame at the line's full rate would otherwise work out all 96 for each packet.
  const std::array<QRect, sequence::kLampCount>& lampRects() const;

  void RepaintWaiting();

  FrameData data_{};
  FrameData changed_{};      // bits of the lamps changed and not yet repainted
  QElapsedTimer lastAsked_;  // since the last repaint was asked for
  QTimer repaintGap_;        // running: lamps wait for the gap's end
  QPixmap lit_, dark_;       // one lamp each, spriteSize() square
  mutable std::array<QRect, sequence::kLampCount> rects_{};
  mutable QSize rectsFor_;  // the size rects_ were worked out for
};

}  // namespace monitor
