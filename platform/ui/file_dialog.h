#pragma once
// Qt's dialogs for choosing a file of one kind to open or to save, over the owner
// window. Tests answer them instead of a user (SetFileDialogAnswer).
#include <functional>
#include <string>

#include "platform/ui/win_defs.h"

class CWnd;

struct FileDialogRequest {
  bool save = false;      // a save dialog, which asks before replacing a file; else an open dialog
  std::string title;      // the dialog's caption
  std::string typeName;   // what the files are called in the filter: "Tinkertone presets"
  std::string extension;  // without the dot: the filter, and added to a saved name that has none
  std::string start;      // the folder or file to start at; empty for the last folder used
};

// TRUE with *path set to the file chosen; FALSE when the user cancelled.
BOOL AskFilePath(CWnd* owner, const FileDialogRequest& request, std::string* path);

// For tests: while set, the answer is asked instead of showing a dialog, with the
// same return. Returns the previous one; an empty one brings the dialogs back.
using FileDialogAnswer = std::function<BOOL(const FileDialogRequest& request, std::string* path)>;
FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer);
