// The window's making: its parts, menus, toolbar and lamp panel, the
// preview's controls and how the window speaks to the user.
#include "editor/editor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>
#include <utility>

#include "editor/editor_messages.h"
#include "editor/pattern_dialogs.h"
#include "editor/qt_text.h"
#include "editor/show_player.h"
#include "editor/song_controls.h"
#include "monitor/lamp_panel.h"

namespace editor {
namespace {

const QString kWindowTitle = FromUtf8(kWindowName);

}  // namespace

EditorWindow::EditorWindow(QWidget* parent)
    : QMainWindow(parent), grid_(new GridView(this)), player_(new ShowPlayer(document_, this)) {
  setObjectName(QStringLiteral("EditorWindow"));
  resize(1200, 720);
  target_.document = &document_;
  target_.framesChanged = [this](std::size_t first) { grid_->framesChanged(first); };
  target_.lampNamesChanged = [this] { grid_->lampNamesChanged(); };

  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setDocument(&document_);
  setCentralWidget(grid_);
  buildActions();
  buildPreview();
  buildSong();

  connect(grid_, &GridView::cellsPainted, this,
          [this](int stroke, const std::vector<GridCell>& cells, std::uint8_t value) {
            std::vector<PaintCommand::Cell> painted;
            painted.reserve(cells.size());
            for (const GridCell& cell : cells) painted.push_back({cell.frame, cell.lamp});
            if (!painted.empty()) push(new PaintCommand(target_, stroke, painted, value));
          });
  connect(grid_, &GridView::delayDragged, this, [this](std::size_t frame, std::int32_t delayMs, bool finished) {
    if (frame >= document_.frameCount()) return;
    if (document_.delay(frame) == delayMs) {
      // Nothing to change, but a release still ends the drag's step, so the
      // next drag is a step of its own.
      const auto* top =
          undo_.index() > 0 ? dynamic_cast<const DragDelayCommand*>(undo_.command(undo_.index() - 1)) : nullptr;
      if (!finished || top == nullptr || !top->continuedBy(frame)) return;
    }
    push(new DragDelayCommand(target_, frame, song_->snappedDelay(frame, delayMs), finished));
  });
  connect(grid_, &GridView::lampNameRequested, this, &EditorWindow::askLampName);
  connect(grid_, &GridView::selectionChanged, this, [this] {
    if (loopAction_->isChecked()) loopChanged();
  });

  // Unsaved work is copied away soon after the last edit; the copy goes once
  // nothing is unsaved.
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryDelayMs);
  connect(&recoveryTimer_, &QTimer::timeout, this, &EditorWindow::writeRecovery);
  connect(&undo_, &QUndoStack::indexChanged, this, [this] {
    if (!undo_.isClean()) recoveryTimer_.start();
  });
  connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
    if (clean) {
      recoveryTimer_.stop();
      recovery_.remove();
    }
    changedStateShown();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &EditorWindow::fileChangedOnDisk);

  recovery_.setShow({});
  changedStateShown();
  grid_->setFocus();
}

EditorWindow::~EditorWindow() {
  // Nothing the stack says while it empties is an edit: the recovery copy stays.
  disconnect(&undo_, nullptr, this, nullptr);
  undo_.clear();
  delete song_;
  delete player_;
  delete grid_;
}

QAction* EditorWindow::makeAction(QMenu* menu, const QString& name, const char* objectName,
                                  const QKeySequence& shortcut, std::function<void()> triggered) {
  auto* action = new QAction(name, this);
  action->setObjectName(QString::fromLatin1(objectName));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // Shortcuts work wherever the focus is in the window, the grid included.
  action->setShortcutContext(Qt::WindowShortcut);
  if (triggered) connect(action, &QAction::triggered, this, [triggered = std::move(triggered)] { triggered(); });
  menu->addAction(action);
  addAction(action);
  return action;
}

