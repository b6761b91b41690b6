#include "editor/grid_view_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QStaticText>

#include "monitor/lamp_panel.h"
#include "sequence/load_messages.h"
#include "sequence/loop_time.h"

namespace editor {
namespace {

using monitor::LampPanel;

constexpr int kMarkHeight = GridScreen::kMarkHeight;
constexpr int kSeparatedColumn = 6;  // columns this wide get a line between them
constexpr int kSeparatedRow = 8;     // and rows this tall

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
QColor GroupBarColour() { return QColor(0x50, 0x90, 0xd0); }
QColor DelayChangeColour() { return QColor(0xf0, 0xd0, 0x40); }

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
std::size_t LabelStep(double columnWidth, int textWidth) {
  if (!(columnWidth > 0)) return 1;
  for (std::size_t step = 1;; step *= 10) {
    for (std::size_t factor : {1, 2, 5}) {
      if (static_cast<double>(step * factor) * columnWidth >= textWidth) return step * factor;
    }
  }
}

bool IsHolding(std::int32_t delayMs) { return delayMs == 0; }

// One paint: the screen and the marks, and the helpers every part draws with.
const RowGroups& NoRowGroups() {
  static const RowGroups none;
  return none;
}

struct Painter {
  const GridScreen& screen;
  const GridMarks& marks;
  const QFont& viewFont;
  const ShowDocument* document = screen.document();
  const GridFontSizes& sizes = screen.sizes();
  const GridCell& cursor = marks.cursor;
  const GridRect& selection = marks.selection;
  const std::optional<std::size_t>& playhead = marks.playhead;
  const RowGroups& rowGroups = marks.rowGroups != nullptr ? *marks.rowGroups : NoRowGroups();
  std::int64_t scrollX = screen.scrollX();
  double columnWidth = screen.columns().columnWidth();
  double pixelsPerMs = screen.columns().pixelsPerMs();

  int lineHeight() const { return screen.lineHeight(); }
  int rulerHeight() const { return screen.rulerHeight(); }
  int headerHeight() const { return screen.headerHeight(); }
  int numberWidth() const { return screen.numberWidth(); }
  int labelWidth() const { return screen.labelWidth(); }
  QRect gridArea() const { return screen.gridArea(); }
  int viewX(std::int64_t x) const { return screen.viewX(x); }
  int viewY(int y) const { return screen.viewY(y); }

  // The frame after `frame` worth drawing: the next one, or, where columns
  // are narrower than a pixel, the first that starts a pixel further on, so
  // a whole show fitted on screen costs a column of pixels each.
  std::size_t nextDrawn(const FrameColumns& columns, std::size_t frame) const {
    return std::max(frame + 1, columns.frameAt(columns.left(frame) + 1));
  }

