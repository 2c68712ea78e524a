#include "panel/panel_menu.h"

#include <iterator>

#include "panel/panel_ids.h"

namespace {

const MenuItemTemplate kSound[] = {
    {"&New\tCtrl+N", kIdSoundNew, MF_STRING},
    {"&Open…\tCtrl+O", kIdSoundOpen, MF_STRING},
    {"&Save\tCtrl+S", kIdSoundSave, MF_STRING},
    {"Save &As…\tCtrl+Shift+S", kIdSoundSaveAs, MF_STRING},
    {nullptr, 0, MF_SEPARATOR},
    {"&Bank", 0, MF_POPUP},  // filled with the bank's presets
    // Enabled while a run of Program Changes lasts.
    {"&Undo Program Change", kIdSoundUndoProgramChange, MF_GRAYED},
};

// Off at start: until then the letters are the panel's, as they always were.
const MenuItemTemplate kPlay[] = {
    {"Computer &Keyboard Plays Notes\tCtrl+K", kIdKeyboardPlays, MF_CHECKABLE},
};

const MenuItemTemplate kBar[] = {{"&Sound", 0, MF_POPUP, kSound, static_cast<int>(std::size(kSound))},
                                 {"&Play", 0, MF_POPUP, kPlay, static_cast<int>(std::size(kPlay))}};

const MenuTemplate kMenu = {kBar, static_cast<int>(std::size(kBar))};

}  // namespace

const MenuTemplate& PanelMenu() { return kMenu; }
