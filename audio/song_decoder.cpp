#include "audio/song_decoder.h"

#include <algorithm>
#include <cctype>

#include "audio/mp3_decoder.h"
#include "audio/sndfile_decoder.h"
#include "audio/song_file.h"
#include "audio/song_messages.h"

namespace audio {
namespace {

// An ID3 tag or an MPEG audio frame's sync word at the start.
bool StartsAsMp3(std::FILE* file) {
  unsigned char start[3] = {};
  const size_t got = std::fread(start, 1, sizeof start, file);
  SeekSongFile(file, 0, SEEK_SET);
  if (got == 3 && start[0] == 'I' && start[1] == 'D' && start[2] == '3') return true;
  return got >= 2 && start[0] == 0xFF && (start[1] & 0xE0) == 0xE0;
}

bool NamedMp3(const std::filesystem::path& path) {
  std::string extension = path.extension().u8string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".mp3";
}

}  // namespace

OpenedSong OpenSong(const std::filesystem::path& path) {
  OpenedSongFile opened = OpenSongFile(path);
  if (opened.file == nullptr) return {nullptr, opened.what};
  std::string what;
  if (StartsAsMp3(opened.file)) {
    auto decoder = OpenMp3(opened.file, what);
    return {std::move(decoder), what};
  }
  SndfileOutcome outcome = SndfileOutcome::kNotItsKind;
  auto decoder = OpenWithSndfile(opened.file, outcome, what);
  if (outcome == SndfileOutcome::kOpened) return {std::move(decoder), {}};
  if (outcome == SndfileOutcome::kIsMpeg || NamedMp3(path)) {
    decoder = OpenMp3(opened.file, what);
    return {std::move(decoder), what};
  }
  std::fclose(opened.file);
  return {nullptr, what};
}

}  // namespace audio
