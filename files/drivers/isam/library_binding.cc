// Which ISAM library serves the process, and its entries. At the first
// preparation of an ACB isamlib (the database product's library) is bound
// when a database session is current, else isamlib2 in its thread-safe or
// single-thread form. Every entry the bound form needs is looked up then: a
// library that lacks one is not bound, so that no empty slot is ever
// called. The choice holds until the VWA is released.

#include <cstring>
#include <initializer_list>

#include "files/drivers/file_work_area_chain.h"
#include "files/drivers/isam/driver_common.h"
#include "files/drivers/isam/isam_access.h"
#include "platform/os/libraries/dynamic_library.h"

namespace isamdrivers {
namespace {

// Binding resolves a library's routines by name into the VWA's entries and its table 1, and the
// remaining functions hide from callers which of the two libraries answers. bind_library takes the
// process file chain lock around the choice, and later preparations find the library bound and
// load nothing. From then on the functions branch on kvdb_bound: isamlib exchanges its values
// through the database session context, isamlib2 through its variable table or the run unit's
// thread area. An open or build needs prepare_status_variables before it and reads its outcome
// through status_variables after it. close_in_library calls through the entries untested, so it
// needs a bound library.
struct Slot {
  int index;
  const char* name;
};
// The indexes must agree with the first number slots_of returns in library_calls.cc: iswrite sits
// in slot 3, and kWrite yields {3, 14}. Slots not named here stay null.
constexpr Slot kIsamlib2Records[] = {{0, "isread"},     {3, "iswrite"},   {5, "iswrtrecg"}, {6, "isrewrite"},
                                     {7, "isrewcurr"},  {8, "isrewrec"},  {9, "isdelete"},  {10, "isdelcurr"},
                                     {11, "isdelrec"},  {12, "isstart"}};
// Slots 13 to 19 lie clear of isamlib2's 0 to 12, so one table layout serves both libraries. There
// are no routines by record number here, which is why slots_of gives -1 for them.
constexpr Slot kIsamlibRecords[] = {{13, "kvdb_isread"},    {14, "kvdb_iswrite"},  {15, "kvdb_isrewrite"},
                                    {16, "kvdb_isrewcurr"}, {17, "kvdb_isdelete"}, {18, "kvdb_isdelcurr"},
                                    {19, "kvdb_isstart"}};

// Every name found: true with the addresses in `found`.
template <size_t N>
bool find_all(void* module, const char* const (&names)[N], void* (&found)[N]) {
  for (size_t i = 0; i < N; ++i) {
    // A null module counts as a missing name. On false the rest of `found` is left unset, so the
    // caller must not use it.
    found[i] = module != nullptr ? platform::os::find_symbol(module, names[i]) : nullptr;
    if (found[i] == nullptr) return false;
  }
  return true;
}

// Collects into a zeroed local table and copies it out only when each name resolved, so a failure
// leaves *records as it was. Unlike find_all it does not test the module, so find_all has to run
// first.
template <size_t N>
bool find_records(void* module, const Slot (&slots)[N], IsamRoutineTable* records) {
  IsamRoutineTable table{};
  for (const Slot& slot : slots) {
    table.slot[slot.index] = platform::os::find_symbol(module, slot.name);
    if (table.slot[slot.index] == nullptr) return false;
  }
  *records = table;
  return true;
}

// The cast checks nothing: the type named at the call must fit the routine whose name stands at
// that index of the list.
template <typename T>
T entry(void* address) {
  return reinterpret_cast<T>(address);
}

const void* here() { return reinterpret_cast<const void*>(&bind_library); }

}  // namespace

// Binds all or nothing: both outputs are written only after the two lookups succeeded.
bool bind_isamlib2(void* module, bool thread_safe, LibraryEntries* entries, IsamRoutineTable* records) {
  // The position in the list is the index into `found`, so both lists must keep the same order and
  // length. A new entry needs a name in each, a larger `found` and an assignment below.
  static const char* const kThreadSafe[] = {"thr_isbuild", "thr_isbuildg", "thr_isopen2", "isclose",
                                            "isindexinfo", "isaddindex",   "is_gvtblp"};
  static const char* const kSingle[] = {"isbuild_ex", "isbuildg_ex", "isopen2_ex", "isclose",
                                        "isindexinfo", "isaddindex", "is_gvtblp"};
  void* found[7];
  IsamRoutineTable table{};
  if (!find_all(module, thread_safe ? kThreadSafe : kSingle, found) || !find_records(module, kIsamlib2Records, &table)) {
    return false;
  }
  // The value initialization leaves the kvdb_ entries null in this form.
  LibraryEntries bound{};
  bound.build = entry<Isamlib2Build>(found[0]);
  bound.build_relative = entry<Isamlib2Build>(found[1]);
  bound.open = entry<Isamlib2Open>(found[2]);
  bound.close = entry<Isamlib2Close>(found[3]);
  bound.index = entry<Isamlib2Index>(found[4]);
  bound.add_index = entry<Isamlib2AddIndex>(found[5]);
  bound.variables = entry<Isamlib2Variables>(found[6]);
  *entries = bound;
  *records = table;
  return true;
}

// Same all-or-nothing rule as bind_isamlib2. This form has no entry for a relative build or for a
// variable table; its status is read from the session context instead.
bool bind_isamlib(void* module, LibraryEntries* entries, IsamRoutineTable* records) {
  static const char* const kNames[] = {"kvdb_isbuild", "kvdb_isopen", "kvdb_isclose", "kvdb_isindexinfo",
                                       "kvdb_isaddindex"};
  void* found[5];
  IsamRoutineTable table{};
  if (!find_all(module, kNames, found) || !find_records(module, kIsamlibRecords, &table)) return false;
  LibraryEntries bound{};
  bound.kvdb_build = entry<KvdbBuild>(found[0]);
  bound.kvdb_open = entry<KvdbOpen>(found[1]);
  bound.kvdb_close = entry<KvdbClose>(found[2]);
  bound.kvdb_index = entry<KvdbIndex>(found[3]);
  bound.kvdb_add_index = entry<KvdbAddIndex>(found[4]);
  *entries = bound;
  *records = table;
  return true;
}

// The run unit takes over the process's session at first use and keeps it, so a later change in
// the PCB is not seen while the RCB holds one. The result is null when neither has a session, and
// callers that use it must test for that.
void* session_of(PCB* pcb, RCB* rcb) {
  if (rcb == nullptr) return pcb->database_session;
  if (rcb->database_session == nullptr) rcb->database_session = pcb->database_session;
  return rcb->database_session;
}

namespace {

// The choice and the binding, with lock 4 held.
int32_t bind_locked(PCB* pcb, RCB* rcb, VWA* vwa) {
  if (library_bound(vwa)) {
    // Called for its side effect: a run unit that arrives after the binding still gets its session
    // recorded.
    if (kvdb_bound(vwa)) session_of(pcb, rcb);
    return 0;
  }
  uint32_t error = 0;
  if (pcb->database_session != nullptr) {
    if (void* module = platform::os::load_installed_library("isamlib", here(), &error)) {
      // Table 1 is the one routine_table hands out for kAccessLibrary.
      if (bind_isamlib(module, &vwa->entries, &vwa->tables[1])) {
        vwa->module = module;
        vwa->library_flag |= kLibraryKvdb;
        session_of(pcb, rcb);
        return 0;
      }
      // A library without all its entries is not used; the session asked
      // for it, so no other library stands in for it.
      platform::os::free_library(module);
      return -1;
    }
  }
  void* module = platform::os::load_installed_library("isamlib2", here(), &error);
  if (module == nullptr) return -1;
  // With single_thread 0 the thr_ names are looked up, otherwise the _ex names.
  if (!bind_isamlib2(module, pcb->single_thread == 0, &vwa->entries, &vwa->tables[1])) {
    platform::os::free_library(module);
    return -1;
  }
  vwa->module = module;
  return 0;
}

}  // namespace

// A failed lock returns its own code with nothing bound. The unlock runs whatever the binding
// gave, and a binding error takes precedence over an unlock error.
int32_t bind_library(PCB* pcb, RCB* rcb, VWA* vwa) {
  uint32_t error = 0;
  int32_t locked = lock_process_file_chain(pcb, &error);
  if (locked != 0) return locked;
  int32_t bound = bind_locked(pcb, rcb, vwa);
  int32_t released = unlock_process_file_chain(pcb, &error);
  return bound != 0 ? bound : released;
}

// Can be asked before anything is bound and takes no lock; the answer is then a forecast from the
// current session.
bool isamlib_serves(PCB* pcb) {
  const auto* vwa = static_cast<const VWA*>(__atomic_load_n(&pcb->isam_access_area, __ATOMIC_ACQUIRE));
  if (vwa != nullptr && library_bound(vwa)) return kvdb_bound(vwa);
  // The choice bind_locked makes at the first ACB.
  return pcb->database_session != nullptr;
}

// Yields pointers into storage owned elsewhere, so the values are those of the latest library
// call. A pointer for which there is no source is not set here, and callers test each one before
// reading.
StatusVariables status_variables(PCB* pcb, RCB* rcb, const VWA* vwa) {
  StatusVariables variables;
  if (kvdb_bound(vwa)) {
    auto* session = static_cast<KvdbSessionContext*>(session_of(pcb, rcb));
    if (session == nullptr) return variables;
    variables.error = &session->error;
    variables.record_length = &session->record_length;
    variables.status = &session->status;
  } else if (pcb->single_thread != 0) {
    IsamVariableTable* table = vwa->entries.variables != nullptr ? vwa->entries.variables() : nullptr;
    if (table == nullptr) return variables;
    variables.error = static_cast<int32_t*>(table->entry[kIsamTableError]);
    variables.record_number = static_cast<int32_t*>(table->entry[kIsamTableRecordNumber]);
    variables.record_length = static_cast<int32_t*>(table->entry[kIsamTableRecordLength]);
    variables.status = static_cast<char*>(table->entry[kIsamTableStatus]);
  } else if (rcb != nullptr && rcb->isam_thread_area != nullptr) {
    auto* area = static_cast<IsamThreadArea*>(rcb->isam_thread_area);
    variables.error = &area->error;
    variables.record_number = &area->record_number;
    variables.record_length = &area->record_length;
    variables.status = &area->status;
  }
  return variables;
}

char status_byte(PCB* pcb, RCB* rcb, const VWA* vwa) {
  StatusVariables variables = status_variables(pcb, rcb, vwa);
  return variables.status != nullptr ? *variables.status : '0';
}

namespace {

// The code-set kind the library is told: 4 Unicode, 2 EBCDIC-type, 1 other.
int16_t code_set_kind(const ACB* acb) {
  const auto* area = acb->file != nullptr ? static_cast<const FileWorkArea*>(acb->file->work_area) : nullptr;
  // Only the low five bits name the code set: 0x25 counts as 5.
  uint8_t code_set = area != nullptr ? static_cast<uint8_t>(area->code_set & 0x1F) : 0;
  if (code_set == CODE_SET_UNICODE) return 4;
  if (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) return 2;
  return 1;
}

// Values for the session's operation field. Record operations put LibraryCall's session_kind into
// the same field.
constexpr int32_t kOperationOpen = 1, kOperationBuild = 2, kOperationClose = 3;

}  // namespace

void prepare_status_variables(PCB* pcb, RCB* rcb, const VWA* vwa, const ACB* acb, bool build) {
  // A build announces length 1, an open the ACB's maximum record.
  int32_t length = build ? 1 : static_cast<int32_t>(acb->maximum_record);
  if (kvdb_bound(vwa)) {
    auto* session = static_cast<KvdbSessionContext*>(session_of(pcb, rcb));
    if (session == nullptr) return;
    session->open_mark = 1;
    session->code_set_kind = code_set_kind(acb);
    session->record_length = length;
    session->operation = build ? kOperationBuild : kOperationOpen;
    return;
  }
  if (rcb != nullptr && rcb->isam_thread_area != nullptr) {
    auto* area = static_cast<IsamThreadArea*>(rcb->isam_thread_area);
    // Wipes the error, record number and status of the previous call, so the fields below must be
    // set after it.
    std::memset(area, 0, sizeof *area);
    area->open_mark = 1;
    if (pcb->single_thread == 0) area->thread_mark = 1;
    area->code_set_kind = code_set_kind(acb);
    area->record_length = length;
  }
  // Here the library's own length variable has to be set as well, since status_variables reads the
  // table and not the thread area in this mode.
  if (pcb->single_thread != 0) {
    StatusVariables variables = status_variables(pcb, rcb, vwa);
    if (variables.record_length != nullptr) *variables.record_length = length;
  }
}

// The tables themselves are written once, at binding under lock 4; the
// first OPEN of an access type only publishes its table.
const IsamRoutineTable* routine_table(VWA* vwa, uint8_t access_type) {
  int index = access_type == kAccessLibrary ? 1 : 0;
  const IsamRoutineTable* table = &vwa->tables[index];
  // Repeated OPENs store the same address again, so the order in which they arrive does not
  // matter.
  __atomic_store_n(&vwa->filled[index], table, __ATOMIC_RELEASE);
  return table;
}

// A negative result means the file was not closed. For isamlib the handle travels in the session
// context, and without a session the library is not called.
int32_t close_in_library(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  if (kvdb_bound(vwa)) {
    auto* session = static_cast<KvdbSessionContext*>(session_of(pcb, rcb));
    if (session == nullptr) return -1;
    session->operation = kOperationClose;
    session->file_handle = static_cast<int32_t>(acb->handles[0]);
    return vwa->entries.kvdb_close(session);
  }
  return vwa->entries.close(static_cast<int32_t>(acb->handles[0]));
}

}  // namespace isamdrivers
