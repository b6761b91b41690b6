/*
 * Decodes songs with libsndfile from a file that is already open, giving the library callbacks
 * that work on that file. OpenWithSndfile either hands the file over to a SndfileDecoder or
 * rewinds it and reports the outcome. The decoder keeps its own position in frames, which reads
 * advance and only a successful seek sets.
 */
#include "audio/sndfile_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "audio/song_file.h"
#include "audio/song_messages.h"

namespace audio {
namespace {

std::FILE* FileOf(void* handle) { return static_cast<std::FILE*>(handle); }

// Measured by going to the end and back, so the library's reading position is kept.
sf_count_t FileLength(void* handle) {
  std::FILE* file = FileOf(handle);
  const std::int64_t here = SongFilePosition(file);
  const std::int64_t end = SeekSongFile(file, 0, SEEK_END);
  SeekSongFile(file, here, SEEK_SET);
  return end;
}
sf_count_t SeekFile(sf_count_t offset, int whence, void* handle) { return SeekSongFile(FileOf(handle), offset, whence); }
sf_count_t ReadFile(void* buffer, sf_count_t bytes, void* handle) {
  return static_cast<sf_count_t>(std::fread(buffer, 1, static_cast<size_t>(bytes), FileOf(handle)));
}
// The library's table has a place for writing, but the file is opened only for reading.
sf_count_t WriteNothing(const void*, sf_count_t, void*) { return 0; }
sf_count_t FilePosition(void* handle) { return SongFilePosition(FileOf(handle)); }

// The format number holds the container and the codec in separate bits. Only Ogg needs the codec
// to be named; containers not listed here are looked up in the library's own table, which needs no
// open file.
std::string FormatName(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const int codec = format & SF_FORMAT_SUBMASK;
  switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
      return "WAV";
    case SF_FORMAT_FLAC:
      return "FLAC";
    case SF_FORMAT_AIFF:
      return "AIFF";
    case SF_FORMAT_OGG:
      if (codec == SF_FORMAT_VORBIS) return "Ogg Vorbis";
      if (codec == SF_FORMAT_OPUS) return "Ogg Opus";
      if (codec == SF_FORMAT_FLAC) return "Ogg FLAC";
      return "Ogg";
    default: {
      SF_FORMAT_INFO info{};
      info.format = major;
      if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) return info.name;
      return "sound file";
    }
  }
}

class SndfileDecoder final : public SongDecoder {
 public:
  // Takes over both handles; the destructor closes them.
  SndfileDecoder(SNDFILE* sound, std::FILE* file, const SF_INFO& info) : sound_(sound), file_(file) {
    format_ = {FormatName(info.format), info.samplerate, info.channels, static_cast<std::int64_t>(info.frames)};
    // A seek into the last packet of an Opus stream, the part its end trims, gives other samples
    // than a read through it: Opus seeks land a longest packet (120 ms) early and read on.
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS) leadIn_ = info.samplerate / 1000 * 120;
  }
  ~SndfileDecoder() override {
    // The library goes first, as it reaches the file through the callbacks. It does not close a
    // file opened this way, so that is done here.
    sf_close(sound_);
    std::fclose(file_);
  }

  // Asking beyond the end is no error: the count is cut to what is left, and at the end 0 is
  // returned. Fewer frames than that means damage, reported at the place where reading stopped.
  std::size_t read(float* interleaved, std::size_t frames) override {
    const std::int64_t left = format_.length - position_;
    const auto wanted = static_cast<sf_count_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), left));
    const sf_count_t got = wanted > 0 ? sf_readf_float(sound_, interleaved, wanted) : 0;
    if (got < wanted) error_ = SongDamagedText(position_ + got, format_.sampleRate);
    position_ += got;
    return static_cast<std::size_t>(got);
  }

  // A seek to the length itself is allowed and leaves nothing to read. On failure `position_`
  // keeps its old value.
  bool seek(std::int64_t sample) override {
    if (sample < 0 || sample > format_.length) return false;
    // At 48000 Hz the Opus lead-in is 5760 frames: a seek to 10000 lands on 4240 and reads on from
    // there, while one to 1000 starts at 0. Other codecs have no lead-in and go straight to the
    // sample.
    const std::int64_t early = std::min(leadIn_, sample);
    if (sf_seek(sound_, static_cast<sf_count_t>(sample - early), SEEK_SET) != sample - early ||
        !skip(early)) {
      error_ = SongDamagedText(sample, format_.sampleRate);
      // Where a failed seek left the file is unknown; go back where it was.
      sf_seek(sound_, static_cast<sf_count_t>(position_), SEEK_SET);
      return false;
    }
    position_ = sample;
    return true;
  }

 private:
  // Decodes and throws away, in steps of at most 4096 frames to keep the buffer small. A short
  // step counts as a failed seek, since the position would be wrong.
  bool skip(std::int64_t frames) {
    std::vector<float> scratch(static_cast<std::size_t>(std::min<std::int64_t>(frames, 4096) * format_.channels));
    while (frames > 0) {
      const sf_count_t step = std::min<sf_count_t>(frames, 4096);
      if (sf_readf_float(sound_, scratch.data(), step) != step) return false;
      frames -= step;
    }
    return true;
  }

  SNDFILE* sound_;
  std::FILE* file_;
  std::int64_t leadIn_ = 0;
};

}  // namespace

// The file belongs to the decoder only when one is returned. Otherwise it stays open with the
// caller, back at its start so that something else can try it.
std::unique_ptr<SongDecoder> OpenWithSndfile(std::FILE* file, SndfileOutcome& outcome, std::string& what) {
  static SF_VIRTUAL_IO io{FileLength, SeekFile, ReadFile, WriteNothing, FilePosition};
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, file);
  if (sound == nullptr) {
    SeekSongFile(file, 0, SEEK_SET);
    outcome = SndfileOutcome::kNotItsKind;
    what = kNotASong;
    return nullptr;
  }
  // Turned away even though the library opened it. `what` is left untouched, as the outcome alone
  // tells the caller.
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
    sf_close(sound);
    SeekSongFile(file, 0, SEEK_SET);
    outcome = SndfileOutcome::kIsMpeg;
    return nullptr;
  }
  // The decoder's sums rely on all three being positive. Only a count of exactly 0 frames is
  // reported as a song without sound.
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    sf_close(sound);
    SeekSongFile(file, 0, SEEK_SET);
    outcome = SndfileOutcome::kNotItsKind;
    what = info.frames == 0 ? kSongHoldsNoSound : kNotASong;
    return nullptr;
  }
  outcome = SndfileOutcome::kOpened;
  return std::make_unique<SndfileDecoder>(sound, file, info);
}

}  // namespace audio
