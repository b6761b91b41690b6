#include "editor/grid_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "editor/grid_geometry.h"
#include "monitor/lamp_panel.h"
#include "sequence/load_messages.h"
#include "sequence/loop_time.h"

namespace editor {
namespace {

using monitor::LampPanel;

// The zoom of the frames layout, in pixels per column, and of the time layout, in pixels per millisecond.
constexpr int kColumnWidths[] = {2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160};
constexpr int kDefaultColumnWidth = 12;
constexpr double kZoomStep = 1.25;
constexpr double kDefaultPixelsPerMs = 0.2;
constexpr double kFewestPixelsPerMs = 1.0 / 4096;
constexpr double kMostPixelsPerMs = 64;

constexpr int kMarkHeight = 4;       // the bar over a column the checker would mark
constexpr int kEdgeGrab = 4;         // pixels either side of a column's right edge that take its delay
constexpr int kSeparatedColumn = 6;  // columns this wide get a line between them
constexpr int kSeparatedRow = 8;     // and rows this tall
constexpr int kLabelNameCharacters = 12;
constexpr int kAutoScrollMs = 30;  // while a drag holds the pointer past the grid's left or right edge

// The grid's own words.
const char* const kFrameCaption = "frame";
const char* const kDelayCaption = "ms";
const char* const kStartCaption = "start";
const char* const kTimeCaption = "time";
const char* const kFramePlace = "Frame %1: ";

QColor HeaderColour() { return QColor(0x24, 0x24, 0x28); }
QColor TextColour() { return QColor(0xc8, 0xc8, 0xc8); }
QColor WeightColour() { return QColor(0xff, 0x7a, 0x30); }
QColor HoldingColour() { return QColor(0xe0, 0x40, 0x40); }
QColor ShortColour() { return QColor(0xc0, 0x60, 0xff); }
QColor CursorColour() { return QColor(0xff, 0xff, 0xff); }
QColor SelectionColour(int alpha = 255) { return QColor(0x5a, 0x9b, 0xff, alpha); }
QColor PlayheadColour(int alpha = 255) { return QColor(0x3c, 0xe0, 0xff, alpha); }
QColor CursorHeaderColour() { return QColor(0x3a, 0x3a, 0x42); }

// Start times as m:ss.mmm.
QString TimeText(std::int64_t ms) {
  return QStringLiteral("%1:%2.%3")
      .arg(ms / 60000)
      .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The ruler's steps, in ms: the smallest whose labels do not touch is used.
constexpr std::int64_t kRulerSteps[] = {1,      2,       5,       10,      20,      50,       100,      200,     500,
                                        1000,   2000,    5000,    10000,   15000,   30000,    60000,    120000,  300000,
                                        600000, 1200000, 1800000, 3600000, 7200000, 18000000, 36000000, 86400000};

// The label step of the frames layout: every frame, or every 2nd, 5th, 10th... when columns are narrow.
std::size_t LabelStep(int columnWidth, int textWidth) {
  for (std::size_t step = 1;; step *= 10) {
    for (std::size_t factor : {1, 2, 5}) {
      if (static_cast<std::int64_t>(step * factor) * columnWidth >= textWidth) return step * factor;
    }
  }
}

// Numbers and times are measured at the widest digit's width a character,
// never shaped, so a paint asks the font nothing.
int DigitWidth(const QFontMetrics& metrics) {
  int widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit)
    widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
  return widest;
}

bool IsHolding(std::int32_t delayMs) { return delayMs == 0; }
bool IsMarked(std::int32_t delayMs) { return IsHolding(delayMs) || sequence::IsShorterThanAPacket(delayMs); }

GridRect Spanning(GridCell a, GridCell b) {
  GridRect rect;
  rect.firstFrame = std::min(a.frame, b.frame);
  rect.frameCount = std::max(a.frame, b.frame) - rect.firstFrame + 1;
  rect.firstLamp = std::min(a.lamp, b.lamp);
  rect.lampCount = std::max(a.lamp, b.lamp) - rect.firstLamp + 1;
  return rect;
}

bool SameRect(const GridRect& a, const GridRect& b) {
  if (a.empty() && b.empty()) return true;
  return a.firstFrame == b.firstFrame && a.frameCount == b.frameCount && a.firstLamp == b.firstLamp &&
         a.lampCount == b.lampCount;
}

std::uint64_t CellKey(GridCell cell) { return cell.frame * kLamps + static_cast<std::uint64_t>(cell.lamp); }

int ClampToInt(std::int64_t value) {
  constexpr std::int64_t kFar = 1 << 24;  // far outside any screen, far inside an int
  return static_cast<int>(std::clamp(value, -kFar, kFar));
}

}  // namespace

struct GridView::Impl {
  explicit Impl(GridView* view) : view(view) {}

  GridView* view;
  const ShowDocument* document = nullptr;
  Layout layout = Layout::kFrames;
  int columnWidth = kDefaultColumnWidth;
  double pixelsPerMs = kDefaultPixelsPerMs;

  std::int64_t scrollX = 0;  // pixels; the bar holds scrollX / scrollUnit
  int scrollUnit = 1;
  bool settingBars = false;

  GridCell cursor;
  GridCell anchor;  // the selection's fixed corner
  GridRect selection;
  std::optional<std::size_t> playhead;

  enum class Drag { kNone, kPaint, kSelect, kDelay };
  Drag drag = Drag::kNone;
  int stroke = 0;
  std::uint8_t strokeValue = 0;
  std::unordered_set<std::uint64_t> strokeCells;
  // Where a stroke last was, in the grid's own pixels (x from the first
  // frame's left edge, y from the first lamp's top), so that it goes on
  // without holes while the grid scrolls under the pointer.
  struct ContentPoint {
    std::int64_t x = 0;
    int y = 0;
  };
  ContentPoint lastContent;
  QPoint pointer;  // the pointer's last place in the viewport while a drag goes on
  QTimer autoScroll;
  GridCell pressCell;  // a Shift+drag spans from here once it leaves this cell
  bool leftPressCell = false;
  std::size_t delayFrame = 0;
  std::int64_t grabOffset = 0;  // from the pointer to the edge it took
  std::int32_t draggedDelay = 0;
  int wheelAngle = 0;  // Ctrl+wheel turns not yet a zoom step

