/*
 * Turns frames into sequence text and back. Writing builds each frame line by line, through
 * AppendHouseLine, HouseForm and FramesText; reading hands the text to the sequence parser, then
 * takes delays from its encoded frames and lamps from the text it kept.
 */
#include "editor/frame_text.h"

#include <variant>

#include "editor/frame_lamps.h"
#include "sequence/sequence_parser.h"

namespace editor {

void AppendHouseLine(std::string& out, const FrameContent& frame, int line) {
  if (line == 0) {
    out.push_back('@');
    out.append(std::to_string(frame.delayMs));
    return;
  }
  constexpr int kLampsPerLine = kLamps / 3;
  const int first = (line - 1) * kLampsPerLine;
  for (int lamp = first; lamp < first + kLampsPerLine; ++lamp) {
    if (lamp != first && lamp % 8 == 0) out.push_back('.');
    // One character per lamp, so its value must be 0 to 9.
    out.push_back(static_cast<char>('0' + frame.lamps[static_cast<std::size_t>(lamp)]));
  }
}

std::string HouseForm(const FrameContent& frame) {
  std::string text;
  text.reserve(4 * 36 + 12);
  for (int line = 0; line < 4; ++line) {
    AppendHouseLine(text, frame, line);
    text.push_back('\n');
  }
  return text;
}

std::string FramesText(const std::vector<FrameContent>& frames) {
  std::string text;
  for (const FrameContent& frame : frames) text.append(HouseForm(frame)).push_back('\n');
  return text;
}

std::optional<std::vector<FrameContent>> FramesFromText(std::string text, std::string_view decimalSeparator) {
  auto read = ReadFramesFromText(std::move(text), decimalSeparator);
  auto* frames = std::get_if<std::vector<FrameContent>>(&read);
  // A parse error and a text without frames give the same answer here; ReadFramesFromText tells
  // them apart.
  if (frames == nullptr || frames->empty()) return std::nullopt;
  return std::move(*frames);
}

std::variant<std::vector<FrameContent>, sequence::LoadError> ReadFramesFromText(std::string text,
                                                                                std::string_view decimalSeparator) {
  auto parsed = sequence::ParseSequence(std::move(text), {kClipboardName, std::string(decimalSeparator)});
  if (auto* error = std::get_if<sequence::LoadError>(&parsed)) return std::move(*error);
  const auto* read = std::get_if<sequence::Sequence>(&parsed);
  std::vector<FrameContent> frames;
  // Entry 0 is not one of the text's frames, so a single entry means none. Returning here also
  // keeps the subtraction below from wrapping.
  if (read->places.size() <= 1) return frames;
  frames.reserve(read->places.size() - 1);
  for (std::size_t i = 1; i < read->places.size(); ++i) {
    const sequence::EncodedFrame& encoded = read->encoded[i];
    // The places are offsets into the parser's own text; the argument was moved away.
    frames.push_back({encoded.delayMs, LampsOfBlock(read->text, read->places[i], read->text.size(), encoded.packet)});
  }
  return frames;
}

}  // namespace editor
