// The song beside the show: its waveform and found marks arriving from the
// workers, and the lanes that draw them and move the marks, under real
// mouse and key events on the offscreen platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "editor/show_song.h"
#include "editor/song_lanes.h"
#include "tests/support/click_songs.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// A plain scale: `pixelsPerMs` from the show's start at x 0.
class LinearAxis : public LaneAxis {
 public:
  explicit LinearAxis(double pixelsPerMs, double startMs = 0) : pixelsPerMs_(pixelsPerMs), startMs_(startMs) {}
  double xOfMs(double ms) const override { return (ms - startMs_) * pixelsPerMs_; }
  double msAtX(double x) const override { return startMs_ + x / pixelsPerMs_; }

 private:
  double pixelsPerMs_;
  double startMs_;
};

class SongLanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("orvanelle-lanes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder_);
    track_ = testing_support::EvenClicks(500, 250, 8000);
    song_ = folder_ / "clicks.wav";
    ASSERT_TRUE(testing_support::WriteClickTrack(song_, track_));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Waits, through the event loop, until the song's waveform is all in.
  static void WaitForWaveform(ShowSong& song) {
    QSignalSpy arrived(&song, &ShowSong::waveformArrived);
    while (!song.loaded()) ASSERT_TRUE(arrived.wait(10000));
  }

  // How many pixels of a column of the waveform lane are drawn (not the lane's colour).
  static int DrawnIn(const QImage& image, int x, const QRect& lane) {
    const QRgb background = image.pixel(image.width() - 1, lane.top());
    int drawn = 0;
    for (int y = lane.top(); y <= lane.bottom(); ++y) drawn += image.pixel(x, y) != background ? 1 : 0;
    return drawn;
  }

  fs::path folder_;
  fs::path song_;
  testing_support::ClickTrack track_;
};

TEST_F(SongLanesTest, TheWaveformIsDrawnTallOverTheClicksAndLowOverTheHumOnceItArrives) {
  ShowSong song(folder_ / "waveforms");
  SongLanes lanes;
  lanes.resize(800, SongLanes::kWaveHeight + SongLanes::kMarksHeight);
  lanes.setAxis(std::make_shared<LinearAxis>(0.1));  // 8 s across 800 pixels
  // Nothing drawn before the song's waveform is there.
  QImage before = lanes.grab().toImage();
  EXPECT_EQ(DrawnIn(before, 25, lanes.waveRect()), 0);

  song.setSong(song_);
  WaitForWaveform(song);
  ASSERT_EQ(song.problem(), "");
  EXPECT_EQ(song.lengthMs(), 8000);
  lanes.setWaveform(song.waveform());
  const QImage image = lanes.grab().toImage();
  // The click at 250 ms (x 25) reaches most of the lane's height; between clicks (x 50) the hum is a line or two.
  EXPECT_GT(DrawnIn(image, 25, lanes.waveRect()), SongLanes::kWaveHeight / 2);
  EXPECT_LE(DrawnIn(image, 50, lanes.waveRect()), 3);
  EXPECT_GE(DrawnIn(image, 50, lanes.waveRect()), 1);
  // Past the song's end nothing is drawn.
  lanes.setAxis(std::make_shared<LinearAxis>(0.1, 5000));
  const QImage later = lanes.grab().toImage();
  EXPECT_EQ(DrawnIn(later, 790, lanes.waveRect()), 0);
  EXPECT_GT(DrawnIn(later, 25, lanes.waveRect()), SongLanes::kWaveHeight / 2) << "the click at 5.25 s";
}

TEST_F(SongLanesTest, ASongThatCannotBeReadSaysWhyAndDrawsNothing) {
  ShowSong song({});
  song.setSong(folder_ / "missing.mp3");
  WaitForWaveform(song);
  EXPECT_EQ(song.problem(), "there is no such file");
  EXPECT_EQ(song.waveform(), nullptr);
}

