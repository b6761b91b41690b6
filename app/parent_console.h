#pragma once
// What a program has to do with the console it was started from.
//
// A window outlives the Command Prompt it was started from: joined to that
// console, the system would end it with the console (its Ctrl+C, its
// closing). So a run with a window leaves any console it was given
// (LeaveConsole); its message boxes say what standard error says.
//
// A run without a window (orvanelle-monitor --dump; the monitor's or the
// editor's --help or usage error) is a console program in all but name: on
// Windows it would start with no console and its words would be lost, so it
// writes to the Command Prompt it was started from (UseParentConsole), as on
// Linux, and ends with it as any console program does.
//
// Output redirected to a file or a pipe goes there either way. On Linux a
// program writes to the terminal it was started from already: both do nothing.

void LeaveConsole();
void UseParentConsole();
