#include "monitor/lamp_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPaintEvent>
#include <QPainter>

namespace monitor {
namespace {

// In lamp pitches: the margin round the lamps and the gap after a group.
constexpr qreal kMargin = 0.5;
constexpr qreal kGroupGap = 0.5;
constexpr qreal kWidthInPitches =
    2 * kMargin + LampPanel::kColumns + (LampPanel::kColumns / LampPanel::kGroup - 1) * kGroupGap;
constexpr qreal kHeightInPitches = 2 * kMargin + LampPanel::kRows;
constexpr qreal kLampPerPitch = 0.78;

constexpr int kHintPitch = 22;
constexpr int kSmallestPitch = 8;

// The data byte holding a lamp, and the lamp's bit in it: first digit most significant.
std::size_t ByteOf(int row, int column) {
  return static_cast<std::size_t>(row * (LampPanel::kColumns / static_cast<int>(sequence::kDigitsPerByte)) +
                                  column / static_cast<int>(sequence::kDigitsPerByte));
}
int BitOf(int column) {
  return static_cast<int>(sequence::kDigitsPerByte) - 1 - column % static_cast<int>(sequence::kDigitsPerByte);
}

}  // namespace

LampPanel::LampPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  repaintGap_.setSingleShot(true);
  connect(&repaintGap_, &QTimer::timeout, this, &LampPanel::RepaintWaiting);
}

void LampPanel::RepaintWaiting() {
  QRect waiting;
  const auto& rects = lampRects();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if ((changed_[ByteOf(row, column)] >> BitOf(column)) & 1) {
        waiting |= rects[static_cast<std::size_t>(row * kColumns + column)];
      }
    }
  }
  changed_ = {};
  lastAsked_.start();
  // Painted now: asked for later, the repaint would cost a wake-up of its own.
  repaint(waiting);
}

void LampPanel::setFrame(const FrameData& data) {
  if (data == data_) return;
  for (std::size_t i = 0; i < data.size(); ++i) changed_[i] |= static_cast<std::uint8_t>(data_[i] ^ data[i]);
  data_ = data;
  if (repaintGap_.isActive()) return;
  // At once (once the frames that came with this one are set too) if the gap
  // is over, or at its end; the timer runs only while lamps wait, so it adds
  // no wake-up of its own after a repaint. Frames that come a refresh apart,
  // give or take the slack, are painted as they come rather than a wake-up
  // later.
  const qint64 since = lastAsked_.isValid() ? lastAsked_.elapsed() : kRepaintGap;
  repaintGap_.start(static_cast<int>(since >= kRepaintGap - kRepaintSlack ? 0 : kRepaintGap - since));
}

void LampPanel::showWaiting() {
  // Only a repaint due at once; one waiting for the gap's end keeps its timer.
  if (!repaintGap_.isActive() || repaintGap_.interval() != 0) return;
  repaintGap_.stop();
  RepaintWaiting();
}

bool LampPanel::isLit(int row, int column) const { return (data_[ByteOf(row, column)] >> BitOf(column)) & 1; }

qreal LampPanel::pitch() const { return std::min(width() / kWidthInPitches, height() / kHeightInPitches); }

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

// Room for the lamp's soft edge on every side.
int LampPanel::spriteSize() const { return static_cast<int>(std::ceil(lampDiameter())) + 2; }

QRect LampPanel::lampRect(int row, int column) const {
  return lampRects()[static_cast<std::size_t>(row * kColumns + column)];
}

const std::array<QRect, sequence::kLampCount>& LampPanel::lampRects() const {
  if (rectsFor_ != size()) {
    const int sprite = spriteSize();
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const QPointF corner = lampCentre(row, column) - QPointF(sprite / 2.0, sprite / 2.0);
        rects_[static_cast<std::size_t>(row * kColumns + column)] =
            QRect(QPoint(qRound(corner.x()), qRound(corner.y())), QSize(sprite, sprite));
      }
    }
    rectsFor_ = size();
  }
  return rects_;
}

void LampPanel::drawSprites(int size) {
  const qreal ratio = devicePixelRatioF();
  const qreal radius = lampDiameter() / 2;
  for (auto [sprite, colour] : {std::pair{&lit_, litColour()}, std::pair{&dark_, darkColour()}}) {
    *sprite = QPixmap(QSize(size, size) * ratio);
    sprite->setDevicePixelRatio(ratio);
    sprite->fill(backgroundColour());
    QPainter painter(sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
  }
}

QSize LampPanel::sizeHint() const {
  return QSize(static_cast<int>(kWidthInPitches * kHintPitch), static_cast<int>(kHeightInPitches * kHintPitch));
}

QSize LampPanel::minimumSizeHint() const {
  return QSize(static_cast<int>(kWidthInPitches * kSmallestPitch), static_cast<int>(kHeightInPitches * kSmallestPitch));
}

void LampPanel::paintEvent(QPaintEvent* event) {
  const int size = spriteSize();
  if (lit_.isNull() || lit_.deviceIndependentSize().toSize() != QSize(size, size) ||
      !qFuzzyCompare(lit_.devicePixelRatio(), devicePixelRatioF())) {
    drawSprites(size);
  }
  QPainter painter(this);
  painter.fillRect(event->rect(), backgroundColour());
  const auto& rects = lampRects();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const QRect& place = rects[static_cast<std::size_t>(row * kColumns + column)];
      if (event->rect().intersects(place)) painter.drawPixmap(place.topLeft(), isLit(row, column) ? lit_ : dark_);
    }
  }
}

}  // namespace monitor
