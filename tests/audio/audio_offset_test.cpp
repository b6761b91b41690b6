// The machine's audio offset: one setting for every program, overridden by
// the environment.

#include "audio/audio_offset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using std::chrono::milliseconds;

// The cases run in order on one process's state: nothing set, then a stored value, then the
// variable over that stored value.
TEST(AudioOffset, OneSettingForEveryProgramThatTheEnvironmentOverrides) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  // QSettings::setPath acts only on settings objects made after it, so the redirect comes before
  // the first lookup.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  // A value inherited from the shell would hide the stored one.
  qunsetenv(audio::kAudioOffsetVariable);
  EXPECT_EQ(audio::AudioOffset(), milliseconds(0)) << "nothing set";

  // Whatever the program is called, it reads what another wrote.
  QCoreApplication::setApplicationName(QStringLiteral("orvanelle-editor"));
  audio::SetAudioOffset(milliseconds(-120));
  QCoreApplication::setApplicationName(QStringLiteral("Orvanelle"));
  EXPECT_EQ(audio::AudioOffset(), milliseconds(-120));
  EXPECT_EQ(audio::MachineSettings().value(QLatin1String(audio::kAudioOffsetKey)).toInt(), -120);

  // "soon" is no number, so the stored -120 is expected, not 0.
  const struct {
    const char* value;
    milliseconds expected;
  } cases[] = {{"350", milliseconds(350)}, {"-40", milliseconds(-40)}, {"soon", milliseconds(-120)}};
  for (const auto& c : cases) {
    qputenv(audio::kAudioOffsetVariable, c.value);
    EXPECT_EQ(audio::AudioOffset(), c.expected) << c.value;
  }
  // The variable belongs to the process and would outlast this test.
  qunsetenv(audio::kAudioOffsetVariable);
}

}  // namespace
