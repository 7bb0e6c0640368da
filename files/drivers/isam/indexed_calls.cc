// What every record operation of the ISAM indexed driver shares: the call
// of one library routine through the RPL's routine table (with the file
// handle, or with the run unit's database session for isamlib), the result
// table of a failed call, and the duplicate status, record length and
// record number after a successful one.

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kKeyedRead = 0x08;         // FileControlBlock.phrase_flags of READ
constexpr uint8_t kStatusWanted = 0x40;      // FileDescriptionBlock.record_flags: FILE STATUS 02
constexpr uint8_t kLengthWanted = 0x04;      // ... the record length read
constexpr uint8_t kRandomAccess = 2;

// Slots of the routine table: isamlib2's, then isamlib's.
struct RoutineSlots {
  int file, session;
};
RoutineSlots slots_of(LibraryRoutine routine) {
  switch (routine) {
    case LibraryRoutine::kRead: return {0, 13};
    case LibraryRoutine::kWrite: return {3, 14};
    case LibraryRoutine::kRewriteByKey: return {6, 15};
    case LibraryRoutine::kRewriteCurrent: return {7, 16};
    case LibraryRoutine::kDeleteByKey: return {9, 17};
    case LibraryRoutine::kDeleteCurrent: return {10, 18};
    default: return {12, 19};
  }
}

// Marks the key's parts descending for the length of one positioning.
class DescendingParts {
 public:
  DescendingParts(IsamKeyDescription* key, bool on) : key_(on ? key : nullptr) { set(kIsamDescending); }
  ~DescendingParts() { set(0); }
  DescendingParts(const DescendingParts&) = delete;
  DescendingParts& operator=(const DescendingParts&) = delete;

 private:
  void set(int16_t type) {
    if (key_ == nullptr) return;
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
};

template <typename First>
int32_t invoke(void* slot, First first, ACB& acb, const LibraryCall& how, char* record, const char* key) {
  using R = Routines<First>;
  switch (how.routine) {
    case LibraryRoutine::kRead: return reinterpret_cast<typename R::Read>(slot)(first, record, how.mode);
    case LibraryRoutine::kDeleteCurrent: return reinterpret_cast<typename R::Delete>(slot)(first);
    case LibraryRoutine::kStart: {
      DescendingParts marked(&acb.isam->key, how.descending);
      return reinterpret_cast<typename R::Start>(slot)(first, &acb.isam->key, how.key_length, key, how.mode);
    }
    default: return reinterpret_cast<typename R::Record>(slot)(first, record);
  }
}

int32_t call_library(const Frame& frame, IndexedUnit& unit, const LibraryCall& how, char* record, const char* key) {
  RPL& rpl = unit.rpl;
  ACB& acb = unit.acb;
  const IsamRoutineTable* table = rpl.isam_routines;
  if (table == nullptr || acb.isam == nullptr) return -1;
  bool session = (rpl.library_flags & RPL_LIBRARY_KVDB) != 0;
  RoutineSlots slots = slots_of(how.routine);
  void* slot = table->slot[session ? slots.session : slots.file];
  if (!session) return invoke<int32_t>(slot, static_cast<int32_t>(acb.handles[0]), acb, how, record, key);
  auto* context = static_cast<KvdbSessionContext*>(session_of(frame.pcb, frame.rcb));
  if (context == nullptr) return -1;
  context->file_handle = static_cast<int32_t>(acb.handles[0]);
  context->operation = how.session_kind;
  return invoke<void*>(slot, static_cast<void*>(context), acb, how, record, key);
}

}  // namespace

Frame isam_frame(PROGRAM_CONTROL_AREA* area, int32_t code) {
  return recdrivers::frame_through(area, code, QTR5VISE);
}

IsamOperation::IsamOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
    : file(block), work(isam_indexed_area(block)), frame(isam_frame(area, 0)) {
  recdrivers::begin_operation(file, &work->header);
}

const KeyDescriptor* IsamOperation::key(uint32_t number) const {
  return recdrivers::key_descriptor(file->description, number);
}

uint32_t IsamOperation::key_value(uint32_t number, uint8_t* out) const {
  return recdrivers::extract_key(file->description, number, file->record_area, out, key(number)->key_length);
}

bool IsamOperation::prime_key_changed() const {
  uint8_t now[kLongestPrimeKey];
  uint32_t length = key_value(0, now);
  return std::memcmp(now, work->saved_prime_key, length) != 0;
}

int32_t IsamOperation::refuse(int16_t code, const char* text) const {
  return recdrivers::refuse_operation(frame, file, code, text);
}

