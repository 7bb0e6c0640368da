// cobfa_open, cobfa_close and cobfa_closeall: the open flags checked and
// their defaults filled in, the keys of indexed files taken from the caller
// or from the file's header, the handle allocated and the file opened at
// the file manager (dummy files only count as open).
#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/operation_checks.h"

namespace cfileapi {
namespace {

// Counted without the terminating null; a longer name is refused before any other work.
constexpr size_t kLongestName = 1023;
constexpr uint32_t kTypedPartsFlag = 0x80;
constexpr uint32_t kAttributeOptionFlag = 0x10000000;

int32_t flags_refused() { return refuse(COBFA_ERR_FLAGS, 90); }
int32_t modes_refused() { return refuse(COBFA_ERR_MODE, 90); }

bool two_byte_code_set(uint8_t code_set) { return code_set == 4 || code_set == 12 || code_set == 20; }

// The fields of the open flags, checked in order with their defaults filled
// in; the organization is still as given (0x10 and 0x50 for indexed).
int32_t decode_flags(uint32_t flags, CfaFileBlock& b) {
  // Each field is masked out in place and compared unshifted. The open mode is the one field that
  // must be given; a zero in the others selects a default.
  uint32_t mode = flags & 0xF;
  if (mode < kInput || mode > kExtend) return flags_refused();
  b.open_mode = static_cast<uint8_t>(mode);
  uint32_t organization = flags & 0x70;
  // The two values left over at the top of this three-bit field name no organization.
  if (organization == 0x60 || organization == 0x70) return flags_refused();
  b.organization = static_cast<uint8_t>(organization == 0 ? uint32_t{kRecordSequential} : organization);
  uint32_t access = flags & 0xF00;
  if (access > kSequentialAccess) return flags_refused();
  b.access_mode = static_cast<uint16_t>(access == 0 ? uint32_t{kSequentialAccess} : access);
  uint32_t lock = flags & 0xF000;
  if (lock > kLockExclusive) return flags_refused();
  // Without a lock given, INPUT takes no lock and the other modes lock exclusively.
  b.lock_mode = static_cast<uint16_t>(lock != 0        ? lock
                                      : mode == kInput ? uint32_t{kLockNone}
                                                       : uint32_t{kLockExclusive});
  uint32_t format = flags & 0xF0000;
  if (format > 0x20000) return flags_refused();
  // Both 0 and 0x10000 mean fixed records.
  b.record_format = format == 0x20000 ? kVariable : kFixed;
  uint32_t optional = flags & 0xF00000;
  if (optional > 0x200000) return flags_refused();
  // The optional mark is dropped without an error for OUTPUT.
  b.optional = optional == 0x200000 && mode != kOutput ? 2 : 1;
  // The stored code set is not simply the field's number: 6 becomes 20 and 8 becomes 12. A value
  // not listed, such as 3, is refused.
  switch (flags & 0xF000000) {
    case 0:
      b.code_set = 0;
      break;
    case 0x1000000:
      b.code_set = 1;
      break;
    case 0x2000000:
      b.code_set = 2;
      break;
    case 0x4000000:
      b.code_set = 4;
      break;
    case 0x6000000:
      b.code_set = 20;
      break;
    case 0x8000000:
      b.code_set = 12;
      break;
    default:
      return flags_refused();
  }
  return 0;
}

// Runs while the organization still tells 0x10 from 0x50, and after record_length is set, since
// both are read here. The first failing test decides which error the caller sees.
int32_t check_combinations(uint32_t flags, CfaFileBlock& b) {
  bool sequential = is_sequential_organization(&b);
  bool attribute = (flags & kAttributeOptionFlag) != 0;
  if (b.open_mode == kExtend && b.access_mode != kSequentialAccess) return modes_refused();
  if (b.organization == kLineSequential && b.open_mode == kInputOutput) return modes_refused();
  if (sequential && (b.access_mode != kSequentialAccess || b.lock_mode == kLockManual)) return modes_refused();
  if (attribute && sequential && b.open_mode == kInputOutput) return flags_refused();
  if (b.organization == kLineSequential) {
    // Line sequential files get code set 1 by default; the others keep 0, which the last test
    // demands of them.
    if (b.code_set == 0) b.code_set = 1;
    // Records in a two-byte code set must hold whole characters, so a record length of 81 is
    // refused and 80 passes.
    if (two_byte_code_set(b.code_set) && b.record_length % 2 != 0) return refuse(COBFA_ERR_LENGTH, 90);
  }
  // Typed parts exist only for organization 0x50. The other indexed form answers a flags error,
  // all remaining organizations a mode error.
  if ((flags & kTypedPartsFlag) && b.organization != 0x50) {
    return b.organization == 0x10 ? flags_refused() : modes_refused();
  }
  if (b.code_set != 0 && b.organization != kLineSequential) return modes_refused();
  return 0;
}

// Steps up to the keys: flags, combinations, the indexed forms, dummy names.
int32_t prepare_block(const char* name, uint32_t flags, int32_t record_length, CfaFileBlock& b) {
  if (decode_flags(flags, b) != 0) return -1;
  bool indexed = b.organization == 0x10 || b.organization == 0x50;
  // Indexed files skip this test because their record length may be left out when the keys come
  // from the file's header; take_keys tests it when a description is given.
  if (!indexed && (record_length < 1 || record_length > static_cast<int32_t>(kLongestRecord))) {
    return refuse(COBFA_ERR_LENGTH, 90);
  }
  if ((flags & kAttributeOptionFlag) && (indexed || b.organization == kRelative)) return flags_refused();
  if (flags & kAttributeOptionFlag) b.attribute_flags |= kAttributeOption;
  // Only an indexed file can arrive here with a length below 1, and it is stored as 0.
  b.record_length = record_length > 0 ? static_cast<uint32_t>(record_length) : 0;
  if (check_combinations(flags, b) != 0) return -1;
  if (b.organization == 0x10) {
    b.key_part_form = kShortParts;
  } else if (b.organization == 0x50) {
    b.key_part_form = (flags & kTypedPartsFlag) ? kTypedParts : kLongParts;
  }
  // The two indexed values are merged only now, once key_part_form has preserved the difference
  // between them.
  if (indexed) b.organization = kIndexed;
  if (cfa_is_dummy_name(name)) b.attribute_flags |= kAttributeDummy;
  return 0;
}

int32_t take_keys(const char* name, const void* key_description, int32_t record_length, CfaFileBlock& b) {
  if (b.organization != kIndexed) return 0;
  if (key_description == nullptr) {
    // OUTPUT has no existing header to read keys from, so the caller must describe them.
    if (b.open_mode == kOutput) return refuse(COBFA_ERR_KEY, 90);
    if (is_dummy(&b)) {
      // A dummy file has no header either. The mark tells find_key and the START checks that there
      // is no key table.
      b.key_information |= kNoKeyInformation;
      return 0;
    }
    return cfa_read_index_header(&b, name);
  }
  // The parts of each key are checked against the record length, so it has to be valid before the
  // description is taken.
  if (record_length < 1 || record_length > static_cast<int32_t>(kLongestRecord)) return refuse(COBFA_ERR_LENGTH, 90);
  return take_key_description(&b, key_description);
}

// Frees a handle keeping the outcome of the call that failed.
void free_keeping_outcome(int32_t handle) {
  // Copied and put back around the free, so that the caller still sees why the open or close
  // failed rather than the outcome of freeing.
  LastOutcome kept = outcome();
  CfaFileBlock* block = nullptr;
  cfa_handle_service(&block, kFree, &handle);
  outcome() = kept;
}

// Takes no call guard itself; the callers hold it. The handle is given up even when the file
// manager fails the close, so a failed close cannot be repeated on the same handle.
int32_t close_handle(int32_t handle) {
  CfaFileBlock* block = open_block(handle, 42);
  if (block == nullptr) return -1;
  // Freed while the block that points to it still exists.
  registry_free(block->line_buffer);
  block->line_buffer = nullptr;
  // Counted down before the close request and whatever its result.
  --session().open_files;
  int32_t closed = 0;
  // Neither an absent nor a dummy file has anything to close at the file manager.
  if (is_absent(block) || is_dummy(block))
    clear_status();
  else
    closed = cfa_close_request(block);
  if (closed != 0) {
    free_keeping_outcome(handle);
    return -1;
  }
  return cfa_handle_service(&block, kFree, &handle);
}

}  // namespace

// The first comma outside quotes decides, and what follows must be exactly DUMMY: A,DUMMY is a
// dummy name, while A,DUMMY,B and a name with the comma inside quotes are not.
bool cfa_is_dummy_name(const char* name) {
  bool quoted = false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '"')
      quoted = !quoted;
    else if (*p == ',' && !quoted)
      return std::strcmp(p, ",DUMMY") == 0;
  }
  return false;
}

}  // namespace cfileapi

