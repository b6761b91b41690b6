#pragma once
// The 96 lamps, painted: 3 rows of 32, row r showing data line r of the
// frame, its first digit on the left (the most significant bit of data byte
// 4r), lit for 1 and dark for 0, with a small gap after every 8 lamps as the
// dots in a sequence file have it.
//
// The frame arrives through setFrame, which asks for a repaint only when a
// lamp changes; all drawing is in paintEvent, and every position is worked
// out from the widget's size at the time.

#include <array>
#include <cstdint>

#include <QColor>
#include <QPointF>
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

  static QColor litColour() { return QColor(0xff, 0xc8, 0x3c); }
  static QColor darkColour() { return QColor(0x38, 0x36, 0x33); }
  static QColor backgroundColour() { return QColor(0x14, 0x14, 0x16); }

  explicit LampPanel(QWidget* parent = nullptr);

  void setFrame(const FrameData& data);
  const FrameData& frame() const { return data_; }
  bool isLit(int row, int column) const;

  // Where a lamp is drawn at the widget's present size.
  QPointF lampCentre(int row, int column) const;
  qreal lampDiameter() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal pitch() const;
  QPointF origin() const;

  FrameData data_{};
};

}  // namespace monitor
