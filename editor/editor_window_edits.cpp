// The window's edits: each made an undoable step over what the grid
// targets, and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "editor/byte_limits.h"
#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/lamp_clipboard.h"
#include "editor/pattern_dialogs.h"
#include "editor/qt_text.h"
#include "editor/show_time.h"
#include "editor/typed_box.h"

namespace editor {
namespace {

// Making many frames at once (repeat, show length, append) stops at a show
// of two million frames, some 200 MB in the house form, before the undo
// step's copies: not at the memory running out. The loader's size limit is
// asked as well.
constexpr std::size_t kMostFrames = 2000000;

// Every lamp of every frame of `rect`.
std::size_t CellCount(const GridRect& rect) { return rect.frameCount * static_cast<std::size_t>(rect.lampCount); }

}  // namespace

// The stack takes ownership and runs the command at once, so the document has already changed when
// this returns. Steps that had been undone are dropped. Size checks must therefore come before the
// call.
void EditorWindow::push(QUndoCommand* command) { undo_.push(command); }

// True means stop, the opposite sense to withinLimits. This one needs only a bound on the added
// bytes, which suits edits whose frames are not yet built. The message stays for ten seconds.
bool EditorWindow::refusedForSize(std::size_t addedBytes) {
  const std::string refusal = GrowthRefusal(document_, addedBytes);
  if (refusal.empty()) return false;
  statusBar()->showMessage(FromUtf8(refusal), 10000);
  return true;
}

// For edits whose new frames are at hand: `removeCount` frames from `first` would give way to
// `frames`. A count of 0 means a plain insertion.
bool EditorWindow::withinLimits(std::size_t first, std::size_t removeCount, const std::vector<FrameContent>& frames,
                                std::size_t addedText) {
  const std::string refusal = EditRefusal(document_, first, removeCount, frames, addedText);
  if (refusal.empty()) return true;
  statusBar()->showMessage(FromUtf8(refusal), 10000);
  return false;
}

// The pattern works on copies of the lamps, told by the range which of them it may change. The
// results are then compared with the originals, so the document is touched only through a step,
// and only if something differs. Delays are carried over as they were.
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
  // `lamps` and `frames` run in parallel, entry 0 being the target's first frame; the pattern has
  // to keep that length and order.
  pattern(lamps, {rect.firstLamp, rect.lampCount});
  bool changed = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].lamps != lamps[i]) {
      frames[i].lamps = lamps[i];
      changed = true;
    }
  }
  if (!changed) return;  // no step that does nothing
  if (!withinLimits(rect.firstFrame, rect.frameCount, frames)) return;
  push(new ReplaceFramesCommand(name, target_, rect.firstFrame, rect.frameCount, std::move(frames)));
}

// Any value but 0 lights; the number itself goes no further. The cell count is only for the step's
// name: 3 frames by 4 lamps make 12.
void EditorWindow::light(std::uint8_t value) {
  const std::size_t cells = CellCount(grid_->target());
  if (value != 0) {
    applyToTarget(LightStepName(cells), LightAll);
  } else {
    applyToTarget(DarkenStepName(cells), DarkenAll);
  }
}

// The new frame is a copy of the cursor's, delay included, placed right after it. The cursor moves
// only after the push: from frame 9 of a ten-frame show it goes to frame 10, which does not exist
// before.
void EditorWindow::insertFrame() {
  const GridCell cursor = grid_->cursor();
  std::vector<FrameContent> inserted{document_.frame(cursor.frame)};
  if (!withinLimits(cursor.frame + 1, 0, inserted)) return;
  push(new ReplaceFramesCommand(InsertFrameStepName(), target_, cursor.frame + 1, 0, std::move(inserted)));
  grid_->setCursor({cursor.frame + 1, cursor.lamp});
}

void EditorWindow::removeFrames() {
  const GridRect frames = grid_->targetFrames();
  // A show keeps at least one frame, so a target that covers them all is refused as a whole.
  if (frames.frameCount >= document_.frameCount()) {
    statusBar()->showMessage(FromUtf8(KeepOneFrameText()), 5000);
    return;
  }
  // Cleared before the frames go, so the selection does not point at frames that no longer exist
  // when the grid hears of the change. `frames` is a copy and still holds the range.
  grid_->setSelection({});
  push(new ReplaceFramesCommand(RemoveFramesStepName(frames.frameCount), target_, frames.firstFrame, frames.frameCount,
                                {}));
}

