#pragma once
// The patterns laid over a selection: pure functions over a rectangle of
// lamps across frames. Each changes only the lamps of `range` in the frames
// it is given, one Lamps per frame of the selection in order.

#include <cstdint>
#include <vector>

#include "editor/show_document.h"

namespace editor {

struct LampRange {
  int first = 0;  // lamp from 0
  int count = 0;
};

enum class ChaseDirection { kForward, kBackward, kBounce };

void LightAll(std::vector<Lamps>& frames, LampRange range);
void DarkenAll(std::vector<Lamps>& frames, LampRange range);
// Lit (any digit but 0) becomes dark, dark becomes lit.
void Invert(std::vector<Lamps>& frames, LampRange range);
// A lit run of `run` lamps moving one lamp per frame.
void Chase(std::vector<Lamps>& frames, LampRange range, int run, ChaseDirection direction);
// One more lamp lit each frame, the lit ones staying lit.
void Fill(std::vector<Lamps>& frames, LampRange range, ChaseDirection direction);
// Every other lamp, swapping each frame.
void Alternate(std::vector<Lamps>& frames, LampRange range);
// About `percent` of the lamps lit, the same for the same seed on every machine.
void Scatter(std::vector<Lamps>& frames, LampRange range, int percent, std::uint32_t seed);
// Lamps move `by` places towards the higher lamps (negative: lower); shift
// darkens what it leaves, rotate brings round what falls off.
void Shift(std::vector<Lamps>& frames, LampRange range, int by);
void Rotate(std::vector<Lamps>& frames, LampRange range, int by);
void Mirror(std::vector<Lamps>& frames, LampRange range);

}  // namespace editor
