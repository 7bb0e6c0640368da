// The OPEN and CLOSE slots of the indexed organization: attributes checked,
// the file opened (or created) through the common open steps, its header
// read and checked or made, its code set and collating sequence loaded.
#include <algorithm>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/byte_order.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

const int kIndexedDispatcher = 0;
constexpr uint32_t kMinimumBuffers = 3;
constexpr uint32_t kFlagHeaderBuilt = 0x1000;
constexpr uint32_t kCloseDelete = 0x20;

// The creation defaults this OPEN carries; absent or 0, the built-in ones.
CreationDefaults read_defaults() {
  CreationDefaults defaults;
  auto given = [](uint8_t id, uint32_t otherwise) {
    uint32_t value = number_parameter(id).value_or(0);
    return value != 0 ? value : otherwise;
  };
  defaults.block_length = given(kParmDefaultBlock, defaults.block_length);
  defaults.growth = given(kParmGrowth, defaults.growth);
  defaults.record_compression = given(kParmRecordCompression, defaults.record_compression);
  defaults.key_compression = given(kParmKeyCompression, defaults.key_compression);
  defaults.header_flags = given(kParmHeaderFlags, defaults.header_flags);
  return defaults;
}

OpenAttributes read_attributes() {
  OpenAttributes a;
  a.min_record = number_parameter(kParmMinRecord);
  a.max_record = number_parameter(kParmMaxRecord);
  a.min_block_bytes = number_parameter(kParmMinBlockBytes);
  a.block_bytes = number_parameter(kParmBlockBytes);
  a.min_block_records = number_parameter(kParmMinBlockRecords);
  a.block_records = number_parameter(kParmBlockRecords);
  a.key_list = bytes_parameter(kParmKeyList);
  a.code_set = bytes_parameter(kParmModeOrCodeSet);
  a.collating = bytes_parameter(kParmCollating);
  a.flags = number_parameter(kParmOpenFlags).value_or(0);
  a.defaults = read_defaults();
  return a;
}

FmResultCode setup_buffers() {
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  file.block_length = state.header.block_length;
  file.flags |= kFileRecordNumbered;
  prepare_keys();
  // Record lock numbers stay below the file's largest size.
  file.os.lockable_limit = state.largest_size;
  // The pool holds as many of the file's blocks as fit in it; with no more
  // than the minimum, a free-space chain block is written at once instead
  // of being kept to the end of the operation.
  FmResultCode code = pool_geometry(kMinimumBuffers);
  state.pool_buffers = file.block_capacity;
  return code;
}

// Reads block 0 and the key descriptors of an existing file. Block 0 is read
// directly first: the pool needs the block length it names.
FmResultCode read_existing_header() {
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  std::vector<uint8_t> fixed(vxkf::kHeaderFixedSize, 0);
  uint16_t count = static_cast<uint16_t>(fixed.size());
  if (FmResultCode code = os_read_at(file.os, 0, fixed.data(), count); code != kFmOk) return code;
  if (count < fixed.size()) return vxkf::kNotIndexedFile;
  vxkf::IndexedFileHeader header;
  if (FmResultCode code = vxkf::decode_header(fixed, header); code != kFmOk) return code;
  if (header.block_length < vxkf::kHeaderFixedSize) return vxkf::kNotIndexedFile;
  // A file shorter than the blocks its header counts lost some of them.
  uint64_t size = 0;
  if (FmResultCode code = os_file_size(file.os, size); code != kFmOk) return code;
  if (size < uint64_t{header.block_count} * header.block_length) return kInconsistentFile;
  state.header = header;
  state.forget_block_knowledge();
  if (FmResultCode code = setup_buffers(); code != kFmOk) return code;
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(0, data); code != kFmOk) return code;
  std::vector<uint8_t> block0(data, data + header.block_length);
  give_back(data);
  auto reader = [&](uint32_t number, Block& block) {
    uint8_t* bytes = nullptr;
    if (read_block(number, bytes) != kFmOk) return false;
    block.assign(bytes, bytes + header.block_length);
    give_back(bytes);
    return true;
  };
  FmResultCode code = vxkf::decode_descriptors(block0, header, reader, state.descriptors);
  prepare_keys();
  return code;
}

