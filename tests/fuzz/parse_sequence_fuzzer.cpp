// Feeds arbitrary bytes to the sequence parser. Beyond not crashing, an
// accepted file must give exactly the records and the listing a plain
// line-by-line reading gives, and every stored packet must be what its record encodes to, byte for
// byte the digits read in base 2 from the joined data lines. A refusal names
// the file, ends in its words and stays on one short line, whatever bytes it
// quotes and however many. Both decimal separators users have are tried, so
// the quick reading of a frame and the encoder's agree on fractional delays too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sequence/frame_record.h"
#include "sequence/sequence_parser.h"
#include "sequence/text_fields.h"

namespace {

// The records and the listing as a reader who asks for each line by number
// would build them.
struct LineByLine {
  std::vector<std::string> records{1};
  std::string listing;
};

LineByLine ReadLineByLine(const std::string& text) {
  LineByLine read;
  const std::size_t count = sequence::CountFields(text, '\n');
  for (std::size_t at = 1; at <= count; ++at) {
    const std::string_view line = sequence::GetField(text, '\n', at);
    if (line.empty()) continue;
    if (line.front() == '#') read.listing.append(line).append("\r\n");
    if (line.front() != '@') continue;
    read.records.push_back(sequence::MakeFrameRecord(line, sequence::GetField(text, '\n', at + 1),
                                                     sequence::GetField(text, '\n', at + 2),
                                                     sequence::GetField(text, '\n', at + 3)));
    read.listing.append(read.records.back()).append("\r\n");
    at += 4;
  }
  return read;
}

// The packet as the bit string reads: fields 2 to 4 joined, each group of
// eight digits a base-2 number, first digit most significant.
sequence::FramePacket PacketLiterally(const std::string& record) {
  std::string bits;
  for (std::size_t field = 2; field <= 4; ++field) bits += sequence::GetField(record, sequence::kFieldSeparator, field);
  sequence::FramePacket packet{};
  packet[0] = sequence::kStartOfFrame;
  for (std::size_t k = 0; k < sequence::kDataBytes; ++k) {
    const std::string group = k * 8 < bits.size() ? bits.substr(k * 8, 8) : std::string();
    int value = 0;
    for (char c : group) value = value * 2 + (c - '0');
    packet[sequence::kStartSize + k] = static_cast<std::uint8_t>(value);
  }
  return packet;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckParse(const std::string& bytes, const std::string& decimalSeparator) {
  const auto parsed = sequence::ParseSequence(bytes, {"fuzz.seq", decimalSeparator});
  if (const auto* error = std::get_if<sequence::LoadError>(&parsed)) {
    Check(error->message.rfind("fuzz.seq ", 0) == 0 || error->message.rfind("fuzz.seq: ", 0) == 0);
    Check(error->message.size() >= error->what.size() &&
          error->message.compare(error->message.size() - error->what.size(), error->what.size(), error->what) == 0);
    Check(error->message.size() < 1024);
    Check(std::none_of(error->message.begin(), error->message.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    return;
  }
  const auto& result = std::get<sequence::Sequence>(parsed);
  for (const auto& warning : result.warnings) {
    Check(std::none_of(warning.text.begin(), warning.text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
  }
  Check(result.text.find('\r') == std::string::npos);
  const LineByLine expected = ReadLineByLine(result.text);
  const std::vector<std::string> records = result.records().all();
  Check(records == expected.records);
  Check(result.listing() == expected.listing);
  Check(result.encoded.size() == records.size());
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto encoded = sequence::EncodeFrameRecord(records[i], decimalSeparator);
    const auto* frame = std::get_if<sequence::EncodedFrame>(&encoded);
    Check(frame != nullptr);
    Check(frame->delayMs == result.encoded[i].delayMs && frame->packet == result.encoded[i].packet);
    Check(frame->packet == PacketLiterally(records[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckParse(bytes, ".");
  CheckParse(bytes, ",");
  return 0;
}
