#include "files/drivers/binding/driver_libraries.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/choice_report.h"
#include "files/drivers/file_control_block.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

constexpr int kNoDriver = -1;

struct DriverLibrary {
  uint8_t file_system;
  const char* name;                     // loaded as lib<name>.so
  const char* tag;                      // names the file system in the LOAD report
  int32_t lock;
  void* PCB::*record;
  std::initializer_list<const char*> entries;
  // Where the sequential, relative and indexed main entries are in `entries`.
  int sequential, relative, indexed;
  // Vector slots and the entries that go into them.
  std::initializer_list<std::pair<int, int>> slots;
};

const DriverLibrary kLibraries[] = {
    {kFileSystemIsam, "isamdrivers", "XDM", LOCK_DRIVER_LOADING, &PCB::driver_library_244,
     {"QTR5VSQE", "QTR5VRLE", "QTR5VIDE", "QTR5VISE"}, 0, 1, 2,
     {{PCB_VECTOR_SLOT(driver_library_38), 3}}},
    {kFileSystemBtrieve, "btreedriver", "BTRV", LOCK_DRIVER_LOADING_2, &PCB::driver_library_272,
     {"QTR5VSQB", "QTR5VIDB", "QTR5VISB"}, 0, kNoDriver, 1,
     {{PCB_VECTOR_SLOT(driver_library_39), 2}}},
    {kFileSystemHandler, "handlerdrivers", "EXFH", LOCK_DRIVER_LIBRARIES, &PCB::driver_library_356,
     {"QTR5VSQF", "QTR5VRLF", "QTR5VIDF", "QTR5PTXF", "QTR5VISF", "QTR5CMFI"}, 0, 1, 2,
     {{PCB_VECTOR_SLOT(driver_library_86), 4}, {PCB_VECTOR_SLOT(driver_library_87), 5}}},
    {kFileSystemPipe, "pipedriver", "PIPE", LOCK_DRIVER_LIBRARIES_2, &PCB::driver_library_368,
     {"QTR5VSQX", "QTR5PTXX", "QTR5VISX"}, 0, kNoDriver, kNoDriver,
     {{PCB_VECTOR_SLOT(driver_library_88), 2}}},
};

const DriverLibrary* library_for(uint8_t file_system) {
  for (const auto& library : kLibraries) {
    if (library.file_system == file_system) return &library;
  }
  return nullptr;
}

// The binding record, read without the lock once written (it is written
// whole before it is published).
DriverLibraryBinding* published(const PCB* pcb, const DriverLibrary& library) {
  return static_cast<DriverLibraryBinding*>(__atomic_load_n(&(pcb->*library.record), __ATOMIC_ACQUIRE));
}

class LibraryLock {
 public:
  LibraryLock(PCB* pcb, int32_t number) : pcb_(pcb), number_(number) {
    if (pcb->single_thread) return;
    uint32_t error = 0;
    held_ = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, number, &error) == 0;
    failed_ = !held_;
  }
  ~LibraryLock() {
    uint32_t error = 0;
    if (held_) pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, number_, &error);
  }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
  bool failed() const { return failed_; }

 private:
  PCB* pcb_;
  int32_t number_;
  bool held_ = false;
  bool failed_ = false;
};

// "LOAD=0x7E XDM(libisamdrivers.so)" in a 40-byte buffer of blanks.
void report_not_loaded(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const DriverLibrary& library,
                       uint32_t error) {
  char extra[40];
  std::string file_name = platform::os::library_file_name(library.name);
  int length = std::snprintf(extra, sizeof extra, "LOAD=0x%X %s(%s)", error, library.tag, file_name.c_str());
  if (length < 0) length = 0;
  for (size_t i = static_cast<size_t>(length); i + 1 < sizeof extra; ++i) extra[i] = ' ';
  extra[sizeof extra - 1] = '\0';
  report_choice_failure(area, file, kResultLibraryNotLoaded, "LOAD      ", std::string_view(extra, sizeof extra - 1));
}

// Loads the library and finds every entry of its row; a library that lacks
// one is not bound at all, so that no driver ever calls through a null entry.
DriverLibraryBinding* load(PCB* pcb, const DriverLibrary& library, uint32_t* error) {
  void* storage = nullptr;
  auto size = static_cast<uint32_t>(sizeof(DriverLibraryBinding) + library.entries.size() * sizeof(void*));
  if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION, &storage, size) != 0 ||
      storage == nullptr) {
    *error = 0;
    return nullptr;
  }
  auto* binding = static_cast<DriverLibraryBinding*>(storage);
  binding->module = platform::os::load_installed_library(library.name, reinterpret_cast<const void*>(&load), error);
  size_t index = 0;
  for (const char* entry : library.entries) {
    if (binding->module == nullptr) break;
    binding->entries[index++] = platform::os::find_symbol(binding->module, entry);
    if (binding->entries[index - 1] == nullptr) {
      *error = platform::os::kErrorProcNotFound;
      platform::os::free_library(binding->module);
      binding->module = nullptr;
    }
  }
  if (binding->module == nullptr) {
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
    return nullptr;
  }
  return binding;
}

}  // namespace

int32_t bind_driver_library(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  const DriverLibrary* library = library_for(file->file_system_flags);
  if (library == nullptr) {
    file->file_system_flags = 0;
    return -1;
  }
  LibraryLock lock(pcb, library->lock);
  if (lock.failed()) {
    file->file_system_flags = 0;
    return -1;
  }
  if (published(pcb, *library) != nullptr) return 0;
  uint32_t error = 0;
  DriverLibraryBinding* binding = load(pcb, *library, &error);
  if (binding == nullptr) {
    // Memory ran out: no report; the access method finds no name later.
    if (error != 0) report_not_loaded(area, file, *library, error);
    file->file_system_flags = 0;
    return -1;
  }
  auto* slots = reinterpret_cast<VectorRoutine*>(&pcb->vector);
  for (auto [slot, entry] : library->slots) slots[slot] = reinterpret_cast<VectorRoutine>(binding->entries[entry]);
  __atomic_store_n(&(pcb->*library->record), static_cast<void*>(binding), __ATOMIC_RELEASE);
  return 0;
}

DriverMainEntry driver_main_entry(const PCB* pcb, uint8_t file_system, uint8_t organization) {
  const DriverLibrary* library = library_for(file_system);
  if (library == nullptr) return nullptr;
  DriverLibraryBinding* binding = published(pcb, *library);
  if (binding == nullptr) return nullptr;
  int index = kNoDriver;
  switch (organization_code(organization)) {
    case FILE_ORGANIZATION_SEQUENTIAL: index = library->sequential; break;
    case FILE_ORGANIZATION_RELATIVE: index = library->relative; break;
    case FILE_ORGANIZATION_INDEXED: index = library->indexed; break;
    default: break;
  }
  return index == kNoDriver ? nullptr : reinterpret_cast<DriverMainEntry>(binding->entries[index]);
}

}  // namespace recdrivers
