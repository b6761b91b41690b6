#include "editor/editor_window.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

#include "editor/editor_messages.h"
#include "editor/lamp_clipboard.h"
#include "editor/pattern_dialogs.h"
#include "editor/show_player.h"
#include "monitor/lamp_panel.h"

namespace editor {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

const QString kWindowTitle = QString::fromUtf8(kWindowName);

// Every lamp of every frame of `rect`, lamp 1 first.
std::size_t CellCount(const GridRect& rect) { return rect.frameCount * static_cast<std::size_t>(rect.lampCount); }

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

  connect(grid_, &GridView::cellsPainted, this,
          [this](int stroke, const std::vector<GridCell>& cells, std::uint8_t value) {
            std::vector<PaintCommand::Cell> painted;
            painted.reserve(cells.size());
            for (const GridCell& cell : cells) painted.push_back({cell.frame, cell.lamp});
            if (!painted.empty()) push(new PaintCommand(target_, stroke, painted, value));
          });
  connect(grid_, &GridView::delayDragged, this, [this](std::size_t frame, std::int32_t delayMs, bool finished) {
    if (frame >= document_.frameCount() || document_.delay(frame) == delayMs) return;
    push(new DragDelayCommand(target_, frame, delayMs, finished));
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
  delete player_;
  delete grid_;
}

QAction* EditorWindow::addAction(QMenu* menu, const QString& name, const char* objectName,
                                 const QKeySequence& shortcut, std::function<void()> triggered) {
  auto* action = new QAction(name, this);
  action->setObjectName(QString::fromLatin1(objectName));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // Shortcuts work wherever the focus is in the window, the grid included.
  action->setShortcutContext(Qt::WindowShortcut);
  if (triggered) connect(action, &QAction::triggered, this, [triggered = std::move(triggered)] { triggered(); });
  menu->addAction(action);
  QMainWindow::addAction(action);
  return action;
}

void EditorWindow::buildActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  addAction(file, QStringLiteral("&New"), "actionNew", QKeySequence::New, [this] { newShow(); });
  addAction(file, QStringLiteral("&Open…"), "actionOpen", QKeySequence::Open, [this] { openShow(); });
  addAction(file, QStringLiteral("&Save"), "actionSave", QKeySequence::Save, [this] { save(); });
  addAction(file, QStringLiteral("Save &As…"), "actionSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [this] { saveAs(); });
  file->addSeparator();
  addAction(file, QStringLiteral("&Quit"), "actionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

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
    QMainWindow::addAction(action);
  }
  edit->addSeparator();
  addAction(edit, QStringLiteral("Cu&t"), "actionCut", QKeySequence::Cut, [this] { cut(); });
  addAction(edit, QStringLiteral("&Copy"), "actionCopy", QKeySequence::Copy, [this] { copy(); });
  addAction(edit, QStringLiteral("&Paste"), "actionPaste", QKeySequence::Paste, [this] { paste(); });
  addAction(edit, QStringLiteral("Select &All"), "actionSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
            [this] { grid_->selectAll(); });
  edit->addSeparator();
  addAction(edit, QStringLiteral("&Light"), "actionLight", QKeySequence(Qt::Key_1), [this] { light(1); });
  addAction(edit, QStringLiteral("&Darken"), "actionDarken", QKeySequence(Qt::Key_0), [this] { light(0); });
  addAction(edit, QStringLiteral("&Insert frame"), "actionInsertFrame", QKeySequence(Qt::Key_Insert),
            [this] { insertFrame(); });
  addAction(edit, QStringLiteral("&Remove frames"), "actionRemoveFrames", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
            [this] { removeFrames(); });
  addAction(edit, QStringLiteral("Set d&elay…"), "actionSetDelay", QKeySequence(Qt::CTRL | Qt::Key_D),
            [this] { setDelay(); });
  addAction(edit, QStringLiteral("Lamp &name…"), "actionLampName", {}, [this] { askLampName(grid_->cursor().lamp); });

  QMenu* patterns = menuBar()->addMenu(QStringLiteral("&Patterns"));
  QToolBar* toolbar = addToolBar(QStringLiteral("Patterns"));
  toolbar->setObjectName(QStringLiteral("patternsToolbar"));
  const auto pattern = [&](const QString& name, const char* objectName, std::function<void()> triggered) {
    toolbar->addAction(addAction(patterns, name, objectName, {}, std::move(triggered)));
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
  QAction* framesLayout = addAction(view, QStringLiteral("&Frames"), "actionFramesLayout", {},
                                    [this] { grid_->setLayout(GridView::Layout::kFrames); });
  QAction* timeLayout = addAction(view, QStringLiteral("&Time"), "actionTimeLayout", {},
                                  [this] { grid_->setLayout(GridView::Layout::kTime); });
  for (QAction* action : {framesLayout, timeLayout}) {
    action->setCheckable(true);
    layouts->addAction(action);
  }
  framesLayout->setChecked(true);
  view->addSeparator();
  QAction* zoomIn = addAction(view, QStringLiteral("Zoom &in"), "actionZoomIn", {}, [this] { grid_->zoomIn(); });
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  addAction(view, QStringLiteral("Zoom &out"), "actionZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [this] { grid_->zoomOut(); });
  view->addSeparator();
  viewMenu_ = view;

  QMenu* play = menuBar()->addMenu(QStringLiteral("P&lay"));
  playAction_ = addAction(play, QStringLiteral("&Play"), "actionPlay", QKeySequence(Qt::Key_Space),
                          [this] { playOrStop(); });
  loopAction_ = addAction(play, QStringLiteral("&Loop selection"), "actionLoop", {}, [this] { loopChanged(); });
  loopAction_->setCheckable(true);
  play->addSeparator();
  auto* speeds = new QActionGroup(this);
  const std::pair<QString, int> speedChoices[] = {
      {QStringLiteral("Speed 1×"), 1}, {QStringLiteral("Speed ½×"), 2}, {QStringLiteral("Speed ¼×"), 4}};
  for (const auto& [name, slowdown] : speedChoices) {
    QAction* speed = addAction(play, name, "actionSpeed", {}, [this, slowdown = slowdown] {
      player_->setSlowdown(slowdown);
    });
    speed->setObjectName(QStringLiteral("actionSpeed%1").arg(slowdown));
    speed->setCheckable(true);
    speed->setChecked(slowdown == 1);
    speeds->addAction(speed);
  }
  play->addSeparator();
  sendAction_ = addAction(play, QStringLiteral("&Send to the controller"), "actionSend",
                          QKeySequence(Qt::CTRL | Qt::Key_L), {});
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
  });
  connect(player_, &ShowPlayer::controllerLost, this, [this](const QString& message) {
    const QSignalBlocker blocker(sendAction_);
    sendAction_->setChecked(false);
    showControllerState(message);
  });
}

// Files.

void EditorWindow::start(const QString& path) {
  if (!path.isEmpty()) {
    openFile(path);
    return;
  }
  const std::optional<QString> left = RecoveryFile::leftUntitled();
  if (left) offerRecovery(*left);
}

bool EditorWindow::openFile(const QString& path) {
  const ReadResult read = ReadShowFile(path);
  if (!read.read) {
    report(read.message);
    return false;
  }
  const QFileInfo file(path);
  auto opened = ShowDocument::Open(read.bytes, {Utf8(file.fileName()), decimalSeparator()});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    report(error->message);
    return false;
  }
  adopt(std::move(std::get<ShowDocument>(opened)), file.absoluteFilePath());
  if (const std::optional<QString> left = RecoveryFile::leftFor(path_)) offerRecovery(*left);
  return true;
}

void EditorWindow::adopt(ShowDocument document, const QString& path) {
  player_->stop();
  undo_.clear();
  document_ = std::move(document);
  grid_->setDocument(&document_);
  grid_->framesChanged(0);
  grid_->lampNamesChanged();
  player_->setDocument(document_);
  loopAction_->setChecked(false);  // the loop was the old show's
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_ = path;
  recovery_.setShow(path_);
  changedOnDisk_ = false;
  if (!path_.isEmpty()) {
    stamp_ = StampOf(path_);
    watch(path_);
  } else {
    stamp_ = {};
  }
  changedStateShown();
}

void EditorWindow::offerRecovery(const QString& copyPath) {
  QMessageBox box(QMessageBox::Question, kWindowTitle, FromUtf8(RecoveryQuestion(Utf8(shownName()))),
                  QMessageBox::NoButton, this);
  QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QMessageBox::Discard);
  box.setDefaultButton(restore);
  box.exec();
  // A box closed unanswered (the program asked to end meanwhile) keeps the copy for next time.
  if (box.clickedButton() == discard) RecoveryFile::discard(copyPath);
  if (box.clickedButton() != restore) return;
  const ReadResult read = ReadShowFile(copyPath);
  if (!read.read) {
    report(read.message);
    return;
  }
  auto opened = ShowDocument::Open(read.bytes, {Utf8(shownName()), decimalSeparator()});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    report(error->message);
    return;
  }
  adopt(std::move(std::get<ShowDocument>(opened)), path_);
  // Restored work is unsaved work, though no step has been taken yet.
  undo_.resetClean();
  changedStateShown();
  writeRecovery();
  if (copyPath != recovery_.path()) RecoveryFile::discard(copyPath);
}

