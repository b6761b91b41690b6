/*
 * Shows a document it does not own as a scrolling grid, and reports painting and delay drags as
 * signals instead of editing. Mouse input goes to the gestures object, which acts through the Host
 * methods of Impl; keys and menus use the same cursor and selection setters, which clamp and
 * signal real changes. Geometry is rebuilt from the current state whenever it is needed, so
 * nothing has to be invalidated. After anything that alters the content size, zoom or viewport,
 * syncBars must run: it clamps the scroll position, refreshes the bars and announces the new view.
 */
#include "editor/grid_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "editor/grid_geometry.h"
#include "editor/grid_view_gestures.h"
#include "editor/grid_view_painter.h"

namespace editor {
namespace {

// The zoom of the frames layout, in pixels per column, and of the time layout, in pixels per millisecond.
constexpr double kColumnWidths[] = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1,  2,   3,  4,
                                    5,        6,        8,        10,      12,      14,      16, 20,  24, 28,
                                    32,       40,       48,       56,      64,      80,      96, 128, 160};
constexpr double kDefaultColumnWidth = 12;
constexpr double kFewestColumnWidth = 1e-6;  // a fitted show of millions of frames
constexpr double kZoomStep = 1.25;
constexpr double kDefaultPixelsPerMs = 0.2;
// Stays above zero, because positions are divided by the zoom to get times.
constexpr double kFewestPixelsPerMs = 1e-12;
constexpr double kMostPixelsPerMs = 64;

constexpr int kAutoScrollMs = 30;  // while a drag holds the pointer past the grid's left or right edge

// Both corners belong to the rectangle, in whatever order they come: frames 7 and 4 give first
// frame 4 and a count of 4.
GridRect Spanning(GridCell a, GridCell b) {
  GridRect rect;
  rect.firstFrame = std::min(a.frame, b.frame);
  rect.frameCount = std::max(a.frame, b.frame) - rect.firstFrame + 1;
  rect.firstLamp = std::min(a.lamp, b.lamp);
  rect.lampCount = std::max(a.lamp, b.lamp) - rect.firstLamp + 1;
  return rect;
}

bool SameRect(const GridRect& a, const GridRect& b) {
  // Empty rectangles may differ in their other fields but mean the same, so clearing an empty
  // selection raises no signal.
  if (a.empty() && b.empty()) return true;
  return a.firstFrame == b.firstFrame && a.frameCount == b.frameCount && a.firstLamp == b.firstLamp &&
         a.lampCount == b.lampCount;
}

GridGestures::Keys KeysOf(Qt::KeyboardModifiers modifiers) {
  return {(modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::AltModifier) != 0};
}

}  // namespace

struct GridView::Impl final : GridGestures::Host {
  explicit Impl(GridView* view) : view(view), gestures(*this) {}

  GridView* view;
  const ShowDocument* document = nullptr;
  Layout layout = Layout::kFrames;
  double columnWidth = kDefaultColumnWidth;
  double pixelsPerMs = kDefaultPixelsPerMs;
  bool fitRows = true;
  GridFontSizes sizes;
  int lanesHeight = 0;
  LanesPainter lanesPainter;

  std::int64_t scrollX = 0;  // pixels; the bar holds scrollX / scrollUnit
  // Set by syncBars from the current range. scrollX stays the exact position, since the bar's
  // value loses the remainder when a unit is several pixels.
  int scrollUnit = 1;
  // Raised while syncBars writes to the bars, so that scrollContentsBy does not read their coarser
  // value back into scrollX.
  bool settingBars = false;

  GridCell cursorCell;
  GridCell anchor;  // the selection's fixed corner
  GridRect selected;
  std::optional<std::size_t> playhead;

  GridGestures gestures;
  RowGroups rowGroups;
  QTimer autoScrollTimer;
  int wheelAngle = 0;  // Ctrl+wheel turns not yet a zoom step

  std::size_t frameCount() const { return document ? document->frameCount() : 0; }

  // The screen as it is now.
  int gridTop() const { return GridScreen(nullptr, columns(), LampRows(0), sizes, {}, 0, 0, lanesHeight).gridTop(); }
  LampRows rows() const {
    // gridTop() builds its screen with rows of height 0, because the real row height depends on
    // the result of this subtraction.
    const int height = view->viewport()->height() - gridTop();
    return fitRows ? LampRows::Fitting(height, rowGroups.hidden())
                   : LampRows(std::max(LampRows::kLargestRow, sizes.line), rowGroups.hidden());
  }
  // Built anew on each call, so the frame count it holds is the document's present one.
  FrameColumns columns() const {
    return layout == Layout::kTime ? FrameColumns::ByTime(document, pixelsPerMs)
                                   : FrameColumns::ByFrame(document, columnWidth);
  }
  GridScreen screenNow() const {
    return GridScreen(document, columns(), rows(), sizes, view->viewport()->size(), scrollX,
                      view->verticalScrollBar()->value(), lanesHeight);
  }
  std::int64_t maxScrollX(const GridScreen& screen) const {
    // Zero when the whole show is narrower than the grid, which then cannot scroll.
    return std::max<std::int64_t>(0, screen.columns().totalWidth() - screen.gridArea().width());
  }

