#pragma once
// Waveform summaries kept on disk, so a song opened again shows at once.
//
// One small file per song in a folder the caller names, named from a hash
// of the song's absolute path and holding that path, the song's size and
// modification time, its format and every block of the summary, with a
// checksum over all of it. A copy whose song changed, or that is damaged or
// cut short, is not used: the summary is built again and the copy replaced.

#include <filesystem>
#include <memory>
#include <string>

#include "audio/waveform_summary.h"

namespace audio {

// The summary kept for the song at `song`, if its copy in `folder` is whole
// and the song is the same size with the same modification time.
std::shared_ptr<const WaveformSummary> LoadWaveform(const std::filesystem::path& folder,
                                                    const std::filesystem::path& song);

// Keeps a complete summary of `song` in `folder` (made if missing), put in
// place whole or not at all. Empty when kept; otherwise why not.
std::string SaveWaveform(const std::filesystem::path& folder, const std::filesystem::path& song,
                         const WaveformSummary& summary);

// Where the copy for `song` lies in `folder`.
std::filesystem::path WaveformCachePath(const std::filesystem::path& folder, const std::filesystem::path& song);

}  // namespace audio
