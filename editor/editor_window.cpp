// The window's making: its parts, menus, toolbar and lamp panel, the
// preview's controls and how the window speaks to the user.
#include "editor/editor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QHideEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "editor/byte_limits.h"
#include "editor/editor_messages.h"
#include "editor/editor_messages_controller.h"
#include "editor/platform_words.h"
#include "editor/pattern_dialogs.h"
#include "editor/qt_text.h"
#include "editor/show_player.h"
#include "editor/song_controls.h"
#include "monitor/lamp_panel.h"

namespace editor {
namespace {

// Joins one document to the widgets around it. What the grid reports is turned into commands on
// one undo stack; those commands are handed target_, whose callbacks tell the grid and the player
// which frames changed. The stack's position and its saved mark in turn tell the file session
// whether work is unsaved. Playback runs the other way: the player's signals move the lamp panel,
// the playhead, the clock and the Play action. Menus and toolbars are built first, because later
// parts add themselves to menus and use actions made there.
const QString kWindowTitle = FromUtf8(kWindowName);

}  // namespace

// Members are built in the order the header declares them, so document_ already exists when the
// player is given a reference to it. The session gets a function, not text: the show is written
// out only when that function is called.
EditorWindow::EditorWindow(QWidget* parent)
    : QMainWindow(parent),
      session_([this] { return document_.Save(); }),
      grid_(new GridView(this)),
      player_(new ShowPlayer(document_, this)) {
  setObjectName(QStringLiteral("EditorWindow"));
  // Without a screen, a stand-alone room of 1920 by 1040 is assumed, which DefaultSize turns into
  // a window of 1500 by 1000.
  resize(DefaultSize(screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1920, 1040)));
  target_.document = &document_;
  // The first changed frame is kept for bringIntoView, which runs after an undo or redo and has no
  // other way to know where the step was.
  target_.framesChanged = [this](std::size_t first) {
    lastChanged_ = first;
    grid_->framesChanged(first);
    player_->framesChanged(first);
  };
  target_.lampNamesChanged = [this] { grid_->lampNamesChanged(); };
  target_.lampGroupsChanged = [this] { lampGroupsChanged(); };

  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setDocument(&document_);
  setCentralWidget(grid_);
  // This must come before buildPreview, which adds the lamp panel's toggle to viewMenu_; that
  // pointer is null until the actions are built.
  buildActions();
  buildPreview();
  buildTimeParts();
  buildSong();
  restoreView();
  connect(grid_, &GridView::menuRequested, this, &EditorWindow::showMenu);
  buildRowGroupMenu();

  // One grid cell can become several document cells: if a collapsed group of lamps 4, 5 and 6 is
  // painted at frame 10, the command gets three cells. The size check counts one frame for each
  // grid cell, which is an upper bound, since cells may share a frame. An empty stroke makes no
  // step.
  connect(grid_, &GridView::cellsPainted, this,
          [this](int stroke, const std::vector<GridCell>& cells, std::uint8_t value) {
            std::vector<PaintCommand::Cell> painted;
            painted.reserve(cells.size());
            for (const GridCell& cell : cells) {
              // A collapsed group's row stands for all of the group's lamps.
              if (const LampGroup* group = grid_->rowGroups().rowGroup(cell.lamp)) {
                for (const int lamp : group->lamps) painted.push_back({cell.frame, lamp});
              } else {
                painted.push_back({cell.frame, cell.lamp});
              }
            }
            // Each frame painted may come to be written in the house form.
            if (!painted.empty() && refusedForSize(cells.size() * NewFrameBytesAtMost(FrameContent{}))) return;
            if (!painted.empty()) push(new PaintCommand(target_, stroke, painted, value));
          });
  connect(grid_, &GridView::delayDragged, this, [this](std::size_t frame, std::int32_t delayMs, bool finished) {
    // A drag can report a frame the document does not hold; such a report is dropped before
    // delay() is asked about it.
    if (frame >= document_.frameCount()) return;
    if (document_.delay(frame) == delayMs) {
      // Nothing to change, but a release still ends the drag's step, so the
      // next drag is a step of its own.
      const auto* top =
          undo_.index() > 0 ? dynamic_cast<const DragDelayCommand*>(undo_.command(undo_.index() - 1)) : nullptr;
      // With the delay unchanged, only a release that continues the drag on top of the stack goes
      // on. If a drag went from 50 to 70 ms and is released at 70, the same value is pushed once
      // more with `finished` set, to close that step. A plain click finds no such step and leaves
      // the stack alone.
      if (!finished || top == nullptr || !top->continuedBy(frame)) return;
    }
    // The frame is counted as if it were wholly new, an upper bound for one whose delay alone
    // changes.
    if (refusedForSize(NewFrameBytesAtMost(FrameContent{delayMs, {}}))) return;
    push(new DragDelayCommand(target_, frame, delayMs, finished));
  });
  connect(grid_, &GridView::lampNameRequested, this, &EditorWindow::askLampName);
  connect(grid_, &GridView::selectionChanged, this, [this] {
    // While looping is on, the loop follows the selection, even during playback.
    if (loopAction_->isChecked()) loopChanged();
  });