  // Scrolling.
  void syncBars();
  void setScrollX(std::int64_t x);
  void showFrame(std::size_t frame);
  void showCell(GridCell cell);
  // Changes the zoom or layout by `change`, keeping the point of `frame`'s column at viewport x `anchorX` in place.
  template <typename Change>
  void keepInPlace(std::size_t frame, int anchorX, Change change);
  void zoomBy(bool in, std::optional<QPoint> around);

  // Cursor and selection.
  GridCell clamped(GridCell cell) const;
  GridRect clamped(GridRect rect) const;
  void setSelectionRect(GridRect rect);
  void setCursorCell(GridCell cell);

  // What the gestures ask for.
  GridScreen screen() const override { return screenNow(); }
  GridCell cursor() const override { return cursorCell; }
  GridRect selection() const override { return selected; }
  void moveCursor(GridCell cell, bool extend) override;
  void setAnchor(GridCell cell) override { anchor = clamped(cell); }
  void placeCursor(GridCell cell) override { setCursorCell(cell); }
  void select(GridRect rect) override { setSelectionRect(rect); }
  void scrollBy(std::int64_t dx) override { setScrollX(scrollX + dx); }
  void setAutoScroll(bool on) override {
    // Starting a running QTimer begins its interval again, so repeated requests during a drag
    // would keep putting off the next tick.
    if (on && !autoScrollTimer.isActive()) autoScrollTimer.start();
    if (!on) autoScrollTimer.stop();
  }
  void paintCells(int stroke, const std::vector<GridCell>& cells, std::uint8_t value) override {
    emit view->cellsPainted(stroke, cells, value);
  }
  void dragDelay(std::size_t frame, std::int32_t delayMs, bool finished) override {
    emit view->delayDragged(frame, delayMs, finished);
  }
  void setResizePointer(bool on) override {
    if (on) {
      view->viewport()->setCursor(Qt::SizeHorCursor);
    } else {
      view->viewport()->unsetCursor();
    }
  }
  void repaint() override { view->viewport()->update(); }
};

// Scrolling -------------------------------------------------------------

void GridView::Impl::syncBars() {
  const GridScreen screen = screenNow();
  const QRect area = screen.gridArea();
  const std::int64_t range = maxScrollX(screen);
  // The clamp comes before the bars are set, so callers may leave scrollX out of range, as
  // keepInPlace and setPlayhead can.
  scrollX = std::clamp<std::int64_t>(scrollX, 0, range);
  scrollUnit = ScrollUnit(range);
  const int typicalColumn =
      layout == Layout::kTime ? FrameColumns::kFoot + 20 : std::max(1, static_cast<int>(columnWidth));

  settingBars = true;
  QScrollBar* across = view->horizontalScrollBar();
  // Rounded up so the last part of a unit can be reached. scrollContentsBy turns the bar's maximum
  // back into the exact range.
  across->setRange(0, static_cast<int>((range + scrollUnit - 1) / scrollUnit));
  across->setPageStep(std::max(1, area.width() / scrollUnit));
  across->setSingleStep(std::max(1, typicalColumn / scrollUnit));
  across->setValue(static_cast<int>(scrollX / scrollUnit));
  QScrollBar* down = view->verticalScrollBar();
  const LampRows& rows = screen.rows();
  // Leaves one group gap of space below the last row when scrolled to the bottom.
  down->setRange(0, std::max(0, rows.height() + LampRows::kGroupGap - area.height()));
  down->setPageStep(std::max(1, area.height()));
  down->setSingleStep(rows.rowHeight());
  settingBars = false;
  // Comes after the bars have settled, so that a gesture asking for the screen gets the new
  // positions.
  gestures.contentMoved();
  view->viewport()->update();
  emit view->viewChanged();
}

void GridView::Impl::setScrollX(std::int64_t x) {
  scrollX = x;
  syncBars();
}

