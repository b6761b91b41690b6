// The window's song: the Music menu, the song's lanes and its sound, wired
// to the window's undo stack, grid and preview (song_controls.h).
#include <filesystem>

#include <QDir>
#include <QStandardPaths>
#include <QStatusBar>

#include "editor/editor_window.h"
#include "editor/show_player.h"
#include "editor/song_controls.h"

namespace editor {

void EditorWindow::buildSong() {
  SongControls::Window parts;
  parts.window = this;
  parts.grid = grid_;
  parts.target = &target_;
  parts.menus = menuBar();
  parts.play = playMenu_;
  parts.showPath = [this] { return session_.path(); };
  parts.push = [this](QUndoCommand* command) { push(command); };
  parts.say = [this](const QString& text) { statusBar()->showMessage(text); };
  parts.playing = [this] { return player_->isPlaying(); };
  parts.action = [this](QMenu* menu, const QString& name, const char* objectName, const QKeySequence& shortcut,
                        std::function<void()> triggered) {
    return makeAction(menu, name, objectName, shortcut, std::move(triggered));
  };
  // Waveforms are kept beside the recovery copies, in the application's own folder.
  const QString waveforms =
      QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("waveforms"));
  song_ = new SongControls(std::move(parts), std::filesystem::u8path(waveforms.toStdString()));
  target_.marksChanged = [this] { song_->marksChanged(); };
  target_.songChanged = [this] { song_->songChanged(); };
}

}  // namespace editor
