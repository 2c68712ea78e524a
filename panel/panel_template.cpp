// Dialog resource 102, the front panel: 119 items in template order (two more in the scratch build). Template
// order is also the tab order and decides the radio groups: the statics carry WS_GROUP, so each label after a
// run of radio buttons closes that run's group. The first button of each choice group carries WS_TABSTOP, so
// that the keyboard reaches the group (on its checked button); the lights' groups have none.
#include "panel/panel_template.h"

#include <iterator>

#include "panel/panel_ids.h"

namespace {

constexpr auto Button = DialogItemClass::Button;
constexpr auto Static = DialogItemClass::Static;
constexpr auto Trackbar = DialogItemClass::Trackbar;
constexpr auto PianoStrip = DialogItemClass::PianoStrip;

constexpr DWORD kItem = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kItem | BS_AUTORADIOBUTTON;
constexpr DWORD kFirstRadio = kRadio | WS_GROUP | WS_TABSTOP;
constexpr DWORD kPush = kItem | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kHiddenCheck = WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kGroupBox = kItem | BS_GROUPBOX | BS_CENTER;
constexpr DWORD kVerticalSlider = kItem | TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP;
constexpr DWORD kVerticalSliderTicks = kItem | TBS_VERT | TBS_BOTH | TBS_AUTOTICKS | WS_TABSTOP;
constexpr DWORD kHorizontalSliderTicks = kItem | TBS_HORZ | TBS_BOTH | TBS_AUTOTICKS | WS_TABSTOP;
constexpr DWORD kHorizontalSlider = kItem | TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
constexpr DWORD kCentredText = kItem | SS_CENTER | WS_GROUP;
constexpr DWORD kLeftText = kItem | SS_LEFT | WS_GROUP;
constexpr DWORD kEtchedLine = kItem | SS_ETCHEDVERT;

constexpr const char* kCreditLine =
    "Tinkertone - a small software synthesizer, free from https://tinkertone.example.org/";

// class, id, caption, x, y, width, height (dialog units), style, extended style
const DialogItemTemplate kItems[] = {
    {Button, kIdLfoSine, "Sine", 485, 30, 30, 10, kFirstRadio, 0},                        // 1
    {Button, kIdLfoSquare, "Square", 485, 43, 39, 10, kRadio, 0},                         // 2
    {Button, kIdLfoSampleAndHold, "S&&H", 485, 56, 30, 10, kRadio, 0},                    // 3
    {Button, kIdLfoRampUp, "Ramp /|", 525, 30, 41, 10, kRadio, 0},                        // 4
    {Button, kIdLfoRampDown, "Ramp |\\", 525, 45, 45, 10, kRadio, 0},                     // 5
    {Button, kIdStart, "Start", 525, 275, 40, 14, kPush, 0},                              // 6
    {Button, kIdStop, "Stop", 571, 275, 35, 14, kPush, 0},                                // 7
    {Trackbar, kIdOsc1PulseWidth, nullptr, 40, 15, 20, 75, kVerticalSlider, 0},           // 8
    {Trackbar, kIdOsc1PwmRate, nullptr, 65, 15, 20, 75, kVerticalSlider, 0},              // 9
    {Trackbar, kIdOsc1PwmDepth, nullptr, 90, 15, 20, 75, kVerticalSlider, 0},             // 10
    {Static, -1, "Pulse\r\nWidth", 35, 100, 30, 15, kCentredText, 0},                     // 11
    {Static, -1, "PWM\r\nRate", 60, 100, 30, 15, kCentredText, 0},                        // 12
    {Static, -1, "PWM\r\nDepth", 85, 100, 30, 17, kCentredText, 0},                       // 13
    {Button, -1, "Osc 1", 5, 5, 170, 135, kGroupBox, 0},                                  // 14
    {Button, kIdOsc1Sine, "Sine", 125, 30, 30, 10, kFirstRadio, 0},                       // 15
    {Button, kIdOsc1Triangle, "Triangle", 125, 43, 41, 10, kRadio, 0},                    // 16
    {Button, kIdOsc1Sawtooth, "Sawtooth", 125, 56, 46, 10, kRadio, 0},                    // 17
    {Button, kIdOsc1Pulse, "Pulse", 125, 69, 33, 10, kRadio, 0},                          // 18
    {Button, kIdOsc1Pwm, "PWM", 125, 82, 34, 10, kRadio, 0},                              // 19
    {Button, kIdOsc1Noise, "Noise", 125, 95, 34, 10, kRadio, 0},                          // 20
    {Trackbar, kIdOsc1Level, nullptr, 10, 15, 25, 75, kVerticalSliderTicks, 0},           // 21
    {Button, -1, "Osc 2", 180, 5, 240, 135, kGroupBox, 0},                                // 22
    {Button, kIdOsc2Sine, "Sine", 370, 30, 30, 10, kFirstRadio, 0},                       // 23
    {Button, kIdOsc2Triangle, "Triangle", 370, 43, 41, 10, kRadio, 0},                    // 24
    {Button, kIdOsc2Sawtooth, "Sawtooth", 370, 56, 46, 10, kRadio, 0},                    // 25
    {Button, kIdOsc2Pulse, "Pulse", 370, 69, 33, 10, kRadio, 0},                          // 26
    {Button, kIdOsc2Pwm, "PWM", 370, 82, 34, 10, kRadio, 0},                              // 27
    {Button, kIdOsc2Noise, "Noise", 370, 95, 34, 10, kRadio, 0},                          // 28
    {Trackbar, kIdVolume, nullptr, 576, 15, 25, 75, kVerticalSliderTicks, 0},             // 29
    {Trackbar, kIdOsc2Level, nullptr, 255, 15, 25, 75, kVerticalSliderTicks, 0},          // 30
    {Static, -1, "Output\r\nVolume", 575, 100, 30, 15, kCentredText, 0},                  // 31
    {Static, -1, "Mix\r\nLevel", 8, 100, 30, 15, kCentredText, WS_EX_TRANSPARENT},        // 32
    {Static, -1, "Mix\r\nLevel", 254, 100, 30, 15, kCentredText, WS_EX_TRANSPARENT},      // 33
    {Trackbar, kIdPitch, nullptr, 45, 270, 390, 25, kHorizontalSliderTicks, 0},           // 34
    {Static, -1, nullptr, 250, 14, 1, 121, kEtchedLine, 0},                               // 35
    {Trackbar, kIdCoarseTuning, nullptr, 190, 15, 20, 75, kVerticalSlider, 0},            // 36
    {Static, -1, "Coarse\r\nTuning", 185, 100, 30, 17, kCentredText, WS_EX_TRANSPARENT},  // 37
    {Trackbar, kIdFineTuning, nullptr, 220, 15, 20, 75, kVerticalSlider, 0},              // 38
    {Static, -1, "Fine\r\nTuning", 215, 100, 30, 17, kCentredText, WS_EX_TRANSPARENT},    // 39
    {Static, -1, "Synth\r\nFrequency", 5, 273, 35, 20, kCentredText, 0},                  // 40
    {Static, kIdFrequencyReadout, "0 Hz", 440, 278, 40, 8, kCentredText, 0},              // 41
    {Static, -1, "Waveform", 125, 15, 40, 8, kLeftText, 0},                               // 42
    {Static, -1, "Waveform", 370, 15, 40, 8, kLeftText, 0},                               // 43
    {Trackbar, kIdOsc2PulseWidth, nullptr, 285, 15, 20, 75, kVerticalSlider, 0},          // 44
    {Trackbar, kIdOsc2PwmRate, nullptr, 310, 15, 20, 75, kVerticalSlider, 0},             // 45
    {Trackbar, kIdOsc2PwmDepth, nullptr, 335, 15, 20, 75, kVerticalSlider, 0},            // 46
    {Static, -1, "Pulse\r\nWidth", 280, 100, 30, 15, kCentredText, 0},                    // 47
    {Static, -1, "PWM\r\nRate", 305, 100, 30, 15, kCentredText, 0},                       // 48
    {Static, -1, "PWM\r\nDepth", 330, 100, 30, 17, kCentredText, 0},                      // 49
    {Button, kIdOsc2Light, nullptr, 315, 118, 10, 8, kRadio, 0},                          // 50
    {Button, kIdOsc1Light, nullptr, 70, 118, 10, 8, kRadio, 0},                           // 51
    {Trackbar, kIdLfoRate, nullptr, 430, 15, 20, 75, kVerticalSlider, 0},                 // 52
    {Trackbar, kIdLfoDepth, nullptr, 455, 15, 20, 75, kVerticalSlider, 0},                // 53
    {Static, -1, "LFO\r\nRate", 425, 100, 30, 15, kCentredText, 0},                       // 54
    {Static, -1, "LFO\r\nDepth", 450, 100, 30, 17, kCentredText, 0},                      // 55
    {Button, kIdLfoLight, nullptr, 435, 118, 10, 8, kRadio, 0},                           // 56
    {Button, -1, "LFO", 425, 5, 145, 135, kGroupBox, 0},                                  // 57
    {Static, -1, "Waveform", 485, 15, 40, 8, kLeftText, 0},                               // 58
    {Button, kIdLfoToNone, "None", 485, 85, 33, 10, kFirstRadio, 0},                      // 59
    {Button, kIdLfoToFrequency, "Freq", 485, 100, 30, 10, kRadio, 0},                     // 60
    {Button, kIdLfoToAmplitude, "Amplitude", 485, 115, 47, 10, kRadio, 0},                // 61
    {Static, -1, "Modulation", 485, 71, 36, 8, kLeftText, 0},                             // 62
    {Trackbar, kIdOsc1Pan, nullptr, 10, 125, 30, 10, kHorizontalSlider, 0},               // 63
    {Trackbar, kIdOsc2Pan, nullptr, 255, 125, 30, 10, kHorizontalSlider, 0},              // 64
    {Button, kIdGate, "Gate", 480, 278, 31, 10, kHiddenCheck, 0},                         // 65
    {Static, -1, kCreditLine, 7, 299, 381, 8, kLeftText | WS_DISABLED, 0},                // 66
    {Static, kIdStatusLine, "Stopped", 7, 309, 381, 16, kLeftText, 0},                    // 67
    {Button, -1, "Voice", 5, 145, 385, 120, kGroupBox, 0},                                // 68
    {Static, -1, "Mode", 15, 155, 40, 8, kLeftText, 0},                                   // 69
    {Button, kIdVoiceClassic, "Classic", 15, 170, 40, 10, kFirstRadio, 0},                // 70
    {Button, kIdVoicePoly, "Poly", 15, 183, 40, 10, kRadio, 0},                           // 71
    {Button, kIdVoiceMono, "Mono", 15, 196, 40, 10, kRadio, 0},                           // 72
    {Button, kIdVoiceLegato, "Legato", 15, 209, 40, 10, kRadio, 0},                       // 73
    {Trackbar, kIdVoiceCount, nullptr, 75, 155, 20, 75, kVerticalSlider, 0},              // 74
    {Static, -1, "Voices", 70, 240, 30, 8, kCentredText, 0},                              // 75
    {Static, -1, nullptr, 108, 154, 1, 101, kEtchedLine, 0},                              // 76
    {Trackbar, kIdAmpAttack, nullptr, 125, 155, 20, 75, kVerticalSlider, 0},              // 77
    {Trackbar, kIdAmpDecay, nullptr, 160, 155, 20, 75, kVerticalSlider, 0},               // 78
    {Trackbar, kIdAmpSustain, nullptr, 195, 155, 20, 75, kVerticalSlider, 0},             // 79
    {Trackbar, kIdAmpRelease, nullptr, 230, 155, 20, 75, kVerticalSlider, 0},             // 80
    {Trackbar, kIdAmpVelocity, nullptr, 265, 155, 20, 75, kVerticalSlider, 0},            // 81
    {Static, -1, "Attack", 117, 240, 36, 8, kCentredText, 0},                             // 82
    {Static, -1, "Decay", 152, 240, 36, 8, kCentredText, 0},                              // 83
    {Static, -1, "Sustain", 187, 240, 36, 8, kCentredText, 0},                            // 84
    {Static, -1, "Release", 222, 240, 36, 8, kCentredText, 0},                            // 85
    {Static, -1, "Velocity", 257, 240, 36, 8, kCentredText, 0},                           // 86
    {Static, -1, nullptr, 300, 154, 1, 101, kEtchedLine, 0},                              // 87
    {Trackbar, kIdOsc2Tune, nullptr, 317, 155, 20, 75, kVerticalSlider, 0},               // 88
    {Trackbar, kIdTuningReference, nullptr, 357, 155, 20, 75, kVerticalSlider, 0},        // 89
    {Static, -1, "Osc 2\r\nTune", 312, 240, 30, 17, kCentredText, 0},                     // 90
    {Static, -1, "Tuning\r\nA4", 352, 240, 30, 17, kCentredText, 0},                      // 91
    // The sliders' readouts, filled from the engine.
    {Static, ReadoutId(kIdOsc1Level), nullptr, 7, 91, 31, 8, kCentredText, 0},           // 92
    {Static, ReadoutId(kIdOsc1PulseWidth), nullptr, 35, 91, 30, 8, kCentredText, 0},     // 93
    {Static, ReadoutId(kIdOsc1PwmRate), nullptr, 60, 91, 30, 8, kCentredText, 0},        // 94
    {Static, ReadoutId(kIdOsc1PwmDepth), nullptr, 85, 91, 30, 8, kCentredText, 0},       // 95
    {Static, ReadoutId(kIdOsc1Pan), nullptr, 42, 126, 26, 8, kLeftText, 0},              // 96
    {Static, ReadoutId(kIdCoarseTuning), nullptr, 185, 91, 30, 8, kCentredText, 0},      // 97
    {Static, ReadoutId(kIdFineTuning), nullptr, 215, 91, 30, 8, kCentredText, 0},        // 98
    {Static, ReadoutId(kIdOsc2Level), nullptr, 252, 91, 31, 8, kCentredText, 0},         // 99
    {Static, ReadoutId(kIdOsc2PulseWidth), nullptr, 280, 91, 30, 8, kCentredText, 0},    // 100
    {Static, ReadoutId(kIdOsc2PwmRate), nullptr, 305, 91, 30, 8, kCentredText, 0},       // 101
    {Static, ReadoutId(kIdOsc2PwmDepth), nullptr, 330, 91, 30, 8, kCentredText, 0},      // 102
    {Static, ReadoutId(kIdOsc2Pan), nullptr, 287, 126, 26, 8, kLeftText, 0},             // 103
    {Static, ReadoutId(kIdLfoRate), nullptr, 425, 91, 30, 8, kCentredText, 0},           // 104
    {Static, ReadoutId(kIdLfoDepth), nullptr, 450, 91, 30, 8, kCentredText, 0},          // 105
    {Static, ReadoutId(kIdVolume), nullptr, 573, 91, 31, 8, kCentredText, 0},            // 106
    {Static, ReadoutId(kIdVoiceCount), nullptr, 70, 231, 30, 8, kCentredText, 0},        // 107
    {Static, ReadoutId(kIdAmpAttack), nullptr, 118, 231, 34, 8, kCentredText, 0},        // 108
    {Static, ReadoutId(kIdAmpDecay), nullptr, 153, 231, 34, 8, kCentredText, 0},         // 109
    {Static, ReadoutId(kIdAmpSustain), nullptr, 188, 231, 34, 8, kCentredText, 0},       // 110
    {Static, ReadoutId(kIdAmpRelease), nullptr, 223, 231, 34, 8, kCentredText, 0},       // 111
    {Static, ReadoutId(kIdAmpVelocity), nullptr, 258, 231, 34, 8, kCentredText, 0},      // 112
    {Static, ReadoutId(kIdOsc2Tune), nullptr, 307, 231, 40, 8, kCentredText, 0},         // 113
    {Static, ReadoutId(kIdTuningReference), nullptr, 347, 231, 40, 8, kCentredText, 0},  // 114
    // The sound's name, and the bank's presets stepped through.
    {Button, -1, "Sound", 395, 145, 211, 42, kGroupBox, 0},               // 115
    {Static, kIdSoundName, nullptr, 403, 157, 195, 8, kCentredText, 0},   // 116
    {Button, kIdPreviousPreset, "Previous", 403, 168, 50, 14, kPush, 0},  // 117
    {Button, kIdNextPreset, "Next", 548, 168, 50, 14, kPush, 0},          // 118
    {PianoStrip, kIdPianoStrip, nullptr, 103, 330, 406, 40, kItem, 0},    // 119
    // Each oscillator's band limit, below its waveform.
    {Static, -1, "Band Limit", 125, 108, 45, 8, kLeftText, 0},               // 120
    {Button, kIdOsc1BandLimitOff, "Off", 125, 119, 22, 10, kFirstRadio, 0},  // 121
    {Button, kIdOsc1BandLimitOn, "On", 149, 119, 22, 10, kRadio, 0},         // 122
    {Static, -1, "Band Limit", 370, 108, 45, 8, kLeftText, 0},               // 123
    {Button, kIdOsc2BandLimitOff, "Off", 370, 119, 22, 10, kFirstRadio, 0},  // 124
    {Button, kIdOsc2BandLimitOn, "On", 394, 119, 22, 10, kRadio, 0},         // 125
#if TINKERTONE_SCRATCH_ROW
    {Trackbar, kIdScratch, nullptr, 590, 275, 20, 30, kVerticalSlider, 0},  // the scratch build's
    {Static, ReadoutId(kIdScratch), nullptr, 585, 306, 30, 8, kCentredText, 0},
#endif
};

const DialogTemplate kPanel = {0,
                               0,
                               612,
                               375,
                               "Tinkertone",
                               "MS Sans Serif",
                               8,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               WS_EX_APPWINDOW,
                               kItems,
                               static_cast<int>(std::size(kItems)),
                               kPanelMenuResource};

}  // namespace

const DialogTemplate& PanelTemplate() { return kPanel; }
