#include "audio/audio_offset.h"

#include <QByteArray>

namespace audio {

QSettings MachineSettings() {
  // Named outright, not after the program: the editor and the player share it.
  return QSettings(QSettings::UserScope, QStringLiteral("Orvanelle"), QStringLiteral("Orvanelle"));
}

std::chrono::milliseconds AudioOffset() {
  bool ok = false;
  const int fromEnvironment = qEnvironmentVariableIntValue(kAudioOffsetVariable, &ok);
  if (ok) return std::chrono::milliseconds(fromEnvironment);
  const int stored = MachineSettings().value(QLatin1String(kAudioOffsetKey), 0).toInt(&ok);
  return std::chrono::milliseconds(ok ? stored : 0);
}

void SetAudioOffset(std::chrono::milliseconds offset) {
  MachineSettings().setValue(QLatin1String(kAudioOffsetKey), static_cast<qlonglong>(offset.count()));
}

}  // namespace audio
