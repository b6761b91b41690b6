#include "ui/common_dialog.h"

#include <QFileDialog>

void CommonDialog::ShowOpen() {
  const QString chosen = QFileDialog::getOpenFileName(owner_, QString(), QString(), QString());
  if (!chosen.isEmpty()) FileName = chosen;
}
