#pragma once
// Draws the grid as it is on screen: the cells of the frames and lamps in
// view, the selection, playhead and cursor over them, the header of frame
// numbers, delays and start times (under a ruler in the time layout) and
// the lamps' row labels. It reads the document for the frames in view only
// and changes nothing: what it draws is the screen's and the marks' alone.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QFont>
#include <QRect>
#include <QString>

#include "editor/grid_row_groups.h"
#include "editor/grid_view_screen.h"

class QPainter;

namespace editor {

// What is drawn over the cells.
struct GridMarks {
  GridCell cursor;
  GridRect selection;
  std::optional<std::size_t> playhead;
  bool focused = false;
  // While a column's edge is dragged: the frame and the delay it now has.
  struct DraggedDelay {
    std::size_t frame = 0;
    std::int32_t delayMs = 0;
  };
  std::optional<DraggedDelay> draggedDelay;
  // The lamp groups as rows: collapsed ones one row each (grid_row_groups.h).
  const RowGroups* rowGroups = nullptr;
};

void PaintGrid(QPainter& painter, const GridScreen& screen, const GridMarks& marks, const QFont& font,
               const QRect& dirty);

// The words a column's mark carries, for its tooltip.
QString MarkText(std::size_t frame, std::int32_t delayMs);
// Whether a frame's column carries the checker's mark.
bool IsMarked(std::int32_t delayMs);

}  // namespace editor