void GridView::Impl::showFrame(std::size_t frame) {
  const GridScreen screen = screenNow();
  const FrameColumns& columns = screen.columns();
  if (frame >= columns.count()) return;
  const std::int64_t width = screen.gridArea().width();
  const std::int64_t left = columns.left(frame), right = columns.right(frame);
  // A column wider than the grid cannot be shown whole, so its left edge is put at the grid's
  // left.
  if (left < scrollX || right - left > width) {
    setScrollX(left);
  } else if (right > scrollX + width) {
    // Scrolls just far enough: in a grid 500 wide at scroll 0, a column from 600 to 640 moves the
    // scroll to 140.
    setScrollX(right - width);
  }
}

void GridView::Impl::showCell(GridCell cell) {
  showFrame(cell.frame);
  // Read after showFrame, which may have scrolled across.
  const GridScreen screen = screenNow();
  const LampRows& rows = screen.rows();
  const int height = screen.gridArea().height();
  const int top = rows.top(cell.lamp), bottom = top + rows.rowHeight();
  QScrollBar* down = view->verticalScrollBar();
  if (top < down->value()) {
    // settingBars is off here, so this passes through scrollContentsBy, which repaints and emits
    // viewChanged.
    down->setValue(top);
  } else if (bottom > down->value() + height) {
    down->setValue(bottom - height);
  }
}

template <typename Change>
void GridView::Impl::keepInPlace(std::size_t frame, int anchorX, Change change) {
  // There is no column to hold in place, but the change still has to be applied and announced.
  if (frameCount() == 0) {
    change();
    syncBars();
    emit view->zoomChanged();
    return;
  }
  const GridScreen before = screenNow();
  const double width =
      std::max<double>(1, static_cast<double>(before.columns().right(frame) - before.columns().left(frame)));
  // Kept as a fraction of the column, since its width in pixels is about to change. The clamp
  // covers an anchor outside the column.
  const double into =
      std::clamp(static_cast<double>(before.contentX(anchorX) - before.columns().left(frame)) / width, 0.0, 1.0);
  change();
  // Has to be built after the change; the screen taken before still has the old columns.
  const GridScreen after = screenNow();
  const double afterWidth = static_cast<double>(after.columns().right(frame) - after.columns().left(frame));
  // Solves for the scroll that puts the same fraction under the anchor. Halfway into a column that
  // now runs from 200 to 400, with the anchor 80 pixels right of the labels, gives 200 + 100 - 80
  // = 220. Near the ends of the show syncBars may clamp this, and the point then moves.
  scrollX = after.columns().left(frame) + std::llround(into * afterWidth) - (anchorX - after.labelWidth());
  syncBars();
  emit view->zoomChanged();
}

void GridView::Impl::zoomBy(bool in, std::optional<QPoint> around) {
  if (frameCount() == 0) return;
  const GridScreen screen = screenNow();
  std::size_t frame = cursorCell.frame;
  int anchorX = 0;
  const QRect area = screen.gridArea();
  if (around && area.contains(*around)) {
    // Past the last column frameAt gives the frame count, which is not a frame, so the last one is
    // used.
    frame = std::min(screen.columns().frameAt(screen.contentX(around->x())), screen.frameCount() - 1);
    anchorX = around->x();
  } else {
    // Without a point in the grid, the zoom is centred on the cursor's cell.
    anchorX = screen.cellRect(cursorCell).center().x();
    if (anchorX < area.left() || anchorX > area.right()) anchorX = area.center().x();  // bring it to the middle
  }
  keepInPlace(frame, anchorX, [&] {
    if (layout == Layout::kTime) {
      pixelsPerMs =
          std::clamp(in ? pixelsPerMs * kZoomStep : pixelsPerMs / kZoomStep, kFewestPixelsPerMs, kMostPixelsPerMs);
      return;
    }
    const double* const widths = std::begin(kColumnWidths);
    const double* const end = std::end(kColumnWidths);
    if (in) {
      // Takes the next listed width strictly above the present one, which need not be in the list
      // after a fit or setZoom: both 12 and 13 go to 14. At the widest it stays as it is.
      const double* next = std::upper_bound(widths, end, columnWidth);
      if (next != end) columnWidth = *next;
    } else {
      // The entry before the first one not below the present width: 12 goes to 10, and 13 to 12. A
      // fitted width below the first entry is left alone.
      const double* at = std::lower_bound(widths, end, columnWidth);
      if (at != widths) columnWidth = *(at - 1);
    }
  });
}

// Cursor and selection ----------------------------------------------------

GridCell GridView::Impl::clamped(GridCell cell) const {
  const std::size_t count = frameCount();
  // An empty show has its cursor at frame 0, so code that uses the cursor's frame must check the
  // frame count first.
  return GridCell{count == 0 ? 0 : std::min(cell.frame, count - 1), std::clamp(cell.lamp, 0, kLamps - 1)};
}