  std::size_t frameCount() const { return document ? document->frameCount() : 0; }

  // The sizes the font sets, measured when it changes.
  struct FontSizes {
    int line = 0, ascent = 0, digit = 0, character = 0, number = 0, label = 0;
  } sizes;
  void measureFont() {
    const QFontMetrics metrics = view->fontMetrics();
    sizes.line = metrics.height();
    sizes.ascent = metrics.ascent();
    sizes.digit = DigitWidth(metrics);
    sizes.character = metrics.averageCharWidth();
    sizes.number = metrics.horizontalAdvance(QStringLiteral("96")) + 8;
    sizes.label = sizes.number + sizes.character * kLabelNameCharacters;
  }

  // Geometry, from the viewport's size and the scroll position.
  int lineHeight() const { return sizes.line; }
  int rulerHeight() const { return layout == Layout::kTime ? lineHeight() + 6 : 0; }
  int headerHeight() const { return rulerHeight() + 3 * lineHeight() + kMarkHeight + 2 + shownLanes(); }
  int lanes = 0;
  int shownLanes() const { return layout == Layout::kTime ? lanes : 0; }
  int numberWidth() const { return sizes.number; }
  int labelWidth() const { return sizes.label; }
  QRect gridArea() const {
    const QSize size = view->viewport()->size();
    return QRect(labelWidth(), headerHeight(), std::max(0, size.width() - labelWidth()),
                 std::max(0, size.height() - headerHeight()));
  }
  LampRows rows() const { return LampRows::Fitting(view->viewport()->height() - headerHeight()); }
  FrameColumns columns() const {
    return layout == Layout::kTime ? FrameColumns::ByTime(document, pixelsPerMs)
                                   : FrameColumns::ByFrame(document, columnWidth);
  }
  int scrollY() const { return view->verticalScrollBar()->value(); }
  std::int64_t maxScrollX(const FrameColumns& columns) const {
    return std::max<std::int64_t>(0, columns.totalWidth() - gridArea().width());
  }
  int viewX(std::int64_t contentX) const { return ClampToInt(labelWidth() + contentX - scrollX); }
  int viewY(int contentY) const { return headerHeight() + contentY - scrollY(); }
  std::int64_t contentX(int x) const { return scrollX + (x - labelWidth()); }

  GridRect visible(const FrameColumns& columns, const LampRows& rows) const;
  QRect cellRect(const FrameColumns& columns, const LampRows& rows, GridCell cell) const;
  std::optional<GridCell> cellAt(const FrameColumns& columns, const LampRows& rows, QPoint point) const;
  GridCell nearestCell(const FrameColumns& columns, const LampRows& rows, QPoint point) const;
  // The frame whose right edge lies within reach of x, in the time layout's header.
  std::optional<std::size_t> edgeAt(const FrameColumns& columns, QPoint point) const;

  // Scrolling.
  void syncBars();
  void setScrollX(std::int64_t x);
  void showFrame(std::size_t frame);
  void showCell(GridCell cell);
  // Changes the zoom or layout by `change`, keeping the point of `frame`'s column at viewport x `anchorX` in place.
  template <typename Change>
  void keepInPlace(std::size_t frame, int anchorX, Change change);
  void zoom(bool in, std::optional<QPoint> around);

  // Cursor and selection.
  GridCell clamped(GridCell cell) const;
  GridRect clamped(GridRect rect) const;
  void moveCursor(GridCell cell, bool extend);
  void setSelection(GridRect rect);
  void setCursorCell(GridCell cell);

  // Mouse strokes.
  ContentPoint toContent(QPoint point) const { return {contentX(point.x()), point.y() - headerHeight() + scrollY()}; }
  // The cell at a point of the grid that is on screen now.
  std::optional<GridCell> shownCellAt(const FrameColumns& columns, const LampRows& rows, ContentPoint point) const;
  void paintAlong(ContentPoint from, ContentPoint to);
  void dragTo(QPoint point);
  void scrollWhileDragging();

  QString markText(std::size_t frame, std::int32_t delayMs) const;

