/*
 * Paints a song's waveform and timing marks along a time axis and turns mouse and key input into
 * signals. The setters store what they are given and schedule a repaint; paintEvent then reads
 * that state. Pixels become moments, and moments pixels, only through the axis, so without one
 * nothing but the two backgrounds is drawn. Input does not alter the list of marks: a drag, a
 * double-click or Delete emits a signal, and a change shows once setMarks brings a new list. The
 * list has to be in ascending order, because the lookups here are binary searches.
 */
#include "editor/song_lanes.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace editor {
namespace {

QColor LaneColour() { return QColor(0x1c, 0x1c, 0x20); }
QColor TrackColour() { return QColor(0x24, 0x24, 0x28); }
QColor WaveColour() { return QColor(0x4f, 0xb3, 0xbf); }
QColor MarkColour() { return QColor(0xf0, 0xc0, 0x40); }
QColor SelectedMarkColour() { return QColor(0xff, 0x70, 0x40); }
QColor PlayheadColour() { return QColor(0xff, 0xff, 0xff); }

}  // namespace

SongLanes::SongLanes(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer clears the background before a paint, which is why paintEvent fills both lanes
  // before it looks for an axis.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

SongLanes::~SongLanes() = default;

QSize SongLanes::sizeHint() const { return QSize(400, kWaveHeight + kMarksHeight); }

QRect SongLanes::waveRect() const { return QRect(0, 0, width(), kWaveHeight); }
QRect SongLanes::marksRect() const { return QRect(0, kWaveHeight, width(), kMarksHeight); }

// The cached columns depend on the axis, so a change of zoom or scroll has to come through here to
// have them worked out again.
void SongLanes::setAxis(std::shared_ptr<const LaneAxis> axis) {
  axis_ = std::move(axis);
  peaksStale_ = true;
  update();
}

void SongLanes::setWaveform(std::shared_ptr<const audio::WaveformSummary> waveform) {
  waveform_ = std::move(waveform);
  peaksStale_ = true;
  update(waveRect());
}

// The peaks need no stale flag here: paintWave notices that samplesReady() has moved on.
void SongLanes::waveformArrived() { update(waveRect()); }

void SongLanes::setMarks(std::vector<std::int64_t> marks) {
  marks_ = std::move(marks);
  // A pick whose moment is no longer in the list is dropped, so Delete cannot ask for a mark that
  // has gone.
  if (selected_ && !std::binary_search(marks_.begin(), marks_.end(), *selected_)) selected_.reset();
  update();
}

void SongLanes::setPlayhead(std::optional<double> ms) {
  if (ms == playhead_) return;
  playhead_ = ms;
  update();
}

void SongLanes::setSelectedMark(std::optional<std::int64_t> ms) {
  selected_ = ms;
  update(marksRect());
}

std::int64_t SongLanes::msAt(int x) const {
  return axis_ ? std::max<std::int64_t>(0, std::llround(axis_->msAtX(x))) : 0;
}

std::optional<std::int64_t> SongLanes::markAt(QPoint point) const {
  if (!axis_ || !marksRect().contains(point)) return std::nullopt;
  std::optional<std::int64_t> nearest;
  // With kGrab at 4, a mark 4.4 pixels away is taken and one 4.5 away is not. Of two equally near
  // marks the earlier wins, as only a smaller distance replaces the best.
  double best = kGrab + 0.5;
  // Only the marks near the point: those within the moments the grab reaches.
  const auto from = std::lower_bound(marks_.begin(), marks_.end(), msAt(point.x() - kGrab - 1) - 1);
  for (auto mark = from; mark != marks_.end(); ++mark) {
    const double distance = std::abs(axis_->xOfMs(static_cast<double>(*mark)) - point.x());
    if (distance < best) {
      best = distance;
      nearest = *mark;
    }
    // Counts on x growing with the moment: past the grab's reach no later mark can be nearer.
    if (axis_->xOfMs(static_cast<double>(*mark)) > point.x() + kGrab + 1) break;
  }
  return nearest;
}

void SongLanes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect wave = waveRect();
  const QRect track = marksRect();
  painter.fillRect(wave, LaneColour());
  painter.fillRect(track, TrackColour());
  if (!axis_) return;
  paintWave(painter, wave);

  // The marks: a line down the waveform and a flag on the track.
  const std::int64_t first = msAt(-kGrab) - 1;
  // The span reaches a little past both edges, so rounding does not lose a mark at the border.
  const std::int64_t last = msAt(width() + kGrab) + 1;
  for (auto mark = std::lower_bound(marks_.begin(), marks_.end(), first); mark != marks_.end() && *mark <= last; ++mark) {
    // A mark at x 120.3 is drawn at 120.5, the middle of pixel column 120.
    const double x = std::round(axis_->xOfMs(static_cast<double>(*mark))) + 0.5;
    const bool picked = selected_ == *mark;
    const QColor colour = picked ? SelectedMarkColour() : MarkColour();
    QColor faint = colour;
    faint.setAlpha(110);
    painter.setPen(faint);
    painter.drawLine(QPointF(x, wave.top()), QPointF(x, wave.bottom()));
    painter.setPen(colour);
    painter.drawLine(QPointF(x, track.top()), QPointF(x, track.bottom()));
    QPolygonF flag;
    flag << QPointF(x, track.top() + 2) << QPointF(x + 6, track.top() + 5) << QPointF(x, track.top() + 8);
    painter.setBrush(colour);
    painter.drawPolygon(flag);
  }
  if (playhead_) {
    const double x = std::round(axis_->xOfMs(*playhead_)) + 0.5;
    painter.setPen(PlayheadColour());
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
}

// Needs an axis, which paintEvent has checked. The peaks are worked out again only when the axis,
// waveform, width or number of samples has changed, so moving the playhead costs just the drawing.
void SongLanes::paintWave(QPainter& painter, const QRect& lane) {
  if (!waveform_) return;
  const int columns = lane.width();
  // Read before Peaks() is called: if more samples come in between, the stored count is behind and
  // the next paint works the columns out again.
  const std::int64_t ready = waveform_->samplesReady();
  if (peaksStale_ || peaksReady_ != ready || peaksWidth_ != columns) {
    // Each pixel column holds the samples from its left edge's moment to the next one's.
    const double rate = waveform_->sampleRate();
    // One edge more than there are columns, as column x runs from edge x to edge x + 1.
    std::vector<std::int64_t> edges(static_cast<std::size_t>(columns) + 1);
    for (int x = 0; x <= columns; ++x) {
      // At 48000 samples a second, an edge at 250 ms falls on sample 12000.
      edges[static_cast<std::size_t>(x)] = static_cast<std::int64_t>(std::floor(axis_->msAtX(x) * rate / 1000.0));
    }
    peaks_.resize(static_cast<std::size_t>(columns));
    waveform_->Peaks(edges.data(), peaks_.size(), peaks_.data());
    peaksReady_ = ready;
    peaksWidth_ = columns;
    peaksStale_ = false;
  }
  const double middle = lane.top() + lane.height() / 2.0;
  // Leaves two pixels free above and below. In a lane 56 high the middle is 28 and half is 26, so
  // a column from -0.25 to 0.5 runs from y 34.5 up to 15, drawn as 35 to 15.
  const double half = lane.height() / 2.0 - 2;
  painter.setPen(WaveColour());
  for (int x = 0; x < columns; ++x) {
    const audio::ColumnPeak& peak = peaks_[static_cast<std::size_t>(x)];
    if (!peak.known) continue;
    const double top = middle - static_cast<double>(peak.max) * half;
    const double bottom = middle - static_cast<double>(peak.min) * half;
    painter.drawLine(QPointF(x + 0.5, std::floor(top)), QPointF(x + 0.5, std::ceil(bottom)));
  }
}

void SongLanes::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !axis_) return QWidget::mousePressEvent(event);
  if (const auto mark = markAt(point)) {
    selected_ = *mark;
    // The offset keeps the mark from jumping to the pointer: taken at x 203 with the mark at 200,
    // it stands at 210 when the pointer reaches 213.
    drag_ = Drag{++drags_, *mark, *mark, point.x() - axis_->xOfMs(static_cast<double>(*mark)), false};
    update(marksRect());
    return;
  }
  selected_.reset();
  update(marksRect());
  if (waveRect().contains(point)) {
    // The range starts on a mark within reach, while the click reports the plain moment under the
    // pointer.
    rangeFrom_ = snappedMsAt(point.x());
    emit momentClicked(msAt(point.x()));
  }
}