GridRect GridView::Impl::clamped(GridRect rect) const {
  const std::size_t count = frameCount();
  // A rectangle that starts outside the grid becomes empty. The check also keeps the subtraction
  // below from wrapping, as the counts are unsigned.
  if (rect.empty() || rect.firstFrame >= count || rect.firstLamp >= kLamps || rect.firstLamp < 0) return GridRect{};
  rect.frameCount = std::min(rect.frameCount, count - rect.firstFrame);
  rect.lampCount = std::min(rect.lampCount, kLamps - rect.firstLamp);
  return rect;
}

void GridView::Impl::setCursorCell(GridCell cell) {
  cell = clamped(cell);
  view->viewport()->update();
  // The repaint is asked for even when the cell is the same, since its surroundings may have
  // changed; the signal is not.
  if (cell == cursorCell) return;
  cursorCell = cell;
  emit view->cursorMoved(cursorCell);
}

void GridView::Impl::setSelectionRect(GridRect rect) {
  rect = clamped(rect);
  view->viewport()->update();
  if (SameRect(rect, selected)) return;
  // Stored before the signal, so a receiver that asks for the selection gets the new one.
  selected = rect;
  emit view->selectionChanged();
}

void GridView::Impl::moveCursor(GridCell cell, bool extend) {
  cell = clamped(cell);
  if (extend) {
    // A new extension starts from where the cursor is now, so the anchor must be taken before the
    // cursor moves. From frame 3, Shift+Right selects frames 3 and 4; the next one keeps the
    // anchor at 3 and selects 3 to 5.
    if (selected.empty()) anchor = cursorCell;
    setSelectionRect(Spanning(anchor, cell));
  } else {
    setSelectionRect(GridRect{});
  }
  setCursorCell(cell);
  // Scrolls last, once selection and cursor are settled, because scrolling emits viewChanged.
  showCell(cell);
}

// The widget ----------------------------------------------------------------

GridView::GridView(QWidget* parent) : QAbstractScrollArea(parent), impl_(std::make_unique<Impl>(this)) {
  impl_->sizes = GridFontSizes::Measure(font());
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the background for this viewport, so painting has to cover every pixel of
  // the area asked for.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);  // the resize pointer over a column's edge
  // A bar that is always there does not come and go with the zoom, so it does not change the
  // height the rows are fitted to.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  impl_->autoScrollTimer.setInterval(kAutoScrollMs);
  connect(&impl_->autoScrollTimer, &QTimer::timeout, this, [this] { impl_->gestures.autoScroll(); });
}

// Defined here because destroying the unique_ptr needs the complete Impl.
GridView::~GridView() = default;

void GridView::setDocument(const ShowDocument* document) {
  // Only the pointer is kept, so the document has to live until another one, or null, is set. It
  // is replaced first because the setters below clamp against its frame count.
  impl_->document = document;
  impl_->gestures.cancel();
  impl_->playhead.reset();
  impl_->scrollX = 0;
  verticalScrollBar()->setValue(0);
  impl_->setSelectionRect(GridRect{});
  impl_->setCursorCell(GridCell{});
  impl_->syncBars();
}

// To be called after the document's frames change and before the view is used again: until then
// the cursor, selection and playhead may name frames that are gone.
void GridView::framesChanged(std::size_t) {
  // Everything on screen is read again at the next paint; what changed only bounds the cursor and selection.
  impl_->setSelectionRect(impl_->selected);
  impl_->setCursorCell(impl_->cursorCell);
  // A playhead whose frame is gone is removed, not moved to the last frame as the cursor is.
  if (impl_->playhead && *impl_->playhead >= impl_->frameCount()) impl_->playhead.reset();
  impl_->syncBars();
}

void GridView::lampNamesChanged() { viewport()->update(); }

void GridView::setRowGroups(const std::vector<LampGroup>& groups) {
  std::set<std::string> collapsed;
  for (const LampGroup& group : impl_->rowGroups.groups()) {
    // The collapsed state is carried over by name, so a group that comes back under another name
    // is expanded.
    if (impl_->rowGroups.collapsed(group.name)) collapsed.insert(group.name);
  }
  impl_->rowGroups = RowGroups(groups, collapsed);
  // The cursor never stays on a row that takes no room.
  GridCell& at = impl_->cursorCell;
  if (!impl_->rowGroups.shown(at.lamp)) at.lamp = impl_->rowGroups.shownFrom(at.lamp, -1);
  impl_->syncBars();
  emit rowGroupsChanged();
}