// Lets the header's FramesWithinLimit use a constant that is private to this source.
std::size_t EditorWindow::MostFrames() { return kMostFrames; }

void EditorWindow::repeatFrames() {
  const GridRect rect = grid_->targetFrames();
  // The count that keeps the show within what the loader takes, said in the box.
  const std::size_t room = kMostFrames - std::min(kMostFrames, document_.frameCount());
  // With 1,999,000 frames in the show there is room for 1,000 more, so a range of 300 can be
  // repeated 3 times. At least 1 is offered even when the show is full; the taker's own check then
  // refuses it.
  const std::uint64_t most = std::max<std::uint64_t>(1, room / rect.frameCount);
  auto* box = new TypedBox(this, QStringLiteral("Repeat frames"), QStringLiteral("repeatBox"));
  QLineEdit* times = box->addField(QStringLiteral("&Times:"), QStringLiteral("times"), QStringLiteral("1"));
  box->addNote(FromUtf8(RepeatLimitText(rect.frameCount, most, kMostFrames)));
  // Runs when the box is accepted. A returned text says why the count was not taken, and an empty
  // one means the step was made.
  box->setTaker([this, rect, times, most] {
    const auto read = ReadCount(Utf8(times->text()), 1, most, "a count");
    if (const auto* why = std::get_if<std::string>(&read)) return *why;
    const auto count = static_cast<std::size_t>(std::get<std::uint64_t>(read));
    if (!FramesWithinLimit(document_.frameCount() + rect.frameCount * count)) return TooManyFramesText(kMostFrames);
    // Asked before the copies are made: a long show repeated many times would
    // not fit in memory either.
    std::size_t added = 0;
    for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
      added += NewFrameBytesAtMost(document_.frame(frame)) * count;
    }
    if (std::string refusal = GrowthRefusal(document_, added); !refusal.empty()) return refusal;
    std::vector<FrameContent> copies;
    copies.reserve(rect.frameCount * count);
    // Whole passes, not each frame repeated in turn: frames A B taken twice give A B A B, put in
    // after the originals.
    for (std::size_t time = 0; time < count; ++time) {
      for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
        copies.push_back(document_.frame(frame));
      }
    }
    push(new ReplaceFramesCommand(
        RepeatStepName(rect.frameCount, static_cast<int>(std::min<std::size_t>(count, INT32_MAX))), target_,
        rect.firstFrame + rect.frameCount, 0, std::move(copies)));
    return std::string();
  });
  box->open();
}

void EditorWindow::showMenu(QPoint globalPoint, bool header) {
  auto* menu = new QMenu(this);
  menu->setObjectName(header ? QStringLiteral("headerMenu") : QStringLiteral("gridMenu"));
  // popup returns at once, so the menu has to outlive this call and deletes itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The window's own actions are found by object name, so their shortcuts and states are shared.
  // The names must match those given in buildActions.
  for (const char* name : {"actionCut", "actionCopy", "actionPaste"}) {
    menu->addAction(findChild<QAction*>(QString::fromLatin1(name)));
  }
  menu->addSeparator();
  // On the header a frame is meant and not a lamp, so lighting and darkening are left out.
  if (!header) {
    menu->addAction(findChild<QAction*>(QStringLiteral("actionLight")));
    menu->addAction(findChild<QAction*>(QStringLiteral("actionDarken")));
  }
  if (patternsMenu_ != nullptr) menu->addMenu(patternsMenu_);
  menu->addSeparator();
  for (const char* name : {"actionInsertFrame", "actionRemoveFrames", "actionSetDelay"}) {
    menu->addAction(findChild<QAction*>(QString::fromLatin1(name)));
  }
  menu->popup(globalPoint);
}

// The index is ignored; the place comes from lastChanged_. That can lie past the end: if the last
// two of ten frames were removed from frame 8 on, 8 is brought back to 7. The cursor's lamp is
// used so that the view keeps to the row being worked on.
void EditorWindow::bringIntoView(int) {
  if (lastChanged_ >= document_.frameCount()) lastChanged_ = document_.frameCount() - 1;
  const GridCell cursor = grid_->cursor();
  grid_->showRect(GridRect{lastChanged_, 1, cursor.lamp, 1});
}

