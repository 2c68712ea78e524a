#pragma once
// The plugin's identity in every host's sessions: it never changes.
inline constexpr const char* kPluginUri = "https://tinkertone.example.org/plugins/tinkertone";
