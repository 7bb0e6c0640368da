// The OPEN, CLOSE and UNREGISTER slots of the relative organization:
// attributes checked before the file is touched, the file opened (or
// created) through the common open steps, a new shared file described
// (lengths, blocking), a file opened for output emptied, the record count
// taken from the file size (a killed writer's redo record written in place
// and a partial last slot it left cut off first), and the position of an OPEN for extension
// found behind the last present record.
#include <algorithm>
#include <optional>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/relative/redo_record.h"
#include "files/manager/relative/relative_operations.h"
#include "files/manager/relative/slot_access.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::relative {
namespace {

const int kRelativeDispatcher = 0;

constexpr uint32_t kFlagVariable = 0x400000;
constexpr uint32_t kAccessBits = 0xC000;

constexpr FmResultCode kFmLengthsInconsistent = 0x2294;
constexpr FmResultCode kFmMaximumMissing = 0x2394;
constexpr FmResultCode kFmDiskFullAtOpen = 0x6194;
constexpr uint8_t kClassDiskFull = 0x24;
constexpr uint32_t kCloseDelete = 0x20;
constexpr uint8_t kInputOutputExclusive = 0x12;
constexpr uint8_t kInputOutputShared = 0x42;

struct Attributes {
  uint32_t flags = 0;
  bool empty_it = false;
  uint32_t max_record = 0;
  uint32_t min_record = 0;
  std::optional<uint32_t> default_block;  // parameter 42
  std::optional<uint32_t> block_length;   // parameter 12 or 14
  uint32_t slot_size() const { return max_record + kSlotHeader; }
};

FmResultCode check_attributes(Attributes& a) {
  a.default_block = number_parameter(kParmDefaultBlock);
  a.flags = number_parameter(kParmOpenFlags).value_or(0);
  a.empty_it = (a.flags & kFlagOutput) != 0;
  auto max = number_parameter(kParmMaxRecord);
  if (!max || *max > kLongestRecord) return kFmMaximumMissing;
  a.max_record = *max;
  bool variable = (a.flags & kFlagVariable) != 0;
  auto min = number_parameter(kParmMinRecord);
  if (min && *min > kLongestRecord) return kFmLengthsInconsistent;
  a.min_record = min ? *min : (variable ? 0 : a.max_record);
  if (variable ? a.min_record >= a.max_record : a.min_record != a.max_record) return kFmLengthsInconsistent;
  return read_block_parameters(a.slot_size(), a.block_length);
}

// Blocked buffering only where no other process can see the file; the
// block length then comes from the OPEN, the default, the drive, or 512
// (raised to 4,096 unless the file is read at random only).
void describe_new_file(const Attributes& a) {
  FmFile& file = this_file();
  RelativeFile& state = file_state();
  state.max_record = a.max_record;
  state.min_record = a.min_record;
  state.slot_size = a.slot_size();
  file.os.lockable_limit = kLockableLimit;
  bool blocked = is_unshared() && (a.block_length || !a.default_block || *a.default_block != 0);
  if (!blocked) {
    file.block_length = state.slot_size;
    return;
  }
  file.flags |= kFileRecordNumbered;
  if (a.block_length) {
    file.block_length = *a.block_length;
  } else if (a.default_block) {
    file.block_length = *a.default_block;
  } else {
    uint16_t sector = 0;
    if (os_sector_size(file.os, sector) != kFmOk) sector = 0;
    file.block_length = sector != 0 ? sector : 512;
    if ((a.flags & kAccessBits) != kFlagRandomAccess) file.block_length = std::max<uint32_t>(file.block_length, 4096);
  }
  if (file.block_length == 0) file.block_length = 4096;
}

FmResultCode match_existing_file(const Attributes& a) {
  RelativeFile& state = file_state();
  if (state.max_record != a.max_record) return kFmMaximumDiffers;
  if (state.min_record != a.min_record) return kFmMinimumDiffers;
  return kFmOk;
}

}  // namespace