void GridView::setRowGroupCollapsed(const std::string& name, bool collapsed) {
  std::set<std::string> names;
  for (const LampGroup& group : impl_->rowGroups.groups()) {
    // The named group takes the new state and the others keep theirs. A name that no group has
    // changes nothing.
    if (group.name == name ? collapsed : impl_->rowGroups.collapsed(group.name)) names.insert(group.name);
  }
  const std::vector<LampGroup> groups = impl_->rowGroups.groups();
  // `name` may refer to a string inside the groups replaced here, as it does when a double click
  // expands a row, so it must not be used after this line.
  impl_->rowGroups = RowGroups(groups, names);
  GridCell& at = impl_->cursorCell;
  if (!impl_->rowGroups.shown(at.lamp)) at.lamp = impl_->rowGroups.shownFrom(at.lamp, -1);
  impl_->syncBars();
  emit rowGroupsChanged();
}

const RowGroups& GridView::rowGroups() const { return impl_->rowGroups; }

GridCell GridView::cursor() const { return impl_->cursorCell; }

void GridView::setCursor(GridCell cell) {
  // Unlike moveCursor, this leaves the selection and its anchor as they are.
  impl_->setCursorCell(cell);
  impl_->showCell(impl_->cursorCell);
}

GridRect GridView::selection() const { return impl_->selected; }

void GridView::setSelection(GridRect rect) {
  rect = impl_->clamped(rect);
  // An empty rectangle clears the selection and leaves the anchor alone; the next extension sets
  // it from the cursor.
  if (rect.empty()) return impl_->setSelectionRect(rect);
  // The corner opposite the cursor stays put when Shift+arrows go on from here.
  const GridCell first{rect.firstFrame, rect.firstLamp};
  const GridCell last{rect.firstFrame + rect.frameCount - 1, rect.firstLamp + rect.lampCount - 1};
  const GridCell cursor = impl_->cursorCell;
  // Frame and lamp are decided separately. For frames 2 to 5 with the cursor on 2, the anchor's
  // frame is 5; with the cursor on any other frame it is 2.
  impl_->anchor = GridCell{cursor.frame == first.frame ? last.frame : first.frame,
                           cursor.lamp == first.lamp ? last.lamp : first.lamp};
  impl_->setSelectionRect(rect);
}

void GridView::selectAll() {
  if (impl_->frameCount() == 0) return;
  // The cursor stays where it is, so selecting everything does not scroll.
  setSelection(GridRect{0, impl_->frameCount(), 0, kLamps});
}

void GridView::showRect(GridRect rect) {
  rect = impl_->clamped(rect);
  if (rect.empty()) return;
  const std::size_t last = rect.firstFrame + rect.frameCount - 1;
  // The far end is shown first and the near one last, so when both do not fit it is the start that
  // stays in view. The two showCell calls do the same for the lamps, bottom before top.
  impl_->showFrame(last);
  impl_->showFrame(rect.firstFrame);
  impl_->showCell(GridCell{rect.firstFrame, rect.firstLamp + rect.lampCount - 1});
  impl_->showCell(GridCell{rect.firstFrame, rect.firstLamp});
}

GridRect GridView::target() const {
  if (!impl_->selected.empty()) return impl_->selected;
  // Without a selection the target is the cursor's cell. In an empty show the frame count is 0,
  // which makes the rectangle empty.
  return GridRect{impl_->cursorCell.frame, impl_->frameCount() == 0 ? 0u : 1u, impl_->cursorCell.lamp, 1};
}

GridRect GridView::targetFrames() const {
  const GridRect rect = target();
  return GridRect{rect.firstFrame, rect.frameCount, 0, kLamps};
}

void GridView::setLayout(Layout layout) {
  if (layout == impl_->layout) return;
  const GridScreen screen = impl_->screenNow();
  const GridRect shown = screen.visible();
  const QRect cursorRect = screen.cellRect(impl_->cursorCell);
  const QRect area = screen.gridArea();
  // The cursor's column stays where it is when it is on screen; otherwise the first column on screen does.
  const bool cursorShown = cursorRect.right() >= area.left() && cursorRect.left() <= area.right();
  const std::size_t frame = cursorShown ? impl_->cursorCell.frame : shown.firstFrame;
  const int anchorX = cursorShown ? cursorRect.left() : screen.viewX(screen.columns().left(frame));
  // The frame and its position come from the old layout, so they are worked out before the lambda
  // switches it. keepInPlace also emits zoomChanged.
  impl_->keepInPlace(frame, anchorX, [&] { impl_->layout = layout; });
}

GridView::Layout GridView::layout() const { return impl_->layout; }

void GridView::zoomIn() { impl_->zoomBy(true, std::nullopt); }

void GridView::zoomOut() { impl_->zoomBy(false, std::nullopt); }

