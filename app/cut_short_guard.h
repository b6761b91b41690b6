#pragma once
// orvanelle-check reads each file where the system holds it
// (sequence/file_view.h). Another program cutting the file short meanwhile,
// an editor saving it, say, would end the checker with a bare bus error;
// instead the file's report line says what happened, and the checker ends as
// for a refused file, with the lines before it already written.

#include <cstddef>
#include <string>

// Until the next call, a fault reading `data` to `data + size` writes
// `report` to standard output, unbuffered, and ends the program with
// `status`. Called with nullptr, it stops watching. Any other fault ends the
// program as it always would.
void WatchForCutShort(const char* data, std::size_t size, const std::string& report, int status);
