/*
 * Decides from an environment variable whether a message box is wanted for an exception, and shows
 * one with the module and offset of the address.
 */
#include "debugger/target/events/exception_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debugger/target/queries/section_search.h"
#include "platform/os/messages/message_box.h"

namespace dbgtarget {

bool tgt_debug_mode_box_wanted() {
  const char* value = std::getenv("@@@QDI_DEBUG_MODE@@@");
  if (value == nullptr) return false;
  // The array is zeroed and one longer than the copy, so a text cut at 10 characters still ends in
  // a null.
  char text[11] = {};
  std::strncpy(text, value, 10);
  char* end = nullptr;
  unsigned long mode = std::strtoul(text, &end, 16);
  // A text that is no hexadecimal number counts as 0.
  if (end == text || *end != '\0') mode = 0;
  // The lowest bit decides: "3" asks for the box, "2" does not.
  return (mode & 1) != 0;
}

void tgt_exception_box(dbginf* info, uint64_t address) {
  if (address == 0) return;
  lmentry* module = nullptr;
  int32_t section = 0, detail = 0;
  // An address outside the known modules gets no box, since there is no load base to subtract.
  if (tgt_find_section(info->state->modules, address, &module, &section, &detail) != 0 || module == nullptr) return;
  char text[512];
  std::snprintf(text, sizeof text,
                "EXE/DLL Name\t\t%s\nEXE/DLL Loading Address\t0x%08llx\nAbsolute Address\t\t0x%08llx\n"
                "Offset Address\t\t0x%08llx\n",
                module->file_name == nullptr ? "" : module->file_name,
                static_cast<unsigned long long>(module->load_base), static_cast<unsigned long long>(address),
                static_cast<unsigned long long>(address - module->load_base));
  platform::os::BoxStyle style;
  style.icon = platform::os::BoxIcon::kInformation;
  platform::os::message_box(text, "ZODERI Exception Report", style);
}

}  // namespace dbgtarget