void EditorWindow::newShow() {
  if (!keepOrDropWork()) return;
  adopt(ShowDocument(), {});
}

void EditorWindow::openShow() {
  if (!keepOrDropWork()) return;
  const QString start = path_.isEmpty() ? QDir::currentPath() : QFileInfo(path_).path();
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open show"), start,
                                                    QString::fromUtf8(kFileFilter));
  if (!path.isEmpty()) openFile(path);
}

bool EditorWindow::save() {
  if (path_.isEmpty()) return saveAs();
  return saveTo(path_);
}

bool EditorWindow::saveAs() {
  const QString suggested = path_.isEmpty() ? QDir::current().filePath(QString::fromUtf8(kSuggestedName)) : path_;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save show as"), suggested,
                                                    QString::fromUtf8(kFileFilter));
  if (path.isEmpty()) return false;
  return saveTo(QFileInfo(path).absoluteFilePath());
}

bool EditorWindow::saveTo(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const FileStamp onDisk = StampOf(path);
  if (path == path_ && onDisk.exists && (changedOnDisk_ || onDisk != stamp_)) {
    if (ask(OverwriteChangedQuestion(Utf8(name)), QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) !=
        QMessageBox::Yes) {
      return false;
    }
  }
  const std::string failure = SaveShowFile(path, document_.Save());
  if (!failure.empty()) {
    report(CannotSaveMessage(Utf8(name), failure));
    return false;
  }
  document_.MarkSaved();
  // The copy of the work as it was named goes with the unsaved state.
  undo_.setClean();
  recovery_.remove();
  if (path_ != path) {
    if (!path_.isEmpty()) watcher_.removePath(path_);
    path_ = path;
    recovery_.setShow(path_);
    recovery_.remove();
  }
  stamp_ = StampOf(path_);
  changedOnDisk_ = false;
  watch(path_);
  changedStateShown();
  return true;
}

