// Loading a sequence: ParseSequence beside the least any loader must do, a
// minimal single pass that finds the headers and turns each frame's 96
// digits into its 12 bytes (checked to give the same packets), and beside a
// loader that fetches every line by number with GetField, as a
// straightforward port of a line-at-a-time loop would (checked to give the
// same records, packets and listing). The whole load from a file is shown
// beside reading the file alone, and orvanelle-check beside cat on the same
// file, each as a process. After the runs a table puts them side by side,
// with the targets' ratios. Before the runs, the peak resident memory of one
// whole load from a file, each size in a process of its own so that no case
// hides another's peak.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "bench/minimal_scan.h"
#include "bench/sequence_text.h"
#include "sequence/frame_record.h"
#include "sequence/sequence_file.h"
#include "sequence/sequence_parser.h"
#include "sequence/text_fields.h"
#include "tests/support/process_memory.h"

namespace {

constexpr char kReadAndScan[] = "--read-and-scan";
constexpr char kReadOnly[] = "--read";

using sequence::EncodedFrame;
using sequence::FramePacket;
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

const std::filesystem::path& FileOf(std::int64_t lines) {
  static std::map<std::int64_t, std::filesystem::path> written;
  auto it = written.find(lines);
  if (it == written.end()) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("orvanelle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + ".seq");
    std::ofstream out(path, std::ios::binary);
    out.write(Text(lines).data(), static_cast<std::streamsize>(Text(lines).size()));
    it = written.emplace(lines, path).first;
  }
  return it->second;
}

void RemoveFiles() {
  for (const std::int64_t lines : {kSmall, kMedium, kLarge}) {
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("orvanelle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + ".seq"));
  }
}

// What the line-by-line loader builds: every record and the listing as text.
struct LoadedLineByLine {
  std::string text;
  std::vector<std::string> records;
  std::vector<EncodedFrame> encoded;
  std::string listing;
};

// Line L is GetField(text, LF, L), which walks from the top of the file every
// time: the whole load is quadratic in the number of lines.
std::variant<LoadedLineByLine, std::string> LoadLineByLine(std::string bytes, const sequence::ParseOptions& options) {
  using sequence::GetField;
  LoadedLineByLine result;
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
std::string Difference(const Sequence& a, const LoadedLineByLine& b) {
  if (a.text != b.text) return "text differs";
  if (a.records().all() != b.records) return "records differ";
  if (a.listing() != b.listing) return "listing differs";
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
    frames = std::get<Sequence>(parsed).encoded.size() - 1;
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
    if (!std::holds_alternative<Sequence>(fast) || !std::holds_alternative<LoadedLineByLine>(slow)) {
      state.SkipWithError("a loader rejected the file");
      return;
    }
    const std::string difference = Difference(std::get<Sequence>(fast), std::get<LoadedLineByLine>(slow));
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

void BM_MinimalScan(benchmark::State& state) {
  const std::string& text = Text(state.range(0));
  std::vector<FramePacket> packets;
  {
    const auto parsed = sequence::ParseSequence(text, Options());
    const auto& encoded = std::get<Sequence>(parsed).encoded;
    bool same = bench::MinimalScan(text, packets) + 1 == encoded.size();
    for (std::size_t i = 0; same && i < packets.size(); ++i) same = packets[i] == encoded[i + 1].packet;
    if (!same) {
      state.SkipWithError("the scan reads other packets than the parser");
      return;
    }
  }
  packets.reserve(packets.size());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bench::MinimalScan(text, packets));
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(packets.data());
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Reading the whole file from the page cache and nothing else: a buffer of
// the file's size, filled in one read.
void BM_ReadFile(benchmark::State& state) {
  const auto& path = FileOf(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bytes.data());
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) {
      state.SkipWithError("short read");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}

// The whole load as the window does it: the file from the page cache, then
// the parse.
void BM_LoadSequenceFile(benchmark::State& state) {
  const auto& path = FileOf(state.range(0));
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
}

BENCHMARK(BM_ParseSequence)->Arg(kSmall)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MinimalScan)->Arg(kSmall)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadFile)->Arg(kSmall)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime();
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

// Seconds one run of `argv` takes, its standard output to /dev/null; the
// median of `runs`. Negative if it cannot be run or fails.
double ProcessSeconds(const std::vector<std::string>& argv, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    times.push_back(std::chrono::duration<double>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string Ratio(const double* a, const double* b) {
  if (!a || !b || *b <= 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fx", *a / *b);
  return buffer;
}

void PrintTable(const CollectingReporter& reporter) {
  const std::int64_t sizes[] = {kSmall, kMedium, kLarge};
  auto ms = [&](const char* name, std::int64_t lines) {
    return reporter.ms(std::string(name) + "/" + std::to_string(lines) + "/manual_time");
  };
  std::printf("\nLoading a sequence, one core (time per load, ms)\n");
  std::printf("%10s %10s %8s | %13s %10s | %8s %7s | %9s %8s %7s | %12s %9s\n", "lines", "bytes", "frames",
              "ParseSequence", "per 100k", "scan", "ratio", "from file", "read", "ratio", "line-by-line", "ratio");
  double perLine[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t lines = sizes[i];
    const double* fast = ms("BM_ParseSequence", lines);
    const double* scan = ms("BM_MinimalScan", lines);
    const double* file = ms("BM_LoadSequenceFile", lines);
    const double* read = ms("BM_ReadFile", lines);
    const double* slow = ms("BM_LineByLine", lines);
    const std::size_t bytes = Text(lines).size();
    const auto parsed = sequence::ParseSequence(Text(lines), Options());
    const std::size_t frames = std::get<Sequence>(parsed).encoded.size() - 1;
    char fastPer[32] = "-", slowRatio[32] = "-";
    if (fast) {
      perLine[i] = *fast / static_cast<double>(lines);
      std::snprintf(fastPer, sizeof fastPer, "%.3f", perLine[i] * 1e5);
    }
    if (fast && slow) std::snprintf(slowRatio, sizeof slowRatio, "%.0fx", *slow / *fast);
    std::string slowText = Ms(slow);
    if (lines == kLarge && !slow) slowText = "skipped";
    std::printf("%10s %10s %8s | %13s %10s | %8s %7s | %9s %8s %7s | %12s %9s\n", Thousands(lines).c_str(),
                Thousands(static_cast<std::int64_t>(bytes)).c_str(), Thousands(static_cast<std::int64_t>(frames)).c_str(),
                Ms(fast).c_str(), fastPer, Ms(scan).c_str(), Ratio(fast, scan).c_str(), Ms(file).c_str(),
                Ms(read).c_str(), Ratio(file, read).c_str(), slowText.c_str(), slowRatio);
  }
  std::printf("scan: the minimal single pass (headers found, 96 digits to 12 bytes, nothing checked);\n"
              "read: the file from the page cache into one buffer, nothing else; from file: LoadSequenceFile,\n"
              "read and parse. Ratios are to the column before them, all measured in this run. The\n"
              "line-by-line loader is not run at 1,000,000 lines: its cost per line grows with the line number.\n");

  // The checker as a user runs it, beside cat on the same file.
  const std::string file = FileOf(kLarge).string();
  const double check = ProcessSeconds({ORVANELLE_CHECK_PROGRAM, file}, 9) * 1e3;
  const double cat = ProcessSeconds({"cat", file}, 9) * 1e3;
  std::printf("\nThe 1,000,000-line file as a process, standard output to /dev/null (median of 9, ms)\n");
  std::printf("  orvanelle-check %.1f, cat %.1f: %.2fx\n", check, cat, check / cat);
  // cat copies the file through one small buffer and looks at nothing; a
  // checker reads the file into fresh memory and goes through every line:
  // this program again, doing only the one, then both with the minimal scan,
  // shows how much of the checker's time those take themselves.
  const double readOnly = ProcessSeconds({"/proc/self/exe", kReadOnly, file}, 9) * 1e3;
  const double readAndScan = ProcessSeconds({"/proc/self/exe", kReadAndScan, file}, 9) * 1e3;
  if (readOnly > 0 && readAndScan > 0 && cat > 0) {
    std::printf("  a process that only reads the file whole into fresh memory: %.1f, %.2fx cat\n", readOnly,
                readOnly / cat);
    std::printf("  a process that reads it so and makes the minimal scan: %.1f, %.2fx cat;\n"
                "  orvanelle-check %.2fx that\n",
                readAndScan, readAndScan / cat, check / readAndScan);
  }

  auto verdict = [](const double* value, double limit) {
    return !value ? "not run" : *value < limit ? "met" : "MISSED";
  };
  const double* medium = ms("BM_ParseSequence", kMedium);
  const double* large = ms("BM_ParseSequence", kLarge);
  const double* largeScan = ms("BM_MinimalScan", kLarge);
  double scanRatio = 0;
  if (large && largeScan) scanRatio = *large / *largeScan;
  // Against a process that reads the file and makes the minimal scan: cat,
  // which parses nothing, is shown above for scale only.
  const double checkRatio = check > 0 && readAndScan > 0 ? check / readAndScan : 0;
  std::printf("\nTargets\n");
  std::printf("  32,766 lines under 10 ms:                       %s ms, %s\n", Ms(medium).c_str(), verdict(medium, 10.0));
  std::printf("  1,000,000 lines under 300 ms:                   %s ms, %s\n", Ms(large).c_str(), verdict(large, 300.0));
  std::printf("  1,000,000 lines within 1.5x the minimal scan:   %.2fx, %s\n", scanRatio,
              scanRatio <= 0 ? "not run" : scanRatio <= 1.5 ? "met" : "MISSED");
  std::printf("  orvanelle-check within 1.5x read and scan:      %.2fx, %s\n", checkRatio,
              checkRatio <= 0 ? "not run" : checkRatio <= 1.5 ? "met" : "MISSED");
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
  std::printf("load = peak - before: the file's text, its frames' places and packets at their largest together\n\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // This program again, reading a file whole and scanning it: see PrintTable.
  if (argc == 3 && (std::string(argv[1]) == kReadAndScan || std::string(argv[1]) == kReadOnly)) {
    return bench::ReadAndScanSeconds(argv[2], std::string(argv[1]) == kReadAndScan) < 0 ? 1 : 0;
  }
  PrintPeakMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTable(reporter);
  RemoveFiles();
  return reporter.errors().empty() ? 0 : 1;
}
