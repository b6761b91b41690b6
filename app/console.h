#pragma once
// orvanelle-check's arguments and output, as each system hands them over.
//
// File names travel as UTF-8 inside the program. On Windows the arguments
// are taken from the wide command line (the narrow one loses every name
// outside the code page), and text reaches a console as wide characters;
// output to a file or a pipe is the same UTF-8 bytes, with the same line
// ends, as on Linux.

#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// A reader gone from standard output (`orvanelle-check ... | head -1`) makes
// a write fail, to be reported, rather than ending the program unsaid.
void FailWritesToAGoneReader();

// Writes `text` to standard output or standard error; false when it could
// not all be written.
bool WriteOut(std::string_view text);
bool WriteError(std::string_view text);
