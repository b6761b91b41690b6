// A save stopped at one of its steps, as a kill or a power cut would stop
// it: saves the second argument's bytes, read from the file the third
// names, to the show the first names, printing each step of the save as it
// comes, and is killed (SIGKILL, by itself) as the step numbered by the
// fourth (from 0) is about to be taken; -1 lets the save run through.
// Exits 0 when saved, 1 when the save failed.
#include <signal.h>

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "editor/show_file.h"

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  QFile in(QString::fromLocal8Bit(argv[2]));
  if (!in.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = in.readAll();
  const long stopAt = std::strtol(argv[3], nullptr, 10);
  long step = 0;
  editor::SetSaveStepObserver([&](const char* name) {
    std::printf("%s\n", name);
    std::fflush(stdout);
    if (step++ == stopAt) ::raise(SIGKILL);
  });
  const std::string failure = editor::SaveShowFile(QString::fromLocal8Bit(argv[1]), bytes.toStdString());
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return failure.empty() ? 0 : 1;
}
