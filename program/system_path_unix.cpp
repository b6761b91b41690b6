/*
 * Rebuilds a local file's path from its URL's percent-encoded bytes, bypassing a text conversion
 * that could alter them.
 */
#include "program/system_path.h"

#include <QByteArray>
#include <QFileInfo>

std::filesystem::path SystemPath(const QUrl& url, const QString& shown) {
  if (!url.isLocalFile()) return QFileInfo(shown).filesystemFilePath();
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return std::filesystem::path(bytes.toStdString());
}
