#pragma once
// Filling the info box with a loaded sequence's listing, a slice at a time.
//
// Laying a long show's listing into the box takes most of a second per
// million lines. So the box gets its first screen at once and the rest in
// slices run from the event loop, each handing the window's thread back
// within half a millisecond, so the window answers the user all along.
// What goes in is put on screen now and then, not slice by slice: each
// showing lays out the box's last lines again and can cost more than the
// slice itself. The box ends up with the same text as if it had been filled
// in one go.
//
// While it fills, the box is the user's as ever: what they type shows at
// once and stays where they type it, and the fill goes on after the text it
// has put in so far. Undo is off until the fill ends, as it is for any
// listing put in.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QTextCursor>
#include <QTimer>

#include "sequence/sequence_listing.h"

class QPlainTextEdit;

class ListingFill : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;

  explicit ListingFill(QPlainTextEdit& box, QObject* parent = nullptr);

  // Whether the box has room now for the listing of a text of `textBytes`
  // bytes whose listing has `lines` lines: the memory the box will take is
  // asked for and given back at once, so a file the box cannot hold is
  // refused before anything is replaced.
  static bool HasRoomFor(std::size_t textBytes, std::size_t lines);

  // Replaces the box's text with the listing of `text` and `places` (as a
  // sequence::Sequence holds them): its first screen before this returns, the
  // rest from the event loop. Both must stay as they are until finished() or
  // stop(). A fill under way is stopped first.
  void start(std::string_view text, const std::vector<sequence::FramePlace>& places);
  // Stops where the fill is; the box keeps and shows what it has.
  void stop();
  bool isFilling() const { return reader_.has_value(); }

  // The longest one slice held the window's thread since the last start(),
  // the showing of what it put in included.
  std::chrono::nanoseconds longestSlice() const { return longestSlice_; }
  // When the last slice handed the thread back.
  Clock::time_point lastSliceEnded() const { return lastSliceEnded_; }

 signals:
  void finished();
  // Memory ran out while the box was filled: it keeps what it had by then.
  void ranOutOfMemory();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts in listing for a slice's time, and at least `atLeastLines` lines.
  void fillSlice(int atLeastLines);
  // Puts on screen what the slices have put in since the last showing.
  void show();
  void end();

  QPlainTextEdit& box_;
  QTimer next_;
  std::optional<sequence::ListingReader> reader_;
  QTextCursor cursor_;
  std::string piece_;
  bool hidden_ = false;          // slices have put in text not yet shown
  std::size_t hiddenBytes_ = 0;  // of listing since the last showing
  int shownBlocks_ = 0;          // the box's blocks at the last showing
  bool undo_ = true;
  std::chrono::nanoseconds longestSlice_{0};
  Clock::time_point lastSliceEnded_{};
};
