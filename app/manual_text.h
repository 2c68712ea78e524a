#pragma once
// tinkertone(1) as plain text, rendered at build time from the installed manual page.
const char* ManualText();