void GridView::zoomToFit() {
  if (impl_->frameCount() == 0) return;
  // The width once the header of the new zoom is in place: the time layout's ruler does not change it.
  const std::int64_t width = impl_->screenNow().gridArea().width();
  if (impl_->layout == Layout::kTime) {
    impl_->pixelsPerMs =
        std::clamp(FrameColumns::PixelsPerMsFitting(impl_->frameCount(), impl_->document->lengthMs(), width),
                   kFewestPixelsPerMs, kMostPixelsPerMs);
  } else {
    // The widest listed column is the limit, so a short show need not fill the grid: 3 frames in
    // 900 pixels would be 300 each and get 160.
    impl_->columnWidth = std::clamp(FrameColumns::ColumnWidthFitting(impl_->frameCount(), width), kFewestColumnWidth,
                                    kColumnWidths[std::size(kColumnWidths) - 1]);
  }
  impl_->scrollX = 0;
  impl_->syncBars();
  emit zoomChanged();
}

GridView::Zoom GridView::zoom() const { return Zoom{impl_->columnWidth, impl_->pixelsPerMs}; }

void GridView::setZoom(Zoom zoom) {
  // Each value is checked by itself, so an unusable one leaves its layout's zoom alone and the
  // other still applies. The finite test matters because std::clamp would pass a NaN through.
  if (std::isfinite(zoom.columnWidth) && zoom.columnWidth > 0) {
    impl_->columnWidth = std::clamp(zoom.columnWidth, kFewestColumnWidth, kColumnWidths[std::size(kColumnWidths) - 1]);
  }
  if (std::isfinite(zoom.pixelsPerMs) && zoom.pixelsPerMs > 0) {
    impl_->pixelsPerMs = std::clamp(zoom.pixelsPerMs, kFewestPixelsPerMs, kMostPixelsPerMs);
  }
  // The scroll stays at the same pixel, clamped to the new range; no column is kept in place as
  // when zooming by steps.
  impl_->syncBars();
  emit zoomChanged();
}

void GridView::setFitLampsToHeight(bool fit) {
  if (fit == impl_->fitRows) return;
  impl_->fitRows = fit;
  impl_->syncBars();
  // The rows have changed height, which can leave the cursor's row outside the view.
  impl_->showCell(impl_->cursorCell);
}

bool GridView::fitsLampsToHeight() const { return impl_->fitRows; }

void GridView::setSnapTargets(SnapTargets targets) { impl_->gestures.setSnapTargets(std::move(targets)); }

void GridView::setPlayhead(std::optional<std::size_t> frame) {
  // A frame outside the show counts as no playhead.
  if (frame && *frame >= impl_->frameCount()) frame.reset();
  if (frame == impl_->playhead) return;
  impl_->playhead = frame;
  viewport()->update();
  if (!frame) return;
  // Follows a page at a time: off screen, the playhead comes back near the left edge.
  const GridScreen screen = impl_->screenNow();
  const std::int64_t width = screen.gridArea().width();
  const std::int64_t left = screen.columns().left(*frame), right = screen.columns().right(*frame);
  // Leaves an eighth of the width before the playhead: in a grid 800 wide, a column at 5000
  // scrolls to 4900. Near the start this goes below zero, and syncBars clamps it.
  if (left < impl_->scrollX || right > impl_->scrollX + width) impl_->setScrollX(left - width / 8);
}

std::optional<std::size_t> GridView::playhead() const { return impl_->playhead; }

QRect GridView::lanesRect() const { return impl_->screenNow().lanesRect(); }

double GridView::xOfMs(double ms) const {
  const ShowDocument* document = impl_->document;
  if (!document) return 0;
  const GridScreen screen = impl_->screenNow();
  const FrameColumns& columns = screen.columns();
  const double ppm = impl_->pixelsPerMs;
  const auto viewOf = [&](double contentX) { return screen.labelWidth() + contentX - static_cast<double>(impl_->scrollX); };
  if (ms >= static_cast<double>(document->lengthMs())) {
    // Beyond the last frame time goes on at the zoom, so moments past the end of the show still
    // have a place; msAtX reverses this.
    return viewOf(static_cast<double>(columns.totalWidth()) + (ms - static_cast<double>(document->lengthMs())) * ppm);
  }
  // The last frame starting at or before the moment.
  std::size_t low = 0, high = document->frameCount();
  // Keeps the moment at or after the start of `low` and before that of `high`, where the frame
  // count stands for the end of the show.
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
  const GridScreen screen = impl_->screenNow();
  const FrameColumns& columns = screen.columns();
  const double ppm = impl_->pixelsPerMs;
  const double contentX = x - screen.labelWidth() + static_cast<double>(impl_->scrollX);
  if (contentX >= static_cast<double>(columns.totalWidth())) {
    return static_cast<double>(document->lengthMs()) + (contentX - static_cast<double>(columns.totalWidth())) / ppm;
  }
  // Rounded down, so a point a fraction left of the first column becomes -1 and not 0; frameAt
  // gives frame 0 for both, and the clamp below then reads it as that frame's start.
  const std::size_t frame = std::min(columns.frameAt(static_cast<std::int64_t>(std::floor(contentX))), columns.count() - 1);
  // Over a column's foot, time stands at the frame's end.
  const double into = std::clamp((contentX - static_cast<double>(columns.left(frame))) / ppm, 0.0,
                                 static_cast<double>(document->delay(frame)));
  return static_cast<double>(document->startMs(frame)) + into;
}

