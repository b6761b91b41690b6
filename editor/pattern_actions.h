#pragma once
// The Patterns menu as one table: each pattern's label, its action's name,
// the box that asks its settings and how it is applied with them. The
// window makes the menu, the toolbar and the preview from this table alone.

#include <QString>
#include <functional>
#include <vector>

#include "editor/lamp_patterns.h"
#include "editor/pattern_dialogs.h"

class QWidget;

namespace editor {

struct PatternAction {
  QString label;     // as the menu and the toolbar show it
  const char* name;  // the action's object name
  const char* step;  // how the undo step begins: "Chase" in "Chase over 40 frames"
  // The box asking the pattern's settings, not yet shown; null for a
  // pattern without settings.
  std::function<PatternBox*(QWidget* parent)> ask;
  // The pattern over the selected frames and the lamps it works on, with
  // the settings of `box` (null for a pattern without a box), making at
  // most `mostFrames` frames of them.
  std::function<FramesEdit(const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps,
                           std::size_t mostFrames)>
      apply;
};

const std::vector<PatternAction>& PatternActions();

}  // namespace editor
