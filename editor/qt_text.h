#pragma once
// Text between the toolkit's strings and the UTF-8 the editor's words are in.

#include <QString>
#include <string>

namespace editor {

inline QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace editor
