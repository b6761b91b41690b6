/*
 * Gives the Windows wording, with x and n as the Alt access letters.
 */
#include "editor/platform_words.h"

namespace editor {

std::string QuitActionText() { return "E&xit"; }

QList<QKeySequence> QuitShortcuts() { return QKeySequence::keyBindings(QKeySequence::Quit); }

std::string DiscardText() { return "Do&n't Save"; }

}  // namespace editor
