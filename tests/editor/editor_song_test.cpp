// The show editor's song, driven through the window as a user drives it:
// a song dropped on the window, its waveform in the time layout's lanes,
// beats found, frames laid on them, the show fitted to the song, marks made
// with M and taken away with Delete, every step undone. The machine's sound
// output is none here (no sound server), so the song's silent path shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUrl>

#include "editor/grid_view.h"
#include "editor/show_player.h"
#include "editor/song_controls.h"
#include "editor/song_lanes.h"
#include "editor/song_messages.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/click_songs.h"
#include "tests/support/sound_server.h"

namespace {

using editor::EditorWindow;
using editor::GridCell;
using editor::SongControls;
using editor::SongLanes;
using Marks = std::vector<std::int64_t>;

std::string Frames(int count, int delay) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "@" + std::to_string(delay) + "\n0\n0\n0\n\n";
  return text;
}

class EditorSongTest : public ::testing::Test {
 protected:
  EditorSongTest() {
    KeepRecoveryCopiesIn(dir_);
    PointAtNoSoundServer();
    // Clicks every 500 ms from 250 ms, for 6 s.
    track_ = testing_support::EvenClicks(500, 250, 6000);
    song_ = dir_.filePath(QStringLiteral("music/clicks.wav"));
    QDir().mkpath(dir_.filePath(QStringLiteral("music")));
    EXPECT_TRUE(testing_support::WriteClickTrack(song_.toStdString(), track_));
    show_ = WriteBytes(dir_.filePath(QStringLiteral("show.seq")), "# a show\n" + Frames(8, 100));
    window_ = OpenEditor(show_);
    controls_ = window_->songControls();
  }

  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }

  void Drop(const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
  }

  void WaitForWaveform() {
    QSignalSpy arrived(&controls_->song(), &editor::ShowSong::waveformArrived);
    while (!controls_->song().loaded() || !controls_->song().waveform()) ASSERT_TRUE(arrived.wait(10000));
  }

  QTemporaryDir dir_;
  BoxAnswerer answerer_;
  testing_support::ClickTrack track_;
  QString song_;
  QString show_;
  std::unique_ptr<EditorWindow> window_;
  SongControls* controls_ = nullptr;
};

TEST_F(EditorSongTest, ASongDroppedIsNamedBesideTheShowAndItsWaveformFillsTheLanesUnderTheHeader) {
  const std::string opened = ReadBytes(show_);
  Drop(song_);
  EXPECT_EQ(window_->document().song(), "music/clicks.wav") << "named from the show's folder";
  EXPECT_EQ(window_->undoStack()->undoText(), QStringLiteral("Set song"));
  WaitForWaveform();
  EXPECT_EQ(controls_->song().lengthMs(), 6000);

  // The lanes show in the time layout only, between the header and the first lamp's row.
  SongLanes* lanes = controls_->lanes();
  EXPECT_FALSE(lanes->isVisible());
  Action("actionTimeLayout")->trigger();
  ASSERT_TRUE(lanes->isVisible());
  const QRect header = window_->grid()->columnHeaderRect(0);
  const QRect cell = window_->grid()->cellRect(GridCell{0, 0});
  EXPECT_EQ(lanes->geometry().top(), header.bottom() + 1);
  EXPECT_LT(lanes->geometry().bottom(), cell.top());
  EXPECT_EQ(lanes->geometry().height(), SongLanes::kWaveHeight + SongLanes::kMarksHeight);
  // The click at 250 ms stands tall in the waveform; a moment of hum between clicks does not.
  const QImage image = lanes->grab().toImage();
  const auto drawn = [&](double ms) {
    const int x = static_cast<int>(window_->grid()->xOfMs(ms)) - lanes->x();
    const QRgb background = image.pixel(x, 1);
    int count = 0;
    for (int y = 0; y < SongLanes::kWaveHeight; ++y) count += image.pixel(x, y) != background ? 1 : 0;
    return count;
  };
  EXPECT_GT(drawn(252), SongLanes::kWaveHeight / 2);
  EXPECT_LT(drawn(400), 6);

  window_->undoStack()->undo();
  EXPECT_FALSE(window_->document().song());
  window_->undoStack()->redo();
  window_->undoStack()->undo();
  ASSERT_TRUE(window_->undoStack()->isClean());
  PressKey(*window_, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(show_), opened);
}

