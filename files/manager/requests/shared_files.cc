/*
 * Keeps the process's list of FmFiles, the FmOpens chained from each and the record-lock table
 * inside each open. Most functions work through current_file(): create_fm_open needs the file that
 * find_fm_file or create_fm_file made current, and an open must be released before its file
 * because it points back to it. The walk over opens is shared state too, and both release
 * functions adjust it so that it never refers to freed memory. The side-file functions only choose
 * names and judge what lies under them.
 */
#include "files/manager/requests/shared_files.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/library/cells.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/logs/operation_log.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_permissions.h"

namespace filekeeper {
namespace {

FmFile* files_head = nullptr;

// Here open is the next one to hand out, not the one last handed out. A null open can mean that
// the file is untouched or that its opens are used up; started tells the two apart.
struct OpenWalk {
  FmFile* file = nullptr;
  FmOpen* open = nullptr;
  bool started = false;
};
OpenWalk walk;

uint32_t even(uint32_t length) { return (length + 1) & ~1u; }

// The last byte of the record has to lie below the limit: offset 100 with length 10 ends at byte
// 109, so the limit must be at least 110.
bool record_lockable(const FmFile& file, const RecordLockEntry& entry) {
  return entry.offset + entry.length - 1 < file.os.lockable_limit;
}

bool locks_in_system(const FmFile& file) {
  return (file.flags & (kFileHeldExclusively | kFileExclusiveOpen)) == 0;
}

// The indexed work areas an OPEN needs, in their order, with their lengths.
struct AreaPlan {
  uint32_t lengths[7] = {};
  uint32_t inside_total = 0;
  bool data_inside = false;
};

// Lengths are rounded up to even, so areas laid end to end keep even offsets. With read and
// rewrite, r=81, k=10, n=2 and d=100, the lengths are 82, 10, 0, 8, 8, 82 and 100. The first six
// add up to 190; the data area joins them, making 290, only if FmOpen and all areas together stay
// within kMaxInsideAllocation. Otherwise create_fm_open allocates it separately.
AreaPlan plan_areas(uint32_t flags, uint32_t r, uint32_t k, uint32_t n, uint32_t d) {
  bool read = flags & kOpenRead, write = flags & kOpenWrite, rewrite = flags & kOpenRewrite,
       remove = flags & kOpenDelete, sequential = flags & kOpenSequential;
  AreaPlan plan;
  plan.lengths[0] = read && r > 0 ? even(r) : 0;
  plan.lengths[1] = read && (rewrite || remove) && k > 0 ? even(k) : 0;
  plan.lengths[2] = write && sequential && k > 0 ? even(k) : 0;
  plan.lengths[3] = (rewrite || remove) && n > 0 ? even(4 * n) : 0;
  plan.lengths[4] = (write || rewrite) && n > 0 ? even(4 * n) : 0;
  plan.lengths[5] = r > 0 ? even(r) : 0;
  plan.lengths[6] = (rewrite || remove) && d > 0 ? even(d) : 0;
  for (int i = 0; i < 6; ++i) plan.inside_total += plan.lengths[i];
  uint64_t with_data = uint64_t{sizeof(FmOpen)} + plan.inside_total + plan.lengths[6];
  plan.data_inside = plan.lengths[6] != 0 && with_data <= kMaxInsideAllocation;
  if (plan.data_inside) plan.inside_total += plan.lengths[6];
  return plan;
}

}  // namespace

FmFile* first_fm_file() { return files_head; }

FmResultCode find_fm_file(const OsFile& os, const void* dispatcher, uint8_t organization, bool& found) {
  CurrentFile& current = current_file();
  // A search for a new file has to begin with no current file, or the entries up to and including
  // the current one are skipped. A match of another dispatcher or organization still becomes
  // current and sets found; only the code differs.
  FmFile* start = current.file != nullptr ? current.file->next : files_head;
  for (FmFile* file = start; file != nullptr; file = file->next) {
    if (!same_file(file->os, os)) continue;
    current.file = file;
    found = true;
    return file->dispatcher == dispatcher && file->organization == organization ? kFmOk
                                                                                 : kFmOpenOtherOrganization;
  }
  current.file = nullptr;
  found = false;
  return kFmOk;
}

FmResultCode create_fm_file(OsFile& os, uint32_t extra_length, const void* dispatcher, uint8_t organization) {
  bool indexed = organization == kOrgIndexed;
  uint32_t extra = indexed ? even(extra_length) : 0;
  void* memory;
  if (ALLOCATE_MEMORY(sizeof(FmFile) + extra, kOwnerSharedFile, &memory) != kFmOk) return kFmNoMemoryForOpen;
  auto* file = new (memory) FmFile{};
  // The copy is taken while the open bit is still set, so the file's own OsFile stays open when
  // the caller's is marked closed.
  file->os = os;
  os.state &= ~kOsOpen;  // the handle belongs to the copy now
  file->dispatcher = dispatcher;
  file->organization = organization;
  if (indexed) {
    file->area_counter = 1;
    if (extra != 0) {
      file->flags |= kFileExtraInside;
      file->extra_area = reinterpret_cast<uint8_t*>(file + 1);
    }
  }
  file->next = files_head;
  files_head = file;
  current_file().file = file;
  return kFmOk;
}

// Unlinks the file before freeing what it owns. Its FmOpens are not freed here and would keep a
// pointer to freed memory, so they have to be gone already.
void release_fm_file() {
  FmFile* file = current_file().file;
  if (file == nullptr) return;
  for (FmFile** link = &files_head; *link != nullptr; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      break;
    }
  }
  // A walk standing on this file ends here: next_open_of then answers false until first_open_of
  // starts it anew.
  if (walk.file == file) walk = OpenWalk{};
  // Calls made outside a request (the exported file calls) log against the
  // current file: never against one that is gone.
  if (current_os_file() == &file->os) set_current_os_file(nullptr);
  free_operation_log_setting(file->os);
  if (file->indexed_header != nullptr) {
    indexed::destroy_indexed_file_state(file->indexed_header);
    DEALLOCATE_MEMORY(file->indexed_header);
  }
  if (file->second_area != nullptr) DEALLOCATE_MEMORY(file->second_area);
  // An inside extra area is part of the FmFile allocation and goes with it; freeing it by itself
  // would pass a pointer into the middle of a block.
  if (file->extra_area != nullptr && (file->flags & kFileExtraInside) == 0) DEALLOCATE_MEMORY(file->extra_area);
  DEALLOCATE_MEMORY(file);
  current_file().file = nullptr;
}

