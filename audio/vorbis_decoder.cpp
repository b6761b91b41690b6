/*
 * Decodes Ogg Vorbis from an open C file, which libvorbisfile reaches through callbacks.
 * OpenVorbis() builds a decoder that owns the file from the start, and open() then sorts the
 * outcome: a usable song, Vorbis that is refused, or something else, for which release() gives the
 * file back. After that read() and seek() share position_, the next sample to be read, which
 * places a read error and is where a failed seek returns to.
 */
#include "audio/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include "audio/song_file.h"
#include "audio/song_messages.h"

namespace audio {
namespace {

size_t ReadFile(void* buffer, size_t size, size_t count, void* handle) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(handle));
}
// libvorbisfile wants fseek's answers here: 0 for done, -1 for failed.
int SeekFile(void* handle, ogg_int64_t offset, int whence) {
  return SeekSongFile(static_cast<std::FILE*>(handle), offset, whence) < 0 ? -1 : 0;
}
long FilePosition(void* handle) { return static_cast<long>(SongFilePosition(static_cast<std::FILE*>(handle))); }

class VorbisDecoder final : public SongDecoder {
 public:
  explicit VorbisDecoder(std::FILE* file) : file_(file) {}
  ~VorbisDecoder() override {
    if (open_) ov_clear(&vorbis_);
    if (file_ != nullptr) std::fclose(file_);
  }

  // Hands the file back unclosed, at its start.
  void release() {
    SeekSongFile(file_, 0, SEEK_SET);
    file_ = nullptr;
  }

  // False, with `what` set, when the file holds Vorbis that cannot be read; `vorbis` tells the two apart.
  bool open(bool& vorbis, std::string& what) {
    // No close callback: the file stays with this class, so ov_clear() leaves it open and
    // release() can hand it back.
    const ov_callbacks callbacks{ReadFile, SeekFile, nullptr, FilePosition};
    const int opened = ov_open_callbacks(file_, &vorbis_, nullptr, 0, callbacks);
    vorbis = opened != OV_ENOTVORBIS && opened != OV_EREAD;
    if (opened != 0) {
      what = kNotASong;
      return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&vorbis_, -1);
    const ogg_int64_t length = ov_pcm_total(&vorbis_, -1);
    // A chain of streams that changes its rate or its channels part way is not one song.
    for (int link = 1; link < ov_streams(&vorbis_); ++link) {
      const vorbis_info* next = ov_info(&vorbis_, link);
      if (next->rate != info->rate || next->channels != info->channels) length_ok_ = false;
    }
    if (info == nullptr || length < 0 || !length_ok_ || !ov_seekable(&vorbis_)) {
      what = kNotASong;
      return false;
    }
    if (length == 0) {
      what = kSongHoldsNoSound;
      return false;
    }
    format_ = {"Ogg Vorbis", static_cast<int>(info->rate), info->channels, static_cast<std::int64_t>(length)};
    return true;
  }

  std::size_t read(float* interleaved, std::size_t frames) override {
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::size_t filled = 0;
    while (filled < frames) {
      float** pcm = nullptr;
      int link = 0;
      // May give fewer frames than asked, hence the loop; 0 is the end of the song. `link` needs
      // no look, as open() refused chains whose rate or channels change.
      const long got = ov_read_float(&vorbis_, &pcm, static_cast<int>(std::min<std::size_t>(frames - filled, 4096)), &link);
      if (got == OV_HOLE) continue;  // a page lost in between: the stream goes on after it
      if (got < 0) error_ = SongDamagedText(position_ + static_cast<std::int64_t>(filled), format_.sampleRate);
      if (got <= 0) break;
      for (long i = 0; i < got; ++i) {
        // From one array per channel to interleaved: with 100 frames filled, frame 3 of channel 1
        // in stereo lands at (100 + 3) * 2 + 1 = 207.
        for (std::size_t c = 0; c < channels; ++c) interleaved[(filled + static_cast<std::size_t>(i)) * channels + c] = pcm[c][i];
      }
      filled += static_cast<std::size_t>(got);
    }
    position_ += static_cast<std::int64_t>(filled);
    return filled;
  }

  bool seek(std::int64_t sample) override {
    if (sample < 0 || sample > format_.length) return false;
    if (ov_pcm_seek(&vorbis_, sample) != 0) {
      error_ = SongDamagedText(sample, format_.sampleRate);
      // Back to where reading was, since position_ keeps its old value.
      ov_pcm_seek(&vorbis_, position_);
      return false;
    }
    position_ = sample;
    return true;
  }

 private:
  std::FILE* file_;
  OggVorbis_File vorbis_{};
  bool open_ = false;
  bool length_ok_ = true;
};

}  // namespace

std::unique_ptr<SongDecoder> OpenVorbis(std::FILE* file, bool& vorbis, std::string& what) {
  auto decoder = std::make_unique<VorbisDecoder>(file);
  if (decoder->open(vorbis, what)) return decoder;
  // Without this the decoder's destructor would close a file that is still the caller's.
  if (!vorbis) decoder->release();
  return nullptr;
}

}  // namespace audio
