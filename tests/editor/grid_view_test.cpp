#include "editor/grid_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include "editor/grid_geometry.h"
#include "monitor/lamp_panel.h"
#include "sequence/load_messages.h"

namespace editor {

void PrintTo(const GridCell& cell, std::ostream* out) { *out << "frame " << cell.frame << ", lamp " << cell.lamp; }

namespace {

using monitor::LampPanel;

std::vector<FrameContent> Frames(std::size_t count, std::int32_t delayMs = 100) {
  return std::vector<FrameContent>(count, FrameContent{delayMs, {}});
}

struct Painted {
  int stroke;
  std::vector<GridCell> cells;
  std::uint8_t value;
};

// The view with what the window does around it: edits asked for are made in
// the document and the view is told, as the window's commands would.
class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&view_, &GridView::cellsPainted,
                     [this](int stroke, const std::vector<GridCell>& cells, std::uint8_t value) {
                       painted_.push_back({stroke, cells, value});
                       for (const GridCell& cell : cells) {
                         FrameContent frame = document_.frame(cell.frame);
                         frame.lamps[static_cast<std::size_t>(cell.lamp)] = value;
                         document_.Replace(cell.frame, 1, {frame});
                         view_.framesChanged(cell.frame);
                       }
                     });
    QObject::connect(&view_, &GridView::delayDragged, [this](std::size_t frame, std::int32_t delay, bool finished) {
      dragged_.push_back({frame, delay, finished});
      FrameContent content = document_.frame(frame);
      content.delayMs = delay;
      document_.Replace(frame, 1, {content});
      view_.framesChanged(frame);
    });
    view_.resize(900, 700);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  void Open(std::vector<FrameContent> frames) {
    document_.Replace(0, document_.frameCount(), std::move(frames));
    view_.setDocument(&document_);
  }

  QWidget* Port() { return view_.viewport(); }
  QPoint At(GridCell cell) { return view_.cellRect(cell).center(); }
  void Keys(std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (Qt::Key key : keys) QTest::keyClick(&view_, key, modifiers);
  }
  QImage Picture() {
    QImage image(Port()->size(), QImage::Format_RGB32);
    Port()->render(&image);
    return image;
  }

  struct Dragged {
    std::size_t frame;
    std::int32_t delay;
    bool finished;
  };

  ShowDocument document_;
  GridView view_;
  std::vector<Painted> painted_;
  std::vector<Dragged> dragged_;
};

TEST_F(GridViewTest, ArrowsMoveTheCursorAndStopAtTheEdges) {
  Open(Frames(400));
  EXPECT_EQ(view_.cursor(), (GridCell{0, 0}));
  const std::size_t page = view_.visibleCells().frameCount;
  ASSERT_GT(page, 2u);
  ASSERT_LT(page, 400u);
  const struct {
    std::vector<Qt::Key> keys;
    GridCell expected;
  } cases[] = {
      {{Qt::Key_Left, Qt::Key_Up}, {0, 0}},
      {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, {3, 2}},
      {std::vector<Qt::Key>(120, Qt::Key_Down), {3, kLamps - 1}},
      {{Qt::Key_End, Qt::Key_Right}, {399, kLamps - 1}},
      {{Qt::Key_Home, Qt::Key_Up}, {0, kLamps - 2}},
      {{Qt::Key_PageDown}, {page, kLamps - 2}},
      {std::vector<Qt::Key>(400, Qt::Key_PageDown), {399, kLamps - 2}},
      {{Qt::Key_PageUp}, {399 - page, kLamps - 2}},
  };
  for (const auto& c : cases) {
    for (Qt::Key key : c.keys) QTest::keyClick(&view_, key);
    EXPECT_EQ(view_.cursor(), c.expected) << c.expected.frame << ", " << c.expected.lamp;
    // The cursor is kept on screen.
    const GridRect shown = view_.visibleCells();
    EXPECT_GE(view_.cursor().frame, shown.firstFrame);
    EXPECT_LT(view_.cursor().frame, shown.firstFrame + shown.frameCount);
  }
  EXPECT_TRUE(view_.selection().empty());
}

