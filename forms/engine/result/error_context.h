// The error context of one engine call (`ZqErrCtx`): the first failure as a
// 32-bit result code with its text and value, a kept result that later
// steps cannot overwrite, and what the message of the failure names. One
// lives on the stack of every API entry and one inside each session block;
// `Zqccm_ReportResult` turns it into the control record's result fields.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/platform/journal/printjournal.h"

namespace formengine {

struct Zelct;

// A result code: bits 15..8 the first status character, 7..0 the second,
// 31..16 the detail number of the place of the failure.
constexpr uint32_t result_code(const char (&status)[3], uint32_t detail) {
  return (detail << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(status[0])) << 8) |
         static_cast<uint8_t>(status[1]);
}
// The two status characters of a result code.
constexpr uint16_t status_of(uint32_t code) { return static_cast<uint16_t>(code & 0xFFFF); }
// The detail number of a result code.
constexpr uint16_t detail_of(uint32_t code) { return static_cast<uint16_t>(code >> 16); }
inline constexpr uint32_t kSuccess = 0x3030;
inline constexpr uint16_t kStatusCancelled = 0x3932;   // "92"
inline constexpr uint16_t kStatusInformation1 = 0x4931;  // "I1"

inline constexpr uint32_t kMessageBuffer = 2048;
inline constexpr uint32_t kMessageLimit = 2032;
inline constexpr uint32_t kFolderLineLimit = 2016;
inline constexpr uint32_t kFieldNameLimit = 128;
inline constexpr uint32_t kExtraText = 256;

// Which folder setting of the printer information found the failing file.
enum class FolderSetting : uint8_t { kNone = 0, kForms = 1, kOverlays = 2, kMedia = 3 };

// One result slot: the code with what belongs to it.
struct ZqErrSlot {
  uint32_t code;
  const char* text;
  uint32_t value;
  uint8_t os_kind;       // 1: value is an errno number; 0: a Windows error
  uint8_t flag;
  const char* field;     // name of the failing field, in the system code, or null
  const uint8_t* data;   // the failing data bytes
  uint32_t data_length;
  char extra[kExtraText];
};

struct ZqErrCtx {
  ZqErrSlot primary;
  ZqErrSlot kept;
  ExZqTbl* module;
  LogTbl* log;
  Zelct* session;
  const char* file_name;     // the file of the call (the printer information at open)
  const char* api_message;   // "OPEN error.", ...
  uint8_t event_class;       // 2 warning, 1 information, other error
  uint8_t event_suppressed;
  uint8_t event_reported;    // 1 once this context has written its error entry
  FolderSetting folder;      // the folder setting that led to the failing file
  const char* folder_value;
  char message[kMessageBuffer];
  char form_file[1040];
  uint32_t page_counter;     // shown plus one
  char record_name[9];
};

// Records a failure in the primary slot, replacing what was there.
void set_error(ZqErrCtx* ctx, uint32_t code, const char* text = nullptr, uint32_t value = 0, uint8_t os_kind = 0);
// Records a failure of an operating-system call, by the class of its error:
// no space "20", no memory "21", anything else "18", with the detail given.
void set_os_error(ZqErrCtx* ctx, uint32_t error, bool errno_number, uint16_t no_space_detail,
                  uint16_t no_memory_detail, uint16_t other_detail, const char* text);
// Sets both slots to the same result.
void set_both(ZqErrCtx* ctx, uint32_t code);
// Whether a kept result (one that is not success) is waiting.
bool has_kept(const ZqErrCtx* ctx);
// The code of the result that counts: the kept one when there is one.
uint32_t effective_code(const ZqErrCtx* ctx);

}  // namespace formengine

using formengine::ZqErrCtx;

extern "C" {
// Clears the context, its module and log too.
void Zqccm_ErrInit(ZqErrCtx* ctx);
// Clears both result slots, the message and the session's details of the context.
void Zqccm_ErrReset(ZqErrCtx* ctx);
// Keeps the primary result unless one is kept already.
void Zqccm_ErrKeepFirst(ZqErrCtx* ctx);
// The status of the result that counts.
uint16_t Zqccm_ErrEffective(const ZqErrCtx* ctx);
// The class of a system error (`runtime_library`: an errno number).
int32_t Zqccm_ErrorClass(ZqErrCtx* ctx, uint32_t error, int32_t runtime_library);
// Copies the field name of a result into `out` (at most the field name limit).
void Zqccm_ErrFieldName(const ZqErrCtx* ctx, const char* field, char* out);
// Appends the result's data in hexadecimal to the message at `at`; its new end.
char* Zqccm_ErrDataDump(ZqErrCtx* ctx, char* at);
// Appends the result's message lines to the context's message; its end.
char* Zqccm_ErrFormat(ZqErrCtx* ctx);
// Puts the result that counts into the control record, its message and event entry written.
int32_t Zqccm_ReportResult(forms::ZelpCtlRec* ctlrec, ZqErrCtx* ctx);
}
