// The show editor's document on a long show: 100,000 frames, each a header
// and three data lines in groups of eight and an empty separator line, with
// a comment every eight frames, as bench/sequence_text.h makes them.
//
// Each line puts the document beside what it is measured against, both
// timed in this run (the median of the repetitions):
// - opening the file (the player's reader, then ShowDocument::Open) beside
//   the player's own load of the same file from disk (LoadSequenceFile);
// - a chase over every frame and all 96 lamps, as an edit command does it
//   (every frame read, the pattern laid, one Replace), and its undo (one
//   Restore), each against an absolute target;
// - saving with 1,000 frames edited (Save, then the bytes written to a
//   file) beside writing as many bytes to the same file, and the same for a
//   save with nothing edited;
// - the memory the open document holds, counted by this program's own
//   operator new (every live byte allocated by Open, the file's bytes it
//   keeps included), beside the file's size.
//
//   bench_editor_document [repetitions]     (default 7)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "bench/sequence_text.h"
#include "editor/lamp_patterns.h"
#include "editor/show_document.h"
#include "sequence/sequence_file.h"
#include "sequence/whole_file.h"

namespace {

std::atomic<std::size_t> liveBytes{0};

// Each block carries its size in front of it, so that freeing it counts.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  liveBytes += size;
  return static_cast<char*>(block) + kHeader;
}

void Free(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kFrames = 100000;
constexpr std::size_t kEdited = 1000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const sequence::ParseOptions& Options() {
  static const sequence::ParseOptions options{"bench.seq", "."};
  return options;
}

// The fewest lines that make kFrames frames: five a frame, and a comment every eight.
std::size_t LinesFor(std::size_t frames) { return frames * 41 / 8 + 1; }

editor::ShowDocument Opened(const std::filesystem::path& path) {
  std::string bytes, reason;
  if (!sequence::ReadWholeFile(path, std::filesystem::file_size(path), bytes, reason)) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.string().c_str(), reason.c_str());
    std::exit(1);
  }
  auto opened = editor::ShowDocument::Open(std::move(bytes), Options());
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    std::fprintf(stderr, "%s\n", error->message.c_str());
    std::exit(1);
  }
  return std::move(std::get<editor::ShowDocument>(opened));
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

// A chase over every frame, all lamps: what an edit command does with the document.
editor::ShowDocument::Snapshot LayChase(editor::ShowDocument& document) {
  const std::size_t count = document.frameCount();
  std::vector<editor::FrameContent> frames(count);
  std::vector<editor::Lamps> lamps(count);
  for (std::size_t i = 0; i < count; ++i) {
    frames[i] = document.frame(i);
    lamps[i] = frames[i].lamps;
  }
  editor::Chase(lamps, {0, editor::kLamps}, 3, editor::ChaseDirection::kForward);
  for (std::size_t i = 0; i < count; ++i) frames[i].lamps = lamps[i];
  return document.Replace(0, count, std::move(frames));
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const auto folder = std::filesystem::temp_directory_path();
  const auto path = folder / "orvanelle-bench-editor.seq";
  const auto written = folder / "orvanelle-bench-editor-saved.seq";
  std::size_t fileBytes = 0;
  {
    const std::string text = bench::MakeSequenceText(LinesFor(kFrames));
    fileBytes = text.size();
    WriteFile(path, text);
  }

  // Opening, beside the player's load.
  std::vector<double> openMs, loadMs;
  std::size_t frames = 0;
  for (int r = 0; r < repetitions; ++r) {
    auto start = Clock::now();
    {
      const sequence::LoadOutcome outcome = sequence::LoadSequenceFile(path, ".");
      loadMs.push_back(Ms(Clock::now() - start));
      if (outcome.status != sequence::LoadOutcome::Status::kLoaded) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
        return 1;
      }
    }
    start = Clock::now();
    const editor::ShowDocument document = Opened(path);
    openMs.push_back(Ms(Clock::now() - start));
    frames = document.frameCount();
  }

  // Memory the open document holds.
  const std::size_t before = liveBytes;
  std::size_t held = 0;
  {
    const editor::ShowDocument document = Opened(path);
    held = liveBytes - before;
  }

  editor::ShowDocument document = Opened(path);
  // The pattern and its undo.
  std::vector<double> patternMs, undoMs;
  for (int r = 0; r < repetitions; ++r) {
    auto start = Clock::now();
    editor::ShowDocument::Snapshot snapshot = LayChase(document);
    patternMs.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    document.Restore(std::move(snapshot));
    undoMs.push_back(Ms(Clock::now() - start));
  }

  // Saving, unedited and with 1,000 frames edited, beside writing as many bytes.
  const auto timeSaves = [&](std::vector<double>& saveMs, std::vector<double>& writeMs) {
    const std::string same = document.Save();
    // Each goes first every other time, so neither gains from the order.
    for (int r = 0; r < repetitions; ++r) {
      for (int turn = 0; turn < 2; ++turn) {
        const auto start = Clock::now();
        if ((r + turn) % 2 == 0) {
          WriteFile(written, same);
          writeMs.push_back(Ms(Clock::now() - start));
        } else {
          WriteFile(written, document.Save());
          saveMs.push_back(Ms(Clock::now() - start));
        }
      }
    }
  };
  std::vector<double> uneditedMs, uneditedWriteMs, editedMs, editedWriteMs;
  timeSaves(uneditedMs, uneditedWriteMs);
  for (std::size_t k = 0; k < kEdited; ++k) {
    const std::size_t i = k * frames / kEdited;
    editor::FrameContent frame = document.frame(i);
    frame.lamps[k % editor::kLamps] = frame.lamps[k % editor::kLamps] == 0 ? 1 : 0;
    document.Replace(i, 1, {frame});
  }
  timeSaves(editedMs, editedWriteMs);
  std::filesystem::remove(path);
  std::filesystem::remove(written);

  const double open = Median(openMs), load = Median(loadMs);
  const double pattern = Median(patternMs), undo = Median(undoMs);
  const double unedited = Median(uneditedMs), uneditedWrite = Median(uneditedWriteMs);
  const double edited = Median(editedMs), editedWrite = Median(editedWriteMs);
  const double memory = static_cast<double>(held) / static_cast<double>(fileBytes);
  std::printf("The show editor's document, %zu frames, a file of %.1f MB (median of %d, ms)\n", frames,
              static_cast<double>(fileBytes) / 1e6, repetitions);
  std::printf("  open %.1f, the player's load %.1f: %.2fx, target within 2x: %s\n", open, load, open / load,
              Verdict(open <= 2 * load));
  std::printf("  chase over every frame and lamp %.1f, target under 50 ms: %s\n", pattern, Verdict(pattern < 50));
  std::printf("  its undo %.1f, target under 50 ms: %s\n", undo, Verdict(undo < 50));
  std::printf("  save with %zu frames edited %.1f, writing as many bytes %.1f: %.2fx, target within 3x: %s\n", kEdited,
              edited, editedWrite, edited / editedWrite, Verdict(edited <= 3 * editedWrite));
  std::printf("  save unedited %.1f, writing as many bytes %.1f: %.2fx, target within 2x: %s\n", unedited,
              uneditedWrite, unedited / uneditedWrite, Verdict(unedited <= 2 * uneditedWrite));
  std::printf(
      "  memory held after opening %.1f MB, %.2fx the file (bytes live from operator new), target at most 3x: %s\n",
      static_cast<double>(held) / 1e6, memory, Verdict(memory <= 3));
  return 0;
}
