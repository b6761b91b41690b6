#include "ui/common_dialog.h"

#include <QDir>
#include <QFileDialog>

void CommonDialog::ShowOpen() {
  const QString chosen = QFileDialog::getOpenFileName(owner_, QString(), QString(), QString());
  // Shown in the path box as the system writes paths (C:\Shows\chase.seq on Windows).
  if (!chosen.isEmpty()) FileName = QDir::toNativeSeparators(chosen);
}
