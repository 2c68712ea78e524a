#pragma once
// The window behind a CDialog: a fixed-size QDialog with the template's items laid
// out in dialog units on its template area, and the template's menu as a menu bar
// above that area. It turns Enter, Escape and the title bar's close button into the
// dialog's commands and WM_CLOSE, its menu's items into commands, and its painting
// into WM_PAINT.
#include <QDialog>
#include <memory>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/qt/dialog_units.h"
#include "platform/ui/qt/native_window.h"
#include "platform/ui/qt/radio_groups.h"

class MenuKeys;
class NativeMenu;
class QMenuBar;
class QScrollArea;

class DialogWidget : public QDialog, public NativeWindow {
 public:
  // The menu bar's height in dialog units (vertical), above the template's items.
  static constexpr int kMenuBarHeight = 11;

  DialogWidget(const DialogTemplate& dialogTemplate, QWidget* parent);
  ~DialogWidget() override;

  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  NativeWindow* FindItem(int id) override;
  NativeMenu* Menu() override { return m_menu.get(); }
  QWidget* ClientWidget() override { return m_area; }

  // The widget the items lie on, below the menu bar: the client area.
  QWidget* TemplateArea() const { return m_area; }
  // nullptr when the template names no menu.
  QMenuBar* MenuBar() const { return m_menuBar; }
  // Opens the menu bar's first menu on its first item (F10, Alt).
  void OpenFirstMenu();

  // Ends the modal run (or the run about to start) with result.
  void End(int result);
  bool Ended() const { return m_ended; }
  int Result() const { return m_result; }

  // The items in template order.
  const std::vector<NativeWindow*>& Items() const { return m_items; }
  const DialogBaseUnits& BaseUnits() const { return m_units; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Hands the dialog's keys to PreTranslateMessage before anything else sees them.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void reject() override;
  void ShowText() override;

 private:
  void AddItem(const DialogItemTemplate& item, int group);
  void AddMenu(UINT resourceId);
  void FitToScreen();
  void SendCommand(int id);

  DialogBaseUnits m_units{};
  QScrollArea* m_scroll = nullptr;  // scrolls m_area where the screen is too small
  QWidget* m_area = nullptr;
  QMenuBar* m_menuBar = nullptr;
  std::unique_ptr<NativeMenu> m_menu;
  std::unique_ptr<MenuKeys> m_menuKeys;
  std::vector<NativeWindow*> m_items;  // template order; the widgets are Qt children
  RadioGroups m_radioGroups;
  HICON m_icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
  bool m_ended = false;
  int m_result = -1;
};
