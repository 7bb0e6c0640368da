// The launcher's five messages, in Japanese for a Japanese user and in
// English otherwise, written to standard error in the code set of the
// user's locale.
#pragma once

#include <string_view>

namespace javaclassgen {

enum class LauncherMessage {
  kVmNotStarted = 0,
  kMainClassNotLoaded = 1,
  kMemoryShortage = 2,
  kOptionFileNotOpened = 3,
  kOptionFileNameMissing = 4,
};

// The message's text with its line end, in UTF-8.
std::string_view message_text(LauncherMessage message, bool japanese);

// True when the user's language is Japanese.
bool japanese_user();

// Writes the message for the user to standard error.
void show_message(LauncherMessage message);

}  // namespace javaclassgen
