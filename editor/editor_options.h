#pragma once
// What orvanelle-editor is given on its command line: at most one file.
// Plain C++. Read before the toolkit starts, so --help and a mistake are
// answered without a display, and again once the toolkit has taken its own
// options out, for the file's name in the system's own characters.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace editor {

struct EditorHelp {};
struct EditorUsageError {
  std::string message;  // the words after the program's name
};
struct EditorStart {
  std::optional<std::string> file;
};

// `arguments` without the program's name. "--" ends the options, so a file
// whose name starts with '-' can be named after it. The toolkit's own
// options (-platform NAME, -style NAME, -reverse...) are passed over.
std::variant<EditorStart, EditorHelp, EditorUsageError> ParseEditorArguments(const std::vector<std::string>& arguments);

}  // namespace editor
