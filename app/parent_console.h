#pragma once
// Where a window program's messages go when it was started from a console.
//
// On Windows a window program starts with no console of its own, so what it
// writes to standard output or error is lost unless it was redirected.
// Started from a Command Prompt, it writes to that prompt's console instead,
// as it would on Linux. Output redirected to a file or a pipe stays there.

void UseParentConsole();
