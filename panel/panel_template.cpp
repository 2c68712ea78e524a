// Dialog resource 102, the front panel: 66 items in template order. Template order
// is also the tab order and decides the radio groups: the statics carry WS_GROUP,
// so each label after a run of radio buttons closes that run's group.
#include "panel/panel_template.h"

#include <iterator>

#include "panel/panel_ids.h"

namespace {

constexpr auto Button = DialogItemClass::Button;
constexpr auto Static = DialogItemClass::Static;
constexpr auto Trackbar = DialogItemClass::Trackbar;

constexpr DWORD kItem = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kItem | BS_AUTORADIOBUTTON;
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
    {Button, 1038, "Sine", 485, 30, 30, 10, kRadio | WS_GROUP, 0},                        // 1
    {Button, 1039, "Square", 485, 43, 39, 10, kRadio, 0},                                 // 2
    {Button, 1040, "S&&H", 485, 56, 30, 10, kRadio, 0},                                   // 3
    {Button, 1046, "Ramp /|", 525, 30, 41, 10, kRadio, 0},                                // 4
    {Button, 1047, "Ramp |\\", 525, 45, 45, 10, kRadio, 0},                               // 5
    {Button, 1001, "Start", 525, 145, 40, 14, kPush, 0},                                  // 6
    {Button, 1002, "Stop", 571, 145, 35, 14, kPush, 0},                                   // 7
    {Trackbar, 1012, nullptr, 40, 15, 20, 85, kVerticalSlider, 0},                        // 8
    {Trackbar, 1013, nullptr, 65, 15, 20, 85, kVerticalSlider, 0},                        // 9
    {Trackbar, 1014, nullptr, 90, 15, 20, 85, kVerticalSlider, 0},                        // 10
    {Static, -1, "Pulse\r\nWidth", 35, 100, 30, 15, kCentredText, 0},                     // 11
    {Static, -1, "PWM\r\nRate", 60, 100, 30, 15, kCentredText, 0},                        // 12
    {Static, -1, "PWM\r\nDepth", 85, 100, 30, 17, kCentredText, 0},                       // 13
    {Button, -1, "Osc 1", 5, 5, 170, 135, kGroupBox, 0},                                  // 14
    {Button, 1008, "Sine", 125, 30, 30, 10, kRadio | WS_GROUP, 0},                        // 15
    {Button, 1009, "Triangle", 125, 43, 41, 10, kRadio, 0},                               // 16
    {Button, 1010, "Sawtooth", 125, 56, 46, 10, kRadio, 0},                               // 17
    {Button, 1011, "Pulse", 125, 69, 33, 10, kRadio, 0},                                  // 18
    {Button, 1015, "PWM", 125, 82, 34, 10, kRadio, 0},                                    // 19
    {Button, 1016, "Noise", 125, 95, 34, 10, kRadio, 0},                                  // 20
    {Trackbar, 1017, nullptr, 10, 15, 25, 85, kVerticalSliderTicks, 0},                   // 21
    {Button, -1, "Osc 2", 180, 5, 240, 135, kGroupBox, 0},                                // 22
    {Button, 1018, "Sine", 370, 30, 30, 10, kRadio | WS_GROUP, 0},                        // 23
    {Button, 1019, "Triangle", 370, 43, 41, 10, kRadio, 0},                               // 24
    {Button, 1020, "Sawtooth", 370, 56, 46, 10, kRadio, 0},                               // 25
    {Button, 1021, "Pulse", 370, 69, 33, 10, kRadio, 0},                                  // 26
    {Button, 1022, "PWM", 370, 82, 34, 10, kRadio, 0},                                    // 27
    {Button, 1023, "Noise", 370, 95, 34, 10, kRadio, 0},                                  // 28
    {Trackbar, 1025, nullptr, 576, 15, 25, 85, kVerticalSliderTicks, 0},                  // 29
    {Trackbar, 1024, nullptr, 255, 15, 25, 85, kVerticalSliderTicks, 0},                  // 30
    {Static, -1, "Output\r\nVolume", 575, 100, 30, 15, kCentredText, 0},                  // 31
    {Static, -1, "Mix\r\nLevel", 8, 100, 30, 15, kCentredText, WS_EX_TRANSPARENT},        // 32
    {Static, -1, "Mix\r\nLevel", 254, 100, 30, 15, kCentredText, WS_EX_TRANSPARENT},      // 33
    {Trackbar, 1026, nullptr, 45, 140, 390, 25, kHorizontalSliderTicks, 0},               // 34
    {Static, -1, nullptr, 250, 14, 1, 121, kEtchedLine, 0},                               // 35
    {Trackbar, 1027, nullptr, 190, 15, 20, 85, kVerticalSlider, 0},                       // 36
    {Static, -1, "Coarse\r\nTuning", 185, 100, 30, 17, kCentredText, WS_EX_TRANSPARENT},  // 37
    {Trackbar, 1028, nullptr, 220, 15, 20, 85, kVerticalSlider, 0},                       // 38
    {Static, -1, "Fine\r\nTuning", 215, 100, 30, 17, kCentredText, WS_EX_TRANSPARENT},    // 39
    {Static, -1, "Synth\r\nFrequency", 5, 143, 35, 20, kCentredText, 0},                  // 40
    {Static, 1029, "0 Hz", 440, 148, 40, 8, kCentredText, 0},                             // 41
    {Static, -1, "Waveform", 125, 15, 40, 8, kLeftText, 0},                               // 42
    {Static, -1, "Waveform", 370, 15, 40, 8, kLeftText, 0},                               // 43
    {Trackbar, 1030, nullptr, 285, 15, 20, 85, kVerticalSlider, 0},                       // 44
    {Trackbar, 1031, nullptr, 310, 15, 20, 85, kVerticalSlider, 0},                       // 45
    {Trackbar, 1032, nullptr, 335, 15, 20, 85, kVerticalSlider, 0},                       // 46
    {Static, -1, "Pulse\r\nWidth", 280, 100, 30, 15, kCentredText, 0},                    // 47
    {Static, -1, "PWM\r\nRate", 305, 100, 30, 15, kCentredText, 0},                       // 48
    {Static, -1, "PWM\r\nDepth", 330, 100, 30, 17, kCentredText, 0},                      // 49
    {Button, 1033, nullptr, 315, 118, 10, 8, kRadio, 0},                                  // 50
    {Button, 1034, nullptr, 70, 118, 10, 8, kRadio, 0},                                   // 51
    {Trackbar, 1035, nullptr, 430, 15, 20, 85, kVerticalSlider, 0},                       // 52
    {Trackbar, 1036, nullptr, 455, 15, 20, 85, kVerticalSlider, 0},                       // 53
    {Static, -1, "LFO\r\nRate", 425, 100, 30, 15, kCentredText, 0},                       // 54
    {Static, -1, "LFO\r\nDepth", 450, 100, 30, 17, kCentredText, 0},                      // 55
    {Button, 1037, nullptr, 435, 118, 10, 8, kRadio, 0},                                  // 56
    {Button, -1, "LFO", 425, 5, 145, 135, kGroupBox, 0},                                  // 57
    {Static, -1, "Waveform", 485, 15, 40, 8, kLeftText, 0},                               // 58
    {Button, 1041, "None", 485, 85, 33, 10, kRadio | WS_GROUP, 0},                        // 59
    {Button, 1042, "Freq", 485, 100, 30, 10, kRadio, 0},                                  // 60
    {Button, 1043, "Amplitude", 485, 115, 47, 10, kRadio, 0},                             // 61
    {Static, -1, "Modulation", 485, 71, 36, 8, kLeftText, 0},                             // 62
    {Trackbar, 1044, nullptr, 10, 125, 30, 10, kHorizontalSlider, 0},                     // 63
    {Trackbar, 1045, nullptr, 255, 125, 30, 10, kHorizontalSlider, 0},                    // 64
    {Button, 1048, "Gate", 480, 148, 31, 10, kHiddenCheck, 0},                            // 65
    {Static, -1, kCreditLine, 7, 169, 381, 8, kLeftText | WS_DISABLED, 0},                // 66
};

const DialogTemplate kPanel = {0,
                               0,
                               612,
                               183,
                               "Tinkertone",
                               "MS Sans Serif",
                               8,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               WS_EX_APPWINDOW,
                               kItems,
                               static_cast<int>(std::size(kItems))};

}  // namespace

const DialogTemplate& PanelTemplate() { return kPanel; }
