#pragma once
// What the show editor's window tests share: the window opened as the
// program opens it, files of the test's own, and an answerer that answers
// the window's boxes as a user would, one answer per box, noting each, the
// moment each box shows.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/typed_box.h"
#include "tests/support/dialogs_as_they_show.h"
#include "tests/support/file_chooser_answers.h"

// The editor's recovery copies go under `dir`, where the program keeps them.
inline void KeepRecoveryCopiesIn(const QTemporaryDir& dir) {
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  // The view kept between runs, and the recent files, are the test's own too.
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  QCoreApplication::setApplicationName(QString::fromUtf8(editor::kApplicationName));
}

inline std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline QString WriteBytes(const QString& path, const std::string& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// The window shown and active, then started on `path` as the program starts it.
inline std::unique_ptr<editor::EditorWindow> OpenEditor(const QString& path) {
  auto window = std::make_unique<editor::EditorWindow>();
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->start(path);
  return window;
}

// A key as the user presses it, to whatever has the focus in `window`.
// Once a box has closed, this platform leaves no window active, where a
// desktop gives the activation back: the user clicks the window first.
// The box of that name open now (those closed are deleted once the events of their closing are done).
inline editor::TypedBox* OpenBox(editor::EditorWindow& window, const char* box) {
  for (auto* shown : window.findChildren<editor::TypedBox*>(QString::fromLatin1(box))) {
    if (shown->isVisible()) return shown;
  }
  return nullptr;
}
// Types `text` into a field of the window's open box named `box`, over what
// it holds, and presses Enter unless told not to; gives the box's refusal, if it gave one.
inline QString TypeIntoBox(editor::EditorWindow& window, const char* box, const char* field, const QString& text,
                         bool enter = true) {
  auto* shown = OpenBox(window, box);
  if (shown == nullptr) {
    ADD_FAILURE() << "no " << box << " open";
    return {};
  }
  auto* edit = shown->findChild<QLineEdit*>(QString::fromLatin1(field));
  if (edit == nullptr) {
    ADD_FAILURE() << "no field " << field << " in " << box;
    return {};
  }
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  if (enter) QTest::keyClick(edit, Qt::Key_Return);
  const QPointer<editor::TypedBox> still(shown);
  return still && still->isVisible() ? still->refusal() : QString();
}

inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QApplication::activeWindow() != &window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
}

// Answers modal boxes in the order they come, each with the next answer.
class BoxAnswerer {
 public:
  struct Seen {
    QString text;
    QString defaultButton;  // the text of the button Enter would press
  };

  BoxAnswerer() : shown_([this](QDialog& dialog) { answer(dialog); }) {}

  // The next message box is answered by the button of this kind, or of this text.
  void then(QMessageBox::StandardButton button) { answers_.push_back({button, {}}); }
  void then(const QString& buttonText) { answers_.push_back({QMessageBox::NoButton, buttonText}); }
  // The next input box takes this number or text and is accepted.
  void thenEnter(int value) {
    inputs_.push_back([value](QInputDialog& box) { box.setIntValue(value); });
  }
  void thenEnter(const QString& text) {
    inputs_.push_back([text](QInputDialog& box) { box.setTextValue(text); });
  }
  // The next box of the window's own is filled in by `fill` and accepted.
  void thenFill(std::function<void(QDialog&)> fill) { fills_.push_back(std::move(fill)); }

  const QList<Seen>& seen() const { return seen_; }
  bool waitForBoxes(int count, int timeoutMs = 5000) const {
    return QTest::qWaitFor([&] { return seen_.size() >= count; }, timeoutMs);
  }
  bool allAnswered() const { return answers_.empty() && inputs_.empty() && fills_.empty(); }

 private:
  // A button of a standard kind, or else the button of this text.
  struct Answer {
    QMessageBox::StandardButton kind = QMessageBox::NoButton;
    QString text;
  };

  void answer(QDialog& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
      seen_.append({box->text(), box->defaultButton() ? box->defaultButton()->text() : QString()});
      if (answers_.empty()) {
        ADD_FAILURE() << "a box came unasked for: " << box->text().toStdString();
        box->reject();
        return;
      }
      const Answer answer = answers_.front();
      answers_.pop_front();
      QAbstractButton* button = nullptr;
      if (answer.kind != QMessageBox::NoButton) {
        button = box->button(answer.kind);
      } else {
        for (QAbstractButton* candidate : box->buttons()) {
          if (candidate->text() == answer.text) button = candidate;
        }
      }
      if (button == nullptr) {
        ADD_FAILURE() << "the box has no such button: " << box->text().toStdString();
        box->reject();
        return;
      }
      button->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(&modal)) {
      seen_.append({input->labelText(), {}});
      if (inputs_.empty()) {
        ADD_FAILURE() << "an input box came unasked for: " << input->labelText().toStdString();
        input->reject();
        return;
      }
      inputs_.front()(*input);
      inputs_.pop_front();
      input->accept();
    } else if (qobject_cast<QFileDialog*>(&modal) == nullptr) {  // the file dialog is the test's own to answer
      seen_.append({modal.windowTitle(), {}});
      if (fills_.empty()) {
        ADD_FAILURE() << "a box came unasked for: " << modal.windowTitle().toStdString();
        modal.reject();
        return;
      }
      fills_.front()(modal);
      fills_.pop_front();
      modal.accept();
    }
  }

  std::deque<Answer> answers_;
  std::deque<std::function<void(QInputDialog&)>> inputs_;
  std::deque<std::function<void(QDialog&)>> fills_;
  QList<Seen> seen_;
  DialogsAsTheyShow shown_;
};
