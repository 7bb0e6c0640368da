// The call of one library routine through the RPL's routine table (with
// the ACB's file handle, or with the run unit's database session for
// isamlib, the handle and the operation kind in it), and the rows of the
// record operations' result tables the ISAM drivers share.

#include <cstring>

#include "files/drivers/isam/driver_common.h"
#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

// Slots of the routine table: isamlib2's, then isamlib's (-1: none).
struct RoutineSlots {
  int file, session;
};
// The numbers repeat the indexes of kIsamlib2Records and kIsamlibRecords in library_binding.cc and
// must change with them.
RoutineSlots slots_of(LibraryRoutine routine) {
  switch (routine) {
    case LibraryRoutine::kWriteNumbered: return {5, -1};
    case LibraryRoutine::kRewriteNumbered: return {8, -1};
    case LibraryRoutine::kDeleteNumbered: return {11, -1};
    case LibraryRoutine::kRead: return {0, 13};
    case LibraryRoutine::kWrite: return {3, 14};
    case LibraryRoutine::kRewriteByKey: return {6, 15};
    case LibraryRoutine::kRewriteCurrent: return {7, 16};
    case LibraryRoutine::kDeleteByKey: return {9, 17};
    case LibraryRoutine::kDeleteCurrent: return {10, 18};
    // Stands for kStart; a new routine without its own case would land here too.
    default: return {12, 19};
  }
}

// Marks the key's parts descending for the length of one positioning.
class DescendingParts {
 public:
  // With `on` false the key is held as null, and both constructor and destructor do nothing.
  DescendingParts(IsamKeyDescription* key, bool on) : key_(on ? key : nullptr) { set(kIsamDescending); }
  ~DescendingParts() { set(0); }
  DescendingParts(const DescendingParts&) = delete;
  DescendingParts& operator=(const DescendingParts&) = delete;

 private:
  void set(int16_t type) {
    if (key_ == nullptr) return;
    // Clamps the count to the array, so a negative count touches no part.
    int parts = key_->parts < 0 ? 0 : key_->parts > kIsamMaxKeyParts ? kIsamMaxKeyParts : key_->parts;
    for (int i = 0; i < parts; ++i) key_->part[i].type = type;
  }
  IsamKeyDescription* key_;
};

// The routines of both libraries by the type of their first argument: the
// file handle (isamlib2), or the session context with the handle and the
// operation kind in it (isamlib).
template <typename First>
struct Routines {
  using Record = int32_t (*)(First, const char*);
  using Read = int32_t (*)(First, char*, int32_t);
  using Delete = int32_t (*)(First);
  using Start = int32_t (*)(First, const IsamKeyDescription*, int32_t, const char*, int32_t);
  using Numbered = int32_t (*)(First, int32_t, const char*);
  using NumberedDelete = int32_t (*)(First, int32_t);
};

// Casts the slot to the signature that fits the routine. It does not test the slot for null; that
// rests on the binding, which refuses a library lacking a name.
template <typename First>
int32_t invoke(void* slot, First first, ACB& acb, const LibraryCall& how, char* record, const char* key) {
  using R = Routines<First>;
  switch (how.routine) {
    case LibraryRoutine::kRead: return reinterpret_cast<typename R::Read>(slot)(first, record, how.mode);
    case LibraryRoutine::kDeleteCurrent: return reinterpret_cast<typename R::Delete>(slot)(first);
    case LibraryRoutine::kWriteNumbered:
    case LibraryRoutine::kRewriteNumbered:
      return reinterpret_cast<typename R::Numbered>(slot)(first, how.number, record);
    case LibraryRoutine::kDeleteNumbered: return reinterpret_cast<typename R::NumberedDelete>(slot)(first, how.number);
    case LibraryRoutine::kStart: {
      // Must live until the library returns: the destructor resets the parts after the call, so
      // the next positioning does not inherit the descending mark.
      DescendingParts marked(&acb.isam->key, how.descending);
      return reinterpret_cast<typename R::Start>(slot)(first, &acb.isam->key, how.key_length, key, how.mode);
    }
    // Write, both unnumbered rewrites and delete by key share this form; the delete finds its key
    // inside the record.
    default: return reinterpret_cast<typename R::Record>(slot)(first, record);
  }
}

