// A dialog's menu bar: where it sits, how its items reach the message map (mouse,
// keys, shortcuts), checkable and greyed items, items added while running, and what
// assistive technology reads of it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

enum : UINT {
  kMenuResource = 701,
  kNew = 801,
  kSaveAs = 802,
  kFollow = 803,
  kLocked = 804,
  kFirstBankItem = 900,
  kRadioMenuResource = 702,
  kLow = 811,
  kHigh = 812,
  kApart = 813,
  kExtra = 814,
};

const MenuItemTemplate kBank[] = {{"&Start\tCtrl+1", kFirstBankItem, MF_STRING}};
const MenuItemTemplate kFile[] = {
    {"&New\tCtrl+N", kNew, MF_STRING},
    {"Save &As…\tCtrl+Shift+S", kSaveAs, MF_STRING},
    {nullptr, 0, MF_SEPARATOR},
    {"&Bank", 0, MF_POPUP, kBank, static_cast<int>(std::size(kBank))},
    {"&Follow\tCtrl+F", kFollow, MF_CHECKABLE},
    {"&Locked\tCtrl+L", kLocked, MF_GRAYED},
};
const MenuItemTemplate kBar[] = {{"&Sound", 0, MF_POPUP, kFile, static_cast<int>(std::size(kFile))}};
const MenuTemplate kMenu = {kBar, static_cast<int>(std::size(kBar))};

// Two groups of radio items, parted by a separator.
const MenuItemTemplate kRange[] = {
    {"&Low\tCtrl+Shift+L", kLow, MF_RADIOCHECK | MF_CHECKED},
    {"&High\tCtrl+Shift+H", kHigh, MF_RADIOCHECK},
    {nullptr, 0, MF_SEPARATOR},
    {"&Apart\tCtrl+Shift+A", kApart, MF_RADIOCHECK},
};
const MenuItemTemplate kRadioBar[] = {{"&Range", 0, MF_POPUP, kRange, static_cast<int>(std::size(kRange))}};
const MenuTemplate kRadioMenu = {kRadioBar, static_cast<int>(std::size(kRadioBar))};

const DialogItemTemplate kItems[] = {
    {DialogItemClass::Trackbar, 301, nullptr, 10, 20, 20, 85, WS_CHILD | WS_VISIBLE | TBS_VERT | WS_TABSTOP,
     0},
    {DialogItemClass::Button, 401, "&Go", 40, 20, 40, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP,
     0},
};
// The same dialog, with the menu resource given (0: none).
constexpr DialogTemplate WithMenu(UINT menu) {
  return {0,
          0,
          120,
          110,
          "Menu test",
          "MS Sans Serif",
          8,
          WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
          WS_EX_APPWINDOW,
          kItems,
          static_cast<int>(std::size(kItems)),
          menu};
}
const DialogTemplate kTemplate = WithMenu(kMenuResource);
const DialogTemplate kSameWithoutMenu = WithMenu(0);
const DialogTemplate kWithRadioItems = WithMenu(kRadioMenuResource);

// Records the commands its map receives, in order.
class MenuDialog : public CDialog {
 public:
  explicit MenuDialog(const DialogTemplate& dialogTemplate = kTemplate) : CDialog(&dialogTemplate) {
    RegisterMenuResource(kMenuResource, &kMenu);
    RegisterMenuResource(kRadioMenuResource, &kRadioMenu);
  }
  std::vector<UINT> commands;
  // The check state the checkable item had when its command arrived.
  std::vector<UINT> followStates;
  // The radio items checked when a radio item's command arrived.
  std::vector<std::vector<UINT>> radioChecks;

  INT_PTR RunWith(const std::function<void(MenuDialog&)>& steps) {
    TestQtApp();
    QTimer::singleShot(0, [this, steps] {
      QWidget* window = WidgetForTest(*this);
      window->activateWindow();
      if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the dialog never became active";
      steps(*this);
      EndDialog(IDOK);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] { EndDialog(-2); });
    guard.start(20000);
    return DoModal();
  }

