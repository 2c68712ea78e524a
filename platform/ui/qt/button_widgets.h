#pragma once
// The widgets behind a CButton: push button, auto radio button, auto check box and
// group box. Radios are never auto-exclusive in Qt's sense: their dialog's radio
// groups (radio_groups.h) apply the template's group rule on user clicks only, keep
// each group's tab stop and move within it on the arrow keys.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/qt/native_window.h"

class RadioGroups;

class PushButtonWidget : public QPushButton, public NativeWindow {
 public:
  PushButtonWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
  void paintEvent(QPaintEvent* event) override;
};

class RadioButtonWidget : public QRadioButton, public NativeWindow {
 public:
  RadioButtonWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle,
                    RadioGroups& groups, int group);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int Group() const { return m_group; }
  // Shows a state rather than offering a choice (see CButton::ReportAsIndicator).
  bool IsIndicator() const { return m_indicator; }
  void SetIndicator() { m_indicator = true; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
  void nextCheckState() override;  // a click checks, never unchecks
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnClicked();
  RadioGroups& m_groups;
  int m_group;
  bool m_indicator = false;
};

class CheckBoxWidget : public QCheckBox, public NativeWindow {
 public:
  CheckBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
  void paintEvent(QPaintEvent* event) override;
};

class GroupBoxWidget : public QGroupBox, public NativeWindow {
 public:
  GroupBoxWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
};
