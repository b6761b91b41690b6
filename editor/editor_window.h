#pragma once
// The show editor's window: the grid in the middle, the lamp panel below
// it, menus and a toolbar around. It wires the parts together: the grid asks
// for edits, the window makes them undoable steps on the document; the
// player plays the document into the lamp panel and, when asked, the
// controller. It keeps unsaved work from being lost: it asks before
// dropping it, copies it to a recovery file soon after each edit, and
// notices another program changing the file.

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_commands.h"
#include "editor/file_session.h"
#include "editor/grid_view.h"
#include "editor/lamp_patterns.h"
#include "editor/pattern_actions.h"
#include "editor/show_document.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;

namespace monitor {
class LampPanel;
}

namespace editor {

class ShowPlayer;
class SongControls;

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  // How soon after an edit the recovery copy is written, at the latest.
  static constexpr int kRecoveryDelayMs = FileSession::kRecoveryDelayMs;

  explicit EditorWindow(QWidget* parent = nullptr);

  // The size the window opens at the first time on a screen of `available`
  // room: all 96 lamps in view on a 1080p screen, within the room left by
  // the window's frame and the taskbar.
  static QSize DefaultSize(const QRect& available);
  ~EditorWindow() override;

  // The program's start: opens `path`, or starts a new show when it is
  // empty, and offers back unsaved work a recovery copy holds for it.
  void start(const QString& path);
  // Opens `path` without asking about the show open now; false, with the
  // reason shown, when it cannot be opened (the show open now stays).
  bool openFile(const QString& path);
  // The system asks the program to end: no question is asked, and unsaved
  // work is kept in the recovery copy before the window closes.
  void closeForSystem();

  bool hasUnsavedChanges() const { return !undo_.isClean(); }
  QString filePath() const { return session_.path(); }
  const ShowDocument& document() const { return document_; }
  GridView* grid() const { return grid_; }
  QUndoStack* undoStack() { return &undo_; }
  SongControls* songControls() const { return song_; }
  QString recoveryPath() const { return session_.recoveryPath(); }

  // Selects the lamp group's lamps (from its lowest to its highest) over
  // `frameCount` frames from `firstFrame`, or, with none given, over the
  // selected frames, and makes the group what patterns work on; false when
  // the show has no group of that name.
  bool selectLampGroup(const std::string& name, std::size_t firstFrame = 0, std::size_t frameCount = 0);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildActions();
  void buildPreview();
  void buildPatterns(QMenu* menu, QToolBar* toolbar);
  // View ▸ Lamp groups: each group's rows collapsed or open.
  void buildRowGroupMenu();
  void rowGroupMenuShown();
  void buildSong();
  // An action in `menu`, and in the window so its shortcut works wherever the focus is.
  QAction* makeAction(QMenu* menu, const QString& name, const char* objectName, const QKeySequence& shortcut,
                      std::function<void()> triggered);

  // Files.
  void newShow();
  void openShow();
  bool save();
  bool saveAs();
  bool saveTo(const QString& path);
  // True when the show open now may be dropped: saved, discarded or unchanged.
  bool keepOrDropWork();
  void adopt(ShowDocument document, const QString& path);
  // Offers back the work of an ended editor kept for the show at
  // `showPath` (empty: one never saved), which becomes the window's show if
  // taken. A damaged copy is said to be so and kept aside.
  void offerRecovery(const QString& showPath);
  void fileChangedOnDisk(bool gone);
  void changedStateShown();

