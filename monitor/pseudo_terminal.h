#pragma once
// A pseudo-terminal for the program to play into, the monitor reading the
// master side.
//
// The monitor keeps the slave side open itself, so the master never sees a
// hang-up: the program can open and close the path as often as it likes, and
// the monitor goes on listening. The slave is set raw at 19200 8N1, so bytes
// pass unchanged even before the program sets the line up itself.

#include <string>

namespace monitor {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // False, with the system's reason in `error`, when no terminal can be made;
  // nothing is left open then.
  bool Create(std::string& error);

  int master() const { return master_; }             // non-blocking, for reading
  const std::string& path() const { return path_; }  // the slave's device, for the program

 private:
  void Close();

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace monitor
