#pragma once
// The ids of the program's string table, one name per text.

inline constexpr unsigned IDS_WAVE_FILE = 1;
inline constexpr unsigned IDS_LINE_OUT = 2;
inline constexpr unsigned IDS_OUT_OF_MEMORY = 3;
inline constexpr unsigned IDS_CANNOT_OPEN_OUTPUT_DEVICE = 4;
inline constexpr unsigned IDS_LINE_IN = 5;
inline constexpr unsigned IDS_CANNOT_OPEN_INPUT_DEVICE = 6;
inline constexpr unsigned IDS_NOISE = 7;
inline constexpr unsigned IDS_CANNOT_OPEN_INPUT_FILE = 8;
inline constexpr unsigned IDS_CANNOT_CREATE_OUTPUT_FILE = 9;
inline constexpr unsigned IDS_LOST_OUTPUT_DEVICE = 10;
