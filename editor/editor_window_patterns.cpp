// The window's patterns and lamp groups: the Patterns menu and toolbar made
// from the table of patterns, the preview while a pattern's box is open, and
// the lamps patterns work on.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <utility>

#include "editor/byte_limits.h"
#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/qt_text.h"
#include "sequence/load_messages.h"

namespace editor {

void EditorWindow::buildPatterns(QMenu* menu, QToolBar* toolbar) {
  for (const PatternAction& action : PatternActions()) {
    toolbar->addAction(makeAction(menu, action.label, action.name, {}, [this, &action] { runPattern(action); }));
  }
  menu->addSeparator();
  makeAction(menu, QStringLiteral("Lamp &group…"), "actionLampGroup", {}, [this] { editLampGroup(); });
  selectGroupMenu_ = menu->addMenu(QStringLiteral("Select gro&up"));
  selectGroupMenu_->setObjectName(QStringLiteral("menuSelectGroup"));
  menu->addSeparator();

  toolbar->addSeparator();
  auto* label = new QLabel(QStringLiteral("La&mps:"), toolbar);
  patternLamps_ = new QComboBox(toolbar);
  patternLamps_->setObjectName(QStringLiteral("patternLamps"));
  patternLamps_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  patternLamps_->setToolTip(QStringLiteral("The lamps patterns work on"));
  label->setBuddy(patternLamps_);
  toolbar->addWidget(label);
  toolbar->addWidget(patternLamps_);
  toolbar->addSeparator();
  // Taking frames out can bring group lines up to the top of the file, and
  // undoing a group brings it back: the list follows every step.
  connect(&undo_, &QUndoStack::indexChanged, this, [this] { lampGroupsChanged(); });
  lampGroupsChanged();
}

void EditorWindow::buildRowGroupMenu() {
  rowGroupMenu_ = viewMenu_->addMenu(QStringLiteral("Lamp &groups"));
  rowGroupMenu_->setObjectName(QStringLiteral("menuRowGroups"));
  connect(rowGroupMenu_, &QMenu::aboutToShow, this, &EditorWindow::rowGroupMenuShown);
  rowGroupMenu_->setEnabled(!document_.lampGroups().empty());
}

// Made as it opens, so it shows what the grid has collapsed however that came about.
void EditorWindow::rowGroupMenuShown() {
  rowGroupMenu_->clear();
  const RowGroups& rows = grid_->rowGroups();
  for (const LampGroup& group : rows.groups()) {
    QAction* collapse = rowGroupMenu_->addAction(QStringLiteral("Collapse %1").arg(FromUtf8(group.name)));
    collapse->setCheckable(true);
    collapse->setChecked(rows.collapsed(group.name));
    connect(collapse, &QAction::toggled, this,
            [this, name = group.name](bool on) { grid_->setRowGroupCollapsed(name, on); });
  }
  rowGroupMenu_->addSeparator();
  // Each change makes the grid's groups anew: the names are taken first.
  const auto all = [this](bool collapsed) {
    const std::vector<LampGroup> groups = grid_->rowGroups().groups();
    for (const LampGroup& group : groups) grid_->setRowGroupCollapsed(group.name, collapsed);
  };
  rowGroupMenu_->addAction(QStringLiteral("Collapse &all"), this, [all] { all(true); });
  rowGroupMenu_->addAction(QStringLiteral("&Open all"), this, [all] { all(false); });
}

void EditorWindow::lampGroupsChanged() {
  if (patternLamps_ == nullptr) return;
  const std::vector<LampGroup>& groups = document_.lampGroups();
  if (groups == groupsShown_ && patternLamps_->count() > 0) return;
  groupsShown_ = groups;
  grid_->setRowGroups(groups);
  if (rowGroupMenu_ != nullptr) rowGroupMenu_->setEnabled(!groups.empty());
  const QString chosen = patternLamps_->currentData().toString();
  patternLamps_->clear();
  patternLamps_->addItem(QStringLiteral("Selected lamps"), QString());
  selectGroupMenu_->clear();
  for (const LampGroup& group : groups) {
    const QString name = FromUtf8(group.name);
    const QString shown = QStringLiteral("%1 (%2)").arg(name, FromUtf8(LampListText(group.lamps)));
    patternLamps_->addItem(shown, name);
    selectGroupMenu_->addAction(shown, this, [this, name = group.name] { selectLampGroup(name); });
  }
  const int index = patternLamps_->findData(chosen);
  patternLamps_->setCurrentIndex(index < 0 ? 0 : index);
  selectGroupMenu_->setEnabled(!groups.empty());
}

LampList EditorWindow::patternLamps() const {
  const std::string name = Utf8(patternLamps_->currentData().toString());
  if (!name.empty()) {
    if (const LampGroup* group = FindLampGroup(document_.lampGroups(), name)) return LampList(group->lamps);
  }
  const GridRect rect = grid_->target();
  return LampRange{rect.firstLamp, rect.lampCount};
}

bool EditorWindow::selectLampGroup(const std::string& name, std::size_t firstFrame, std::size_t frameCount) {
  const LampGroup* group = FindLampGroup(document_.lampGroups(), name);
  if (group == nullptr) return false;
  GridRect frames = grid_->targetFrames();
  if (frameCount > 0) {
    frames.firstFrame = std::min(firstFrame, document_.frameCount() - 1);
    frames.frameCount = std::min(frameCount, document_.frameCount() - frames.firstFrame);
  }
  const int first = group->lamps.front();
  const int last = group->lamps.back();
  grid_->setSelection({frames.firstFrame, frames.frameCount, first, last - first + 1});
  patternLamps_->setCurrentIndex(std::max(patternLamps_->findData(FromUtf8(name)), 0));
  return true;
}

void EditorWindow::editLampGroup() {
  const GridRect rect = grid_->target();
  std::vector<int> lamps;
  for (int lamp = rect.firstLamp; lamp < rect.firstLamp + rect.lampCount; ++lamp) lamps.push_back(lamp);
  auto* box = new LampGroupBox(this, document_.lampGroups(), lamps);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QDialog::accepted, this, [this, box] {
    const std::string name = box->name();
    const std::vector<int> wanted = box->lamps();
    const LampGroup* known = FindLampGroup(document_.lampGroups(), name);
    if (known == nullptr ? wanted.empty() : known->lamps == wanted) return;  // no step that does nothing
    const std::string line = "# group " + name + ": " + LampListText(wanted) + "\r\n";
    if (!withinLimits(0, 0, {}, line.size())) return;
    push(new LampGroupCommand(LampGroupStepName(name, wanted.empty()), target_, name, wanted));
  });
  box->open();
}

