#pragma once
// Resource and control identifiers of the front panel. The numbers are part of the
// panel's template and are what every handler and test addresses.

constexpr unsigned kPanelDialogResource = 102;
constexpr unsigned kPanelIconResource = 128;
constexpr unsigned kPanelMenuResource = 103;

enum PanelControlId : int {
  kIdStart = 1001,
  kIdStop = 1002,

  kIdOsc1Sine = 1008,
  kIdOsc1Triangle = 1009,
  kIdOsc1Sawtooth = 1010,
  kIdOsc1Pulse = 1011,
  kIdOsc1PulseWidth = 1012,
  kIdOsc1PwmRate = 1013,
  kIdOsc1PwmDepth = 1014,
  kIdOsc1Pwm = 1015,
  kIdOsc1Noise = 1016,
  kIdOsc1Level = 1017,

  kIdOsc2Sine = 1018,
  kIdOsc2Triangle = 1019,
  kIdOsc2Sawtooth = 1020,
  kIdOsc2Pulse = 1021,
  kIdOsc2Pwm = 1022,
  kIdOsc2Noise = 1023,
  kIdOsc2Level = 1024,

  kIdVolume = 1025,
  kIdPitch = 1026,
  kIdCoarseTuning = 1027,
  kIdFineTuning = 1028,
  kIdFrequencyReadout = 1029,

  kIdOsc2PulseWidth = 1030,
  kIdOsc2PwmRate = 1031,
  kIdOsc2PwmDepth = 1032,
  kIdOsc2Light = 1033,
  kIdOsc1Light = 1034,
  kIdLfoRate = 1035,
  kIdLfoDepth = 1036,
  kIdLfoLight = 1037,

  kIdLfoSine = 1038,
  kIdLfoSquare = 1039,
  kIdLfoSampleAndHold = 1040,
  kIdLfoToNone = 1041,
  kIdLfoToFrequency = 1042,
  kIdLfoToAmplitude = 1043,
  kIdOsc1Pan = 1044,
  kIdOsc2Pan = 1045,
  kIdLfoRampUp = 1046,
  kIdLfoRampDown = 1047,
  kIdGate = 1048,
// New controls take the next ids from here on; the ones above never change.
#if TINKERTONE_SCRATCH_ROW
  kIdScratch = 1049,
#endif
  kIdStatusLine = 1050,
  kIdVoiceClassic = 1051,
  kIdVoicePoly = 1052,
  kIdVoiceMono = 1053,
  kIdVoiceLegato = 1054,
  kIdVoiceCount = 1055,
  kIdAmpAttack = 1056,
  kIdAmpDecay = 1057,
  kIdAmpSustain = 1058,
  kIdAmpRelease = 1059,
  kIdAmpVelocity = 1060,
  kIdOsc2Tune = 1061,
  kIdTuningReference = 1062,
  kIdSoundName = 1063,
  kIdPreviousPreset = 1064,
  kIdNextPreset = 1065,
  kIdPianoStrip = 1066,
  kIdOsc1BandLimitOff = 1067,
  kIdOsc1BandLimitOn = 1068,
  kIdOsc2BandLimitOff = 1069,
  kIdOsc2BandLimitOn = 1070,
  kIdLastControl = 1999,  // the panel's controls' ids end here; the menus' begin
};

// Each slider's readout, below it (the pitch's is kIdFrequencyReadout): the slider's id
// plus 500, so 1501..1999 stay the readouts'.
constexpr int kReadoutIdOffset = 500;
constexpr int ReadoutId(int sliderId) { return sliderId + kReadoutIdOffset; }

// The Sound menu's commands. The bank's presets are kIdBankFirst + program number.
enum SoundMenuId : unsigned {
  kIdSoundNew = 2001,
  kIdSoundOpen = 2002,
  kIdSoundSave = 2003,
  kIdSoundSaveAs = 2004,
  kIdSoundUndoProgramChange = 2005,
  kIdSoundPreviousPreset = 2006,
  kIdSoundNextPreset = 2007,
  kIdBankFirst = 2300,
  kIdBankLast = 2300 + 127,
};

// The menu bar's command that turns the computer keyboard's playing on and off.
enum KeyboardMenuId : unsigned {
  kIdKeyboardPlays = 3001,
};

// The MIDI menu's commands: the channel items are kIdMidiChannelFirst + the channel
// (0 is omni), the bend range items kIdBendRangeFirst + their semitones.
enum MidiMenuId : unsigned {
  kIdMidiPanic = 4001,
  kIdMidiChannelFirst = 4100,
  kIdMidiChannelLast = 4100 + 16,
  kIdBendRangeFirst = 4200,
  kIdBendRangeLast = 4200 + 127,
};

// The Help menu's commands.
enum HelpMenuId : unsigned {
  kIdHelpShortcuts = 5001,
  kIdHelpManual = 5002,
  kIdHelpAbout = 5003,
};
