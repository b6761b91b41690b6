#pragma once
// A pseudo-terminal standing in for the light controller: the program opens
// the slave side by name, as it would a USB adapter, and the bench reads
// what arrives on the master side.

#include <string>

namespace bench {

class ControllerPty {
 public:
  ControllerPty();  // throws std::runtime_error when no pseudo-terminal is free
  ~ControllerPty();
  ControllerPty(const ControllerPty&) = delete;
  ControllerPty& operator=(const ControllerPty&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int master() const { return master_; }

  // Our own hold on the slave keeps master reads from failing before the
  // program opens it. Dropping it once the program has closed the port makes
  // a blocking read on the master return, which ends a reader.
  void closeSlave();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace bench
