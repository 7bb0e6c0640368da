// The sort library of the process: the one the sort product names in the
// settings store, or else recordcollator. Bound at the first SORT or MERGE
// (under lock 22, or in a single-thread run) and kept to the process end; a
// failed binding is released by the failure report so that the next
// statement tries again.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "sort/product/sort_product.h"
#include "sort/statements/statement_context.h"

namespace sortstatements {
namespace {

constexpr uint32_t kNameBuffer = 256;  // the value "DLL_Name"
constexpr size_t kVersionLength = 8;   // "Ver": ten bytes, the ninth ends the text
constexpr const char* kDefaultLibrary = "recordcollator.DLL";

// The last part of a registry name, for the failure message (15 bytes).
void keep_error_text(SortLibraryBinding* binding, std::string_view name) {
  auto slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  size_t length = std::min(name.size(), sizeof binding->error_storage - 1);
  std::memcpy(binding->error_storage, name.data(), length);
  binding->error_storage[length] = '\0';
  binding->error_text = binding->error_storage;
}

int32_t fail_binding(SortLibraryBinding* binding, uint32_t error) {
  if (error == 0) binding->flags |= kSortBindingFailed;
  binding->system_error = error;
  return kStatusNoLibrary;
}

int32_t bind(const Statement& s, SortLibraryBinding* binding) {
  std::optional<std::string> name = sortproduct::product_setting("DLL_Name", kNameBuffer, false);
  if (name && name->empty()) name.reset();
  if (name && (s.unicode() || s.ebcdic())) {
    std::optional<std::string> version = sortproduct::product_setting("Ver", kVersionLength, true);
    if (s.unicode()) {
      if (!version || *version < "V02.0L30") name.reset();
    } else if (!version || *version < "V01.0L30") {
      keep_error_text(binding, *name);
      return fail_binding(binding, 0);
    }
  }
  uint32_t error = 0;
  if (name) {
    keep_error_text(binding, *name);
    binding->module = sortproduct::load_product_library(*name, &error);
    binding->flags |= kSortFromRegistry;
  } else if (s.ebcdic()) {
    binding->error_text = "";
    return fail_binding(binding, 0);
  } else {
    binding->error_text = kDefaultLibrary;
    binding->module = platform::os::load_installed_library(
        "recordcollator", reinterpret_cast<const void*>(&bind_sort_library), &error);
  }
  if (binding->module == nullptr) return fail_binding(binding, error);
  binding->open = platform::os::find_entry<SortOpenEntry>(binding->module, "rnoxopen");
  binding->close = platform::os::find_entry<SortCloseEntry>(binding->module, "rnoxclse");
  if (binding->open == nullptr || binding->close == nullptr) {
    return fail_binding(binding, platform::os::kErrorProcNotFound);
  }
  binding->thread_safe = (binding->flags & kSortFromRegistry) &&
                         platform::os::find_symbol(binding->module, "rnoxthrsafe") != nullptr;
  return 0;
}

}  // namespace

int32_t bind_sort_library(const Statement& s) {
  if (s.binding() != nullptr) return 0;
  PCB* pcb = s.pcb();
  void* record = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &record,
                           sizeof(SortLibraryBinding)) != 0 ||
      record == nullptr) {
    return kStatusNoMemory;
  }
  auto* binding = static_cast<SortLibraryBinding*>(record);
  binding->error_text = "";
  pcb->sort_library = binding;
  return bind(s, binding);
}

void release_failed_binding(PCB* pcb) {
  auto* binding = static_cast<SortLibraryBinding*>(pcb->sort_library);
  if (binding == nullptr) return;
  if (binding->module != nullptr) platform::os::free_library(binding->module);
  pcb->sort_library = nullptr;
  void* record = binding;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &record, 0);
}

}  // namespace sortstatements
