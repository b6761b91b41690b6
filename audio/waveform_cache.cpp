/*
 * Keeps finished waveform summaries on disk and reads them back only for an unchanged song. Saving
 * and loading build the same header from the song's path, size and modification time, so a kept
 * copy is recognised by comparing raw bytes. SaveWaveform assembles the whole copy in memory,
 * writes it under a partial name and renames it. LoadWaveform checks the checksum, then the
 * header, then each block count before it hands out a summary.
 */
#include "audio/waveform_cache.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace audio {
namespace {

namespace fs = std::filesystem;

// The copy's layout: this mark, then the fields below in the machine's own
// byte order (both systems the programs run on are little-endian), then the
// checksum of everything before it.
constexpr char kMagic[8] = {'O', 'R', 'V', 'W', 'A', 'V', 'E', '1'};

// FNV-1a over 64 bits. It serves both as the seal at the end of a copy and as the source of its
// file name, so a change here orphans the copies already kept.
std::uint64_t Checksum(const char* data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Resolves links and dots where it can, so two spellings of one path share a copy; if that fails,
// the plain absolute path serves.
std::string SongKey(const fs::path& song) {
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(song, error);
  if (error) absolute = fs::absolute(song, error);
  return absolute.u8string();
}

struct Stamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

bool StampOf(const fs::path& song, Stamp& stamp) {
  std::error_code error;
  stamp.size = fs::file_size(song, error);
  if (error) return false;
  const auto time = fs::last_write_time(song, error);
  if (error) return false;
  stamp.modified = static_cast<std::int64_t>(time.time_since_epoch().count());
  return true;
}

// Appends the value's bytes as they lie in memory, so T must be trivially copyable and of a fixed
// width, hence the casts at the calls.
template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Reader {
 public:
  Reader(const std::string& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  template <typename T>
  bool Get(T& value) {
    // at_ never passes end_, so the subtraction cannot wrap below zero.
    if (end_ - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool Take(void* out, std::size_t size) {
    if (end_ - at_ < size) return false;
    std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool AtEnd() const { return at_ == end_; }

 private:
  const std::string& bytes_;
  std::size_t end_;
  std::size_t at_ = 0;
};

std::string Header(const std::string& key, const Stamp& stamp) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, stamp.size);
  Put(out, stamp.modified);
  Put(out, static_cast<std::uint32_t>(key.size()));
  out.append(key);
  return out;
}

}  // namespace

fs::path WaveformCachePath(const fs::path& folder, const fs::path& song) {
  const std::string key = SongKey(song);
  static const char kHex[] = "0123456789abcdef";
  std::uint64_t hash = Checksum(key.data(), key.size());
  std::string name(16, '0');
  // Fills the digits from the right, lowest four bits first: a hash ending in 0x2f puts f at place
  // 15 and 2 at place 14.
  for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = kHex[hash & 15];
  return folder / (name + ".wave");
}

std::shared_ptr<const WaveformSummary> LoadWaveform(const fs::path& folder, const fs::path& song) {
  Stamp stamp;
  if (!StampOf(song, stamp)) return nullptr;
  std::ifstream in(WaveformCachePath(folder, song), std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::uint64_t kept = 0;
  // A shorter file would make the subtraction below wrap to a huge size.
  if (bytes.size() < sizeof kept) return nullptr;
  const std::size_t body = bytes.size() - sizeof kept;
  std::memcpy(&kept, bytes.data() + body, sizeof kept);
  if (kept != Checksum(bytes.data(), body)) return nullptr;

  // The path is compared in full, so two songs whose names hash alike cannot take each other's
  // summary.
  const std::string header = Header(SongKey(song), stamp);
  if (body < header.size() || bytes.compare(0, header.size(), header) != 0) return nullptr;  // another song, or changed
  Reader reader(bytes, body);
  std::string skipped(header.size(), '\0');
  reader.Take(skipped.data(), header.size());
  std::int32_t rate = 0, channels = 0;
  std::int64_t length = 0;
  if (!reader.Get(rate) || !reader.Get(channels) || !reader.Get(length) || rate <= 0 || channels <= 0 || length < 0)
    return nullptr;
  std::array<std::vector<Peak>, WaveformSummary::kLevels> levels;
  for (std::size_t level = 0; level < WaveformSummary::kLevels; ++level) {
    const std::int64_t size = WaveformSummary::kBlockSizes[level];
    std::uint64_t count = 0;
    // The count must agree with the length: 1,000 samples need 63, 4 and 1 blocks.
    if (!reader.Get(count) || count != static_cast<std::uint64_t>((length + size - 1) / size)) return nullptr;
    levels[level].resize(static_cast<std::size_t>(count));
    if (!reader.Take(levels[level].data(), levels[level].size() * sizeof(Peak))) return nullptr;
  }
  if (!reader.AtEnd()) return nullptr;
  return std::make_shared<const WaveformSummary>(rate, channels, length, std::move(levels));
}

std::string SaveWaveform(const fs::path& folder, const fs::path& song, const WaveformSummary& summary) {
  if (!summary.complete()) return "the waveform is not complete";
  Stamp stamp;
  if (!StampOf(song, stamp)) return "the song cannot be read";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "the folder " + folder.u8string() + " cannot be made: " + error.message();

  std::string out = Header(SongKey(song), stamp);
  Put(out, static_cast<std::int32_t>(summary.sampleRate()));
  Put(out, static_cast<std::int32_t>(summary.channels()));
  Put(out, summary.length());
  for (std::size_t level = 0; level < WaveformSummary::kLevels; ++level) {
    const std::vector<Peak>& blocks = summary.level(level);
    Put(out, static_cast<std::uint64_t>(blocks.size()));
    out.append(reinterpret_cast<const char*>(blocks.data()), blocks.size() * sizeof(Peak));
  }
  // The checksum is taken before Put appends to out, so it covers everything but itself.
  Put(out, Checksum(out.data(), out.size()));

  const fs::path path = WaveformCachePath(folder, song);
  fs::path partial = path;
  partial += ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open or write leaves the stream failed, so this one test catches both. Leaving the
    // block closes the file before the rename.
    if (!file.flush()) return "the file " + partial.u8string() + " cannot be written";
  }
  fs::rename(partial, path, error);
  if (error) {
    // Some systems rename over no existing file.
    fs::remove(path, error);
    fs::rename(partial, path, error);
  }
  // The second rename resets error, so this sees the last attempt's outcome.
  if (error) {
    fs::remove(partial, error);
    return "the file " + path.u8string() + " cannot be written";
  }
  return {};
}

}  // namespace audio