TEST_F(EditorSongTest, ASongSetFromTheMenusBeatsBecomeMarksThatFramesAreLaidOnAndTheShowIsFittedToIt) {
  FileChooserAnswers chooser;
  chooser.thenChoose(song_);
  Action("actionSetSong")->trigger();
  ASSERT_EQ(chooser.questions().size(), 1);
  EXPECT_EQ(chooser.questions()[0].filter, QString::fromUtf8(editor::kSongFileFilter));
  EXPECT_EQ(QFileInfo(chooser.questions()[0].start), QFileInfo(dir_.path())) << "from the show's folder";
  EXPECT_EQ(window_->document().song(), "music/clicks.wav");
  WaitForWaveform();
  QSignalSpy found(&controls_->song(), &editor::ShowSong::marksFound);
  Action("actionFindBeats")->trigger();
  ASSERT_TRUE(found.wait(20000));
  const Marks marks = window_->document().marks();
  ASSERT_GE(marks.size(), 10u);
  for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(static_cast<double>(marks[i]), 250.0 + 500.0 * i, 10.0);

  // The first four frames laid on the marks: the first runs to the first mark, each next to the next.
  window_->grid()->setSelection(editor::GridRect{0, 4, 0, editor::kLamps});
  Action("actionFramesFromMarks")->trigger();
  for (std::size_t frame = 1; frame <= 4; ++frame) EXPECT_EQ(window_->document().startMs(frame), marks[frame - 1]);
  EXPECT_TRUE(window_->undoStack()->undoText().contains(QStringLiteral("Frames from marks over 4 frames")));

  Action("actionFitToSong")->trigger();
  EXPECT_EQ(window_->document().lengthMs(), 6000);
  // Each step undoes as every edit does, back to the show as opened.
  for (int step = 0; step < 4; ++step) window_->undoStack()->undo();
  EXPECT_TRUE(window_->undoStack()->isClean());
  EXPECT_TRUE(window_->document().marks().empty());
  EXPECT_EQ(window_->document().lengthMs(), 800);
}

TEST_F(EditorSongTest, WithoutASoundOutputTheSongSaysWhyAndMMarksWhereThePreviewIs) {
  controls_->setSong(song_);
  window_->grid()->setCursor(GridCell{3, 0});
  // Not playing: M marks the cursor's frame.
  PressKey(*window_, Qt::Key_M);
  EXPECT_EQ(window_->document().marks(), (Marks{300}));

  QSignalSpy said(window_->statusBar(), &QStatusBar::messageChanged);
  PressKey(*window_, Qt::Key_Space);
  ASSERT_TRUE(said.wait(10000));
  EXPECT_TRUE(said.back().at(0).toString().contains(QStringLiteral("there is no sound output")))
      << said.back().at(0).toString().toStdString();
  // The preview plays on by its clock; M marks where it has got to.
  QSignalSpy shown(window_.get()->findChild<editor::ShowPlayer*>(), &editor::ShowPlayer::frameShown);
  ASSERT_TRUE(shown.wait(5000));
  PressKey(*window_, Qt::Key_M);
  const Marks marks = window_->document().marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_GT(marks[1], 300);
  EXPECT_LT(marks[1], 300 + 5000);
  PressKey(*window_, Qt::Key_Space);

  // A mark picked on the marks' track and taken away with Delete; undone.
  Action("actionTimeLayout")->trigger();
  SongLanes* lanes = controls_->lanes();
  const int x = static_cast<int>(std::lround(window_->grid()->xOfMs(300))) - lanes->x();
  QTest::mouseClick(lanes, Qt::LeftButton, {}, QPoint(x, lanes->marksRect().center().y()));
  ASSERT_EQ(lanes->selectedMark(), 300);
  QTest::keyClick(lanes, Qt::Key_Delete);
  EXPECT_EQ(window_->document().marks(), (Marks{marks[1]}));
  window_->undoStack()->undo();
  EXPECT_EQ(window_->document().marks(), marks);
}

TEST_F(EditorSongTest, AMarkMadeOnTheTrackIsWhereADraggedFrameEdgeLandsAndADragAcrossTheSongSelects) {
  Action("actionTimeLayout")->trigger();
  window_->grid()->setZoom({0, 2.0});  // two pixels a millisecond
  SongLanes* lanes = controls_->lanes();
  // A double-click on the marks' track at 143 ms, inside frame 2 (100 to 200 ms).
  const auto laneX = [&](double ms) { return static_cast<int>(std::lround(window_->grid()->xOfMs(ms))) - lanes->x(); };
  QTest::mouseDClick(lanes, Qt::LeftButton, {}, QPoint(laneX(143), lanes->marksRect().center().y()));
  ASSERT_EQ(window_->document().marks(), (Marks{143}));
  EXPECT_EQ(window_->undoStack()->undoText(), QStringLiteral("Add mark"));

  // Frame 1's right edge (at 100 ms) dragged to 3 pixels past the mark lands on it, not on the 10 ms.
  QWidget* port = window_->grid()->viewport();
  const QRect column = window_->grid()->columnHeaderRect(0);
  const QPoint grab(column.right(), column.center().y());
  const QPoint to(static_cast<int>(std::lround(window_->grid()->xOfMs(143))) + 3, grab.y());
  QTest::mousePress(port, Qt::LeftButton, {}, grab);
  QTest::mouseMove(port, to);
  QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  EXPECT_EQ(window_->document().delay(0), 143);

  // A drag across the waveform from the mark (frame 2 now starts there) to 450 ms selects the frames it spans.
  const int wave = lanes->waveRect().center().y();
  QTest::mousePress(lanes, Qt::LeftButton, {}, QPoint(laneX(143) + 2, wave));
  QTest::mouseMove(lanes, QPoint(laneX(450), wave));
  QTest::mouseRelease(lanes, Qt::LeftButton, {}, QPoint(laneX(450), wave));
  const editor::GridRect selected = window_->grid()->selection();
  EXPECT_EQ(selected.firstFrame, 1u);
  EXPECT_EQ(selected.frameCount, 4u);
}

}  // namespace
