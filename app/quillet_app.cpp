#include "app/quillet_app.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/audio_options.h"
#include "app/manual_text.h"
#include "app/midi_in_use.h"
#include "app/midi_options.h"
#include "app/program_audio.h"
#include "app/sound_status.h"
#include "diagnostics/debug_log.h"
#include "diagnostics/exe_directory.h"
#include "panel/midi_learn_settings.h"
#include "panel/quillet_dlg.h"
#include "platform/module/module.h"
#include "presets/preset_bank.h"

BEGIN_MESSAGE_MAP(CQuilletApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

namespace {

// Read once at start: a Program Change on JACK's thread applies values already here.
PresetBank s_presetBank;
std::vector<std::optional<SoundValues>> s_programs;
// It keeps only a reference to the keyboard's queue, a global of another file.
MidiInUse s_midiInUse(g_keyboardNotes);

void LoadTheBank() {
  s_presetBank = LoadPresetBank(PresetBankDirectory());
  for (const std::string& problem : s_presetBank.problems) {
    std::fprintf(stderr, "tinkertone: factory bank: %s\n", problem.c_str());
  }
  s_programs = ProgramValues(s_presetBank);
  g_noteRules.SetPrograms(s_programs);
}

// Drops one trailing separator, so that the directory names the folder itself.
// A lone root separator leaves the directory empty.
void DropTrailingSeparator(char* dir) {
  const size_t length = std::strlen(dir);
  if (length == 0) return;
  if (dir[length - 1] == '\\' || dir[length - 1] == '/') dir[length - 1] = '\0';
}

bool DeliverController(void* learn, int controller, int value) {
  return static_cast<MidiLearn*>(learn)->OnController(controller, value);
}

// The panel's follow timer: what the rules changed, and their gaps' log on the way.
unsigned TakeNoteChanges(void* rules) {
  LogMissedPrograms();
  return static_cast<NoteRules*>(rules)->TakeChanges();
}

KeySet ReadSoundingKeys(void* rules) { return static_cast<NoteRules*>(rules)->Sounding(); }

bool ReadProgramSound(void* rules, ProgramSound* sound) {
  return static_cast<NoteRules*>(rules)->ReadProgramSound(sound);
}

std::string DescribeSound(void*, bool playing, bool direct) {
  return SoundStatusText(SoundOutputWords(playing, direct, DirectSoundRate()), s_midiInUse.Options(),
                         s_midiInUse.Origins());
}

}  // namespace

void LogMissedPrograms() {
  for (int program; (program = g_noteRules.TakeMissedProgram()) >= 0;) {
    std::fprintf(stderr,
                 "tinkertone: Program Change %d: the factory bank has no preset %d; the sound stays\n",
                 program, program);
  }
}

void CloseJackOrEnd(int status) {
  if (CloseProgramAudio()) return;
  std::fflush(nullptr);
  _exit(status);
}

BOOL CQuilletApp::InitInstance() {
  SetDesktopFileName(TINKERTONE_APP_ID);
  const AudioOptions options = StartUp();
  {
    CQuilletDlg panel(nullptr);
    panel.SetBlockLength(options.blockFrames);
    panel.FollowEngineChanges(&TakeNoteChanges, &g_noteRules);
    panel.FollowProgramChanges(&ReadProgramSound, &g_noteRules);
    panel.PlayKeysThrough(&KeyboardNotes::PlayThrough, &g_keyboardNotes);
    panel.FollowSoundingKeys(&ReadSoundingKeys, &g_noteRules);
    panel.UseMidiLearn(&g_midiLearn, m_pszRegistryKey, m_pszAppName);
    CQuilletDlg::DirectSound direct;
    direct.start = [](void*) { return StartDirectSound(); };
    direct.stop = [](void*) { StopDirectSound(); };
    direct.lost = [](void*) {
      LogJackStall();
      return DirectSoundLost();
    };
    panel.UseDirectSound(direct);
    panel.DescribeSoundWith(&DescribeSound, nullptr);
    panel.UseMidiMenu(PanelMidiMenu(s_midiInUse));
    panel.SetManual(ManualText());
    panel.SetPresetBank(&s_presetBank);
    if (!g_commandLine.presetFile.empty()) panel.OpenAtStart(g_commandLine.presetFile);
    m_pMainWnd = &panel;
    panel.DoModal();
    m_pMainWnd = nullptr;
  }
  CloseJackOrEnd(0);
  return FALSE;
}

AudioOptions CQuilletApp::StartUp() {
  SetAppName("Corvane");
  SetRegistryKey("Tallowmere");

  char path[MAX_PATH];
  char drive[MAX_PATH];
  char dir[MAX_PATH];
  GetModuleFileName(path, MAX_PATH);
  SplitPath(path, drive, dir, nullptr, nullptr);
  DropTrailingSeparator(dir);
  if (std::snprintf(g_exeDirectory, kExeDirectorySize, "%s%s", drive, dir) < 0) g_exeDirectory[0] = '\0';

  WriteProfileString("CurrentVersion", "path", g_exeDirectory);
  DebugLogFileOnly("\n%s\n", std::string(78, '-').c_str());

  const AudioOptions options = ReadAudioOptions(m_pszRegistryKey, m_pszAppName, g_commandLine.audioSettings);
  const MidiOptions midi = ReadMidiOptions(m_pszRegistryKey, m_pszAppName, g_commandLine.midiSettings);
  ApplyMidiOptions(midi, g_noteRules);
  s_midiInUse.Begin(midi, FindMidiOptionOrigins(g_commandLine.midiSettings), m_pszRegistryKey, m_pszAppName);
  std::vector<std::string> warnings;
  RestoreMidiLearn(m_pszRegistryKey, m_pszAppName, g_midiLearn, &warnings);
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "tinkertone: settings file, %s; ignored\n", warning.c_str());
  }
  g_noteRules.SetControllerHook(&DeliverController, &g_midiLearn);

  LoadTheBank();
  OpenProgramAudio(options);
  return options;
}