TEST_F(SongLanesTest, BeatsAndOnsetsFoundOnAWorkerArriveAsMarksOnTheClicks) {
  ShowSong song({});
  song.setSong(song_);
  for (const ShowSong::Finding what : {ShowSong::Finding::kBeats, ShowSong::Finding::kOnsets}) {
    QSignalSpy found(&song, &ShowSong::marksFound);
    song.find(what);
    ASSERT_TRUE(found.wait(20000));
    const auto marks = found.front().at(1).value<std::vector<std::int64_t>>();
    ASSERT_GE(marks.size(), track_.clicks.size() - 1);
    for (const std::int64_t mark : marks) {
      const double nearest = std::round((static_cast<double>(mark) - 250) / 500) * 500 + 250;
      EXPECT_NEAR(static_cast<double>(mark), nearest, 10.0);
    }
  }
}

TEST_F(SongLanesTest, AMarkIsDraggedAsOneDragPickedByAClickAndTakenAwayWithDelete) {
  SongLanes lanes;
  lanes.resize(800, SongLanes::kWaveHeight + SongLanes::kMarksHeight);
  lanes.setAxis(std::make_shared<LinearAxis>(0.5));
  lanes.setMarks({100, 400, 1000});
  lanes.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lanes));
  const int track = lanes.marksRect().center().y();

  QSignalSpy dragged(&lanes, &SongLanes::markDragged);
  QTest::mousePress(&lanes, Qt::LeftButton, {}, QPoint(201, track));  // the mark at 400 ms, a pixel off
  QTest::mouseMove(&lanes, QPoint(231, track));
  QTest::mouseMove(&lanes, QPoint(261, track));
  QTest::mouseRelease(&lanes, Qt::LeftButton, {}, QPoint(261, track));
  ASSERT_EQ(dragged.size(), 3);
  const int drag = dragged[0][0].toInt();
  for (const auto& move : dragged) EXPECT_EQ(move[0].toInt(), drag);
  EXPECT_EQ(dragged[0][1].value<std::int64_t>(), 400);
  EXPECT_EQ(dragged[0][2].value<std::int64_t>(), 460);
  EXPECT_EQ(dragged[1][1].value<std::int64_t>(), 460);
  EXPECT_EQ(dragged[1][2].value<std::int64_t>(), 520);
  EXPECT_TRUE(dragged[2][3].toBool());
  EXPECT_FALSE(dragged[1][3].toBool());

  lanes.setMarks({100, 520, 1000});
  QSignalSpy removed(&lanes, &SongLanes::markRemoveRequested);
  QTest::mouseClick(&lanes, Qt::LeftButton, {}, QPoint(50, track));
  EXPECT_EQ(lanes.selectedMark(), 100);
  QTest::keyClick(&lanes, Qt::Key_Delete);
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][0].value<std::int64_t>(), 100);

  // A drag across the waveform from near one mark to near another spans exactly the two.
  QSignalSpy spanned(&lanes, &SongLanes::rangeDragged);
  const int wave = lanes.waveRect().center().y();
  QTest::mousePress(&lanes, Qt::LeftButton, {}, QPoint(262, wave));  // 4 pixels past the mark at 520 ms
  QTest::mouseMove(&lanes, QPoint(380, wave));                       // 760 ms, no mark near
  QTest::mouseMove(&lanes, QPoint(497, wave));                       // 3 pixels before the mark at 1000 ms
  QTest::mouseRelease(&lanes, Qt::LeftButton, {}, QPoint(497, wave));
  ASSERT_EQ(spanned.size(), 2);
  EXPECT_EQ(spanned[0][0].value<std::int64_t>(), 520);
  EXPECT_EQ(spanned[0][1].value<std::int64_t>(), 760);
  EXPECT_EQ(spanned[1][1].value<std::int64_t>(), 1000);

  QSignalSpy added(&lanes, &SongLanes::markAddRequested);
  QTest::mouseDClick(&lanes, Qt::LeftButton, {}, QPoint(700, track));
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0][0].value<std::int64_t>(), 1400);
}

}  // namespace
}  // namespace editor
