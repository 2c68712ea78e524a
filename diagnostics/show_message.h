#pragma once
// Shows a string-table text in the application's message box and returns when the
// user has closed it. An id the table lacks shows nothing.
void ShowMessageById(unsigned id);
// The same with why, in a log's words ("no JACK server is running"), below the text
// as a sentence of its own ("No JACK server is running."); an empty reason adds nothing.
void ShowMessageById(unsigned id, const char* reason);
