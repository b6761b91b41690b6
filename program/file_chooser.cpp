/*
 * Keeps one process-wide pointer to a replacement chooser; inUse returns it when set, else a
 * platform dialog made on first use.
 */
#include "program/file_chooser.h"

#include "program/dialog_file_chooser.h"

namespace program {
namespace {

FileChooser*& Replacement() {
  static FileChooser* chooser = nullptr;
  return chooser;
}

}  // namespace

FileChooser& FileChooser::inUse() {
  if (FileChooser* replacement = Replacement()) return *replacement;
  static DialogFileChooser platform;
  return platform;
}

// Saving the previous pointer lets replacements nest, provided they are destroyed in reverse
// order.
FileChooserInUse::FileChooserInUse(FileChooser& chooser) : previous_(Replacement()) { Replacement() = &chooser; }

FileChooserInUse::~FileChooserInUse() { Replacement() = previous_; }

}  // namespace program
