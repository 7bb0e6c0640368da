/*
 * Finds routines in other libraries on demand and remembers the outcome, failures included. Vector
 * slots go through resolve_import, which the stubs call, and entries without a slot go through
 * find_library_entry; each has its own table, and one mutex guards changes to both. Handles of
 * libraries that supplied an entry are kept until release_imports frees them and resets both
 * tables.
 */
#include "runtime/core/process/vector_imports.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum class Resolution : int { kUnresolved, kPresent, kAbsent };

// The routine may be read only after an acquire load has seen kPresent, since it is written before
// the release store of that state.
struct ResolvedEntry {
  std::atomic<Resolution> state{Resolution::kUnresolved};
  VectorRoutine routine = nullptr;
};

ResolvedEntry resolved[PCB_VECTOR_SLOTS];
std::mutex resolving;
// Libraries the stubs loaded, released when runcore is detached.
platform::os::LibraryHandle loaded_libraries[std::size(kImports) + 8];
// Stays within the array: each import adds at most one handle, and so does each of the eight
// direct entries.
std::size_t loaded_count = 0;

// Entries called directly rather than through a slot.
struct DirectEntry {
  // Both strings are kept by pointer, not copied, so they must outlive the table.
  const char* library;
  const char* entry;
  void* address;
  bool resolved;
};
DirectEntry direct_entries[8];
std::size_t direct_count = 0;

}  // namespace

void* find_library_entry(const char* library, const char* entry) {
  std::lock_guard guard(resolving);
  for (std::size_t i = 0; i < direct_count; ++i) {
    DirectEntry& known = direct_entries[i];
    if (std::strcmp(known.library, library) == 0 && std::strcmp(known.entry, entry) == 0) return known.address;
  }
  if (direct_count == std::size(direct_entries)) return nullptr;
  DirectEntry& found = direct_entries[direct_count++];
  // Recorded before the load, so a missing library or entry is answered with null from the table
  // next time, without another load.
  found = {library, entry, nullptr, true};
  auto handle = platform::os::load_library(library, reinterpret_cast<const void*>(&find_library_entry));
  if (handle == nullptr) return nullptr;
  found.address = platform::os::find_symbol(handle, entry);
  if (found.address == nullptr) platform::os::free_library(handle);
  else loaded_libraries[loaded_count++] = handle;
  return found.address;
}

void forget_missing_entries() {
  std::lock_guard guard(resolving);
  size_t kept = 0;
  for (size_t i = 0; i < direct_count; ++i) {
    // Compacts in place: found, missing, found becomes two entries, the third moving to index 1. A
    // dropped entry is searched for again on its next request.
    if (direct_entries[i].address != nullptr) direct_entries[kept++] = direct_entries[i];
  }
  direct_count = kept;
}

void* find_loaded_entry(const char* library, const char* entry) {
  platform::os::LibraryHandle handle = platform::os::loaded_library(library);
  if (handle == nullptr) return nullptr;
  void* address = platform::os::find_symbol(handle, entry);
  // The process keeps the library loaded; this lookup adds no hold of its own.
  platform::os::free_library(handle);
  return address;
}

// The slot must be an imported one, as neither index is checked here; slot 13 gives import index
// 0.
VectorRoutine resolve_import(int slot) {
  ResolvedEntry& entry = resolved[slot];
  if (entry.state.load(std::memory_order_acquire) == Resolution::kUnresolved) {
    std::lock_guard guard(resolving);
    // Another thread may have resolved the slot while this one waited for the mutex.
    if (entry.state.load(std::memory_order_relaxed) == Resolution::kUnresolved) {
      const ImportedEntry* import = &kImports[import_index(slot)];
      auto library = platform::os::load_library(import->library, reinterpret_cast<const void*>(&resolve_import));
      void* symbol = library ? platform::os::find_symbol(library, import->entry) : nullptr;
      if (symbol != nullptr) {
        entry.routine = reinterpret_cast<VectorRoutine>(symbol);
        loaded_libraries[loaded_count++] = library;
      } else if (library != nullptr) {
        platform::os::free_library(library);
      }
      entry.state.store(symbol ? Resolution::kPresent : Resolution::kAbsent, std::memory_order_release);
    }
  }
  return entry.state.load(std::memory_order_acquire) == Resolution::kPresent ? entry.routine : nullptr;
}

VectorRoutine import_stub(int slot) {
  return slot >= 0 && slot < PCB_VECTOR_SLOTS ? kImportStubs[static_cast<size_t>(slot)] : nullptr;
}

// The stub test comes first to keep invalid slots out of resolve_import. Asking may load the
// library.
bool import_present(int slot) { return import_stub(slot) != nullptr && resolve_import(slot) != nullptr; }

// Routine addresses obtained earlier must not be used after this, as their libraries may be
// unloaded.
void release_imports() {
  std::lock_guard guard(resolving);
  for (size_t i = 0; i < loaded_count; ++i) platform::os::free_library(loaded_libraries[i]);
  loaded_count = 0;
  direct_count = 0;
  for (auto& entry : resolved) {
    entry.routine = nullptr;
    entry.state.store(Resolution::kUnresolved);
  }
}

}  // namespace runcore
