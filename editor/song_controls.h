#pragma once
// The show editor's song: the Music menu (Set song, Find beats, Find
// onsets, Frames from marks, Fit to song, Add mark on M), Play's Click on
// marks, a song dropped on the window, the song's lanes in the time
// layout's band between the header and the cells, the marks as the moments
// dragged frame edges land on, and the song heard with the preview from the
// cursor.
//
// The window hands over its parts and tells of what changes the show as a
// whole (another show, a new name); every change of the show goes through
// the window's undo stack, as every edit does.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

#include "editor/edit_commands.h"
#include "editor/show_song.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QUndoCommand;

namespace audio {
class SongPreview;
}

namespace editor {

class GridView;
class SongLanes;

class SongControls : public QObject {
  Q_OBJECT

 public:
  struct Window {
    QMainWindow* window = nullptr;
    GridView* grid = nullptr;
    EditTarget* target = nullptr;
    QMenuBar* menus = nullptr;
    QMenu* play = nullptr;  // Play's menu, for Click on marks
    std::function<QString()> showPath;  // empty for a show never saved
    std::function<void(QUndoCommand*)> push;
    std::function<void(const QString&)> say;  // a line in the status bar
    std::function<bool()> playing;            // the preview plays
    // Adds an action to `menu` and to the window, as the window's own are.
    std::function<QAction*(QMenu*, const QString&, const char*, const QKeySequence&, std::function<void()>)> action;
  };

  // `cacheFolder`: where waveforms are kept between runs.
  SongControls(Window window, std::filesystem::path cacheFolder);
  ~SongControls() override;

  // Another show, or the show under another name: its song is read again.
  void showChanged();
  // The show's song line or marks changed (an edit, its undo or redo).
  void songChanged();
  void marksChanged();

  // The preview starts at `frame`, `slowdown` times slower (1, 2 or 4),
  // round frames [loopFirst, loopFirst + loopCount) if that holds `frame`
  // (count 0: round the whole show); the song plays with it.
  void previewStarted(std::size_t frame, int slowdown, std::size_t loopFirst, std::size_t loopCount);
  void previewStopped();

  // The song as the show names it, where it is on disk; empty without one.
  std::filesystem::path songPath() const;
  ShowSong& song() { return *song_; }
  SongLanes* lanes() const { return lanes_; }
  // Where the song is heard while it plays with the preview, for the frames to follow.
  const audio::SongPreview& preview() const { return *preview_; }

  // Names `file` as the show's song (one undoable step).
  void setSong(const QString& file);
  // Drops a mark where the song is heard now, or at the cursor when nothing plays.
  void addMarkNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void placeLanes();
  void askForSong();
  void find(ShowSong::Finding what);
  void framesFromMarks();
  void fitToSong();
  void followHeard();

  Window w_;
  std::unique_ptr<ShowSong> song_;
  std::unique_ptr<audio::SongPreview> preview_;
  SongLanes* lanes_ = nullptr;
  QAction* clickAction_ = nullptr;
  bool lanesShown_ = false;
  QTimer follow_;  // moves the lanes' playhead to where the song is heard
  std::optional<double> previewStartMs_;  // where the preview started, for the lanes without a song heard
  std::chrono::steady_clock::time_point previewStartedAt_;
  double previewSpeed_ = 1.0;
  std::optional<std::int64_t> previewLoopBegin_, previewLoopEnd_;
  std::size_t previewLoopFirst_ = 0, previewLoopCount_ = 0;  // as the window gave them
};

}  // namespace editor
