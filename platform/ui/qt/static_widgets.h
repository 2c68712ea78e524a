#pragma once
// The widgets behind a CStatic: a text and an etched vertical line. Neither takes
// clicks or focus.
#include <QFrame>
#include <QLabel>

#include "platform/ui/qt/native_window.h"

class StaticTextWidget : public QLabel, public NativeWindow {
 public:
  StaticTextWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
  void ShowText() override;
};

class EtchedLineWidget : public QFrame, public NativeWindow {
 public:
  EtchedLineWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle);
  QWidget* Widget() override { return this; }

 protected:
  std::unique_ptr<CWnd> CreateTemporary() override;
};

// A static's caption as shown: "\r\n" a line break, "&&" a single "&", and the "&"
// of a mnemonic dropped (a static has no shortcut of its own).
QString StaticCaptionForQt(const std::string& caption);
