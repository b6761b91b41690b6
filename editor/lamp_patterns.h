#pragma once
// The patterns laid over a selection: pure functions over lamps across
// frames. Each changes only the lamps it is given, in the frames it is
// given, one Lamps per frame of the selection in order. The lamps are a
// range of neighbours or a lamp group's lamps; a pattern goes along them in
// rising order, as if they stood side by side.
//
// Chase and fill move at a speed: so many lamps each frame, one lamp every so
// many frames, or once round over the selection's time (the frames' delays
// decide, so a chase laid over 2 s of frames is back where it began 2 s on).

#include <cstdint>
#include <vector>

#include "editor/show_document.h"

namespace editor {

struct LampRange {
  int first = 0;  // lamp from 0
  int count = 0;
};

// The lamps a pattern works on, from 0; those past the 96 lamps are left out.
struct LampList {
  LampList(LampRange range);  // NOLINT: a range is the usual list
  LampList(int first, int count);
  explicit LampList(std::vector<int> lamps);
  int size() const { return static_cast<int>(lamps.size()); }
  std::vector<int> lamps;  // rising, no repeats
};

enum class ChaseDirection { kForward, kBackward, kBounce };

struct PatternSpeed {
  enum class Kind { kLampsPerFrame, kFramesPerLamp, kOverTheSelection };
  Kind kind = Kind::kLampsPerFrame;
  int amount = 1;  // lamps per frame or frames per lamp, 1 or more; unused over the selection
};

struct ChaseSettings {
  int width = 1;  // lamps lit in each run
  // Dark lamps between one run and the next, the runs repeating along the
  // lamps; 0 for a single run that goes round the lamps.
  int gap = 0;
  ChaseDirection direction = ChaseDirection::kForward;
  PatternSpeed speed;
};

struct FillSettings {
  ChaseDirection direction = ChaseDirection::kForward;
  PatternSpeed speed;
};

// For a speed over the selection, `delaysMs` holds each frame's delay;
// frames of no time at all count as equal steps. Other speeds ignore it.
void Chase(std::vector<Lamps>& frames, const LampList& lamps, const ChaseSettings& settings,
           const std::vector<std::int32_t>& delaysMs = {});
// A lit run of `run` lamps moving one lamp per frame.
void Chase(std::vector<Lamps>& frames, const LampList& lamps, int run, ChaseDirection direction);
// One more lamp lit each step, the lit ones staying lit; bouncing, it then
// empties the way it filled.
void Fill(std::vector<Lamps>& frames, const LampList& lamps, const FillSettings& settings,
          const std::vector<std::int32_t>& delaysMs = {});
void Fill(std::vector<Lamps>& frames, const LampList& lamps, ChaseDirection direction);

void LightAll(std::vector<Lamps>& frames, const LampList& lamps);
void DarkenAll(std::vector<Lamps>& frames, const LampList& lamps);
// Lit (any digit but 0) becomes dark, dark becomes lit.
void Invert(std::vector<Lamps>& frames, const LampList& lamps);
// Every other lamp, swapping each frame.
void Alternate(std::vector<Lamps>& frames, const LampList& lamps);
// About `percent` of the lamps lit, the same for the same seed on every machine.
void Scatter(std::vector<Lamps>& frames, const LampList& lamps, int percent, std::uint32_t seed);
// Lamps move `by` places towards the higher lamps (negative: lower); shift
// darkens what it leaves, rotate brings round what falls off.
void Shift(std::vector<Lamps>& frames, const LampList& lamps, int by);
void Rotate(std::vector<Lamps>& frames, const LampList& lamps, int by);
void Mirror(std::vector<Lamps>& frames, const LampList& lamps);

// A strobe: the lamps lit for `onMs` at the start of every `everyMs`,
// counted from the first frame's start, and dark the rest of the time.
struct FlashSettings {
  std::int32_t onMs = 100;
  std::int32_t everyMs = 500;
  // Frames cut where an on time starts or ends within them, so that every
  // flash starts and ends on its time.
  bool split = false;
};

// Frames made from frames: frame i of those given became `pieces[i]` frames
// of `frames`, in order; `pieces` is empty when each became one.
struct FramesEdit {
  std::vector<FrameContent> frames;
  std::vector<std::uint32_t> pieces;
  bool tooMany = false;  // it would have made more frames than it may: nothing is made
};

// The flash over `frames`. Split, each piece keeps its frame's lamps but for
// those flashed, and the pieces' delays add up to the frame's. Unsplit, a
// frame is lit when at least half its time falls in on times (a frame of no
// time: when it starts in one). `onMs` at `everyMs` or more lights all;
// `onMs` of 0 darkens all. Splitting stops, making nothing, once it would
// make more than `mostFrames` frames.
FramesEdit Flash(std::vector<FrameContent> frames, const LampList& lamps, const FlashSettings& settings,
                 std::size_t mostFrames = static_cast<std::size_t>(-1));

}  // namespace editor
