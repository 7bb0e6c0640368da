// The handler drivers' part of the driver frame: requests go to QTR5VISF,
// the results of OPEN are the handler families' rows of the one table of
// OPEN results, those of CLOSE and record operations the handler's own
// tables. Everything else of OPEN, CLOSE, CLOSE of the open files, UNLOCK
// and the close at run end is the shared frame's.

#include "files/drivers/handler/frame/handler_frame.h"

#include <algorithm>
#include <cstring>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/results/open_failure.h"

namespace handlerdrivers {
namespace {

using recdrivers::LayerCaller;

constexpr int32_t kRequestNotServed = 550;

// The flag in the file block is how a failure is passed on: handler_main_entry derives its answer
// from it.
bool failed(const FileControlBlock* file) { return (file->request_flags & recdrivers::kRequestFailed) != 0; }

}  // namespace

// Ties the shared frame to QTR5VISF, so requests made through this frame's layer reach the handler
// access method.
Frame handler_frame(PROGRAM_CONTROL_AREA* area, int32_t code) {
  return recdrivers::frame_through(area, code, QTR5VISF);
}

// The second argument is either a request code or the address of a file block, told apart by
// is_driver_request. A value that is no request code is treated as a file and answered by
// not_allowed.
int32_t handler_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                           FILE_CONTROL_BLOCK_LIST* list) {
  if (code_or_file == 0 || code_or_file == 6) handler_frame(area, 0).end_run_unit(1, kRequestNotServed);
  if (!recdrivers::is_driver_request(code_or_file)) {
    return recdrivers::not_allowed(handler_frame(area, 0), reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  int32_t answer = recdrivers::dispatch_request(driver, handler_frame(area, code), code, list);
  // A nonzero answer from the dispatch is passed on as it is. Zero is not yet success: with files
  // in the list, their failure flags decide.
  if (answer != 0 || list == nullptr || list->count == 0) return answer;
  // UNLOCK fails if any file in the list failed. The other requests look at the last file only.
  if (code == DRIVER_UNLOCK) {
    for (uint32_t i = 0; i < list->count; ++i) {
      if (failed(list->files[i])) return -1;
    }
    return 0;
  }
  return failed(list->files[list->count - 1]) ? -1 : 0;
}

// The three open mappers differ in the OpenFamily they pass, which selects the rows for
// sequential, indexed or relative files. Choosing the wrong one would report an OPEN failure by
// another family's rows.
bool map_handler_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kHandlerSequential, recdrivers::kAcbText,
                                     optional_absent);
}

bool map_indexed_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kHandlerIndexed, recdrivers::kAcbText,
                                     optional_absent);
}

bool map_relative_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kHandlerRelative, recdrivers::kAcbText,
                                     optional_absent);
}

// The first path with a nonzero feedback decides the result, and later paths are not examined. If
// all paths closed well, the file block is not changed.
void map_handler_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t feedback = layer.acb_result(paths[i]);
    if (feedback == 0) continue;
    switch (feedback) {
      case 0x7F21: recdrivers::set_result(file, 21, "*NO SPACE*"); break;
      case 0x7F27: recdrivers::set_result(file, 134, "ABANDONED "); break;
      case 0x7F28:
      // Two feedbacks share the call and differ in the result: 0x7F28 gives 135, 0x7F29 gives 136.
      case 0x7F29: recdrivers::with_extra_text(file, feedback == 0x7F28 ? 135 : 136); break;
      default: recdrivers::set_result(file, recdrivers::acb_text(layer, file, paths[i]), nullptr); break;
    }
    // The FWA stays (blocked) after a failed close.
    file->request_flags = static_cast<uint8_t>(
        (file->request_flags | recdrivers::kErrorFound | recdrivers::kRequestFailed) & ~recdrivers::kOwnWorkArea);
    return;
  }
}