// Returns -1 without reaching the library when the RPL has no routine table, the ACB no extension,
// the routine no slot or the run unit no session.
int32_t call_library(const Frame& frame, ACB& acb, RPL& rpl, const LibraryCall& how, char* record, const char* key) {
  const IsamRoutineTable* table = rpl.isam_routines;
  if (table == nullptr || acb.isam == nullptr) return -1;
  // The RPL's flag, not the VWA, decides which half of the table is used.
  bool session = (rpl.library_flags & RPL_LIBRARY_KVDB) != 0;
  RoutineSlots slots = slots_of(how.routine);
  int index = session ? slots.session : slots.file;
  // Example: kWriteNumbered gives {5, -1}, so with a session it ends here.
  if (index < 0) return -1;
  void* slot = table->slot[index];
  if (!session) return invoke<int32_t>(slot, static_cast<int32_t>(acb.handles[0]), acb, how, record, key);
  auto* context = static_cast<KvdbSessionContext*>(session_of(frame.pcb, frame.rcb));
  if (context == nullptr) return -1;
  // One context serves the run unit's files in turn, so handle and operation kind must be set anew
  // before each call.
  context->file_handle = static_cast<int32_t>(acb.handles[0]);
  context->operation = how.session_kind;
  return invoke<void*>(slot, static_cast<void*>(context), acb, how, record, key);
}

}  // namespace

Frame isam_frame(PROGRAM_CONTROL_AREA* area, int32_t code) {
  return recdrivers::frame_through(area, code, QTR5VISE);
}

int32_t isam_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                        FILE_CONTROL_BLOCK_LIST* list) {
  return recdrivers::loaded_main_entry(driver, QTR5VISE, area, code_or_file, list, false);
}

// Fills the RPL first, since rpl_result works from it after a failure. *feedback is written only
// when the call fails; on success it keeps its old value.
int32_t call_routine(const Frame& frame, FileControlBlock* file, ACB& acb, RPL& rpl, const LibraryCall& how,
                     const char* key, int32_t* feedback) {
  rpl.request_kind = how.operation;
  rpl.options_1 = rpl.current_options_1 = how.options_1;
  rpl.options_2 = rpl.current_options_2 = how.options_2;
  rpl.record_area = file->record_area;
  bool writes = how.routine == LibraryRoutine::kWrite || how.routine == LibraryRoutine::kRewriteCurrent ||
                how.routine == LibraryRoutine::kRewriteByKey || how.routine == LibraryRoutine::kWriteNumbered ||
                how.routine == LibraryRoutine::kRewriteNumbered;
  if (writes) {
    // The write routines take no length argument, so the length is left in the RPL and, where the
    // ACB has one, in the record length variable.
    rpl.write_length = rpl.length_read = static_cast<uint32_t>(file->record_length);
    if (acb.isam != nullptr && acb.isam->record_length_variable != nullptr) {
      *acb.isam->record_length_variable = file->record_length;
    }
  }
  if (how.routine == LibraryRoutine::kStart) {
    // The RPL keeps the key length in 16 bits, while the library receives the full value from
    // `how`.
    rpl.start_key_length = rpl.current_start_key_length = static_cast<uint16_t>(how.key_length);
  }
  // A record given in `how` replaces the file's area for the library call only; the RPL still
  // points to the file's area.
  char* record = how.record != nullptr ? how.record : static_cast<char*>(file->record_area);
  if (call_library(frame, acb, rpl, how, record, key) >= 0) return 0;
  *feedback = frame.layer.rpl_result(&rpl);
  return -1;
}

// Gives 0 when the length may be written, else what refuse_operation returns. With a maximum of
// 80, length 81 is refused with 32, length 0 with 53, and 1 to 80 pass.
int32_t isam_length_refused(const Frame& frame, FileControlBlock* file) {
  if (file->record_length > static_cast<int32_t>(file->description->maximum_record)) {
    return recdrivers::refuse_operation(frame, file, 32, "EXCEED-LEN");
  }
  if (file->record_length < 1) return recdrivers::refuse_operation(frame, file, 53, "INV-LEN   ");
  return 0;
}

}  // namespace isamdrivers