using namespace cfileapi;

CFA_EXPORT int32_t cobfa_open(const char* name, uint32_t flags, const void* keydesc, int32_t record_length) {
  CallGuard guard;
  clear_status();
  outcome().record_number = 0;
  outcome().record_length = 0;
  if (name == nullptr || name[0] == '\0') return refuse(COBFA_ERR_FILE, 91);
  if (std::strlen(name) > kLongestName) return refuse(COBFA_ERR_FILE, 90);
  // All checks fill this local block, so a refused open has no handle to give back.
  CfaFileBlock prepared{};
  if (prepare_block(name, flags, record_length, prepared) != 0) return -1;
  if (take_keys(name, keydesc, record_length, prepared) != 0) return -1;
  CfaFileBlock* block = nullptr;
  int32_t handle = 0;
  if (cfa_handle_service(&block, kAllocate, &handle) != 0) return -1;
  // Copies everything after the eye catcher, which keeps the value it has in the allocated block.
  // This relies on the eye catcher being the first member of the block.
  std::memcpy(reinterpret_cast<char*>(block) + sizeof block->eye_catcher,
              reinterpret_cast<const char*>(&prepared) + sizeof prepared.eye_catcher,
              sizeof prepared - sizeof prepared.eye_catcher);
  // close_handle counts down for dummy files too, so they are counted up here.
  if (is_dummy(block)) {
    ++session().open_files;
  } else if (cfa_open_request(block, name) != 0) {
    free_keeping_outcome(handle);
    return -1;
  }
  // Only reading line sequential files needs a line buffer; close_handle frees it.
  if (block->organization == kLineSequential && block->open_mode == kInput) {
    block->line_buffer = static_cast<uint8_t*>(registry_allocate(kLineBufferBytes));
    if (block->line_buffer == nullptr) {
      // Closed before the refusal is recorded, since closing sets a status of its own that would
      // replace the memory error.
      close_handle(handle);
      return refuse(COBFA_ERR_NO_MEMORY, 90);
    }
  }
  block->pending_line = block->line_length = 0;
  block->last_operation = kOpened;
  block->reverse = 0;
  if (block->organization == kRelative) {
    // Only EXTEND reports a position, the current record; other modes of a relative file report 0.
    outcome().record_number = block->open_mode == kExtend ? block->current_record : 0;
  }
  return handle;
}

CFA_EXPORT int32_t cobfa_close(int32_t handle) {
  CallGuard guard;
  return close_handle(handle);
}

// Goes on after a failed close, so one bad file does not keep the rest open; the result is -1 if
// any close failed. Handle numbers start at 1.
CFA_EXPORT int32_t cobfa_closeall() {
  CallGuard guard;
  int32_t result = 0;
  for (int32_t handle = 1; handle < kHandleSlots; ++handle) {
    // The session is tested anew on each pass, before its handle table is looked at.
    if (session().client != nullptr && session().handles[handle] != nullptr && close_handle(handle) != 0) result = -1;
  }
  return result;
}
