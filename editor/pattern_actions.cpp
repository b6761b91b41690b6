/*
 * Builds the table of patterns, pairing for each row with settings a function that makes its box
 * with one that reads the box back and changes the frames. The two halves meet through field
 * names: the string given to addNumber, addChoice or addTick must be the one passed to value().
 * Patterns that change lamps alone run through OnLamps, while Flash takes whole frames because it
 * may cut them into pieces. Rows without settings come from Plain and carry a null in place of the
 * box maker.
 */
#include "editor/pattern_actions.h"

#include <limits>
#include <utility>

namespace editor {
namespace {

using Kind = PatternSpeed::Kind;

// A pattern over the lamps of each frame alone, the delays as they are.
template <typename Pattern>
FramesEdit OnLamps(std::vector<FrameContent> frames, Pattern pattern) {
  // The pattern functions take bare lamps, so these are copied out and put back by index. A
  // pattern has to leave the list at its size, since the loop below reads one entry for every
  // frame.
  std::vector<Lamps> lamps;
  lamps.reserve(frames.size());
  for (const FrameContent& frame : frames) lamps.push_back(frame.lamps);
  pattern(lamps);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].lamps = lamps[i];
  // The empty pieces list tells the caller that each frame stayed one frame.
  return {std::move(frames), {}};
}

std::vector<std::int32_t> Delays(const std::vector<FrameContent>& frames) {
  std::vector<std::int32_t> delays;
  delays.reserve(frames.size());
  for (const FrameContent& frame : frames) delays.push_back(frame.delayMs);
  return delays;
}

// The pattern is a template argument, so the stored lambda has nothing to capture for it. Only
// functions of exactly this signature fit; a pattern with settings needs a row of its own.
template <void (*Pattern)(std::vector<Lamps>&, const LampList&)>
PatternAction Plain(const char* label, const char* step, const char* name) {
  // The struct wants name before step, the reverse of this function's parameters. Both are const
  // char*, so the compiler would not notice a swap.
  return {QString::fromUtf8(label), name, step, nullptr,
          [](const PatternBox*, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
            return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Pattern(l, lamps); });
          }};
}

// Each choice carries its enum value as a number, which the apply functions cast back to
// ChaseDirection.
void AddDirection(PatternBox& box, bool bounce) {
  std::vector<std::pair<QString, int>> choices = {
      {QStringLiteral("Forward (towards lamp 96)"), static_cast<int>(ChaseDirection::kForward)},
      {QStringLiteral("Backward (towards lamp 1)"), static_cast<int>(ChaseDirection::kBackward)}};
  if (bounce) choices.push_back({QStringLiteral("Bounce"), static_cast<int>(ChaseDirection::kBounce)});
  box.addChoice("direction", QStringLiteral("&Direction:"), choices, static_cast<int>(ChaseDirection::kForward));
}

// How fast a chase or a fill goes: so many lamps a frame, a lamp every so
// many frames, or once round over the selection's time.
void AddSpeed(PatternBox& box) {
  box.addChoice("speed", QStringLiteral("&Speed:"),
                {{QStringLiteral("Lamps each frame"), static_cast<int>(Kind::kLampsPerFrame)},
                 {QStringLiteral("Frames for each lamp"), static_cast<int>(Kind::kFramesPerLamp)},
                 {QStringLiteral("Once round over the selection"), static_cast<int>(Kind::kOverTheSelection)}},
                static_cast<int>(Kind::kLampsPerFrame));
  // One number serves both readings: with 3, frame 6 stands at step 18 for lamps each frame, but
  // at step 2 for frames for each lamp.
  box.addNumber("amount", QStringLiteral("&How many:"), 1, 1000, 1);
  // Called once both fields exist, because the rule is applied at once and a remembered "once
  // round" must grey the number from the start.
  box.disableWhen("amount", "speed", static_cast<int>(Kind::kOverTheSelection));
}

// A greyed amount is still read here; Steps does not use it over the selection.
PatternSpeed SpeedOf(const PatternBox& box) {
  return {static_cast<Kind>(box.value("speed")), box.value("amount")};
}

}  // namespace

