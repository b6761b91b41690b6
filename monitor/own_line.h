#pragma once
// The line the monitor listens on when no device is named.
//
// On Unix it makes a pseudo-terminal of its own; the program prints the
// terminal's path alone on the first line of standard output, and Orvanelle
// is pointed at it.
// Windows has no pseudo-terminals: there the window offers the serial ports
// the system lists (one end of a loop-back cable or of a virtual null-modem
// pair), and --dump needs a port named.

#include <memory>
#include <string>

namespace monitor {

class LineListener;

class OwnLine {
 public:
  OwnLine();
  ~OwnLine();
  OwnLine(const OwnLine&) = delete;
  OwnLine& operator=(const OwnLine&) = delete;

  // Starts `listener` on the line and names it in `device`. False, with the
  // whole message in `error`, when there is no line to listen on; `withWindow`
  // says whether the user can be asked, `virtualPort` what the asking
  // proposes for how the port carries bytes.
  bool Start(LineListener& listener, bool withWindow, bool virtualPort, std::string& device, std::string& error);

  // True when Orvanelle has to be told where the line is (ORVANELLE_PORT).
  static bool madeHere();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace monitor
