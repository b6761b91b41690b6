// The window's Help menu and its recent files.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/qt_text.h"

namespace editor {
namespace {

// Shows the manual and the about text in boxes, and keeps the recently used shows in the
// application's settings. rememberRecent writes the list when the window's path changes, and
// fillRecentMenu reads it back to build the menu. A picked entry goes to openRecent, which settles
// unsaved work before opening the file; a successful open leads back to rememberRecent, which puts
// that path first.
const QString kRecentKey = QStringLiteral("editor/recentFiles");
constexpr int kMostRecent = 8;

// The README's section on the editor, from its heading to the next of its rank.
QString ManualText() {
  QFile readme(QStringLiteral(":/README.md"));
  if (!readme.open(QIODevice::ReadOnly)) return QString();
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("\n## The show editor"));
  // Without the heading the whole README is shown rather than nothing.
  if (start < 0) return text;
  const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
  // Both newlines are left out: with start at 100 and end at 500, mid(101, 399) takes 101 to 499.
  // A length of -1 runs to the end of the text.
  return text.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

}  // namespace

void EditorWindow::showManual() {
  auto* box = new QDialog(this);
  box->setObjectName(QStringLiteral("manualBox"));
  box->setWindowTitle(QStringLiteral("Manual"));
  // show() returns at once, so the box must outlive this call; closing it deletes it with its
  // children.
  box->setAttribute(Qt::WA_DeleteOnClose);
  auto* text = new QTextBrowser(box);
  text->setObjectName(QStringLiteral("manualText"));
  text->setMarkdown(ManualText());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
  connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(text);
  layout->addWidget(buttons);
  box->resize(760, 640);
  box->show();
}

void EditorWindow::showAbout() {
  auto* box = new QDialog(this);
  box->setObjectName(QStringLiteral("aboutBox"));
  box->setWindowTitle(QStringLiteral("About Orvanelle"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  auto* text = new QLabel(box);
  text->setObjectName(QStringLiteral("aboutText"));
  text->setTextFormat(Qt::PlainText);
  text->setText(FromUtf8(AboutText(ORVANELLE_VERSION_TEXT, qVersion())));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
  connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(text);
  layout->addWidget(buttons);
  box->show();
}

void EditorWindow::rememberRecent(const QString& path) {
  // Written once a show is opened or saved under a name, not at every change of its state.
  if (path.isEmpty() || path == remembered_) return;
  remembered_ = path;
  QSettings settings;
  QStringList recent = settings.value(kRecentKey).toStringList();
  // Removed before it is put in front, so a reopened show moves up instead of appearing twice; a
  // ninth path pushes out the oldest.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kMostRecent) recent.removeLast();
  settings.setValue(kRecentKey, recent);
}

void EditorWindow::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = QSettings().value(kRecentKey).toStringList();
  int number = 1;
  for (const QString& path : recent) {
    // Numbered so each has a letter of its own, as Windows menus do.
    QAction* open = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName()));
    open->setToolTip(path);
    // The path is captured by copy, because the list it comes from is gone when the entry is
    // picked.
    connect(open, &QAction::triggered, this, [this, path] { openRecent(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

void EditorWindow::openRecent(const QString& path) {
  // A cancelled question or a failed save stops here, with the current show still open.
  if (!keepOrDropWork()) return;
  openFile(path);
}

}  // namespace editor
