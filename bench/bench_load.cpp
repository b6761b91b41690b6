// Loading a sequence: ParseSequence against a loader that fetches every line
// by number with GetField, as a straightforward port of a line-at-a-time
// loop would. Both build the same records, packets and listing, checked
// before anything is timed; after the runs a table puts them side by side.
// Before the runs, the peak resident memory of one whole load from a file,
// each size in a process of its own so that no case hides another's peak.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "bench/sequence_text.h"
#include "sequence/frame_record.h"
#include "sequence/sequence_file.h"
#include "sequence/sequence_parser.h"
#include "sequence/text_fields.h"
#include "tests/support/process_memory.h"

namespace {

using sequence::EncodedFrame;
using sequence::Sequence;

constexpr std::int64_t kSmall = 1000;
constexpr std::int64_t kMedium = 32766;
constexpr std::int64_t kLarge = 1000000;

const sequence::ParseOptions& Options() {
  static const sequence::ParseOptions options{"bench.seq", "."};
  return options;
}

const std::string& Text(std::int64_t lines) {
  static std::map<std::int64_t, std::string> made;
  auto it = made.find(lines);
  if (it == made.end()) it = made.emplace(lines, bench::MakeSequenceText(static_cast<std::size_t>(lines))).first;
  return it->second;
}

// Line L is GetField(text, LF, L), which walks from the top of the file every
// time: the whole load is quadratic in the number of lines.
std::variant<Sequence, std::string> LoadLineByLine(std::string bytes, const sequence::ParseOptions& options) {
  using sequence::GetField;
  Sequence result;
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  result.text = std::move(bytes);
  result.records.emplace_back();
  result.encoded.emplace_back();
  const std::string_view text = result.text;
  const std::size_t count = sequence::CountFields(text, '\n');
  for (std::size_t at = 1; at <= count; ++at) {
    const std::string_view line = GetField(text, '\n', at);
    if (line.empty()) continue;
    if (line.front() == '#') {
      result.listing.append(line).append("\r\n");
    } else if (line.front() == '@') {
      if (at + 3 > count) return "line " + std::to_string(at) + ": header without its data lines";
      std::string record = sequence::MakeFrameRecord(line, GetField(text, '\n', at + 1),
                                                     GetField(text, '\n', at + 2), GetField(text, '\n', at + 3));
      auto encoded = sequence::EncodeFrameRecord(record, options.decimalSeparator);
      if (std::holds_alternative<sequence::EncodeError>(encoded)) return "line " + std::to_string(at) + ": bad frame";
      result.listing.append(record).append("\r\n");
      result.records.push_back(std::move(record));
      result.encoded.push_back(std::get<EncodedFrame>(encoded));
      at += 4;
    }
  }
  return result;
}

// Empty when both loaders produced the same thing.
std::string Difference(const Sequence& a, const Sequence& b) {
  if (a.text != b.text) return "text differs";
  if (a.records != b.records) return "records differ";
  if (a.listing != b.listing) return "listing differs";
  if (a.encoded.size() != b.encoded.size()) return "frame count differs";
  for (std::size_t i = 0; i < a.encoded.size(); ++i) {
    if (a.encoded[i].delayMs != b.encoded[i].delayMs || a.encoded[i].packet != b.encoded[i].packet) {
      return "frame " + std::to_string(i) + " encodes differently";
    }
  }
  return {};
}

// The loader hands ParseSequence a buffer it owns, so the copy made here for
// every iteration is left out of the time, and so is freeing the result.
void BM_ParseSequence(benchmark::State& state) {
  const std::string& text = Text(state.range(0));
  std::size_t frames = 0;
  for (auto _ : state) {
    std::string bytes = text;
    const auto start = std::chrono::steady_clock::now();
    auto parsed = sequence::ParseSequence(std::move(bytes), Options());
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(parsed);
    if (auto* error = std::get_if<sequence::LoadError>(&parsed)) {
      state.SkipWithError(error->message.c_str());
      break;
    }
    frames = std::get<Sequence>(parsed).records.size() - 1;
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LineByLine(benchmark::State& state) {
  const std::string& text = Text(state.range(0));
  {
    auto fast = sequence::ParseSequence(text, Options());
    auto slow = LoadLineByLine(text, Options());
    if (!std::holds_alternative<Sequence>(fast) || !std::holds_alternative<Sequence>(slow)) {
      state.SkipWithError("a loader rejected the file");
      return;
    }
    const std::string difference = Difference(std::get<Sequence>(fast), std::get<Sequence>(slow));
    if (!difference.empty()) {
      state.SkipWithError(("the loaders disagree: " + difference).c_str());
      return;
    }
  }
  for (auto _ : state) {
    std::string bytes = text;
    const auto start = std::chrono::steady_clock::now();
    auto loaded = LoadLineByLine(std::move(bytes), Options());
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(loaded);
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The whole load as the window does it: the file from the page cache, then
// the parse.
void BM_LoadSequenceFile(benchmark::State& state) {
  const std::string& text = Text(state.range(0));
  const auto path = std::filesystem::temp_directory_path() /
                    ("orvanelle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(state.range(0)) + ".seq");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto outcome = sequence::LoadSequenceFile(path, ".");
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(outcome);
    if (outcome.status != sequence::LoadOutcome::Status::kLoaded) {
      state.SkipWithError(outcome.message.c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  std::filesystem::remove(path);
}

BENCHMARK(BM_ParseSequence)->Arg(kSmall)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadSequenceFile)->Arg(kSmall)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
// 1,000,000 lines would take hours this way.
BENCHMARK(BM_LineByLine)->Arg(kSmall)->Arg(kMedium)->Unit(benchmark::kMillisecond)->UseManualTime();

// Keeps the console output and remembers each run's time per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.error_occurred) {
        errors_[run.benchmark_name()] = run.error_message;
        continue;
      }
      // Every benchmark here is registered in milliseconds.
      ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  const double* ms(const std::string& name) const {
    auto it = ms_.find(name);
    return it == ms_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, std::string>& errors() const { return errors_; }

 private:
  std::map<std::string, double> ms_;
  std::map<std::string, std::string> errors_;
};

std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

std::string Ms(const double* ms) {
  if (!ms) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", *ms);
  return buffer;
}

void PrintTable(const CollectingReporter& reporter) {
  const std::int64_t sizes[] = {kSmall, kMedium, kLarge};
  std::printf("\nLoading a sequence, one core (time per load, ms)\n");
  std::printf("%10s %10s %8s | %13s %10s | %10s | %14s %10s %9s\n", "lines", "bytes", "frames", "ParseSequence",
              "per 100k", "from file", "line-by-line", "per 100k", "ratio");
  double perLine[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t lines = sizes[i];
    const std::string arg = "/" + std::to_string(lines) + "/manual_time";
    const double* fast = reporter.ms("BM_ParseSequence" + arg);
    const double* file = reporter.ms("BM_LoadSequenceFile" + arg);
    const double* slow = reporter.ms("BM_LineByLine" + arg);
    const std::size_t bytes = Text(lines).size();
    const auto parsed = sequence::ParseSequence(Text(lines), Options());
    const std::size_t frames = std::get<Sequence>(parsed).records.size() - 1;
    char fastPer[32] = "-", slowPer[32] = "-", ratio[32] = "-";
    if (fast) {
      perLine[i] = *fast / static_cast<double>(lines);
      std::snprintf(fastPer, sizeof fastPer, "%.3f", perLine[i] * 1e5);
    }
    if (slow) std::snprintf(slowPer, sizeof slowPer, "%.1f", *slow / static_cast<double>(lines) * 1e5);
    if (fast && slow) std::snprintf(ratio, sizeof ratio, "%.0fx", *slow / *fast);
    std::string slowText = Ms(slow);
    if (lines == kLarge && !slow) {
      slowText = "skipped";
      std::snprintf(slowPer, sizeof slowPer, "%s", "(hours)");
    }
    std::printf("%10s %10s %8s | %13s %10s | %10s | %14s %10s %9s\n", Thousands(lines).c_str(),
                Thousands(static_cast<std::int64_t>(bytes)).c_str(), Thousands(static_cast<std::int64_t>(frames)).c_str(),
                Ms(fast).c_str(), fastPer, Ms(file).c_str(), slowText.c_str(), slowPer, ratio);
  }
  std::printf("ratio = line-by-line / ParseSequence, both measured in this run. The line-by-line loader\n"
              "is not run at 1,000,000 lines: its cost per line grows with the line number.\n");

  auto verdict = [](const double* ms, double limit) { return !ms ? "not run" : *ms < limit ? "met" : "MISSED"; };
  const double* medium = reporter.ms("BM_ParseSequence/" + std::to_string(kMedium) + "/manual_time");
  const double* large = reporter.ms("BM_ParseSequence/" + std::to_string(kLarge) + "/manual_time");
  std::printf("\nTargets\n");
  std::printf("  32,766 lines under 10 ms:      %s ms, %s\n", Ms(medium).c_str(), verdict(medium, 10.0));
  std::printf("  1,000,000 lines under 300 ms:  %s ms, %s\n", Ms(large).c_str(), verdict(large, 300.0));
  if (perLine[1] > 0 && perLine[2] > 0) {
    std::printf("  linear growth: per-line cost at 1,000,000 lines is %.2fx that at 32,766 (1.00 = exactly linear)\n",
                perLine[2] / perLine[1]);
  }
  for (const auto& [name, message] : reporter.errors()) {
    std::printf("  ERROR %s: %s\n", name.c_str(), message.c_str());
  }
}

struct Peak {
  std::int64_t beforeKb = -1;
  std::int64_t peakKb = -1;
  bool loaded = false;
};

// Loads `path` in a child process and gives its resident memory before the
// load and at the load's peak.
Peak MeasureLoadInChild(const std::filesystem::path& path) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    Peak peak;
    peak.beforeKb = StatusKb("VmRSS");
    const auto outcome = sequence::LoadSequenceFile(path, ".");
    peak.peakKb = StatusKb("VmHWM");
    peak.loaded = outcome.status == sequence::LoadOutcome::Status::kLoaded;
    const bool written = write(channel[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  Peak peak;
  if (child < 0 || read(channel[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = {};
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

void PrintPeakMemory() {
  struct Case {
    const char* name;
    std::size_t lines;
  };
  // About 23 bytes a line: 4,400,000 lines make a file of about 100 MB.
  const Case cases[] = {{"1,000,000 lines", 1000000}, {"100 MB", 4400000}};
  std::printf("Peak resident memory of one load from a file (LoadSequenceFile, in a child process per case)\n");
  std::printf("%16s %12s | %12s %12s %12s | %8s\n", "file", "bytes", "before, MB", "peak, MB", "load, MB",
              "x file");
  for (const Case& c : cases) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("orvanelle-bench-peak-" + std::to_string(::getpid()) + ".seq");
    std::uintmax_t bytes = 0;
    {
      const std::string text = bench::MakeSequenceText(c.lines);
      bytes = text.size();
      std::ofstream out(path, std::ios::binary);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const Peak peak = MeasureLoadInChild(path);
    std::filesystem::remove(path);
    if (!peak.loaded || peak.peakKb < 0) {
      std::printf("%16s %12s | the load failed\n", c.name, Thousands(static_cast<std::int64_t>(bytes)).c_str());
      continue;
    }
    const double loadMb = static_cast<double>(peak.peakKb - peak.beforeKb) / 1024.0;
    std::printf("%16s %12s | %12.1f %12.1f %12.1f | %8.2f\n", c.name, Thousands(static_cast<std::int64_t>(bytes)).c_str(),
                static_cast<double>(peak.beforeKb) / 1024.0, static_cast<double>(peak.peakKb) / 1024.0, loadMb,
                loadMb * 1024.0 * 1024.0 / static_cast<double>(bytes));
  }
  std::printf("load = peak - before: the file's text, its records, packets and listing at their largest together\n\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  PrintPeakMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTable(reporter);
  return reporter.errors().empty() ? 0 : 1;
}