// Serves negative feedback, which the operation mappers send here before their own tables. The
// sign is turned for the text request, so -1 asks for the text of code 1.
int32_t map_call_block_error(const Frame& frame, FileControlBlock* file, int32_t feedback) {
  // Blanked first, so that a short text is not followed by remains of an earlier one.
  std::memset(file->detail_text, ' ', recdrivers::kDetailLength);
  frame.layer.request(AM_CODE_TEXT, file->detail_text, -static_cast<intptr_t>(feedback));
  recdrivers::set_result(file, 3, nullptr);
  return recdrivers::report_operation(frame, file);
}

// Table-driven counterpart of the switch mappers below. The first row with the feedback wins, so a
// duplicate further down has no effect; a feedback without a row gets its result from rpl_text.
int32_t map_operation_rows(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback,
                           const OperationRow* rows, size_t count) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  const OperationRow* row = std::find_if(rows, rows + count, [&](const OperationRow& r) { return r.feedback == feedback; });
  if (row == rows + count) {
    recdrivers::set_result(file, recdrivers::rpl_text(frame.layer, file, rpl, feedback), nullptr);
    return recdrivers::report_operation(frame, file);
  }
  switch (row->effect) {
    case RowEffect::kAtEnd: area->state_flags |= FWA_AT_END; break;
    case RowEffect::kNoSpace: area->state_flags |= FWA_NO_SPACE; break;
    case RowEffect::kPosition: area->position_flags |= recdrivers::kPositionEstablished; break;
    // Returns early because with_extra_text takes the place of set_result; the row's own detail is
    // not used.
    case RowEffect::kExtraText:
      recdrivers::with_extra_text(file, row->result);
      return recdrivers::report_operation(frame, file);
    case RowEffect::kNone: break;
  }
  recdrivers::set_result(file, row->result, row->detail);
  return recdrivers::report_operation(frame, file);
}

// Refuses programs of code set 2, judged by the low five bits. A frame without a control area is
// accepted. On false the result 143 has already been given to the file, so the caller need not set
// another.
bool program_code_set_accepted(const Frame& frame, FileControlBlock* file) {
  constexpr uint8_t kUnicodeCodeSet = 2;
  if (frame.area == nullptr || (frame.area->code_set & 0x1F) != kUnicodeCodeSet) return true;
  recdrivers::fail(file, 143, "UNSUPPORT ");
  return false;
}

int32_t close_reel_as_close(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  // Works on a copy, so the caller's frame keeps its own request code while close_files sees an
  // ordinary CLOSE. Only the first file of the list is closed.
  Frame close = frame;
  close.code = DRIVER_CLOSE;
  recdrivers::close_files(driver, close, list->files, 1);
  return (list->files[0]->request_flags & recdrivers::kRequestFailed) ? -1 : 0;
}

// Answers 0 when the write may go on; lengths from 1 to the maximum pass. With a maximum of 80, a
// length of 81 is refused with 32 and a length of 0 with 53. The signed comparison lets a negative
// length reach the second test.
int32_t write_length_refused(const Frame& frame, FileControlBlock* file) {
  if (file->record_length > static_cast<int32_t>(file->description->maximum_record)) {
    return recdrivers::refuse_operation(frame, file, 32, "EXCEED-LEN");
  }
  if (file->record_length <= 0) return recdrivers::refuse_operation(frame, file, 53, "INV-LEN   ");
  return 0;
}

// Takes over the length the handler left in its record, high byte first: 01 00 means 256. Without
// a call block or record there is nothing to take, and the answer is 0.
int32_t take_read_length(const Frame& frame, FileControlBlock* file, RPL& rpl, bool to_program) {
  const HandlerCallBlock* call = rpl.acb != nullptr ? rpl.acb->handler_call : nullptr;
  if (call == nullptr || call->record == nullptr) return 0;
  int32_t length = (call->record->current_length[0] << 8) | call->record->current_length[1];
  if (length > static_cast<int32_t>(file->description->maximum_record)) {
    // Refused before either length is stored, so the RPL and the file block keep their former
    // values.
    return recdrivers::refuse_operation(frame, file, 53, "INV-LEN   ");
  }
  rpl.length_read = static_cast<uint32_t>(length);
  if (to_program) file->record_length = length;
  return 0;
}