TEST_F(GridViewTest, ShiftArrowsSelectFromWhereTheCursorWas) {
  Open(Frames(20));
  QSignalSpy changed(&view_, &GridView::selectionChanged);
  Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
  GridRect selection = view_.selection();
  EXPECT_EQ(selection.firstFrame, 2u);
  EXPECT_EQ(selection.frameCount, 3u);
  EXPECT_EQ(selection.firstLamp, 3);
  EXPECT_EQ(selection.lampCount, 2);
  EXPECT_EQ(view_.cursor(), (GridCell{4, 4}));
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(view_.target().frameCount, 3u);
  EXPECT_EQ(view_.targetFrames().lampCount, kLamps);

  // Back over the corner it started from: the selection turns round it.
  Keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, Qt::ShiftModifier);
  selection = view_.selection();
  EXPECT_EQ(selection.firstFrame, 1u);
  EXPECT_EQ(selection.frameCount, 2u);
  EXPECT_EQ(selection.firstLamp, 1);
  EXPECT_EQ(selection.lampCount, 3);

  // A plain arrow lets go of it; an edit then means the cursor's cell.
  Keys({Qt::Key_Right});
  EXPECT_TRUE(view_.selection().empty());
  const GridRect target = view_.target();
  EXPECT_EQ(target.firstFrame, 2u);
  EXPECT_EQ(target.frameCount, 1u);
  EXPECT_EQ(target.firstLamp, 1);
  EXPECT_EQ(target.lampCount, 1);

  view_.selectAll();
  EXPECT_EQ(view_.selection().frameCount, 20u);
  EXPECT_EQ(view_.selection().lampCount, kLamps);
}

TEST_F(GridViewTest, AClickTogglesACellAndMovesTheCursorThere) {
  std::vector<FrameContent> frames = Frames(10);
  frames[4].lamps[7] = 5;  // a weight digit counts as lit
  Open(frames);
  const struct {
    GridCell cell;
    std::uint8_t value;
  } clicks[] = {{{2, 40}, 1}, {{2, 40}, 0}, {{4, 7}, 0}, {{9, 95}, 1}};
  int lastStroke = 0;
  for (const auto& click : clicks) {
    painted_.clear();
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(click.cell));
    ASSERT_EQ(painted_.size(), 1u);
    EXPECT_EQ(painted_[0].cells, std::vector<GridCell>{click.cell});
    EXPECT_EQ(painted_[0].value, click.value);
    EXPECT_GT(painted_[0].stroke, lastStroke);
    lastStroke = painted_[0].stroke;
    EXPECT_EQ(document_.lamp(click.cell.frame, click.cell.lamp), click.value);
    EXPECT_EQ(view_.cursor(), click.cell);
  }
}

// One move event across many cells, as a fast hand gives: every cell on the
// way is painted once, with the first cell's value, in one stroke.
TEST_F(GridViewTest, ADragPaintsTheFirstCellsValueWithoutHoles) {
  std::vector<FrameContent> frames = Frames(30);
  frames[6].lamps[10] = 1;  // lit already: painted lit, not toggled
  Open(frames);

  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At({2, 10}));
  QTest::mouseMove(Port(), At({14, 10}));
  QTest::mouseMove(Port(), At({14, 10}) + QPoint(0, 1));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At({14, 10}));
  std::vector<GridCell> cells;
  for (const Painted& p : painted_) {
    EXPECT_EQ(p.stroke, painted_[0].stroke);
    EXPECT_EQ(p.value, 1);
    cells.insert(cells.end(), p.cells.begin(), p.cells.end());
  }
  std::vector<GridCell> expected;
  for (std::size_t frame = 2; frame <= 14; ++frame) expected.push_back({frame, 10});
  EXPECT_EQ(cells, expected);
  for (const GridCell& cell : expected) EXPECT_EQ(document_.lamp(cell.frame, cell.lamp), 1);

  // Across the gaps between groups of lamps, diagonally: a cell in every
  // frame and every lamp on the way, starting on a lit cell, so painting dark.
  painted_.clear();
  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At({3, 10}));
  QTest::mouseMove(Port(), At({9, 40}));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At({9, 40}));
  ASSERT_FALSE(painted_.empty());
  EXPECT_GT(painted_[0].stroke, 0);
  std::set<std::size_t> framesCrossed;
  std::set<int> lampsCrossed;
  for (const Painted& p : painted_) {
    EXPECT_EQ(p.value, 0);
    EXPECT_EQ(p.stroke, painted_[0].stroke);
    for (const GridCell& cell : p.cells) {
      framesCrossed.insert(cell.frame);
      lampsCrossed.insert(cell.lamp);
    }
  }
  EXPECT_EQ(framesCrossed.size(), 7u);
  EXPECT_EQ(*framesCrossed.begin(), 3u);
  EXPECT_EQ(lampsCrossed.size(), 31u);
  EXPECT_EQ(*lampsCrossed.begin(), 10);
}

