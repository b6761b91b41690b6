#pragma once
// Where the show editor's benchmarks start: a folder of their own, which
// also takes the editor's recovery copies, a show of 100,000 frames of 50 ms
// written in it, and an editor window the size of a full-HD screen, shown.
// Made after the application.

#include <cstddef>
#include <string>

#include <QString>
#include <QTemporaryDir>

#include "editor/editor_window.h"

namespace bench {

class BigShowInEditor {
 public:
  static constexpr std::size_t kFrames = 100000;

  BigShowInEditor();

  QTemporaryDir dir;
  const std::string text;  // the show's bytes
  const QString path;      // the show, big.seq in dir
  editor::EditorWindow window;

 private:
  static QString WriteShow(const QTemporaryDir& dir, const std::string& text);
};

// The first command-line argument as a count of runs, 9 without one.
int Repetitions(int argc, char** argv);

}  // namespace bench