void EditorWindow::buildActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  makeAction(file, QStringLiteral("&New"), "actionNew", QKeySequence::New, [this] { newShow(); });
  makeAction(file, QStringLiteral("&Open…"), "actionOpen", QKeySequence::Open, [this] { openShow(); });
  makeAction(file, QStringLiteral("&Save"), "actionSave", QKeySequence::Save, [this] { save(); });
  makeAction(file, QStringLiteral("Save &As…"), "actionSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
             [this] { saveAs(); });
  file->addSeparator();
  makeAction(file, QStringLiteral("&Quit"), "actionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* undo = undo_.createUndoAction(this, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("actionUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = undo_.createRedoAction(this, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("actionRedo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {undo, redo}) {
    action->setShortcutContext(Qt::WindowShortcut);
    edit->addAction(action);
    addAction(action);
  }
  edit->addSeparator();
  makeAction(edit, QStringLiteral("Cu&t"), "actionCut", QKeySequence::Cut, [this] { cut(); });
  makeAction(edit, QStringLiteral("&Copy"), "actionCopy", QKeySequence::Copy, [this] { copy(); });
  makeAction(edit, QStringLiteral("&Paste"), "actionPaste", QKeySequence::Paste, [this] { paste(); });
  makeAction(edit, QStringLiteral("Select &All"), "actionSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { grid_->selectAll(); });
  edit->addSeparator();
  makeAction(edit, QStringLiteral("&Light"), "actionLight", QKeySequence(Qt::Key_1), [this] { light(1); });
  makeAction(edit, QStringLiteral("&Darken"), "actionDarken", QKeySequence(Qt::Key_0), [this] { light(0); });
  makeAction(edit, QStringLiteral("&Insert frame"), "actionInsertFrame", QKeySequence(Qt::Key_Insert),
             [this] { insertFrame(); });
  makeAction(edit, QStringLiteral("&Remove frames"), "actionRemoveFrames", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
             [this] { removeFrames(); });
  makeAction(edit, QStringLiteral("Set d&elay…"), "actionSetDelay", QKeySequence(Qt::CTRL | Qt::Key_D),
             [this] { setDelay(); });
  makeAction(edit, QStringLiteral("Lamp &name…"), "actionLampName", {}, [this] { askLampName(grid_->cursor().lamp); });

  QMenu* patterns = menuBar()->addMenu(QStringLiteral("&Patterns"));
  QToolBar* toolbar = addToolBar(QStringLiteral("Patterns"));
  toolbar->setObjectName(QStringLiteral("patternsToolbar"));
  const auto pattern = [&](const QString& name, const char* objectName, std::function<void()> triggered) {
    toolbar->addAction(makeAction(patterns, name, objectName, {}, std::move(triggered)));
  };
  const auto frames = [this] { return grid_->target().frameCount; };
  pattern(QStringLiteral("On"), "actionPatternOn",
          [this, frames] { applyToTarget(PatternStepName("On", frames()), LightAll); });
  pattern(QStringLiteral("Off"), "actionPatternOff",
          [this, frames] { applyToTarget(PatternStepName("Off", frames()), DarkenAll); });
  pattern(QStringLiteral("Invert"), "actionPatternInvert",
          [this, frames] { applyToTarget(PatternStepName("Invert", frames()), Invert); });
  pattern(QStringLiteral("Chase…"), "actionPatternChase", [this, frames] {
    if (const auto settings = AskChase(this)) {
      applyToTarget(PatternStepName("Chase", frames()), [&](std::vector<Lamps>& lamps, LampRange range) {
        Chase(lamps, range, settings->run, settings->direction);
      });
    }
  });
  pattern(QStringLiteral("Fill…"), "actionPatternFill", [this, frames] {
    if (const auto direction = AskFillDirection(this)) {
      applyToTarget(PatternStepName("Fill", frames()),
                    [&](std::vector<Lamps>& lamps, LampRange range) { Fill(lamps, range, *direction); });
    }
  });
  pattern(QStringLiteral("Alternate"), "actionPatternAlternate",
          [this, frames] { applyToTarget(PatternStepName("Alternate", frames()), Alternate); });
  pattern(QStringLiteral("Random…"), "actionPatternRandom", [this, frames] {
    if (const auto settings = AskScatter(this)) {
      applyToTarget(PatternStepName("Random", frames()), [&](std::vector<Lamps>& lamps, LampRange range) {
        Scatter(lamps, range, settings->percent, settings->seed);
      });
    }
  });
  pattern(QStringLiteral("Shift…"), "actionPatternShift", [this, frames] {
    if (const auto places = AskPlaces(this, "Shift")) {
      applyToTarget(PatternStepName("Shift", frames()),
                    [&](std::vector<Lamps>& lamps, LampRange range) { Shift(lamps, range, *places); });
    }
  });
  pattern(QStringLiteral("Rotate…"), "actionPatternRotate", [this, frames] {
    if (const auto places = AskPlaces(this, "Rotate")) {
      applyToTarget(PatternStepName("Rotate", frames()),
                    [&](std::vector<Lamps>& lamps, LampRange range) { Rotate(lamps, range, *places); });
    }
  });
  pattern(QStringLiteral("Mirror"), "actionPatternMirror",
          [this, frames] { applyToTarget(PatternStepName("Mirror", frames()), Mirror); });
  pattern(QStringLiteral("Repeat frames…"), "actionPatternRepeat", [this] { repeatFrames(); });

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  auto* layouts = new QActionGroup(this);
  QAction* framesLayout = makeAction(view, QStringLiteral("&Frames"), "actionFramesLayout", {},
                                     [this] { grid_->setLayout(GridView::Layout::kFrames); });
  QAction* timeLayout = makeAction(view, QStringLiteral("&Time"), "actionTimeLayout", {},
                                   [this] { grid_->setLayout(GridView::Layout::kTime); });
  for (QAction* action : {framesLayout, timeLayout}) {
    action->setCheckable(true);
    layouts->addAction(action);
  }
  framesLayout->setChecked(true);
  view->addSeparator();
  QAction* zoomIn = makeAction(view, QStringLiteral("Zoom &in"), "actionZoomIn", {}, [this] { grid_->zoomIn(); });
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  makeAction(view, QStringLiteral("Zoom &out"), "actionZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus),
             [this] { grid_->zoomOut(); });
  view->addSeparator();
  viewMenu_ = view;

  QMenu* play = menuBar()->addMenu(QStringLiteral("P&lay"));
  playMenu_ = play;
  playAction_ =
      makeAction(play, QStringLiteral("&Play"), "actionPlay", QKeySequence(Qt::Key_Space), [this] { playOrStop(); });
  loopAction_ = makeAction(play, QStringLiteral("&Loop selection"), "actionLoop", {}, [this] { loopChanged(); });
  loopAction_->setCheckable(true);
  play->addSeparator();
  auto* speeds = new QActionGroup(this);
  const std::pair<QString, int> speedChoices[] = {
      {QStringLiteral("Speed 1×"), 1}, {QStringLiteral("Speed ½×"), 2}, {QStringLiteral("Speed ¼×"), 4}};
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
  connect(sendAction_, &QAction::toggled, this, &EditorWindow::sendingToggled);
}

void EditorWindow::buildPreview() {
  lamps_ = new monitor::LampPanel;
  lamps_->setObjectName(QStringLiteral("lampPanel"));
  lampDock_ = new QDockWidget(QStringLiteral("Lamps"), this);
  lampDock_->setObjectName(QStringLiteral("lampDock"));
  lampDock_->setWidget(lamps_);
  lampDock_->setFocusPolicy(Qt::NoFocus);
  addDockWidget(Qt::BottomDockWidgetArea, lampDock_);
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
          });
  connect(player_, &ShowPlayer::playingChanged, this, [this](bool playing) {
    playAction_->setText(playing ? QStringLiteral("&Stop") : QStringLiteral("&Play"));
    if (!playing) grid_->setPlayhead(std::nullopt);
    if (!playing && song_) song_->previewStopped();
  });
  connect(player_, &ShowPlayer::controllerLost, this, [this](const QString& message) {
    const QSignalBlocker blocker(sendAction_);
    sendAction_->setChecked(false);
    showControllerState(message);
  });
}

