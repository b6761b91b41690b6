/*
 * Makes the line from a pseudo-terminal: the listener gets the master end, and the caller gets the
 * path to give Orvanelle.
 */
#include "monitor/line_listener.h"
#include "monitor/monitor_messages.h"
#include "monitor/own_line.h"
#include "monitor/pseudo_terminal.h"

namespace monitor {

struct OwnLine::State {
  PseudoTerminal terminal;
};

OwnLine::OwnLine() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, as unique_ptr needs to delete it.
OwnLine::~OwnLine() = default;

bool OwnLine::Start(LineListener& listener, bool, bool, std::string& device, std::string& error) {
  std::string reason;
  if (!state_->terminal.Create(reason)) {
    error = CannotCreateTerminalMessage(reason);
    return false;
  }
  device = state_->terminal.path();
  listener.ListenOn(state_->terminal.master());
  return true;
}

bool OwnLine::madeHere() { return true; }

}  // namespace monitor