bool EditorWindow::keepOrDropWork() {
  if (!hasUnsavedChanges()) return true;
  switch (ask(UnsavedChangesQuestion(Utf8(shownName())), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
              QMessageBox::Save)) {
    case QMessageBox::Save:
      return save();
    case QMessageBox::Discard:
      recoveryTimer_.stop();
      recovery_.remove();
      return true;
    default:
      return false;
  }
}

void EditorWindow::writeRecovery() {
  if (!hasUnsavedChanges()) return;
  const std::string failure = recovery_.write(document_.Save());
  if (failure.empty()) return;
  const std::string message = CannotWriteRecoveryMessage(failure);
  std::fprintf(stderr, "%s: %s\n", kProgramName, FromUtf8(message).toLocal8Bit().constData());
  std::fflush(stderr);
  statusBar()->showMessage(FromUtf8(message));
}

void EditorWindow::watch(const QString& path) {
  // A file replaced by a save (its own or another program's) is a new file to watch.
  watcher_.removePath(path);
  if (QFileInfo::exists(path)) watcher_.addPath(path);
}

void EditorWindow::fileChangedOnDisk() {
  if (path_.isEmpty() || askingAboutDisk_) return;
  watch(path_);
  const FileStamp now = StampOf(path_);
  if (now == stamp_) return;  // this window's own save
  stamp_ = now;
  // A file taken away leaves nothing to overwrite: the next save writes it again.
  if (!now.exists) return;
  askingAboutDisk_ = true;
  const std::string name = Utf8(shownName());
  if (!hasUnsavedChanges()) {
    if (ask(ChangedOnDiskReloadQuestion(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
        QMessageBox::Yes) {
      askingAboutDisk_ = false;
      if (openFile(path_)) return;
    }
    changedOnDisk_ = true;
  } else {
    changedOnDisk_ = true;
    report(ChangedOnDiskUnsavedMessage(name));
  }
  askingAboutDisk_ = false;
}

void EditorWindow::changedStateShown() {
  setWindowTitle(kWindowTitle + QString::fromUtf8(" \u2014 ") + shownName() + QStringLiteral("[*]"));
  setWindowModified(hasUnsavedChanges());
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (closingForSystem_) {
    recoveryTimer_.stop();
    writeRecovery();
  } else if (!keepOrDropWork()) {
    event->ignore();
    return;
  }
  player_->stop();
  player_->setSendingToController(false);
  event->accept();
}

void EditorWindow::closeForSystem() {
  closingForSystem_ = true;
  close();
}

// Edits.

void EditorWindow::push(QUndoCommand* command) { undo_.push(command); }

void EditorWindow::applyToTarget(const std::string& name,
                                 const std::function<void(std::vector<Lamps>&, LampRange)>& pattern) {
  const GridRect rect = grid_->target();
  if (rect.empty()) return;
  std::vector<FrameContent> frames;
  frames.reserve(rect.frameCount);
  std::vector<Lamps> lamps;
  lamps.reserve(rect.frameCount);
  for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
    frames.push_back(document_.frame(frame));
    lamps.push_back(frames.back().lamps);
  }
  pattern(lamps, {rect.firstLamp, rect.lampCount});
  bool changed = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].lamps != lamps[i]) {
      frames[i].lamps = lamps[i];
      changed = true;
    }
  }
  if (!changed) return;  // no step that does nothing
  push(new ReplaceFramesCommand(name, target_, rect.firstFrame, rect.frameCount, std::move(frames)));
}