  // Unsaved work is copied away soon after an edit; the copy goes once
  // nothing is unsaved.
  connect(&undo_, &QUndoStack::indexChanged, this, [this] { session_.workChanged(!undo_.isClean()); });
  // Saving can mark the stack as saved without moving its index, and then indexChanged stays
  // silent. This signal covers that case, so the session also hears that nothing is unsaved.
  connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
    session_.workChanged(!clean);
    changedStateShown();
  });
  connect(&session_, &FileSession::changedByAnother, this, &EditorWindow::fileChangedOnDisk);
  connect(&session_, &FileSession::recoveryStateChanged, this, [this](const std::string& message) {
    // An empty message means there is no trouble to tell of any more, so the old one is taken
    // down. Other messages go to the status bar and standard error without a box, as they may come
    // in the middle of an edit.
    if (message.empty()) {
      statusBar()->clearMessage();
      return;
    }
    std::fprintf(stderr, "%s: %s\n", kProgramName, FromUtf8(message).toLocal8Bit().constData());
    std::fflush(stderr);
    statusBar()->showMessage(FromUtf8(message));
  });

  changedStateShown();
  grid_->setFocus();
}

// Nine tenths of the width up to 1500, and the height less the frame's room. A room of 1366 by 728
// gives 1229 by 688. The height never goes below 480, even where the room is smaller.
QSize EditorWindow::DefaultSize(const QRect& available) {
  constexpr int kFrameRoom = 40;  // the window's own title bar and borders
  return QSize(std::min(1500, available.width() * 9 / 10), std::max(480, available.height() - kFrameRoom));
}

EditorWindow::~EditorWindow() {
  // Nothing the stack says while it empties is an edit: the recovery copy stays.
  disconnect(&undo_, nullptr, this, nullptr);
  // The stack is emptied by hand because target_, declared after undo_, is destroyed before it;
  // here the commands still go while the target they were given exists.
  undo_.clear();
  // As children these would be deleted by the base class, after the window's own members. The grid
  // and the player were both handed document_, so they have to go while it is still there.
  delete song_;
  delete player_;
  delete grid_;
}

// The object name is more than a label: showMenu looks actions up by it. `triggered` may be empty,
// as for actions that are connected to toggled instead, and an empty shortcut is left unset so the
// caller can give several later.
QAction* EditorWindow::makeAction(QMenu* menu, const QString& name, const char* objectName,
                                  const QKeySequence& shortcut, std::function<void()> triggered) {
  auto* action = new QAction(name, this);
  action->setObjectName(QString::fromLatin1(objectName));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // Shortcuts work wherever the focus is in the window, the grid included.
  action->setShortcutContext(Qt::WindowShortcut);
  // The signal's checked flag is dropped; a handler that needs it reads the action, whose state
  // has already flipped by then.
  if (triggered) connect(action, &QAction::triggered, this, [triggered = std::move(triggered)] { triggered(); });
  menu->addAction(action);
  addAction(action);
  return action;
}

