// The C file API's state: the one file manager session of the process, its
// handle table and message buffer, the per-file block of every handle, and
// the outcome of the last call (error number, status block, record number
// and length), which is process-wide by contract.
#pragma once

#include <cstdint>

#include "files/drivers/cfileapi/include/cfileapi.h"
#include "files/manager/filekeeper.h"

#define CFA_EXPORT extern "C" __attribute__((visibility("default")))

namespace cfileapi {

inline constexpr int kHandleSlots = 1024;  // slots 1-1023 are handles
inline constexpr uint32_t kMessageBytes = 2947;
inline constexpr uint32_t kLineBufferBytes = 32767;
inline constexpr uint32_t kLongestRecord = 32760;
inline constexpr int kMostParts = 255;

// Organization codes of a file block.
enum Organization : uint8_t { kRelative = 0x20, kRecordSequential = 0x30, kLineSequential = 0x40, kIndexed = 0x50 };
enum OpenMode : uint8_t { kInput = 1, kOutput = 2, kInputOutput = 3, kExtend = 4 };
enum AccessMode : uint16_t { kDynamic = 0x100, kRandom = 0x200, kSequentialAccess = 0x300 };
enum LockMode : uint16_t { kLockNone = 0, kLockAutomatic = 0x1000, kLockManual = 0x2000, kLockExclusive = 0x3000 };
enum RecordFormat : uint8_t { kFixed = 1, kVariable = 2 };
enum LastOperation : uint8_t {
  kOpened = 1,
  kDeleted = 3,
  kStarted = 4,
  kRead = 5,
  kRewritten = 6,
  kReleased = 7,
  kWritten = 8,
};
// State flags of a file block.
inline constexpr uint8_t kStateOpen = 0x01;
inline constexpr uint8_t kStateBoundaryReported = 0x10;
inline constexpr uint8_t kStateNoNextPosition = 0x40;
inline constexpr uint8_t kStateReadIncomplete = 0x80;
// Attribute flags.
inline constexpr uint8_t kAttributeOption = 0x01;
inline constexpr uint8_t kAttributeDummy = 0x08;
inline constexpr uint8_t kNoKeyInformation = 0x80;
// Key part flags (open key parts).
inline constexpr uint8_t kPartDuplicates = 0x10;
inline constexpr uint8_t kPartContinues = 0x20;
inline constexpr uint8_t kPartNational = 0x40;
// Key part forms.
enum KeyPartForm : uint8_t { kNotIndexed = 0, kShortParts = 1, kLongParts = 2, kTypedParts = 3 };

struct KeyTableEntry {
  uint8_t duplicates;  // 1 unique, 2 duplicates allowed
  uint8_t parts;
  uint8_t first_part;
  uint8_t length;
};

// CfaFileBlock: one per open handle, zero-filled when allocated.
struct CfaFileBlock {
  char eye_catcher[8];       // "CXFCB   "
  int32_t file_id;           // from the OPEN answer; -1 an absent optional file
  uint8_t open_mode;         // OpenMode
  uint8_t organization;      // Organization
  uint8_t record_format;     // RecordFormat
  uint8_t optional;          // 2 optional, else 1
  uint16_t access_mode;      // AccessMode
  uint16_t lock_mode;        // LockMode
  uint8_t reverse;           // 1 after a START with the reverse option
  uint8_t last_operation;    // LastOperation
  uint8_t state;             // kState* bits
  uint8_t code_set;          // line sequential text code: 0, 1, 2, 4, 12, 20
  uint8_t key_part_form;     // KeyPartForm
  uint8_t attribute_flags;   // kAttribute* bits
  uint8_t key_information;   // kNoKeyInformation
  uint32_t record_length;    // maximum record length
  uint32_t current_record;   // relative record number of the current record
  uint32_t record_argument;  // relative record number given to the request
  uint8_t* line_buffer;      // kLineBufferBytes, line sequential INPUT only
  uint16_t pending_line;     // bytes of the last line not yet handed out
  uint16_t line_length;      // length of the last line read
  uint32_t keys;
  uint32_t parts;
  uint8_t open_parts[kMostParts][4];  // length, flags, offset (LSB first)
  KeyTableEntry key_table[kMostParts];
  uint8_t part_records[kMostParts][3];  // offset (LSB first), length
};

// CfaStatusBlock: byte 0 the detail kind (0 none, 1 result code, 2
// information code, else a failure place), bytes 1-2 the status digits,
// bytes 3-6 the detail code.
inline constexpr uint8_t kDetailResult = 1;
inline constexpr uint8_t kDetailInformation = 2;

struct CfaSession {
  FmClient* client;
  uint16_t open_files;
  uint8_t failure_place;
  CfaFileBlock* handles[kHandleSlots + 1];
  uint8_t message[kMessageBytes];
};

struct LastOutcome {
  int32_t error;
  uint8_t status[7];
  uint32_t record_number;
  uint32_t record_length;
};

CfaSession& session();
LastOutcome& outcome();

// ----- Outcome --------------------------------------------------------------
// Clears the error number and all seven status bytes.
void clear_status();
// Sets the error number and the status digits (status as two decimal digits).
void set_status(int32_t error, int status);
// The same, and -1 to return.
int32_t refuse(int32_t error, int status);
// A failure of the library itself at a place: error 999, status 90 unless
// given, byte 0 = place, detail stored least significant byte first (or most
// significant first for system errors).
int32_t fail_at(uint8_t place, uint32_t detail = 0, int32_t error = 999, int status = 90, bool system_error = false);
void set_detail(uint8_t kind, uint32_t code);

// ----- Serialization ----------------------------------------------------------
// Holds the file manager's process-wide mutex for one call of the API: the
// handle table, the message buffer and the file manager's own message state
// are shared by every thread of the process. A process that has never
// started a second thread does not take it.
class CallGuard {
 public:
  CallGuard();
  ~CallGuard();
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  bool owned_;
};

// ----- Memory registry ----------------------------------------------------------
// Zero-filled blocks recorded in a registry, so that the end of the session
// frees everything still held.
void* registry_allocate(uint32_t bytes);
void registry_free(void* block);
void registry_free_all();
uint32_t registry_blocks();

// ----- Handles and session ------------------------------------------------
enum HandleRequest : int { kAllocate = 1, kLookUp = 2, kFree = 4, kNothing = 5, kFirstUsed = 8 };
int32_t cfa_handle_service(CfaFileBlock** block, int request, int32_t* handle);
int32_t cfa_session_control(int end);

// ----- Requests ---------------------------------------------------------------
enum ResultKind : int { kMapOpen = 0, kMapClose = 1, kMapRecord = 2 };
int32_t cfa_map_result(CfaFileBlock* block, int kind, FmResultCode code);
int32_t cfa_open_request(CfaFileBlock* block, const char* name);
int32_t cfa_close_request(CfaFileBlock* block);
int32_t cfa_read_request(CfaFileBlock* block, void* record, uint8_t function, int lock_option, int key_index);
int32_t cfa_write_request(CfaFileBlock* block, const void* record, uint8_t function, uint32_t length);
int32_t cfa_rewrite_request(CfaFileBlock* block, const void* record, uint8_t function, uint32_t length);
int32_t cfa_delete_request(CfaFileBlock* block, const void* record, uint8_t function);
int32_t cfa_start_request(CfaFileBlock* block, const void* record, uint8_t condition, int key_index, uint32_t length);
int32_t cfa_release_request(CfaFileBlock* block);
int32_t cfa_read_index_header(CfaFileBlock* block, const char* name);
bool cfa_is_dummy_name(const char* name);

// ----- Helpers of the exported functions ---------------------------------------
bool is_dummy(const CfaFileBlock* block);
bool is_absent(const CfaFileBlock* block);
bool is_sequential_organization(const CfaFileBlock* block);
// The part records of a key index start at this part.
const KeyTableEntry& key_of(const CfaFileBlock* block, int key_index);
// Checks a key description and fills the block's key tables; 0 or -1.
int32_t take_key_description(CfaFileBlock* block, const void* description);
// The key index a key entry or key number names, or -1 with error 103.
int32_t find_key(const CfaFileBlock* block, const void* key, int32_t key_number);

}  // namespace cfileapi
