#include "platform/ui/qt/native_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/ui/qt/resource_registry.h"

namespace {

ResourceRegistry<MenuTemplate>& Registry() {
  static ResourceRegistry<MenuTemplate> registry;
  return registry;
}

// "&Bank" as read aloud: "Bank"; "&&" is a plain "&".
QString WithoutMnemonic(const QString& label) {
  QString shown;
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label[i] == QLatin1Char('&') && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

}  // namespace

BOOL RegisterMenuResource(UINT resourceId, const MenuTemplate* menuTemplate) {
  return Registry().Register(resourceId, menuTemplate);
}

const MenuTemplate* FindMenuResource(UINT resourceId) { return Registry().Find(resourceId); }

NativeMenu::NativeMenu(QWidget* widget, Command command) : m_widget(widget), m_command(std::move(command)) {
  m_standing.m_hMenu = this;
}

NativeMenu::~NativeMenu() { m_standing.m_hMenu = nullptr; }

QString NativeMenu::LabelOf(const char* text) {
  const char* tab = std::strchr(text, '\t');
  return QString::fromUtf8(text, tab != nullptr ? tab - text : -1);
}

QKeySequence NativeMenu::ShortcutOf(const char* text) {
  const char* tab = std::strchr(text, '\t');
  if (tab == nullptr) return QKeySequence();
  return QKeySequence::fromString(QString::fromUtf8(tab + 1), QKeySequence::PortableText);
}

void NativeMenu::Append(const MenuItemTemplate& item) {
  Entry entry{item.id, item.text != nullptr ? item.text : "", nullptr, nullptr};
  if ((item.flags & MF_SEPARATOR) != 0 || item.text == nullptr) {
    entry.id = 0;
    entry.action = new QAction(m_widget);
    entry.action->setSeparator(true);
  } else if ((item.flags & MF_POPUP) != 0) {
    auto* menu = new QMenu(LabelOf(item.text), m_widget);
    // What assistive technology calls the open menu.
    menu->setWindowTitle(WithoutMnemonic(LabelOf(item.text)));
    entry.id = 0;
    entry.action = menu->menuAction();
    entry.submenu = std::make_unique<NativeMenu>(menu, m_command);
    for (int i = 0; i < item.itemCount; ++i) entry.submenu->Append(item.items[i]);
  } else {
    entry.action = new QAction(LabelOf(item.text), m_widget);
    entry.action->setShortcut(ShortcutOf(item.text));
    entry.action->setCheckable((item.flags & (MF_CHECKABLE | MF_CHECKED | MF_RADIOCHECK)) != 0);
    if ((item.flags & MF_RADIOCHECK) != 0) {
      const bool joins = !m_entries.empty() && m_entries.back().radioGroup != nullptr;
      entry.radioGroup = joins ? m_entries.back().radioGroup : new QActionGroup(m_widget);
      entry.radioGroup->addAction(entry.action);
    }
    entry.action->setChecked((item.flags & MF_CHECKED) != 0);
    const UINT id = item.id;
    QObject::connect(entry.action, &QAction::triggered, [this, id] { m_command(id); });
  }
  entry.action->setEnabled((item.flags & MF_GRAYED) == 0);
  m_widget->addAction(entry.action);
  m_entries.push_back(std::move(entry));
}

void NativeMenu::Discard(Entry& entry) {
  m_widget->removeAction(entry.action);
  if (entry.radioGroup != nullptr) entry.radioGroup->removeAction(entry.action);
  QObject* owner = entry.submenu ? static_cast<QObject*>(entry.submenu->Widget()) : entry.action;
  owner->deleteLater();
}

void NativeMenu::RemoveAll() {
  for (Entry& entry : m_entries) Discard(entry);
  m_entries.clear();
}

bool NativeMenu::Remove(UINT id) {
  if (id == 0) return false;
  for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
    if (entry->submenu) {
      if (entry->submenu->Remove(id)) return true;
    } else if (entry->id == id) {
      Discard(*entry);
      m_entries.erase(entry);
      return true;
    }
  }
  return false;
}

