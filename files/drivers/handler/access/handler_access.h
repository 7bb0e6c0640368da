// The pieces of the external handler access method (QTR5VISF), as its entry
// dispatches to them, and the process-wide work area they share. The
// drivers of the handler families build ACBs and RPLs (access_method_blocks.h)
// and send them here; OPEN, CLOSE and UNLOCK reach the user's handler
// through this access method, the record operations go to the handler
// straight from the drivers.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/drivers/handler/external_file_handler.h"
#include "files/drivers/methods/chained_file_areas.h"
#include "files/drivers/methods/file_kinds.h"
#include "files/drivers/methods/method_reports.h"
#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

namespace handlerdrivers {

using access_methods::LockTexts;

// The access method's work area, one per process (PCB.handler_access_area,
// PCB.services_used_2 PCB_USED2_HANDLER_ACCESS while it exists).
struct VWA {
  char eye_catcher[4];                  // "VWA"
  RCB* rcb;                             // of the request that made it
  uint32_t file_area_count;             // handed out by request 4, not yet freed by 8 (atomic)
  uint8_t access_class;                 // HANDLER_CLASS_RECORD, copied into every HandlerCallBlock
  uint8_t second_class;                 // 0
  int32_t list_result;                  // of the last list request: 0, -1, -2
  LockTexts* lock_texts;                // the lock-failure texts, one per file
};

// Request codes of QTR5VISF (`HandlerAccessRequest`).
enum HandlerAccessRequest : int32_t {
  kAllocateFileArea = 4,
  kFreeFileArea = 8,
  kBuildAcb = 12,
  kBuildRpl = 16,
  kModifyAcb = 20,
  kModifyRplOptions = 24,
  kShowAcbField = 32,
  kTakeHandlerStatus = 36,
  kTestBlock = 40,
  kOpenAcbList = 44,
  kCloseAcbList = 48,
  kOpenAlternateList = 56,
  kErrorFieldText = 60,
  kFeedbackText = 64,
  kCodeText = 68,
  kUnlockAcbList = 88,
  kCloseAcbListWithOption = 92,
  kFatalBlockError = 253,
  kFatalBlockStatus = 254,
  kEnd = 255,
};

// The ACB's open-state byte (ACB.state).
inline constexpr uint8_t kStateOpen = 0x08;
inline constexpr uint8_t kStateCreating = 0x10;
inline constexpr uint8_t kStateRetrying = 0x20;
inline constexpr uint8_t kStateConsole = 0x40;
inline constexpr uint8_t kStateFailed = 0x80;
inline bool acb_failed(const ACB* acb) { return (acb->state & 0xC0) == kStateFailed; }

// Access-method codes this access method leaves in ACBs and RPLs.
inline constexpr int32_t kEndOfFile = 0x7F01;
inline constexpr int32_t kDuplicate = 0x7F02;
inline constexpr int32_t kNotFound = 0x7F04;
inline constexpr int32_t kNoName = 0x7F05;
inline constexpr int32_t kNoSpace = 0x7F06;

// ACB.options_2: create the file when it is absent.
inline constexpr uint32_t kCreateWhenAbsent = 0x08000000u;

// --- fatal reports and shared text routines (files/drivers/methods/) -------
using access_methods::cleanName;
using access_methods::fatal_insert;
using access_methods::findComma;
using access_methods::kCleanNameLimit;
using access_methods::report_fatal_text;
using access_methods::reportFatalBlockError;
using access_methods::reportFatalBlockStatus;
using access_methods::writeHex;
static_assert(kCleanNameLimit == HANDLER_NAME_BYTES, "the handler's name buffers");

// --- the work area and file areas (requests 4, 8, 255) --------------------
// The VWA, made once under the access method's own mutex; null when no
// memory was left for it.
VWA* work_area(PCB* pcb, RCB* rcb);
int32_t end_work_area(PCB* pcb);
int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file);
int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area);
// The extended detail of a failed lock wait, kept with the file it belongs to.
void set_lock_failure_text(VWA* vwa, FileControlBlock* file, int32_t result, uint32_t error);
void free_lock_texts(VWA* vwa);

// --- blocks (requests 12 to 40) --------------------------------------------
int32_t build_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t build_rpl(RCB* rcb, RPL* rpl);
[[noreturn]] void modify_acb(PCB* pcb, ACB* acb);
int32_t modify_rpl_options(PCB* pcb, RPL* rpl);
int32_t show_acb_field(PCB* pcb, ACB* acb);
int32_t take_handler_status(PCB* pcb, RPL* rpl);
int32_t test_block(PCB* pcb, void* block);
// The file-kind table (files/drivers/methods/file_kinds.h).
using access_methods::FileKind;
const FileKind* kind_by_first_name(const char name[4]);
const FileKind* kind_by_code(uint8_t code);
bool record_class(uint8_t code);
// The FILE STATUS item receives the record's status when the file's request
// has not failed: for request 32 only through a prime ACB, always marking
// the item as the handler's; for request 36 marking it only for a status
// that is no success.
void copy_status_to_program(ACB* acb, bool show_request);
inline HandlerCallBlock* call_block(const ACB* acb) { return acb->handler_call; }
inline int32_t status_value(const HandlerFileRecord* record) {
  return (static_cast<uint8_t>(record->status[0]) << 8) | static_cast<uint8_t>(record->status[1]);
}
inline bool good_status(const HandlerFileRecord* record) { return record->status[0] == '0'; }

// --- file names, binding, OPEN, CLOSE, UNLOCK (requests 44 to 92) -----------
// Resolves the ACB's file name into its HandlerCallBlock; false when the
// name is empty (error code 0x7F05).
bool resolve_file_name(PCB* pcb, ACB* acb);
// The value of the runtime option `name` (at most `capacity` bytes, not
// terminated): its length, or -1 when the option is not set.
int32_t read_option(PCB* pcb, std::string_view name, char* value, int32_t capacity, int32_t extra = 0);
// A file's ASSIGN value by its name kind: the option's value (kind 0), the
// literal (3), the data item without its trailing blanks (4); a literal
// given by its length (1) has no further elements: empty.
std::string assign_value(PCB* pcb, uint8_t name_kind, const char* text, int32_t length);
int32_t bindHandler(PCB* pcb, RCB* rcb, ACB* acb);
// Results of a failed binding, marked in the ACB's file control block.
inline constexpr int16_t kLoadFailed = 141;             // "LOAD-EXFH "
inline constexpr int16_t kInformationFileFailed = 142;  // "EXFH-INF  "
inline constexpr int32_t kNameLimit = HANDLER_NAME_BYTES - 1;  // characters taken from a file or an option
int32_t mark_binding_failure(ACB* acb, int16_t result, const char* detail);
// INF(path) as the ASSIGN text's element after its second comma outside
// double quotes: the path runs to the first blank or ")", blanks may
// follow, then ")". A malformed element marks 142 in the ACB's file.
enum class InformationFile { kNone, kFound, kMalformed };
InformationFile findInformationFile(ACB* acb, std::string_view text, std::string* path);
void release_handler(HandlerCallBlock* call);
int32_t open_acb_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t close_acb_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t open_alternate_list(VWA* vwa, ACB_LIST* list);
int32_t unlock_acb_list(VWA* vwa, ACB_LIST* list);

// --- texts (requests 60, 64, 68) --------------------------------------------
int32_t error_field_text(ACB* acb);
int32_t feedback_text(RPL* rpl);
int32_t code_text(char* out, intptr_t value);

}  // namespace handlerdrivers