// Held past the right edge, the grid scrolls and the stroke goes on along
// the edge, every frame it passes painted.
TEST_F(GridViewTest, ADragPastTheEdgeScrollsAndPaintsOn) {
  Open(Frames(2000));
  const std::size_t start = view_.visibleCells().frameCount - 2;
  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At({start, 30}));
  QTest::mouseMove(Port(), QPoint(Port()->width() + 40, At({start, 30}).y()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_.visibleCells().firstFrame > start + 20; }));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(Port()->width() + 40, At({start, 30}).y()));
  const GridRect shown = view_.visibleCells();
  QTest::qWait(100);
  EXPECT_EQ(view_.visibleCells().firstFrame, shown.firstFrame) << "scrolling stops with the drag";

  std::vector<GridCell> cells;
  for (const Painted& p : painted_) {
    EXPECT_EQ(p.stroke, painted_[0].stroke);
    cells.insert(cells.end(), p.cells.begin(), p.cells.end());
  }
  ASSERT_FALSE(cells.empty());
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], (GridCell{start + i, 30}));
  EXPECT_GE(cells.back().frame, shown.firstFrame + shown.frameCount - 2);
}

// The grid moved under a held stroke by a key or the scroll bar: the
// pointer crossed nothing on the way, so the stroke goes on from the cell
// it is over now, and a move paints only what it then crosses, at once
// however far the grid moved or however wide its columns are.
TEST_F(GridViewTest, AStrokeAcrossAScrollPaintsOnlyTheCellsThePointerCrossed) {
  const struct {
    const char* name;
    GridView::Layout layout;
    std::int32_t delayMs;
    bool byKey;  // End; otherwise the scroll bar dragged to its middle
  } cases[] = {
      {"frames, End", GridView::Layout::kFrames, 100, true},
      {"frames, scroll bar", GridView::Layout::kFrames, 100, false},
      {"huge delays by time, End", GridView::Layout::kTime, std::numeric_limits<std::int32_t>::max(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painted_.clear();
    Open(Frames(100000, c.delayMs));
    view_.setLayout(c.layout);
    const QPoint press(view_.labelRect(30).right() + 30, At({0, 30}).y());
    const GridCell pressed = *view_.cellAt(press);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, press);
    if (c.byKey) {
      QTest::keyClick(&view_, Qt::Key_End);
    } else {
      view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->maximum() / 2);
    }
    ASSERT_GT(view_.visibleCells().firstFrame, 1000u);
    const std::optional<GridCell> from = view_.cellAt(press), to = view_.cellAt(press + QPoint(10, 0));
    ASSERT_TRUE(from && to);
    QTest::mouseMove(Port(), press + QPoint(5, 0));
    QTest::mouseMove(Port(), press + QPoint(10, 0));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, press + QPoint(10, 0));

    std::vector<GridCell> cells;
    for (const Painted& p : painted_) cells.insert(cells.end(), p.cells.begin(), p.cells.end());
    std::vector<GridCell> expected{pressed};
    for (std::size_t frame = from->frame; frame <= to->frame; ++frame) expected.push_back({frame, 30});
    EXPECT_EQ(cells, expected);
  }
}

TEST_F(GridViewTest, ShiftClickAndShiftDragSelectARectangle) {
  Open(Frames(400));
  Keys({Qt::Key_Right, Qt::Key_Down});
  // Shift+click: from the cursor to the cell, nothing painted.
  QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, At({5, 8}));
  GridRect selection = view_.selection();
  EXPECT_EQ(selection.firstFrame, 1u);
  EXPECT_EQ(selection.frameCount, 5u);
  EXPECT_EQ(selection.firstLamp, 1);
  EXPECT_EQ(selection.lampCount, 8);

  // Shift+drag: the rectangle the pointer drew, whichever way.
  QTest::mousePress(Port(), Qt::LeftButton, Qt::ShiftModifier, At({12, 30}));
  QTest::mouseMove(Port(), At({10, 33}));
  QTest::mouseMove(Port(), At({8, 25}));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ShiftModifier, At({8, 25}));
  selection = view_.selection();
  EXPECT_EQ(selection.firstFrame, 8u);
  EXPECT_EQ(selection.frameCount, 5u);
  EXPECT_EQ(selection.firstLamp, 25);
  EXPECT_EQ(selection.lampCount, 6);
  EXPECT_EQ(view_.cursor(), (GridCell{8, 25}));

  // Past the right edge the grid scrolls and the rectangle grows with it.
  const std::size_t shown = view_.visibleCells().frameCount;
  QTest::mousePress(Port(), Qt::LeftButton, Qt::ShiftModifier, At({2, 3}));
  QTest::mouseMove(Port(), QPoint(Port()->width() + 20, At({2, 3}).y()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return view_.selection().frameCount > shown + 10; }));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ShiftModifier, QPoint(Port()->width() + 20, At({2, 3}).y()));
  EXPECT_EQ(view_.selection().firstFrame, 2u);
  EXPECT_EQ(view_.selection().lampCount, 1);
  EXPECT_TRUE(painted_.empty());
}