  // Painting.
  void paint(QPainter& painter, const QRect& dirty) const;
  void paintCells(QPainter& painter, const FrameColumns& columns, const LampRows& rows, const GridRect& shown) const;
  void paintMarks(QPainter& painter, const FrameColumns& columns, const LampRows& rows, const GridRect& shown) const;
  void paintHeader(QPainter& painter, const FrameColumns& columns, const GridRect& shown) const;
  void paintRuler(QPainter& painter, const FrameColumns& columns) const;
  void paintLabels(QPainter& painter, const LampRows& rows, const GridRect& shown) const;
  void paintCorner(QPainter& painter) const;
};

// Geometry --------------------------------------------------------------

GridRect GridView::Impl::visible(const FrameColumns& columns, const LampRows& rows) const {
  const QRect area = gridArea();
  GridRect shown;
  if (columns.count() == 0 || area.isEmpty()) return shown;
  shown.firstFrame = columns.frameAt(scrollX);
  if (shown.firstFrame >= columns.count()) return GridRect{};
  const std::size_t last = std::min(columns.frameAt(scrollX + area.width() - 1), columns.count() - 1);
  shown.frameCount = last - shown.firstFrame + 1;
  const int top = scrollY(), bottom = scrollY() + area.height() - 1;
  shown.firstLamp = rows.nearestLamp(top);
  if (rows.top(shown.firstLamp) + rows.rowHeight() <= top) ++shown.firstLamp;
  int lastLamp = rows.nearestLamp(bottom);
  if (rows.top(lastLamp) > bottom) --lastLamp;
  shown.lampCount = std::max(0, lastLamp - shown.firstLamp + 1);
  return shown;
}

QRect GridView::Impl::cellRect(const FrameColumns& columns, const LampRows& rows, GridCell cell) const {
  const int left = viewX(columns.left(cell.frame));
  const int right = viewX(columns.right(cell.frame));
  return QRect(left, viewY(rows.top(cell.lamp)), right - left, rows.rowHeight());
}

std::optional<GridCell> GridView::Impl::cellAt(const FrameColumns& columns, const LampRows& rows, QPoint point) const {
  if (!gridArea().contains(point)) return std::nullopt;
  const std::int64_t x = contentX(point.x());
  if (x < 0 || x >= columns.totalWidth()) return std::nullopt;
  const std::optional<int> lamp = rows.lampAt(point.y() - headerHeight() + scrollY());
  if (!lamp) return std::nullopt;
  return GridCell{columns.frameAt(x), *lamp};
}

GridCell GridView::Impl::nearestCell(const FrameColumns& columns, const LampRows& rows, QPoint point) const {
  const QRect area = gridArea();
  const int x = std::clamp(point.x(), area.left(), std::max(area.left(), area.right()));
  const std::size_t frame = std::min(columns.frameAt(contentX(x)), columns.count() - 1);
  return GridCell{frame, rows.nearestLamp(point.y() - headerHeight() + scrollY())};
}

std::optional<std::size_t> GridView::Impl::edgeAt(const FrameColumns& columns, QPoint point) const {
  if (layout != Layout::kTime || columns.count() == 0) return std::nullopt;
  if (point.y() >= headerHeight() || point.x() < labelWidth()) return std::nullopt;
  const std::int64_t x = contentX(point.x());
  const std::size_t frame = std::min(columns.frameAt(x), columns.count() - 1);
  // The right edges on either side of the pointer: of this frame, and of the one before.
  std::optional<std::size_t> nearest;
  std::int64_t nearestDistance = kEdgeGrab + 1;
  for (std::size_t candidate : {frame, frame == 0 ? frame : frame - 1}) {
    const std::int64_t distance = std::llabs(columns.right(candidate) - x);
    if (distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Scrolling -------------------------------------------------------------

void GridView::Impl::syncBars() {
  const FrameColumns columns = this->columns();
  const LampRows rows = this->rows();
  const QRect area = gridArea();
  const std::int64_t range = maxScrollX(columns);
  scrollX = std::clamp<std::int64_t>(scrollX, 0, range);
  scrollUnit = ScrollUnit(range);
  const int typicalColumn = layout == Layout::kTime ? FrameColumns::kFoot + 20 : columnWidth;

  settingBars = true;
  QScrollBar* across = view->horizontalScrollBar();
  across->setRange(0, static_cast<int>((range + scrollUnit - 1) / scrollUnit));
  across->setPageStep(std::max(1, area.width() / scrollUnit));
  across->setSingleStep(std::max(1, typicalColumn / scrollUnit));
  across->setValue(static_cast<int>(scrollX / scrollUnit));
  QScrollBar* down = view->verticalScrollBar();
  down->setRange(0, std::max(0, rows.height() + LampRows::kGroupGap - area.height()));
  down->setPageStep(std::max(1, area.height()));
  down->setSingleStep(rows.rowHeight());
  settingBars = false;
  view->viewport()->update();
  emit view->viewChanged();
}

void GridView::Impl::setScrollX(std::int64_t x) {
  scrollX = x;
  syncBars();
}

void GridView::Impl::showFrame(std::size_t frame) {
  const FrameColumns columns = this->columns();
  if (frame >= columns.count()) return;
  const std::int64_t width = gridArea().width();
  const std::int64_t left = columns.left(frame), right = columns.right(frame);
  if (left < scrollX || right - left > width) {
    setScrollX(left);
  } else if (right > scrollX + width) {
    setScrollX(right - width);
  }
}

void GridView::Impl::showCell(GridCell cell) {
  showFrame(cell.frame);
  const LampRows rows = this->rows();
  const int height = gridArea().height();
  const int top = rows.top(cell.lamp), bottom = top + rows.rowHeight();
  QScrollBar* down = view->verticalScrollBar();
  if (top < down->value()) {
    down->setValue(top);
  } else if (bottom > down->value() + height) {
    down->setValue(bottom - height);
  }
}

template <typename Change>
void GridView::Impl::keepInPlace(std::size_t frame, int anchorX, Change change) {
  if (frameCount() == 0) {
    change();
    return syncBars();
  }
  const FrameColumns before = columns();
  const double width = static_cast<double>(before.right(frame) - before.left(frame));
  const double into = std::clamp(static_cast<double>(contentX(anchorX) - before.left(frame)) / width, 0.0, 1.0);
  change();
  const FrameColumns after = columns();
  const double afterWidth = static_cast<double>(after.right(frame) - after.left(frame));
  scrollX = after.left(frame) + std::llround(into * afterWidth) - (anchorX - labelWidth());
  syncBars();
}

void GridView::Impl::zoom(bool in, std::optional<QPoint> around) {
  if (frameCount() == 0) return;
  const FrameColumns columns = this->columns();
  std::size_t frame = cursor.frame;
  int anchorX = 0;
  if (around && gridArea().contains(*around)) {
    frame = std::min(columns.frameAt(contentX(around->x())), columns.count() - 1);
    anchorX = around->x();
  } else {
    const QRect cursorRect = cellRect(columns, rows(), cursor);
    const QRect area = gridArea();
    anchorX = cursorRect.center().x();
    if (anchorX < area.left() || anchorX > area.right()) anchorX = area.center().x();  // bring it to the middle
  }
  keepInPlace(frame, anchorX, [&] {
    if (layout == Layout::kTime) {
      pixelsPerMs =
          std::clamp(in ? pixelsPerMs * kZoomStep : pixelsPerMs / kZoomStep, kFewestPixelsPerMs, kMostPixelsPerMs);
      return;
    }
    const int* const widths = std::begin(kColumnWidths);
    const int* const end = std::end(kColumnWidths);
    if (in) {
      const int* next = std::upper_bound(widths, end, columnWidth);
      if (next != end) columnWidth = *next;
    } else {
      const int* at = std::lower_bound(widths, end, columnWidth);
      if (at != widths) columnWidth = *(at - 1);
    }
  });
}

// Cursor and selection ----------------------------------------------------

GridCell GridView::Impl::clamped(GridCell cell) const {
  const std::size_t count = frameCount();
  return GridCell{count == 0 ? 0 : std::min(cell.frame, count - 1), std::clamp(cell.lamp, 0, kLamps - 1)};
}

GridRect GridView::Impl::clamped(GridRect rect) const {
  const std::size_t count = frameCount();
  if (rect.empty() || rect.firstFrame >= count || rect.firstLamp >= kLamps || rect.firstLamp < 0) return GridRect{};
  rect.frameCount = std::min(rect.frameCount, count - rect.firstFrame);
  rect.lampCount = std::min(rect.lampCount, kLamps - rect.firstLamp);
  return rect;
}

void GridView::Impl::setCursorCell(GridCell cell) {
  cell = clamped(cell);
  view->viewport()->update();
  if (cell == cursor) return;
  cursor = cell;
  emit view->cursorMoved(cursor);
}

void GridView::Impl::setSelection(GridRect rect) {
  rect = clamped(rect);
  view->viewport()->update();
  if (SameRect(rect, selection)) return;
  selection = rect;
  emit view->selectionChanged();
}

void GridView::Impl::moveCursor(GridCell cell, bool extend) {
  cell = clamped(cell);
  if (extend) {
    if (selection.empty()) anchor = cursor;
    setSelection(Spanning(anchor, cell));
  } else {
    setSelection(GridRect{});
  }
  setCursorCell(cell);
  showCell(cell);
}

// Mouse strokes -------------------------------------------------------------

std::optional<GridCell> GridView::Impl::shownCellAt(const FrameColumns& columns, const LampRows& rows,
                                                    ContentPoint point) const {
  const QRect area = gridArea();
  if (point.x < scrollX || point.x >= scrollX + area.width() || point.x >= columns.totalWidth()) return std::nullopt;
  if (point.y < scrollY() || point.y >= scrollY() + area.height()) return std::nullopt;
  const std::optional<int> lamp = rows.lampAt(point.y);
  if (!lamp) return std::nullopt;
  return GridCell{columns.frameAt(point.x), *lamp};
}

// Every cell the pointer crossed from `from` to `to`, a pixel at a time, so
// a fast drag that moved many cells between two events leaves no holes.
void GridView::Impl::paintAlong(ContentPoint from, ContentPoint to) {
  const FrameColumns columns = this->columns();
  const LampRows rows = this->rows();
  std::vector<GridCell> cells;
  const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
  const std::int64_t steps = std::max<std::int64_t>({std::llabs(dx), std::llabs(dy), 1});
  for (std::int64_t step = 1; step <= steps; ++step) {
    const ContentPoint point{from.x + dx * step / steps, static_cast<int>(from.y + dy * step / steps)};
    const std::optional<GridCell> cell = shownCellAt(columns, rows, point);
    if (cell && strokeCells.insert(CellKey(*cell)).second) cells.push_back(*cell);
  }
  if (const std::optional<GridCell> last = shownCellAt(columns, rows, to)) setCursorCell(*last);
  if (!cells.empty()) emit view->cellsPainted(stroke, cells, strokeValue);
}

void GridView::Impl::dragTo(QPoint point) {
  pointer = point;
  const QRect area = gridArea();
  const bool past = point.x() < area.left() || point.x() > area.right();
  if (past && !autoScroll.isActive()) autoScroll.start();
  if (!past) autoScroll.stop();
  // Past the left or right edge the stroke goes on along the edge, as the grid scrolls.
  const QPoint inside(std::clamp(point.x(), area.left(), std::max(area.left(), area.right())), point.y());
  if (drag == Drag::kPaint) {
    const ContentPoint to = toContent(inside);
    paintAlong(lastContent, to);
    lastContent = to;
  } else if (drag == Drag::kSelect) {
    const GridCell cell = nearestCell(columns(), rows(), inside);
    if (!leftPressCell && cell == pressCell) return;
    // Dragged: the rectangle is the one the pointer drew.
    leftPressCell = true;
    anchor = pressCell;
    moveCursor(cell, true);
  }
}

void GridView::Impl::scrollWhileDragging() {
  if (drag != Drag::kPaint && drag != Drag::kSelect) return autoScroll.stop();
  const QRect area = gridArea();
  const int past = pointer.x() < area.left() ? pointer.x() - area.left() : std::max(0, pointer.x() - area.right());
  const int most = std::max(1, area.width() / 4);
  setScrollX(scrollX + std::clamp(past, -most, most));
  dragTo(pointer);
}

QString GridView::Impl::markText(std::size_t frame, std::int32_t delayMs) const {
  // Only the words after the place: the line a warning names is the file's, not the grid's.
  const std::string words = IsHolding(delayMs)
                                ? sequence::HoldingFrameWarning(0, std::to_string(delayMs)).text
                                : sequence::ShortFramesWarning(1, 0, QLocale().decimalPoint().toStdString()).text;
  return QString::fromLatin1(kFramePlace).arg(frame + 1) + QString::fromStdString(words);
}

// Painting ------------------------------------------------------------------

void GridView::Impl::paint(QPainter& painter, const QRect& dirty) const {
  painter.fillRect(dirty, LampPanel::backgroundColour());
  const FrameColumns columns = this->columns();
  const LampRows rows = this->rows();
  const GridRect shown = visible(columns, rows);
  if (!shown.empty()) {
    paintCells(painter, columns, rows, shown);
    paintMarks(painter, columns, rows, shown);
  }
  paintHeader(painter, columns, shown);
  paintLabels(painter, rows, shown);
  paintCorner(painter);
}

void GridView::Impl::paintCells(QPainter& painter, const FrameColumns& columns, const LampRows& rows,
                                const GridRect& shown) const {
  const QRect area = gridArea();
  painter.save();
  painter.setClipRect(area);
  const std::size_t end = shown.firstFrame + shown.frameCount;
  const int firstLamp = shown.firstLamp, endLamp = shown.firstLamp + shown.lampCount;
  const int left = viewX(columns.left(shown.firstFrame)), right = viewX(columns.left(end));
  const int rowHeight = rows.rowHeight();

  // Dark lamps first, one rectangle per group of 8; lit runs go over them.
  for (int lamp = firstLamp - firstLamp % LampRows::kGroup; lamp < endLamp; lamp += LampRows::kGroup) {
    painter.fillRect(QRect(left, viewY(rows.top(lamp)), right - left, LampRows::kGroup * rowHeight),
                     LampPanel::darkColour());
  }

  // A lamp that stays lit over several frames is one rectangle.
  std::array<int, kLamps> runStart;
  std::array<std::uint8_t, kLamps> runKind{};  // 1 lit, 2 a weight digit
  runStart.fill(-1);
  std::vector<QRect> lit, weighted;
  std::vector<QRect> separators;
  struct Digit {
    QRect place;
    char digit;
  };
  std::vector<Digit> digits;
  const bool digitsFit = rowHeight >= LampRows::kSmallestRow + 2;
  const int digitWidth = sizes.digit * (rowHeight - 1) / std::max(1, sizes.line) + 2;
  auto closeRun = [&](int lamp, int at) {
    const int y = viewY(rows.top(lamp));
    (runKind[lamp] == 1 ? lit : weighted).push_back(QRect(runStart[lamp], y, at - runStart[lamp], rowHeight));
    runStart[lamp] = -1;
  };

  for (std::size_t frame = shown.firstFrame; frame < end; ++frame) {
    const FrameContent content = document->frame(frame);
    const int x = viewX(columns.left(frame)), nextX = viewX(columns.right(frame));
    for (int lamp = firstLamp; lamp < endLamp; ++lamp) {
      const std::uint8_t value = content.lamps[static_cast<std::size_t>(lamp)];
      const std::uint8_t kind = value == 0 ? 0 : value == 1 ? 1 : 2;
      if (runStart[lamp] >= 0 && runKind[lamp] != kind) closeRun(lamp, x);
      if (kind != 0 && runStart[lamp] < 0) {
        runStart[lamp] = x;
        runKind[lamp] = kind;
      }
      if (kind == 2 && digitsFit && nextX - x >= digitWidth) {
        digits.push_back({QRect(x, viewY(rows.top(lamp)), nextX - x, rowHeight), static_cast<char>('0' + value)});
      }
    }
    if (nextX - x >= kSeparatedColumn) separators.emplace_back(nextX - 1, area.top(), 1, area.height());
  }
  for (int lamp = firstLamp; lamp < endLamp; ++lamp) {
    if (runStart[lamp] >= 0) closeRun(lamp, right);
  }

  painter.setPen(Qt::NoPen);
  painter.setBrush(LampPanel::litColour());
  painter.drawRects(lit.data(), static_cast<int>(lit.size()));
  painter.setBrush(WeightColour());
  painter.drawRects(weighted.data(), static_cast<int>(weighted.size()));

  if (rowHeight >= kSeparatedRow) {
    for (int lamp = firstLamp; lamp < endLamp; ++lamp) {
      const int y = viewY(rows.top(lamp)) + rowHeight - 1;
      separators.emplace_back(left, y, right - left, 1);
    }
  }
  painter.setBrush(LampPanel::backgroundColour());
  painter.drawRects(separators.data(), static_cast<int>(separators.size()));

  if (!digits.empty()) {
    QFont font = view->font();
    font.setPixelSize(rowHeight - 1);
    painter.setFont(font);
    painter.setPen(LampPanel::backgroundColour());
    // Each digit laid out once a paint, however many cells show it.
    std::array<QStaticText, 10> shapes;
    for (const Digit& digit : digits) {
      QStaticText& shape = shapes[static_cast<std::size_t>(digit.digit - '0')];
      if (shape.text().isEmpty()) {
        shape.setText(QString(QLatin1Char(digit.digit)));
        shape.prepare(QTransform(), font);
      }
      const QSizeF size = shape.size();
      painter.drawStaticText(
          QPointF(digit.place.center().x() + 1 - size.width() / 2, digit.place.center().y() + 1 - size.height() / 2),
          shape);
    }
  }
  painter.restore();
}

// The selection, the playhead and the cursor, over the cells.
void GridView::Impl::paintMarks(QPainter& painter, const FrameColumns& columns, const LampRows& rows,
                                const GridRect& shown) const {
  const QRect area = gridArea();
  painter.save();
  painter.setClipRect(area);
  const int rowsTop = viewY(0), rowsBottom = viewY(rows.height());
  if (playhead && *playhead >= shown.firstFrame && *playhead < shown.firstFrame + shown.frameCount) {
    const int x = viewX(columns.left(*playhead)), nextX = viewX(columns.right(*playhead));
    painter.fillRect(QRect(x, rowsTop, nextX - x, rowsBottom - rowsTop), PlayheadColour(70));
    painter.fillRect(QRect(x, rowsTop, 2, rowsBottom - rowsTop), PlayheadColour());
  }
  if (!selection.empty()) {
    const std::size_t endFrame = selection.firstFrame + selection.frameCount;
    const int x = viewX(columns.left(selection.firstFrame)), nextX = viewX(columns.left(endFrame));
    const int y = viewY(rows.top(selection.firstLamp));
    const int bottom = viewY(rows.top(selection.firstLamp + selection.lampCount - 1) + rows.rowHeight());
    const QRect rect(x, y, nextX - x, bottom - y);
    painter.fillRect(rect, SelectionColour(80));
    painter.setPen(SelectionColour());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  const QRect cell = cellRect(columns, rows, cursor);
  if (cell.intersects(area)) {
    QColor colour = CursorColour();
    if (!view->hasFocus()) colour.setAlpha(140);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(1, 1, -1, -1));
  }
  painter.restore();
}

void GridView::Impl::paintHeader(QPainter& painter, const FrameColumns& columns, const GridRect& shown) const {
  const QRect band(labelWidth(), 0, std::max(0, view->viewport()->width() - labelWidth()), headerHeight());
  painter.save();
  painter.setClipRect(band);
  painter.fillRect(band, HeaderColour());
  if (layout == Layout::kTime) paintRuler(painter, columns);
  if (shown.frameCount == 0) {
    painter.restore();
    return;
  }

  const int lines = rulerHeight();
  const int line = lineHeight();
  const int markTop = lines + 3 * line + 1;
  const std::size_t end = shown.firstFrame + shown.frameCount;
  // In the frames layout, labels every few frames when columns are narrower than the text.
  const int textWidth =
      std::max({QString::number(columns.count()).size(), TimeText(document->lengthMs()).size(), qsizetype{5}}) *
          sizes.digit +
      6;
  const std::size_t step = layout == Layout::kFrames ? LabelStep(columnWidth, textWidth) : 1;

  painter.setPen(TextColour());
  for (std::size_t frame = shown.firstFrame; frame < end; ++frame) {
    const int x = viewX(columns.left(frame)), nextX = viewX(columns.right(frame));
    const std::int32_t delay = document->delay(frame);
    if (frame == cursor.frame) painter.fillRect(QRect(x, lines, nextX - x, 3 * line), CursorHeaderColour());
    if (playhead && frame == *playhead) painter.fillRect(QRect(x, lines, nextX - x, 3 * line), PlayheadColour(90));
    if (IsMarked(delay)) {
      painter.fillRect(QRect(x, markTop, nextX - x, kMarkHeight), IsHolding(delay) ? HoldingColour() : ShortColour());
    }
    if ((frame + 1) % step != 0) continue;
    // A time-layout column wider than the screen keeps its words on screen.
    const int textX = layout == Layout::kTime ? std::max(x, labelWidth()) : x;
    const int width = layout == Layout::kFrames ? static_cast<int>(step) * columnWidth : nextX - textX;
    const QString texts[] = {QString::number(frame + 1), QString::number(delay), TimeText(document->startMs(frame))};
    for (int row = 0; row < 3; ++row) {
      if (texts[row].size() * sizes.digit + 4 > width) continue;
      painter.drawText(QPoint(textX + 2, lines + row * line + sizes.ascent), texts[row]);
    }
    if (step > 1) painter.drawLine(x, lines, x, lines + 3 * line - 1);
  }
  painter.restore();
}

void GridView::Impl::paintRuler(QPainter& painter, const FrameColumns& columns) const {
  if (columns.count() == 0) return;
  const QRect area = gridArea();
  const int height = rulerHeight();
  const int textWidth = static_cast<int>(TimeText(document->lengthMs()).size()) * sizes.digit + 12;
  std::int64_t step = kRulerSteps[std::size(kRulerSteps) - 1];
  for (std::int64_t candidate : kRulerSteps) {
    if (static_cast<double>(candidate) * pixelsPerMs >= textWidth) {
      step = candidate;
      break;
    }
  }
  const std::int64_t minor = step / 5 > 0 && static_cast<double>(step / 5) * pixelsPerMs >= 4 ? step / 5 : step;
  const std::int64_t from = columns.timeAt(scrollX) / step * step;
  const std::int64_t to = columns.timeAt(scrollX + area.width());
  painter.setPen(TextColour());
  std::vector<QLine> ticks;
  // Ticks never come closer than four pixels, so this ends within a screen's width of them.
  for (std::int64_t ms = from; ms <= to; ms += minor) {
    const int x = viewX(columns.xOfTime(ms));
    const bool major = ms % step == 0;
    ticks.emplace_back(x, major ? height / 3 : height * 2 / 3, x, height - 1);
    if (major) {
      painter.drawText(QPoint(x + 3, (height - 2 - sizes.line) / 2 + sizes.ascent), TimeText(ms));
    }
  }
  painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
}

void GridView::Impl::paintLabels(QPainter& painter, const LampRows& rows, const GridRect& shown) const {
  const QRect column(0, headerHeight(), labelWidth(), gridArea().height());
  painter.save();
  painter.setClipRect(column);
  painter.fillRect(column, HeaderColour());
  QFont font = view->font();
  font.setPixelSize(std::max(LampRows::kSmallestRow, std::min(rows.rowHeight(), lineHeight()) - 1));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int digitWidth = DigitWidth(metrics);
  const int baseline = (rows.rowHeight() - metrics.height()) / 2 + metrics.ascent();
  const int numbers = numberWidth();
  const bool everyRow = rows.rowHeight() >= kSeparatedRow;
  const std::map<int, std::string>* names = document ? &document->lampNames() : nullptr;
  painter.setPen(TextColour());
  for (int lamp = shown.firstLamp; lamp < shown.firstLamp + shown.lampCount; ++lamp) {
    const QRect row(0, viewY(rows.top(lamp)), labelWidth(), rows.rowHeight());
    if (document && lamp == cursor.lamp) painter.fillRect(row, CursorHeaderColour());
    if (!everyRow && lamp % LampRows::kGroup != 0) continue;
    const QString number = QString::number(lamp + 1);
    painter.drawText(QPoint(numbers - 6 - static_cast<int>(number.size()) * digitWidth, row.top() + baseline), number);
    if (!names) continue;
    const auto name = names->find(lamp);
    if (name == names->end()) continue;
    const QRect place(numbers, row.top(), labelWidth() - numbers - 2, row.height());
    painter.drawText(QPoint(place.left(), row.top() + baseline),
                     metrics.elidedText(QString::fromStdString(name->second), Qt::ElideRight, place.width()));
  }
  painter.restore();
}

void GridView::Impl::paintCorner(QPainter& painter) const {
  const QRect corner(0, 0, labelWidth(), headerHeight());
  painter.fillRect(corner, HeaderColour());
  painter.setPen(TextColour());
  const int line = lineHeight();
  const int top = rulerHeight();
  const int right = numberWidth() + 4 * sizes.character;
  if (layout == Layout::kTime) {
    painter.drawText(QRect(0, 0, right, top), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(kTimeCaption));
  }
  const char* const captions[] = {kFrameCaption, kDelayCaption, kStartCaption};
  for (int row = 0; row < 3; ++row) {
    painter.drawText(QRect(0, top + row * line, right, line), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromLatin1(captions[row]));
  }
}

// The widget ----------------------------------------------------------------

GridView::GridView(QWidget* parent) : QAbstractScrollArea(parent), impl_(std::make_unique<Impl>(this)) {
  impl_->measureFont();
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);  // the resize pointer over a column's edge
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  impl_->autoScroll.setInterval(kAutoScrollMs);
  connect(&impl_->autoScroll, &QTimer::timeout, this, [this] { impl_->scrollWhileDragging(); });
}

GridView::~GridView() = default;

void GridView::setDocument(const ShowDocument* document) {
  impl_->document = document;
  impl_->drag = Impl::Drag::kNone;
  impl_->autoScroll.stop();
  impl_->playhead.reset();
  impl_->scrollX = 0;
  verticalScrollBar()->setValue(0);
  impl_->setSelection(GridRect{});
  impl_->setCursorCell(GridCell{});
  impl_->syncBars();
}

void GridView::framesChanged(std::size_t) {
  // Everything on screen is read again at the next paint; what changed only bounds the cursor and selection.
  impl_->setSelection(impl_->selection);
  impl_->setCursorCell(impl_->cursor);
  if (impl_->playhead && *impl_->playhead >= impl_->frameCount()) impl_->playhead.reset();
  impl_->syncBars();
}

void GridView::lampNamesChanged() { viewport()->update(); }

GridCell GridView::cursor() const { return impl_->cursor; }

void GridView::setCursor(GridCell cell) {
  impl_->setCursorCell(cell);
  impl_->showCell(impl_->cursor);
}

GridRect GridView::selection() const { return impl_->selection; }

void GridView::setSelection(GridRect rect) {
  rect = impl_->clamped(rect);
  if (rect.empty()) return impl_->setSelection(rect);
  // The corner opposite the cursor stays put when Shift+arrows go on from here.
  const GridCell first{rect.firstFrame, rect.firstLamp};
  const GridCell last{rect.firstFrame + rect.frameCount - 1, rect.firstLamp + rect.lampCount - 1};
  const GridCell cursor = impl_->cursor;
  impl_->anchor = GridCell{cursor.frame == first.frame ? last.frame : first.frame,
                           cursor.lamp == first.lamp ? last.lamp : first.lamp};
  impl_->setSelection(rect);
}

void GridView::selectAll() {
  if (impl_->frameCount() == 0) return;
  setSelection(GridRect{0, impl_->frameCount(), 0, kLamps});
}

GridRect GridView::target() const {
  if (!impl_->selection.empty()) return impl_->selection;
  return GridRect{impl_->cursor.frame, impl_->frameCount() == 0 ? 0u : 1u, impl_->cursor.lamp, 1};
}

GridRect GridView::targetFrames() const {
  const GridRect rect = target();
  return GridRect{rect.firstFrame, rect.frameCount, 0, kLamps};
}

void GridView::setLayout(Layout layout) {
  if (layout == impl_->layout) return;
  const FrameColumns columns = impl_->columns();
  const GridRect shown = visibleCells();
  const QRect cursorRect = cellRect(impl_->cursor);
  const QRect area = impl_->gridArea();
  // The cursor's column stays where it is when it is on screen; otherwise the first column on screen does.
  const bool cursorShown = cursorRect.right() >= area.left() && cursorRect.left() <= area.right();
  const std::size_t frame = cursorShown ? impl_->cursor.frame : shown.firstFrame;
  const int anchorX = cursorShown ? cursorRect.left() : impl_->viewX(columns.left(frame));
  impl_->keepInPlace(frame, anchorX, [&] { impl_->layout = layout; });
}

GridView::Layout GridView::layout() const { return impl_->layout; }

void GridView::zoomIn() { impl_->zoom(true, std::nullopt); }

void GridView::zoomOut() { impl_->zoom(false, std::nullopt); }

void GridView::setPlayhead(std::optional<std::size_t> frame) {
  if (frame && *frame >= impl_->frameCount()) frame.reset();
  if (frame == impl_->playhead) return;
  impl_->playhead = frame;
  viewport()->update();
  if (!frame) return;
  // Follows a page at a time: off screen, the playhead comes back near the left edge.
  const FrameColumns columns = impl_->columns();
  const std::int64_t width = impl_->gridArea().width();
  const std::int64_t left = columns.left(*frame), right = columns.right(*frame);
  if (left < impl_->scrollX || right > impl_->scrollX + width) impl_->setScrollX(left - width / 8);
}

std::optional<std::size_t> GridView::playhead() const { return impl_->playhead; }

void GridView::setLanesHeight(int height) {
  impl_->lanes = std::max(0, height);
  impl_->syncBars();
}

QRect GridView::lanesRect() const {
  const int lanes = impl_->shownLanes();
  return QRect(impl_->labelWidth(), impl_->headerHeight() - lanes,
               std::max(0, viewport()->width() - impl_->labelWidth()), lanes);
}

double GridView::xOfMs(double ms) const {
  const ShowDocument* document = impl_->document;
  if (!document) return 0;
  const FrameColumns columns = impl_->columns();
  const double ppm = impl_->pixelsPerMs;
  const auto viewOf = [&](double contentX) { return impl_->labelWidth() + contentX - static_cast<double>(impl_->scrollX); };
  if (ms >= static_cast<double>(document->lengthMs())) {
    return viewOf(static_cast<double>(columns.totalWidth()) + (ms - static_cast<double>(document->lengthMs())) * ppm);
  }
  // The last frame starting at or before the moment.
  std::size_t low = 0, high = document->frameCount();
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (static_cast<double>(document->startMs(middle)) <= ms) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return viewOf(static_cast<double>(columns.left(low)) + (ms - static_cast<double>(document->startMs(low))) * ppm);
}

double GridView::msAtX(double x) const {
  const ShowDocument* document = impl_->document;
  if (!document) return 0;
  const FrameColumns columns = impl_->columns();
  const double ppm = impl_->pixelsPerMs;
  const double contentX = x - impl_->labelWidth() + static_cast<double>(impl_->scrollX);
  if (contentX >= static_cast<double>(columns.totalWidth())) {
    return static_cast<double>(document->lengthMs()) + (contentX - static_cast<double>(columns.totalWidth())) / ppm;
  }
  const std::size_t frame = std::min(columns.frameAt(static_cast<std::int64_t>(std::floor(contentX))), columns.count() - 1);
  // Over a column's foot, time stands at the frame's end.
  const double into = std::clamp((contentX - static_cast<double>(columns.left(frame))) / ppm, 0.0,
                                 static_cast<double>(document->delay(frame)));
  return static_cast<double>(document->startMs(frame)) + into;
}

GridRect GridView::visibleCells() const { return impl_->visible(impl_->columns(), impl_->rows()); }

QRect GridView::cellRect(GridCell cell) const { return impl_->cellRect(impl_->columns(), impl_->rows(), cell); }

QRect GridView::columnHeaderRect(std::size_t frame) const {
  const FrameColumns columns = impl_->columns();
  const int left = impl_->viewX(columns.left(frame)), right = impl_->viewX(columns.right(frame));
  return QRect(left, 0, right - left, impl_->headerHeight());
}

QRect GridView::labelRect(int lamp) const {
  const LampRows rows = impl_->rows();
  return QRect(0, impl_->viewY(rows.top(lamp)), impl_->labelWidth(), rows.rowHeight());
}

std::optional<GridCell> GridView::cellAt(QPoint point) const {
  return impl_->cellAt(impl_->columns(), impl_->rows(), point);
}

void GridView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  impl_->paint(painter, event->rect());
}

void GridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  impl_->syncBars();
}

void GridView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  impl_->measureFont();
  impl_->syncBars();
}

