// Dynamic CALL and CANCEL (QTR1DYNA, and QTR1DYNU when libraries are
// unloaded at CANCEL): programs named at run time are found in their
// libraries, remembered in the program table and cancelled by name.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/calls/call_libraries.h"
#include "runtime/core/calls/call_request_name.h"
#include "runtime/core/calls/call_subsystems.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t {
  kCall = 0,
  kProcessEnd = 4,
  kCancel = 8,
  kResolveLater = 12,
  kDeclareSubsystem = 16,
  kCancelSubsystem = 20,
  kKeepOutOfRecording = 24,
  kCloseRecording = 28,
  kHostEntry = 32,
};

constexpr uint32_t kCallFailed = 15;
constexpr uint32_t kNoLibraryFile = 20;
constexpr uint32_t kSubstituteCalled = 21;
constexpr uint32_t kConversionFailed = 86;
constexpr uint8_t kOptionsRead = 0x01;
constexpr size_t kUtf8NameBytes = 511;

enum class Failure { kNoName, kLoad, kEntry, kNoLibraryFile, kConversion };

// The tables one request works on: the process's under lock 16, or the
// calling run unit's (variant) without a lock.
struct CallScope {
  PCB* pcb;
  RCB* rcb;      // the variant's run unit; null for the process's tables
  bool variant;
  bool locked = false;

  CallTableOwner owner() const { return {pcb, rcb}; }
  LOADED_PROGRAM_TABLE*& table() const {
    return reinterpret_cast<LOADED_PROGRAM_TABLE*&>(variant ? rcb->unloadable_programs : pcb->dynamic_call_tables);
  }
  SUBSYSTEM_TABLE*& subsystems() const {
    return reinterpret_cast<SUBSYSTEM_TABLE*&>(variant ? rcb->call_subsystems : pcb->call_subsystems);
  }
  void lock() {
    if (!variant && !locked) lock_process(pcb, LOCK_DYNAMIC_CALL);
    locked = true;
  }
  void unlock() {
    if (!variant && locked) unlock_process(pcb, LOCK_DYNAMIC_CALL);
    locked = false;
  }
  // The run unit a CANCEL tells of the program's end.
  RCB* cancelling_run_unit() const { return variant ? rcb : pcb->vector.QTR1GRCB(GRCB_QUERY); }
  // In multithread mode the process keeps its libraries at CANCEL.
  bool frees_at_cancel() const { return variant || pcb->single_thread == 1; }
};

// What a failed code-12 resolution leaves as the entry.
[[noreturn]] void substitute_entry() {
  PCB* pcb = QTR1PCBD();
  pcb->vector.QTR1MESS(pcb, kSubstituteCalled, 0, 0);
  abnormal_end(pcb, 0, static_cast<int32_t>(kSubstituteCalled));
}

