#include "sequence/sequence_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace sequence {
namespace {

std::string SystemReason() { return std::generic_category().message(errno); }

// The whole file as bytes, or the system's reason it could not be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? SystemReason() : "it cannot be opened";
    return false;
  }
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    reason = errno != 0 ? SystemReason() : "reading it failed";
    return false;
  }
  return true;
}

// Why a path the lookup does not find as a file cannot be loaded.
std::string NotFoundReason(const std::filesystem::path& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory:
      return "it is a folder, not a file";
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
      return "there is no such file";
    default:
      return "it is not an ordinary file";
  }
}

}  // namespace

std::string FileExists(const std::filesystem::path& strFile) {
  try {
    std::error_code error;
    const auto status = std::filesystem::status(strFile, error);
    if (error && status.type() != std::filesystem::file_type::not_found) return "";
    return status.type() == std::filesystem::file_type::regular ? "True" : "False";
  } catch (...) {
    return "";
  }
}

LoadOutcome LoadSequenceFile(const std::filesystem::path& path, std::string_view decimalSeparator) {
  LoadOutcome outcome;
  if (path.empty()) return outcome;
  if (FileExists(path) == "False") {
    outcome.message = "cannot open " + path.string() + ": " + NotFoundReason(path);
    return outcome;
  }

  std::string bytes, reason;
  if (!ReadWholeFile(path, bytes, reason)) {
    outcome.status = LoadOutcome::Status::kFailed;
    outcome.message = "cannot read " + path.string() + ": " + reason;
    return outcome;
  }

  auto parsed = ParseSequence(std::move(bytes), {path.filename().string(), std::string(decimalSeparator)});
  if (auto* error = std::get_if<LoadError>(&parsed)) {
    outcome.status = LoadOutcome::Status::kFailed;
    outcome.message = std::move(error->message);
    return outcome;
  }
  outcome.status = LoadOutcome::Status::kLoaded;
  outcome.sequence = std::move(std::get<Sequence>(parsed));
  return outcome;
}

}  // namespace sequence
