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
    // As the panel's Previous and Next buttons.
    {"Pre&vious Preset\tCtrl+PgUp", kIdSoundPreviousPreset, MF_STRING},
    {"Ne&xt Preset\tCtrl+PgDown", kIdSoundNextPreset, MF_STRING},
    // Enabled while a run of Program Changes lasts.
    {"&Undo Program Change", kIdSoundUndoProgramChange, MF_GRAYED},
};

// Off at start: until then the letters are the panel's, as they always were.
const MenuItemTemplate kPlay[] = {
    {"Computer &Keyboard Plays Notes\tCtrl+K", kIdKeyboardPlays, MF_CHECKABLE},
};

constexpr UINT kRadio = MF_RADIOCHECK;
const MenuItemTemplate kChannel[] = {
    {"&Omni", kIdMidiChannelFirst, kRadio},   {"&1", kIdMidiChannelFirst + 1, kRadio},
    {"&2", kIdMidiChannelFirst + 2, kRadio},  {"&3", kIdMidiChannelFirst + 3, kRadio},
    {"&4", kIdMidiChannelFirst + 4, kRadio},  {"&5", kIdMidiChannelFirst + 5, kRadio},
    {"&6", kIdMidiChannelFirst + 6, kRadio},  {"&7", kIdMidiChannelFirst + 7, kRadio},
    {"&8", kIdMidiChannelFirst + 8, kRadio},  {"&9", kIdMidiChannelFirst + 9, kRadio},
    {"10", kIdMidiChannelFirst + 10, kRadio}, {"11", kIdMidiChannelFirst + 11, kRadio},
    {"12", kIdMidiChannelFirst + 12, kRadio}, {"13", kIdMidiChannelFirst + 13, kRadio},
    {"14", kIdMidiChannelFirst + 14, kRadio}, {"15", kIdMidiChannelFirst + 15, kRadio},
    {"16", kIdMidiChannelFirst + 16, kRadio},
};

// Common ranges, each one the settings take; the panel adds one more for a range
// in use that is none of these.
const MenuItemTemplate kBendRange[] = {
    {"&0 (off)", kIdBendRangeFirst, kRadio}, {"&1", kIdBendRangeFirst + 1, kRadio},
    {"&2", kIdBendRangeFirst + 2, kRadio},   {"&3", kIdBendRangeFirst + 3, kRadio},
    {"&4", kIdBendRangeFirst + 4, kRadio},   {"&5", kIdBendRangeFirst + 5, kRadio},
    {"&7", kIdBendRangeFirst + 7, kRadio},   {"12", kIdBendRangeFirst + 12, kRadio},
    {"24", kIdBendRangeFirst + 24, kRadio},  {"48", kIdBendRangeFirst + 48, kRadio},
};

const MenuItemTemplate kMidi[] = {
    {"&Channel", 0, MF_POPUP, kChannel, static_cast<int>(std::size(kChannel))},
    {"&Bend Range", 0, MF_POPUP, kBendRange, static_cast<int>(std::size(kBendRange))},
    {nullptr, 0, MF_SEPARATOR},
    // Every note off and silence, for notes a lost note off left sounding.
    {"&Panic\tCtrl+Shift+P", kIdMidiPanic, MF_STRING},
};

const MenuItemTemplate kHelp[] = {
    {"&Keyboard Shortcuts", kIdHelpShortcuts, MF_STRING},
    {"&Manual\tF1", kIdHelpManual, MF_STRING},
    {nullptr, 0, MF_SEPARATOR},
    {"&About Tinkertone", kIdHelpAbout, MF_STRING},
};

const MenuItemTemplate kBar[] = {{"&Sound", 0, MF_POPUP, kSound, static_cast<int>(std::size(kSound))},
                                 {"&Play", 0, MF_POPUP, kPlay, static_cast<int>(std::size(kPlay))},
                                 {"&MIDI", 0, MF_POPUP, kMidi, static_cast<int>(std::size(kMidi))},
                                 {"&Help", 0, MF_POPUP, kHelp, static_cast<int>(std::size(kHelp))}};

const MenuTemplate kMenu = {kBar, static_cast<int>(std::size(kBar))};

}  // namespace

const MenuTemplate& PanelMenu() { return kMenu; }
