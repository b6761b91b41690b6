#pragma once
// What the save's platform part shares with show_file.cpp. Not for use
// outside editor/show_file*.

#include <QString>

namespace editor::save_steps {

// Tells the save's observer the next system call.
void Step(const char* name);
// The file a save of `path` replaces: `path`'s own, or the one its link names.
QString SaveTarget(const QString& path);
// The new file beside `target` while the editor `pid` saves it.
QString LeftOverPath(const QString& target, qint64 pid);
bool ProcessRunning(qint64 pid);

}  // namespace editor::save_steps
