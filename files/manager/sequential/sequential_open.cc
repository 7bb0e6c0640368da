// The OPEN, CLOSE and UNREGISTER slots of the sequential organization:
// attributes checked before the file is touched, the file opened (or
// created) through the common open steps, a new shared file described,
// a file opened for output emptied, the end of a file opened for
// extension checked, and the byte-order mark of a text file written or
// checked.
#include <algorithm>
#include <cstring>
#include <optional>

#include "files/manager/byte_order.h"
#include "files/manager/library/cells.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_attribute.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/record_lock_service.h"
#include "files/manager/requests/request_parameters.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/sequential_operations.h"
#include "files/manager/sequential/torn_tail.h"

namespace filekeeper::sequential {
namespace {

// Handles OPEN, CLOSE and UNREGISTER requests through functions entered in the dispatch slots, all
// working on the current file and open. An OPEN runs check_attributes, then common_open, then
// open_after_common; a failure in the last of these is rolled back by undo_open. A CLOSE ends the
// open with end_open, then calls release_file_extras and end_file_use in that order, and
// UNREGISTER repeats this for the opens that remain. The first OPEN of a file fixes its
// description, and later ones have to match it.
const int kSequentialDispatcher = 0;

constexpr uint32_t kFlagAnswerInformation7 = 0x01;
constexpr uint32_t kFlagLargeFile = 0x02;
constexpr uint32_t kFlagVeryLargeFile = 0x04;
constexpr uint32_t kFlagNoPad = 0x80000;
constexpr uint32_t kFlagPrintFile = 0x100000;
constexpr uint32_t kFlagVariable = 0x400000;
constexpr uint32_t kFlagNotBlocked = 0x800000;

constexpr FmResultCode kFmDeleteOrRandom = 0x2194;
constexpr FmResultCode kFmLengthsInconsistent = 0x2294;
constexpr FmResultCode kFmMaximumMissing = 0x2394;
constexpr FmResultCode kFmBadForm = 0x2694;

constexpr uint8_t kSub = 0x1A;
constexpr uint32_t kCloseInformation7 = 0x01;
constexpr uint32_t kCloseDelete = 0x20;

// What one OPEN asked for. It is kept apart from the shared file state, which takes these values
// only in describe_new_file; later OPENs are merely compared with it.
struct Attributes {
  uint32_t flags = 0;
  bool empty_it = false;
  uint8_t form = kFormRecord;
  bool variable = false;
  bool print = false;
  uint32_t max_record = 0;
  uint32_t min_record = 0;
  std::optional<uint32_t> block_length;
  // The default block length for the file this OPEN creates (parameter
  // 42): 0 leaves a new file unblocked unless the OPEN gives a block
  // length; absent, blocked with 4,096 bytes. It holds for this OPEN alone:
  // kept for the process, one client's OPEN decided the blocking of the
  // files every other client created after it.
  std::optional<uint32_t> default_block;
};

// Bytes a record needs beyond its data: a text record of at most 80 bytes is passed to
// read_block_parameters as 82.
uint32_t framing(const Attributes& a) {
  if (a.form == kFormLine) return 2;
  return a.variable ? kVariableFraming : 0;
}

// Uses only the request and the settings, so an OPEN refused here has not reached common_open and
// needs no undoing.
FmResultCode check_attributes(Attributes& a) {
  a.flags = number_parameter(kParmOpenFlags).value_or(0);
  a.print = (a.flags & kFlagPrintFile) != 0;
  // This is the bit line_writing.cc tests as kOptionLineFeedPages; such a print file is opened
  // exclusively.
  if (a.print && (settings().print_options & 0x40)) a.flags |= kFlagExclusive;
  if (a.flags & (kFlagDeleteRight | kFlagRandomAccess)) return kFmDeleteOrRandom;
  a.empty_it = (a.flags & kFlagOutput) != 0;
  a.variable = (a.flags & kFlagVariable) != 0;
  if (a.print) {
    a.form = kFormLine;
  } else {
    uint32_t form = number_parameter(kParmRecordForm).value_or(0);
    // An absent form counts as 0. The default is put through the same test below, so a setting
    // that is neither form is refused too.
    if (form == 0 || form == 3) form = settings().default_form;
    if (form != kFormLine && form != kFormRecord) return kFmBadForm;
    a.form = static_cast<uint8_t>(form);
  }
  auto max = number_parameter(kParmMaxRecord);
  if (!max || *max > kLongestRecord) return kFmMaximumMissing;
  a.max_record = *max;
  a.default_block = number_parameter(kParmDefaultBlock);
  auto min = number_parameter(kParmMinRecord);
  // A missing minimum becomes the maximum for fixed records, which then pass the equality test
  // below, and 0 for variable ones, which have to stay below the maximum. Text files are not held
  // to either comparison.
  a.min_record = min ? *min : (a.variable ? 0 : a.max_record);
  if (a.min_record > kLongestRecord) return kFmLengthsInconsistent;
  if (a.form == kFormRecord) {
    if (!a.variable && a.min_record != a.max_record) return kFmLengthsInconsistent;
    if (a.variable && a.min_record >= a.max_record) return kFmLengthsInconsistent;
  }
  return read_block_parameters(a.max_record + framing(a), a.block_length);
}

uint32_t form_default_block(const Attributes& a) {
  if (a.form == kFormLine) return a.max_record + 256;
  return a.variable ? a.max_record + kVariableFraming : a.max_record;
}

// Runs only for the OPEN that brought the file's FmFile into being. Block length, print and
// padding set here hold for later opens, whose own wishes in these are not compared.
void describe_new_file(const Attributes& a) {
  FmFile& file = this_file();
  SequentialFile& state = file_state();
  state.form = a.form;
  state.max_record = a.max_record;
  state.min_record = a.min_record;
  // check_attributes lets differing lengths through for record files only when variable was asked
  // for, so this test agrees with that flag.
  if (a.min_record != a.max_record && a.form == kFormRecord) file.record_format |= kFormatVariable;
  if (a.print) file.record_format |= kFormatPrint;
  if (a.form == kFormLine && !(a.flags & kFlagNoPad)) file.record_format |= kFormatPad;
  uint8_t type = file.os.device_type & 0x1F;
  if (type == kDeviceFixedDisk || type == kDeviceRemovable || type == kDeviceRemote) {
    bool exclusive = (file.flags & kFileExclusiveOpen) != 0;
    bool blocked_default = !a.default_block || *a.default_block != 0;
    // A large file is blocked whatever default was given; otherwise it takes an exclusive open
    // plus a block length or a default other than 0. kFlagNotBlocked overrides both.
    bool blocked = ((a.flags & (kFlagLargeFile | kFlagVeryLargeFile)) ||
                    (exclusive && (a.block_length || blocked_default))) &&
                   !(a.flags & kFlagNotBlocked);
    if (blocked) {
      file.flags |= kFileRecordNumbered;
      file.block_length = a.block_length ? *a.block_length : a.default_block.value_or(0);
      // Reached, for example, by a large file whose default is 0: it is blocked all the same, with
      // 4,096 bytes.
      if (file.block_length == 0) file.block_length = 4096;
    } else {
      file.block_length = form_default_block(a);
    }
  } else if (type == kDeviceCharacter) {
    file.flags |= kFilePrivateBuffer | kFileRecordNumbered;
    file.block_length = a.block_length ? *a.block_length : 512;
  } else {
    file.flags |= kFilePrivateBuffer;
    file.block_length = form_default_block(a);
  }
  // A fixed-length file with a maximum of 0 would otherwise get a block length of 0.
  file.block_length = std::max<uint32_t>(file.block_length, 1);
  file.os.lockable_limit = (a.flags & kFlagVeryLargeFile) ? 0xFFFFFFFFFFFF7FFEull
                           : (a.flags & kFlagLargeFile)   ? 0xFFFF7FFFull
                                                          : 0x3FFFF5FEull;
}

// Comparing the minimum also tells fixed from variable files: fixed 80 has minimum 80, while
// variable up to 80 without a stated minimum has 0, so the second OPEN gets kFmMinimumDiffers.
FmResultCode match_existing_file(const Attributes& a) {
  SequentialFile& state = file_state();
  if (state.form != a.form) return kFmFormDiffers;
  if (state.max_record != a.max_record) return kFmMaximumDiffers;
  if (state.min_record != a.min_record) return kFmMinimumDiffers;
  return kFmOk;
}

// The low six bits name the code set and the top two the byte order: 0x80 is most significant
// first, 0x40 least, and other values set neither flag. The raw byte is kept even for a set not in
// the list. mark_of_code_set reads the bits stored here, so this must come before
// apply_byte_order_mark.
void take_code_set(bool new_file) {
  auto value = number_parameter(kParmLineCodeSet);
  if (!new_file || !value || *value > 255) return;
  FmFile& file = this_file();
  auto byte = static_cast<uint8_t>(*value);
  file_state().code_set = byte;
  uint8_t set = byte & 0x3F;
  if (set != 1 && set != 2 && set != kCodeSetUcs2 && set != kCodeSetUtf8) return;
  file.record_format |= uint32_t{set} << kFormatCodeSetShift;
  if (set == kCodeSetUcs2) {
    uint8_t order = byte & 0xC0;
    if (order == 0x80) file.record_format |= kFormatMsbFirst;
    if (order == 0x40) file.record_format |= kFormatLsbFirst;
  }
}

// An existing file opened for output is made empty: closed, created again
// and announced again.
FmResultCode empty_file() {
  FmFile& file = this_file();
  if (!(this_open().flags & (kOpenWrite | kOpenRewrite | kOpenDelete))) return kFmNoRight;
  file_state().end_of_file = 0;
  if (is_device()) return kFmOk;
  // Blocks buffered from the old content go first, so that none of them outlives the file created
  // below.
  drop_all_blocks();
  if (FmResultCode code = release_open_mode_lock(file.os); code != kFmOk) return code;
  if (FmResultCode code = os_close(file.os); code != kFmOk) return code;
  // The access bits stay and the sharing bits are chosen anew; os_create and the open mode lock
  // below both work from this mode.
  uint8_t access = file.os.mode & kAccessMask;
  file.os.mode = static_cast<uint8_t>(access | ((file.flags & kFileExclusiveOpen) ? kShareExclusive : kShareAll));
  if (FmResultCode code = os_create(file.os); code != kFmOk) return code;
  return take_open_mode_lock(file.os, file.os.mode & kAccessMask, file.os.mode & kSharingMask);
}

FmResultCode setup_buffers() {
  FmFile& file = this_file();
  file.record_format |= kFormatShortBlocks;
  if (is_device()) {
    SequentialFile& state = file_state();
    // The buffer belongs to the file, not to the open: the first open allocates it, later ones
    // find it, and release_file_extras frees it after the last.
    if (state.device_buffer != nullptr) return kFmOk;
    void* memory = nullptr;
    if (ALLOCATE_MEMORY(file.block_length, kOwnerSharedFile, &memory) != kFmOk) return kFmNoMemoryForOpen;
    state.device_buffer = static_cast<uint8_t*>(memory);
    return kFmOk;
  }
  return pool_geometry(1);
}

// A variable-length file must start with a sound record.
FmResultCode check_first_record() {
  FmFile& file = this_file();
  SequentialFile& state = file_state();
  if (state.end_of_file == 0) return kFmOk;
  if (state.end_of_file < kVariableFraming) return kFmFormDiffers;
  bool exclusive = (file.flags & (kFileExclusiveOpen | kFileHeldExclusively)) != 0;
  FmOpen& open = this_open();
  // The test holds a one-byte lock at offset 0 while it reads, so that an open at work on the
  // first record is noticed. An exclusive open needs no lock.
  open.lock_offset = 0;
  open.lock_length = 1;
  bool locked = false;
  if (!exclusive) {
    FmResultCode code = lock_current_record(1, LockWait::kNoWait);
    if (code == kFmRecordLocked) return kFmOk;  // another open is at work there
    if (code != kFmOk) return code;
    locked = true;
  }
  FmResultCode result = kFmOk;
  uint8_t head[4], tail[4];
  {
    ByteReader reader(0);
    // The first failing step decides the answer. A leading word of 100 in a file shorter than 100
    // + kVariableFraming bytes is kFmFormDiffers, before any data is read. The limits come last,
    // so they judge only a record whose two length words agree. The 64-bit sum keeps a long length
    // from wrapping.
    if (reader.take(head, 4) < 4) {
      result = reader.error() != kFmOk ? reader.error() : kFmFormDiffers;
    } else if (uint32_t length = get_le32(head);
               length > kLongestRecord || state.end_of_file < uint64_t{length} + kVariableFraming) {
      result = kFmFormDiffers;
    } else if (reader.take(nullptr, length) < length || reader.take(tail, 4) < 4 || get_le32(tail) != length) {
      result = reader.error() != kFmOk ? reader.error() : kFmFormDiffers;
    } else if (length < state.min_record) {
      result = kFmMinimumDiffers;
    } else if (length > state.max_record) {
      result = kFmMaximumDiffers;
    }
  }
  if (locked) {
    unlock_current_record();
    this_open().flags &= ~kOpenSingleLock;
  }
  return result;
}

// The last character of a text file opened for extension: a SUB there is
// written over by the next record.
FmResultCode drop_trailing_sub() {
  FmFile& file = this_file();
  SequentialFile& state = file_state();
  bool exclusive = (file.flags & (kFileExclusiveOpen | kFileHeldExclusively)) != 0;
  FmOpen& open = this_open();
  bool locked = false;
  if (!exclusive) {
    // The size is read again on every try, since the holder of the lock may have lengthened the
    // file meanwhile; the lock has to lie at the present end. An empty file succeeds without a
    // lock, which is why `locked` is tracked.
    FmResultCode code = retry_until_free(kFmRecordLocked, [&] {
      if (FmResultCode size = os_file_size(file.os, state.end_of_file); size != kFmOk) return size;
      if (state.end_of_file == 0) return kFmOk;
      open.lock_offset = state.end_of_file;
      open.lock_length = 1;
      FmResultCode locking = lock_current_record(1, LockWait::kNoWait);
      locked = locking == kFmOk;
      return locking;
    });
    if (code != kFmOk) return code;
  }
  uint32_t unit = unit_size();
  FmResultCode result = kFmOk;
  if (state.end_of_file >= unit) {
    uint8_t last[2] = {};
    ByteReader reader(state.end_of_file - unit);
    if (reader.take(last, unit) == unit) {
      uint16_t value = unit == 2 ? static_cast<uint16_t>(last[0] | (last[1] << 8)) : last[0];
      if (value == kSub) {
        // Only the state changes here, not the file. In one-byte units, a SUB at offset 100 of a
        // 101-byte file sets the end and sub_position to 100, and the next record starts there.
        state.end_of_file -= unit;
        state.sub_pending = true;
        state.sub_position = state.end_of_file;
      }
    } else {
      result = reader.error();
    }
  }
  if (locked) {
    unlock_current_record();
    this_open().flags &= ~kOpenSingleLock;
  }
  return result;
}

FmResultCode check_extension() {
  SequentialFile& state = file_state();
  if (is_device()) return kFmOk;
  if (state.form == kFormRecord && !(this_file().record_format & kFormatVariable)) {
    // A fixed-length file must hold whole records: 250 bytes at length 80 leave 10 over and are
    // refused. The test for 0 guards the division.
    if (state.max_record != 0 && state.end_of_file % state.max_record != 0) return kFmMaximumDiffers;
    return kFmOk;
  }
  if (state.form == kFormLine && state.end_of_file != 0) return drop_trailing_sub();
  return kFmOk;
}

void free_attribute_copy() {
  // An OPEN can fail between register_open and attach_open_state, and then there is no open state
  // to look into.
  if (this_open().organization_data != nullptr) free_open_attribute(open_state().attribute);
}

// What the file keeps beyond its FmFile goes with its last open.
void release_file_extras() {
  FmFile* file = current_file().file;
  // Does nothing while an open remains or before the file has its second area, so each ending path
  // may call it. It has to come before end_file_use, as it still works on the file.
  if (file == nullptr || file->first_open != nullptr || file->second_area == nullptr) return;
  SequentialFile& state = file_state();
  give_back_room_beyond_end();
  unmark_writing_session();
  if (state.device_buffer != nullptr) DEALLOCATE_MEMORY(state.device_buffer);
  state.device_buffer = nullptr;
}

// The order matters: the description and file state come first, then the open and its own state,
// then the emptying, then the buffers that the checks of the content read through. On failure it
// returns at once and leaves the cleaning up to undo_open.
FmResultCode open_after_common(const Attributes& a, uint32_t result_flags) {
  bool new_file = (result_flags & kOpenedNewFmFile) != 0;
  if (FmResultCode code = attach_file_state(); code != kFmOk) return code;
  if (new_file) {
    describe_new_file(a);
  } else if (FmResultCode code = match_existing_file(a); code != kFmOk) {
    return code;
  }
  if (!is_device() && !a.empty_it) {
    if (FmResultCode code = os_file_size(this_file().os, file_state().end_of_file); code != kFmOk) return code;
  }
  take_code_set(new_file);
  if (FmResultCode code = register_open(a.flags); code != kFmOk) return code;
  if (FmResultCode code = attach_open_state(); code != kFmOk) return code;
  if (a.empty_it) {
    // empty_file makes this test too, but a file just created skips that call.
    if (!(this_open().flags & (kOpenWrite | kOpenRewrite | kOpenDelete))) return kFmNoRight;
    // Only a file that this OPEN created and that no other open had described is known to be empty
    // already.
    if (!(result_flags & kOpenedCreatedFile) || !new_file) {
      if (FmResultCode code = empty_file(); code != kFmOk) return code;
    }
  }
  if (FmResultCode code = keep_open_attribute(open_state().attribute); code != kFmOk) return code;
  if (FmResultCode code = setup_buffers(); code != kFmOk) return code;
  // Left to the OPEN that first describes the file; later opens share it with others that may be
  // writing.
  if (new_file && !a.empty_it) {
    if (FmResultCode code = cut_torn_tail((a.flags & kFlagExtend) != 0); code != kFmOk) return code;
  }
  if ((this_file().record_format & kFormatVariable) && !a.empty_it) {
    if (FmResultCode code = check_first_record(); code != kFmOk) return code;
  }
  if (a.flags & kFlagExtend) {
    if (FmResultCode code = check_extension(); code != kFmOk) return code;
  }
  if (a.empty_it) {
    if (FmResultCode code = full_sharing(); code != kFmOk) return code;
  }
  // Comes after check_extension, which may have moved the end: a text file holding nothing but a
  // SUB then counts as empty and can still be given its mark.
  if (file_state().form == kFormLine) {
    if (FmResultCode code = apply_byte_order_mark(a.flags); code != kFmOk) return code;
  }
  mark_writing_session();
  return kFmOk;
}

// Undoes an OPEN that failed after the common open.
void undo_open(uint32_t result_flags) {
  // Null when the failure came before register_open; then only the file itself is given back. The
  // attribute copy is freed while the open's state still exists.
  if (current_file().open != nullptr) {
    free_attribute_copy();
    release_all_record_locks(true);
    release_fm_open();
  }
  release_file_extras();
  end_file_use((result_flags & kOpenedCreatedFile) ? kEndDelete : 0);
}

FmResultCode open_sequential_file(void*) {
  store_settings();
  Attributes a;
  char name[kMaxName];
  name[0] = 0;
  uint32_t length = 0;
  FmResultCode code = check_attributes(a);
  if (code != kFmOk) {
    failure_answer(code, 0, name, length);
    return code;
  }
  uint32_t result_flags = 0;
  code = common_open(a.flags, name, &kSequentialDispatcher, kOrgSequential, 0, result_flags, length);
  if (code != kFmOk) {
    failure_answer(code, 0, name, length);
    return code;
  }
  // Lets undo_open tell whether register_open got as far as making an open for this request.
  current_file().open = nullptr;
  code = open_after_common(a, result_flags);
  if (code != kFmOk) {
    undo_open(result_flags);
    failure_answer(code, 0, name, length);
    return code;
  }
  FmResultCode information = 0;
  if (a.flags & kFlagAnswerInformation7) {
    information = kFmInfoClosed;
  } else if ((result_flags & kOpenedCreatedFile) && !(a.flags & (kFlagMustExist | kFlagOutput))) {
    information = kFmInfoCreated;
  }
  // Cleared only now, because empty_file picks the sharing mode by this flag and the checks of the
  // content leave out their locks by it.
  if ((a.flags & kFlagNotBlocked) && (result_flags & kOpenedNewFmFile)) this_file().flags &= ~kFileExclusiveOpen;
  answer(kFmOk, information);
  if (length != 0 && name[length - 1] == 0) --length;
  if (length != 0) BldStrParm(kParmLiteralName, length, name);
  answer_open_attribute(open_state().attribute);
  open_answer();
  return kFmOk;
}

// Ends one OPEN: its locks go, a print file's page is filled, and what it
// wrote reaches the file.
FmResultCode end_open(uint32_t options) {
  FmFile& file = this_file();
  FmOpen& open = this_open();
  FmResultCode result = kFmOk;
  if (((file.os.state & kOsOpen) || file.deferred_error == kFmOk) && open.lock_count != 0) {
    release_all_record_locks(true);
  }
  // Has to precede the flush below, which then carries the filling to the file as well.
  if ((open.flags & kOpenWrite) && is_print_file() && (settings().print_options & 0x20) &&
      !(options & kCloseInformation7)) {
    result = fill_page();
  }
  if (!is_device()) {
    // An open with write or rewrite right that leaves other opens behind also asks for a commit; a
    // reading open or the last one asks only for the write.
    bool alone = file.first_open == &open && open.next == nullptr;
    FmResultCode flushed = flush_blocks(!(open.flags & (kOpenWrite | kOpenRewrite)) || alone
                                            ? kFlushWrite
                                            : kFlushWrite | kFlushCommitIfWritten | kFlushCommit);
    if (result == kFmOk) result = flushed;
    // The file may end inside a record: the next OPEN is to look.
    if (flushed != kFmOk) file_state().keep_mark = true;
  }
  // The stored error is fetched even when something has failed already, but the first failure
  // remains the result.
  if (FmResultCode stored = stored_write_error(); result == kFmOk) result = stored;
  free_attribute_copy();
  release_fm_open();
  return result;
}

FmResultCode close_sequential(void*) {
  uint32_t options = number_parameter(kParmCloseOptions).value_or(0);
  // A file can be current without an open; it is still released below. The first failure is
  // answered, yet the later steps run regardless.
  FmResultCode result = current_file().open != nullptr ? end_open(options) : kFmOk;
  release_file_extras();
  FmResultCode code = end_file_use((options & kCloseDelete) ? kEndDelete : 0);
  if (result == kFmOk) result = code;
  answer(result, result == kFmOk && (options & kCloseInformation7) ? kFmInfoClosed : 0);
  return result;
}

FmResultCode unregister_sequential(void*) {
  while (first_open_of(kOrgSequential)) {
    FmFile* file = current_file().file;
    uint32_t options = (file->flags & kFileTemporary) ? kCloseDelete | 0x04 : 0x04;
    // Results are dropped here, so one failing file does not keep the rest from being ended.
    // Temporary files are deleted with their last open.
    if (current_file().open != nullptr) end_open(options);
    if (file->first_open == nullptr) {
      release_file_extras();
      end_file_use((options & kCloseDelete) ? kEndDelete : 0);
    }
  }
  answer(kFmOk);
  return kFmOk;
}

}  // namespace

// Switching off clears OPEN and CLOSE but leaves UNREGISTER in place, so opens that still exist
// can be ended.
void install_sequential_organization(bool on) {
  install_slot(kOrgSequential, kFnOpen, on ? open_sequential_file : nullptr);
  install_slot(kOrgSequential, kFnClose, on ? close_sequential : nullptr);
  install_slot(kOrgSequential, kFnUnregister, unregister_sequential);
  install_record_slots(on);
}

namespace {
// The sequential organization serves requests from the library's load on.
const bool installed_at_load = [] {
  // Runs during static initialization, whose order across source files is not fixed, so
  // install_slot must not depend on another file's global having been constructed first.
  install_sequential_organization(true);
  return true;
}();
}  // namespace

}  // namespace filekeeper::sequential
