#include "editor/editor_options.h"

#include "editor/editor_messages.h"

namespace editor {

std::variant<EditorStart, EditorHelp, EditorUsageError> ParseEditorArguments(
    const std::vector<std::string>& arguments) {
  EditorStart start;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && (argument == "--help" || argument == "-h")) return EditorHelp{};
    if (options && argument.size() > 1 && argument[0] == '-') return EditorUsageError{UnknownOptionText(argument)};
    if (start.file) return EditorUsageError{TooManyFilesText()};
    start.file = argument;
  }
  return start;
}

}  // namespace editor