  void paint(QPainter& painter, const QRect& dirty) const;
  void paintDraggedDelay(QPainter& painter, const FrameColumns& columns) const;
  void paintCells(QPainter& painter, const FrameColumns& columns, const LampRows& rows, const GridRect& shown) const;
  void paintMarks(QPainter& painter, const FrameColumns& columns, const LampRows& rows, const GridRect& shown) const;
  void paintHeader(QPainter& painter, const FrameColumns& columns, const GridRect& shown) const;
  void paintRuler(QPainter& painter, const FrameColumns& columns) const;
  void paintLabels(QPainter& painter, const LampRows& rows, const GridRect& shown) const;
  void paintCorner(QPainter& painter) const;
};

// Painting ------------------------------------------------------------------

void Painter::paint(QPainter& painter, const QRect& dirty) const {
  painter.fillRect(dirty, LampPanel::backgroundColour());
  const FrameColumns& columns = screen.columns();
  const LampRows& rows = screen.rows();
  const GridRect shown = screen.visible();
  if (!shown.empty()) {
    paintCells(painter, columns, rows, shown);
    paintMarks(painter, columns, rows, shown);
  }
  paintHeader(painter, columns, shown);
  paintLabels(painter, rows, shown);
  paintCorner(painter);
}

void Painter::paintCells(QPainter& painter, const FrameColumns& columns, const LampRows& rows,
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
    // Down to the last row of the group that shows: collapsed rows take none.
    int bottom = lamp + LampRows::kGroup - 1;
    while (bottom > lamp && !rows.shown(bottom)) --bottom;
    const int top = viewY(rows.top(lamp));
    painter.fillRect(QRect(left, top, right - left, viewY(rows.top(bottom)) + rowHeight - top),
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

  for (std::size_t frame = shown.firstFrame, next = 0; frame < end; frame = next) {
    next = nextDrawn(columns, frame);
    FrameContent content = document->frame(frame);
    rowGroups.combine(content.lamps);
    const int x = viewX(columns.left(frame)), nextX = viewX(columns.left(std::min(next, columns.count())));
    for (int lamp = firstLamp; lamp < endLamp; ++lamp) {
      if (!rows.shown(lamp)) continue;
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
      if (!rows.shown(lamp)) continue;
      const int y = viewY(rows.top(lamp)) + rowHeight - 1;
      separators.emplace_back(left, y, right - left, 1);
    }
  }
  painter.setBrush(LampPanel::backgroundColour());
  painter.drawRects(separators.data(), static_cast<int>(separators.size()));

  if (!digits.empty()) {
    QFont font = viewFont;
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
void Painter::paintMarks(QPainter& painter, const FrameColumns& columns, const LampRows& rows,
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
    const int bottom =
        viewY(rows.top(rowGroups.shownFrom(selection.firstLamp + selection.lampCount - 1, -1)) + rows.rowHeight());
    const QRect rect(x, y, nextX - x, bottom - y);
    painter.fillRect(rect, SelectionColour(80));
    painter.setPen(SelectionColour());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  const QRect cell = screen.cellRect(cursor);
  if (cell.intersects(area)) {
    QColor colour = CursorColour();
    if (!marks.focused) colour.setAlpha(140);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(1, 1, -1, -1));
  }
  painter.restore();
}

void Painter::paintHeader(QPainter& painter, const FrameColumns& columns, const GridRect& shown) const {
  const QRect band(labelWidth(), 0, std::max(0, screen.viewport().width() - labelWidth()), headerHeight());
  painter.save();
  painter.setClipRect(band);
  painter.fillRect(band, HeaderColour());
  if (screen.byTime()) paintRuler(painter, columns);
  if (shown.frameCount == 0) {
    painter.restore();
    return;
  }

  const int lines = rulerHeight();
  const int line = lineHeight();
  const int markTop = lines + 3 * line + 1;
  const std::size_t end = shown.firstFrame + shown.frameCount;

  // Backgrounds and marks first, so that no column's fill covers a neighbour's label.
  for (std::size_t frame = shown.firstFrame, next = 0; frame < end; frame = next) {
    next = nextDrawn(columns, frame);
    const int x = viewX(columns.left(frame)), nextX = std::max(x + 1, viewX(columns.left(std::min(next, end))));
    const std::int32_t delay = document->delay(frame);
    if (IsMarked(delay)) {
      painter.fillRect(QRect(x, markTop, nextX - x, kMarkHeight), IsHolding(delay) ? HoldingColour() : ShortColour());
    } else if (frame > 0 && document->delay(frame - 1) != delay) {
      // Where the pace changes, even under a column too narrow for its numbers.
      painter.fillRect(QRect(x, markTop, 2, kMarkHeight), DelayChangeColour());
    }
  }
  auto fillColumn = [&](std::size_t frame, const QColor& colour) {
    if (frame < shown.firstFrame || frame >= end) return;
    const int x = viewX(columns.left(frame)), nextX = std::max(x + 1, viewX(columns.right(frame)));
    painter.fillRect(QRect(x, lines, nextX - x, 3 * line), colour);
  };
  fillColumn(cursor.frame, CursorHeaderColour());
  if (playhead) fillColumn(*playhead, PlayheadColour(90));

  // In the frames layout, labels every few frames when columns are narrower
  // than the text; frame 1 always. A label is drawn only where the one
  // before it has ended.
  const int textWidth =
      std::max({QString::number(columns.count()).size(), TimeText(document->lengthMs()).size(), qsizetype{5}}) *
          sizes.digit +
      6;
  const std::size_t step = screen.byTime() ? 1 : LabelStep(columnWidth, textWidth);
  painter.setPen(TextColour());
  int labelledUntil = std::numeric_limits<int>::min();
  // The labelled frame at or before the first on screen, whose label may reach into it.
  std::size_t first = shown.firstFrame;
  if (!screen.byTime()) first = first + 1 < step ? 0 : (first + 1) / step * step - 1;
  for (std::size_t frame = first; frame < end;) {
    const int x = viewX(columns.left(frame)), nextX = viewX(columns.right(frame));
    // Frame 1 always; in the time layout, a column too narrow for its words
    // takes the room of the columns after it up to the next label.
    const bool always = frame == 0 || screen.byTime();
    if (x >= labelledUntil || frame == 0) {
      // A time-layout column wider than the screen keeps its words on screen.
      const int textX = screen.byTime() ? std::max(x, labelWidth()) : x;
      const int width = screen.byTime() ? nextX - textX : std::max(textWidth, nextX - textX);
      const QString texts[] = {QString::number(frame + 1), QString::number(document->delay(frame)),
                               TimeText(document->startMs(frame))};
      int widest = 0;
      for (int row = 0; row < 3; ++row) {
        const int needed = static_cast<int>(texts[row].size()) * sizes.digit + 4;
        if (needed > width && !always) continue;
        painter.drawText(QPoint(textX + 2, lines + row * line + sizes.ascent), texts[row]);
        widest = std::max(widest, needed);
      }
      if (widest > 0) {
        if (step > 1 || nextX - x < widest) painter.drawLine(x, lines, x, lines + 3 * line - 1);
        labelledUntil = textX + widest + (screen.byTime() ? sizes.digit : 0);
      }
    }
    if (screen.byTime()) {
      frame = nextDrawn(columns, frame);
    } else {
      frame = frame == 0 && step > 1 ? step - 1 : frame + step;
    }
  }
  painter.restore();
  paintDraggedDelay(painter, columns);
}

// While an edge is dragged, the delay it gives, beside the edge.
void Painter::paintDraggedDelay(QPainter& painter, const FrameColumns& columns) const {
  if (!marks.draggedDelay || marks.draggedDelay->frame >= columns.count()) return;
  const QString text = QStringLiteral("%1 ms").arg(marks.draggedDelay->delayMs);
  const int width = static_cast<int>(text.size()) * sizes.digit + 8;
  const int edge = viewX(columns.right(marks.draggedDelay->frame));
  const int left = std::clamp(edge + 4, labelWidth(), std::max(labelWidth(), screen.viewport().width() - width));
  const QRect box(left, rulerHeight(), width, lineHeight() + 2);
  painter.fillRect(box, CursorColour());
  painter.setPen(HeaderColour());
  painter.drawText(box, Qt::AlignCenter, text);
}

void Painter::paintRuler(QPainter& painter, const FrameColumns& columns) const {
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
  int labelEnd = std::numeric_limits<int>::min();
  // Ticks never come closer than four pixels, so this ends within a screen's width of them.
  for (std::int64_t ms = from; ms <= to; ms += minor) {
    const int x = viewX(columns.xOfTime(ms));
    const bool major = ms % step == 0;
    if (major) {
      const QString text = TimeText(ms);
      painter.drawText(QPoint(x + 3, (height - 2 - sizes.line) / 2 + sizes.ascent), text);
      labelEnd = x + 3 + static_cast<int>(text.size()) * sizes.digit;
    } else if (x <= labelEnd + 1) {
      continue;  // a minor tick never cuts through a label
    }
    ticks.emplace_back(x, major ? height / 3 : height * 2 / 3, x, height - 1);
  }
  painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
}

void Painter::paintLabels(QPainter& painter, const LampRows& rows, const GridRect& shown) const {
  const QRect column(0, screen.gridTop(), labelWidth(), gridArea().height());
  painter.save();
  painter.setClipRect(column);
  painter.fillRect(column, HeaderColour());
  // Numbers and names in the font's own size: rows too short for it are
  // labelled every second, fourth or eighth lamp.
  const int rowHeight = rows.rowHeight();
  int every = 1;
  while (every < LampRows::kGroup && every * rowHeight < lineHeight()) every *= 2;
  const QFontMetrics metrics(viewFont);
  const int numbers = numberWidth();
  const std::map<int, std::string>* names = document ? &document->lampNames() : nullptr;
  for (int lamp = shown.firstLamp; lamp < shown.firstLamp + shown.lampCount; ++lamp) {
    if (!rows.shown(lamp)) continue;
    if (document && lamp == cursor.lamp) {
      painter.fillRect(QRect(0, viewY(rows.top(lamp)), labelWidth(), rowHeight), CursorHeaderColour());
    }
    // A lamp of a group has a bar at its label's edge.
    if (!rowGroups.holding(lamp).empty()) {
      painter.fillRect(QRect(0, viewY(rows.top(lamp)), 2, rowHeight), GroupBarColour());
    }
  }
  painter.setPen(TextColour());
  // Each label takes a line of the font centred on its row; named lamps are
  // labelled first, then every `every`th number where there is room.
  std::vector<std::pair<int, int>> taken;  // lines already written, top and bottom
  auto place = [&](int lamp) -> std::optional<int> {
    // Centred on its row, but within the column, so the first and last rows' labels show whole.
    const int middle = viewY(rows.top(lamp)) + rowHeight / 2;
    const int lowest = std::max(column.top(), viewY(rows.height()) - sizes.line);
    const int top = std::clamp(middle - sizes.line / 2, std::min(column.top(), lowest), lowest),
              bottom = top + sizes.line;
    for (const auto& [usedTop, usedBottom] : taken) {
      if (top < usedBottom && usedTop < bottom) return std::nullopt;
    }
    taken.emplace_back(top, bottom);
    return top + sizes.ascent;
  };
  auto number = [&](int lamp, int baseline) {
    const QString text = QString::number(lamp + 1);
    painter.drawText(QPoint(numbers - 6 - static_cast<int>(text.size()) * sizes.digit, baseline), text);
  };
  // Labels of rows just outside the view still show their part.
  const int from = std::max(0, shown.firstLamp - every),
            to = std::min(kLamps, shown.firstLamp + shown.lampCount + every);
  // A collapsed group's row is labelled with the group's name, first of all.
  for (int lamp = from; lamp < to; ++lamp) {
    const LampGroup* group = rowGroups.rowGroup(lamp);
    if (group == nullptr) continue;
    const std::optional<int> baseline = place(lamp);
    if (!baseline) continue;
    const QString text =
        QStringLiteral("\u25B8 %1 (%2)").arg(QString::fromStdString(group->name)).arg(group->lamps.size());
    painter.drawText(QPoint(4, *baseline), metrics.elidedText(text, Qt::ElideRight, labelWidth() - 6));
  }
  if (names) {
    for (auto name = names->lower_bound(from); name != names->end() && name->first < to; ++name) {
      if (!rows.shown(name->first) || rowGroups.rowGroup(name->first) != nullptr) continue;
      const std::optional<int> baseline = place(name->first);
      if (!baseline) continue;
      number(name->first, *baseline);
      painter.drawText(QPoint(numbers, *baseline), metrics.elidedText(QString::fromStdString(name->second),
                                                                      Qt::ElideRight, labelWidth() - numbers - 2));
    }
  }
  for (int lamp = from - from % every; lamp < to; lamp += every) {
    if (names && names->count(lamp) != 0) continue;
    if (!rows.shown(lamp) || rowGroups.rowGroup(lamp) != nullptr) continue;
    if (const std::optional<int> baseline = place(lamp)) number(lamp, *baseline);
  }
  painter.restore();
}

void Painter::paintCorner(QPainter& painter) const {
  const QRect corner(0, 0, labelWidth(), screen.gridTop());
  painter.fillRect(corner, HeaderColour());
  painter.setPen(TextColour());
  const int line = lineHeight();
  const int top = rulerHeight();
  const int right = numberWidth() + 4 * sizes.character;
  if (screen.byTime()) {
    painter.drawText(QRect(0, 0, right, top), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(kTimeCaption));
  }
  const char* const captions[] = {kFrameCaption, kDelayCaption, kStartCaption};
  for (int row = 0; row < 3; ++row) {
    painter.drawText(QRect(0, top + row * line, right, line), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromLatin1(captions[row]));
  }
}

}  // namespace

bool IsMarked(std::int32_t delayMs) { return IsHolding(delayMs) || sequence::IsShorterThanAPacket(delayMs); }

QString MarkText(std::size_t frame, std::int32_t delayMs) {
  // Only the words after the place: the line a warning names is the file's, not the grid's.
  const std::string words = IsHolding(delayMs)
                                ? sequence::HoldingFrameWarning(0, std::to_string(delayMs)).text
                                : sequence::ShortFramesWarning(1, 0, QLocale().decimalPoint().toStdString()).text;
  return QString::fromLatin1(kFramePlace).arg(frame + 1) + QString::fromStdString(words);
}

void PaintGrid(QPainter& painter, const GridScreen& screen, const GridMarks& marks, const QFont& font,
               const QRect& dirty) {
  Painter{screen, marks, font}.paint(painter, dirty);
}

}  // namespace editor