void GridView::scrollContentsBy(int dx, int) {
  // Nothing is moved: the header and the labels stay put, so the next paint draws everything where it now is.
  viewport()->update();
  if (impl_->settingBars || dx == 0) return;
  const QScrollBar* across = horizontalScrollBar();
  const std::int64_t range = impl_->maxScrollX(impl_->columns());
  impl_->scrollX =
      across->value() == across->maximum() ? range : static_cast<std::int64_t>(across->value()) * impl_->scrollUnit;
  emit viewChanged();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  if (!impl_->document) return;
  const QPoint point = event->position().toPoint();
  const FrameColumns columns = impl_->columns();
  const LampRows rows = impl_->rows();
  if (const std::optional<std::size_t> edge = impl_->edgeAt(columns, point)) {
    impl_->drag = Impl::Drag::kDelay;
    impl_->delayFrame = *edge;
    impl_->grabOffset = columns.right(*edge) - impl_->contentX(point.x());
    impl_->draggedDelay = impl_->document->delay(*edge);
    return;
  }
  const std::optional<GridCell> cell = impl_->cellAt(columns, rows, point);
  if (!cell) return;
  if (event->modifiers() & Qt::ShiftModifier) {
    // A Shift+click spans from the selection's corner (or the cursor) to the cell.
    impl_->drag = Impl::Drag::kSelect;
    impl_->pressCell = *cell;
    impl_->leftPressCell = false;
    impl_->pointer = point;
    impl_->moveCursor(*cell, true);
    return;
  }
  impl_->drag = Impl::Drag::kPaint;
  impl_->stroke += 1;
  impl_->strokeValue = impl_->document->lamp(cell->frame, cell->lamp) == 0 ? 1 : 0;
  impl_->strokeCells = {CellKey(*cell)};
  impl_->lastContent = impl_->toContent(point);
  impl_->pointer = point;
  impl_->moveCursor(*cell, false);
  emit cellsPainted(impl_->stroke, {*cell}, impl_->strokeValue);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool held = event->buttons() & Qt::LeftButton;
  if (!held || impl_->drag == Impl::Drag::kNone || !impl_->document) {
    if (!held) {
      impl_->drag = Impl::Drag::kNone;
      impl_->autoScroll.stop();
    }
    if (impl_->edgeAt(impl_->columns(), point)) {
      viewport()->setCursor(Qt::SizeHorCursor);
    } else {
      viewport()->unsetCursor();
    }
    return;
  }
  switch (impl_->drag) {
    case Impl::Drag::kPaint:
    case Impl::Drag::kSelect:
      impl_->dragTo(point);
      break;
    case Impl::Drag::kDelay: {
      const std::int32_t delay =
          impl_->columns().delayForRight(impl_->delayFrame, impl_->contentX(point.x()) + impl_->grabOffset);
      if (delay != impl_->draggedDelay) {
        impl_->draggedDelay = delay;
        emit delayDragged(impl_->delayFrame, delay, false);
      }
      break;
    }
    case Impl::Drag::kNone:
      break;
  }
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  const Impl::Drag drag = impl_->drag;
  impl_->drag = Impl::Drag::kNone;
  impl_->autoScroll.stop();
  impl_->strokeCells.clear();
  if (drag == Impl::Drag::kDelay) emit delayDragged(impl_->delayFrame, impl_->draggedDelay, true);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && impl_->document && point.x() < impl_->labelWidth() &&
      point.y() >= impl_->headerHeight()) {
    if (const std::optional<int> lamp = impl_->rows().lampAt(point.y() - impl_->headerHeight() + impl_->scrollY())) {
      emit lampNameRequested(*lamp);
    }
    return;
  }
  // A second click on a cell is a click of its own.
  mousePressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (!impl_->document || (modifiers & ~Qt::ShiftModifier)) return event->ignore();
  const bool extend = modifiers & Qt::ShiftModifier;
  const GridCell at = impl_->cursor;
  const std::size_t last = impl_->frameCount() - 1;
  const std::size_t page = std::max<std::size_t>(1, visibleCells().frameCount);
  GridCell to = at;
  switch (event->key()) {
    case Qt::Key_Left:
      to.frame = at.frame == 0 ? 0 : at.frame - 1;
      break;
    case Qt::Key_Right:
      to.frame = std::min(at.frame + 1, last);
      break;
    case Qt::Key_Up:
      to.lamp = std::max(at.lamp - 1, 0);
      break;
    case Qt::Key_Down:
      to.lamp = std::min(at.lamp + 1, kLamps - 1);
      break;
    case Qt::Key_Home:
      to.frame = 0;
      break;
    case Qt::Key_End:
      to.frame = last;
      break;
    case Qt::Key_PageUp:
      to.frame = at.frame - std::min(at.frame, page);
      break;
    case Qt::Key_PageDown:
      to.frame = std::min(at.frame + page, last);
      break;
    default:
      return event->ignore();
  }
  impl_->moveCursor(to, extend);
}