TEST_F(GridViewTest, DoubleClickingARowsLabelAsksForItsName) {
  Open(Frames(5));
  QSignalSpy requested(&view_, &GridView::lampNameRequested);
  QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, view_.labelRect(41).center());
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested[0][0].toInt(), 41);
  // On a cell a double click is two clicks, not a name.
  QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, At({1, 41}));
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(GridViewTest, ALampsNameShowsInItsRowsLabel) {
  Open(Frames(5));
  const QRect named = view_.labelRect(17), other = view_.labelRect(17 + LampRows::kGroup);
  // Right of the lamp numbers, where a name goes.
  auto nameArea = [](const QRect& label) { return label.adjusted(label.width() / 3, 0, 0, 0); };
  const QImage before = Picture();
  document_.SetLampName(17, "porch left");
  view_.lampNamesChanged();
  const QImage after = Picture();
  EXPECT_NE(before.copy(nameArea(named)), after.copy(nameArea(named)));
  EXPECT_EQ(before.copy(nameArea(other)), after.copy(nameArea(other)));
}

TEST_F(GridViewTest, WithoutADocumentItPaintsAndTakesInputQuietly) {
  QSignalSpy painted(&view_, &GridView::cellsPainted);
  QSignalSpy named(&view_, &GridView::lampNameRequested);
  for (GridView::Layout layout : {GridView::Layout::kTime, GridView::Layout::kFrames}) {
    view_.setLayout(layout);
    view_.zoomIn();
    view_.zoomOut();
    Keys({Qt::Key_Right, Qt::Key_Down, Qt::Key_End});
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, Port()->rect().center());
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(5, Port()->height() / 2));
    view_.selectAll();
    (void)Picture();
  }
  EXPECT_TRUE(view_.visibleCells().empty());
  EXPECT_TRUE(view_.selection().empty());
  EXPECT_EQ(painted.count(), 0);
  EXPECT_EQ(named.count(), 0);
}

TEST_F(GridViewTest, DraggingAColumnsRightEdgeSetsItsDelayInTheTimeLayout) {
  Open(Frames(8, 200));
  const QPoint edge(view_.columnHeaderRect(2).right() + 1, view_.columnHeaderRect(2).center().y());
  // In the frames layout the edge is only a border.
  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, edge);
  QTest::mouseMove(Port(), edge + QPoint(30, 0));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(30, 0));
  EXPECT_TRUE(dragged_.empty());

  view_.setLayout(GridView::Layout::kTime);
  const QRect column = view_.columnHeaderRect(2);
  const int before = column.width();
  const QPoint grab(column.right(), column.center().y());
  // The pointer says where an edge can be taken.
  QTest::mouseMove(Port(), grab);
  EXPECT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(Port(), column.center());
  EXPECT_EQ(Port()->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, grab);
  QTest::mouseMove(Port(), grab + QPoint(20, 0));
  QTest::mouseMove(Port(), grab + QPoint(40, 0));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 0));
  ASSERT_GE(dragged_.size(), 3u);
  for (std::size_t i = 0; i + 1 < dragged_.size(); ++i) EXPECT_FALSE(dragged_[i].finished);
  EXPECT_TRUE(dragged_.back().finished);
  EXPECT_EQ(dragged_.back().frame, 2u);
  EXPECT_GT(dragged_.back().delay, 200);
  // The edge followed the pointer.
  EXPECT_NEAR(view_.columnHeaderRect(2).width(), before + 40, 1);
  EXPECT_EQ(document_.delay(1), 200);
  EXPECT_EQ(document_.delay(3), 200);
  EXPECT_TRUE(painted_.empty());

  // Past the column's left edge the delay stops at 0.
  dragged_.clear();
  const QPoint grabAgain(view_.columnHeaderRect(2).right(), grab.y());
  QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, grabAgain);
  QTest::mouseMove(Port(), QPoint(view_.columnHeaderRect(0).left() + 1, grab.y()));
  QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(view_.columnHeaderRect(0).left() + 1, grab.y()));
  ASSERT_FALSE(dragged_.empty());
  EXPECT_EQ(dragged_.back().delay, 0);
  EXPECT_TRUE(dragged_.back().finished);
}