// An existing file opened for output is made empty: closed, created again
// and announced again.
FmResultCode empty_file() {
  FmFile& file = this_file();
  drop_all_blocks();
  if (file.os.state & kOsOpen) {
    if (FmResultCode code = release_open_mode_lock(file.os); code != kFmOk) return code;
    if (FmResultCode code = os_close(file.os); code != kFmOk) return code;
  }
  file.os.mode = (this_open().flags & kOpenExclusive) ? kInputOutputExclusive : kInputOutputShared;
  if (FmResultCode code = os_create(file.os); code != kFmOk) return code;
  file_state().record_count = 0;
  return take_open_mode_lock(file.os, file.os.mode & kAccessMask, file.os.mode & kSharingMask);
}

namespace {

// The position of an OPEN for extension: behind the last present record.
FmResultCode find_extension_point() {
  RelativeFile& state = file_state();
  if (state.record_count == 0) return kFmOk;
  auto index = static_cast<uint32_t>(std::min<uint64_t>(state.record_count, UINT32_MAX));
  FmResultCode result = kFmOk;
  work().buffer = nullptr;
  if ((result = slot_position(index - 1)) == kFmOk) {
    while (index > 0) {
      uint8_t presence = 0;
      if ((result = slot_reposition(index - 1)) != kFmOk) break;
      if ((result = slot_check_header(presence)) != kFmOk) break;
      if (presence == kSlotPresent) break;
      --index;
    }
  }
  slot_release();
  if (result != kFmOk) return result;
  if (FmResultCode code = slot_position(index); code != kFmOk) return code;
  if (is_unshared()) {
    state.record_count = index;
    if (FmResultCode code = os_write_at(this_file().os, slot_offset(), nullptr, 0); code != kFmOk) return code;
  }
  open_state().current_index = index;
  return kFmOk;
}

FmResultCode open_after_common(const Attributes& a, uint32_t result_flags) {
  bool new_file = (result_flags & kOpenedNewFmFile) != 0;
  bool created = (result_flags & kOpenedCreatedFile) != 0;
  if (FmResultCode code = attach_file_state(); code != kFmOk) return code;
  RelativeFile& state = file_state();
  uint64_t size = 0;
  if (new_file) {
    describe_new_file(a);
    if (!a.empty_it && !created) {
      if (FmResultCode code = os_file_size(this_file().os, size); code != kFmOk) return code;
    }
  } else if (FmResultCode code = match_existing_file(a); code != kFmOk) {
    return code;
  }
  if (FmResultCode code = register_open(a.flags); code != kFmOk) return code;
  if (FmResultCode code = attach_open_state(); code != kFmOk) return code;
  FmOpen& open = this_open();
  open.state = kJustOpened;
  if (a.empty_it || created) {
    if (!(open.flags & (kOpenWrite | kOpenRewrite | kOpenDelete))) return kFmNoRight;
    if (!created) {
      if (FmResultCode code = empty_file(); code != kFmOk) return code;
    }
    // A redo record beside a file made anew is of no use.
    if (new_file) drop_redo_record(true);
    state.record_count = 0;
  } else if (new_file) {
    if (FmResultCode code = replay_redo_record(); code != kFmOk) return code;
    cut_partial_slot(size);
    state.record_count = size / state.slot_size;
  }
  if (FmResultCode code = keep_open_attribute(open_state().attribute); code != kFmOk) return code;
  if (pool_geometry(1) != kFmOk) return kFmNoMemoryForOpen;
  this_file().record_format |= kFormatShortBlocks;
  if (a.flags & kFlagExtend) {
    if (FmResultCode code = refresh_count_if_shared(); code != kFmOk) return code;
    if (FmResultCode code = find_extension_point(); code != kFmOk) return code;
  }
  if (a.empty_it || created) return full_sharing();
  return kFmOk;
}

}  // namespace

void free_attribute_copy() {
  if (this_open().organization_data != nullptr) free_open_attribute(open_state().attribute);
}

// What the file keeps beyond its FmFile goes with its last open.
void release_file_extras() {
  FmFile* file = current_file().file;
  if (file == nullptr || file->first_open != nullptr || file->second_area == nullptr) return;
  slot_give_back_room();
  drop_redo_record();
}

// Undoes an OPEN that failed after the common open.
void undo_open(uint32_t result_flags) {
  if (current_file().open != nullptr) {
    free_attribute_copy();
    release_all_record_locks(true);
    release_fm_open();
  }
  release_file_extras();
  end_file_use((result_flags & kOpenedCreatedFile) ? kEndDelete : 0);
}

