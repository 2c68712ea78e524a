#pragma once
// The widgets behind a CButton: push button, auto radio button, auto check box and
// group box. Radios are never auto-exclusive in Qt's sense: the group rule of the
// template (WS_GROUP, template order) is applied here on user clicks only.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/qt/native_window.h"

class DialogWidget;

class PushButtonWidget : public QPushButton, public NativeWindow {
 public:
  PushButtonWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
};

class RadioButtonWidget : public QRadioButton, public NativeWindow {
 public:
  RadioButtonWidget(DialogWidget* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle, int group);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int Group() const { return m_group; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
  void nextCheckState() override;  // a click checks, never unchecks

 private:
  void OnClicked();
  DialogWidget* m_dialog;
  int m_group;
};

class CheckBoxWidget : public QCheckBox, public NativeWindow {
 public:
  CheckBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
};

class GroupBoxWidget : public QGroupBox, public NativeWindow {
 public:
  GroupBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
};
