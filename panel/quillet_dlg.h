#pragma once
// The front panel: the program's one window. It maps slider positions and button
// clicks to the engine, starts and stops the render thread, drives the three
// activity lights from a window timer, and makes sure that every way of closing
// stops the render thread before the panel lock goes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine_changes.h"
#include "engine/line_out_format.h"
#include "engine/parameters.h"
#include "midi/sounding_keys.h"
#include "output/render_thread.h"
#include "panel/midi_learn.h"
#include "platform/sync/sync.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/piano_strip.h"
#include "platform/ui/slider_ctrl.h"
#include "platform/ui/static_ctrl.h"

struct ParameterControl;
struct Preset;
struct PresetBank;

class CQuilletDlg : public CDialog, public CRenderThreadOwner {
 public:
  explicit CQuilletDlg(CWnd* parent = nullptr);
  ~CQuilletDlg() override;

  // The render thread's stop check, taken with the panel lock held.
  int ReadStopRequested() override;
  // From the render thread: noted under the panel lock; the next timer tick stops.
  void OnOutputGone() override;

  // Before DoModal: the block length Start hands to the render thread (the line-out block length unless set).
  void SetBlockLength(int frames) { m_blockLength = frames; }

  // Before DoModal: from initialisation on, the panel asks take(context) every few
  // milliseconds which engine values (EngineChange bits) another front end has
  // written, and moves those controls to show them, without calling the engine.
  using TakeEngineChanges = unsigned (*)(void* context);
  void FollowEngineChanges(TakeEngineChanges take, void* context);
  // Before DoModal: what read(context) tells of Program Changes (false: ask again
  // later) makes the panel open the bank sound each one chose, without a question,
  // and keep the sound it replaced for Sound > Undo Program Change.
  using ReadProgramSound = bool (*)(void* context, ProgramSound* sound);
  void FollowProgramChanges(ReadProgramSound read, void* context);

  // Before DoModal: sound made without the render thread (the program's JACK
  // cycle). Start asks start(context) first and runs the render thread only when
  // it returns false; Stop then calls stop(context). lost(context), asked at each
  // lights tick while either plays (the program watches its sound server there), is
  // true once the direct sound has gone away: the panel stops and says so, as it
  // does for a lost line-out.
  struct DirectSound {
    bool (*start)(void* context) = nullptr;
    void (*stop)(void* context) = nullptr;
    bool (*lost)(void* context) = nullptr;
    void* context = nullptr;
  };
  void UseDirectSound(const DirectSound& sound) { m_directSound = sound; }

  // Before DoModal: the status line's text, asked at initialisation, Start, Stop and
  // each lights tick: playing while the transport runs, direct while the direct
  // sound plays. Without it the line says only "Stopped" or "Playing".
  using DescribeSound = std::string (*)(void* context, bool playing, bool direct);
  void DescribeSoundWith(DescribeSound describe, void* context) {
    m_describeSound = describe;
    m_describeContext = context;
  }

  // Before DoModal: where the computer keyboard's notes go (velocity 0 is a note off).
  using PlayNote = void (*)(void* context, int note, int velocity);
  void PlayKeysThrough(PlayNote play, void* context);
  // Before DoModal: the piano strip lights the keys read(context) says sound, asked
  // every few milliseconds; a click on a key plays it through PlayKeysThrough's way.
  using ReadSoundingKeys = KeySet (*)(void* context);
  void FollowSoundingKeys(ReadSoundingKeys read, void* context) {
    m_readKeys = read;
    m_keysContext = context;
  }
  // The computer keyboard plays notes instead of the panel's letters (off at start).
  void SetKeyboardPlays(bool plays);
  bool KeyboardPlays() const { return m_keyboardPlays; }

  // Before DoModal: what the MIDI menu shows and changes. heard(context) tells what
  // MIDI input hears now; setChannel (1..16, or 0 for omni) and setBendRange change
  // it, and panic ends every note. Without it the menu's items are greyed.
  struct MidiHeard {
    int channel = 0;
    int bendRange = 2;
    // Where the range came from, for a range the menu does not list: "settings", ...
    std::string bendRangeOrigin;
  };
  struct MidiMenu {
    MidiHeard (*heard)(void* context) = nullptr;
    void (*setChannel)(void* context, int channel) = nullptr;
    void (*setBendRange)(void* context, int semitones) = nullptr;
    void (*panic)(void* context) = nullptr;
    void* context = nullptr;
  };
  void UseMidiMenu(const MidiMenu& menu) { m_midiMenu = menu; }

  // Before DoModal: the text Help > Manual shows (it must outlive the panel); without
  // it the item is greyed.
  void SetManual(const char* text) { m_manual = text; }

  // Before DoModal: the MIDI learn of the panel's controls; what is learned or
  // forgotten is kept in the settings file of organisation/application (not at all
  // when they are null).
  void UseMidiLearn(MidiLearn* learn, const char* organisation, const char* application);

