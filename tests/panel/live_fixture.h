#pragma once
// What the keyboard, piano strip and MIDI learn tests share: key events by X11 key
// code, the notes the panel plays, the panel's context menu answered as a user
// would, and a settings directory of the test's own.
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "app/keyboard_notes.h"
#include "platform/ui/wnd.h"

// A key press or release with the X11 key code keyCode, to the focus widget.
void SendKeyCode(bool press, int keyCode, bool autoRepeat = false);
// Press and release.
void TapKeyCode(int keyCode);

// The panel's PlayKeysThrough: each note kept, then on its way into real note
// rules through the computer keyboard's queue, as the program sends it.
struct PlayedNotes {
  using Event = std::pair<int, int>;  // note, velocity (0: off)
  explicit PlayedNotes(NoteRules& rules) : keys(rules) {}
  static void Play(void* self, int note, int velocity) {
    auto* played = static_cast<PlayedNotes*>(self);
    played->events.emplace_back(note, velocity);
    played->keys.Play(note, velocity);
  }
  std::vector<Event> events;
  KeyboardNotes keys;
};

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
