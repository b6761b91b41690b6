#include "ui/listing_fill.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstdlib>
#include <new>

#include "ui/listing_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// A slice stops once it has run this long; a piece of listing takes well
// under a tenth of a millisecond to put in, so no slice runs much past it.
constexpr auto kSliceTime = std::chrono::microseconds(400);
constexpr std::size_t kPieceBytes = 4096;

// What the box's document takes, measured: two bytes a character, and about
// this much for each line's block besides.
constexpr std::size_t kBoxBytesPerLine = 160;

}  // namespace

ListingFill::ListingFill(QPlainTextEdit& box, QObject* parent) : QObject(parent), box_(box) {
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, &ListingFill::fillSlice);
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
  reader_.emplace(text, places);
  fillSlice();  // the first screen
  box_.moveCursor(QTextCursor::Start);
}

void ListingFill::stop() {
  if (!reader_) return;
  next_.stop();
  end();
}

void ListingFill::end() {
  reader_.reset();
  cursor_ = QTextCursor();
  std::string().swap(piece_);
  box_.document()->setUndoRedoEnabled(undo_);
}

void ListingFill::fillSlice() {
  if (!reader_) return;
  const auto started = Clock::now();
  try {
    do {
      piece_.clear();
      reader_->Read(piece_, kPieceBytes);
      cursor_.insertText(ToBoxText(piece_));
    } while (!reader_->atEnd() && Clock::now() - started < kSliceTime);
  } catch (const std::bad_alloc&) {
    end();
    emit ranOutOfMemory();
    return;
  }
  longestSlice_ = std::max(longestSlice_, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started));
  if (!reader_->atEnd()) {
    next_.start();
    return;
  }
  end();
  emit finished();
}
