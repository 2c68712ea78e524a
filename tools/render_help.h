#pragma once
#include <string>

// The --help text: every option and setting with its accepted range.
std::string HelpText();