GridRect GridView::visibleCells() const { return impl_->screenNow().visible(); }

QRect GridView::cellRect(GridCell cell) const { return impl_->screenNow().cellRect(cell); }

QRect GridView::columnHeaderRect(std::size_t frame) const { return impl_->screenNow().columnHeaderRect(frame); }

QRect GridView::labelRect(int lamp) const { return impl_->screenNow().labelRect(lamp); }

std::optional<GridCell> GridView::cellAt(QPoint point) const { return impl_->screenNow().cellAt(point); }

std::optional<std::size_t> GridView::headerFrameAt(QPoint point) const {
  return impl_->screenNow().headerFrameAt(point);
}

void GridView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  GridMarks marks;
  marks.cursor = impl_->cursorCell;
  marks.selection = impl_->selected;
  marks.playhead = impl_->playhead;
  marks.focused = hasFocus();
  marks.draggedDelay = impl_->gestures.draggedDelay();
  // Points into this view, so the marks are good only for this paint.
  marks.rowGroups = &impl_->rowGroups;
  // The grid and the lanes are painted from this one screen, so their columns line up.
  const GridScreen screen = impl_->screenNow();
  PaintGrid(painter, screen, marks, font(), event->rect());
  if (impl_->lanesPainter && !screen.lanesRect().isEmpty()) {
    painter.save();
    // The lanes come after the grid and are clipped to their own area, so a callback that draws
    // too far cannot cover the rows. The save and restore keep its painter settings from lasting.
    painter.setClipRect(screen.lanesRect());
    impl_->lanesPainter(painter, screen);
    painter.restore();
  }
}

void GridView::setLanes(int height, LanesPainter painter) {
  // The height moves the top of the grid, so fitted rows change with it; syncBars takes that in.
  impl_->lanesHeight = std::max(0, height);
  impl_->lanesPainter = std::move(painter);
  impl_->syncBars();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  impl_->syncBars();
}

void GridView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  // The sizes are measured once and kept, so a new font has to be measured before the layout is
  // worked out again.
  impl_->sizes = GridFontSizes::Measure(font());
  impl_->syncBars();
}