// A dragged edge lands on the nearest 10 ms, or on a mark within reach;
// with Alt held it lands where the pointer is; and its value shows beside
// the edge while the drag goes on.
TEST_F(GridViewTest, ADraggedDelaySnapsToTenMillisecondsOrAMarkAndAltDragsFreely) {
  Open(Frames(8, 200));
  view_.setLayout(GridView::Layout::kTime);
  view_.setZoom({0, 1.0});  // a pixel a millisecond
  const auto drag = [&](int by, Qt::KeyboardModifiers keys) {
    dragged_.clear();
    const QRect column = view_.columnHeaderRect(2);
    const QPoint grab(column.right(), column.center().y());
    QTest::mousePress(Port(), Qt::LeftButton, keys, grab);
    // A move with the keys held, as the hand holds them (a test's plain move carries none).
    const QPoint to = grab + QPoint(by, 0);
    QMouseEvent move(QEvent::MouseMove, to, Port()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(Port(), &move);
    const QImage during = Picture();
    QTest::mouseRelease(Port(), Qt::LeftButton, keys, grab + QPoint(by, 0));
    const QImage after = Picture();
    // Shown while dragging, gone once let go: the header beside the edge differs only then.
    const QRect beside(grab.x() + by + 4, 0, 60, view_.columnHeaderRect(2).height());
    EXPECT_NE(during.copy(beside), after.copy(beside));
    return dragged_.empty() ? -1 : dragged_.back().delay;
  };
  const int start = document_.delay(2);
  EXPECT_EQ(drag(37, Qt::NoModifier), 240) << "200 + 37 lands on 240";
  EXPECT_EQ(drag(-14, Qt::NoModifier), 230) << "240 - 14 lands on 230";
  EXPECT_EQ(drag(7, Qt::AltModifier), 237) << "Alt: where the pointer is";
  SnapTargets marks;
  marks.setTimes({document_.startMs(2) + 251});
  view_.setSnapTargets(marks);
  EXPECT_EQ(drag(12, Qt::NoModifier), 251) << "a mark within reach wins over the 10 ms";
  EXPECT_NE(start, document_.delay(2));

  // Frames selected from the header end at a mark within reach: 4 ms into
  // frame 3, with a mark at its start, the selection ends at frame 2.
  const auto selectTo = [&](int x) {
    const QPoint press = view_.columnHeaderRect(0).center();
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(Port(), QPoint(x, press.y()));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(x, press.y()));
    return view_.selection().firstFrame + view_.selection().frameCount - 1;
  };
  const int into = view_.columnHeaderRect(2).left() + 4;
  view_.setSnapTargets({});
  EXPECT_EQ(selectTo(into), 2u);
  SnapTargets frameStart;
  frameStart.setTimes({document_.startMs(2)});
  view_.setSnapTargets(frameStart);
  EXPECT_EQ(selectTo(into), 1u);
  EXPECT_EQ(view_.selection().firstFrame, 0u);
}

TEST(SnapTargetsTest, TheNearestMarkWithinReachOrTheTenMillisecondGrid) {
  SnapTargets marks;
  marks.setTimes({1000, 250, 620});
  EXPECT_EQ(marks.nearest(640, 30), std::optional<std::int64_t>(620));
  EXPECT_EQ(marks.nearest(640, 10), std::nullopt);
  EXPECT_EQ(marks.nearest(0, 1000), std::optional<std::int64_t>(250));
  const struct {
    std::int64_t start;
    double wanted;
    bool free;
    std::int32_t delay;
  } cases[] = {{0, 243.4, false, 240},   {0, 245.0, false, 250},       {0, 243.4, true, 243},
               {500, 118.0, false, 120}, {900, 96.0, false, 100},      {100, 147.0, false, 150},
               {0, -5.0, false, 0},      {0, 1e12, false, 2147483640}, {0, 1e12, true, 2147483647}};
  for (const auto& c : cases) {
    EXPECT_EQ(SnappedDelay(c.start, c.wanted, marks, 6, c.free), c.delay) << c.start << " + " << c.wanted;
  }
  // From 500, 118 ms ends at 618, within 6 of the mark at 620.
  EXPECT_EQ(SnappedDelay(500, 118.0, marks, 6, false), 120);
  EXPECT_EQ(SnappedDelay(500, 116.0, marks, 6, false), 120);
  EXPECT_EQ(SnappedDelay(900, 96.0, marks, 6, false), 100);
}