 protected:
  void OnNew() { commands.push_back(kNew); }
  void OnSaveAs() { commands.push_back(kSaveAs); }
  void OnFollow() {
    commands.push_back(kFollow);
    followStates.push_back(GetMenu()->GetMenuState(kFollow) & MF_CHECKED);
  }
  void OnLocked() { commands.push_back(kLocked); }
  void OnBankItem(UINT id) { commands.push_back(id); }
  void OnRadioItem(UINT id) {
    commands.push_back(id);
    std::vector<UINT> checked;
    for (UINT item = kLow; item <= kExtra; ++item) {
      const UINT state = GetMenu()->GetMenuState(item);
      if (state != kMenuItemNotFound && (state & MF_CHECKED) != 0) checked.push_back(item);
    }
    radioChecks.push_back(checked);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuDialog, CDialog)
  ON_COMMAND(kNew, &MenuDialog::OnNew)
  ON_COMMAND(kSaveAs, &MenuDialog::OnSaveAs)
  ON_COMMAND(kFollow, &MenuDialog::OnFollow)
  ON_COMMAND(kLocked, &MenuDialog::OnLocked)
  ON_COMMAND_RANGE(kFirstBankItem, kFirstBankItem + 9, &MenuDialog::OnBankItem)
  ON_COMMAND_RANGE(kLow, kExtra, &MenuDialog::OnRadioItem)
END_MESSAGE_MAP()

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QWidget* Focused(MenuDialog& d) {
  QWidget* slider = WidgetForTest(*d.GetDlgItem(301));
  slider->setFocus();
  return slider;
}

TEST(DialogMenu, SitsAboveTheTemplateAreaInsideTheWindow) {
  QSize withoutMenu;
  QRect sliderWithout;
  MenuDialog plain(kSameWithoutMenu);
  plain.RunWith([&](MenuDialog& d) {
    EXPECT_EQ(d.GetMenu(), nullptr);
    EXPECT_EQ(MenuBarForTest(d), nullptr);
    withoutMenu = WidgetForTest(d)->size();
    sliderWithout = WidgetForTest(*d.GetDlgItem(301))->geometry();
  });
  MenuDialog dialog;
  dialog.RunWith([&](MenuDialog& d) {
    QMenuBar* bar = MenuBarForTest(d);
    QWidget* area = TemplateAreaForTest(d);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NE(bar, area);
    EXPECT_EQ(area->size(), withoutMenu) << "the template area keeps the template's size";
    EXPECT_EQ(bar->geometry().bottom() + 1, area->mapTo(WidgetForTest(d), QPoint(0, 0)).y());
    EXPECT_EQ(WidgetForTest(d)->height(), withoutMenu.height() + bar->height());
    // 11 of the template's 110 vertical units, so the window keeps its proportions.
    EXPECT_NEAR(bar->height(), withoutMenu.height() * 11.0 / 110.0, 1.0);
    EXPECT_GE(bar->height(), bar->sizeHint().height() - 2) << "the bar's text must fit";
    // The items keep their places on the area.
    EXPECT_EQ(WidgetForTest(*d.GetDlgItem(301))->geometry(), sliderWithout);
    EXPECT_EQ(WidgetForTest(*d.GetDlgItem(301))->parentWidget(), area);
    RECT client;
    d.GetClientRect(&client);
    EXPECT_EQ(client.bottom, withoutMenu.height()) << "the client area is the template's, not the bar's";
  });
}

TEST(DialogMenu, TheKeyboardOpensTheMenuAndChoosesItems) {
  MenuDialog dialog;
  dialog.RunWith([](MenuDialog& d) {
    // F10: the first menu opens on its first item; Enter chooses it.
    QTest::keyClick(Focused(d), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() != nullptr; }, 5000));
    ASSERT_NE(OpenPopup()->activeAction(), nullptr);
    EXPECT_EQ(OpenPopup()->activeAction()->text(), QStringLiteral("&New"));
    QTest::keyClick(OpenPopup(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() == nullptr; }, 5000));
    EXPECT_EQ(d.commands, std::vector<UINT>{kNew});

