#include "sequence/sequence_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "sequence/frame_record.h"
#include "sequence/loop_time.h"
#include "sequence/text_fields.h"

namespace sequence {
namespace {

constexpr std::size_t kDataLines = 3;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether every byte of `first` whose place modulo `step` is in `zeros` (a
// set of bits, one a place) is zero, and some other byte is not: the mark of
// text whose characters take `step` bytes, almost all of them ASCII.
bool ZerosInPlaces(std::string_view first, std::size_t step, unsigned zeros) {
  bool otherNonZero = false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const bool zeroPlace = (zeros >> (i % step) & 1U) != 0;
    if (zeroPlace && first[i] != '\0') return false;
    otherNonZero = otherNonZero || (!zeroPlace && first[i] != '\0');
  }
  return otherNonZero;
}

// "UTF-16" or "UTF-32" when the bytes are text saved in one of them: a
// byte-order mark, or a first line with zero bytes where those put them for
// ASCII characters, little- or big-endian.
const char* WideEncoding(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.substr(0, 4) == "\xFF\xFE\0\0"sv || bytes.substr(0, 4) == "\0\0\xFE\xFF"sv) return "UTF-32";
  if (bytes.substr(0, 2) == "\xFF\xFE"sv || bytes.substr(0, 2) == "\xFE\xFF"sv) return "UTF-16";
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  if (first.size() >= 4 && (ZerosInPlaces(first, 4, 0b1100) || ZerosInPlaces(first, 4, 0b0011))) return "UTF-32";
  if (first.size() >= 2 && (ZerosInPlaces(first, 2, 0b10) || ZerosInPlaces(first, 2, 0b01))) return "UTF-16";
  return nullptr;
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

// Eight bytes of text as one number, the first byte lowest, whatever the
// machine's byte order.
std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// Whether any of the eight bytes is below 14, which LF and CR are: lines are
// found eight bytes at a time, and only a word that may hold a line end is
// looked at byte by byte.
bool MayHoldLineEnd(std::uint64_t word) { return ((word - kEachByte * 14) & ~word & (kEachByte * 0x80)) != 0; }

// Eight lamps written 0 or 1 as their byte, the first lamp highest; false
// when any of the eight is something else.
bool ReadEightLamps(const char* p, std::uint8_t& byte) {
  const std::uint64_t bits = Load8(p) - kEachByte * '0';
  // Any byte below '0' borrows and sets a high bit in itself, so none is missed.
  if ((bits & ~kEachByte) != 0) return false;
  // Gathers bit i of each byte into the top byte, byte 0 the highest bit.
  byte = static_cast<std::uint8_t>((bits * 0x8040201008040201ULL) >> 56);
  return true;
}

// `length` bytes from `from` to `to` without their CRs; how many are kept.
// Nothing is written where a byte already stands.
std::size_t DropCarriageReturns(const char* from, std::size_t length, char* to) {
  std::size_t kept = 0, i = 0;
  if (to == from) {
    while (i < length && from[i] != '\r') ++i;
    kept = i;
  }
  for (; i < length; ++i) {
    if (from[i] != '\r') to[kept++] = from[i];
  }
  return kept;
}

// The lines of a text, the pieces at LF, one after the other, with every CR
// dropped on the way: once a CR has been seen each line is moved back over
// the CRs dropped before it, and the text ends up the file without them.
// Finding the lines and removing the CRs are one pass, and only the block
// being read is held, never a list of lines.
class LineTaker {
 public:
  LineTaker(char* text, std::size_t size) : text_(text), size_(size), done_(size == 0) {}