void GridView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    impl_->wheelAngle += event->angleDelta().y();
    constexpr int kNotch = 120;
    while (std::abs(impl_->wheelAngle) >= kNotch) {
      const bool in = impl_->wheelAngle > 0;
      impl_->wheelAngle += in ? -kNotch : kNotch;
      impl_->zoom(in, event->position().toPoint());
    }
    event->accept();
    return;
  }
  // Frames run across: a plain wheel scrolls them, unless the lamps need it.
  const bool across =
      event->modifiers() & Qt::ShiftModifier || verticalScrollBar()->maximum() == 0 || event->angleDelta().x() != 0;
  if (!across) return QAbstractScrollArea::wheelEvent(event);
  const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
  impl_->setScrollX(impl_->scrollX - static_cast<std::int64_t>(delta) * impl_->gridArea().width() / (120 * 8));
  event->accept();
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QPoint point = help->pos();
  const FrameColumns columns = impl_->columns();
  if (impl_->document && point.y() < impl_->headerHeight() && point.x() >= impl_->labelWidth()) {
    const std::size_t frame = columns.frameAt(impl_->contentX(point.x()));
    if (frame < columns.count() && IsMarked(impl_->document->delay(frame))) {
      QToolTip::showText(help->globalPos(), impl_->markText(frame, impl_->document->delay(frame)), viewport(),
                         columnHeaderRect(frame));
      event->accept();
      return true;
    }
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace editor