    // Alt alone opens it too; Down then Enter chooses the second item.
    QTest::keyPress(Focused(d), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(Focused(d), Qt::Key_Alt);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() != nullptr; }, 5000));
    QTest::keyClick(OpenPopup(), Qt::Key_Down);
    QTest::keyClick(OpenPopup(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() == nullptr; }, 5000));
    EXPECT_EQ(d.commands, (std::vector<UINT>{kNew, kSaveAs}));

    // Into the submenu: Down past the separator to Bank, Right opens it, Enter chooses.
    QTest::keyClick(Focused(d), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() != nullptr; }, 5000));
    QMenu* sound = OpenPopup();
    QTest::keyClick(sound, Qt::Key_Down);
    QTest::keyClick(sound, Qt::Key_Down);
    QTest::keyClick(sound, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenPopup() != nullptr && OpenPopup() != sound; }, 5000));
    // Opened by key, a submenu starts on its first item.
    EXPECT_EQ(OpenPopup()->activeAction(), OpenPopup()->actions().value(0));
    QTest::keyClick(OpenPopup(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() == nullptr; }, 5000));
    EXPECT_EQ(d.commands, (std::vector<UINT>{kNew, kSaveAs, kFirstBankItem}));

    // Escape closes the menu and leaves the dialog running; Alt with another key opens nothing.
    QTest::keyClick(Focused(d), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() != nullptr; }, 5000));
    QTest::keyClick(OpenPopup(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() == nullptr; }, 5000));
    QTest::keyPress(Focused(d), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(Focused(d), Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(Focused(d), Qt::Key_Alt);
    QTest::qWait(50);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_NE(d.m_hWnd, nullptr) << "Escape in the menu must not end the dialog";
    EXPECT_EQ(d.commands.size(), 3u);
  });
}

