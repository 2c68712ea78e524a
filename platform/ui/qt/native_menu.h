#pragma once
// The layer's side of a menu: a QMenuBar or a QMenu with one QAction per item, and
// the CMenu that stands for it. Submenus are NativeMenus of their own, owned here;
// the Qt objects are children of the widget and go with it.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menu.h"

class QAction;
class QActionGroup;
class QKeySequence;
class QWidget;

class NativeMenu {
 public:
  using Command = std::function<void(UINT id)>;
  // widget: the QMenuBar or QMenu; command: what choosing an item runs.
  NativeMenu(QWidget* widget, Command command);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  QWidget* Widget() const { return m_widget; }
  CMenu* Standing() { return &m_standing; }

  void Append(const MenuItemTemplate& item);
  void RemoveAll();
  // The item with the command id, here or in a submenu; false when none has it.
  bool Remove(UINT id);
  int Count() const { return static_cast<int>(m_entries.size()); }
  NativeMenu* SubMenuAt(int position) const;
  UINT IdAt(int position) const;
  // The item with the command id here or in a submenu; nullptr when none has it.
  QAction* Find(UINT id) const;
  const std::string* TextOf(UINT id) const;

  // "&Save\tCtrl+S" as Qt's text ("&Save") and shortcut (Ctrl+S).
  static QString LabelOf(const char* text);
  static QKeySequence ShortcutOf(const char* text);

 private:
  struct Entry {
    UINT id;
    std::string text;
    QAction* action;
    std::unique_ptr<NativeMenu> submenu;
    QActionGroup* radioGroup = nullptr;  // MF_RADIOCHECK: the run of radio items it is in
  };
  // Takes the entry's action out of the menu; Qt deletes it afterwards, since an item
  // may be removed by its own command.
  void Discard(Entry& entry);

  QWidget* m_widget;
  Command m_command;
  std::vector<Entry> m_entries;
  CMenu m_standing;
};

// The first choosable item of a menu bar's or a menu's actions, nullptr when none is.
QAction* FirstChoosableAction(const QWidget& menu);
