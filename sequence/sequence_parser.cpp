#include "sequence/sequence_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "sequence/frame_record.h"
#include "sequence/loop_time.h"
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
  // Zeros in both places are no text at all.
  return evenZero != oddZero ? "UTF-16" : nullptr;
}

// True when lines end in CR alone: read at LF, the whole file would be one line.
bool EndsLinesInCarriageReturnsAlone(std::string_view bytes) {
  if (bytes.find('\n') != std::string_view::npos) return false;
  const std::size_t cr = bytes.find('\r');
  return cr != std::string_view::npos && bytes.find_first_not_of('\r', cr) != std::string_view::npos;
}

void Warn(Sequence& result, LoadWarning warning) {
  if (result.warnings.size() < kMostWarnings) {
    result.warnings.push_back(std::move(warning));
  } else {
    ++result.warningsLeftOut;
  }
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

// The lines of a text, the pieces at LF, one after the other. Only the block
// being read is held, never a list of every line: on a long show that list
// alone would take most of the text's size again.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text), done_(text.empty()) {}

  // The next line, or nothing past the last one.
  std::optional<std::string_view> Next() {
    if (done_) return std::nullopt;
    ++number_;
    const std::size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) {
      done_ = true;
      return text_.substr(start_);
    }
    const std::string_view line = text_.substr(start_, end - start_);
    start_ = end + 1;
    return line;
  }
  // The number of the line Next() gave last, from 1.
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  std::size_t number_ = 0;
  bool done_;
};

class FrameBlock {
 public:
  FrameBlock(std::size_t headerLine, std::string_view header, const std::array<std::string_view, kDataLines>& data)
      : headerLine_(headerLine), header_(header), data_(data) {}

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

  LoadError File(const std::string& what) const { return {InFile(options_.fileName, what), 0, 0, what}; }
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
  if (const char* wide = WideEncoding(bytes)) return errors.File(WideText(wide));
  if (EndsLinesInCarriageReturnsAlone(bytes)) return errors.File(CarriageReturnsOnlyText());
  Sequence result;
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  result.text = std::move(bytes);
  result.records.emplace_back();
  result.encoded.emplace_back();

  std::size_t shortFrames = 0, firstShort = 0;
  // The listing is never longer than the text plus one CR per line, so one
  // allocation holds it.
  result.listing.reserve(result.text.size() + CountFields(result.text, '\n') + kLineEnd.size());
  LineReader lines(result.text);
  while (const std::optional<std::string_view> line = lines.Next()) {
    const std::size_t at = lines.number();
    if (line->empty()) continue;
    if (line->front() == '#') {
      result.listing.append(*line).append(kLineEnd);
    } else if (line->front() == '@') {
      std::array<std::string_view, kDataLines> data;
      for (std::string_view& dataLine : data) {
        const auto next = lines.Next();
        if (!next) return errors.At(at, HeaderWithoutDataText());
        dataLine = *next;
      }
      const FrameBlock block(at, *line, data);
      if (const auto stray = block.FindStraySeparator()) {
        return errors.At(*stray, StraySeparatorText());
      }
      std::string record = block.record();
      EncodeResult encoded = EncodeFrameRecord(record, options.decimalSeparator);
      if (const auto* error = std::get_if<EncodeError>(&encoded)) return errors.Encoding(block, *error);

      result.listing.append(record).append(kLineEnd);
      result.records.push_back(std::move(record));
      const EncodedFrame& frame = result.encoded.emplace_back(std::get<EncodedFrame>(encoded));
      if (IsShorterThanAPacket(frame.delayMs) && shortFrames++ == 0) firstShort = at;
      if (frame.delayMs == 0) Warn(result, HoldingFrameWarning(at, GetField(*line, '@', 2)));
      // The separator line is never read as a line, but a header there is
      // most likely a frame its author meant to play.
      const auto separator = lines.Next();
      if (separator && !separator->empty() && separator->front() == '@') {
        Warn(result, SkippedHeaderWarning(lines.number()));
      }
    } else if (const char* hiddenBy = MarkerHiddenBy(*line)) {
      Warn(result, HiddenMarkerWarning(at, hiddenBy));
    }
  }
  if (shortFrames > 0) {
    const auto byLine = [](std::size_t line, const LoadWarning& warning) { return line < warning.line; };
    result.warnings.insert(std::upper_bound(result.warnings.begin(), result.warnings.end(), firstShort, byLine),
                           ShortFramesWarning(shortFrames, firstShort, options.decimalSeparator));
  }
  if (result.records.size() == 1) result.warnings.insert(result.warnings.begin(), NoFramesWarning());
  return result;
}

}  // namespace sequence