  // Before DoModal: the factory bank the Sound menu's Bank lists (it must outlive the panel).
  void SetPresetBank(const PresetBank* bank);
  // Before DoModal: a preset file opened once the panel has its starting state; one
  // that cannot be read is reported and the starting sound stays.
  void OpenAtStart(std::string path);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Escape end the panel without WM_CLOSE: both clean up as close does.
  void OnOK() override;
  void OnCancel() override;
  // After every control's and the menu's message: the title follows what is unsaved.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Transport.
  void OnStart();
  void OnStop();
  void StartRenderThread();
  void StopRenderThread();
  // Stops whichever plays: the direct sound or the render thread.
  void StopSound();

  // Indicators, painting, closing. The lights' window timer: Start sets it, Stop
  // and every ending kill it.
  static constexpr UINT_PTR kLightsTimer = 1;
  // Following what MIDI did to the engine, for the panel's whole life.
  static constexpr UINT_PTR kFollowTimer = 2;
  static constexpr UINT kFollowPeriodMs = 15;
  void OnTimer(UINT_PTR timerId);
  void OnActivate(UINT state, CWnd* other, BOOL minimised);
  void OnContextMenu(CWnd* window, CPoint point);
  BOOL PreTranslateMessage(MSG* message) override;
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnClose();
  // Stops the render thread, the timer and then deletes the panel lock; does
  // nothing the second time.
  void EndPanel();

  // Sliders.
  void OnVScroll(UINT code, UINT pos, CWnd* sender);
  void OnHScroll(UINT code, UINT pos, CWnd* sender);

  // The controls of the sound parameters, read from their rows (quillet_dlg_parameters.cpp).
  // How a sound is shown: as initialisation puts it (a slider where the value's
  // distance from its top gives, truncated; the tuning pair centred), or each
  // slider at the position nearest to the engine's value.
  enum class Placement { kStarting, kNearest };
  void SetParameterRanges();
  // Moves every control of a sound value to what the engine holds, without engine calls.
  void ShowSoundControls(Placement placement);
  void ShowRow(const SoundParameter& row, Placement placement);
  // The engine call of the parameter slider that moved; false for another slider.
  bool ApplyParameterSlider(CWnd* sender);
  void ApplyTuning();
  void NoteTuningPositions();
  // The row's slider readouts and accessible values: what the engine holds, after its clamp.
  void ShowReadout(const SoundParameter& row);
  // One slider's readout (below it) and accessible value.
  void ShowSliderValue(int sliderId, const std::string& text);
  // A radio button of a sound parameter's group; other ids are not parameters.
  void OnChoiceButton(UINT id);
  // What a radio group's choice changes on the panel, without an engine call.
  void ShowChoiceEffects(const ParameterControl& view, int code);
  // Enables the sliders that matter to the waveform, without an engine call.
  void ShowOscWaveform(int osc, int waveform);
  // Enables the controls the voice mode hears, greys the others, and shows its output level.
  void ShowVoiceMode(int code);
  void ShowVolume();
  CSliderCtrl& Slider(int id);
  void OnGate();

  // The pitch's and the output volume's readouts, from the engine.
  void ShowFrequency();
  void ShowVolumeReadout();
  // The status line, written only when its text changes.
  void ShowStatus();
  // Moves the controls of the changed values to what the engine holds.
  void FollowEngine();
  // Shows what learned controllers moved, and keeps new assignments.
  void FollowLearned();
  void ShowLearnedPosition(int control, int position);
  void SaveLearned();

  // The computer keyboard as a piano.
  bool PlayKey(UINT message, int keyCode, bool repeat);
  // The menu bar's checkable item turns the keyboard's playing on and off.
  void OnKeyboardPlaysCommand();
  void ReleaseKeyboardNotes();
  // The piano strip (quillet_dlg_strip.cpp): its span follows the octave shift.
  void ShowStripKeys();
  void FollowSoundingKeys();
  void OnStripKeyDown();
  void OnStripKeyUp();
  // The template's caption, with what the keyboard and MIDI learn are doing.
  void UpdateTitle();

  // Names, indicator roles and slider values for assistive technology.
  void DescribeForAssistiveTechnology();

  // The MIDI menu (quillet_dlg_midi.cpp): its checks follow what MIDI input hears.
  void ShowMidiChoices();
  void OnMidiChannel(UINT id);
  void OnBendRange(UINT id);
  void OnPanic();

  // The Help menu (quillet_dlg_help.cpp).
  void OnHelpShortcuts();
  void OnHelpManual();
  void OnHelpAbout();