// Whether the first OPEN in the process creates the file. A file left in
// the middle of a change (inconsistent, or still counted as held in update
// by a live process when this OPEN wants it for itself) fails the OPEN.
FmResultCode decide_create(uint32_t flags, bool created_here, bool& create) {
  create = created_here;
  // What a process that died in a change left half written is undone
  // first; a file made anew has no use for an old journal.
  if (create || (flags & kFlagOutput)) {
    discard_journal();
  } else {
    bool repaired = false;
    if (FmResultCode code = recover_from_journal(repaired); code != kFmOk) return code;
  }
  if (!create) {
    bool holders_dead = false;
    FmResultCode code = read_existing_header();
    const vxkf::IndexedFileHeader& header = file_state().header;
    if (code == vxkf::kNotIndexedFile) {
      if (flags & kFlagMustExist) return code;
      // Only an OPEN that may create replaces what is not an indexed file.
      if (!(flags & kFlagOutput)) return code;
      create = true;
    } else if (code != kFmOk) {
      if (!(flags & kFlagOutput)) return code;
      create = true;
    } else if ((flags & kFlagOutput) || (header.flags & kFlagHeaderBuilt)) {
      create = true;
    } else if (header.flags & vxkf::kFlagInconsistent) {
      return kInconsistentFile;
    } else if (FmResultCode forgot = forget_dead_holders(holders_dead); forgot != kFmOk) {
      return forgot;
    } else if (header.update_opens != 0 && !holders_dead &&
               ((flags & kFlagExclusive) || !shared_between_processes())) {
      return kHeldInUpdate;
    }
  }
  if (create && (flags & kFlagMustExist) && !(flags & kFlagOutput)) return kFmFileNotFound;
  return kFmOk;
}

// A file that existed before is made empty again: its locks go with the old
// handle and are taken again on the new one.
FmResultCode recreate_os_file() {
  FmFile& file = *current_file().file;
  if (FmResultCode code = release_header_lock(); code != kFmOk) return code;
  drop_all_blocks();
  file_state().forget_block_knowledge();
  if (FmResultCode code = os_close(file.os); code != kFmOk) return code;
  if (FmResultCode code = os_create(file.os); code != kFmOk) return code;
  uint8_t mode = file.os.mode;
  if (FmResultCode code = take_open_mode_lock(file.os, mode & kAccessMask, mode & kSharingMask); code != kFmOk) {
    return code;
  }
  file_state().header_changed = true;
  return take_header_lock();
}

FmResultCode create_from(const OpenAttributes& a, bool created_here) {
  if (!(current_file().open->flags & (kOpenWrite | kOpenRewrite | kOpenDelete))) return kFmNoRight;
  IndexedFileState& state = file_state();
  state.header = vxkf::IndexedFileHeader{};
  state.header.record_compression = state.header.key_compression = 0;
  state.descriptors.clear();
  if (FmResultCode code = setup_code_set_for_create(a.code_set); code != kFmOk) return code;
  if (FmResultCode code = setup_collating_for_create(a.collating); code != kFmOk) return code;
  if (FmResultCode code = fill_header_for_create(a); code != kFmOk) return code;
  if (FmResultCode code = setup_buffers(); code != kFmOk) return code;
  if (!created_here) {
    if (FmResultCode code = recreate_os_file(); code != kFmOk) return code;
  }
  return create_indexed_file();
}

FmResultCode open_existing(const OpenAttributes& a, bool first) {
  if (first) {
    if (FmResultCode code = load_code_set(); code != kFmOk) return code;
    if (FmResultCode code = load_collating(); code != kFmOk) return code;
  } else if (FmResultCode code = refresh_header(); code != kFmOk) {
    return code;
  }
  bool refused = false;
  if (FmResultCode code = check_existing_header(a, refused); code != kFmOk) return code;
  operations().updates_refused = refused;
  if (FmResultCode code = apply_code_set_at_open(a.code_set); code != kFmOk) return code;
  return check_collating_at_open(a.collating);
}

