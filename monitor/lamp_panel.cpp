#include "monitor/lamp_panel.h"

#include <algorithm>

#include <QPainter>

namespace monitor {
namespace {

// In lamp pitches: the margin round the lamps and the gap after a group.
constexpr qreal kMargin = 0.5;
constexpr qreal kGroupGap = 0.5;
constexpr qreal kWidthInPitches = 2 * kMargin + LampPanel::kColumns + (LampPanel::kColumns / LampPanel::kGroup - 1) * kGroupGap;
constexpr qreal kHeightInPitches = 2 * kMargin + LampPanel::kRows;
constexpr qreal kLampPerPitch = 0.78;

constexpr int kHintPitch = 22;
constexpr int kSmallestPitch = 8;

}  // namespace

LampPanel::LampPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LampPanel::setFrame(const FrameData& data) {
  if (data == data_) return;
  data_ = data;
  update();
}

bool LampPanel::isLit(int row, int column) const {
  const std::uint8_t byte = data_[static_cast<std::size_t>(row * (kColumns / 8) + column / 8)];
  return (byte >> (7 - column % 8)) & 1;
}

qreal LampPanel::pitch() const {
  return std::min(width() / kWidthInPitches, height() / kHeightInPitches);
}

QPointF LampPanel::origin() const {
  const qreal p = pitch();
  return QPointF((width() - kWidthInPitches * p) / 2, (height() - kHeightInPitches * p) / 2);
}

QPointF LampPanel::lampCentre(int row, int column) const {
  const qreal p = pitch();
  const qreal x = kMargin + column + (column / kGroup) * kGroupGap + 0.5;
  const qreal y = kMargin + row + 0.5;
  return origin() + QPointF(x * p, y * p);
}

qreal LampPanel::lampDiameter() const { return kLampPerPitch * pitch(); }

QSize LampPanel::sizeHint() const {
  return QSize(static_cast<int>(kWidthInPitches * kHintPitch), static_cast<int>(kHeightInPitches * kHintPitch));
}

QSize LampPanel::minimumSizeHint() const {
  return QSize(static_cast<int>(kWidthInPitches * kSmallestPitch),
               static_cast<int>(kHeightInPitches * kSmallestPitch));
}

void LampPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), backgroundColour());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const qreal radius = lampDiameter() / 2;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      painter.setBrush(isLit(row, column) ? litColour() : darkColour());
      painter.drawEllipse(lampCentre(row, column), radius, radius);
    }
  }
}

}  // namespace monitor
