/*
 * Asks the shared file chooser and keeps the answer in two forms; a cancel changes neither.
 */
#include "ui/common_dialog.h"

#include <QDir>

#include "program/file_chooser.h"

void CommonDialog::ShowOpen() {
  const std::optional<program::ChosenFile> chosen = program::FileChooser::inUse().choose(owner_, {});
  if (!chosen) return;
  FileName = QDir::toNativeSeparators(chosen->name);
  FilePath = chosen->systemPath;
}
