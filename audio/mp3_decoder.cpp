#include "audio/mp3_decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "audio/song_file.h"
#include "audio/song_messages.h"

namespace audio {
namespace {

mpg123_ssize_t ReadFile(void* handle, void* buffer, size_t bytes) {
  std::FILE* file = static_cast<std::FILE*>(handle);
  const size_t got = std::fread(buffer, 1, bytes, file);
  if (got < bytes && std::ferror(file)) return -1;
  return static_cast<mpg123_ssize_t>(got);
}

off_t SeekFile(void* handle, off_t offset, int whence) {
  return static_cast<off_t>(SeekSongFile(static_cast<std::FILE*>(handle), offset, whence));
}

class Mp3Decoder final : public SongDecoder {
 public:
  Mp3Decoder(mpg123_handle* handle, std::FILE* file) : handle_(handle), file_(file) {}
  ~Mp3Decoder() override {
    mpg123_delete(handle_);
    std::fclose(file_);
  }

  bool start(std::string& what) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32) {
      what = kNotASong;
      return false;
    }
    // A frame's data may start up to 511 bytes back (255 in MPEG 2 and 2.5), in the frames before it,
    // and its first half comes out lapped with the frame before: after a seek, as many frames ahead as
    // that many bytes can span at the lowest bit rate are decoded and dropped, so the samples after a
    // seek are the very ones a read from the start gives.
    mpg123_frameinfo info{};
    mpg123_info(handle_, &info);
    mpg123_param(handle_, MPG123_PREFRAMES, info.version == MPG123_1_0 ? 10 : 56, 0);
    // Only this format from now on: a stream that changes it part way ends there.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
    // Every frame's header read once: the exact count and an index of every frame to seek by.
    if (mpg123_scan(handle_) != MPG123_OK) {
      what = kNotASong;
      return false;
    }
    const off_t length = mpg123_length(handle_);
    if (length < 0) {
      what = kNotASong;
      return false;
    }
    if (length == 0) {
      what = kSongHoldsNoSound;
      return false;
    }
    format_ = {"MP3", static_cast<int>(rate), channels, static_cast<std::int64_t>(length)};
    return true;
  }

  std::size_t read(float* interleaved, std::size_t frames) override {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channels);
    unsigned char* out = reinterpret_cast<unsigned char*>(interleaved);
    std::size_t filled = 0;
    const std::size_t wanted = frames * frameBytes;
    while (filled < wanted) {
      size_t done = 0;
      const int result = mpg123_read(handle_, out + filled, wanted - filled, &done);
      filled += done;
      if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
        if (done == 0 && result == MPG123_OK) break;
        continue;
      }
      if (result != MPG123_DONE) fail(position_ + static_cast<std::int64_t>(filled / frameBytes));
      break;
    }
    const std::size_t got = filled / frameBytes;
    position_ += static_cast<std::int64_t>(got);
    return got;
  }

  bool seek(std::int64_t sample) override {
    if (sample < 0 || sample > format_.length) return false;
    if (mpg123_seek(handle_, static_cast<off_t>(sample), SEEK_SET) < 0) {
      fail(sample);
      return false;
    }
    position_ = sample;
    return true;
  }

 private:
  void fail(std::int64_t sample) { error_ = SongDamagedText(sample, format_.sampleRate); }

  mpg123_handle* handle_;
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<SongDecoder> OpenMp3(std::FILE* file, std::string& what) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { mpg123_init(); });
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) {
    std::fclose(file);
    what = kNotASong;
    return nullptr;
  }
  auto decoder = std::make_unique<Mp3Decoder>(handle, file);
  // Gapless trims the encoder's delay and padding; the fuzzy seek that guesses from the table of
  // contents stays off, so every seek is decoded up to its exact sample.
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_FUZZY, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_replace_reader_handle(handle, ReadFile, SeekFile, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, file) != MPG123_OK) {
    what = kNotASong;
    return nullptr;
  }
  if (!decoder->start(what)) return nullptr;
  return decoder;
}

}  // namespace audio