void EditorWindow::light(std::uint8_t value) {
  const std::size_t cells = CellCount(grid_->target());
  if (value != 0) {
    applyToTarget(LightStepName(cells), LightAll);
  } else {
    applyToTarget(DarkenStepName(cells), DarkenAll);
  }
}

void EditorWindow::insertFrame() {
  const GridCell cursor = grid_->cursor();
  push(new ReplaceFramesCommand(InsertFrameStepName(), target_, cursor.frame + 1, 0,
                                {document_.frame(cursor.frame)}));
  grid_->setCursor({cursor.frame + 1, cursor.lamp});
}

void EditorWindow::removeFrames() {
  const GridRect frames = grid_->targetFrames();
  if (frames.frameCount >= document_.frameCount()) {
    statusBar()->showMessage(FromUtf8(KeepOneFrameText()), 5000);
    return;
  }
  grid_->setSelection({});
  push(new ReplaceFramesCommand(RemoveFramesStepName(frames.frameCount), target_, frames.firstFrame,
                                frames.frameCount, {}));
}

void EditorWindow::setDelay() {
  const GridRect rect = grid_->targetFrames();
  bool ok = false;
  const int delayMs = QInputDialog::getInt(this, QStringLiteral("Set delay"),
                                           rect.frameCount == 1
                                               ? QStringLiteral("Delay of frame %1 in milliseconds:").arg(rect.firstFrame + 1)
                                               : QStringLiteral("Delay of the %1 selected frames in milliseconds:")
                                                     .arg(rect.frameCount),
                                           document_.delay(rect.firstFrame), 0, std::numeric_limits<std::int32_t>::max(),
                                           1, &ok);
  if (!ok) return;
  std::vector<FrameContent> frames;
  frames.reserve(rect.frameCount);
  bool changed = false;
  for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
    frames.push_back(document_.frame(frame));
    changed = changed || frames.back().delayMs != delayMs;
    frames.back().delayMs = delayMs;
  }
  if (!changed) return;
  push(new ReplaceFramesCommand(DelayStepName(rect.frameCount), target_, rect.firstFrame, rect.frameCount,
                                std::move(frames)));
}

