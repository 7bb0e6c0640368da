// The language resources (QTR0LCSG): at process attach runcore finds the
// installed language in "runenvres" beside it and loads that language's
// text libraries; the runtime then asks for strings, help file names and the
// language's numbers.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resources.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

// Serves language-dependent strings, file names and numbers from what is held in the PCB. Loading
// reads a suffix, a language number and an identifier from a settings library, then uses the
// suffix to pick three text libraries; the other requests depend on the fields it fills, so it
// must come first. Unloading clears those fields again. Requests return 1 on success and 0 on
// failure, while a broken installation ends in fatal_start_failure.
enum : int32_t {
  kUnload = 4,
  kLanguageNumber = 8,
  kHelpFileName = 12,
  kLoad = 16,
  kLoadString = 20,
  kLanguageIdentifier = 28,
};

constexpr const char* kNotInstalled = "QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY.";
// The order is fixed: request->library 1 to 3 selects entries 0 to 2, and QTR1MSEV reads
// language_library[2] directly for message identifiers.
constexpr const char* kTextLibraries[3] = {"runcoretext", "embsqltext", "runmessages"};
constexpr const char* kHelpFiles[2] = {"runcorehelp", "embsqlhelp"};

[[noreturn]] void not_installed(PCB* pcb, const std::string& file) {
  std::string text = kNotInstalled;
  if (!file.empty()) text += " FILE=" + file;
  fatal_start_failure(pcb, text, pcb->not_nt_family == 0);
}

// Expects digits alone; the result keeps the low 16 bits.
uint16_t decimal_value(const std::string& digits) {
  uint32_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint32_t>(c - '0');
  return static_cast<uint16_t>(value);
}

// Starts at index 2 to step over a two-character prefix, and expects the digits 0-9 and A-F:
// "0x0411" gives 4 * 256 + 1 * 16 + 1 = 1041.
uint16_t hexadecimal_value(const std::string& text) {
  uint32_t value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    char c = text[i];
    value = value * 16 + static_cast<uint32_t>(c >= 'A' ? c - 'A' + 10 : c - '0');
  }
  return static_cast<uint16_t>(value);
}

void load_libraries(PCB* pcb) {
  // An address inside this module, from which its own folder is found; the text libraries are
  // loaded with it too.
  const void* self = reinterpret_cast<const void*>(&load_libraries);
  if (platform::os::module_folder(self).empty()) not_installed(pcb, "");
  auto settings = platform::os::load_library(platform::os::module_folder(self) + "librunenvres.so");
  auto suffix = platform::os::load_string(settings, 1);
  auto number = platform::os::load_string(settings, 2);
  auto identifier = platform::os::load_string(settings, 3);
  if (!suffix || !number || !identifier || suffix->empty()) {
    if (settings) platform::os::free_library(settings);
    not_installed(pcb, "runenvres.dll");
  }
  // One character of the suffix is kept: "E" makes the first library "runcoretextE".
  pcb->language_suffix[0] = (*suffix)[0];
  pcb->language_suffix[1] = '\0';
  pcb->language_number = decimal_value(*number);
  pcb->language_id = hexadecimal_value(*identifier);
  platform::os::free_library(settings);
  for (int i = 0; i < 3; ++i) {
    std::string name = std::string(kTextLibraries[i]) + pcb->language_suffix;
    pcb->language_library[i] = platform::os::load_library(name, self);
    if (pcb->language_library[i] == nullptr) not_installed(pcb, name + ".DLL");
  }
}

void unload_libraries(PCB* pcb) {
  for (void*& library : pcb->language_library) {
    if (library) platform::os::free_library(library);
    // Cleared so that a repeated unload does not free the same library twice.
    library = nullptr;
  }
  pcb->language_number = 0;
  pcb->language_id = 0;
  std::memset(pcb->language_suffix, 0, sizeof pcb->language_suffix);
}

int32_t help_file_name(PCB* pcb, LANGUAGE_REQUEST* request) {
  if (request->library != 1 && request->library != 2) {
    request->buffer = nullptr;
    request->size = 0;
    return 0;
  }
  std::string name = std::string(kHelpFiles[request->library - 1]) + pcb->language_suffix + ".HLP";
  std::memcpy(request->buffer, name.c_str(), name.size() + 1);
  // The size leaves out the terminator: with suffix "E", library 1 gives "runcorehelpE.HLP", size
  // 16, while 17 bytes are copied.
  request->size = static_cast<uint16_t>(name.size());
  return 1;
}

int32_t load_string_into(PCB* pcb, LANGUAGE_REQUEST* request) {
  std::optional<std::string> text;
  if (request->library >= 1 && request->library <= 3) {
    text = platform::os::load_string(pcb->language_library[request->library - 1], request->string_id);
  }
  // A size of zero must be refused here, because size - 1 below would wrap to a huge limit.
  if (!text || request->size == 0) {
    request->buffer = nullptr;
    request->size = 0;
    return 0;
  }
  // As the system loads strings: cut to the buffer, always terminated.
  size_t length = std::min<size_t>(text->size(), request->size - 1u);
  // With size 10 and a text of 12 bytes, 9 are copied, the terminator goes to buffer[9], and size
  // becomes 9.
  std::memcpy(request->buffer, text->data(), length);
  request->buffer[length] = '\0';
  request->size = static_cast<uint16_t>(length);
  return 1;
}

}  // namespace
}  // namespace runcore

// The request is not touched by load and unload; the other functions write their answer into it.
int32_t QTR0LCSG(PCB* pcb, int32_t function, LANGUAGE_REQUEST* request) {
  using namespace runcore;
  switch (function) {
    case kUnload:
      unload_libraries(pcb);
      return 1;
    case kLanguageNumber:
      request->value = pcb->language_number;
      return 1;
    case kHelpFileName:
      return help_file_name(pcb, request);
    case kLoad:
      load_libraries(pcb);
      return 1;
    case kLoadString:
      return load_string_into(pcb, request);
    case kLanguageIdentifier:
      request->value = static_cast<uint16_t>(pcb->language_id);
      return 1;
    default:
      return 0;
  }
}