std::string side_file_name(const FmFile& file, const char* suffix) {
  const char* name = file.os.full_name[0] != 0 ? file.os.full_name.data() : file.os.working_name.data();
  if (name[0] == 0) return std::string();
  // Beside the file the name leads to, so that a process that opens the
  // file under another name (a symbolic link to it) finds what a process
  // killed in a change left there; beside the name itself where this
  // process may not make files in the folder of the file it leads to, as
  // before links were followed, so that a link into such a folder keeps
  // working.
  // Chosen once for the open file: the answer stays while it is open.
  std::array<char, kMaxName>& base = file.os.side_file_base;
  if (base[0] == 0) {
    // The lower bound of 1 keeps the root folder: "/orders" has its last slash at 0 and gives "/",
    // while "/data/orders" has it at 5 and gives "/data". The strict size test leaves room for the
    // terminating zero.
    std::string chosen = name;
    // A resolved path is absolute: its folder ends at its last '/'.
    if (std::optional<std::string> path = platform::os::resolved_path(name);
        path && path->size() < base.size() &&
        platform::os::may_make_files_in(path->substr(0, std::max<size_t>(path->rfind('/'), 1)))) {
      chosen = *path;
    }
    std::memcpy(base.data(), chosen.c_str(), chosen.size() + 1);
  }
  return std::string(base.data()) + suffix;
}

namespace {

enum class SideFileState { kNone, kOurs, kUsers };

// What lies under a side file's name (side_file_is_ours): nothing, what may
// be taken for the side file, or a file of the user's own.
SideFileState side_file_state(const std::string& name, std::string_view magic) {
  namespace os = platform::os;
  // Something that is no plain file (a folder, a pipe whose open would
  // wait for a writer) is never a side file.
  std::optional<os::FileStatus> status = os::file_status(name);
  if (!status) return SideFileState::kNone;
  if (status->kind != os::FileKind::kRegular) return SideFileState::kUsers;
  os::FileHandle handle = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (handle == os::kInvalidFile) return SideFileState::kOurs;
  constexpr uint32_t kHeadBytes = 48;
  uint8_t head[kHeadBytes];
  uint32_t length = 0;
  bool read = os::file_read_positioned(handle, 0, head, kHeadBytes, &length);
  os::file_close(handle);
  if (!read) return SideFileState::kOurs;
  // Comparing only what both sides hold lets a header cut short still count: 3 bytes read are
  // checked against the first 3 of magic. An empty file compares zero bytes and so counts as ours.
  size_t compared = std::min<size_t>(length, magic.size());
  if (std::memcmp(head, magic.data(), compared) == 0) return SideFileState::kOurs;
  bool void_head = std::all_of(head, head + length, [](uint8_t byte) { return byte == 0; });
  return void_head ? SideFileState::kOurs : SideFileState::kUsers;
}

}  // namespace

