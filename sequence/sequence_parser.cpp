#include "sequence/sequence_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "sequence/frame_record.h"
#include "sequence/text_fields.h"

namespace sequence {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kDataLines = 3;

std::string Describe(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (c == '\t') return "a tab";
  if (code > 0x20 && code < 0x7F) return std::string("'") + c + "'";
  return "the character with code " + std::to_string(code);
}

class FrameBlock {
 public:
  FrameBlock(const std::vector<std::string_view>& lines, std::size_t headerLine)
      : headerLine_(headerLine),
        header_(lines[headerLine - 1]),
        data_{lines[headerLine], lines[headerLine + 1], lines[headerLine + 2]} {}

  std::size_t headerLine() const { return headerLine_; }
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

  LoadError At(std::size_t line, const std::string& what) const {
    return {options_.fileName + " line " + std::to_string(line) + ": " + what};
  }
  LoadError At(FrameBlock::Place place, const std::string& what) const {
    return {options_.fileName + " line " + std::to_string(place.line) + ", column " +
            std::to_string(place.column) + ": " + what};
  }

  LoadError Encoding(const FrameBlock& block, const EncodeError& error) const {
    using Kind = EncodeError::Kind;
    const std::size_t line = block.headerLine();
    const std::string delay = "the delay '" + error.text + "'";
    switch (error.kind) {
      case Kind::kDelayNotANumber: {
        std::string hint = "; write @ and the milliseconds, such as @100";
        if (options_.decimalSeparator != ".") {
          hint += " (fractions take '" + options_.decimalSeparator + "' here)";
        }
        return At(line, delay + " is not a number of milliseconds" + hint);
      }
      case Kind::kDelayNegative:
        return At(line, delay + " is negative; use 0 or more milliseconds");
      case Kind::kDelayTooLong:
        return At(line, delay + " is too long; the longest is 2147483647 ms");
      case Kind::kNotADigit:
        return At(block.Locate(error.offset),
                  Describe(error.text.front()) + " is not a binary digit; use 0 and 1 (dots may separate them)");
      case Kind::kByteTooLarge:
        return At(block.Locate(error.offset),
                  "the digits " + error.text + " make " + std::to_string(error.value) +
                      ", more than the 255 a group of eight lamps can hold; use only 0 and 1");
    }
    return At(line, "this frame cannot be sent");
  }

 private:
  const ParseOptions& options_;
};

}  // namespace

std::variant<Sequence, LoadError> ParseSequence(std::string bytes, const ParseOptions& options) {
  const ErrorText errors(options);
  Sequence result;
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  result.text = std::move(bytes);
  result.records.emplace_back();
  result.encoded.emplace_back();

  const std::vector<std::string_view> lines = SplitFields(result.text, '\n');
  const std::size_t count = lines.size();
  // The listing is never longer than the text plus one CR per line, so one
  // allocation holds it.
  result.listing.reserve(result.text.size() + count + kLineEnd.size());
  for (std::size_t at = 1; at <= count; ++at) {
    const std::string_view line = lines[at - 1];
    if (line.empty()) continue;
    if (line.front() == '#') {
      result.listing.append(line).append(kLineEnd);
    } else if (line.front() == '@') {
      if (at + kDataLines > count) return errors.At(at, "frame header without its three data lines");
      const FrameBlock block(lines, at);
      if (const auto stray = block.FindStraySeparator()) {
        return errors.At(*stray, Describe(kFieldSeparator) + " cannot stand in a frame");
      }
      std::string record = block.record();
      EncodeResult encoded = EncodeFrameRecord(record, options.decimalSeparator);
      if (const auto* error = std::get_if<EncodeError>(&encoded)) return errors.Encoding(block, *error);

      result.listing.append(record).append(kLineEnd);
      result.records.push_back(std::move(record));
      result.encoded.push_back(std::get<EncodedFrame>(encoded));
      at += kDataLines + 1;  // the data lines, then the separator line unread
    }
  }
  return result;
}

}  // namespace sequence
