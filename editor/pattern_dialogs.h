#pragma once
// The boxes that ask a pattern for its settings. Each gives nothing when
// the user cancels. The last settings are offered again next time.

#include <cstdint>
#include <optional>

#include "editor/lamp_patterns.h"

class QWidget;

namespace editor {

struct ChaseSettings {
  int run = 1;
  ChaseDirection direction = ChaseDirection::kForward;
};
struct ScatterSettings {
  int percent = 50;
  std::uint32_t seed = 1;
};

std::optional<ChaseSettings> AskChase(QWidget* parent);
std::optional<ChaseDirection> AskFillDirection(QWidget* parent);
std::optional<ScatterSettings> AskScatter(QWidget* parent);
// Places to shift or rotate by, negative towards lamp 1.
std::optional<int> AskPlaces(QWidget* parent, const char* title);
std::optional<int> AskRepeats(QWidget* parent);

}  // namespace editor
