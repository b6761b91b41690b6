#pragma once
// The words and keys each platform uses for the same thing in its menus.

#include <string>

#include <QKeySequence>
#include <QList>

namespace editor {

// File ▸ Exit on Windows, File ▸ Quit elsewhere.
std::string QuitActionText();
// The toolkit's standard keys for it: none on Windows, where Alt+F4 closes
// the window; Ctrl+Q elsewhere, also where the desktop's theme names none.
QList<QKeySequence> QuitShortcuts();
// The button that drops unsaved work: "Don't Save" on Windows; empty where
// the desktop's own word, which the toolkit gives, is kept.
std::string DiscardText();

}  // namespace editor