// Frame 1 is labelled in either layout however narrow its column; the
// cursor's column never covers a neighbour's label; a column whose delay
// differs from the one before is marked under the header.
TEST_F(GridViewTest, TheHeaderLabelsFrameOneKeepsLabelsWholeAndMarksWhereTheDelayChanges) {
  std::vector<FrameContent> frames = Frames(400);
  for (std::size_t i = 3; i < frames.size(); ++i) frames[i].delayMs = 150;
  Open(frames);
  view_.setZoom({4, 0});  // columns narrower than a frame number
  // Text is light on the dark header: a label shows as light pixels.
  const auto lit = [&](const QImage& picture, const QRect& place) {
    for (int y = place.top(); y <= place.bottom(); ++y) {
      for (int x = place.left(); x <= place.right(); ++x) {
        if (qGray(picture.pixel(x, y)) > 0x80) return true;
      }
    }
    return false;
  };
  const auto numberLine = [&](std::size_t frame) {
    const QRect column = view_.columnHeaderRect(frame);
    return QRect(column.left(), column.top(), column.width(), column.height() / 4);
  };
  view_.setCursor({1, 0});
  QImage picture = Picture();
  EXPECT_TRUE(lit(picture, numberLine(0))) << "frame 1's label";
  EXPECT_TRUE(lit(picture, numberLine(1))) << "frame 1's label goes on over the cursor's column";
  EXPECT_FALSE(lit(picture, numberLine(10))) << "no label between the ones there is room for";
  const int markY = view_.columnHeaderRect(0).bottom() - 3;
  EXPECT_NE(picture.pixel(view_.columnHeaderRect(3).left(), markY),
            picture.pixel(view_.columnHeaderRect(2).left(), markY));
  EXPECT_EQ(picture.pixel(view_.columnHeaderRect(5).left(), markY),
            picture.pixel(view_.columnHeaderRect(2).left(), markY));

  // The narrowest zoom, many frames to a pixel: frame 1 is still labelled.
  view_.setZoom({1.0 / 64, 0});
  picture = Picture();
  EXPECT_TRUE(lit(picture, QRect(view_.columnHeaderRect(0).left(), 0, 30, view_.columnHeaderRect(0).height() / 4)));
  view_.setZoom({4, 0});

  const int framesHeader = view_.columnHeaderRect(0).height();
  view_.setLayout(GridView::Layout::kTime);
  view_.zoomToFit();
  picture = Picture();
  ASSERT_LT(view_.columnHeaderRect(0).width(), 4);
  // Under the ruler, the frame number's line.
  const int ruler = view_.columnHeaderRect(0).height() - framesHeader;
  const QRect label(view_.columnHeaderRect(0).left(), ruler + 1, 30, framesHeader / 4 - 1);
  EXPECT_TRUE(lit(picture, label)) << "frame 1 is labelled in the time layout too";
}

// Room for lanes between the header and the cells: the cells move down by
// it, the pointer still finds them, and the lanes' painter is given the
// band and the screen that maps frames to it.
TEST_F(GridViewTest, LanesBetweenTheHeaderAndTheCellsTakeTheirRoom) {
  Open(Frames(50));
  const QRect before = view_.cellRect({3, 0});
  std::vector<QRect> bands;
  view_.setLanes(40, [&](QPainter& painter, const GridScreen& screen) {
    bands.push_back(screen.lanesRect());
    painter.fillRect(screen.lanesRect(), Qt::green);
  });
  const QRect after = view_.cellRect({3, 0});
  EXPECT_EQ(after.left(), before.left());
  EXPECT_EQ(after.top() - before.top(), 40);
  EXPECT_EQ(view_.cellAt(view_.cellRect({3, 10}).center()), (GridCell{3, 10}));
  const QImage picture = Picture();
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands.back().bottom() + 1, after.top()) << "the band ends where the cells start";
  EXPECT_EQ(bands.back().left(), after.left() - 3 * after.width());
  EXPECT_EQ(QColor(picture.pixel(bands.back().center())), QColor(Qt::green));
  EXPECT_FALSE(view_.cellAt(bands.back().center()).has_value());
  EXPECT_FALSE(view_.headerFrameAt(bands.back().center()).has_value());
  view_.setLanes(0, {});
  EXPECT_EQ(view_.cellRect({3, 0}), before);
}