  // The next line, without its CRs, or false past the last one. The line
  // stays where it is in the text: what comes later is only written after it.
  bool Next(std::string_view& line) {
    if (done_) return false;
    ++number_;
    char* const data = text_;
    const std::size_t start = read_;
    bool crs = false;
    std::size_t at = start;
    for (;;) {
      while (at + 8 <= size_ && !MayHoldLineEnd(Load8(data + at))) at += 8;
      if (at == size_ || data[at] == '\n') break;
      crs = crs || data[at] == '\r';
      ++at;
    }
    const std::size_t length = at - start;
    char* const to = data + write_;
    std::size_t kept = length;
    if (crs) {
      kept = DropCarriageReturns(data + start, length, to);
    } else if (to != data + start) {
      std::memmove(to, data + start, length);
    }
    line = std::string_view(to, kept);
    read_ = at;
    write_ += kept;
    if (at < size_) {
      if (write_ != at) data[write_] = '\n';
      ++write_;
      ++read_;
    } else {
      done_ = true;
    }
    return true;
  }
  // The number of the line Next() gave last, from 1.
  std::size_t number() const { return number_; }
  // Where a line Next() gave starts in the text as it ends up.
  std::size_t placeOf(std::string_view line) const { return static_cast<std::size_t>(line.data() - text_); }
  // How much of the text is the file without its CRs, once every line is taken.
  std::size_t kept() const { return write_; }

