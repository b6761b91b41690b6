#pragma once
// The platform's file dialog as the windows' file chooser.
//
// Listing a large folder must stay quick: the dialog looks up no file's type
// (which reads the start of every file whose name the system does not know),
// draws one icon for every file and one for every folder, and does not
// follow links to see where they lead. Where the system offers a dialog of
// its own, that one is shown.

#include <functional>

#include "program/file_chooser.h"

class QFileDialog;

namespace program {

class DialogFileChooser : public FileChooser {
 public:
  // `prepared` is handed each dialog once it is set up, before it shows.
  explicit DialogFileChooser(std::function<void(QFileDialog&)> prepared = {}) : prepared_(std::move(prepared)) {}

  std::optional<ChosenFile> choose(QWidget* owner, const FileQuestion& question) override;

 private:
  std::function<void(QFileDialog&)> prepared_;
};

}  // namespace program
