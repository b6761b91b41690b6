#include "program/system_path.h"

#include <QFileInfo>

// Windows names files in UTF-16, which the toolkit's text holds whole.
std::filesystem::path SystemPath(const QUrl&, const QString& shown) { return QFileInfo(shown).filesystemFilePath(); }