void GridView::scrollContentsBy(int dx, int) {
  // Nothing is moved: the header and the labels stay put, so the next paint draws everything where it now is.
  viewport()->update();
  // During syncBars scrollX is already right, and syncBars sends contentMoved and viewChanged
  // itself, once for both bars.
  if (impl_->settingBars) return;
  if (dx != 0) {
    const QScrollBar* across = horizontalScrollBar();
    const std::int64_t range = impl_->maxScrollX(impl_->screenNow());
    impl_->scrollX =
        across->value() == across->maximum() ? range : static_cast<std::int64_t>(across->value()) * impl_->scrollUnit;
  }
  impl_->gestures.contentMoved();
  emit viewChanged();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  impl_->gestures.press(event->position().toPoint(), KeysOf(event->modifiers()));
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no button of its own, so the held buttons are asked. With mouse tracking
  // on, moves without a button arrive too.
  impl_->gestures.move(event->position().toPoint(), event->buttons() & Qt::LeftButton, KeysOf(event->modifiers()));
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  impl_->gestures.release();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && impl_->document) {
    // On a label, a double click expands a collapsed group's row, and asks for a new name on a
    // plain lamp's.
    if (const std::optional<int> lamp = impl_->screenNow().labelAt(point)) {
      if (const LampGroup* group = impl_->rowGroups.rowGroup(*lamp)) {
        setRowGroupCollapsed(group->name, false);
      } else {
        emit lampNameRequested(*lamp);
      }
      return;
    }
  }
  // A second click on a cell is a click of its own.
  mousePressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // Arrow keys on the numeric pad carry this modifier and should work like the others.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // Combinations with Ctrl, Alt or Meta are left to the parent widget.
  if (!impl_->document || (modifiers & ~Qt::ShiftModifier)) return event->ignore();
  const bool extend = modifiers & Qt::ShiftModifier;
  const GridCell at = impl_->cursorCell;
  // In an empty show this wraps to the largest value; moveCursor clamps the frame back to 0.
  const std::size_t last = impl_->frameCount() - 1;
  // A page is as many frames as are on screen, and at least one, so the page keys move even when
  // none is counted as visible.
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
      // Steps over lamps without a row: with lamps 5 to 8 hidden, Up from 9 starts looking at 8
      // and lands on 4.
      to.lamp = impl_->rowGroups.shownFrom(std::max(at.lamp - 1, 0), -1);
      break;
    case Qt::Key_Down:
      to.lamp = impl_->rowGroups.shownFrom(std::min(at.lamp + 1, kLamps - 1), 1);
      break;
    case Qt::Key_Home:
      to.frame = 0;
      break;
    case Qt::Key_End:
      to.frame = last;
      break;
    case Qt::Key_PageUp:
      // Subtracts no more than there is, as the frame is unsigned: from frame 3 with a page of 10
      // it gives 0.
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
    // Fine wheels and touchpads send parts of a notch, so turns are added up: three of 40 make one
    // step.
    impl_->wheelAngle += event->angleDelta().y();
    constexpr int kNotch = 120;
    while (std::abs(impl_->wheelAngle) >= kNotch) {
      const bool in = impl_->wheelAngle > 0;
      // Takes off one notch and keeps the rest for the next event; a quick turn of 240 zooms
      // twice.
      impl_->wheelAngle += in ? -kNotch : kNotch;
      impl_->zoomBy(in, event->position().toPoint());
    }
    event->accept();
    return;
  }
  // Frames run across: a plain wheel scrolls them, unless the lamps need it.
  const bool across =
      event->modifiers() & Qt::ShiftModifier || verticalScrollBar()->maximum() == 0 || event->angleDelta().x() != 0;
  if (!across) return QAbstractScrollArea::wheelEvent(event);
  const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
  // One notch of 120 scrolls an eighth of the grid's width, 100 pixels in a grid 800 wide. The
  // product is in 64 bits, and syncBars clamps the result.
  impl_->setScrollX(impl_->scrollX -
                    static_cast<std::int64_t>(delta) * impl_->screenNow().gridArea().width() / (120 * 8));
  event->accept();
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
  if (!impl_->document) return;
  const GridScreen screen = impl_->screenNow();
  const QPoint point = viewport()->mapFrom(this, event->pos());
  const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
  if (byMouse) {
    // A right click outside what is targeted moves the cursor there first, as a left click would without painting.
    const GridRect selection = impl_->selected;
    if (const std::optional<std::size_t> frame = screen.headerFrameAt(point)) {
      const bool inside = *frame >= selection.firstFrame && *frame < selection.firstFrame + selection.frameCount;
      if (selection.empty() || !inside) {
        impl_->moveCursor(GridCell{*frame, impl_->cursorCell.lamp}, false);
        // Comes after moveCursor, which clears the selection. The header stands for the whole
        // column, so all its lamps are selected.
        setSelection(GridRect{*frame, 1, 0, kLamps});
      }
      emit menuRequested(event->globalPos(), true);
      return;
    }
    if (const std::optional<GridCell> cell = screen.cellAt(point)) {
      const bool inside = !selection.empty() && cell->frame >= selection.firstFrame &&
                          cell->frame < selection.firstFrame + selection.frameCount &&
                          cell->lamp >= selection.firstLamp && cell->lamp < selection.firstLamp + selection.lampCount;
      // A click inside the selection keeps it, so the menu can act on all of it.
      if (!inside) impl_->moveCursor(*cell, false);
    } else if (!screen.labelAt(point)) {
      // Over a label the menu opens with cursor and selection unchanged; outside cells, headers
      // and labels there is none.
      return;
    }
  }
  // From the keyboard the menu opens at the cursor's cell. The screen taken above still holds
  // then, as only the mouse branch moves the cursor.
  emit menuRequested(
      byMouse ? event->globalPos() : viewport()->mapToGlobal(screen.cellRect(impl_->cursorCell).center()), false);
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const GridScreen screen = impl_->screenNow();
  if (impl_->document) {
    if (const std::optional<std::size_t> frame = screen.headerFrameAt(help->pos());
        frame && IsMarked(impl_->document->delay(*frame))) {
      // With the header's rectangle given, Qt hides the tip once the pointer leaves that column's
      // header.
      QToolTip::showText(help->globalPos(), MarkText(*frame, impl_->document->delay(*frame)), viewport(),
                         screen.columnHeaderRect(*frame));
      event->accept();
      return true;
    }
  }
  // Takes away a tip still showing from a marked column. The tooltip event counts as handled, so
  // the base class does not show one of its own.
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace editor