// The cells drawn are the document's, where the scroll position puts them.
TEST_F(GridViewTest, PaintsLampsLitDarkAndTheGapsBetweenGroups) {
  std::vector<FrameContent> frames = Frames(5000);
  frames[3].lamps[20] = 1;
  frames[4321].lamps[50] = 1;
  Open(frames);
  QImage picture = Picture();
  EXPECT_EQ(QColor(picture.pixel(At({3, 20}))), LampPanel::litColour());
  EXPECT_EQ(QColor(picture.pixel(At({3, 21}))), LampPanel::darkColour());
  const QRect lastOfGroup = view_.cellRect({3, 31});
  EXPECT_EQ(QColor(picture.pixel(lastOfGroup.center().x(), lastOfGroup.bottom() + 2)), LampPanel::backgroundColour());

  view_.setCursor({4321, 0});
  picture = Picture();
  EXPECT_EQ(QColor(picture.pixel(At({4321, 50}))), LampPanel::litColour());
  EXPECT_EQ(QColor(picture.pixel(At({4320, 50}))), LampPanel::darkColour());
}

TEST_F(GridViewTest, OnlyTheColumnsOnScreenAreVisibleAtEitherEndOfABigShow) {
  std::vector<FrameContent> frames = Frames(100000);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].delayMs = static_cast<std::int32_t>(i % 7 * 30);
  Open(frames);
  for (GridView::Layout layout : {GridView::Layout::kFrames, GridView::Layout::kTime}) {
    view_.setLayout(layout);
    QScrollBar* across = view_.horizontalScrollBar();
    for (int value : {0, across->maximum() / 3, across->maximum()}) {
      across->setValue(value);
      const GridRect shown = view_.visibleCells();
      ASSERT_FALSE(shown.empty());
      EXPECT_LT(shown.frameCount, 1000u);
      // The first and last columns shown are the ones at the grid's left and right edges.
      const QRect first = view_.cellRect({shown.firstFrame, 0});
      const QRect last = view_.cellRect({shown.firstFrame + shown.frameCount - 1, 0});
      const int left = view_.labelRect(0).right() + 1;
      EXPECT_LE(first.left(), left);
      EXPECT_GT(first.right(), left - 1);
      EXPECT_GE(last.right(), Port()->width() - 1);
      EXPECT_LT(last.left(), Port()->width());
      EXPECT_EQ(view_.cellAt(QPoint(left, first.center().y()))->frame, shown.firstFrame);
    }
    EXPECT_EQ(view_.visibleCells().firstFrame + view_.visibleCells().frameCount, 100000u);
  }
  // Every lamp fits this tall a view; a short one shows part and scrolls.
  EXPECT_EQ(view_.visibleCells().lampCount, kLamps);
  view_.resize(900, 300);
  QApplication::processEvents();
  const GridRect top = view_.visibleCells();
  EXPECT_EQ(top.firstLamp, 0);
  EXPECT_LT(top.lampCount, kLamps);
  view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
  const GridRect bottom = view_.visibleCells();
  EXPECT_EQ(bottom.firstLamp + bottom.lampCount, kLamps);
}

TEST_F(GridViewTest, TheScrollBarReachesTheEndOfAShowWiderThanAnInt) {
  Open(Frames(2000, std::numeric_limits<std::int32_t>::max()));
  view_.setLayout(GridView::Layout::kTime);
  for (int i = 0; i < 40; ++i) view_.zoomIn();
  QScrollBar* across = view_.horizontalScrollBar();
  EXPECT_GT(across->maximum(), 0);
  across->setValue(across->maximum());
  const GridRect shown = view_.visibleCells();
  EXPECT_EQ(shown.firstFrame + shown.frameCount, 2000u);
  across->setValue(across->maximum() / 2);
  EXPECT_NEAR(static_cast<double>(view_.visibleCells().firstFrame), 1000.0, 2.0);
}