// Preview and output.

void EditorWindow::playOrStop() {
  if (player_->isPlaying()) {
    player_->stop();
  } else {
    const std::size_t frame = grid_->cursor().frame;
    player_->play(frame);
    const GridRect loop = loopAction_->isChecked() ? grid_->targetFrames() : GridRect{};
    song_->previewStarted(frame, player_->slowdown(), loop.firstFrame, loop.frameCount);
  }
}

void EditorWindow::loopChanged() {
  if (loopAction_->isChecked()) {
    const GridRect frames = grid_->targetFrames();
    player_->setLoop(frames.firstFrame, frames.frameCount);
  } else {
    player_->setLoop(0, 0);
  }
}

void EditorWindow::sendingToggled(bool on) {
  if (!player_->setSendingToController(on)) {
    const QSignalBlocker blocker(sendAction_);
    sendAction_->setChecked(false);
    showControllerState(player_->controllerMessage());
    return;
  }
  showControllerState(FromUtf8(on ? SendingText() : NotSendingText()));
}

void EditorWindow::showControllerState(const QString& text) { controllerState_->setText(text); }

// Messages.

void EditorWindow::report(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, FromUtf8(message).toLocal8Bit().constData());
  std::fflush(stderr);
  QMessageBox::warning(this, kWindowTitle, FromUtf8(message));
}

QMessageBox::StandardButton EditorWindow::ask(const std::string& question, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
  QMessageBox box(QMessageBox::Question, kWindowTitle, FromUtf8(question), buttons, this);
  box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString EditorWindow::shownName() const {
  return path_.isEmpty() ? QString::fromUtf8(kUntitledName) : QFileInfo(path_).fileName();
}

std::string EditorWindow::decimalSeparator() const { return QLocale().decimalPoint().toLocal8Bit().toStdString(); }

}  // namespace editor
