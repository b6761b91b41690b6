/*
 * Chooses a decoder by content first and by name last. OpenSong gets an open file from
 * OpenSongFile, has StartOf look at its first bytes, and offers that one FILE* to the MP3, Vorbis
 * or libsndfile opener the bytes suggest, falling through where the kind is still open. A failure
 * comes back as a null decoder with the reason in `what`.
 */
#include "audio/song_decoder.h"

#include <algorithm>
#include <cctype>

#include "audio/mp3_decoder.h"
#include "audio/sndfile_decoder.h"
#include "audio/song_file.h"
#include "audio/song_messages.h"
#include "audio/vorbis_decoder.h"

namespace audio {
namespace {

enum class Start { kMp3, kOgg, kOther };

// An ID3 tag or an MPEG audio frame's sync word, or an Ogg page, at the start.
Start StartOf(std::FILE* file) {
  unsigned char start[4] = {};
  const size_t got = std::fread(start, 1, sizeof start, file);
  SeekSongFile(file, 0, SEEK_SET);
  if (got >= 3 && start[0] == 'I' && start[1] == 'D' && start[2] == '3') return Start::kMp3;
  // The sync word is eleven set bits, 0xFF and the top three of the next byte: FF FB matches, as
  // 0xFB & 0xE0 is 0xE0.
  if (got >= 2 && start[0] == 0xFF && (start[1] & 0xE0) == 0xE0) return Start::kMp3;
  if (got == 4 && start[0] == 'O' && start[1] == 'g' && start[2] == 'g' && start[3] == 'S') return Start::kOgg;
  return Start::kOther;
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
  const Start start = StartOf(opened.file);
  if (start == Start::kMp3) {
    auto decoder = OpenMp3(opened.file, what);
    return {std::move(decoder), what};
  }
  if (start == Start::kOgg) {
    bool vorbis = false;
    auto decoder = OpenVorbis(opened.file, vorbis, what);
    if (vorbis) return {std::move(decoder), what};
    // Opus and FLAC in Ogg are libsndfile's.
  }
  SndfileOutcome outcome = SndfileOutcome::kNotItsKind;
  auto decoder = OpenWithSndfile(opened.file, outcome, what);
  if (outcome == SndfileOutcome::kOpened) return {std::move(decoder), {}};
  // The name counts only once libsndfile has declined, so a WAV named song.mp3 still opens as WAV.
  if (outcome == SndfileOutcome::kIsMpeg || NamedMp3(path)) {
    decoder = OpenMp3(opened.file, what);
    return {std::move(decoder), what};
  }
  // No decoder took the file, so closing it falls to this function.
  std::fclose(opened.file);
  return {nullptr, what};
}

}  // namespace audio
