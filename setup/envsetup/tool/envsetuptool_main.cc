// envsetuptool: sets or removes the settings-store switch "EnvSetWindow"
// with which the runtime offers its environment setup window (1: shown by
// default, 2: not shown by default, no value: not offered), or opens the
// setup dialog, with the file that "-ZEV" names. The exit code is always 0.
//
// Its first run writes the install entries of the maker's key that an
// installer would have written and the dialog needs: "LANGUAGE" ("J" for a
// Japanese user, else "E") and "Function" (1: multithread runs are
// available). Entries already there stay as they are; where the store
// cannot be written (an ordinary user before anyone ran the tool as root),
// nothing is written and the dialog says COBOL was not installed correctly.
//
// The tool's messages use the library's texts 124 (caption) and 125 to 129;
// a switch that cannot be set or deleted is reported, while deleting a value
// that is not there is a success.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/registry.h"
#include "setup/envsetup/envsetup.h"
#include "setup/envsetup/file/setup_texts.h"

namespace {

namespace os = platform::os;
using namespace envsetup;

enum class Switch { kUse, kUnuse, kRemove };

void tell(int text_id, uint32_t icon) { yMsgOut(nullptr, text_id, kToolNameText, icon); }

void write_missing_install_entries() {
  os::RegistryKey key;
  if (os::create_key(os::registry_root(os::RegistryRoot::kLocalMachine), "SOFTWARE\\KARNELL\\COBOL",
                     os::KeyAccess::kReadWrite, key, nullptr) != os::RegistryResult::kSuccess) {
    return;
  }
  auto missing = [&](const char* name) {
    uint32_t size = 0;
    return os::query_value(key, name, nullptr, nullptr, &size) == os::RegistryResult::kNotFound;
  };
  if (missing("LANGUAGE")) {
    const char* language = japanese_user() ? "J" : "E";
    os::set_value(key, "LANGUAGE", os::kValueString, std::string_view(language, 2));  // with its terminator
  }
  if (missing("Function")) {
    uint32_t available = 1;
    os::set_value(key, "Function", os::kValueNumber,
                  std::string_view(reinterpret_cast<const char*>(&available), sizeof available));
  }
}

void change_switch(Switch change) {
  os::RegistryKey key;
  if (os::open_key(os::registry_root(os::RegistryRoot::kLocalMachine), "SOFTWARE\\KARNELL\\COBOL",
                   os::KeyAccess::kReadWrite, key) != os::RegistryResult::kSuccess) {
    tell(kToolNotInstalledText, os::kBoxIconStop);
    return;
  }
  os::RegistryResult result;
  if (change == Switch::kRemove) {
    result = os::delete_value(key, "EnvSetWindow");
    if (result == os::RegistryResult::kNotFound) result = os::RegistryResult::kSuccess;
  } else {
    uint32_t value = change == Switch::kUse ? 1 : 2;
    result = os::set_value(key, "EnvSetWindow", os::kValueNumber,
                           std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  }
  if (result != os::RegistryResult::kSuccess) {
    tell(kSwitchNotChangedText, os::kBoxIconStop);
    return;
  }
  tell(change == Switch::kUse     ? kWindowShownText
       : change == Switch::kUnuse ? kWindowNotShownText
                                  : kWindowUnusableText,
       os::kBoxIconInformation);
}

}  // namespace

int main(int argc, char** argv) {
  write_missing_install_entries();
  if (argc == 2 && std::strcmp(argv[1], "-instenvsetwindow(use)") == 0) {
    change_switch(Switch::kUse);
  } else if (argc == 2 && std::strcmp(argv[1], "-instenvsetwindow(unuse)") == 0) {
    change_switch(Switch::kUnuse);
  } else if (argc == 2 && std::strcmp(argv[1], "-uninstenvsetwindow") == 0) {
    change_switch(Switch::kRemove);
  } else if (argc == 3 && std::strcmp(argv[1], "-ZEV") == 0) {
    std::u16string file = os::utf8_to_utf16(argv[2]).value_or(u"");
    cobenvsb(ENVSETUP_OPEN_FILE, file.data());
  } else {
    cobenvsb(0, nullptr);
  }
  return 0;
}