const std::vector<PatternAction>& PatternActions() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<PatternAction> actions = {
      Plain<LightAll>("&On", "On", "actionPatternOn"),
      Plain<DarkenAll>("O&ff", "Off", "actionPatternOff"),
      Plain<Invert>("&Invert", "Invert", "actionPatternInvert"),
      {QStringLiteral("&Chase…"), "actionPatternChase", "Chase",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Chase"));
         box->addNumber("run", QStringLiteral("&Width (lamps lit in a run):"), 1, kLamps, 1);
         // With width 2 and gap 3 the runs repeat every 5 places, so a forward chase first lights
         // places 0, 1, 5, 6 and so on.
         box->addNumber("gap", QStringLiteral("&Gap (dark lamps between runs):"), 0, kLamps - 1, 0, {},
                        QStringLiteral("none: one run going round"));
         AddDirection(*box, true);
         AddSpeed(*box);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
         const ChaseSettings settings{box->value("run"), box->value("gap"),
                                      static_cast<ChaseDirection>(box->value("direction")), SpeedOf(*box)};
         // Copied before the next line moves the frames away. The lambda may hold everything by
         // reference because OnLamps runs it before returning.
         const std::vector<std::int32_t> delays = Delays(frames);
         return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Chase(l, lamps, settings, delays); });
       }},
      {QStringLiteral("Fi&ll…"), "actionPatternFill", "Fill",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Fill"));
         AddDirection(*box, true);
         AddSpeed(*box);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
         const FillSettings settings{static_cast<ChaseDirection>(box->value("direction")), SpeedOf(*box)};
         const std::vector<std::int32_t> delays = Delays(frames);
         return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Fill(l, lamps, settings, delays); });
       }},
      {QStringLiteral("Flas&h…"), "actionPatternFlash", "Flash",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Flash"));
         // The two times are not tied to each other: an on time as long as the period or longer
         // lights the lamps throughout. With 100 and 500, a first frame of 1000 ms splits into
         // pieces of 100, 400, 100 and 400 ms.
         box->addNumber("on", QStringLiteral("&On for:"), 1, 3600000, 100, QStringLiteral(" ms"));
         box->addNumber("every", QStringLiteral("&Every:"), 1, 3600000, 500, QStringLiteral(" ms"));
         box->addTick("split", QStringLiteral("&Split frames so that the times are exact"), true);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t mostFrames) {
         // This row alone heeds mostFrames, as the others return as many frames as they got. Past
         // the limit the result holds no frames and has tooMany set, so check that before using
         // it.
         return Flash(std::move(frames), lamps, {box->value("on"), box->value("every"), box->value("split") != 0},
                      mostFrames);
       }},
      Plain<Alternate>("&Alternate", "Alternate", "actionPatternAlternate"),
      {QStringLiteral("&Random…"), "actionPatternRandom", "Random",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Random"));
         box->addNumber("percent", QStringLiteral("&Lamps lit:"), 0, 100, 50, QStringLiteral(" %"));
         // The spin box counts in int, so its largest value is the top; every seed from 0 up to it
         // fits std::uint32_t unchanged.
         box->addNumber("seed", QStringLiteral("S&eed (the same seed, the same lamps):"), 0,
                        std::numeric_limits<int>::max(), 1);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
         const int percent = box->value("percent");
         const auto seed = static_cast<std::uint32_t>(box->value("seed"));
         return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Scatter(l, lamps, percent, seed); });
       }},
      {QStringLiteral("&Shift…"), "actionPatternShift", "Shift",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Shift"));
         // Shifting all 96 lamps by 95 still leaves one place with a source; one place more would
         // only darken everything.
         box->addNumber("places", QStringLiteral("&Places (negative: towards lamp 1):"), -(kLamps - 1), kLamps - 1, 1);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
         const int places = box->value("places");
         return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Shift(l, lamps, places); });
       }},
      {QStringLiteral("Ro&tate…"), "actionPatternRotate", "Rotate",
       [](QWidget* parent) {
         auto* box = new PatternBox(parent, QStringLiteral("Rotate"));
         // Rotating 4 lamps by -1 gives place 3 what place 0 held. The field shares its name with
         // the one in Shift, but is remembered apart because the box titles differ.
         box->addNumber("places", QStringLiteral("&Places (negative: towards lamp 1):"), -(kLamps - 1), kLamps - 1, 1);
         box->finish();
         return box;
       },
       [](const PatternBox* box, std::vector<FrameContent> frames, const LampList& lamps, std::size_t) {
         const int places = box->value("places");
         return OnLamps(std::move(frames), [&](std::vector<Lamps>& l) { Rotate(l, lamps, places); });
       }},
      Plain<Mirror>("&Mirror", "Mirror", "actionPatternMirror"),
  };
  return actions;
}

}  // namespace editor