 private:
  char* text_;
  std::size_t size_;
  std::size_t read_ = 0;
  std::size_t write_ = 0;
  std::size_t number_ = 0;
  bool done_;
};

// The packet of a frame whose first 96 lamps are all written 0 or 1 (dots
// between them allowed), read straight from its data lines eight at a time,
// as almost every frame is written. False for anything else: that frame goes
// the long way, through its record and the encoder, which reads digits 2 to
// 9 as it always has and says what is wrong with a frame that cannot be sent.
bool ReadLamps(const std::array<std::string_view, kDataLines>& data, FramePacket& packet) {
  unsigned value = 0;
  std::size_t lamp = 0;
  for (const std::string_view line : data) {
    for (std::size_t i = 0; i < line.size();) {
      if (lamp % kDigitsPerByte == 0 && lamp < kLampCount && i + kDigitsPerByte <= line.size()) {
        std::uint8_t byte = 0;
        if (ReadEightLamps(line.data() + i, byte)) {
          packet[kStartSize + lamp / kDigitsPerByte] = byte;
          lamp += kDigitsPerByte;
          i += kDigitsPerByte;
          continue;
        }
      }
      const char c = line[i++];
      if (c == '.') continue;
      if (lamp == kLampCount) return true;  // the rest is never read
      const unsigned bit = static_cast<unsigned char>(c) - unsigned{'0'};
      if (bit > 1) return false;
      value = value * 2 + bit;
      if (++lamp % kDigitsPerByte == 0) {
        packet[kStartSize + lamp / kDigitsPerByte - 1] = static_cast<std::uint8_t>(value);
        value = 0;
      }
    }
  }
  // A short last group is read as a number of its own length, as the encoder does.
  if (lamp % kDigitsPerByte != 0) packet[kStartSize + lamp / kDigitsPerByte] = static_cast<std::uint8_t>(value);
  return true;
}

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

// Everything but the text itself into `result`, the bytes read one at a
// time; `text` becomes the file without its CRs, `kept` bytes long.
std::optional<LoadError> ParseBytes(char* text, std::size_t size, const ParseOptions& options, Sequence& result,
                                    std::size_t& kept) {
  const ErrorText errors(options);
  const std::string_view bytes(text, size);
  if (EndsLinesInCarriageReturnsAlone(bytes)) return errors.File(CarriageReturnsOnlyText());
  // A frame is kept as a 32-bit place in the text; the loader's own limit is far below that.
  if (size > std::numeric_limits<FramePlace>::max()) return errors.File(TooLargeText(size));
  // A frame's block takes a hundred bytes or more as shows are written: room
  // for that many at once spares a long show's lists growing again and again.
  const std::size_t likelyFrames = size / 100 + 1;
  result.places.reserve(likelyFrames);
  result.encoded.reserve(likelyFrames);
  result.places.emplace_back();
  result.encoded.emplace_back();

  std::size_t shortFrames = 0, firstShort = 0;
  LineTaker lines(text, size);
  std::string_view line;
  while (lines.Next(line)) {
    const std::size_t at = lines.number();
    if (line.empty()) continue;
    if (line.front() == '#') {
      ++result.listingLines;
      if (const auto song = SongNamedBy(line)) {
        if (result.places.size() == 1 && !result.song) {
          result.song = SongReference{std::string(*song), at};
        } else if (result.ignoredSongLines.size() < kMostWarnings) {
          result.ignoredSongLines.push_back({at, result.places.size() > 1});
        }
      }
    } else if (line.front() == '@') {
      const std::string_view header = line;
      std::array<std::string_view, kDataLines> data;
      for (std::string_view& dataLine : data) {
        if (!lines.Next(dataLine)) return errors.At(at, HeaderWithoutDataText());
      }
      EncodedFrame frame;
      frame.packet[0] = kStartOfFrame;
      const auto delay = HeaderDelay(header, options.decimalSeparator);
      const bool plain = std::holds_alternative<std::int32_t>(delay) &&
                         header.find(kFieldSeparator) == std::string_view::npos && ReadLamps(data, frame.packet);
      if (plain) {
        frame.delayMs = std::get<std::int32_t>(delay);
      } else {
        const FrameBlock block(at, header, data);
        if (const auto stray = block.FindStraySeparator()) return errors.At(*stray, StraySeparatorText());
        EncodeResult encoded = EncodeFrameRecord(block.record(), options.decimalSeparator);
        if (const auto* error = std::get_if<EncodeError>(&encoded)) return errors.Encoding(block, *error);
        frame = std::get<EncodedFrame>(encoded);
      }
      result.places.push_back(static_cast<FramePlace>(lines.placeOf(header)));
      result.encoded.push_back(frame);
      ++result.listingLines;
      if (IsShorterThanAPacket(frame.delayMs) && shortFrames++ == 0) firstShort = at;
      if (frame.delayMs == 0) Warn(result, HoldingFrameWarning(at, GetField(header, '@', 2)));
      // The separator line is never read as a line, but a header there is
      // most likely a frame its author meant to play.
      std::string_view separator;
      if (lines.Next(separator) && !separator.empty() && separator.front() == '@') {
        Warn(result, SkippedHeaderWarning(lines.number()));
      }
    } else if (const char* hiddenBy = MarkerHiddenBy(line)) {
      Warn(result, HiddenMarkerWarning(at, hiddenBy));
    }
  }
  kept = lines.kept();
  if (shortFrames > 0) {
    const auto byLine = [](std::size_t line, const LoadWarning& warning) { return line < warning.line; };
    result.warnings.insert(std::upper_bound(result.warnings.begin(), result.warnings.end(), firstShort, byLine),
                           ShortFramesWarning(shortFrames, firstShort, options.decimalSeparator));
  }
  if (result.places.size() == 1) result.warnings.insert(result.warnings.begin(), NoFramesWarning());
  return std::nullopt;
}

// The same, but a file that looks saved as UTF-16 or UTF-32 is refused as
// such unless its bytes, read one at a time, hold frames that play: zero
// bytes in a comment, or a mark before a first line that is no header, do
// not make a file wide.
std::optional<LoadError> Parse(char* text, std::size_t size, const ParseOptions& options, Sequence& result,
                               std::size_t& kept) {
  const char* wide = WideEncoding(std::string_view(text, size));
  std::optional<LoadError> error = ParseBytes(text, size, options, result, kept);
  if (wide != nullptr && (error || result.places.size() == 1)) return ErrorText(options).File(WideText(wide));
  return error;
}

}  // namespace

std::variant<Sequence, LoadError> ParseSequence(std::string bytes, const ParseOptions& options) {
  Sequence result;
  std::size_t kept = 0;
  if (auto error = Parse(bytes.data(), bytes.size(), options, result, kept)) return std::move(*error);
  bytes.resize(kept);
  result.text = std::move(bytes);
  return result;
}

}  // namespace sequence
