#pragma once
// The user hears from the program itself; the toolkit's chatter stays quiet.
// Only its critical and fatal messages reach standard error, prefixed
// "program: " as the program's own are.

// `program` must outlive the program's run (a string literal).
void KeepToolkitQuiet(const char* program);