void answer_name(const char* name, uint32_t length) {
  if (length != 0 && name[length - 1] == 0) --length;
  if (length != 0) BldStrParm(kParmLiteralName, length, name);
}

FmResultCode answered_failure(FmResultCode code, const char* name, uint32_t length) {
  if ((code & 0xFF) == kClassDiskFull) code = kFmDiskFullAtOpen;
  if (length != 0 && name[length - 1] == 0) --length;
  failure_answer(code, 0, name, length);
  return code;
}

namespace {

FmResultCode open_relative_file(void*) {
  current_file().open = nullptr;
  current_file().file = nullptr;
  Attributes a;
  char name[kMaxName];
  name[0] = 0;
  uint32_t length = 0;
  if (FmResultCode code = check_attributes(a); code != kFmOk) return answered_failure(code, name, length);
  uint32_t result_flags = 0;
  FmResultCode code = common_open(a.flags, name, &kRelativeDispatcher, kOrgRelative, 0, result_flags, length);
  if (code != kFmOk) return answered_failure(code, name, length);
  current_file().open = nullptr;
  code = open_after_common(a, result_flags);
  if (code != kFmOk) {
    undo_open(result_flags);
    return answered_failure(code, name, length);
  }
  bool created = (result_flags & kOpenedCreatedFile) != 0;
  answer(kFmOk, created && !(a.flags & (kFlagMustExist | kFlagOutput)) ? kFmInfoCreated : 0);
  answer_name(name, length);
  answer_open_attribute(open_state().attribute);
  open_answer();
  BldNumParm(kParmRecordNumber, (a.flags & kFlagExtend) ? open_state().current_index : 0);
  return kFmOk;
}

}  // namespace

// Ends one OPEN: its locks go and what it wrote reaches the file. A flush
// that failed on an unshared file has the count taken again from what
// reached the file, so the system's file position matches it; the failure
// is still answered, since records written before the CLOSE may be lost.
FmResultCode end_open() {
  FmFile& file = this_file();
  FmOpen& open = this_open();
  slot_release();
  release_every_lock();
  bool alone = file.first_open == &open && open.next == nullptr;
  bool updates = (open.flags & (kOpenWrite | kOpenRewrite | kOpenDelete)) != 0;
  FmResultCode result =
      flush_blocks(alone || !updates ? kFlushWrite : kFlushWrite | kFlushCommitIfWritten | kFlushCommit);
  if (result != kFmOk && is_unshared() && file.second_area != nullptr) {
    if (refresh_count() == kFmOk) {
      RelativeFile& state = file_state();
      uint64_t end = (state.record_count * state.slot_size) & UINT32_MAX;
      if (os_write_at(file.os, end, nullptr, 0) == kFmOk && !alone) flush_blocks(kFlushCommit);
    }
  }
  if (FmResultCode stored = stored_write_error(); result == kFmOk) result = stored;
  free_attribute_copy();
  release_fm_open();
  return result;
}

FmResultCode close_relative(void*) {
  uint32_t options = number_parameter(kParmCloseOptions).value_or(0);
  FmResultCode result = current_file().open != nullptr ? end_open() : kFmOk;
  release_file_extras();
  FmResultCode code = end_file_use((options & kCloseDelete) ? kEndDelete : 0);
  if (result == kFmOk) result = code;
  answer(result);
  return result;
}

void close_every_open(uint8_t organization) {
  while (first_open_of(organization)) {
    FmFile* file = current_file().file;
    uint32_t end = (file->flags & kFileTemporary) ? kEndDelete : 0;
    if (current_file().open != nullptr) end_open();
    release_file_extras();
    if (file->first_open == nullptr) end_file_use(end);
  }
}

namespace {

FmResultCode unregister_relative(void*) {
  close_every_open(kOrgRelative);
  answer(kFmOk);
  return kFmOk;
}

}  // namespace

void install_relative_organization(bool on) {
  install_slot(kOrgRelative, kFnOpen, on ? open_relative_file : nullptr);
  install_slot(kOrgRelative, kFnClose, on ? close_relative : nullptr);
  install_slot(kOrgRelative, kFnUnregister, unregister_relative);
  install_record_slots(on);
}

namespace {
// The relative organization serves requests from the library's load on.
const bool installed_at_load = [] {
  install_relative_organization(true);
  return true;
}();
}  // namespace

}  // namespace filekeeper::relative
