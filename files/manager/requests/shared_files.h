// Shared files and opens. However often a process opens one physical file,
// the file manager keeps one FmFile for it (one handle, one lock map entry
// per process) and one FmOpen per OPEN. Every FmOpen keeps the table of the
// record locks it holds. The organizations work on the current FmFile and
// FmOpen (current_file() of dispatch.h), which the frame sets before it calls
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/manager/requests/dispatch.h"
#include "files/manager/filekeeper.h"
#include "files/manager/os/os_file.h"

namespace filekeeper {

// FmFile flags
inline constexpr uint32_t kFileHeldExclusively = 0x0004;  // record locks stay out of the system
inline constexpr uint32_t kFileExclusiveOpen = 0x0040;
inline constexpr uint32_t kFilePrivateBuffer = 0x0080;
inline constexpr uint32_t kFileTemporary = 0x0800;
inline constexpr uint32_t kFileExtraInside = 0x1000;
inline constexpr uint32_t kFileWriteBackError = 0x4000;
inline constexpr uint32_t kFileWriteBackReported = 0x8000;

// FmOpen flags
inline constexpr uint32_t kOpenWrite = 0x0001;
inline constexpr uint32_t kOpenRewrite = 0x0002;
inline constexpr uint32_t kOpenRead = 0x0004;
inline constexpr uint32_t kOpenDelete = 0x0008;
inline constexpr uint32_t kOpenRandom = 0x0010;
inline constexpr uint32_t kOpenSequential = 0x0020;
inline constexpr uint32_t kOpenExclusive = 0x0800;
inline constexpr uint32_t kOpenWorkAreas = 0x1000;
inline constexpr uint32_t kOpenDataAreaInside = 0x2000;
// FmOpen flags of the record-lock service and of the sequential records.
inline constexpr uint32_t kOpenSingleLock = 0x0100;     // the last lock is a mode-1 lock that goes by itself
inline constexpr uint32_t kOpenCurrentRecord = 0x0200;  // a READ succeeded, no WRITE or REWRITE since
inline constexpr uint32_t kOpenCurrentLock = 0x4000;    // the lock range is locked by this open
inline constexpr uint32_t kOpenSkipMark = 0x10000;      // a byte-order mark waits to be skipped

inline constexpr uint8_t kOpenStateCreated = 3;
inline constexpr uint32_t kLocksPerBlock = 10;
inline constexpr uint32_t kMaxInsideAllocation = 65280;
inline constexpr FmResultCode kFmLockNotHeld = 0x130;

struct RecordLockEntry {
  uint64_t offset;   // of the record in the file
  uint32_t length;
  uint32_t reserved;
};
static_assert(sizeof(RecordLockEntry) == 16);

struct RecordLockBlock {
  RecordLockBlock* next;
  uint32_t used;     // entries fill the front without gaps
  uint32_t reserved;
  RecordLockEntry entries[kLocksPerBlock];
};

struct FmFile {
  FmFile* next;             // all FmFiles of the process, newest first
  FmOpen* first_open;       // its FmOpens, newest first
  uint32_t flags;
  uint32_t block_length;
  const void* dispatcher;   // who first opened it: it must be the same for every open
  uint8_t organization;
  uint8_t owner;            // always 0
  uint32_t record_format;   // record-format flags of the organization
  // The buffer pool's bookkeeping of the file.
  void* blocks;
  uint32_t block_mask;
  uint32_t block_capacity;
  FmResultCode deferred_error;
  OsFile os;                // handle, calls, mode, identity and names
  // The indexed organization's records, released with the file.
  void* indexed_header;
  void* second_area;
  uint8_t* extra_area;      // inside this allocation when kFileExtraInside
  uint32_t area_counter;
};

// Work areas of an indexed OPEN; each is null when absent.
struct IndexedWorkAreas {
  uint8_t* first_record;
  uint8_t* first_key;
  uint8_t* second_key;
  uint8_t* key_positions;
  uint8_t* second_key_positions;
  uint8_t* second_record;
  uint8_t* data;
};

struct FmOpen {
  FmFile* file;
  FmOpen* next;             // next FmOpen of the same file
  uint8_t owner;            // always 0
  uint32_t flags;
  uint8_t state;
  uint16_t lock_count;      // over all lock blocks
  RecordLockBlock locks;    // the first block; more are chained from it
  IndexedWorkAreas areas;
  void* organization_data;  // the organization's own fields
  // The record-lock service: the range the next lock or unlock concerns,
  // and the one mode-1 lock an open keeps from one READ to the next.
  uint64_t lock_offset;
  uint32_t lock_length;
  bool single_in_use;
  uint64_t single_offset;
  uint32_t single_length;
};

// Looks for an FmFile of the same identity as `os`, starting after the
// current one (so repeated calls walk them all). A match becomes current and
// answers 0 when it was opened by the same dispatcher and organization, else
// 0x139; without a match the current FmFile is cleared and `found` is false.
FmResultCode find_fm_file(const OsFile& os, const void* dispatcher, uint8_t organization, bool& found);
// A new current FmFile with a copy of `os` (whose handle it now owns: the
// open bit of `os` is cleared) and, for an indexed file, `extra_length`
// bytes of extra area inside the allocation. 0x6094 without memory.
FmResultCode create_fm_file(OsFile& os, uint32_t extra_length, const void* dispatcher, uint8_t organization);
void release_fm_file();
// The name of a side file the file manager keeps beside `file`: its full
// name (or, without one, the name it was opened by) with its symbolic links
// resolved (as it is when they cannot be), and `suffix`; empty for a file
// without a name.
std::string side_file_name(const FmFile& file, const char* suffix);
// Whether the file under a side file's name may be taken for the side file:
// nothing is there, it cannot be read (left to the caller's own open and
// its error), or it is empty, begins with `magic` (or as much of it as it
// holds) or with a void head (zero bytes). A file of the user's own that
// happens to bear the name (a data file "orders-journal" beside "orders")
// is none of these, and is never written over or deleted.
bool side_file_is_ours(const std::string& name, std::string_view magic);
// Whether something is there under a side file's name that may be taken
// for the side file (side_file_is_ours, and not nothing).
bool side_file_there(const std::string& name, std::string_view magic);

// A new current FmOpen of the current file; the lengths lay out the indexed
// work areas (record R, key K, number of keys N, data area D).
FmResultCode create_fm_open(uint32_t flags, uint32_t record_length = 0, uint32_t key_length = 0,
                            uint32_t keys = 0, uint32_t data_length = 0);
void release_fm_open();

FmResultCode add_record_lock(FmOpen* open, uint64_t offset, uint32_t length);
RecordLockEntry* find_record_lock(FmOpen* open, uint64_t offset);
FmResultCode remove_record_lock(FmOpen* open, uint64_t offset);
// Lets go of every record lock of the current FmOpen in the system (unless
// the file is held as a whole), removing them from its table when asked.
void release_all_record_locks(bool remove);
// Takes every lock of the table again; on a failure all are released and
// removed and the failure answered.
FmResultCode test_all_record_locks();

// Walks the FmOpens of one organization, making each current; an FmFile
// without FmOpens comes once with no current FmOpen. A caller that releases
// the current FmFile starts the walk again with first_open_of.
bool first_open_of(uint8_t organization);
bool next_open_of(uint8_t organization);

FmFile* first_fm_file();

}  // namespace filekeeper
