#pragma once
// The song's lanes in the time layout, between the frame header and the
// grid: the waveform (the lowest and highest sample under each pixel
// column, drawn as it arrives) and, under it, the track of timing marks,
// each mark a flag that is dragged to move it, clicked to pick it (Delete
// takes it away) and made by a double-click on the track. The playhead
// runs down both.
//
// The lanes draw moments where the grid's time layout puts them, through a
// LaneAxis the window hands over whenever the grid's zoom, scroll or frames
// change, so a mark stands over the frame edge laid on it.
//
// The lanes never change the document: they ask through signals, as the grid does.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "audio/waveform_summary.h"

namespace editor {

class LaneAxis {
 public:
  virtual ~LaneAxis() = default;
  // The lanes' x of a moment (ms from the show's start), and the moment at an x.
  virtual double xOfMs(double ms) const = 0;
  virtual double msAtX(double x) const = 0;
};

class SongLanes : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWaveHeight = 56;
  static constexpr int kMarksHeight = 18;
  static constexpr int kGrab = 4;       // pixels either side of a mark that take hold of it
  static constexpr int kSnapReach = 6;  // pixels from a mark within which a moment lands on it

  explicit SongLanes(QWidget* parent = nullptr);
  ~SongLanes() override;

  void setAxis(std::shared_ptr<const LaneAxis> axis);
  // The song's waveform, null for none; waveformArrived() when more of it is in.
  void setWaveform(std::shared_ptr<const audio::WaveformSummary> waveform);
  void waveformArrived();
  void setMarks(std::vector<std::int64_t> marks);
  const std::vector<std::int64_t>& marks() const { return marks_; }
  // Where the song is heard, in ms of the show; none hides the playhead.
  void setPlayhead(std::optional<double> ms);

  std::optional<std::int64_t> selectedMark() const { return selected_; }
  void setSelectedMark(std::optional<std::int64_t> ms);

  QRect waveRect() const;
  QRect marksRect() const;
  // The mark whose flag is at a point of the marks track.
  std::optional<std::int64_t> markAt(QPoint point) const;

  QSize sizeHint() const override;

 signals:
  // A mark dragged from where it was when the drag began; one drag, one `drag` number.
  void markDragged(int drag, std::int64_t fromMs, std::int64_t toMs, bool finished);
  void markRemoveRequested(std::int64_t ms);
  void markAddRequested(std::int64_t ms);
  // A click on the waveform: the moment under it (the window moves the cursor there).
  void momentClicked(std::int64_t ms);
  // A drag across the waveform: the moments it spans, each end on a mark
  // when one lies within reach (the window selects the frames between).
  void rangeDragged(std::int64_t fromMs, std::int64_t toMs);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void paintWave(class QPainter& painter, const QRect& lane);
  std::int64_t msAt(int x) const;

  std::shared_ptr<const LaneAxis> axis_;
  std::shared_ptr<const audio::WaveformSummary> waveform_;
  std::vector<std::int64_t> marks_;
  std::optional<double> playhead_;
  std::optional<std::int64_t> selected_;
  // The columns last worked out, kept while the axis, the width and what has arrived stay the same.
  std::vector<audio::ColumnPeak> peaks_;
  std::int64_t peaksReady_ = -1;
  int peaksWidth_ = -1;
  bool peaksStale_ = true;
  // A drag of a mark under way.
  struct Drag {
    int number = 0;
    std::int64_t fromMs = 0;
    std::int64_t lastMs = 0;
    double grabOffset = 0;  // the pointer's distance from the mark when it was taken
    bool moved = false;
  };
  std::optional<Drag> drag_;
  int drags_ = 0;
  std::optional<std::int64_t> rangeFrom_;  // a drag across the waveform under way, from this moment

  // The moment at x, on a mark within reach of it if there is one.
  std::int64_t snappedMsAt(int x) const;
};

}  // namespace editor
