/*
 * Hands arguments and text through as plain bytes, unconverted.
 */
#include <csignal>
#include <cstdio>

#include "app/console.h"

std::vector<std::string> ProgramArguments(int argc, char* argv[]) { return {argv + 1, argv + argc}; }

void FailWritesToAGoneReader() { std::signal(SIGPIPE, SIG_IGN); }

namespace {

bool Write(std::FILE* stream, std::string_view text) {
  // Standard output may be buffered, so a failure can show only at a later write or flush.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace

bool WriteOut(std::string_view text) { return Write(stdout, text); }
bool WriteError(std::string_view text) { return Write(stderr, text); }