TEST_F(GridViewTest, ZoomKeepsTheCursorOrThePointedColumnInPlace) {
  Open(Frames(400, 50));
  for (GridView::Layout layout : {GridView::Layout::kFrames, GridView::Layout::kTime}) {
    view_.setLayout(layout);
    const GridCell cell{200, 5};
    view_.setCursor(cell);
    const int x = At(cell).x();
    const int width = view_.cellRect(cell).width();
    view_.zoomIn();
    EXPECT_GT(view_.cellRect(cell).width(), width);
    EXPECT_TRUE(view_.cellRect(cell).contains(x, At(cell).y())) << static_cast<int>(layout);
    view_.zoomOut();
    view_.zoomOut();
    EXPECT_LT(view_.cellRect(cell).width(), width);
    EXPECT_TRUE(view_.cellRect(cell).contains(x, At(cell).y())) << static_cast<int>(layout);

    // Ctrl+wheel keeps the column under the pointer.
    const GridCell pointed{195, 40};
    const QPoint pointer = At(pointed);
    ASSERT_EQ(view_.cellAt(pointer), pointed);
    for (int notch : {120, 120, -120}) {
      QWheelEvent wheel(pointer, Port()->mapToGlobal(pointer), QPoint(), QPoint(0, notch), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Port(), &wheel);
      EXPECT_EQ(view_.cellAt(pointer), pointed) << static_cast<int>(layout);
    }
  }
}

TEST_F(GridViewTest, HoldingAndShortFramesCarryTheCheckersWords) {
  std::vector<FrameContent> frames = Frames(6);
  frames[1].delayMs = 0;
  frames[3].delayMs = 5;
  Open(frames);
  // The tip shown over a column's header; none when the view turns the event down.
  auto tipAbove = [&](std::size_t frame) {
    const QPoint point = view_.columnHeaderRect(frame).center();
    QHelpEvent help(QEvent::ToolTip, point, Port()->mapToGlobal(point));
    help.setAccepted(false);
    QApplication::sendEvent(Port(), &help);
    return help.isAccepted() ? QToolTip::text() : QString();
  };
  const std::string decimal = QLocale().decimalPoint().toStdString();
  EXPECT_TRUE(tipAbove(1).contains(QString::fromStdString(sequence::HoldingFrameWarning(0, "0").text)));
  EXPECT_TRUE(tipAbove(1).startsWith(QStringLiteral("Frame 2")));
  EXPECT_TRUE(tipAbove(3).contains(QString::fromStdString(sequence::ShortFramesWarning(1, 0, decimal).text)));
  EXPECT_TRUE(tipAbove(0).isEmpty());
  EXPECT_TRUE(tipAbove(2).isEmpty());
  // The marks are drawn on those columns only.
  const QImage picture = Picture();
  const int markY = view_.columnHeaderRect(0).bottom() - 3;
  const QColor normal = QColor(picture.pixel(view_.columnHeaderRect(0).center().x(), markY));
  EXPECT_NE(QColor(picture.pixel(view_.columnHeaderRect(1).center().x(), markY)), normal);
  EXPECT_NE(QColor(picture.pixel(view_.columnHeaderRect(3).center().x(), markY)), normal);
  EXPECT_EQ(QColor(picture.pixel(view_.columnHeaderRect(2).center().x(), markY)), normal);
}

TEST_F(GridViewTest, ThePlayheadStaysInViewAndFramesRemovedPullTheCursorIn) {
  Open(Frames(3000));
  view_.setPlayhead(2500);
  GridRect shown = view_.visibleCells();
  EXPECT_GE(2500u, shown.firstFrame);
  EXPECT_LT(2500u, shown.firstFrame + shown.frameCount);
  view_.setPlayhead(10);
  shown = view_.visibleCells();
  EXPECT_GE(10u, shown.firstFrame);
  EXPECT_LT(10u, shown.firstFrame + shown.frameCount);

  view_.setCursor({2900, 60});
  view_.setSelection(GridRect{2000, 950, 10, 20});
  QSignalSpy moved(&view_, &GridView::cursorMoved);
  document_.Replace(100, 2900, {});
  view_.framesChanged(100);
  EXPECT_EQ(view_.cursor(), (GridCell{99, 60}));
  EXPECT_EQ(moved.count(), 1);
  EXPECT_TRUE(view_.selection().empty());
  EXPECT_EQ(view_.playhead(), std::optional<std::size_t>(10));
}

}  // namespace
}  // namespace editor