int32_t IsamOperation::call(uint32_t number, const LibraryCall& how, int32_t* unreported) const {
  IndexedUnit& unit = work->keys[number];
  RPL& rpl = unit.rpl;
  rpl.request_kind = how.operation;
  rpl.options_1 = rpl.current_options_1 = how.options_1;
  rpl.options_2 = rpl.current_options_2 = how.options_2;
  rpl.record_area = file->record_area;
  bool writes = how.routine == LibraryRoutine::kWrite || how.routine == LibraryRoutine::kRewriteCurrent ||
                how.routine == LibraryRoutine::kRewriteByKey;
  if (writes) {
    rpl.write_length = rpl.length_read = static_cast<uint32_t>(file->record_length);
    if (unit.acb.isam != nullptr && unit.acb.isam->record_length_variable != nullptr) {
      *unit.acb.isam->record_length_variable = file->record_length;
    }
  }
  if (how.routine == LibraryRoutine::kStart) {
    rpl.start_key_length = rpl.current_start_key_length = static_cast<uint16_t>(how.key_length);
  }
  auto* record = static_cast<char*>(file->record_area);
  if (call_library(frame, unit, how, record, reinterpret_cast<const char*>(work->key_work)) >= 0) return 0;
  int32_t feedback = frame.layer.rpl_result(&rpl);
  if (unreported != nullptr) {
    *unreported = feedback;
    return -1;
  }
  return fail_with(feedback);
}

int32_t IsamOperation::fail_with(int32_t feedback) const {
  FileWorkArea& header = work->header;
  char* detail = file->detail_text;
  if (feedback < 0) {
    // An error of the call itself: its number as the access method's text.
    std::memset(detail, ' ', recdrivers::kDetailLength);
    frame.layer.request(AM_CODE_TEXT, detail, feedback);
    recdrivers::set_result(file, 3, nullptr);
    frame.report(file);
    return -1;
  }
  auto text_of = [&](int32_t code) {
    std::memset(detail, ' ', recdrivers::kDetailLength);
    return static_cast<int16_t>(frame.layer.request(AM_RPL_ERROR_TEXT, detail, code));
  };
  // A READ in random access always names its key.
  bool read_in_sequence = file->statement_code == FILE_READ && !(file->phrase_flags & kKeyedRead) &&
                          file->description->access_mode != kRandomAccess;
  switch (feedback) {
    case 0x7F01:
      if (read_in_sequence) {
        header.state_flags |= FWA_AT_END;
        recdrivers::set_result(file, 10, "*AT END* ");
      } else {
        recdrivers::set_result(file, 18, "*NO REC* ");
      }
      break;
    case 0x7F02: recdrivers::set_result(file, 17, "*DUP KEY* "); break;
    case 0x7F03: recdrivers::set_result(file, 16, "*NO ASEND*"); break;
    case 0x7F04: recdrivers::set_result(file, 18, "*NO REC* "); break;
    case 0x7F05:
    case 0x7F14:
      // The same READ may be tried again once the lock is gone.
      header.position_flags |= kPositionValid;
      recdrivers::set_result(file, feedback == 0x7F05 ? 65 : 111, feedback == 0x7F05 ? "EXCL-ERROR" : "REC-LOCK  ");
      break;
    case 0x7F06:
      header.state_flags |= FWA_NO_SPACE;
      recdrivers::set_result(file, 21, "*NO SPACE*");
      break;
    case 0x7FFF: recdrivers::set_result(file, 21, "*NO SPACE*"); break;
    case 0x7F07: recdrivers::set_result(file, 15, "*KEY-CHG* "); break;
    case 0x7F08: recdrivers::set_result(file, 53, "INV-LEN   "); break;
    case 0x7F11: recdrivers::set_result(file, 35, "POS-ERROR "); break;
    case 0x7F15: recdrivers::set_result(file, text_of(0), nullptr); break;
    case 0x7F16: recdrivers::set_result(file, 113, "READ-ONLY "); break;
    case 0x7F19: recdrivers::set_result(file, 137, "ABANDONED "); break;
    case 0x7F20:
    case 0x7F21:
      // A long detail text goes with the report.
      recdrivers::set_result(file, feedback == 0x7F20 ? 138 : 139, nullptr);
      file->report_flags |= FCB_EXTRA_TEXT;
      break;
    default: recdrivers::set_result(file, text_of(feedback), nullptr); break;
  }
  return recdrivers::report_operation(frame, file);
}

void IsamOperation::after_success(uint32_t number, bool read, bool write) const {
  const FileDescriptionBlock* description = file->description;
  IndexedUnit& unit = work->keys[number];
  if ((description->record_flags & kStatusWanted) &&
      (recdrivers::allows_duplicates(key(number)) || work->alternate_key_count != 0) &&
      frame.layer.rpl_result(&unit.rpl) == AMC_DUPLICATE && file->file_status != nullptr) {
    bool ebcdic = !write && recdrivers::ebcdic_program(work->header.code_set);
    file->file_status[0] = ebcdic ? static_cast<char>(0xF0) : '0';
    file->file_status[1] = ebcdic ? static_cast<char>(0xF2) : '2';
  }
  if (read && (description->record_flags & kLengthWanted) && unit.acb.isam != nullptr &&
      unit.acb.isam->record_length_variable != nullptr) {
    file->record_length = *unit.acb.isam->record_length_variable;
  }
  if (read || write) {
    uint8_t* item = recdrivers::record_number_item(file);
    if (item != nullptr && unit.rpl.record_number_copy != nullptr) {
      std::memcpy(item, unit.rpl.record_number_copy, sizeof(uint32_t));
    }
  }
}

}  // namespace isamdrivers
