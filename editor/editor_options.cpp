/*
 * Reads the command line into a start with at most one file, a request for help, or an error,
 * going from left to right and stopping at the first help option or mistake. Toolkit options are
 * stepped over, so they are not reported as unknown.
 */
#include "editor/editor_options.h"

#include "editor/editor_messages.h"

#include <algorithm>
#include <string_view>

namespace editor {
namespace {

// The toolkit's options, which it takes out of the command line itself once it starts.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
    "-qwindowicon",  "-qwindowtitle",       "-style",         "-stylesheet", "-session",
    "-display",      "-geometry",           "-title",         "-name",       "-font",
    "-qmljsdebugger"};
constexpr std::string_view kToolkitOptions[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

template <std::size_t N>
bool IsOneOf(const std::string& argument, const std::string_view (&options)[N]) {
  return std::find(std::begin(options), std::end(options), argument) != std::end(options);
}

}  // namespace

std::variant<EditorStart, EditorHelp, EditorUsageError> ParseEditorArguments(
    const std::vector<std::string>& arguments) {
  EditorStart start;
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped; after it everything is a file name, even a second "--".
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && IsOneOf(argument, kToolkitOptionsWithValue)) {
      // Steps over the option's value, so "-style x a.seq" opens a.seq. With no value left, the
      // loop just ends.
      ++i;
      continue;
    }
    if (options && (IsOneOf(argument, kToolkitOptions) || argument.rfind("-qmljsdebugger=", 0) == 0)) continue;
    if (options && (argument == "--help" || argument == "-h")) return EditorHelp{};
    // A lone "-" is too short to be an option and is taken as a file name.
    if (options && argument.size() > 1 && argument[0] == '-') return EditorUsageError{UnknownOptionText(argument)};
    if (start.file) return EditorUsageError{TooManyFilesText()};
    start.file = argument;
  }
  return start;
}

}  // namespace editor
