#pragma once
// What window tests share: the real Load File command driven through its
// dialog, and standard error caught while a load runs.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/main_window.h"

// The window, shown, and given the focus unless `activate` says not to.
inline std::unique_ptr<frmMain> OpenWindow(bool activate = true) {
  auto window = std::make_unique<frmMain>();
  window->show();
  if (activate) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  return window;
}

// A file of the test's own, with its folders, holding exactly `content`.
inline QString WriteFileIn(const QTemporaryDir& dir, const QString& name, const std::string& content) {
  const QString path = dir.filePath(name);
  QDir().mkpath(QFileInfo(path).path());
  std::ofstream(path.toStdString(), std::ios::binary) << content;
  return path;
}

// Loads through the real command: click, answer the dialog, let it load. An
// empty path cancels the dialog.
inline void ClickLoadAndChoose(frmMain& window, const QString& path) {
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no open-file dialog came up";
    // The window sets no title of its own; the toolkit may supply "Open".
    EXPECT_TRUE(dialog->windowTitle().isEmpty() || dialog->windowTitle() == QStringLiteral("Open"));
    // Listing a large folder must not hold the show up: no link followed, no
    // file read to find its type (this test program's own file is an ELF file).
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontResolveSymlinks));
    ASSERT_NE(dialog->iconProvider(), nullptr);
    EXPECT_EQ(dialog->iconProvider()->type(QFileInfo(QApplication::applicationFilePath())), QStringLiteral("File"));
    if (path.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  QTest::mouseClick(window.cmdLoad, Qt::LeftButton);
}

// Runs `load` with standard error going to a file, and returns what was written there.
template <typename Load>
std::string CaptureStandardError(Load load) {
  std::fflush(stderr);
  char name[] = "/tmp/orvanelle-stderr-XXXXXX";
  const int file = ::mkstemp(name);
  const int saved = ::dup(2);
  ::dup2(file, 2);
  load();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(file);
  std::ifstream in(name);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(name);
  return text;
}
