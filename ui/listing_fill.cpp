#include "ui/listing_fill.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "ui/listing_text.h"

namespace {

using std::chrono::microseconds;

// A slice stops once it has run this long; a piece of listing takes about a
// tenth of a millisecond to put in, so no slice runs much past it.
constexpr auto kSliceTime = microseconds(500);
constexpr std::size_t kPieceBytes = 4096;
// About this much listing goes in between showings. The box keeps the layout
// of the last lines of each showing, so showing more often would cost memory
// as well as time.
constexpr std::size_t kShowEvery = std::size_t{1} << 20;

// What the box's document takes, measured: two bytes a character, and under
// this much for each line's block besides.
constexpr std::size_t kBoxBytesPerLine = 128;

// What the user does to the box or its scroll bar.
bool IsUserAction(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

ListingFill::ListingFill(QPlainTextEdit& box, QObject* parent) : QObject(parent), box_(box) {
  next_.setSingleShot(true);
  next_.setTimerType(Qt::PreciseTimer);
  connect(&next_, &QTimer::timeout, this, [this] { fillSlice(0); });
  box_.installEventFilter(this);
  box_.viewport()->installEventFilter(this);
  box_.verticalScrollBar()->installEventFilter(this);
}

bool ListingFill::HasRoomFor(std::size_t textBytes, std::size_t lines) {
  // The box never holds more characters than the text has bytes, bar the
  // line end and separator a last frame without a final LF gains.
  const std::size_t characters = textBytes + 2;
  const std::size_t bytes = 2 * characters + kBoxBytesPerLine * (lines + 1);
  // Through a volatile pointer, so that the request is really made.
  void* volatile room = std::malloc(bytes);
  const bool has = room != nullptr;
  std::free(room);
  return has;
}

void ListingFill::start(std::string_view text, const std::vector<sequence::FramePlace>& places) {
  stop();
  QTextDocument* document = box_.document();
  undo_ = document->isUndoRedoEnabled();
  longestSlice_ = {};
  box_.clear();
  document->setUndoRedoEnabled(false);
  cursor_ = QTextCursor(document);
  shownBlocks_ = 0;
  reader_.emplace(text, places);
  // The first screen at once, however long it takes on a slow machine: the
  // user sees the top of the file, never part of a screen.
  fillSlice(box_.viewport()->height() / std::max(1, box_.fontMetrics().lineSpacing()) + 1);
  show();
  box_.moveCursor(QTextCursor::Start);
}

void ListingFill::stop() {
  if (!reader_) return;
  next_.stop();
  end();
}

bool ListingFill::eventFilter(QObject* watched, QEvent* event) {
  // What the user does to the box is shown as they do it, on its own, never
  // held back with what the fill has put in and not shown yet; and they
  // scroll through all that is in.
  if (hidden_ && IsUserAction(event->type())) show();
  return QObject::eventFilter(watched, event);
}

void ListingFill::show() {
  if (!hidden_) return;
  hidden_ = false;
  hiddenBytes_ = 0;
  // The box would repaint all it shows at every showing, though what comes in
  // mostly lands below what is on screen: only the scroll bar has to change
  // then. So the layout's repaint request is held back, and the box is told
  // of its new size, and repainted only when the new text reaches the screen.
  QAbstractTextDocumentLayout* layout = box_.document()->documentLayout();
  const int bottom = box_.cursorForPosition(QPoint(0, box_.viewport()->height())).blockNumber();
  const bool onScreen = bottom + 1 >= shownBlocks_;
  {
    const QSignalBlocker quiet(layout);
    cursor_.endEditBlock();
  }
  shownBlocks_ = box_.document()->blockCount();
  emit layout->documentSizeChanged(layout->documentSize());
  // Painted here and now, inside the slice that pays for it, rather than
  // from the event loop later at a moment no slice has measured.
  box_.verticalScrollBar()->repaint();
  if (onScreen) box_.viewport()->repaint();
}

void ListingFill::end() {
  show();
  reader_.reset();
  cursor_ = QTextCursor();
  std::string().swap(piece_);
  box_.document()->setUndoRedoEnabled(undo_);
}

void ListingFill::fillSlice(int atLeastLines) {
  if (!reader_) return;
  const auto started = Clock::now();
  try {
    while (!reader_->atEnd() &&
           (box_.document()->blockCount() <= atLeastLines || Clock::now() - started < kSliceTime)) {
      if (!hidden_) {
        // Changes inside an edit block reach the box's layout and screen only
        // when it ends: that is what keeps the slices from repainting.
        cursor_.beginEditBlock();
        hidden_ = true;
      }
      piece_.clear();
      reader_->Read(piece_, kPieceBytes);
      cursor_.insertText(ToBoxText(piece_));
      hiddenBytes_ += piece_.size();
    }
    if (hidden_ && (reader_->atEnd() || hiddenBytes_ >= kShowEvery)) show();
  } catch (const std::bad_alloc&) {
    end();
    emit ranOutOfMemory();
    return;
  }
  lastSliceEnded_ = Clock::now();
  longestSlice_ =
      std::max(longestSlice_, std::chrono::duration_cast<std::chrono::nanoseconds>(lastSliceEnded_ - started));
  if (!reader_->atEnd() || hidden_) {
    next_.start(0);
    return;
  }
  end();
  emit finished();
}
