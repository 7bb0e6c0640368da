/*
 * Turns a program name into a loaded library and finds entry points in it. library_value settles
 * the library text for a name, load_program_library makes a file name of that text and loads it,
 * and program_entry then looks up the symbol. Libraries named by an option go through
 * load_user_library, which loads and looks up in one step. Library values travel as UTF-16 and
 * become UTF-8 just before loading.
 */
#include "runtime/core/calls/call_libraries.h"

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr int32_t kEntryInformationBytes = 2048;
constexpr size_t kEntryNameAnswerUnits = 2050;
constexpr int32_t kUserLibraryOptionBytes = 2048;

using EntryNameRoutine = int32_t (*)(int32_t reserved, const char* name, const char** library, int32_t length);

// Folds A to Z in the value only, so the suffix must be given in lower case.
bool ends_with_ignoring_case(std::u16string_view value, std::u16string_view suffix) {
  if (value.size() < suffix.size()) return false;
  std::u16string_view tail = value.substr(value.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char16_t c = tail[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

std::optional<std::u16string> ask_entry_name_library(const LOADED_PROGRAM_TABLE* table, std::string_view name) {
  if (table == nullptr || table->entry_name_entry == nullptr) return std::nullopt;
  // The routine takes a C string, and a string_view need not end in a terminator.
  std::string terminated(name);
  const char* answer = nullptr;
  int32_t length = reinterpret_cast<EntryNameRoutine>(table->entry_name_entry)(
      0, terminated.c_str(), &answer, static_cast<int32_t>(terminated.size()));
  if (length <= 0 || answer == nullptr) return std::nullopt;
  auto wide = platform::os::ansi_to_utf16(std::string_view(answer, static_cast<size_t>(length)));
  if (!wide || wide->empty()) return std::nullopt;
  return wide->substr(0, kEntryNameAnswerUnits);
}

// "dir/NAME.DLL" stands for "dir/libNAME.so"; a plain name is found by the
// platform's library search.
std::string library_file(std::u16string_view value) {
  std::string utf8 = platform::os::utf16_to_utf8(value).value_or("");
  size_t slash = utf8.find_last_of('/');
  if (slash == std::string::npos) return utf8;
  return utf8.substr(0, slash + 1) + platform::os::library_file_name(utf8.substr(slash + 1));
}

}  // namespace

std::optional<std::u16string> entry_information(PCB* pcb, std::u16string_view name, int32_t table,
                                                int32_t buffer_bytes) {
  if (pcb->vector.QTR1AENW == nullptr || name.empty()) return std::nullopt;
  std::u16string wide_name(name);
  // Sizes go in as bytes but the result counts UTF-16 units: 2048 bytes give room for 1024 units,
  // and a three-letter name is passed as 6. The count is capped below so that a larger one cannot
  // lengthen the value.
  std::u16string value(static_cast<size_t>(buffer_bytes) / 2, u'\0');
  int32_t units = pcb->vector.QTR1AENW(pcb, OPTION_GET, wide_name.data(), value.data(),
                                       static_cast<int32_t>(wide_name.size() * 2), buffer_bytes, table, 0);
  // An empty value names no library.
  if (units <= 0) return std::nullopt;
  value.resize(std::min<size_t>(static_cast<size_t>(units), value.size()));
  return value;
}

bool plain_program_name(std::string_view name) {
  return name.find_first_of("/\\:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// The result is never empty: both lookups turn an empty answer into no answer, and the fallback
// adds ".DLL" even to a name that does not convert.
std::u16string library_value(PCB* pcb, const LOADED_PROGRAM_TABLE* table, std::string_view ansi_name) {
  if (auto answer = ask_entry_name_library(table, ansi_name)) return *answer;
  std::u16string wide = platform::os::ansi_to_utf16(ansi_name).value_or(u"");
  if (auto value = entry_information(pcb, wide, OPTION_TABLE_ENTRIES, kEntryInformationBytes)) return *value;
  return wide + u".DLL";
}

bool names_library_file(std::u16string_view value) {
  return ends_with_ignoring_case(value, u".dll") || ends_with_ignoring_case(value, u".so") ||
         value.find(u".so.") != std::u16string_view::npos;
}

LoadedLibrary load_program_library(std::u16string_view value) {
  LoadedLibrary loaded;
  std::string file = library_file(value);
  if (!file.empty()) loaded.handle = platform::os::load_library(file);
  // One code covers a value that does not convert, an empty one and a failed load.
  if (loaded.handle == nullptr) loaded.error = kModuleNotFound;
  return loaded;
}

void* program_entry(void* library, std::string_view ansi_name) {
  if (library == nullptr) return nullptr;
  return platform::os::find_symbol(library, ansi_name);
}

UserLibrary load_user_library(PCB* pcb, const char16_t* option, const char* entry_name) {
  UserLibrary user;
  auto value = read_wide_option(pcb, option, kUserLibraryOptionBytes);
  // An option that is not set is no failure: failed stays false with both pointers null, so a null
  // library alone does not tell the two cases apart.
  if (!value || value->empty()) return user;
  auto file = platform::os::utf16_to_utf8(*value);
  user.library = file ? platform::os::load_library(*file) : nullptr;
  user.entry = user.library ? platform::os::find_symbol(user.library, entry_name) : nullptr;
  if (user.entry == nullptr) {
    // A library lacking the entry is given back, so library and entry are either both set or both
    // null.
    if (user.library != nullptr) platform::os::free_library(user.library);
    user.library = nullptr;
    user.failed = true;
  }
  return user;
}

}  // namespace runcore
