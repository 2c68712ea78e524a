#pragma once
// UTF-8 as the program reads and shows it: only well-formed sequences (no overlong
// forms, no surrogates, nothing above U+10FFFF) count as text.
#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed sequence that starts at `at`, with its code point
// in `cp`; 0 when the byte there starts none.
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t* cp);

// C0 controls, DEL and the C1 controls (U+0080..U+009F).
bool IsControlCharacter(char32_t cp);

// `text` as a message names it: \n, \r and \t, every other control character and
// every byte that is not UTF-8 as \xNN, so that a file name or a value cannot
// break a message's line or reach the terminal as a command.
std::string EscapeControls(std::string_view text);
