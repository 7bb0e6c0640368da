/*
 * Turns the open flags of a request into an opened OsFile, an FmFile and an FmOpen, and ends their
 * use at CLOSE. common_open() works on a local OsFile until create_fm_file() makes the current
 * FmFile, or returns early with one the process already has. register_open() and open_answer()
 * then work on current_file(), in that order, since the answer reads its rights from the FmOpen.
 * end_file_use() works out the mode again from the opens still listed, or closes the file when the
 * list is empty.
 */
#include "files/manager/requests/open_subroutines.h"

#include <cstring>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/logs/operation_log.h"
#include "platform/os/files/file.h"

namespace filekeeper {
namespace {

// True for the read right alone. Flags without any right give false here, although rights_of()
// turns them into all four.
bool only_read(uint32_t flags) { return (flags & kFlagRights) == kFlagReadRight; }

uint32_t rights_of(uint32_t flags) {
  uint32_t rights = flags & kFlagRights;
  return rights == 0 ? kFlagRights : rights;
}

bool writes(const FmOpen& open) { return (open.flags & (kOpenWrite | kOpenRewrite | kOpenDelete)) != 0; }

uint8_t with_access(uint8_t mode, uint8_t access) {
  return static_cast<uint8_t>((mode & ~kAccessMask) | access);
}

// The value points into the message and need not end in a zero byte, so it has to be copied before
// the message changes.
bool scan_bytes(uint8_t id, const char*& value, uint32_t& length) {
  uint8_t* bytes = nullptr;
  if (!ScanParmType(id, &length, &bytes, nullptr)) return false;
  value = reinterpret_cast<const char*>(bytes);
  return true;
}

// Takes the open-mode lock of the file's mode, except for positional files
// opened for input, which announce nothing.
FmResultCode announce(OsFile& os, uint8_t organization) {
  if (organization == kOrgPositional && (os.mode & kAccessMask) == kAccessInput) return kFmOk;
  return take_open_mode_lock(os, os.mode & kAccessMask, os.mode & kSharingMask);
}

// Step 4: share an FmFile of the same file that the process already has.
// Answers kFmOk when shared, a code that ends the OPEN, or sets `try_next`.
FmResultCode share_existing(FmFile& file, uint32_t flags, uint8_t mode, char* working_name,
                            uint32_t& name_length, bool& shared) {
  shared = false;
  std::memcpy(working_name, file.os.full_name.data(), file.os.full_name_length);
  name_length = file.os.full_name_length;
  if (flags & kFlagMustBeNew) return kFmOpenConflict;
  bool some_writer = false;
  // Exclusive use works in both directions: an exclusive open already listed refuses this request,
  // and an exclusive request is refused by any listed open. Output without exclusive use is
  // refused too, as kFmOutputInUse.
  if (FmOpen* first = file.first_open) {
    if ((first->flags & kOpenExclusive) && (first->flags & (kOpenWrite | kOpenRewrite | kOpenDelete | kOpenRead))) {
      return kFmLockConflict;
    }
    if (flags & kFlagExclusive) return conflict_code(flags);
    for (FmOpen* open = first; open != nullptr; open = open->next) {
      if (open->flags & kOpenExclusive) return kFmLockConflict;
      some_writer |= writes(*open);
    }
    if (flags & kFlagOutput) return conflict_code(flags);
  }
  bool can_share = is_disk(file.os)
                       ? (file.flags & kFileHeldExclusively) != 0 || (file.os.flags & 0x18) == 0
                       : (file.os.mode & kAccessMask) == (mode & kAccessMask);
  // kFmOk with `shared` still false sends the loop in common_open() back to find_fm_file().
  if (!can_share) return kFmOk;
  shared = true;
  bool exclusive = (flags & kFlagExclusive) != 0;
  // These cases keep the file's mode and lock as they are. The change below can fail with `shared`
  // already true, so the caller must test the code first.
  if (some_writer || file.os.mode == mode || file.organization == kOrgPositional) {
    if (file.organization == kOrgPositional && exclusive) file.flags |= kFileExclusiveOpen;
    return kFmOk;
  }
  if (FmResultCode code = change_open_mode_lock(file.os, mode); code != kFmOk) return code;
  if (exclusive) file.flags |= kFileExclusiveOpen;
  return kFmOk;
}

}  // namespace

// Flags 0 give kShareAll with kAccessInputOutput; 0x2080, write and exclusive, gives
// kShareExclusive with kAccessOutput. Two rights together, such as write and rewrite, also give
// input-output.
uint8_t open_mode_of(uint32_t flags) {
  uint8_t sharing = (flags & kFlagOutput)      ? kShareExclusive
                    : !(flags & kFlagExclusive) ? kShareAll
                    : only_read(flags)          ? uint8_t{0x30}
                                                : kShareExclusive;
  uint32_t rights = rights_of(flags);
  uint8_t access = rights == kFlagReadRight    ? kAccessInput
                   : rights == kFlagWriteRight ? kAccessOutput
                                               : kAccessInputOutput;
  return static_cast<uint8_t>(sharing | access);
}

// 0x10000 gives kFmOutputInUse; 0x10080 and 0x80 give kFmLockConflict.
FmResultCode conflict_code(uint32_t flags) {
  return (flags & kFlagOutput) && !(flags & kFlagExclusive) ? kFmOutputInUse : kFmLockConflict;
}

// Puts a number up to 15 into one hex digit of the code. Outside kFmPermanentClass, 0x0090 with 3
// becomes 0x0390, 20 counts as 15, and a digit already in use, as in 0x0790, yields 0x20A0.
FmResultCode numbered_code(FmResultCode code, uint32_t number) {
  if (number > 15) number = 15;
  int shift = (code & 0xFF) == kFmPermanentClass ? 16 : 8;
  if (((code >> shift) & 0xF) != 0) return 0x20A0;
  return code + (number << shift);
}

FmResultCode common_open(uint32_t flags, char* working_name, const void* dispatcher, uint8_t organization,
                         uint32_t extra_length, uint32_t& result_flags, uint32_t& name_length) {
  result_flags = 0;
  name_length = 0;
  working_name[0] = 0;
  OsFile os{};
  // The calls on `os` make it the current file, which the exported file
  // calls log against after this open: never leave them this local one.
  struct ForgetLocal {
    OsFile& file;
    ~ForgetLocal() {
      if (current_os_file() == &file) set_current_os_file(nullptr);
    }
  } forget_local{os};
  uint8_t mode = open_mode_of(flags);
  os.mode = mode;
  os.calls = system_calls();
  os.handle = kInvalidOsHandle;
  if (flags & kFlagSharedRecordLocks) os.state |= kOsSharedLocks;

  const char* name = nullptr;
  uint32_t length = 0;
  bool literal = scan_bytes(kParmLiteralName, name, length);
  bool opened_here = false;
  // Undoes what this call has done so far: closes the handle, then deletes a file it created. It
  // tests kOsOpen besides `opened_here` because a failed reopen can leave the OsFile closed. The
  // two result flags are cleared so that the caller does not undo the same things again.
  auto fail = [&](FmResultCode code) {
    if (opened_here && (os.state & kOsOpen) && !(result_flags & kOpenedDevice200)) os_close(os);
    if (result_flags & kOpenedCreatedFile) os_delete(os);
    free_operation_log_setting(os);
    result_flags &= ~(kOpenedNewFmFile | kOpenedCreatedFile);
    return code;
  };

  // The first pass of open_request() adds kFlagMustExist, so a temporary file is created in the
  // second pass, not in the first.
  if ((flags & kFlagTemporary) && !(flags & kFlagMustExist) && !literal) {
    if (!scan_bytes(kParmAssignName, name, length)) return kFmFileNotFound;
    uint32_t count = length < kMaxName ? length : kMaxName;
    std::memcpy(os.working_name.data(), name, count < kMaxName - 1 ? count : kMaxName - 1);
    os.working_name[count < kMaxName - 1 ? count : kMaxName - 1] = 0;
    if (FmResultCode code = os_create_temporary(os); code != kFmOk) return code;
    opened_here = true;
    result_flags |= kOpenedCreatedFile;
    uint32_t full = 0;
    full_path_name(os.working_name.data(), os.full_name.data(), full);
    os.full_name_length = full;
    if (FmResultCode code = announce(os, organization); code != kFmOk) return fail(code);
  } else {
    if (ScanParmType(kParmNoSearch, nullptr, nullptr, nullptr)) return kFmFileNotFound;
    if (!literal && !scan_bytes(kParmAssignName, name, length)) return kFmFileNotFound;
    if (length >= kMaxName - 1) return kFmFileNotFound;
    std::memcpy(os.working_name.data(), name, length);
    os.working_name[length] = 0;
    // A value may carry its own terminator.
    os.working_name_length = static_cast<uint32_t>(std::strlen(os.working_name.data())) + 1;

    // Step 4: the process may have the file already.
    if (auto identity = platform::os::file_identity(std::string(os.working_name.data()))) {
      // The probe carries an identity and no name, so the search does not depend on spelling. A
      // shared file returns with `result_flags` 0, which tells it from a new FmFile.
      OsFile probe{};
      probe.identity = *identity;
      probe.has_identity = true;
      current_file() = CurrentFile{};
      for (;;) {
        bool found = false;
        FmResultCode code = find_fm_file(probe, dispatcher, organization, found);
        if (!found) break;
        if (code != kFmOk) return code;
        bool shared = false;
        code = share_existing(*current_file().file, flags, mode, working_name, name_length, shared);
        if (code != kFmOk) return code;
        if (shared) return kFmOk;
      }
    }
  }

  if (!(result_flags & (kOpenedCreatedFile | kOpenedDevice200))) {
    // These organizations ask for an input-output handle even for a read-only OPEN;
    // register_open() still limits the rights to those in the flags.
    if (organization == kOrgIndexed || organization == kOrgRelative ||
        (organization == kOrgSequential && (flags & kFlagSequentialInputOutput))) {
      os.mode = with_access(os.mode, kAccessInputOutput);
    }
    // The file's operation log decides whether its system calls are logged.
    read_operation_log_setting(os);
    os.calls = (os.log_flags & kLogSystemCalls) ? logged_calls() : system_calls();
    uint32_t device_flags = 0;
    std::string requested(os.working_name.data());
    if (FmResultCode code = os_open_by_name(os, requested.c_str(), static_cast<uint32_t>(requested.size() + 1),
                                            device_flags);
        code != kFmOk) {
      return fail(code);
    }
    // kFmOk alone does not mean that the file is open; kOsOpen tells. A file that did not open
    // goes on to the kFlagMustExist test or to os_create() below.
    opened_here = (os.state & kOsOpen) != 0;
    // Saved because the system can refuse the wider open, for instance on a file with read
    // permission alone; the second os_open_existing() then goes back to this mode.
    uint8_t requested_mode = os.mode;
    if (opened_here && organization == kOrgSequential && is_disk(os) &&
        (mode & kAccessMask) != kAccessInputOutput && (os.mode & kAccessMask) != kAccessInputOutput) {
      // Sequential files are held for input-output when the system allows,
      // so that a later OPEN of the process can share the handle.
      os_close(os);
      os.mode = with_access(os.mode, kAccessInputOutput);
      if (os_open_existing(os) != kFmOk) {
        os.mode = requested_mode;
        if (FmResultCode code = os_open_existing(os); code != kFmOk) return fail(code);
      }
    }
    if (opened_here) {
      FmResultCode code = announce(os, organization);
      if (code == kFmLockConflict && (flags & kFlagOutput) && !(flags & kFlagExclusive)) {
        os.mode = 0x42;
        return fail(kFmOutputInUse);
      }
      if (code != kFmOk) return fail(code);
    }
    if (device_flags & 0x02) result_flags |= kOpenedDevice400;
    bool record_organization = organization != kOrgSequential || (flags & kFlagSequentialInputOutput);
    if (record_organization && opened_here && !is_disk(os)) return fail(kFmNotADisk);
    if (record_organization && !opened_here && (result_flags & kOpenedDevice400)) return fail(kFmNotADisk);

    if (opened_here) {
      // The file exists although it must be new: fail() closes the handle but leaves the file, as
      // kOpenedCreatedFile is not set.
      if (flags & kFlagMustBeNew) return fail(kFmOpenConflict);
    } else if ((flags & kFlagMustExist) || os.device_type == kDevicePort) {
      // A port that would not open is never made as a file of its name.
      return fail(kFmFileNotFound);
    } else {
      bool exclusive_create =
          organization == kOrgIndexed || organization == kOrgPositional || (flags & kFlagExclusive);
      os.mode = exclusive_create ? 0x12 : 0x42;
      // kOpenedCreatedFile is set after os_create() succeeds and before announce(): a failed
      // create deletes nothing, while a failed lock removes the file just made.
      if (FmResultCode code = os_create(os); code != kFmOk) return fail(code);
      opened_here = true;
      result_flags |= kOpenedCreatedFile;
      if (FmResultCode code = announce(os, organization); code != kFmOk) return fail(code);
      uint32_t full = 0;
      full_path_name(os.working_name.data(), os.full_name.data(), full);
      os.full_name_length = full;
    }
  }

  if (FmResultCode code = create_fm_file(os, extra_length, dispatcher, organization); code != kFmOk) {
    // fail() needs kOsOpen to close the handle, so the bit is set here whatever state
    // create_fm_file() left behind.
    os.state |= kOsOpen;
    return fail(code);
  }
  result_flags |= kOpenedNewFmFile;
  FmFile& file = *current_file().file;
  if (result_flags & kOpenedDevice200) file.record_format |= 0x10;
  if (result_flags & kOpenedDevice400) file.record_format |= 0x08;
  if (flags & kFlagTemporary) file.flags |= kFileTemporary;
  if (flags & kFlagExclusive) file.flags |= kFileExclusiveOpen;
  // kFileHeldExclusively makes end_file_use() keep kShareExclusive and full_sharing() return
  // without a change.
  if ((organization == kOrgSequential && (file.record_format & 0x10)) || !is_disk(file.os)) {
    file.flags |= kFileHeldExclusively;
  }
  std::memcpy(working_name, file.os.full_name.data(), file.os.full_name_length);
  name_length = file.os.full_name_length;
  return kFmOk;
}

// Needs a current FmFile. One held for input drops the three changing rights: 0x2800 leaves read
// alone, and 0x2000 leaves nothing and gives kFmNoRight. With neither access flag set, the open
// gets both sequential and random access.
FmResultCode register_open(uint32_t flags, uint32_t record_length, uint32_t key_length, uint32_t keys,
                           uint32_t data_length) {
  FmFile* file = current_file().file;
  uint32_t rights = rights_of(flags);
  bool may_change = (file->os.mode & kAccessMask) != kAccessInput;
  uint32_t open_flags = 0;
  if (may_change && (rights & kFlagWriteRight)) open_flags |= kOpenWrite;
  if (may_change && (rights & kFlagRewriteRight)) open_flags |= kOpenRewrite;
  if (may_change && (rights & kFlagDeleteRight)) open_flags |= kOpenDelete;
  if (rights & kFlagReadRight) open_flags |= kOpenRead;
  if (open_flags == 0) return kFmNoRight;
  uint32_t access = flags & (kFlagSequentialAccess | kFlagRandomAccess);
  if (access == 0 || (access & kFlagSequentialAccess)) open_flags |= kOpenSequential;
  if (access == 0 || (access & kFlagRandomAccess)) open_flags |= kOpenRandom;
  if (flags & kFlagExclusive) open_flags |= kOpenExclusive;
  return create_fm_open(open_flags, record_length, key_length, keys, data_length);
}

// Needs both a current file and a current open. The placeholder has to be four bytes long for
// finish_success() to write the id over it. An open for reading and writing reports 0x08 | 0x20 =
// 0x28 before the bits that depend on the file are added.
void open_answer() {
  FmFile& file = *current_file().file;
  FmOpen& open = *current_file().open;
  BldNumParm(kParmOrganization, file.organization);
  uint8_t placeholder[4] = {};
  BldStrParm(kParmFileId, 4, placeholder);
  uint32_t rights = 0;
  if (open.flags & kOpenDelete) rights |= 0x04;
  if (open.flags & kOpenRewrite) rights |= 0x10;
  if (open.flags & kOpenWrite) rights |= 0x20;
  if (open.flags & kOpenRead) rights |= 0x08;
  if (file.organization == kOrgSequential && (file.record_format & 0x02)) rights |= 0x80;
  if (file.flags & kFilePrivateBuffer) rights |= 0x03;
  if (file.os.device_type == kDeviceRemovable) rights |= 0x100;
  BldNumParm(kParmOpenRights, rights);
}

void failure_answer(FmResultCode code, FmResultCode information, const char* name, uint32_t length) {
  if ((code & 0xFF) == 0x24) code = 0x6194;
  answer(code, code == kFmOk ? information : 0);
  // A length that counts the terminator is cut by one; testing for 0 first keeps name[length - 1]
  // in range.
  if (length != 0 && name[length - 1] == 0) --length;
  if (length != 0) BldStrParm(kParmLiteralName, length, name);
}

// The FmOpen that ends must be off the list before this call, since the opens found here are taken
// as the ones that stay.
FmResultCode end_file_use(uint32_t bits) {
  FmFile* file = current_file().file;
  if (file == nullptr) return kFmOk;
  if (file->first_open != nullptr) {
    bool some_writer = false, exclusive_writer = false, exclusive_reader = false;
    for (FmOpen* open = file->first_open; open != nullptr; open = open->next) {
      some_writer |= writes(*open);
      if (open->flags & kOpenExclusive) (writes(*open) ? exclusive_writer : exclusive_reader) = true;
    }
    uint8_t sharing = exclusive_writer ? kShareExclusive : exclusive_reader ? kShareReadOnly : kShareAll;
    if (sharing == kShareAll) {
      file->flags &= ~kFileExclusiveOpen;
      if (!(file->flags & kFileHeldExclusively)) file->os.device_type &= ~0x20;
    }
    if (file->flags & kFileHeldExclusively) sharing = kShareExclusive;
    // One remaining reader without exclusive use needs kAccessInput | kShareAll, unless the file
    // is held exclusively; a remaining writer raises the access to input-output. A mode that
    // already fits leaves the lock untouched.
    uint8_t needed = static_cast<uint8_t>((some_writer ? kAccessInputOutput : kAccessInput) | sharing);
    if ((file->os.mode & (kAccessMask | kSharingMask)) == needed) return kFmOk;
    if (file->organization == kOrgSequential && (file->record_format & 0x08)) return kFmOk;
    if (file->organization == kOrgPositional && (file->os.mode & kAccessMask) == kAccessInput) return kFmOk;
    if (!(file->os.state & kOsOpen) && file->deferred_error != kFmOk) return file->deferred_error;
    return change_open_mode_lock(file->os, needed);
  }
  // No open is left. The blocks are dropped even when kEndKeepOpen then keeps the file and its
  // FmFile.
  drop_all_blocks();
  if (bits & kEndKeepOpen) return kFmOk;
  // Close comes before delete, and a failure stops neither the next step nor release_fm_file();
  // the first error is the one returned.
  FmResultCode first_error = kFmOk;
  if (file->os.state & kOsOpen) first_error = os_close(file->os);
  if ((bits & kEndDelete) || (file->flags & kFileTemporary)) {
    FmResultCode deleted = os_delete(file->os);
    if (first_error == kFmOk) first_error = deleted;
  }
  release_fm_file();
  return first_error;
}

FmResultCode full_sharing() {
  FmFile* file = current_file().file;
  if (file == nullptr || (file->flags & (kFileHeldExclusively | kFileExclusiveOpen)) ||
      (file->organization == kOrgSequential && (file->record_format & 0x10)) || !is_disk(file->os) ||
      (file->os.mode & kSharingMask) == kShareAll) {
    return kFmOk;
  }
  // Sharing is fixed when a handle is opened, so the new mode takes a close and a reopen, after
  // which the open-mode lock is announced again. If the reopen fails, the changed mode stays in
  // the FmFile.
  file->os.mode = static_cast<uint8_t>((file->os.mode & kAccessMask) | kShareAll);
  os_close(file->os);
  if (FmResultCode code = os_open_existing(file->os); code != kFmOk) return code;
  return announce(file->os, file->organization);
}

}  // namespace filekeeper
