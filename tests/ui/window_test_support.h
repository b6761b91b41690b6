#pragma once
// What window tests share: the real Load File command with its question for
// a file answered, and standard error caught while a load runs.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
#include <gtest/gtest.h>

#include "tests/support/file_chooser_answers.h"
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

// Loads through the real command: click Load File, answer its question for
// a file, let it load. An empty path cancels.
inline void ClickLoadAndChoose(frmMain& window, const QString& path) {
  FileChooserAnswers chooser;
  if (path.isEmpty()) {
    chooser.thenCancel();
  } else {
    chooser.thenChoose(path);
  }
  QTest::mouseClick(window.cmdLoad, Qt::LeftButton);
  ASSERT_EQ(chooser.questions().size(), 1) << "Load File asked for no file";
  // No title, no folder, no filter: the platform's dialog as it comes.
  const program::FileQuestion& question = chooser.questions()[0];
  EXPECT_EQ(question.purpose, program::FileQuestion::Purpose::kOpen);
  EXPECT_TRUE(question.title.isEmpty());
  EXPECT_TRUE(question.start.isEmpty());
  EXPECT_TRUE(question.filter.isEmpty());
}

// The same, with the file chosen in the platform's own dialog, once
// `whileOpen` has run in it.
inline void ClickLoadAndChooseInTheDialog(frmMain& window, const QString& path,
                                          std::function<void(QFileDialog&)> whileOpen) {
  const RealFileDialogChoosing dialog(path, [](QFileDialog& offered) {
    // The window sets no title of its own; the toolkit may supply "Open".
    EXPECT_TRUE(offered.windowTitle().isEmpty() || offered.windowTitle() == QStringLiteral("Open"));
    EXPECT_EQ(offered.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(offered.nameFilters().isEmpty() || offered.nameFilters() == QStringList({QStringLiteral("All Files (*)")}))
        << offered.nameFilters().join(QLatin1Char(' ')).toStdString();
    // Listing a large folder must stay quick: no link followed, no file read
    // to find its type (this test program's own file is an ELF file).
    EXPECT_TRUE(offered.testOption(QFileDialog::DontResolveSymlinks));
    ASSERT_NE(offered.iconProvider(), nullptr);
    EXPECT_EQ(offered.iconProvider()->type(QFileInfo(QApplication::applicationFilePath())), QStringLiteral("File"));
  }, std::move(whileOpen));
  QTest::mouseClick(window.cmdLoad, Qt::LeftButton);
  EXPECT_EQ(dialog.dialogsShown(), 1);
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