// The direction picks the row, so the enumeration must have the values 0 to 2 in the order of the
// table. Lock phrase and lock mode pick the column: in row 1, both phrase bits with lock mode 3
// give 0xD9.
uint8_t read_operation_byte(const FileControlBlock* file, uint32_t acb_options_2, ReadDirection direction) {
  // By direction (rows) and lock choice: plain, no-lock, locking with lock
  // mode 1, locking with lock mode 3.
  static constexpr uint8_t kBytes[3][4] = {
      {0xF6, 0x8E, 0xDA, 0xDB},
      {0xF5, 0x8D, 0xD8, 0xD9},
      {0xF9, 0x8C, 0xDE, 0xDF},
  };
  constexpr uint32_t kLockModeOne = 0x40000000, kLockModeThree = 0x80000000;
  uint8_t phrase = file->phrase_flags & (kWithLockPhrase | kLockPhrase);
  uint32_t column = 0;
  if (phrase == kLockPhrase) {
    column = 1;
  } else if (phrase == (kWithLockPhrase | kLockPhrase)) {
    // Lock mode 1 is tested first and wins if both option bits are on. With neither, a locking
    // phrase falls back to the plain read, as does kWithLockPhrase alone.
    column = (acb_options_2 & kLockModeOne) ? 2 : (acb_options_2 & kLockModeThree) ? 3 : 0;
  }
  return kBytes[static_cast<int>(direction)][column];
}

int32_t map_sequential_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  if (feedback < 0) return map_call_block_error(frame, file, feedback);
  switch (feedback) {
    case 0x7F01:
      // End of file is also noted in the work area, beside the result of this one operation. The
      // no-space case below does the same with its own flag.
      area->state_flags |= FWA_AT_END;
      recdrivers::set_result(file, 10, "*AT END*");
      break;
    case 0x7F05: recdrivers::set_result(file, 65, "EXCL-ERROR"); break;
    case 0x7F06:
      area->state_flags |= FWA_NO_SPACE;
      recdrivers::set_result(file, 21, "*NO SPACE*");
      break;
    case 0x7F08: recdrivers::set_result(file, 53, "INV-LEN   "); break;
    case 0x7F11: recdrivers::set_result(file, 35, "POS-ERROR "); break;
    case 0x7F14: recdrivers::set_result(file, 111, "REC-LOCK  "); break;
    case 0x7F15: recdrivers::set_result(file, recdrivers::rpl_text(frame.layer, file, rpl), nullptr); break;
    case 0x7F16: recdrivers::set_result(file, 113, "READ-ONLY "); break;
    case 0x7F17: recdrivers::set_result(file, 3, "PHYSIC-ERR"); break;
    case 0x7F18: recdrivers::set_result(file, 83, "*MAX-RECL*"); break;
    case 0x7F19: recdrivers::set_result(file, 137, "ABANDONED "); break;
    case 0x7F20:
    case 0x7F21: recdrivers::with_extra_text(file, feedback == 0x7F20 ? 138 : 139); break;
    case 0x7FFE: recdrivers::set_result(file, 33, "ALTD-LEN  "); break;
    default: recdrivers::set_result(file, recdrivers::rpl_text(frame.layer, file, rpl, feedback), nullptr); break;
  }
  return recdrivers::report_operation(frame, file);
}