bool side_file_is_ours(const std::string& name, std::string_view magic) {
  return side_file_state(name, magic) != SideFileState::kUsers;
}

bool side_file_there(const std::string& name, std::string_view magic) {
  return side_file_state(name, magic) == SideFileState::kOurs;
}

FmResultCode create_fm_open(uint32_t flags, uint32_t record_length, uint32_t key_length, uint32_t keys,
                            uint32_t data_length) {
  FmFile* file = current_file().file;
  if (file == nullptr) return kFmNoMemoryForOpen;
  AreaPlan plan;
  if (file->organization == kOrgIndexed) plan = plan_areas(flags, record_length, key_length, keys, data_length);
  void* memory;
  if (ALLOCATE_MEMORY(sizeof(FmOpen) + plan.inside_total, kOwnerOpen, &memory) != kFmOk) {
    return kFmNoMemoryForOpen;
  }
  auto* open = new (memory) FmOpen{};
  uint8_t* next_area = reinterpret_cast<uint8_t*>(open + 1);
  uint8_t** areas[7] = {&open->areas.first_record, &open->areas.first_key, &open->areas.second_key,
                        &open->areas.key_positions, &open->areas.second_key_positions,
                        &open->areas.second_record, &open->areas.data};
  // The order of this array must match plan.lengths, since each index takes its slice from the
  // memory behind FmOpen. Absent areas stay null and use no space; an inside data area takes what
  // is left at the end.
  for (int i = 0; i < 6; ++i) {
    if (plan.lengths[i] == 0) continue;
    *areas[i] = next_area;
    next_area += plan.lengths[i];
  }
  uint32_t work_flags = plan.inside_total != 0 ? kOpenWorkAreas : 0;
  if (plan.lengths[6] != 0) {
    if (plan.data_inside) {
      open->areas.data = next_area;
      work_flags |= kOpenDataAreaInside;
    } else {
      void* data;
      if (ALLOCATE_MEMORY(plan.lengths[6], kOwnerOpen, &data) != kFmOk) {
        // The open is not linked or current yet, so freeing this one block undoes everything.
        DEALLOCATE_MEMORY(open);
        return kFmNoMemoryForOpen;
      }
      open->areas.data = static_cast<uint8_t*>(data);
    }
  }
  open->file = file;
  open->flags = flags | work_flags;
  open->state = kOpenStateCreated;
  open->next = file->first_open;
  file->first_open = open;
  current_file().open = open;
  return kFmOk;
}

// Frees the lock table without unlocking anything in the system. Ranges still locked there have to
// be let go first with release_all_record_locks, while the table can still name them.
void release_fm_open() {
  FmOpen* open = current_file().open;
  if (open == nullptr) return;
  for (FmOpen** link = &open->file->first_open; *link != nullptr; link = &(*link)->next) {
    if (*link == open) {
      *link = open->next;
      break;
    }
  }
  // The walk may already point at this open as its next; moving it on keeps next_open_of valid.
  if (walk.open == open) walk.open = open->next;
  for (RecordLockBlock* block = open->locks.next; block != nullptr;) {
    RecordLockBlock* next = block->next;
    DEALLOCATE_MEMORY(block);
    block = next;
  }
  if (open->areas.data != nullptr && (open->flags & kOpenDataAreaInside) == 0) {
    DEALLOCATE_MEMORY(open->areas.data);
  }
  if (open->organization_data != nullptr) {
    if (open->file->organization == kOrgIndexed) indexed::destroy_indexed_open_state(open->organization_data);
    DEALLOCATE_MEMORY(open->organization_data);
  }
  DEALLOCATE_MEMORY(open);
  current_file().open = nullptr;
}

