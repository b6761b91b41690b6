#pragma once
// A five-minute song for the benchmarks: chords that change every half
// second over a beat of noise bursts, so an encoder's bit rate varies as in
// music, saved once as a VBR MP3 (lame -V 2) in the build's bench folder and
// reused by every benchmark run after.

#include <filesystem>
#include <string>

namespace bench {

// The MP3's path, made if it is not there yet; empty, with `problem` set, when it cannot be made.
std::filesystem::path FiveMinuteVbrMp3(std::string& problem);

}  // namespace bench