  // The Sound menu (quillet_dlg_presets.cpp).
  void OnSoundNew();
  void OnSoundOpen();
  void OnSoundSave();
  void OnSoundSaveAs();
  void OnBankPreset(UINT id);
  // Opens the bank's program as its Bank menu item does, asking first about unsaved changes.
  void OpenBankProgram(size_t program);
  // The bank's preset before or after the last one opened from it or chosen by a
  // Program Change (none yet: the last, the first), wrapping (quillet_dlg_bank_steps.cpp).
  void OnPreviousPreset();
  void OnNextPreset();
  std::optional<size_t> SteppedProgram(int step) const;
  // Previous and Next, buttons and menu items, only with presets to step through.
  void EnableBankSteps(bool any);
  void OnUndoProgramChange();
  // Opens the bank's program as the Bank menu does, without asking: a player chose it.
  void FollowPrograms();
  void ProgramChosen(int program, const SoundValues& values);
  // A Program Change run ends at an edit, a save or an open: nothing to undo then.
  void EndProgramRun();
  const Preset* BankPreset(size_t program) const;
  void BeginSoundTracking();
  void FillBankMenu();
  bool OpenPresetFile(const std::string& path);
  void ApplyAndShow(const SoundValues& values);
  // What was opened is now what unsaved changes are measured from.
  void Opened(const std::string& name, const std::string& path);
  bool SaveCurrent();
  bool SaveAs();
  bool SaveTo(const std::string& path, const std::string& name);
  // Plays the preset's tuning files, or equal temperament without them or when they
  // cannot be read; then the warning naming the file and the reason, else "".
  std::string PlayTuning(const Preset& preset);
  bool HasUnsavedChanges() const;
  void NoteSoundChange();
  void ShowTitle();
  // False when the user keeps the panel: unsaved changes, and Cancel or a failed save.
  bool MayEnd();
  // The same question before a sound is opened over unsaved changes.
  bool MayReplaceSound();
  bool MayLoseSound(const char* before);
  CStatic m_frequencyReadout;
  CStatic m_soundName;          // the title's name of the sound, with its unsaved mark
  std::string m_soundNameText;  // as last shown: written only when it changes
  CStatic m_statusLine;
  std::string m_statusText;
  DescribeSound m_describeSound = nullptr;
  void* m_describeContext = nullptr;
  CButton m_startButton;
  CButton m_stopButton;
  CButton m_gateCheck;
  CSliderCtrl m_volume;
  CSliderCtrl m_pitch;
  CButton m_osc1Light;
  CButton m_osc2Light;
  CButton m_lfoLight;

  HICON m_icon = nullptr;
  // Exists from OnInitDialog until the panel ends, so it is deleted exactly once.
  std::optional<CCriticalSection> m_panelLock;
  // Guarded by m_panelLock while a render thread exists.
  int32_t m_stopRequested = 0;
  int32_t m_outputGone = 0;
  std::unique_ptr<CThread> m_renderThread;
  int32_t m_blockLength = kLineOutBlockLength;
  DirectSound m_directSound;
  bool m_playingDirect = false;
  TakeEngineChanges m_takeChanges = nullptr;
  void* m_changesContext = nullptr;

  PlayNote m_playNote = nullptr;
  void* m_playContext = nullptr;
  bool m_keyboardPlays = false;
  int m_octaveShift = 0;
  int m_keyNote[256];  // the note each key code holds, or -1
  CPianoStrip m_pianoStrip;
  int m_stripNote = -1;  // the note a click on the strip holds
  ReadSoundingKeys m_readKeys = nullptr;
  void* m_keysContext = nullptr;
  const char* m_manual = nullptr;
  MidiMenu m_midiMenu;
  int m_unlistedBendRange = -1;  // the Bend Range item the panel added, or -1
  MidiLearn* m_learn = nullptr;
  const char* m_settingsOrganisation = nullptr;
  const char* m_settingsApplication = nullptr;
  std::string m_baseTitle;

  const PresetBank* m_bank = nullptr;
  std::string m_startPreset;
  std::string m_presetName;  // what the title names
  std::string m_presetPath;  // empty: no file of its own (the starting sound, a factory preset)
  SoundValues m_savedValues{};
  std::string m_scalePath;  // the tuning files played, saved with the sound; empty: none
  std::string m_keyboardPath;
  bool m_named = false;                 // a preset was opened or a value changed: the title names the sound
  bool m_programSound = false;          // a Program Change chose it: unsaved until saved or replaced
  std::optional<size_t> m_bankProgram;  // the bank's program last opened or chosen by a Program Change

  ReadProgramSound m_readPrograms = nullptr;
  void* m_programsContext = nullptr;
  unsigned m_programsSeen = 0;
  // The engine's sound at the last look that no Program Change had touched.
  SoundValues m_lastSound{};
  // The sound before the first Program Change of the run that goes on, if one does.
  struct SoundKept {
    std::string name;
    std::string path;
    SoundValues saved;
    SoundValues values;
    bool named;
    bool programSound;
  };
  std::optional<SoundKept> m_beforePrograms;

  DECLARE_MESSAGE_MAP()
};