// Fills the first block with room, so places freed by removals are used again before a new block
// is chained; with no removals, the 11th lock allocates the second block. Offsets are not checked
// for duplicates: locking one twice makes two entries.
FmResultCode add_record_lock(FmOpen* open, uint64_t offset, uint32_t length) {
  RecordLockBlock* block = &open->locks;
  while (block->used == kLocksPerBlock && block->next != nullptr) block = block->next;
  if (block->used == kLocksPerBlock) {
    void* memory;
    if (FmResultCode code = ALLOCATE_MEMORY(sizeof(RecordLockBlock), kOwnerLockList, &memory); code != kFmOk) {
      return code;
    }
    block->next = new (memory) RecordLockBlock{};
    block = block->next;
  }
  block->entries[block->used++] = RecordLockEntry{offset, length, 0};
  ++open->lock_count;
  return kFmOk;
}

// Matches the starting offset only; overlapping ranges do not count. The pointer is good until a
// removal shifts the entries.
RecordLockEntry* find_record_lock(FmOpen* open, uint64_t offset) {
  for (RecordLockBlock* block = &open->locks; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->used; ++i) {
      if (block->entries[i].offset == offset) return &block->entries[i];
    }
  }
  return nullptr;
}

FmResultCode remove_record_lock(FmOpen* open, uint64_t offset) {
  for (RecordLockBlock* block = &open->locks; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->used; ++i) {
      if (block->entries[i].offset != offset) continue;
      // Closes the gap so that entries stay at the front: with 4 used and i=1, two entries move
      // down and the fourth is cleared. An emptied block stays chained for later locks.
      std::memmove(&block->entries[i], &block->entries[i + 1], (block->used - i - 1) * sizeof(RecordLockEntry));
      block->entries[--block->used] = RecordLockEntry{};
      --open->lock_count;
      return kFmOk;
    }
  }
  return kFmLockNotHeld;
}

void release_all_record_locks(bool remove) {
  FmOpen* open = current_file().open;
  if (open == nullptr) return;
  FmFile& file = *open->file;
  auto unlock = [&](const RecordLockEntry& entry) {
    if (locks_in_system(file) && record_lockable(file, entry)) os_unlock_record(file.os, entry.length, entry.offset);
  };
  if (remove) {
    // Each removal reshapes the table: start again from its first entry.
    while (open->lock_count != 0) {
      RecordLockBlock* block = &open->locks;
      while (block->used == 0 && block->next != nullptr) block = block->next;
      if (block->used == 0) break;
      // A copy is needed because the removal shifts or clears this slot before unlock reads the
      // range.
      RecordLockEntry entry = block->entries[0];
      remove_record_lock(open, entry.offset);
      unlock(entry);
    }
    return;
  }
  for (RecordLockBlock* block = &open->locks; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->used; ++i) unlock(block->entries[i]);
  }
}

FmResultCode test_all_record_locks() {
  FmOpen* open = current_file().open;
  if (open == nullptr) return kFmOk;
  FmFile& file = *open->file;
  for (RecordLockBlock* block = &open->locks; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->used; ++i) {
      const RecordLockEntry& entry = block->entries[i];
      // An entry beyond the lockable limit never reaches the system call and fails with this
      // starting value. A refusal without an error is given the same code.
      FmResultCode code = kFmBeyondDisk;
      uint16_t granted = 0;
      if (record_lockable(file, entry)) code = os_lock_record(file.os, entry.length, entry.offset, 5, granted);
      if (code == kFmOk && !granted) code = kFmBeyondDisk;
      if (code != kFmOk) {
        release_all_record_locks(true);
        return code;
      }
    }
  }
  return kFmOk;
}

bool first_open_of(uint8_t organization) {
  walk = OpenWalk{files_head, nullptr, false};
  return next_open_of(organization);
}

bool next_open_of(uint8_t organization) {
  CurrentFile& current = current_file();
  while (walk.file != nullptr) {
    FmFile* file = walk.file;
    if (file->organization != organization) {
      walk = OpenWalk{file->next, nullptr, false};
      continue;
    }
    if (!walk.started) {
      walk.started = true;
      walk.open = file->first_open;
      // The walk moves past a file without opens before returning, so the file is handed out once
      // and not again on the next call.
      if (walk.open == nullptr) {
        walk = OpenWalk{file->next, nullptr, false};
        current = CurrentFile{file, nullptr};
        return true;
      }
    }
    if (walk.open != nullptr) {
      current = CurrentFile{file, walk.open};
      // Stepping on before the return lets the caller release the open it was just given.
      walk.open = walk.open->next;
      return true;
    }
    walk = OpenWalk{file->next, nullptr, false};
  }
  return false;
}

}  // namespace filekeeper