std::optional<FramesEdit> EditorWindow::patternEdit(const PatternAction& action, const PatternBox* box) {
  const GridRect rect = grid_->targetFrames();
  const LampList lamps = patternLamps();
  if (rect.frameCount == 0 || lamps.size() == 0) return std::nullopt;
  std::vector<FrameContent> frames;
  frames.reserve(rect.frameCount);
  for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
    frames.push_back(document_.frame(frame));
  }
  // Frames a pattern splits are bounded before they are made, by as many of
  // the smallest new frames as the loader's limit leaves room for.
  const std::size_t smallest = NewFrameBytesAtMost(FrameContent{0, {}});
  const std::size_t size = std::min<std::size_t>(document_.SavedSize(), sequence::kLargestFileBytes);
  const std::size_t room = (sequence::kLargestFileBytes - size) / smallest;
  FramesEdit edit = action.apply(box, frames, lamps, rect.frameCount + room);
  if (edit.tooMany) {
    refusedForSize((room + 1) * smallest);
    return std::nullopt;
  }
  // Split frames are sized as the same frames put in the selection's place:
  // as many edited where they stand, the rest new. Which piece stands in a
  // frame's place can differ by the digits of a delay, nine at most.
  const std::size_t digits = edit.pieces.empty() ? 0 : 9 * rect.frameCount;
  if (!withinLimits(rect.firstFrame, rect.frameCount, edit.frames, digits)) return std::nullopt;
  const bool split = std::any_of(edit.pieces.begin(), edit.pieces.end(), [](std::uint32_t n) { return n > 1; });
  if (!split) {
    edit.pieces.clear();
    if (edit.frames == frames) return std::nullopt;
  }
  return edit;
}

