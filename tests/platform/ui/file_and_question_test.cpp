// Qt's file dialogs and the Save/Discard/Cancel question, answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/file_dialog.h"
#include "platform/ui/question_box.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

// Runs act on the first modal widget of type T that shows, from inside its own
// loop. One that act leaves showing is a failure, rejected so that the test ends.
template <class T>
[[nodiscard]] std::unique_ptr<QTimer> WhenShown(const std::function<void(T&)>& act) {
  struct Watch {
    bool acted = false;
    QPointer<T> dialog;
    int ticks = 0;
  };
  auto poll = std::make_unique<QTimer>();
  auto watch = std::make_shared<Watch>();
  QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), act, watch] {
    auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
    if (watch->acted) {
      if (watch->dialog.isNull() || shown != watch->dialog) {
        timer->stop();
      } else if (++watch->ticks == 300) {
        ADD_FAILURE() << "the dialog stayed open";
        shown->reject();
      }
      return;
    }
    if (shown == nullptr) return;
    watch->acted = true;
    watch->dialog = shown;
    act(*shown);
  });
  poll->start(10);
  return poll;
}

TEST(FileDialog, OpenAndSaveReturnWhatTheUserChose) {
  TestQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string existing = dir.filePath("bass.tinkertone").toStdString();
  std::ofstream(existing) << "x\n";
  FileDialogRequest open{false, "Open Preset", "Tinkertone presets", "tinkertone", dir.path().toStdString()};

  QString filter;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
  auto opening = WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    filter = dialog.nameFilters().value(0);
    mode = dialog.acceptMode();
    dialog.selectFile(QString::fromStdString(existing));
    static_cast<QDialog&>(dialog).accept();  // the OK button's slot
  });
  std::string path;
  EXPECT_TRUE(AskFilePath(nullptr, open, &path));
  EXPECT_EQ(path, existing);
  EXPECT_EQ(filter, QStringLiteral("Tinkertone presets (*.tinkertone)"));
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);

  // A saved name without the extension gets it.
  FileDialogRequest save = open;
  save.save = true;
  auto saving = WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    mode = dialog.acceptMode();
    // As a user types it into the name field and presses Enter.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(dir.filePath("lead"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_TRUE(AskFilePath(nullptr, save, &path));
  EXPECT_EQ(path, dir.filePath("lead.tinkertone").toStdString());
  EXPECT_EQ(mode, QFileDialog::AcceptSave);

  path = "unchanged";
  auto cancelling = WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(AskFilePath(nullptr, open, &path));
  EXPECT_EQ(path, "unchanged");
}

TEST(QuestionBox, EachButtonGivesItsAnswer) {
  TestQtApp();
  const struct {
    const char* button;  // nullptr: Escape
    int answer;
  } kCases[] = {{"&Save", IDYES}, {"&Discard", IDNO}, {"&Cancel", IDCANCEL}, {nullptr, IDCANCEL}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button != nullptr ? c.button : "Escape");
    QStringList buttons;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto answering = WhenShown<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      icon = box.icon();
      for (QAbstractButton* b : box.buttons()) buttons << b->text();
      if (c.button == nullptr) {
        QTest::keyClick(&box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box.buttons()) {
        if (b->text() == QString::fromUtf8(c.button)) b->click();
      }
    });
    EXPECT_EQ(AskSaveDiscardCancel(nullptr, "Save the changes to Pad?"), c.answer);
    EXPECT_EQ(text, QStringLiteral("Save the changes to Pad?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Cancel", "&Discard", "&Save"}));
  }
}

}  // namespace
