#include "sequence/sequence_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "sequence/frame_record.h"
#include "sequence/text_fields.h"

namespace sequence {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kDataLines = 3;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "UTF-16" or "UTF-32" when the bytes are text saved in one of them: a
// byte-order mark, or a first line with a zero byte in every other place.
const char* WideEncoding(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.substr(0, 4) == "\xFF\xFE\0\0"sv || bytes.substr(0, 4) == "\0\0\xFE\xFF"sv) return "UTF-32";
  if (bytes.substr(0, 2) == "\xFF\xFE"sv || bytes.substr(0, 2) == "\xFE\xFF"sv) return "UTF-16";
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  if (first.size() < 2) return nullptr;
  bool evenZero = true, oddZero = true;
  for (std::size_t i = 0; i < first.size(); ++i) (i % 2 == 0 ? evenZero : oddZero) &= first[i] == '\0';
  return evenZero || oddZero ? "UTF-16" : nullptr;
}

// What hides an @ at the start of a line that is not a header, if anything.
const char* MarkerHiddenBy(std::string_view line) {
  const char* first = nullptr;
  for (;;) {
    const char* now = nullptr;
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      now = "a byte-order mark";
      line.remove_prefix(kByteOrderMark.size());
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      now = line.front() == ' ' ? "a blank" : "a tab";
      line.remove_prefix(1);
    } else {
      return first != nullptr && !line.empty() && line.front() == '@' ? first : nullptr;
    }
    if (first == nullptr) first = now;
  }
}

class FrameBlock {
 public:
  FrameBlock(const std::vector<std::string_view>& lines, std::size_t headerLine)
      : headerLine_(headerLine),
        header_(lines[headerLine - 1]),
        data_{lines[headerLine], lines[headerLine + 1], lines[headerLine + 2]} {}

  std::size_t headerLine() const { return headerLine_; }
  // The text from `place` to the end of its data line.
  std::string_view From(std::size_t line, std::size_t column) const {
    if (line <= headerLine_ || line > headerLine_ + kDataLines) return {};
    const std::string_view data = data_[line - headerLine_ - 1];
    return column <= data.size() ? data.substr(column - 1) : std::string_view();
  }
  std::string_view header() const { return header_; }
  std::string record() const { return MakeFrameRecord(header_, data_[0], data_[1], data_[2]); }

  // Where character `offset` (from 0) of the bit string stands in the file.
  struct Place {
    std::size_t line;
    std::size_t column;
  };
  Place Locate(std::size_t offset) const {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < kDataLines; ++i) {
      for (std::size_t col = 0; col < data_[i].size(); ++col) {
        if (data_[i][col] == '.') continue;
        if (seen++ == offset) return {headerLine_ + 1 + i, col + 1};
      }
    }
    return {headerLine_ + kDataLines, data_[kDataLines - 1].size() + 1};
  }

  // The record's fields are cut at the separator character, so one inside a
  // header or among the lamps would shift the bits; past the 96th lamp it is
  // never read and does no harm.
  std::optional<Place> FindStraySeparator() const {
    if (const auto col = header_.find(kFieldSeparator); col != std::string_view::npos) {
      return Place{headerLine_, col + 1};
    }
    std::size_t seen = 0;
    for (std::size_t i = 0; i < kDataLines; ++i) {
      for (std::size_t col = 0; col < data_[i].size() && seen < kLampCount; ++col) {
        if (data_[i][col] == '.') continue;
        if (data_[i][col] == kFieldSeparator) return Place{headerLine_ + 1 + i, col + 1};
        ++seen;
      }
    }
    return std::nullopt;
  }

 private:
  std::size_t headerLine_;
  std::string_view header_;
  std::array<std::string_view, kDataLines> data_;
};

class ErrorText {
 public:
  explicit ErrorText(const ParseOptions& options) : options_(options) {}

  LoadError File(std::string message) const { return {std::move(message), 0, 0, {}}; }
  LoadError At(std::size_t line, const std::string& what) const {
    return {AtLine(options_.fileName, line, what), line, 0, what};
  }
  LoadError At(FrameBlock::Place place, const std::string& what) const {
    return {AtColumn(options_.fileName, place.line, place.column, what), place.line, place.column, what};
  }

  LoadError Encoding(const FrameBlock& block, const EncodeError& error) const {
    using Kind = EncodeError::Kind;
    if (error.kind == Kind::kNotADigit || error.kind == Kind::kByteTooLarge) {
      const FrameBlock::Place place = block.Locate(error.offset);
      return At(place, EncodeErrorText(error, block.From(place.line, place.column), options_.decimalSeparator));
    }
    return At(block.headerLine(), EncodeErrorText(error, {}, options_.decimalSeparator));
  }

 private:
  const ParseOptions& options_;
};

}  // namespace

std::variant<Sequence, LoadError> ParseSequence(std::string bytes, const ParseOptions& options) {
  const ErrorText errors(options);
  if (const char* wide = WideEncoding(bytes)) return errors.File(WideTextMessage(options.fileName, wide));
  Sequence result;
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  result.text = std::move(bytes);
  result.records.emplace_back();
  result.encoded.emplace_back();

  const std::vector<std::string_view> lines = SplitFields(result.text, '\n');
  const std::size_t count = lines.size();
  std::size_t shortFrames = 0, firstShort = 0;
  // The listing is never longer than the text plus one CR per line, so one
  // allocation holds it.
  result.listing.reserve(result.text.size() + count + kLineEnd.size());
  for (std::size_t at = 1; at <= count; ++at) {
    const std::string_view line = lines[at - 1];
    if (line.empty()) continue;
    if (line.front() == '#') {
      result.listing.append(line).append(kLineEnd);
    } else if (line.front() == '@') {
      if (at + kDataLines > count) return errors.At(at, HeaderWithoutDataText());
      const FrameBlock block(lines, at);
      if (const auto stray = block.FindStraySeparator()) {
        return errors.At(*stray, StraySeparatorText());
      }
      std::string record = block.record();
      EncodeResult encoded = EncodeFrameRecord(record, options.decimalSeparator);
      if (const auto* error = std::get_if<EncodeError>(&encoded)) return errors.Encoding(block, *error);

      result.listing.append(record).append(kLineEnd);
      result.records.push_back(std::move(record));
      const EncodedFrame& frame = result.encoded.emplace_back(std::get<EncodedFrame>(encoded));
      if (frame.delayMs > 0 && frame.delayMs < kPacketSendMs && shortFrames++ == 0) firstShort = at;
      // The separator line is never read as a line, but a header there is
      // most likely a frame its author meant to play.
      const std::size_t separator = at + kDataLines + 1;
      if (separator <= count && !lines[separator - 1].empty() && lines[separator - 1].front() == '@') {
        result.warnings.push_back(SkippedHeaderWarning(separator));
      }
      at = separator;
    } else if (const char* hiddenBy = MarkerHiddenBy(line)) {
      result.warnings.push_back(HiddenMarkerWarning(at, hiddenBy));
    }
  }
  if (shortFrames > 0) {
    result.warnings.insert(result.warnings.begin(),
                           ShortFramesWarning(shortFrames, firstShort, options.decimalSeparator));
  }
  if (result.records.size() == 1) result.warnings.insert(result.warnings.begin(), NoFramesWarning(options.fileName));
  return result;
}

}  // namespace sequence