  // Edits.
  void push(QUndoCommand* command);
  // False, with the reason in the status bar, when the edit would leave a
  // show beyond what the loader takes (byte_limits.h).
  bool withinLimits(std::size_t first, std::size_t removeCount, const std::vector<FrameContent>& frames,
                    std::size_t addedText = 0);
  // True, with the reason in the status bar, when an edit that adds at most
  // `addedBytes` to the saved show would take it past the loader's limit.
  bool refusedForSize(std::size_t addedBytes);
  void applyToTarget(const std::string& name, const std::function<void(std::vector<Lamps>&, LampRange)>& pattern);
  void light(std::uint8_t value);
  void insertFrame();
  void removeFrames();
  void setDelay();
  void repeatFrames();
  // The show's length at most the frames the loader takes.
  static std::size_t MostFrames();
  static bool FramesWithinLimit(std::size_t frames) { return frames <= MostFrames(); }
  // Frames from `first` on replaced by frames of `delays`, copies of the one
  // before or dark; why not, or nothing when done.
  std::string fillTo(std::size_t first, std::vector<std::int32_t> delays, bool copyLast, const std::string& stepName);
  void darkenOrRemove(bool remove);
  void showMenu(QPoint globalPoint, bool header);
  void bringIntoView(int undoIndex);

  // Time (editor_window_time.cpp).
  void buildTimeParts();
  void showReadouts();
  void showCursorFrame();
  void showClock(std::size_t frame);
  std::string decimalPoint() const;
  void goTo();
  void selectRange();
  void setShowLength();
  void appendFrames();
  void restoreView();
  void keepView() const;

  // Help and the programs' conventions.
  void showManual();
  void showAbout();
  void openRecent(const QString& path);
  void rememberRecent(const QString& path);
  void fillRecentMenu();
  void askLampName(int lamp);

  // Patterns: applied at once, or, with a box, shown on the grid while the
  // box is open and made a step when it is accepted.
  void runPattern(const PatternAction& action);
  // The pattern over the selected frames, or nothing when it changes nothing.
  std::optional<FramesEdit> patternEdit(const PatternAction& action, const PatternBox* box);
  void commitPattern(const PatternAction& action, const PatternBox* box);
  void previewPattern(const PatternAction& action, const PatternBox* box);
  void endPreview();
  // The lamps patterns work on: the selection's, or the chosen group's.
  LampList patternLamps() const;
  void lampGroupsChanged();
  void editLampGroup();
  void copy();
  void cut();
  void paste();

  // Preview and output.
  void playOrStop();
  void loopChanged();
  void sendingToggled(bool on);
  void showControllerState(const QString& text);
  QString controllerProblemText() const;

  // Messages: a box over the window and the same line on standard error.
  void report(const std::string& message);
  QMessageBox::StandardButton ask(const std::string& question, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton);
  QString shownName() const;
  std::string decimalSeparator() const;

  ShowDocument document_;
  FileSession session_;
  bool askingAboutDisk_ = false;
  bool closingForSystem_ = false;

  QUndoStack undo_;
  EditTarget target_;
  GridView* grid_;
  ShowPlayer* player_;
  monitor::LampPanel* lamps_ = nullptr;
  QDockWidget* lampDock_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* playMenu_ = nullptr;
  QLabel* controllerState_ = nullptr;
  QLabel* lengthShown_ = nullptr;
  QLabel* cursorShown_ = nullptr;
  QLabel* rangeShown_ = nullptr;
  QLabel* clockShown_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* fitLampsAction_ = nullptr;
  std::vector<QAction*> layoutActions_;
  std::size_t lastChanged_ = 0;  // the first frame the latest step changed
  QString remembered_;           // the path last put first among the recent files
  QMenu* patternsMenu_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* loopAction_ = nullptr;
  QAction* sendAction_ = nullptr;
  QComboBox* patternLamps_ = nullptr;  // "Selected lamps", then each group
  QMenu* selectGroupMenu_ = nullptr;
  QMenu* rowGroupMenu_ = nullptr;
  std::vector<LampGroup> groupsShown_;  // as the lamps box and the menu list them
  // The pattern shown while its box is open: what undoes it, and where.
  std::optional<ShowDocument::Snapshot> preview_;
  std::size_t previewFirst_ = 0;
  std::optional<GridRect> selectionBeforePreview_;  // while a preview that split frames widens it

  SongControls* song_ = nullptr;  // the show's song: its menu, lanes and sound (song_controls.h)
};

}  // namespace editor