// Differs from the sequential mapping mainly by `keyed`, which tells a read by key from one in
// sequence.
int32_t map_indexed_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback, bool keyed) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  if (feedback < 0) return map_call_block_error(frame, file, feedback);
  switch (feedback) {
    case 0x7F01:
      // For a keyed request 0x7F01 means that no record was found: the result is 18 and the at-end
      // flag stays off. In sequence the same feedback is a real end of file.
      if (keyed) {
        recdrivers::set_result(file, 18, "*NO REC*  ");
        break;
      }
      area->state_flags |= FWA_AT_END;
      recdrivers::set_result(file, 10, "*AT END*  ");
      break;
    case 0x7F02: recdrivers::set_result(file, 17, "*DUP KEY* "); break;
    case 0x7F03: recdrivers::set_result(file, 16, "*NO ASEND*"); break;
    case 0x7F04: recdrivers::set_result(file, 18, "*NO REC*  "); break;
    case 0x7F05: recdrivers::set_result(file, 65, "EXCL-ERROR"); break;
    case 0x7F06:
    case 0x7FFF:
      // Both feedbacks report result 21, but only 0x7F06 leaves the no-space flag in the work
      // area.
      if (feedback == 0x7F06) area->state_flags |= FWA_NO_SPACE;
      recdrivers::set_result(file, 21, "*NO SPACE*");
      break;
    case 0x7F07: recdrivers::set_result(file, 15, "*KEY-CHG* "); break;
    case 0x7F08: recdrivers::set_result(file, 53, "INV-LEN   "); break;
    case 0x7F11: recdrivers::set_result(file, 35, "POS-ERROR "); break;
    case 0x7F14:
      // Position is marked as established even though the locked record was refused.
      area->position_flags |= recdrivers::kPositionEstablished;
      recdrivers::set_result(file, 111, "REC-LOCK  ");
      break;
    case 0x7F16: recdrivers::set_result(file, 113, "READ-ONLY "); break;
    case 0x7F19: recdrivers::set_result(file, 137, "ABANDONED "); break;
    case 0x7F20:
    case 0x7F21: recdrivers::with_extra_text(file, feedback == 0x7F20 ? 138 : 139); break;
    case 0x7F15: recdrivers::set_result(file, recdrivers::rpl_text(frame.layer, file, rpl), nullptr); break;
    default: recdrivers::set_result(file, recdrivers::rpl_text(frame.layer, file, rpl, feedback), nullptr); break;
  }
  return recdrivers::report_operation(frame, file);
}

// One call of the handler through the RPL's ACB: 0 for a good status,
// else the feedback request 36 makes of the status. A member whose handler
// is not bound answers -1 (shown as its code).
int32_t call_handler(const Frame& frame, RPL& rpl, uint8_t kind, uint8_t operation) {
  // Set before the checks, so the RPL shows the kind of request even when -1 is returned.
  rpl.request_kind = kind;
  HandlerCallBlock* call = rpl.acb != nullptr ? rpl.acb->handler_call : nullptr;
  if (call == nullptr || call->entry == nullptr || call->record == nullptr) return -1;
  call->operation[0] = EXFH_OPERATION_PREFIX;
  call->operation[1] = operation;
  // The record goes both ways: the handler leaves its status there, which is why the status is
  // read only after the call.
  call->entry(call->operation, call->record);
  if (good_status(call->record)) return 0;
  // A status that good_status does not accept but whose value is 0 still counts as success.
  if (status_value(call->record) == 0) return 0;
  // The RPL must carry the sub code before the query; the feedback comes back in its answer field.
  rpl.sub_code = 1;
  frame.layer.request(AM_QUERY_RPL, &rpl);
  return rpl.answer;
}

// Stores the length the way take_read_length reads it: 300 becomes 01 2C. Only 16 bits fit, so the
// length must lie between 0 and 65535.
void put_length(HandlerFileRecord* record, int32_t length) {
  record->current_length[0] = static_cast<uint8_t>(length >> 8);
  record->current_length[1] = static_cast<uint8_t>(length);
}

// Reads the same two phrase bits as read_operation_byte, and the two must agree. Both bits mean a
// locking read, kLockPhrase alone a read without lock, and kWithLockPhrase alone gives 0 like no
// phrase.
uint32_t read_lock_word(const FileControlBlock* file) {
  uint8_t phrase = file->phrase_flags & (kWithLockPhrase | kLockPhrase);
  if (phrase == (kWithLockPhrase | kLockPhrase)) return 0x80000;
  return phrase == kLockPhrase ? 0x40000 : 0;
}

}  // namespace handlerdrivers
