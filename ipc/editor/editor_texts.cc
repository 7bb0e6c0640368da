/*
 * Loads the message library, reporting a failure in a warning box, and fetches single texts from
 * it, cut to a fixed size and converted to UTF-16.
 */
#include "ipc/editor/editor_texts.h"

#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/resources.h"
#include "platform/os/messages/message_box.h"

namespace ipceditor {
namespace {

std::string cut_to_area(std::string text, size_t area) {
  if (text.size() < area) return text;
  // With an area of 30, at most 29 bytes stay. If the byte at 29 continues a character, the end
  // moves back to that character's first byte, and the cut drops the character whole.
  size_t end = area - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

platform::os::LibraryHandle load_message_library(std::string_view name) {
  uint32_t error = 0;
  platform::os::LibraryHandle library =
      platform::os::load_installed_library(name, reinterpret_cast<const void*>(&load_message_library), &error);
  if (library != nullptr) return library;
  // The suffix is added for the message alone; the load uses the bare name.
  std::string file = std::string(name) + ".DLL";
  char text[256];
  std::snprintf(text, sizeof text, "DLL Loading Error.\n\nDLLName:%s\n\n[API error] LoadLibrary() err=%u",
                file.c_str(), error);
  platform::os::message_box(text, "COBCI utility", {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kWarning});
  return nullptr;
}

std::optional<std::u16string> editor_text(platform::os::LibraryHandle library, uint32_t id) {
  auto text = platform::os::load_string(library, id);
  if (!text) return std::nullopt;
  return platform::os::utf8_to_utf16(cut_to_area(*text, id == kFilterText ? 60 : 30));
}

}  // namespace ipceditor
