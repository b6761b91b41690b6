/*
 * Makes the preview's output block by block. ReadShow turns the decoder's song into an endless run
 * of show samples, with the loop's jumps and silence where there is no song; at reduced speed
 * these pass through SoundTouch; MixClicks then lays the clicks on top. Clicks are placed by
 * ShowSampleOf's arithmetic, not by what the stretcher has taken in. The read position, output
 * count and sounding click carry over between calls, so blocks must be rendered in order.
 */
#include "audio/preview_source.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kChunkFrames = 2048;
// A click: a short high tick, clear over most music, loudest at its start.
constexpr double kClickHz = 1800.0;
constexpr double kClickSeconds = 0.012;
constexpr double kClickLevel = 0.6;
constexpr int kStretchSequenceMs = 20;
constexpr int kStretchSeekMs = 10;
constexpr int kStretchOverlapMs = 8;

}  // namespace

// A `loopEnd` of 0 is the mark for no loop that the rest of the code tests. `from` equal to
// `loopEnd` already counts as outside.
PreviewPlan PlayedPlan(PreviewPlan plan) {
  if (plan.loopEnd <= plan.loopBegin || plan.from >= plan.loopEnd || plan.from < plan.loopBegin) plan.loopEnd = 0;
  plan.speed = std::clamp(plan.speed, 0.125, 1.0);
  plan.from = std::max<std::int64_t>(0, plan.from);
  return plan;
}

// With from 100, speed 0.5 and a loop from 50 to 150, frame 80 gives 140, frame 100 gives 50, and
// frame 320 reaches 260, which is 110 past the end, so 10 into a later pass: 60.
double ShowSampleOf(const PreviewPlan& plan, double k) {
  const double at = static_cast<double>(plan.from) + k * plan.speed;
  if (plan.loopEnd == 0 || at < static_cast<double>(plan.loopEnd)) return at;
  const double loop = static_cast<double>(plan.loopEnd - plan.loopBegin);
  return static_cast<double>(plan.loopBegin) + std::fmod(at - static_cast<double>(plan.loopEnd), loop);
}

PreviewSource::PreviewSource(std::unique_ptr<SongDecoder> decoder, PreviewPlan plan)
    : decoder_(std::move(decoder)),
      plan_(PlayedPlan(std::move(plan))),
      rate_(std::max(1, decoder_->format().sampleRate)),
      channels_(std::max(1, decoder_->format().channels)),
      readAt_(plan_.from) {
  // A start past the song's end needs no seek, as ReadShow gives silence there.
  if (readAt_ < decoder_->format().length) decoder_->seek(readAt_);
  if (plan_.speed < 1.0) {
    stretch_ = std::make_unique<soundtouch::SoundTouch>();
    stretch_->setSampleRate(static_cast<unsigned>(rate_));
    stretch_->setChannels(static_cast<unsigned>(channels_));
    stretch_->setTempo(plan_.speed);
    // Short sequences: a click or a drum is repeated a few times within a
    // slowed sequence, and these keep the repeats within some 50 ms of the
    // output (13 ms of the song at a quarter), so a beat stays where it is.
    stretch_->setSetting(SETTING_SEQUENCE_MS, kStretchSequenceMs);
    stretch_->setSetting(SETTING_SEEKWINDOW_MS, kStretchSeekMs);
    stretch_->setSetting(SETTING_OVERLAP_MS, kStretchOverlapMs);
  }
  chunk_.resize(kChunkFrames * static_cast<std::size_t>(channels_));
  // At 44100 Hz this is 529 frames. The decay below has brought the click to about 1.5% of its
  // level by then, so it does not end with a snap.
  const std::size_t clickFrames = static_cast<std::size_t>(kClickSeconds * rate_);
  click_.resize(clickFrames);
  for (std::size_t i = 0; i < clickFrames; ++i) {
    const double t = static_cast<double>(i) / rate_;
    click_[i] = static_cast<float>(kClickLevel * std::sin(2 * kPi * kClickHz * t) * std::exp(-t * 350.0));
  }
  // The first mark at or after the start, so one exactly on `from` sounds with the first frame.
  // The search needs the marks in rising order.
  nextClick_ = static_cast<std::size_t>(std::lower_bound(plan_.clicks.begin(), plan_.clicks.end(), plan_.from) -
                                        plan_.clicks.begin());
}