std::string hex_code(const char* format, uint32_t code) {
  char text[64];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

struct FailureReport {
  Failure failure;
  std::string name;          // ANSI
  std::string library;       // UTF-8, for a load failure
  uint32_t error = 0;
};

void report(const CallScope& scope, const FailureReport& failed) {
  PCB* pcb = scope.pcb;
  switch (failed.failure) {
    case Failure::kNoName:
      pcb->vector.QTR1MESS(pcb, kCallFailed, 0, 2, failed.name.c_str(), "NO PROGRAM NAME");
      return;
    case Failure::kLoad: {
      std::u16string name = platform::os::ansi_to_utf16(failed.name).value_or(u"");
      std::string detail = "LOAD=" + failed.library + hex_code(" CODE=0x%x", failed.error);
      std::u16string wide_detail = platform::os::utf8_to_utf16(detail).value_or(u"");
      pcb->vector.QTR1MESW(pcb, kCallFailed, 0, 2, name.c_str(), wide_detail.c_str());
      return;
    }
    case Failure::kEntry: {
      const char* format = scope.variant ? "GET ADRRESS CODE=0x%x" : "GET ADDRESS CODE=0x%x";
      pcb->vector.QTR1MESS(pcb, kCallFailed, 0, 2, failed.name.c_str(), hex_code(format, failed.error).c_str());
      return;
    }
    case Failure::kNoLibraryFile:
      pcb->vector.QTR1MESS(pcb, kNoLibraryFile, 0, 1, failed.name.c_str());
      return;
    case Failure::kConversion:
      pcb->vector.QTR1MESS(pcb, kConversionFailed, 0, 2, "U", hex_code("CODE=0x%x", failed.error).c_str());
      return;
  }
}

uint32_t message_of(Failure failure) {
  switch (failure) {
    case Failure::kNoLibraryFile: return kNoLibraryFile;
    case Failure::kConversion: return kConversionFailed;
    default: return kCallFailed;
  }
}

int32_t result_of(Failure failure) {
  switch (failure) {
    case Failure::kEntry: return -3;
    case Failure::kNoLibraryFile: return -4;
    case Failure::kConversion: return -5;
    default: return -2;
  }
}

// A failed resolution, by request code: the failed flag and the result, or
// the message and the end of the run. The lock is released first.
int32_t fail(CallScope& scope, int32_t code, DYNAMIC_CALL_REQUEST* request, const FailureReport& failed) {
  scope.unlock();
  PCB* pcb = scope.pcb;
  request->output_flags |= CALL_FAILED;
  bool conversion = failed.failure == Failure::kConversion;
  if (code == kResolveLater) {
    request->result = reinterpret_cast<void*>(&substitute_entry);
    if (!conversion) return result_of(failed.failure);
  }
  if (code == kDeclareSubsystem && !conversion) return -2;
  // What is left: code 0, and a name that does not convert for the others.
  if (request->input_flags & CALL_EXCEPTION_PHRASE) {
    if (pcb->option_flags & PCB_OPT_EXCEPTION_MESSAGE) report(scope, failed);
    return result_of(failed.failure);
  }
  report(scope, failed);
  abnormal_end(pcb, 0, static_cast<int32_t>(message_of(failed.failure)));
}

// The options of the first call: CANCEL switched off, the notify and the
// entry-lookup libraries.
void read_call_options(CallScope& scope, LOADED_PROGRAM_TABLE* table) {
  PCB* pcb = scope.pcb;
  table->flags |= kOptionsRead;
  if (read_option(pcb, "@ZEV_CANCEL_PROGRAM", 1024) == std::optional<std::string>("NO")) {
    table->flags |= kCancelDisabled;
  }
  // A library named but missing, or without its entry, ends the run with
  // the code of its option.
  auto user_library = [&](const char16_t* option, const char* entry, int32_t code) {
    UserLibrary user = load_user_library(pcb, option, entry);
    if (user.failed) {
      scope.unlock();
      abnormal_end(pcb, 1, code);
    }
    return user;
  };
  UserLibrary notify = user_library(u"@ZEV_NOTIFY_CALL_PGM_LIB", "QTRENTCL", 24);
  table->notify_library = notify.library;
  table->notify_entry = notify.entry;
  UserLibrary entry_names = user_library(u"@ZEV_GETENTRY_LIB", "QTREGENT", 25);
  table->entry_name_library = entry_names.library;
  table->entry_name_entry = entry_names.entry;
}

LOADED_PROGRAM_TABLE* table_made(CallScope& scope) {
  LOADED_PROGRAM_TABLE*& table = scope.table();
  if (table == nullptr) {
    table = static_cast<LOADED_PROGRAM_TABLE*>(scope.owner().allocate(sizeof(LOADED_PROGRAM_TABLE)));
  }
  return table;
}

void notify_call(const LOADED_PROGRAM_TABLE* table, const std::string& name) {
  if (table->notify_entry == nullptr) return;
  struct NotifyRecord {
    uint32_t length;
    const char* name;
  } record{static_cast<uint32_t>(name.size()), name.c_str()};
  reinterpret_cast<void (*)(NotifyRecord*)>(table->notify_entry)(&record);
}

struct Resolution {
  LOADED_PROGRAM_NODE* node = nullptr;
  std::optional<FailureReport> failure;
};

Resolution entry_failure(const std::string& name) {
  return {nullptr, FailureReport{Failure::kEntry, name, {}, kProcedureNotFound}};
}

Resolution load_failure(const std::string& name, std::u16string_view library, uint32_t error) {
  return {nullptr, FailureReport{Failure::kLoad, name, platform::os::utf16_to_utf8(library).value_or(""), error}};
}

// A name not in the table yet: its library found, loaded or shared, and
// its node made once the entry is found.
Resolution resolve_new(CallScope& scope, LOADED_PROGRAM_TABLE* table, const std::string& name) {
  PCB* pcb = scope.pcb;
  CallTableOwner owner = scope.owner();
  // A program name, never a path: the library is looked for only where the
  // entry information says, beside the program and along the library path.
  if (!plain_program_name(name)) {
    return load_failure(name, platform::os::ansi_to_utf16(name).value_or(u"") + u".DLL", kInvalidName);
  }
  std::u16string value = library_value(pcb, table, name);
  if (names_library_file(value)) {
    LoadedLibrary library = load_program_library(value);
    if (library.handle == nullptr) return load_failure(name, value, library.error);
    void* entry = program_entry(library.handle, name);
    if (entry == nullptr) {
      platform::os::free_library(library.handle);
      return entry_failure(name);
    }
    return {add_program(owner, table, name, kNodeInUse, library.handle, entry, nullptr), {}};
  }
  // A library key shared by several programs.
  auto key = platform::os::utf16_to_ansi(value);
  if (!key) return {nullptr, FailureReport{Failure::kConversion, name, {}, 0xFFFFFFFFu}};
  std::string library_key = key->substr(0, 255);
  if (LOADED_PROGRAM_NODE* library_node = find_library_node(table, library_key)) {
    void* entry = program_entry(library_node->library, name);
    if (entry == nullptr) return entry_failure(name);
    return {add_program(owner, table, name, kNodeInUse | kNodeSharesLibrary, nullptr, entry, library_node), {}};
  }
  std::u16string file = library_value(pcb, table, library_key);
  if (!names_library_file(file)) return {nullptr, FailureReport{Failure::kNoLibraryFile, name, {}, 0}};
  LoadedLibrary library = load_program_library(file);
  if (library.handle == nullptr) return load_failure(name, file, library.error);
  void* entry = program_entry(library.handle, name);
  if (entry == nullptr) {
    platform::os::free_library(library.handle);
    return entry_failure(name);
  }
  LOADED_PROGRAM_NODE* library_node = add_program(owner, table, library_key, kNodeInUse, library.handle, nullptr, nullptr);
  return {add_program(owner, table, name, kNodeInUse | kNodeSharesLibrary, nullptr, entry, library_node), {}};
}

Resolution resolve(CallScope& scope, LOADED_PROGRAM_TABLE* table, const std::string& name) {
  if (LOADED_PROGRAM_NODE* node = find_program(table, name)) {
    if (node->entry == nullptr) {
      node->entry = program_entry(ring_library_node(node)->library, name);
      if (node->entry == nullptr) return entry_failure(name);
    }
    return {node, {}};
  }
  return resolve_new(scope, table, name);
}

bool& recording_flag(CallScope& scope, bool& local) {
  if (scope.variant) {
    SUBSYSTEM_TABLE* table = scope.subsystems();
    local = table != nullptr && table->recording_first != nullptr;
    return local;
  }
  local = (scope.pcb->process_flags & PCB_PROC_CALL_RECORDING) != 0;
  return local;
}

void store_recording_flag(CallScope& scope, bool open) {
  if (scope.variant) return;
  if (open) scope.pcb->process_flags |= PCB_PROC_CALL_RECORDING;
  else scope.pcb->process_flags &= static_cast<uint8_t>(~PCB_PROC_CALL_RECORDING);
}

void record_in_subsystem(CallScope& scope, PROGRAM_CONTROL_AREA* area, LOADED_PROGRAM_NODE* node) {
  SUBSYSTEM_TABLE* table = scope.subsystems();
  if (table == nullptr) return;
  bool local = false;
  bool& open = recording_flag(scope, local);
  SUBSYSTEM_NODE* handle = record_call(scope.owner(), table, open, node);
  store_recording_flag(scope, open);
  if (handle != nullptr && area != nullptr && area->frame_block != nullptr) {
    area->frame_block->pending_call_request = handle;
  }
}

int32_t call(CallScope& scope, int32_t code, PROGRAM_CONTROL_AREA* area, DYNAMIC_CALL_REQUEST* request) {
  PCB* pcb = scope.pcb;
  CallName name = call_request_name(pcb, area, request);
  if (!name.converted) {
    return fail(scope, code, request, {Failure::kConversion, {}, {}, name.error});
  }
  if (name.ansi.empty()) {
    FailureReport failed{Failure::kNoName, {}, {}, 0};
    scope.unlock();
    request->output_flags |= CALL_FAILED;
    if (code == kResolveLater) request->result = reinterpret_cast<void*>(&substitute_entry);
    if (code == kResolveLater || code == kDeclareSubsystem) return -2;
    if (request->input_flags & CALL_EXCEPTION_PHRASE) {
      if (pcb->option_flags & PCB_OPT_EXCEPTION_MESSAGE) report(scope, failed);
      return -2;
    }
    report(scope, failed);
    abnormal_end(pcb, 0, static_cast<int32_t>(kCallFailed));
  }
  scope.lock();
  LOADED_PROGRAM_TABLE* table = table_made(scope);
  if ((table->flags & kOptionsRead) == 0) read_call_options(scope, table);
  notify_call(table, name.ansi);
  Resolution resolution = resolve(scope, table, name.ansi);
  if (resolution.failure) return fail(scope, code, request, *resolution.failure);
  LOADED_PROGRAM_NODE* node = resolution.node;
  request->output_flags &= static_cast<uint8_t>(~CALL_FAILED);
  int32_t result = 0;
  if (code == kDeclareSubsystem) {
    SUBSYSTEM_TABLE*& subsystems = scope.subsystems();
    if (subsystems == nullptr) subsystems = static_cast<SUBSYSTEM_TABLE*>(scope.owner().allocate(sizeof(SUBSYSTEM_TABLE)));
    SUBSYSTEM_NODE* handle = declare_subsystem(scope.owner(), subsystems, node);
    if (handle == nullptr) result = -3;
    else request->result = handle;
  } else {
    request->result = node->entry;
    record_in_subsystem(scope, area, node);
  }
  scope.unlock();
  return result;
}

// The run unit's services forget the program (its name, UTF-8): files,
// embedded SQL, the debugging aid, the global work area. The program's own
// name, also when its library is shared under a key: the areas are the
// program's, and a key names none of them.
void tell_cancel(PCB* pcb, RCB* rcb, const std::string& program_name) {
  if (rcb == nullptr) return;
  PCB_VECTOR& v = pcb->vector;
  intptr_t name = as_word(program_name.c_str());
  if (rcb->services_used & RCB_USED_FILES) call_slot(v.QTR5FCLS, as_word(rcb), 0, name);
  if (rcb->embedded_sql[0] != nullptr || rcb->embedded_sql[1] != nullptr) call_slot(v.QTR9SQLI, as_word(rcb), 8, name);
  if (rcb->services_used & RCB_USED_DEBUGGING_AID) call_slot(v.QTR7DBUG, as_word(rcb), 8, name);
  if (rcb->global_work_areas != nullptr) v.QTR1GGWA(rcb, 8, const_cast<char*>(program_name.c_str()), 0);
}

std::optional<std::string> utf8_program_name(const LOADED_PROGRAM_NODE* node) {
  auto wide = platform::os::ansi_to_utf16(node->name_text());
  auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  if (!utf8) return std::nullopt;
  return std::string(utf8_prefix(*utf8, kUtf8NameBytes));
}

// Removes the cancelled program's node (its subsystem nodes let go of it),
// and frees its library unless another program still uses it.
void remove_cancelled_program(CallScope& scope, LOADED_PROGRAM_TABLE* table, LOADED_PROGRAM_NODE* node) {
  if (scope.subsystems() != nullptr && (node->flags & kNodeSubsystemMember)) {
    drop_member_nodes(scope.owner(), scope.subsystems(), node);
  }
  detach_members(node);
  remove_program(scope.owner(), table, node);
}

int32_t cancel(CallScope& scope, int32_t code, PROGRAM_CONTROL_AREA* area, DYNAMIC_CALL_REQUEST* request) {
  PCB* pcb = scope.pcb;
  LOADED_PROGRAM_TABLE* table = scope.table();
  if (table == nullptr || (table->flags & kCancelDisabled)) return 0;
  CallName name = code == kCancel ? call_request_name(pcb, area, request) : raw_request_name(request);
  if (!name.converted || name.ansi.empty()) return 0;
  scope.lock();
  LOADED_PROGRAM_NODE* node = find_program(table, name.ansi);
  if (node == nullptr) {
    scope.unlock();
    return 0;
  }
  SUBSYSTEM_TABLE* subsystems = scope.subsystems();
  if (node->subsystem_list != nullptr && subsystems != nullptr) {
    if (node->flags & kNodeSubsystemHead) {
      scope.unlock();
      return -4;
    }
    drop_member_nodes(scope.owner(), subsystems, node);
  } else if (code == kKeepOutOfRecording) {
    node->flags |= kNodeNotRecorded;
  }
  if (code == kKeepOutOfRecording) {
    scope.unlock();
    return 0;
  }
  auto program_name = utf8_program_name(node);
  if (!program_name) return fail(scope, kCall, request, {Failure::kConversion, name.ansi, {}, 0xFFFFFFFFu});
  scope.unlock();
  tell_cancel(pcb, scope.cancelling_run_unit(), *program_name);
  if (scope.frees_at_cancel()) {
    scope.lock();
    // Found again: the table may have changed while the lock was free.
    if ((node = find_program(table, name.ansi)) != nullptr) remove_cancelled_program(scope, table, node);
    scope.unlock();
  }
  return 0;
}

int32_t cancel_declared_subsystem(CallScope& scope, void* record) {
  void* handle = record != nullptr ? *static_cast<void**>(record) : nullptr;
  scope.lock();
  LOADED_PROGRAM_TABLE* table = scope.table();
  std::vector<std::pair<std::string, bool>> cancelled;
  int32_t result = cancel_subsystem(scope.owner(), scope.subsystems(), handle, [&](LOADED_PROGRAM_NODE* entry) {
    cancelled.emplace_back(utf8_program_name(entry).value_or(""), false);
    if (scope.frees_at_cancel() && table != nullptr) remove_cancelled_program(scope, table, entry);
  });
  scope.unlock();
  for (const auto& [program_name, unused] : cancelled) tell_cancel(scope.pcb, scope.cancelling_run_unit(), program_name);
  return result;
}

int32_t close_subsystem_recording(CallScope& scope, void* handle) {
  scope.lock();
  bool local = false;
  bool& open = recording_flag(scope, local);
  int32_t result = close_recording(scope.subsystems(), open, handle);
  store_recording_flag(scope, open);
  scope.unlock();
  return result;
}

// An entry of the run unit's host library (its name in the host-library
// block), kept in the table like a program of its own library.
int32_t host_entry(CallScope& scope, DYNAMIC_CALL_REQUEST* request) {
  PCB* pcb = scope.pcb;
  std::string name = raw_request_name(request).ansi;
  if (name.empty()) return fail(scope, kCall, request, {Failure::kNoName, {}, {}, 0});
  scope.lock();
  LOADED_PROGRAM_TABLE* table = table_made(scope);
  LOADED_PROGRAM_NODE* node = find_program(table, name);
  if (node != nullptr && node->entry == nullptr) node->entry = program_entry(ring_library_node(node)->library, name);
  if (node == nullptr) {
    RCB* rcb = scope.variant ? scope.rcb : pcb->vector.QTR1GRCB(GRCB_QUERY);
    const auto* host = rcb ? static_cast<const HOST_LIBRARY_BLOCK*>(rcb->loaded_libraries) : nullptr;
    std::string library_name = host ? std::string(host->library_name, strnlen(host->library_name, sizeof host->library_name)) : "";
    std::u16string wide = platform::os::ansi_to_utf16(library_name).value_or(u"");
    LoadedLibrary library = library_name.empty() ? LoadedLibrary{nullptr, kModuleNotFound} : load_program_library(wide);
    if (library.handle == nullptr) return fail(scope, kCall, request, *load_failure(name, wide, library.error).failure);
    void* entry = program_entry(library.handle, name);
    if (entry == nullptr) {
      platform::os::free_library(library.handle);
      return fail(scope, kCall, request, *entry_failure(name).failure);
    }
    node = add_program(scope.owner(), table, name, kNodeInUse, library.handle, entry, nullptr);
  }
  if (node->entry == nullptr) return fail(scope, kCall, request, *entry_failure(name).failure);
  request->output_flags &= static_cast<uint8_t>(~CALL_FAILED);
  request->result = node->entry;
  scope.unlock();
  return 0;
}

void end_tables(CallScope& scope) {
  LOADED_PROGRAM_TABLE*& table = scope.table();
  SUBSYSTEM_TABLE*& subsystems = scope.subsystems();
  if (subsystems != nullptr && table != nullptr) {
    for (LOADED_PROGRAM_NODE* head : table->buckets) {
      for (LOADED_PROGRAM_NODE* node = head; node != nullptr; node = node->chain) {
        if (node->flags & kNodeSubsystemMember) drop_member_nodes(scope.owner(), subsystems, node);
      }
    }
  }
  release_subsystem_table(scope.owner(), subsystems);
  subsystems = nullptr;
  release_program_table(scope.owner(), table);
  table = nullptr;
  store_recording_flag(scope, false);
}

int32_t dispatch(CallScope& scope, intptr_t first, int32_t code, intptr_t request_word) {
  auto* request = reinterpret_cast<DYNAMIC_CALL_REQUEST*>(request_word);
  auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
  switch (code) {
    case kCall:
    case kResolveLater:
    case kDeclareSubsystem:
      return call(scope, code, area, request);
    case kCancel:
    case kKeepOutOfRecording:
      return cancel(scope, code, area, request);
    case kCancelSubsystem:
      return cancel_declared_subsystem(scope, reinterpret_cast<void*>(request_word));
    case kCloseRecording:
      return close_subsystem_recording(scope, reinterpret_cast<void*>(request_word));
    case kHostEntry:
      return host_entry(scope, request);
    case kProcessEnd:
      end_tables(scope);
      return 0;
    default:
      abnormal_end(scope.pcb, 0, 9999);
  }
}

}  // namespace
}  // namespace runcore

intptr_t QTR1DYNU(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  // STOP RUN hands over the RCB itself; any other request is the calling
  // thread's run unit.
  RCB* rcb = code == kProcessEnd ? reinterpret_cast<RCB*>(first) : pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  CallScope scope{pcb, rcb, true};
  return dispatch(scope, first, static_cast<int32_t>(code), request);
}

intptr_t runcore::dynamic_call_slot(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t,
                                    intptr_t, intptr_t) {
  return QTR1DYNA(first, static_cast<int32_t>(code), request);
}

int32_t QTR1DYNA(intptr_t first, int32_t code, intptr_t request) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if ((pcb->option_flags & PCB_OPT_UNLOAD_LIBRARY) && code != kProcessEnd) {
    return static_cast<int32_t>(QTR1DYNU(first, code, request, 0, 0, 0, 0, 0));
  }
  CallScope scope{pcb, nullptr, false};
  return dispatch(scope, first, code, request);
}
