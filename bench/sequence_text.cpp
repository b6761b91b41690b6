#include "bench/sequence_text.h"

#include <algorithm>
#include <array>
#include <random>

namespace bench {
namespace {

// About one comment per eight frames: a scene title now and then.
constexpr std::size_t kFramesPerComment = 8;
constexpr std::size_t kBlockLines = 5;

void AppendDataLine(std::string& out, std::mt19937& random) {
  const std::uint32_t bits = random();
  for (int i = 31; i >= 0; --i) {
    out.push_back((bits >> i) & 1U ? '1' : '0');
    if (i % 8 == 0 && i != 0) out.push_back('.');
  }
  out.push_back('\n');
}

}  // namespace

std::string MakeSequenceText(std::size_t lines) {
  static constexpr std::array<int, 8> kDelays = {10, 20, 25, 40, 50, 100, 250, 500};
  static constexpr std::array<const char*, 4> kScenes = {
      "sweep left to right", "all on, fade by halves", "chase, two lamps apart", "random sparkle"};

  // b frames and c comments with 5b + c == lines, c about b / 8 and at least 1.
  const std::size_t frames = lines > kBlockLines ? (lines - 1) * kFramesPerComment / (kBlockLines * kFramesPerComment + 1) : 0;
  const std::size_t comments = lines - kBlockLines * frames;

  std::mt19937 random(20240611U);
  std::string out;
  out.reserve(lines * 28);
  std::size_t written = 0;
  auto comment = [&] {
    out += "# scene ";
    out += std::to_string(written + 1);
    out += ": ";
    out += kScenes[written % kScenes.size()];
    out.push_back('\n');
    ++written;
  };
  for (std::size_t i = 0; i < frames; ++i) {
    // Spread the comments evenly; whatever is left goes before the last frame
    // so the file still ends on a separator line.
    const std::size_t due = i + 1 == frames ? comments : std::min(comments, comments * i / frames + 1);
    while (written < due) comment();
    out.push_back('@');
    out += std::to_string(kDelays[random() % kDelays.size()]);
    out.push_back('\n');
    for (int d = 0; d < 3; ++d) AppendDataLine(out, random);
    // The separator line is empty: its LF is the last one of the block, and
    // the file's final LF leaves an empty last line that is that separator.
    if (i + 1 != frames) out.push_back('\n');
  }
  if (frames == 0) {  // too few lines for a frame: comments only
    while (written < comments) comment();
    if (!out.empty()) out.pop_back();
  }
  return out;
}

std::string MakeShowText(const std::vector<int>& delaysMs) {
  std::mt19937 random(7U);
  std::string out = "# bench show\n";
  for (const int delay : delaysMs) {
    out += "@" + std::to_string(delay) + "\n";
    for (int d = 0; d < 3; ++d) AppendDataLine(out, random);
    out.push_back('\n');
  }
  return out;
}

}  // namespace bench
