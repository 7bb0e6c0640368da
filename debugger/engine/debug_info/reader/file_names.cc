#include "debugger/engine/debug_info/reader/file_names.h"

#include <cstring>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "platform/os/codepages/lead_bytes.h"

namespace debugengine {

namespace {

// Index of the last single-byte character of `text` that is one of
// `wanted`, the first character not looked at when `skip_first`; npos when
// there is none. One forward walk by characters finds what a
// character-aware backward scan would.
size_t last_single_byte(const std::string& text, const char* wanted, bool skip_first) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (platform::os::ansi_lead_byte(byte) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if ((i != 0 || !skip_first) && std::strchr(wanted, byte) != nullptr && byte != 0) found = i;
  }
  return found;
}

}  // namespace

std::string dbi_file_name(const char* object_name) {
  std::string name = object_name == nullptr ? std::string() : std::string(object_name);
  size_t separator = last_single_byte(name, "/\\", false);
  if (separator != std::string::npos) name.erase(0, separator + 1);
  size_t dot = last_single_byte(name, ".", true);
  if (dot != std::string::npos) name.erase(dot);
  return name + kQdiExtension;
}

void dbi_tell(uint16_t number, const std::string& text) {
  if (ses_caller().message != nullptr) ses_caller().message(number, reinterpret_cast<uintptr_t>(text.c_str()));
}

}  // namespace debugengine