FmResultCode open_indexed_file(void*) {
  OpenAttributes a = read_attributes();
  char name[kMaxName];
  name[0] = 0;
  uint32_t length = 0;
  FmResultCode code = check_open_attributes(a);
  if (code != kFmOk) {
    failure_answer(code, 0, name, length);
    return code;
  }
  uint32_t result_flags = 0;
  code = common_open(a.flags, name, &kIndexedDispatcher, kOrgIndexed, 0, result_flags, length);
  if (code != kFmOk) {
    failure_answer(code, 0, name, length);
    return code;
  }
  bool created_here = (result_flags & kOpenedCreatedFile) != 0;
  bool first = current_file().file->first_open == nullptr;
  code = register_open(a.flags, *a.max_record, a.largest_key, a.keys);
  if (code == kFmOk) code = attach_indexed_state();
  if (code == kFmOk) code = take_header_lock();
  bool create = false;
  if (code == kFmOk && first) code = decide_create(a.flags, created_here, create);
  if (code == kFmOk) code = create ? create_from(a, created_here) : open_existing(a, first);
  if (code == kFmOk && (a.flags & kFlagExtend) && (current_file().open->flags & kOpenWrite)) code = read_highest_key();
  if (code == kFmOk) code = count_open_at_open();
  if (code == kFmOk) code = release_header_lock();
  if (code != kFmOk) {
    release_header_lock();
    release_fm_open();
    end_file_use(created_here ? kEndDelete : 0);
    failure_answer(code, 0, name, length);
    return code;
  }
  bool absent_created = created_here && !(a.flags & (kFlagMustExist | kFlagOutput));
  answer(kFmOk, absent_created ? kFmInfoCreated : 0);
  open_answer();
  return kFmOk;
}

// Ends one OPEN: its record locks go, it leaves the header's count, and
// what it changed reaches the disk before the file may be closed.
FmResultCode end_open() {
  release_all_locks();
  FmResultCode result = stored_write_error();
  if (result == kFmOk) result = uncount_open_at_close();
  if (FmResultCode code = write_held_block(); result == kFmOk) result = code;
  if (file_state().header_changed) {
    FmResultCode code = take_header_lock();
    if (code == kFmOk) code = write_header();
    release_header_lock();
    if (result == kFmOk) result = code;
  }
  FmResultCode flushed = flush_blocks(kFlushWrite);
  if (result == kFmOk) result = flushed;
  if (result == kFmOk) journal_commit();
  release_fm_open();
  return result;
}

FmResultCode close_indexed(void*) {
  uint32_t options = number_parameter(kParmCloseOptions).value_or(0);
  FmResultCode result = end_open();
  FmResultCode code = end_file_use((options & kCloseDelete) ? kEndDelete : 0);
  if (result == kFmOk) result = code;
  answer(result);
  return result;
}

// UNREGISTER of the last client: every indexed OPEN still in the process is
// ended as CLOSE ends it, so that none stays counted in its file's header.
FmResultCode unregister_indexed(void*) {
  while (first_open_of(kOrgIndexed)) {
    if (current_file().open != nullptr) end_open();
    FmFile* file = current_file().file;
    if (file->first_open == nullptr) end_file_use((file->flags & kFileTemporary) ? kEndDelete : 0);
  }
  answer(kFmOk);
  return kFmOk;
}

}  // namespace

namespace {
// The indexed organization serves requests from the library's load on.
const bool installed_at_load = [] {
  install_indexed_organization(true);
  return true;
}();
}  // namespace

void install_indexed_organization(bool on) {
  install_slot(kOrgIndexed, kFnOpen, on ? open_indexed_file : nullptr);
  install_slot(kOrgIndexed, kFnClose, on ? close_indexed : nullptr);
  // Without the other slots no indexed OPEN can exist: the UNREGISTER
  // slot may stay.
  install_slot(kOrgIndexed, kFnUnregister, unregister_indexed);
  install_reading_slots(on);
  install_change_slots(on);
}

}  // namespace filekeeper::indexed
