// The language in which the runtime, its tools and the error report show
// their texts: COBPLAT_LANGUAGE when it is set ("E" English, "J" Japanese),
// else the settings store's LANGUAGE (local machine, SOFTWARE\KARNELL\COBOL)
// when it begins with E or J, else the user's locale (LC_ALL, LC_MESSAGES,
// LANG: "ja_*" is Japanese, every other locale English).
#pragma once

namespace platform::os {

enum class MessageLanguage { kEnglish, kJapanese };

MessageLanguage message_language();
inline bool japanese_messages() { return message_language() == MessageLanguage::kJapanese; }

}  // namespace platform::os
