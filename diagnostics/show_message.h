#pragma once
// Shows a string-table text in the application's message box and returns when the
// user has closed it. An id the table lacks shows nothing.
void ShowMessageById(unsigned id);