void EditorWindow::repeatFrames() {
  const GridRect rect = grid_->targetFrames();
  const std::optional<int> times = AskRepeats(this);
  if (!times) return;
  std::vector<FrameContent> copies;
  copies.reserve(rect.frameCount * static_cast<std::size_t>(*times));
  for (int time = 0; time < *times; ++time) {
    for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
      copies.push_back(document_.frame(frame));
    }
  }
  push(new ReplaceFramesCommand(RepeatStepName(rect.frameCount, *times), target_, rect.firstFrame + rect.frameCount,
                                0, std::move(copies)));
}

void EditorWindow::askLampName(int lamp) {
  if (lamp < 0 || lamp >= kLamps) return;
  const auto& names = document_.lampNames();
  const auto known = names.find(lamp);
  const QString current = known == names.end() ? QString() : FromUtf8(known->second);
  bool ok = false;
  // A name is one line of the file: line breaks and tabs become blanks.
  const QString name = QInputDialog::getText(this, QStringLiteral("Lamp name"),
                                             QStringLiteral("Name of lamp %1 (empty: no name):").arg(lamp + 1),
                                             QLineEdit::Normal, current, &ok)
                           .simplified();
  if (!ok || name == current) return;
  push(new LampNameCommand(target_, lamp, Utf8(name)));
}

void EditorWindow::copy() {
  const GridRect rect = grid_->target();
  if (rect.empty()) return;
  QApplication::clipboard()->setMimeData(CopiedData(document_, rect));
}

// Cut darkens what it copied and keeps the frames: removing frames changes
// the show's timing, which Remove frames does when it is meant.
void EditorWindow::cut() {
  const GridRect rect = grid_->target();
  if (rect.empty()) return;
  copy();
  applyToTarget(CutStepName(CellCount(rect)), DarkenAll);
}

void EditorWindow::paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const GridCell cursor = grid_->cursor();
  if (data == nullptr) {
    statusBar()->showMessage(FromUtf8(NothingToPasteText()), 5000);
    return;
  }
  if (const std::optional<LampBlock> block = BlockFrom(*data)) {
    // The block's corner at the cursor; what would fall past the show's last
    // frame or its last lamp is left out.
    const std::size_t frameCount = std::min(block->frameCount, document_.frameCount() - cursor.frame);
    const int lampCount = std::min(block->lampCount, kLamps - cursor.lamp);
    std::vector<FrameContent> frames;
    frames.reserve(frameCount);
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
      frames.push_back(document_.frame(cursor.frame + frame));
      for (int lamp = 0; lamp < lampCount; ++lamp) {
        frames.back().lamps[static_cast<std::size_t>(cursor.lamp + lamp)] =
            block->digits[frame * static_cast<std::size_t>(block->lampCount) + static_cast<std::size_t>(lamp)];
      }
    }
    push(new ReplaceFramesCommand(PasteLampsStepName(frameCount * static_cast<std::size_t>(lampCount)), target_,
                                  cursor.frame, frameCount, std::move(frames)));
    return;
  }
  std::optional<std::vector<FrameContent>> frames = FramesFrom(*data, decimalSeparator());
  if (!frames || frames->empty()) {
    statusBar()->showMessage(FromUtf8(NothingToPasteText()), 5000);
    return;
  }
  const std::size_t count = frames->size();
  push(new ReplaceFramesCommand(PasteStepName(count), target_, cursor.frame + 1, 0, std::move(*frames)));
  grid_->setCursor({cursor.frame + 1, cursor.lamp});
}

// Preview and output.

void EditorWindow::playOrStop() {
  if (player_->isPlaying()) {
    player_->stop();
  } else {
    player_->play(grid_->cursor().frame);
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

std::string EditorWindow::decimalSeparator() const {
  return QLocale().decimalPoint().toLocal8Bit().toStdString();
}

}  // namespace editor
