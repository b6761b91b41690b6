#include "audio/song_onsets.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCompression = 100.0;   // log(1 + 100 |X|): quiet partials count, loud ones do not swamp
constexpr double kPeakReachMs = 17.0;    // an onset is the strongest within this either side
constexpr double kAverageReachMs = 100.0;  // and stands above the average this far either side
constexpr double kLift = 0.08;           // by this, on strengths scaled to the loud onsets' level
constexpr float kQuietestTop = 200.0f;
constexpr double kShortestGapMs = 30.0;  // closer onsets are one
constexpr double kSlowestBpm = 50.0;
constexpr double kFastestBpm = 220.0;
constexpr double kLikeliestBpm = 120.0;
constexpr double kTempoSpreadOctaves = 1.0;
constexpr double kTightness = 100.0;  // how dearly a beat path pays for straying from the period

// A power of two near 23 ms of samples: 1024 at 44.1 and 48 kHz.
int WindowFor(int sampleRate) {
  int size = 256;
  while (size * 2 <= static_cast<int>(sampleRate * 0.032)) size *= 2;
  return size;
}

// The value at the `fraction` point of `values` (0.99: the 99th percentile).
float Percentile(std::vector<float> values, double fraction) {
  if (values.empty()) return 0;
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

}  // namespace

struct OnsetDetector::Impl {
  int rate;
  int channels;
  int window;
  int hop;
  int loudnessBin;  // samples per millisecond bin
  kiss_fftr_cfg fft = nullptr;
  std::vector<float> hann;
  std::vector<float> pending;  // mono samples not yet past a hop
  std::size_t pendingStart = 0;
  std::vector<float> frame;
  std::vector<kiss_fft_cpx> spectrum;
  std::vector<float> lastLevels;
  std::vector<float> strength;  // onset strength per hop; hop t's window starts at sample t * hop
  std::vector<float> loudness;  // RMS per millisecond bin
  double binEnergy = 0;
  int binFilled = 0;

  Impl(int sampleRate, int channelCount)
      : rate(std::max(1, sampleRate)), channels(std::max(1, channelCount)), window(WindowFor(rate)), hop(window / 4),
        loudnessBin(std::max(1, rate / 1000)) {
    fft = kiss_fftr_alloc(window, 0, nullptr, nullptr);
    hann.resize(static_cast<std::size_t>(window));
    for (int i = 0; i < window; ++i) hann[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * i / window));
    frame.resize(static_cast<std::size_t>(window));
    spectrum.resize(static_cast<std::size_t>(window / 2 + 1));
    lastLevels.assign(spectrum.size(), 0.0f);
  }
  ~Impl() { kiss_fftr_free(fft); }

  double hopMs() const { return 1000.0 * hop / rate; }
  double binMs() const { return 1000.0 * loudnessBin / rate; }

  void Add(const float* interleaved, std::size_t frames) {
    const std::size_t c = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (std::size_t k = 0; k < c; ++k) sum += interleaved[i * c + k];
      const float mono = sum / static_cast<float>(c);
      pending.push_back(mono);
      binEnergy += static_cast<double>(mono) * mono;
      if (++binFilled == loudnessBin) {
        loudness.push_back(static_cast<float>(std::sqrt(binEnergy / loudnessBin)));
        binEnergy = 0;
        binFilled = 0;
      }
    }
    while (pending.size() - pendingStart >= static_cast<std::size_t>(window)) {
      Analyse(pending.data() + pendingStart);
      pendingStart += static_cast<std::size_t>(hop);
    }
    if (pendingStart > pending.size() / 2) {
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(pendingStart));
      pendingStart = 0;
    }
  }

  void Analyse(const float* samples) {
    for (int i = 0; i < window; ++i) frame[static_cast<std::size_t>(i)] = samples[i] * hann[static_cast<std::size_t>(i)];
    kiss_fftr(fft, frame.data(), spectrum.data());
    double rise = 0;
    for (std::size_t b = 0; b < spectrum.size(); ++b) {
      const double magnitude = std::hypot(spectrum[b].r, spectrum[b].i);
      const float level = static_cast<float>(std::log1p(kCompression * magnitude));
      rise += std::max(0.0f, level - lastLevels[b]);
      lastLevels[b] = level;
    }
    strength.push_back(static_cast<float>(rise));
  }

  // The strength scaled so that the song's loud onsets stand near 1.
  std::vector<float> Scaled() const {
    std::vector<float> scaled = strength;
    // A quiet song's own loudest rises are not onsets: a steady tone's
    // strength wavers by a few units, a note's rises by hundreds.
    const float top = std::max(Percentile(strength, 0.99), kQuietestTop);
    for (float& v : scaled) v /= top;
    return scaled;
  }

  // The hops whose strength peaks above the strength around them.
  std::vector<std::size_t> PeakHops() const {
    const std::vector<float> s = Scaled();
    const std::ptrdiff_t reach = std::max<std::ptrdiff_t>(1, std::lround(kPeakReachMs / hopMs()));
    const std::ptrdiff_t around = std::max<std::ptrdiff_t>(1, std::lround(kAverageReachMs / hopMs()));
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(s.size());
    // Running sums for the average around each hop.
    std::vector<double> sums(s.size() + 1, 0.0);
    for (std::size_t i = 0; i < s.size(); ++i) sums[i + 1] = sums[i] + s[i];
    std::vector<std::size_t> peaks;
    for (std::ptrdiff_t t = 1; t < n; ++t) {
      const float v = s[static_cast<std::size_t>(t)];
      bool highest = true;
      for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, t - reach); k <= std::min(n - 1, t + reach) && highest; ++k) {
        const float other = s[static_cast<std::size_t>(k)];
        highest = k < t ? other < v : other <= v;
      }
      if (!highest) continue;
      const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, t - around);
      const std::ptrdiff_t to = std::min(n, t + around + 1);
      const double average = (sums[static_cast<std::size_t>(to)] - sums[static_cast<std::size_t>(from)]) / static_cast<double>(to - from);
      if (v >= average + kLift) peaks.push_back(static_cast<std::size_t>(t));
    }
    return peaks;
  }

  // The millisecond, near hop t's window, where the loudness rises most.
  double OnsetMsOf(std::size_t t) const {
    const double firstSample = static_cast<double>(t) * hop - hop;
    const double lastSample = static_cast<double>(t) * hop + window + hop;
    const std::size_t from = static_cast<std::size_t>(std::max(1.0, firstSample / loudnessBin));
    const std::size_t to = std::min(loudness.size(), static_cast<std::size_t>(lastSample / loudnessBin) + 1);
    std::size_t best = from;
    float bestRise = -1;
    for (std::size_t k = from; k < to; ++k) {
      const float rise = loudness[k] - loudness[k - 1];
      if (rise > bestRise) {
        bestRise = rise;
        best = k;
      }
    }
    return static_cast<double>(best) * binMs();
  }
};