TEST(DialogMenu, ShortcutsChooseTheirItemsAndGreyedItemsStayQuiet) {
  MenuDialog dialog;
  dialog.RunWith([](MenuDialog& d) {
    QTest::keyClick(Focused(d), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(Focused(d), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Focused(d), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(Focused(d), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(d.commands, (std::vector<UINT>{kNew, kSaveAs, kFirstBankItem}));
    // Enabled again, the locked item answers.
    EXPECT_EQ(d.GetMenu()->EnableMenuItem(kLocked, MF_ENABLED), MF_GRAYED);
    QTest::keyClick(Focused(d), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(d.commands.back(), kLocked);
  });
}

TEST(DialogMenu, ACheckableItemTogglesBeforeItsCommand) {
  MenuDialog dialog;
  dialog.RunWith([](MenuDialog& d) {
    CMenu* menu = d.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuState(kFollow), MF_UNCHECKED);
    QTest::keyClick(Focused(d), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(Focused(d), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(d.followStates, (std::vector<UINT>{MF_CHECKED, MF_UNCHECKED}));
    EXPECT_EQ(menu->CheckMenuItem(kFollow, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu->GetMenuState(kFollow), MF_CHECKED);
    EXPECT_EQ(menu->GetMenuState(12345), kMenuItemNotFound);
    // What the program sets is what the item shows.
    QAction* follow = MenuBarForTest(d)->actions()[0]->menu()->actions()[4];
    EXPECT_TRUE(follow->isChecked());
  });
}

TEST(DialogMenu, ARadioItemChecksItselfAloneInItsGroup) {
  MenuDialog dialog(kWithRadioItems);
  dialog.RunWith([](MenuDialog& d) {
    CMenu* menu = d.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuState(kLow), MF_CHECKED);
    EXPECT_EQ(menu->GetMenuState(kHigh), MF_UNCHECKED);
    const auto shift = Qt::ControlModifier | Qt::ShiftModifier;
    // Chosen twice, High stays checked: a radio item does not toggle. The separator
    // parts Apart's group from the first, and an item appended after Apart joins it.
    QTest::keyClick(Focused(d), Qt::Key_H, shift);
    QTest::keyClick(Focused(d), Qt::Key_H, shift);
    QTest::keyClick(Focused(d), Qt::Key_A, shift);
    ASSERT_TRUE(menu->GetSubMenu(0)->AppendMenu(MF_RADIOCHECK, kExtra, "&Extra\tCtrl+Shift+E"));
    QTest::keyClick(Focused(d), Qt::Key_E, shift);
    EXPECT_EQ(d.commands, (std::vector<UINT>{kHigh, kHigh, kApart, kExtra}));
    EXPECT_EQ(d.radioChecks,
              (std::vector<std::vector<UINT>>{{kHigh}, {kHigh}, {kHigh, kApart}, {kHigh, kExtra}}));

    // What the program checks, over the ids it names.
    EXPECT_TRUE(menu->CheckMenuRadioItem(kLow, kExtra, kLow));
    EXPECT_EQ(menu->GetMenuState(kLow), MF_CHECKED);
    for (UINT other : {kHigh, kApart, kExtra}) EXPECT_EQ(menu->GetMenuState(other), MF_UNCHECKED) << other;
    EXPECT_FALSE(menu->CheckMenuRadioItem(kLow, kExtra, 12345));
    EXPECT_EQ(menu->GetMenuState(kLow), MF_CHECKED) << "an unknown item changes nothing";

    // A deleted item is gone, with its shortcut.
    EXPECT_TRUE(menu->DeleteMenu(kExtra));
    EXPECT_FALSE(menu->DeleteMenu(kExtra));
    EXPECT_EQ(menu->GetMenuState(kExtra), kMenuItemNotFound);
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), 4);
    QTest::keyClick(Focused(d), Qt::Key_E, shift);
    EXPECT_EQ(d.commands.size(), 4u);
  });
}

TEST(DialogMenu, ItemsAddedWhileRunningAreFoundAndChosen) {
  MenuDialog dialog;
  dialog.RunWith([](MenuDialog& d) {
    CMenu* bar = d.GetMenu();
    ASSERT_EQ(bar->GetMenuItemCount(), 1);
    EXPECT_EQ(bar->GetMenuItemID(0), kMenuItemNotFound);
    CMenu* sound = bar->GetSubMenu(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetMenuItemCount(), 6);
    EXPECT_EQ(sound->GetMenuItemID(1), kSaveAs);
    CMenu* bank = sound->GetSubMenu(3);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(sound->GetSubMenu(0), nullptr);

    bank->RemoveAllItems();
    EXPECT_EQ(bank->GetMenuItemCount(), 0);
    EXPECT_EQ(bar->GetMenuState(kFirstBankItem), kMenuItemNotFound);
    ASSERT_TRUE(bank->AppendMenu(MF_STRING, kFirstBankItem + 1, "01 &Pad\tCtrl+2"));
    ASSERT_TRUE(bank->AppendMenu(MF_STRING, kFirstBankItem + 10, "10 &Outside\tCtrl+3"));
    char text[64];
    EXPECT_EQ(bar->GetMenuString(kFirstBankItem + 1, text, sizeof text), 14);
    EXPECT_STREQ(text, "01 &Pad\tCtrl+2");
    // The removed item's shortcut is gone with it; the new one's works.
    QTest::keyClick(Focused(d), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(Focused(d), Qt::Key_2, Qt::ControlModifier);
    // One past the map's range reaches no handler.
    QTest::keyClick(Focused(d), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(d.commands, std::vector<UINT>{kFirstBankItem + 1});
  });
}

std::string Name(QAccessibleInterface* node) { return node->text(QAccessible::Name).toStdString(); }

TEST(DialogMenu, AssistiveTechnologyFindsTheBarAndItsItemsByName) {
  MenuDialog dialog;
  dialog.RunWith([](MenuDialog& d) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(WidgetForTest(d));
    ASSERT_EQ(tree->childCount(), 2);
    QAccessibleInterface* bar = tree->child(0);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    EXPECT_EQ(bar->parent(), tree);
    EXPECT_EQ(tree->child(1)->object(), TemplateAreaForTest(d));
    ASSERT_EQ(bar->childCount(), 1);
    QAccessibleInterface* sound = bar->child(0);
    EXPECT_EQ(Name(sound), "Sound");
    // The open menu's items: names without the mnemonic or the shortcut, which is their key.
    QTest::keyClick(Focused(d), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() != nullptr; }, 5000));
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(OpenPopup());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    std::vector<std::string> names;
    for (int i = 0; i < menu->childCount(); ++i) {
      if (menu->child(i)->role() != QAccessible::Separator) names.push_back(Name(menu->child(i)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"New", "Save As…", "Bank", "Follow", "Locked"}));
    EXPECT_EQ(menu->child(1)->text(QAccessible::Accelerator).toStdString(), "Ctrl+Shift+S");
    EXPECT_TRUE(menu->child(4)->state().checkable);
    EXPECT_TRUE(menu->child(5)->state().disabled);
    QTest::keyClick(OpenPopup(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopup() == nullptr; }, 5000));
  });
}

}  // namespace
