#pragma once
// Large buffers straight from the system, one mapping each.
//
// The box's document grows its text a piece at a time. A buffer that has to
// move as it grows is then remapped in place of being copied into fresh
// memory, which on a long show would stop the window for tens of
// milliseconds at each doubling; and a large buffer freed goes back to the
// system at once, so the window's memory falls back when a long show is
// replaced.

// Called once, from main, before the window holds anything large.
void KeepLargeBuffersMapped();