// Lamps count from 0 here and from 1 in the prompt. A number outside the range is ignored.
void EditorWindow::askLampName(int lamp) {
  if (lamp < 0 || lamp >= kLamps) return;
  const auto& names = document_.lampNames();
  const auto known = names.find(lamp);
  const QString current = known == names.end() ? QString() : FromUtf8(known->second);
  auto* box = new TypedBox(this, QStringLiteral("Lamp name"), QStringLiteral("lampNameBox"));
  QLineEdit* name =
      box->addField(QStringLiteral("&") + FromUtf8(LampNamePrompt(lamp + 1)), QStringLiteral("name"), current);
  box->setTaker([this, lamp, current, name] {
    // A name is one line of the file: line breaks and tabs become blanks.
    const QString typed = name->text().simplified();
    // An unchanged name closes the box without making a step.
    if (typed == current) return std::string();
    // No frames change, only text is added, so the check gets an empty range. The name is measured
    // in UTF-8 bytes and not in characters: "é" counts as two.
    const std::string refusal =
        EditRefusal(document_, 0, 0, {}, static_cast<std::size_t>(typed.toUtf8().size()) + 16);
    if (!refusal.empty()) return refusal;
    push(new LampNameCommand(target_, lamp, Utf8(typed)));
    return std::string();
  });
  box->open();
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
  // Copied first, or the clipboard would get the darkened lamps. If all of them were dark already,
  // the copy is still made but no step follows.
  copy();
  applyToTarget(CutStepName(CellCount(rect)), DarkenAll);
}

// Two kinds of content are told apart: a block of lamps overwrites what lies under the cursor,
// while whole frames are inserted after the cursor's frame. A refusal from the clipboard's reader
// ends it before either.
void EditorWindow::paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const GridCell cursor = grid_->cursor();
  if (data == nullptr) {
    statusBar()->showMessage(FromUtf8(NothingToPasteText()), 5000);
    return;
  }
  ClipboardContent offer = ClipboardOffer(*data, decimalSeparator());
  if (!offer.refusal.empty()) {
    statusBar()->showMessage(FromUtf8(offer.refusal), 10000);
    return;
  }
  if (const std::optional<LampBlock>& block = offer.lamps) {
    // The block's corner at the cursor; what would fall past the show's last
    // frame or its last lamp is left out.
    const std::size_t frameCount = std::min(block->frameCount, document_.frameCount() - cursor.frame);
    // With 96 lamps, a block of 5 frames by 8 lamps pasted at frame 98 of 100 and lamp 92 is cut
    // to 2 frames by 4 lamps, and the step's name counts 8.
    const int lampCount = std::min(block->lampCount, kLamps - cursor.lamp);
    std::vector<FrameContent> frames;
    frames.reserve(frameCount);
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
      // Starts from the frame already there, so its delay and the lamps beside the block stay as
      // they are.
      frames.push_back(document_.frame(cursor.frame + frame));
      for (int lamp = 0; lamp < lampCount; ++lamp) {
        // Rows are stepped over by the block's full width, not the cut one: in a block 8 lamps
        // wide, lamp 2 of frame 1 is digit 10. Using the cut width would shift each row after the
        // first.
        frames.back().lamps[static_cast<std::size_t>(cursor.lamp + lamp)] =
            block->digits[frame * static_cast<std::size_t>(block->lampCount) + static_cast<std::size_t>(lamp)];
      }
    }
    if (!withinLimits(cursor.frame, frameCount, frames)) return;
    push(new ReplaceFramesCommand(PasteLampsStepName(frameCount * static_cast<std::size_t>(lampCount)), target_,
                                  cursor.frame, frameCount, std::move(frames)));
    return;
  }
  std::optional<std::vector<FrameContent>>& frames = offer.frames;
  if (!frames || frames->empty()) {
    statusBar()->showMessage(FromUtf8(NothingToPasteText()), 5000);
    return;
  }
  // Taken now because the frames are moved into the command below.
  const std::size_t count = frames->size();
  if (!withinLimits(cursor.frame + 1, 0, *frames)) return;
  push(new ReplaceFramesCommand(PasteStepName(count), target_, cursor.frame + 1, 0, std::move(*frames)));
  // The cursor goes to the first pasted frame, which exists only after the push.
  grid_->setCursor({cursor.frame + 1, cursor.lamp});
}

}  // namespace editor
