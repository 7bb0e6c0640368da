// The conversion libraries of the maker's code set (YMK): charsetlib
// converts whole texts, charsetbase single characters. The argument parser
// binds them for the EBCDIC code sets and the window program at its start
// (FU0JFINI); ConvertYmkOnce binds them around one conversion of its own.
#include <cstring>
#include <mutex>
#include <string>

#include "files/tools/services/services.h"
#include "outside/charsetlib/ymk_code.h"
#include "platform/os/libraries/dynamic_library.h"

namespace filetools {
namespace {

using platform::os::LibraryHandle;

// Both names are read and changed under binding_mutex.
std::string text_library_name = "charsetlib";
std::string character_library_name = "charsetbase";
// The form and option the utility opens a direction with: the kana form,
// shift codes kept.
constexpr int32_t kVariant = 1;
constexpr int32_t kOption = 128;

using OpenEntry = int32_t (*)(int32_t, int32_t);
using ConvertEntry = int32_t (*)(const char*, int32_t, char*, int32_t, int32_t*);
using CloseEntry = int32_t (*)();

// The lasting binding that FU0JFINI fills and FU0JFCLS releases. ConvertYmkOnce does not use it.
struct Binding {
  LibraryHandle text_library = nullptr;
  LibraryHandle character_library = nullptr;
  void* entries[8] = {};
  int32_t bound = 0;
};

std::mutex binding_mutex;
Binding binding;

// The order is fixed, as each index is also the slot in Binding::entries: 0 to 5 are looked up in
// the text library, 6 and 7 in the character library.
constexpr const char* kEntryNames[8] = {"XCnv_Jeopen",  "XCnv_Ejopen",  "XCnv_Jeconv", "XCnv_Ejconv",
                                        "XCnv_Jeclose", "XCnv_Ejclose", "XCV_EBCJIS",  "XCV_JISEBC"};

LibraryHandle load(const std::string& name) { return platform::os::load_library(name, &binding); }

// A library bound for one conversion, freed when it goes.
class ScopedLibrary {
 public:
  explicit ScopedLibrary(const std::string& name) : handle_(load(name)) {}
  ~ScopedLibrary() {
    if (handle_ != nullptr) platform::os::free_library(handle_);
  }
  // A copy would free the same handle a second time.
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;
  // Answers null for a library that did not load, so callers can look up entries first and check
  // them together.
  void* entry(const char* name) const { return handle_ ? platform::os::find_symbol(handle_, name) : nullptr; }
  bool loaded() const { return handle_ != nullptr; }

 private:
  LibraryHandle handle_;
};

// A text with substituted characters still counts as converted.
bool conversion_succeeded(int32_t result) { return result == ymk::kConverted || result == ymk::kSubstituted; }

}  // namespace

// An empty name brings back the default. The change affects later loads only; libraries already
// bound stay as they are.
void set_ymk_library_names(std::string text_library, std::string character_library) {
  std::lock_guard<std::mutex> hold(binding_mutex);
  text_library_name = text_library.empty() ? "charsetlib" : std::move(text_library);
  character_library_name = character_library.empty() ? "charsetbase" : std::move(character_library);
}

// "JE" converts to YMK and "EJ" from it; another direction is refused. The length is 0 after a
// failure, so callers must not rely on the target's contents then.
bool ConvertYmkOnce(const char* source, int32_t source_length, char* target, int32_t capacity, int32_t* length,
                    const char* direction) {
  if (length != nullptr) *length = 0;
  if (length == nullptr || direction == nullptr) return false;
  bool to_ymk = std::strcmp(direction, "JE") == 0;
  if (!to_ymk && std::strcmp(direction, "EJ") != 0) return false;
  // Held while the names are read for loading and released before the conversion, so that a long
  // text does not block other users of the binding.
  std::unique_lock<std::mutex> names(binding_mutex);
  ScopedLibrary text_library(text_library_name);
  ScopedLibrary character_library(character_library_name);
  names.unlock();
  // No entry of this library is called here, yet the conversion is refused unless it loads.
  if (!character_library.loaded()) return false;
  // A missing library or entry is a failed conversion, never a call
  // through a null address.
  auto open = reinterpret_cast<OpenEntry>(text_library.entry(to_ymk ? "XCnv_Jeopen" : "XCnv_Ejopen"));
  auto convert = reinterpret_cast<ConvertEntry>(text_library.entry(to_ymk ? "XCnv_Jeconv" : "XCnv_Ejconv"));
  auto close = reinterpret_cast<CloseEntry>(text_library.entry(to_ymk ? "XCnv_Jeclose" : "XCnv_Ejclose"));
  if (open == nullptr || convert == nullptr || close == nullptr) return false;
  if (!conversion_succeeded(open(kVariant, kOption))) return false;
  // Kept apart from the caller's length, which is to change only on success.
  int32_t produced = 0;
  bool converted = conversion_succeeded(convert(source, source_length, target, capacity, &produced));
  // Runs after a failed conversion too, as the open succeeded, and before the libraries are freed
  // on return.
  close();
  if (converted) *length = produced;
  return converted;
}

}  // namespace filetools

// Loads both libraries afresh and looks up their entries. The handles are overwritten here and
// freed only in FU0JFCLS, so that call belongs between two bindings.
void FU0JFINI() {
  using namespace filetools;
  std::lock_guard<std::mutex> hold(binding_mutex);
  binding.bound = 0;
  std::memset(binding.entries, 0, sizeof binding.entries);
  binding.text_library = load(text_library_name);
  binding.character_library = load(character_library_name);
  if (binding.text_library != nullptr) {
    bool all = true;
    // One missing entry makes the set unusable as a whole, but the lookup goes on and fills the
    // other slots.
    for (int i = 0; i < 6; ++i) {
      binding.entries[i] = platform::os::find_symbol(binding.text_library, kEntryNames[i]);
      all = all && binding.entries[i] != nullptr;
    }
    binding.bound = all ? 1 : 0;
  }
  if (binding.character_library != nullptr) {
    // These two do not count towards bound; a missing one is left as a null slot.
    for (int i = 6; i < 8; ++i) binding.entries[i] = platform::os::find_symbol(binding.character_library, kEntryNames[i]);
  } else {
    // Overrides the result above: six text entries are not enough without the character library.
    binding.bound = 0;
  }
}

// Clearing the handles after freeing them makes a repeated call harmless.
void FU0JFCLS() {
  using namespace filetools;
  std::lock_guard<std::mutex> hold(binding_mutex);
  if (binding.text_library != nullptr) platform::os::free_library(binding.text_library);
  if (binding.character_library != nullptr) platform::os::free_library(binding.character_library);
  binding.text_library = nullptr;
  binding.character_library = nullptr;
}

int32_t FU0GJFMD() {
  std::lock_guard<std::mutex> hold(filetools::binding_mutex);
  return filetools::binding.bound;
}

// The binding keeps ownership: the handle is usable until FU0JFCLS frees it, and the lock covers
// only the reading of it.
void* FU0GJLB() {
  std::lock_guard<std::mutex> hold(filetools::binding_mutex);
  return filetools::binding.text_library;
}

void* FU0GJLB2() {
  std::lock_guard<std::mutex> hold(filetools::binding_mutex);
  return filetools::binding.character_library;
}
