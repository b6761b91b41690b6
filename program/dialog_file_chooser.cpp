/*
 * Asks for a file with a modal QFileDialog built afresh for each question. The question sets the
 * modes and the starting folder, then the prepared_ hook may adjust the dialog before exec runs
 * it. The choice comes back both as the toolkit's text and, through SystemPath, as a filesystem
 * path.
 */
#include "program/dialog_file_chooser.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

#include "program/system_path.h"

namespace program {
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

std::optional<ChosenFile> DialogFileChooser::choose(QWidget* owner, const FileQuestion& question) {
  PlainIcons icons;
  QFileDialog dialog(owner, question.title, {}, question.filter);
  const bool save = question.purpose == FileQuestion::Purpose::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOptions(QFileDialog::DontResolveSymlinks | QFileDialog::DontUseCustomDirectoryIcons);
  // The dialog does not own the provider; icons is declared before dialog so that it outlives it.
  dialog.setIconProvider(&icons);
  if (!question.start.isEmpty()) {
    const QFileInfo start(question.start);
    if (start.isDir()) {
      dialog.setDirectory(start.absoluteFilePath());
    } else {
      // For a start of /a/b.txt that is no folder, the dialog opens in /a and, when saving,
      // suggests b.txt.
      dialog.setDirectory(start.absolutePath());
      if (save) dialog.selectFile(start.fileName());
    }
  }
  if (prepared_) prepared_(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString name = dialog.selectedFiles().constFirst();
  const QList<QUrl> urls = dialog.selectedUrls();
  return ChosenFile{name, SystemPath(urls.isEmpty() ? QUrl() : urls.constFirst(), name)};
}

}  // namespace program
