#pragma once
// A reader that sleeps until bytes come dates its waking by the system's
// record of its waits (thread_waits.h). A stop (SIGSTOP, Ctrl+Z) leaves no
// mark there: stopped, the thread neither waits for a processor nor sleeps of
// its own accord, and bytes that came apart during the stop would be read as
// if they had just come together. Every stop ends with SIGCONT, so that
// signal is kept for the reader: blocked in every thread but let through
// while the reader waits for bytes, where it ends the wait, and the reader
// dates nothing by that wait. A stop that falls after the wait found bytes,
// before the reader read the clock, leaves the signal waiting instead, and
// the reader asks for it. One file per platform; Windows has no stops and its
// readers date nothing.

namespace monitor {

// Once, at the program's start, before any thread is made.
void KeepContinueForTheReader();

// The Unix reader's, after each wait that found bytes: true, once, when a
// stop has ended since the wait began.
bool TakeContinue();

}  // namespace monitor
