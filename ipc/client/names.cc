/*
 * Converts fixed-length name fields from the program's code and cuts names out of them.
 * convert_name picks the conversion by code type; each way returns a field of exactly size bytes
 * or nothing with failure filled in. name must have size readable bytes, as no terminator is
 * looked for. name_before_blank then takes the name from such a field.
 */
#include "ipc/client/names.h"

#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/libraries/dynamic_library.h"

namespace ipcclient {
namespace {

using EjOpen = int32_t (*)(int32_t kind, int32_t option);
using EjConvert = int32_t (*)(const char* source, int32_t length, char* target, int32_t size, int32_t* produced);
using EjClose = int32_t (*)();

// charsetlib is loaded by each conversion and freed again by it.
std::optional<std::string> from_ymk(const char* name, size_t size, COBCI_RESULT& failure) {
  auto library = platform::os::load_library("charsetlib.DLL", reinterpret_cast<const void*>(&convert_name));
  if (library == nullptr) {
    failure = {COBCI_CLASS_CLIENT, COBCI_NO_CONVERTER};
    return std::nullopt;
  }
  auto open = platform::os::find_entry<EjOpen>(library, "XCnv_Ejopen");
  auto convert = platform::os::find_entry<EjConvert>(library, "XCnv_Ejconv");
  auto close = platform::os::find_entry<EjClose>(library, "XCnv_Ejclose");
  std::optional<std::string> field;
  if (open == nullptr || convert == nullptr || close == nullptr) {
    failure = {COBCI_CLASS_CLIENT, COBCI_NO_CONVERTER};
  } else if (int32_t opened = open(1, 0); opened != 0) {
    failure = {COBCI_CLASS_CONVERSION, opened};
  } else {
    // Filled with blanks first, so bytes the converter does not write stay blank.
    std::string target(size, ' ');
    int32_t produced = 0;
    int32_t converted = convert(name, static_cast<int32_t>(size), target.data(), static_cast<int32_t>(size), &produced);
    // Runs after a failed conversion too, since the open succeeded; the conversion's error is then
    // the one reported.
    int32_t closed = close();
    if (converted != 0) failure = {COBCI_CLASS_CONVERSION, converted};
    else if (closed != 0) failure = {COBCI_CLASS_CONVERSION, closed};
    else field = target;
  }
  // Reached on each path once the library is loaded; field holds its own copy of the text.
  platform::os::free_library(library);
  return field;
}

std::optional<std::string> from_utf8(const char* name, size_t size, COBCI_RESULT& failure) {
  auto ansi = platform::os::utf8_to_ansi(std::string_view(name, size));
  if (!ansi) {
    failure = {COBCI_CLASS_CONVERSION, static_cast<int32_t>(platform::os::kErrorNoUnicodeTranslation)};
    return std::nullopt;
  }
  std::string field = ansi->substr(0, size);
  // The converted text can differ in length from the source: with size 8, a result of 7 bytes gets
  // one blank, a longer one was cut above.
  field.resize(size, ' ');
  return field;
}

}  // namespace

std::optional<std::string> convert_name(int16_t code_type, const char* name, size_t size, COBCI_RESULT& failure) {
  switch (code_type) {
    case kYmkCode: return from_ymk(name, size, failure);
    case kUtf8Code: return from_utf8(name, size, failure);
    default: return std::string(name, size);
  }
}

std::optional<std::string> name_before_blank(const std::string& field) {
  // The length 2 keeps the zero byte in the search set. A field without blank or zero is taken
  // whole; one that begins with either gives nothing, even if text follows.
  size_t end = field.find_first_of(std::string(" \0", 2));
  std::string name = field.substr(0, end);
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace ipcclient