NativeMenu* NativeMenu::SubMenuAt(int position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return m_entries[static_cast<size_t>(position)].submenu.get();
}

UINT NativeMenu::IdAt(int position) const {
  if (position < 0 || position >= Count()) return kMenuItemNotFound;
  const Entry& entry = m_entries[static_cast<size_t>(position)];
  return entry.submenu ? kMenuItemNotFound : entry.id;
}

QAction* NativeMenu::Find(UINT id) const {
  for (const Entry& entry : m_entries) {
    if (entry.submenu) {
      if (QAction* found = entry.submenu->Find(id)) return found;
    } else if (entry.id == id && id != 0) {
      return entry.action;
    }
  }
  return nullptr;
}

const std::string* NativeMenu::TextOf(UINT id) const {
  for (const Entry& entry : m_entries) {
    if (entry.submenu) {
      if (const std::string* found = entry.submenu->TextOf(id)) return found;
    } else if (entry.id == id && id != 0) {
      return &entry.text;
    }
  }
  return nullptr;
}

QAction* FirstChoosableAction(const QWidget& menu) {
  const QList<QAction*> actions = menu.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [](QAction* a) { return !a->isSeparator() && a->isEnabled() && a->isVisible(); });
  return found != actions.end() ? *found : nullptr;
}

int CMenu::GetMenuItemCount() const { return m_hMenu != nullptr ? m_hMenu->Count() : 0; }

CMenu* CMenu::GetSubMenu(int position) const {
  NativeMenu* submenu = m_hMenu != nullptr ? m_hMenu->SubMenuAt(position) : nullptr;
  return submenu != nullptr ? submenu->Standing() : nullptr;
}

UINT CMenu::GetMenuItemID(int position) const {
  return m_hMenu != nullptr ? m_hMenu->IdAt(position) : kMenuItemNotFound;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  if (m_hMenu == nullptr || (flags & MF_POPUP) != 0) return FALSE;
  m_hMenu->Append(MenuItemTemplate{text, id, flags});
  return TRUE;
}

void CMenu::RemoveAllItems() {
  if (m_hMenu != nullptr) m_hMenu->RemoveAll();
}

BOOL CMenu::DeleteMenu(UINT id) { return m_hMenu != nullptr && m_hMenu->Remove(id) ? TRUE : FALSE; }

UINT CMenu::GetMenuState(UINT id) const {
  QAction* action = m_hMenu != nullptr ? m_hMenu->Find(id) : nullptr;
  if (action == nullptr) return kMenuItemNotFound;
  return (action->isChecked() ? MF_CHECKED : 0u) | (action->isEnabled() ? 0u : MF_GRAYED);
}

UINT CMenu::CheckMenuItem(UINT id, UINT check) {
  const UINT previous = GetMenuState(id);
  if (previous == kMenuItemNotFound) return previous;
  QAction* action = m_hMenu->Find(id);
  if ((check & MF_CHECKED) != 0) action->setCheckable(true);
  action->setChecked((check & MF_CHECKED) != 0);
  return previous & MF_CHECKED;
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
  const UINT previous = GetMenuState(id);
  if (previous == kMenuItemNotFound) return previous;
  m_hMenu->Find(id)->setEnabled((enable & MF_GRAYED) == 0);
  return previous & MF_GRAYED;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT check) {
  QAction* checked = m_hMenu != nullptr ? m_hMenu->Find(check) : nullptr;
  if (checked == nullptr) return FALSE;
  checked->setCheckable(true);
  for (UINT id = first; id <= last && id >= first; ++id) {
    if (QAction* action = m_hMenu->Find(id)) action->setChecked(action == checked);
  }
  return TRUE;
}

int CMenu::GetMenuString(UINT id, char* buffer, int bufferSize) const {
  const std::string* text = m_hMenu != nullptr ? m_hMenu->TextOf(id) : nullptr;
  if (text == nullptr || buffer == nullptr || bufferSize <= 0) return 0;
  const size_t length = std::min(text->size(), static_cast<size_t>(bufferSize - 1));
  std::memcpy(buffer, text->data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
