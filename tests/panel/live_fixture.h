#pragma once
// What the keyboard and MIDI learn tests share: key events by X11 key code, the
// panel's context menu answered as a user would, and a settings directory of the
// test's own.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/ui/wnd.h"

// A key press or release with the X11 key code keyCode, to the focus widget.
void SendKeyCode(bool press, int keyCode, bool autoRepeat = false);
// Press and release.
void TapKeyCode(int keyCode);

// Opens the item's context menu (a right click, or the keyboard's menu key with the
// item focused) and chooses the entry whose text is choose (none: dismisses it).
// Returns the entries the menu offered, in order; empty when no menu came.
std::vector<std::string> ChooseFromContextMenu(CWnd& panel, int id, const std::string& choose,
                                               bool menuKey = false);

// XDG_CONFIG_HOME pointed at a fresh directory for the object's life.
class ScratchConfigHome {
 public:
  ScratchConfigHome();
  ~ScratchConfigHome();
  std::string File(const char* organisation, const char* application) const;

 private:
  QTemporaryDir m_dir;
  QByteArray m_previous;
  bool m_hadPrevious;
};
