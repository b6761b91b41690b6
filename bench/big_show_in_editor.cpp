#include "bench/big_show_in_editor.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/sequence_text.h"

namespace bench {
namespace {

// The recovery copies go where the editor keeps its data, and the view it
// keeps between runs where it keeps its settings: here the benchmark's folder.
std::string ShowTextWithDataIn(const QTemporaryDir& dir) {
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  return MakeShowText(std::vector<int>(BigShowInEditor::kFrames, 50));
}

}  // namespace

BigShowInEditor::BigShowInEditor() : text(ShowTextWithDataIn(dir)), path(WriteShow(dir, text)) {
  window.resize(1920, 1080);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
}

QString BigShowInEditor::WriteShow(const QTemporaryDir& dir, const std::string& text) {
  const QString path = dir.filePath(QStringLiteral("big.seq"));
  std::ofstream(path.toStdString(), std::ios::binary) << text;
  return path;
}

int Repetitions(int argc, char** argv) { return argc > 1 ? std::max(1, std::atoi(argv[1])) : 9; }

}  // namespace bench