void EditorWindow::runPattern(const PatternAction& action) {
  if (!action.ask) {
    commitPattern(action, nullptr);
    return;
  }
  PatternBox* box = action.ask(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  const GridRect frames = grid_->targetFrames();
  box->setTarget(FromUtf8(PatternTargetText(frames.firstFrame + 1, frames.frameCount,
                                            Utf8(patternLamps_->currentData().toString()),
                                            LampListText(patternLamps().lamps))));
  connect(box, &PatternBox::settingsChanged, this, [this, &action, box] { previewPattern(action, box); });
  connect(box, &QDialog::finished, this, [this, &action, box](int result) {
    endPreview();
    if (result == QDialog::Accepted) commitPattern(action, box);
  });
  // The box is modal to the window, so nothing else edits the show while
  // the preview stands in it.
  box->open();
  previewPattern(action, box);
}

void EditorWindow::commitPattern(const PatternAction& action, const PatternBox* box) {
  const GridRect rect = grid_->targetFrames();
  std::optional<FramesEdit> edit = patternEdit(action, box);
  if (!edit) return;
  if (edit->pieces.empty()) {
    push(new ReplaceFramesCommand(PatternStepName(action.step, rect.frameCount), target_, rect.firstFrame,
                                  rect.frameCount, std::move(edit->frames)));
    return;
  }
  const std::size_t split = static_cast<std::size_t>(
      std::count_if(edit->pieces.begin(), edit->pieces.end(), [](std::uint32_t n) { return n > 1; }));
  const std::size_t made = edit->frames.size();
  const GridRect selection = grid_->selection();
  push(new SplitFramesCommand(FlashStepName(rect.frameCount, split), target_, rect.firstFrame, std::move(edit->pieces),
                              std::move(edit->frames)));
  // The selection still covers the same time, now in more frames.
  if (!selection.empty()) grid_->setSelection({rect.firstFrame, made, selection.firstLamp, selection.lampCount});
}

void EditorWindow::previewPattern(const PatternAction& action, const PatternBox* box) {
  endPreview();
  std::optional<FramesEdit> edit = patternEdit(action, box);
  if (!edit) return;
  const GridRect rect = grid_->targetFrames();
  previewFirst_ = rect.firstFrame;
  const std::size_t made = edit->frames.size();
  preview_ = edit->pieces.empty()
                 ? document_.Replace(rect.firstFrame, rect.frameCount, std::move(edit->frames))
                 : document_.SplitFrames(rect.firstFrame, edit->pieces, std::move(edit->frames));
  grid_->framesChanged(previewFirst_);
  // Frames split, the selection is shown over the same time, in their pieces.
  const GridRect selection = grid_->selection();
  if (made != rect.frameCount && !selection.empty()) {
    selectionBeforePreview_ = selection;
    grid_->setSelection({rect.firstFrame, made, selection.firstLamp, selection.lampCount});
  }
}

void EditorWindow::endPreview() {
  if (!preview_) return;
  document_.Restore(std::move(*preview_));
  preview_.reset();
  grid_->framesChanged(previewFirst_);
  if (selectionBeforePreview_) {
    grid_->setSelection(*selectionBeforePreview_);
    selectionBeforePreview_.reset();
  }
}

}  // namespace editor
