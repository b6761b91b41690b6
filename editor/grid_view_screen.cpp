/*
 * Converts between viewport pixels, content pixels and cells for one fixed scroll position, zoom
 * and font. On the way out, the rectangle methods take edges from the columns and rows and shift
 * them with viewX and viewY. On the way in, the hit tests undo that shift and ask the columns and
 * rows which frame or lamp lies there. Both directions rest on the same label width, header height
 * and grid top, which come from the measured font sizes, so a change to one of these moves the
 * drawing and the pointer together.
 */
#include "editor/grid_view_screen.h"

#include <algorithm>
#include <cstdlib>

#include <QFontMetrics>

namespace editor {
namespace {

constexpr int kLabelNameCharacters = 12;

// Content x is 64-bit while QRect takes ints, so far positions are pinned at 16,777,216 pixels
// either way. A column wholly beyond that limit gets the same value for both edges and so a width
// of 0.
int ClampToInt(std::int64_t value) {
  constexpr std::int64_t kFar = 1 << 24;  // far outside any screen, far inside an int
  return static_cast<int>(std::clamp(value, -kFar, kFar));
}

}  // namespace

GridFontSizes GridFontSizes::Measure(const QFont& font) {
  const QFontMetrics metrics(font);
  GridFontSizes sizes;
  sizes.line = metrics.height();
  sizes.ascent = metrics.ascent();
  // Numbers and times are measured at the widest digit's width a character,
  // never shaped, so a paint asks the font nothing.
  for (char digit = '0'; digit <= '9'; ++digit) {
    sizes.digit = std::max(sizes.digit, metrics.horizontalAdvance(QLatin1Char(digit)));
  }
  sizes.character = metrics.averageCharWidth();
  sizes.number = metrics.horizontalAdvance(QStringLiteral("96")) + 8;
  // Room for the number and twelve average characters of name: a number width of 22 and a
  // character width of 7 give 22 + 84 = 106.
  sizes.label = sizes.number + sizes.character * kLabelNameCharacters;
  return sizes;
}

GridScreen::GridScreen(const ShowDocument* document, FrameColumns columns, LampRows rows, GridFontSizes sizes,
                       QSize viewport, std::int64_t scrollX, int scrollY, int lanesHeight)
    : document_(document),
      columns_(columns),
      rows_(rows),
      sizes_(sizes),
      viewport_(viewport),
      scrollX_(scrollX),
      scrollY_(scrollY),
      lanesHeight_(std::max(0, lanesHeight)) {}

QRect GridScreen::lanesRect() const {
  return QRect(labelWidth(), headerHeight(), std::max(0, viewport_.width() - labelWidth()), lanesHeight_);
}

// Width and height stop at 0 when the labels or the header fill the viewport; visible() then
// reports no cells and cellAt() finds none.
QRect GridScreen::gridArea() const {
  return QRect(labelWidth(), gridTop(), std::max(0, viewport_.width() - labelWidth()),
               std::max(0, viewport_.height() - gridTop()));
}

int GridScreen::viewX(std::int64_t contentX) const { return ClampToInt(labelWidth() + contentX - scrollX_); }

GridRect GridScreen::visible() const {
  const QRect area = gridArea();
  GridRect shown;
  if (columns_.count() == 0 || area.isEmpty()) return shown;
  // Frames narrower than a pixel at either end of the show are on screen with it.
  shown.firstFrame = scrollX_ <= 0 ? 0 : columns_.frameAt(scrollX_);
  if (shown.firstFrame >= columns_.count()) return GridRect{};
  // The last pixel column shown is scroll + width - 1: scrolled to 100 with 300 pixels of cells,
  // that is content x 399. Once the view reaches the total width, the final frame is taken without
  // asking frameAt.
  const std::size_t last = scrollX_ + area.width() >= columns_.totalWidth()
                               ? columns_.count() - 1
                               : std::min(columns_.frameAt(scrollX_ + area.width() - 1), columns_.count() - 1);
  shown.frameCount = last - shown.firstFrame + 1;
  const int top = scrollY_, bottom = scrollY_ + area.height() - 1;
  shown.firstLamp = rows_.nearestLamp(top);
  // The nearest lamp may lie wholly above the view when the top edge falls in a gap between
  // groups. With rows 10 high, a row at 30 covers 30 to 39, so a view starting at 40 begins with
  // the next lamp.
  if (rows_.top(shown.firstLamp) + rows_.rowHeight() <= top) ++shown.firstLamp;
  int lastLamp = rows_.nearestLamp(bottom);
  if (rows_.top(lastLamp) > bottom) --lastLamp;
  // A view that lies entirely within a gap leaves the last lamp before the first; the count is
  // then 0, not negative.
  shown.lampCount = std::max(0, lastLamp - shown.firstLamp + 1);
  return shown;
}

QRect GridScreen::cellRect(GridCell cell) const {
  const int left = viewX(columns_.left(cell.frame));
  const int right = viewX(columns_.right(cell.frame));
  return QRect(left, viewY(rows_.top(cell.lamp)), right - left, rows_.rowHeight());
}

QRect GridScreen::columnHeaderRect(std::size_t frame) const {
  const int left = viewX(columns_.left(frame)), right = viewX(columns_.right(frame));
  return QRect(left, 0, right - left, headerHeight());
}

QRect GridScreen::labelRect(int lamp) const {
  return QRect(0, viewY(rows_.top(lamp)), labelWidth(), rows_.rowHeight());
}

std::optional<GridCell> GridScreen::cellAt(QPoint point) const {
  if (!gridArea().contains(point)) return std::nullopt;
  const std::int64_t x = contentX(point.x());
  if (x < 0 || x >= columns_.totalWidth()) return std::nullopt;
  const std::optional<int> lamp = rows_.lampAt(point.y() - gridTop() + scrollY_);
  if (!lamp) return std::nullopt;
  return GridCell{columns_.frameAt(x), *lamp};
}

// Tests the bounds in content coordinates, so a point of a stroke that has since scrolled out of
// view gives no cell.
std::optional<GridCell> GridScreen::shownCellAt(ContentPoint point) const {
  const QRect area = gridArea();
  if (point.x < scrollX_ || point.x >= scrollX_ + area.width() || point.x >= columns_.totalWidth()) return std::nullopt;
  if (point.y < scrollY_ || point.y >= scrollY_ + area.height()) return std::nullopt;
  const std::optional<int> lamp = rows_.lampAt(point.y);
  if (!lamp) return std::nullopt;
  return GridCell{columns_.frameAt(point.x), *lamp};
}

GridCell GridScreen::nearestCell(QPoint point) const {
  const QRect area = gridArea();
  // QRect::right() is left + width - 1, so for an empty area it falls below left. The max keeps
  // the bounds in order, as std::clamp requires.
  const int x = std::clamp(point.x(), area.left(), std::max(area.left(), area.right()));
  const std::size_t frame = std::min(columns_.frameAt(contentX(x)), columns_.count() - 1);
  return GridCell{frame, rows_.nearestLamp(point.y() - gridTop() + scrollY_)};
}

std::optional<std::size_t> GridScreen::headerFrameAt(QPoint point) const {
  if (columns_.count() == 0 || point.y() < 0 || point.y() >= headerHeight() || point.x() < labelWidth()) {
    return std::nullopt;
  }
  const std::int64_t x = contentX(point.x());
  if (x >= columns_.totalWidth()) return std::nullopt;
  return columns_.frameAt(x);
}

std::optional<std::size_t> GridScreen::edgeAt(QPoint point) const {
  if (!byTime() || columns_.count() == 0) return std::nullopt;
  if (point.y() >= headerHeight() || point.x() < labelWidth()) return std::nullopt;
  const std::int64_t x = contentX(point.x());
  const std::size_t frame = std::min(columns_.frameAt(x), columns_.count() - 1);
  // The right edges on either side of the pointer: of this frame, and of the one before.
  std::optional<std::size_t> nearest;
  // Starting one past the reach makes a distance of 4 count and 5 not.
  std::int64_t nearestDistance = kEdgeGrab + 1;
  // The comparison is strict and the pointer's own frame comes first, so it wins a tie: at x 102
  // in a column from 100 to 104, both edges are 2 away and this frame's is taken.
  for (std::size_t candidate : {frame, frame == 0 ? frame : frame - 1}) {
    const std::int64_t distance = std::llabs(columns_.right(candidate) - x);
    if (distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::optional<int> GridScreen::labelAt(QPoint point) const {
  if (point.x() < 0 || point.x() >= labelWidth() || point.y() < gridTop()) return std::nullopt;
  return rows_.lampAt(point.y() - gridTop() + scrollY_);
}

}  // namespace editor
