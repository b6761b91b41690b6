#include "sequence/sequence_file.h"

#include <new>
#include <system_error>
#include <variant>

#include "sequence/load_messages.h"
#include "sequence/whole_file.h"

namespace sequence {
namespace {

// Why a path the lookup does not find as a file cannot be loaded.
std::string NotFoundReason(const std::filesystem::path& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory:
      return kIsAFolder;
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
      // What stands for bytes that were no text where the name was read.
      return path.u8string().find("\xEF\xBF\xBD") != std::string::npos ? kNameNotText : kNoSuchFile;
    default:
      return kNotAnOrdinaryFile;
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

namespace {

// The checks every load makes, around `readAndParse(size, name, bytesRead,
// reason)`: given the size the file was found to have (0 if unknown) and its
// name, it reads the file and parses it, or gives nothing, with the system's
// reason when the file could not be read and without one when it was too
// large; either way it tells how many bytes it read.
template <typename ReadAndParse>
LoadOutcome Load(const std::filesystem::path& path, ReadAndParse&& readAndParse) {
  LoadOutcome outcome;
  if (path.empty()) return outcome;
  const std::string shownPath = path.u8string();
  // A fault of the whole file, named by `subject`.
  const auto refuse = [&outcome](const std::string& subject, std::string what) {
    outcome.message = InFile(subject, what);
    outcome.what = std::move(what);
    return outcome;
  };
  if (FileExists(path) == "False") return refuse(shownPath, CannotOpenText(NotFoundReason(path)));

  const std::string name = path.filename().u8string();
  outcome.status = LoadOutcome::Status::kFailed;
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError && size > kLargestFileBytes) return refuse(name, TooLargeText(size));

  std::size_t bytesRead = 0;
  std::string reason;
  std::variant<Sequence, LoadError, std::monostate> parsed;
  try {
    parsed = readAndParse(sizeError ? 0 : size, name, bytesRead, reason);
  } catch (const std::bad_alloc&) {
    return refuse(name, OutOfMemoryText(sizeError ? bytesRead : size));
  }
  if (std::holds_alternative<std::monostate>(parsed)) {
    if (!reason.empty()) return refuse(shownPath, CannotReadText(reason));
    return refuse(name, TooLargeText(bytesRead));
  }
  if (auto* error = std::get_if<LoadError>(&parsed)) {
    outcome.message = std::move(error->message);
    outcome.line = error->line;
    outcome.column = error->column;
    outcome.what = std::move(error->what);
    return outcome;
  }
  outcome.status = LoadOutcome::Status::kLoaded;
  outcome.sequence = std::move(std::get<Sequence>(parsed));
  outcome.warning = JoinWarnings(name, outcome.sequence.warnings, outcome.sequence.warningsLeftOut);
  return outcome;
}

}  // namespace

LoadOutcome LoadSequenceFile(const std::filesystem::path& path, std::string_view decimalSeparator) {
  return Load(path, [&](std::uintmax_t size, const std::string& name, std::size_t& bytesRead,
                        std::string& reason) -> std::variant<Sequence, LoadError, std::monostate> {
    std::string bytes;
    const bool read = ReadWholeFile(path, size, bytes, reason);
    bytesRead = bytes.size();
    if (!read || bytes.size() > kLargestFileBytes) return std::monostate{};
    auto parsed = ParseSequence(std::move(bytes), {name, std::string(decimalSeparator)});
    if (auto* error = std::get_if<LoadError>(&parsed)) return std::move(*error);
    return std::move(std::get<Sequence>(parsed));
  });
}

}  // namespace sequence