// Works like markAt, but at any height and with the wider kSnapReach. A mark at x 100 catches x
// 105 but not x 107, which gives its own moment. Callers check for an axis first.
std::int64_t SongLanes::snappedMsAt(int x) const {
  std::optional<std::int64_t> best;
  double bestDistance = kSnapReach + 0.5;
  const auto from = std::lower_bound(marks_.begin(), marks_.end(), msAt(x - kSnapReach - 1) - 1);
  for (auto mark = from; mark != marks_.end(); ++mark) {
    const double markX = axis_->xOfMs(static_cast<double>(*mark));
    if (markX > x + kSnapReach + 1) break;
    if (std::abs(markX - x) < bestDistance) {
      bestDistance = std::abs(markX - x);
      best = *mark;
    }
  }
  return best ? *best : msAt(x);
}

void SongLanes::mouseMoveEvent(QMouseEvent* event) {
  if (rangeFrom_ && axis_) {
    const std::int64_t to = snappedMsAt(event->position().toPoint().x());
    // The ends go out in ascending order whichever way the pointer moves. Nothing is sent while
    // both are the same moment, so a plain click selects no range.
    if (to != *rangeFrom_) emit rangeDragged(std::min(*rangeFrom_, to), std::max(*rangeFrom_, to));
    return;
  }
  if (!drag_ || !axis_) return QWidget::mouseMoveEvent(event);
  const double x = event->position().x() - drag_->grabOffset;
  const std::int64_t to = std::max<std::int64_t>(0, std::llround(axis_->msAtX(x)));
  // Onto another mark it does not go: the two would become one.
  if (to == drag_->lastMs || std::binary_search(marks_.begin(), marks_.end(), to)) return;
  // Each signal carries the step from the moment last reported. The pick is set after it, because
  // a setMarks call made in answer would drop a pick still on the old moment.
  emit markDragged(drag_->number, drag_->lastMs, to, false);
  drag_->lastMs = to;
  drag_->moved = true;
  selected_ = to;
}

void SongLanes::mouseReleaseEvent(QMouseEvent* event) {
  rangeFrom_.reset();
  if (!drag_) return QWidget::mouseReleaseEvent(event);
  const Drag drag = *drag_;
  // Cleared before the signal goes out, so whatever answers it finds no drag under way. A click
  // that moved nothing sends no signal.
  drag_.reset();
  // The release ends the step, where the mark now is.
  if (drag.moved) emit markDragged(drag.number, drag.lastMs, drag.lastMs, true);
}

void SongLanes::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && axis_ && marksRect().contains(point) && !markAt(point)) {
    const std::int64_t ms = msAt(point.x());
    // Picked before the request, so that a list arriving in answer with this moment in it keeps
    // the pick.
    selected_ = ms;
    emit markAddRequested(ms);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

bool SongLanes::event(QEvent* event) {
  // Delete takes the picked mark away, before the window's own Delete sees the key.
  if (event->type() == QEvent::ShortcutOverride && selected_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
      // Accepting the override makes Qt deliver the key as an ordinary press, which keyPressEvent
      // then handles, instead of firing a shortcut.
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void SongLanes::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && selected_) {
    const std::int64_t ms = *selected_;
    selected_.reset();
    emit markRemoveRequested(ms);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace editor