PreviewSource::~PreviewSource() = default;

void PreviewSource::ReadShow(float* interleaved, std::size_t frames) {
  const std::size_t c = static_cast<std::size_t>(channels_);
  const std::int64_t length = decoder_->format().length;
  while (frames > 0) {
    if (plan_.loopEnd > 0 && readAt_ >= plan_.loopEnd) {
      readAt_ = plan_.loopBegin;
      if (readAt_ < length) decoder_->seek(readAt_);
    }
    std::size_t count = frames;
    // Stops at the loop's end, so one call may take several rounds: at 1400 in a loop from 1000 to
    // 1500, 300 frames become 100, then 200 from 1000.
    if (plan_.loopEnd > 0) count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), plan_.loopEnd - readAt_));
    std::size_t got = 0;
    // After a failed seek or a short read the decoder no longer stands at `readAt_`. Silence then
    // follows until a loop's seek brings the two together again, rather than the song playing out
    // of place.
    if (readAt_ < length && decoder_->position() == readAt_) {
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), length - readAt_));
      got = decoder_->read(interleaved, wanted);
    }
    // Past the song's end, or where it could not be read: silence.
    std::fill(interleaved + got * c, interleaved + count * c, 0.0f);
    interleaved += count * c;
    frames -= count;
    // Moves on by the full count even when less was read, which keeps the show's time right.
    readAt_ += static_cast<std::int64_t>(count);
  }
}

void PreviewSource::Render(float* interleaved, std::size_t frames) {
  const std::size_t c = static_cast<std::size_t>(channels_);
  if (!stretch_) {
    ReadShow(interleaved, frames);
  } else {
    std::size_t filled = 0;
    while (filled < frames) {
      // The stretcher may have nothing ready until it has been fed enough. ReadShow never runs
      // out, so feeding it always gets further, and `readAt_` runs ahead of what is heard.
      filled += stretch_->receiveSamples(interleaved + filled * c, static_cast<unsigned>(frames - filled));
      if (filled < frames) {
        ReadShow(chunk_.data(), kChunkFrames);
        stretch_->putSamples(chunk_.data(), static_cast<unsigned>(kChunkFrames));
      }
    }
  }
  MixClicks(interleaved, frames, rendered_);
  rendered_ += static_cast<std::int64_t>(frames);
}

void PreviewSource::MixClicks(float* interleaved, std::size_t frames, std::int64_t firstOutput) {
  const std::size_t c = static_cast<std::size_t>(channels_);
  const std::vector<std::int64_t>& clicks = plan_.clicks;
  // For the very first frame this lies just before `from`, so the start is not mistaken for a jump
  // back.
  double last = ShowSampleOf(static_cast<double>(firstOutput) - 1);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int64_t k = firstOutput + static_cast<std::int64_t>(i);
    const double at = ShowSampleOf(static_cast<double>(k));
    if (at < last) {
      // Round the loop again: its clicks sound again.
      nextClick_ = static_cast<std::size_t>(std::lower_bound(clicks.begin(), clicks.end(), static_cast<std::int64_t>(std::ceil(at))) - clicks.begin());
    }
    last = at;
    // At reduced speed a mark sounds on the first frame that reaches it: from 100 at half speed,
    // mark 101 starts at frame 2. A mark reached while a click sounds starts it afresh.
    while (nextClick_ < clicks.size() && static_cast<double>(clicks[nextClick_]) <= at) {
      clickStartedAt_ = k;
      ++nextClick_;
    }
    if (clickStartedAt_ < 0) continue;
    // Counted from the click's own first output frame, so a click cut by a block's end goes on in
    // the next block.
    const std::size_t into = static_cast<std::size_t>(k - clickStartedAt_);
    if (into >= click_.size()) {
      clickStartedAt_ = -1;
      continue;
    }
    for (std::size_t ch = 0; ch < c; ++ch) {
      float& v = interleaved[i * c + ch];
      v = std::clamp(v + click_[into], -1.0f, 1.0f);
    }
  }
}

}  // namespace audio
