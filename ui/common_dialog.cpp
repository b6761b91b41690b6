#include "ui/common_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>

#include "ui/system_path.h"

namespace {

// A file is a file and a folder a folder: nothing is read to tell them apart further.
class PlainIcons : public QFileIconProvider {
 public:
  PlainIcons() { setOptions(DontUseCustomDirectoryIcons); }
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
  }
};

}  // namespace

void CommonDialog::ShowOpen() {
  PlainIcons icons;
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOptions(QFileDialog::DontResolveSymlinks | QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setIconProvider(&icons);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Shown in the path box as the system writes paths (C:\Shows\chase.seq on Windows).
  FileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
  const QList<QUrl> urls = dialog.selectedUrls();
  FilePath = SystemPath(urls.isEmpty() ? QUrl() : urls.constFirst(), FileName);
}
