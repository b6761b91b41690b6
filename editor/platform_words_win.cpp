#include "editor/platform_words.h"

namespace editor {

std::string QuitActionText() { return "E&xit"; }

QList<QKeySequence> QuitShortcuts() { return QKeySequence::keyBindings(QKeySequence::Quit); }

}  // namespace editor
