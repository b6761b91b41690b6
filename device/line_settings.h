#pragma once
// The light controller's serial line: 19200 baud, eight data bits, no
// parity, one stop bit, no flow control. Orvanelle sends on it and the lamp
// monitor listens on it; both set their ports from here.

#include <chrono>

#include <QSerialPort>

#include "sequence/frame_packet.h"

namespace device {

struct LineSettings {
  qint32 baudRate = sequence::kLineBaud;
};

inline constexpr LineSettings kControllerLine{};

// Sets `port`, before it opens, to `line` at eight data bits, no parity, one
// stop bit and no flow control.
void ApplyLine(QSerialPort& port, const LineSettings& line = kControllerLine);

// How long one packet occupies `line`: a start bit, eight data bits and a
// stop bit for each of its bytes.
std::chrono::steady_clock::duration PacketTime(const LineSettings& line = kControllerLine);

}  // namespace device