OnsetDetector::OnsetDetector(int sampleRate, int channels) : impl_(std::make_unique<Impl>(sampleRate, channels)) {}
OnsetDetector::~OnsetDetector() = default;

void OnsetDetector::Add(const float* interleaved, std::size_t frames) { impl_->Add(interleaved, frames); }

std::vector<double> OnsetDetector::Onsets() const {
  std::vector<double> onsets;
  for (const std::size_t t : impl_->PeakHops()) {
    const double ms = impl_->OnsetMsOf(t);
    if (onsets.empty() || ms - onsets.back() >= kShortestGapMs) onsets.push_back(ms);
  }
  return onsets;
}

SongBeats OnsetDetector::Beats() const {
  SongBeats beats;
  const Impl& d = *impl_;
  std::vector<float> s = d.Scaled();
  const std::size_t n = s.size();
  const double hopMs = d.hopMs();
  const std::size_t shortest = static_cast<std::size_t>(std::floor(60000.0 / kFastestBpm / hopMs));
  const std::size_t longest = static_cast<std::size_t>(std::ceil(60000.0 / kSlowestBpm / hopMs));
  const std::vector<double> onsets = Onsets();
  if (n < 2 * longest + 2 || onsets.size() < 4) return beats;

  // The period: the lag at which the strength, its mean taken away, best
  // matches itself, leaning towards the likeliest tempo.
  // The strength is first smoothed over a few hops: its peaks are a hop or
  // two wide, and a period that is not a whole number of hops would
  // otherwise match itself worse than twice the period does.
  std::vector<double> smooth(n, 0.0);
  constexpr int kSmoothReach = 3;
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0, weights = 0;
    for (int k = -kSmoothReach; k <= kSmoothReach; ++k) {
      const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + k;
      if (j < 0 || j >= static_cast<std::ptrdiff_t>(n)) continue;
      const double w = std::exp(-0.5 * k * k / 2.25);
      sum += w * s[static_cast<std::size_t>(j)];
      weights += w;
    }
    smooth[i] = sum / weights;
  }
  const double mean = std::accumulate(smooth.begin(), smooth.end(), 0.0) / static_cast<double>(n);
  std::vector<double> centred(n);
  for (std::size_t i = 0; i < n; ++i) centred[i] = smooth[i] - mean;
  std::vector<double> match(longest + 2, 0.0);
  for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    double sum = 0;
    for (std::size_t i = 0; i + lag < n; ++i) sum += centred[i] * centred[i + lag];
    match[lag] = sum / static_cast<double>(n - lag);
  }
  std::size_t bestLag = 0;
  double bestScore = 0;
  for (std::size_t lag = shortest; lag <= longest; ++lag) {
    const double octaves = std::log2(60000.0 / (static_cast<double>(lag) * hopMs) / kLikeliestBpm) / kTempoSpreadOctaves;
    const double score = match[lag] * std::exp(-0.5 * octaves * octaves);
    if (score > bestScore) {
      bestScore = score;
      bestLag = lag;
    }
  }
  if (bestLag == 0) return beats;
  double period = static_cast<double>(bestLag);
  const double before = match[bestLag - 1], at = match[bestLag], after = match[bestLag + 1];
  const double bend = before - 2 * at + after;
  if (bend < 0) period += std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);

  // The beats: each hop's best score as the last beat of a path, a beat
  // before it a period or so earlier.
  double spread = 0;
  for (const double v : centred) spread += v * v;
  spread = std::sqrt(spread / static_cast<double>(n));
  if (spread <= 0) return beats;
  std::vector<double> score(n);
  std::vector<std::ptrdiff_t> previous(n, -1);
  for (std::size_t t = 0; t < n; ++t) {
    const double own = s[t] / spread;
    double best = 0;
    std::ptrdiff_t from = -1;
    const std::ptrdiff_t nearest = static_cast<std::ptrdiff_t>(t) - static_cast<std::ptrdiff_t>(std::lround(period / 2));
    const std::ptrdiff_t farthest = static_cast<std::ptrdiff_t>(t) - static_cast<std::ptrdiff_t>(std::lround(2 * period));
    for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, farthest); k <= nearest; ++k) {
      const double stray = std::log(static_cast<double>(static_cast<std::ptrdiff_t>(t) - k) / period);
      const double candidate = score[static_cast<std::size_t>(k)] - kTightness * stray * stray;
      if (from < 0 || candidate > best) {
        best = candidate;
        from = k;
      }
    }
    score[t] = own + (from >= 0 ? std::max(0.0, best) : 0.0);
    if (from >= 0 && best > 0) previous[t] = from;
  }
  std::size_t last = n - 1;
  const std::size_t tail = static_cast<std::size_t>(std::lround(period));
  for (std::size_t t = n - std::min(n, tail); t < n; ++t) {
    if (score[t] > score[last]) last = t;
  }
  std::vector<std::size_t> hops;
  for (std::ptrdiff_t t = static_cast<std::ptrdiff_t>(last); t >= 0; t = previous[static_cast<std::size_t>(t)]) {
    hops.push_back(static_cast<std::size_t>(t));
  }
  std::reverse(hops.begin(), hops.end());

  // Each beat placed on its onset's millisecond when one lies within a
  // sixteenth of a beat of it; otherwise where its hop's onset would be.
  const double drawMs = period * hopMs / 16;
  for (const std::size_t t : hops) {
    double ms = d.OnsetMsOf(t);
    const auto near = std::lower_bound(onsets.begin(), onsets.end(), ms - drawMs);
    if (near != onsets.end() && std::abs(*near - ms) <= drawMs) ms = *near;
    if (beats.beatsMs.empty() || ms > beats.beatsMs.back()) beats.beatsMs.push_back(ms);
  }

  // The tempo: the slope of the straight line through the beats.
  const std::size_t count = beats.beatsMs.size();
  if (count < 4) return beats;
  double meanIndex = (static_cast<double>(count) - 1) / 2, meanMs = 0;
  for (const double ms : beats.beatsMs) meanMs += ms;
  meanMs /= static_cast<double>(count);
  double across = 0, along = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double di = static_cast<double>(i) - meanIndex;
    across += di * (beats.beatsMs[i] - meanMs);
    along += di * di;
  }
  const double beatMs = across / along;
  if (beatMs > 0) beats.tempoBpm = 60000.0 / beatMs;
  return beats;
}

std::unique_ptr<OnsetDetector> DetectOnsets(SongDecoder& decoder, const std::atomic<bool>* stop) {
  const SongFormat& format = decoder.format();
  auto detector = std::make_unique<OnsetDetector>(format.sampleRate, format.channels);
  if (decoder.position() != 0 && !decoder.seek(0)) return detector;
  constexpr std::size_t kChunk = 16384;
  std::vector<float> buffer(kChunk * static_cast<std::size_t>(std::max(1, format.channels)));
  for (;;) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      return std::make_unique<OnsetDetector>(format.sampleRate, format.channels);
    }
    const std::size_t got = decoder.read(buffer.data(), kChunk);
    detector->Add(buffer.data(), got);
    if (got < kChunk) break;
  }
  return detector;
}

}  // namespace audio
