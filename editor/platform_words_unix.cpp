/*
 * Gives the quit wording and keys outside Windows; the fallback means the key list is never empty.
 */
#include "editor/platform_words.h"

namespace editor {

std::string QuitActionText() { return "&Quit"; }

QList<QKeySequence> QuitShortcuts() {
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (keys.isEmpty()) keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
  return keys;
}

std::string DiscardText() { return {}; }

}  // namespace editor