void EditorWindow::buildActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QToolBar* files = addToolBar(QStringLiteral("File"));
  files->setObjectName(QStringLiteral("fileToolbar"));
  files->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Puts the very same action on the toolbar, so text, icon and enabled state stay shared with the
  // menu. It returns the action so that calls can be nested.
  const auto withIcon = [this, files](QAction* action, QStyle::StandardPixmap icon) {
    action->setIcon(style()->standardIcon(icon));
    files->addAction(action);
    return action;
  };
  withIcon(makeAction(file, QStringLiteral("&New"), "actionNew", QKeySequence::New, [this] { newShow(); }),
           QStyle::SP_FileIcon);
  withIcon(makeAction(file, QStringLiteral("&Open…"), "actionOpen", QKeySequence::Open, [this] { openShow(); }),
           QStyle::SP_DialogOpenButton);
  recentMenu_ = file->addMenu(QStringLiteral("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
  // Filled once now as well, so the submenu has its entries before it is first about to show.
  fillRecentMenu();
  withIcon(makeAction(file, QStringLiteral("&Save"), "actionSave", QKeySequence::Save, [this] { save(); }),
           QStyle::SP_DialogSaveButton);
  makeAction(file, QStringLiteral("Save &As…"), "actionSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
             [this] { saveAs(); });
  file->addSeparator();
  QAction* quit = makeAction(file, FromUtf8(QuitActionText()), "actionQuit", {}, [this] { close(); });
  quit->setShortcuts(QuitShortcuts());
  // The role lets macOS move the action to the application menu, where its users look for it.
  quit->setMenuRole(QAction::QuitRole);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* undo = undo_.createUndoAction(this, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("actionUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = undo_.createRedoAction(this, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("actionRedo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // These two come from the stack, which enables them and names the step in their text, so they
  // bypass makeAction and get the window-wide shortcut and the menu entry here.
  for (QAction* action : {undo, redo}) {
    action->setShortcutContext(Qt::WindowShortcut);
    edit->addAction(action);
    addAction(action);
  }
  // What an undo or a redo changed is brought into view.
  connect(undo, &QAction::triggered, this, [this] { bringIntoView(undo_.index()); });
  connect(redo, &QAction::triggered, this, [this] { bringIntoView(undo_.index() - 1); });
  // The toolbar's buttons keep their words: the menu's say which step, and
  // would make the toolbar lay itself out again at every edit.
  for (const auto& [menuAction, words, icon] : {std::tuple{undo, QStringLiteral("Undo"), QStyle::SP_ArrowBack},
                                                std::tuple{redo, QStringLiteral("Redo"), QStyle::SP_ArrowForward}}) {
    // A separate action with fixed words that mirrors the menu's. Its enabled state is copied once
    // by hand, since `changed` has not fired yet.
    auto* button = new QAction(style()->standardIcon(icon), words, this);
    button->setEnabled(menuAction->isEnabled());
    // The names unpacked by the loop cannot be captured directly in C++17, hence the copy in the
    // capture. With the button as context, the connection ends when the button does.
    connect(menuAction, &QAction::changed, button, [button, menuAction = menuAction] {
      button->setEnabled(menuAction->isEnabled());
      // The menu's text carries a mnemonic mark that a tooltip would show: "&Undo" becomes "Undo".
      button->setToolTip(menuAction->text().remove(QLatin1Char('&')));
    });
    // The click goes through the menu's action and not straight to the stack, so the changed frame
    // is brought into view here too.
    connect(button, &QAction::triggered, menuAction, &QAction::trigger);
    files->addAction(button);
  }
  edit->addSeparator();
  makeAction(edit, QStringLiteral("Cu&t"), "actionCut", QKeySequence::Cut, [this] { cut(); });
  makeAction(edit, QStringLiteral("&Copy"), "actionCopy", QKeySequence::Copy, [this] { copy(); });
  makeAction(edit, QStringLiteral("&Paste"), "actionPaste", QKeySequence::Paste, [this] { paste(); });
  makeAction(edit, QStringLiteral("Select &All"), "actionSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { grid_->selectAll(); });
  makeAction(edit, QStringLiteral("Select ra&nge…"), "actionSelectRange",
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { selectRange(); });
  makeAction(edit, QStringLiteral("&Go to…"), "actionGoTo", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { goTo(); });
  edit->addSeparator();
  makeAction(edit, QStringLiteral("&Light"), "actionLight", QKeySequence(Qt::Key_1), [this] { light(1); });
  QAction* darken =
      makeAction(edit, QStringLiteral("&Darken"), "actionDarken", QKeySequence(Qt::Key_0), [this] { light(0); });
  // setShortcuts replaces what makeAction set, so the 0 key has to be listed again beside Delete.
  darken->setShortcuts({QKeySequence(Qt::Key_0), QKeySequence(Qt::Key_Delete)});
  makeAction(edit, QStringLiteral("Lamp na&me…"), "actionLampName", {}, [this] { askLampName(grid_->cursor().lamp); });

  QMenu* framesMenu = menuBar()->addMenu(QStringLiteral("F&rames"));
  makeAction(framesMenu, QStringLiteral("&Insert frame"), "actionInsertFrame", QKeySequence(Qt::Key_Insert),
             [this] { insertFrame(); });
  makeAction(framesMenu, QStringLiteral("&Remove frames"), "actionRemoveFrames",
             QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { removeFrames(); });
  makeAction(framesMenu, QStringLiteral("Set &delay…"), "actionSetDelay", QKeySequence(Qt::CTRL | Qt::Key_D),
             [this] { setDelay(); });
  framesMenu->addSeparator();
  makeAction(framesMenu, QStringLiteral("Set show &length…"), "actionShowLength", {}, [this] { setShowLength(); });
  makeAction(framesMenu, QStringLiteral("&Append…"), "actionAppend", {}, [this] { appendFrames(); });

  QMenu* patterns = menuBar()->addMenu(QStringLiteral("&Patterns"));
  // Kept so that showMenu can offer the same menu on a right click.
  patternsMenu_ = patterns;
  QToolBar* toolbar = addToolBar(QStringLiteral("Patterns"));
  toolbar->setObjectName(QStringLiteral("patternsToolbar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  buildPatterns(patterns, toolbar);
  toolbar->addAction(
      makeAction(patterns, QStringLiteral("R&epeat frames…"), "actionPatternRepeat", {}, [this] { repeatFrames(); }));

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  // An action group is exclusive by default, so choosing one layout unchecks the other.
  auto* layouts = new QActionGroup(this);
  QAction* framesLayout = makeAction(view, QStringLiteral("&Frames"), "actionFramesLayout", {},
                                     [this] { grid_->setLayout(GridView::Layout::kFrames); });
  QAction* timeLayout = makeAction(view, QStringLiteral("&Time"), "actionTimeLayout", {},
                                   [this] { grid_->setLayout(GridView::Layout::kTime); });
  for (QAction* action : {framesLayout, timeLayout}) {
    action->setCheckable(true);
    layouts->addAction(action);
  }
  // Checking from code emits toggled but not triggered, so setLayout is not called here; the mark
  // merely shows the layout the window starts with.
  framesLayout->setChecked(true);
  view->addSeparator();
  QAction* zoomIn = makeAction(view, QStringLiteral("Zoom &in"), "actionZoomIn", {}, [this] { grid_->zoomIn(); });
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  makeAction(view, QStringLiteral("Zoom &out"), "actionZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus),
             [this] { grid_->zoomOut(); });
  makeAction(view, QStringLiteral("&Zoom to fit"), "actionZoomToFit", QKeySequence(Qt::CTRL | Qt::Key_0),
             [this] { grid_->zoomToFit(); });
  view->addSeparator();
  QAction* fitLamps = makeAction(view, QStringLiteral("Fit lamps to &height"), "actionFitLamps", {}, {});
  fitLamps->setCheckable(true);
  fitLamps->setChecked(true);
  // Connected after the first check, so the grid hears only of later changes.
  connect(fitLamps, &QAction::toggled, grid_, &GridView::setFitLampsToHeight);
  fitLampsAction_ = fitLamps;
  view->addSeparator();
  viewMenu_ = view;

  QMenu* play = menuBar()->addMenu(QStringLiteral("P&lay"));
  playMenu_ = play;
  playAction_ =
      makeAction(play, QStringLiteral("&Play"), "actionPlay", QKeySequence(Qt::Key_Space), [this] { playOrStop(); });
  withIcon(playAction_, QStyle::SP_MediaPlay);
  loopAction_ = makeAction(play, QStringLiteral("&Loop selection"), "actionLoop", {}, [this] { loopChanged(); });
  loopAction_->setCheckable(true);
  play->addSeparator();
  auto* speeds = new QActionGroup(this);
  const std::pair<QString, int> speedChoices[] = {
      {QStringLiteral("&Full speed"), 1}, {QStringLiteral("&Half speed"), 2}, {QStringLiteral("&Quarter speed"), 4}};
  // The number is how many times slower the show plays: 1, 2 or 4. Each action is first named
  // alike and then given a name of its own, such as actionSpeed2. Marking full speed at the start
  // does not call the player.
  for (const auto& [name, slowdown] : speedChoices) {
    QAction* speed =
        makeAction(play, name, "actionSpeed", {}, [this, slowdown = slowdown] { player_->setSlowdown(slowdown); });
    speed->setObjectName(QStringLiteral("actionSpeed%1").arg(slowdown));
    speed->setCheckable(true);
    speed->setChecked(slowdown == 1);
    speeds->addAction(speed);
  }
  play->addSeparator();
  sendAction_ =
      makeAction(play, QStringLiteral("&Send to the controller"), "actionSend", QKeySequence(Qt::CTRL | Qt::Key_L), {});
  sendAction_->setCheckable(true);
  // Connected to toggled, which also fires when code changes the check mark. Code that unchecks it
  // after a failure therefore blocks its signals.
  connect(sendAction_, &QAction::toggled, this, &EditorWindow::sendingToggled);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  makeAction(help, QStringLiteral("&Manual"), "actionManual", QKeySequence::HelpContents, [this] { showManual(); });
  QAction* about = makeAction(help, QStringLiteral("&About Orvanelle"), "actionAbout", {}, [this] { showAbout(); });
  about->setMenuRole(QAction::AboutRole);
  layoutActions_ = {framesLayout, timeLayout};
}

void EditorWindow::buildPreview() {
  // Made without a parent; the dock takes ownership in setWidget.
  lamps_ = new monitor::LampPanel;
  lamps_->setObjectName(QStringLiteral("lampPanel"));
  lampDock_ = new QDockWidget(QStringLiteral("Lamps"), this);
  lampDock_->setObjectName(QStringLiteral("lampDock"));
  lampDock_->setWidget(lamps_);
  lampDock_->setFocusPolicy(Qt::NoFocus);
  addDockWidget(Qt::BottomDockWidgetArea, lampDock_);
  // The dock's own action, which follows the panel's visibility even when the user closes it by
  // its title bar.
  QAction* toggle = lampDock_->toggleViewAction();
  toggle->setText(QStringLiteral("&Lamp panel"));
  toggle->setObjectName(QStringLiteral("actionLampPanel"));
  viewMenu_->addAction(toggle);

  controllerState_ = new QLabel(this);
  controllerState_->setObjectName(QStringLiteral("controllerState"));
  statusBar()->addPermanentWidget(controllerState_);
  showControllerState(FromUtf8(NotSendingText()));

  connect(player_, &ShowPlayer::frameShown, this,
          [this](std::size_t frame, const monitor::LampPanel::FrameData& lamps) {
            lamps_->setFrame(lamps);
            grid_->setPlayhead(frame);
            showClock(frame);
          });
  // The Play action changes only on the player's word, not in playOrStop, so it is right as well
  // when playback ends by itself. On a stop the playhead is taken away and the readout returns to
  // the cursor's frame.
  connect(player_, &ShowPlayer::playingChanged, this, [this](bool playing) {
    playAction_->setText(playing ? QStringLiteral("&Stop") : QStringLiteral("&Play"));
    playAction_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    clockShown_->setVisible(playing);
    if (!playing) {
      grid_->setPlayhead(std::nullopt);
      showCursorFrame();
      if (song_) song_->previewStopped();
    }
  });
  connect(player_, &ShowPlayer::controllerLost, this, [this](const QString&) {
    // Without the blocker, unchecking would run sendingToggled and call on the player again about
    // the controller it has just lost.
    const QSignalBlocker blocker(sendAction_);
    sendAction_->setChecked(false);
    showControllerState(controllerProblemText());
  });
}

void EditorWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // A spontaneous hide comes from the window system, as when the window is minimized. The view is
  // kept only when the program itself hides the window, which closing does.
  if (!event->spontaneous()) keepView();
}

// Preview and output.

void EditorWindow::playOrStop() {
  if (player_->isPlaying()) {
    player_->stop();
  } else {
    // A loop plays from the selection's first frame.
    const GridRect selection = grid_->selection();
    // With looping on and frames 20 to 29 selected, playback starts at 20 even if the cursor is on
    // 25; with looping off it starts at 25.
    const std::size_t frame =
        loopAction_->isChecked() && !selection.empty() ? selection.firstFrame : grid_->cursor().frame;
    player_->play(frame);
    // An empty rectangle, with a frame count of 0, tells the song that there is no loop.
    const GridRect loop = loopAction_->isChecked() ? grid_->targetFrames() : GridRect{};
    song_->previewStarted(frame, player_->slowdown(), loop.firstFrame, loop.frameCount);
  }
}

// Runs both when the action is triggered and when the selection changes under a checked loop. A
// frame count of 0 turns the player's loop off.
void EditorWindow::loopChanged() {
  if (loopAction_->isChecked()) {
    const GridRect frames = grid_->targetFrames();
    player_->setLoop(frames.firstFrame, frames.frameCount);
  } else {
    player_->setLoop(0, 0);
  }
}

void EditorWindow::sendingToggled(bool on) {
  // The player has the last word: if it cannot do what was asked, the check mark is taken back
  // with signals blocked, so this method is not entered a second time, and the reason takes the
  // place of the state.
  if (!player_->setSendingToController(on)) {
    const QSignalBlocker blocker(sendAction_);
    sendAction_->setChecked(false);
    showControllerState(controllerProblemText());
    return;
  }
  // The port's name is asked for only after the player has agreed to send.
  showControllerState(FromUtf8(on ? SendingText(Utf8(player_->portName())) : NotSendingText()));
}

void EditorWindow::showControllerState(const QString& text) { controllerState_->setText(text); }

// Meant to be called once the player has reported a failure. The link's failure is put into words
// when it names a port or is marked unnamed; otherwise the player's own message is used.
QString EditorWindow::controllerProblemText() const {
  const device::SerialLink::Failure failure = player_->controllerFailure();
  // A port that never answered said nothing of its own: the player's words say so.
  if (failure.port.isEmpty() && !failure.unnamed) return player_->controllerMessage();
  return ControllerFailureText(failure);
}

// Messages.

void EditorWindow::report(const std::string& message) {
  // Written before the box opens, because the box holds this call until it is dismissed.
  std::fprintf(stderr, "%s: %s\n", kProgramName, FromUtf8(message).toLocal8Bit().constData());
  std::fflush(stderr);
  QMessageBox::warning(this, kWindowTitle, FromUtf8(message));
}

// Built by hand because the ready-made question box gives no hold on its buttons, and the Discard
// button may need other words. The call waits for the answer and returns the button chosen.
QMessageBox::StandardButton EditorWindow::ask(const std::string& question, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
  QMessageBox box(QMessageBox::Question, kWindowTitle, FromUtf8(question), buttons, this);
  box.setDefaultButton(defaultButton);
  // Where the platform names the button that drops unsaved work its own way ("Don't Save").
  if (QAbstractButton* discard = box.button(QMessageBox::Discard); discard != nullptr && !DiscardText().empty()) {
    discard->setText(FromUtf8(DiscardText()));
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The name without its folders, so "shows/spring.txt" is shown as "spring.txt"; a show without a
// path gets the untitled name.
QString EditorWindow::shownName() const {
  return session_.path().isEmpty() ? QString::fromUtf8(kUntitledName) : QFileInfo(session_.path()).fileName();
}

// The mark the user's locale puts in 1.5 or 1,5, which paste passes on for reading numbers from
// the clipboard.
std::string EditorWindow::decimalSeparator() const { return QLocale().decimalPoint().toLocal8Bit().toStdString(); }

}  // namespace editor
