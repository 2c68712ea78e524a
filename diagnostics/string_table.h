#pragma once
// The program's string table and its loader.

// Copies the text with that id into the one global 2048-character string buffer and
// returns the buffer: empty when the table has no such id. Each call overwrites it.
const char* LoadStringById(unsigned id);
