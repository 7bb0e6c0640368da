// The pipe drivers' part of the driver frame: requests go to QTR5VISX, the
// results of OPEN are the pipes' rows of the one table of OPEN results,
// those of CLOSE the pipe drivers' own table. Everything else of OPEN,
// CLOSE, CLOSE of the open files and the close at run end is the shared
// frame's.

#include "files/drivers/pipe/pipe_files.h"

#include <cstring>

#include "files/drivers/pipe/pipedriver.h"
#include "files/drivers/results/open_failure.h"

namespace pipedriver {
namespace {

using recdrivers::fail;
using recdrivers::LayerCaller;
using recdrivers::set_result;

constexpr int32_t kRequestNotServed = 550;

bool failed(const FileControlBlock* file) { return (file->request_flags & recdrivers::kRequestFailed) != 0; }

void blank_detail(FileControlBlock* file) { std::memset(file->detail_text, ' ', recdrivers::kDetailLength); }

}  // namespace

Frame pipe_frame(PROGRAM_CONTROL_AREA* area, int32_t code) { return recdrivers::frame_through(area, code, QTR5VISX); }

// The second parameter carries either a request code or the address of a file block, so the test
// for a request code has to come before any cast. An address is answered by the frame's refusal,
// on a frame made with code 0.
int32_t pipe_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                        FILE_CONTROL_BLOCK_LIST* list) {
  if (!recdrivers::is_driver_request(code_or_file)) {
    return recdrivers::not_allowed(pipe_frame(area, 0), reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  if (code == DRIVER_NOT_USED || code == 6) pipe_frame(area, 0).end_run_unit(1, kRequestNotServed);
  // A pipe keeps no record locks.
  if (code == DRIVER_UNLOCK || list == nullptr) return 0;
  int32_t answer = recdrivers::dispatch_request(driver, pipe_frame(area, code), code, list);
  // A nonzero answer of the frame goes back unchanged. The test for an empty list also protects
  // the index below, which would otherwise run below zero.
  if (answer != 0 || list->count == 0) return answer;
  // After a zero answer the last file of the list decides between 0 and -1; the flags of the files
  // before it are not looked at here.
  return failed(list->files[list->count - 1]) ? -1 : 0;
}

void prepare_pipe_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header, const char (&kind)[5],
                         uint32_t acb_options_1, uint32_t acb_options_2, uint32_t rpl_options_1) {
  // The cast holds because the header is the first member of PipeFileArea; it must stay there.
  auto* fwa = reinterpret_cast<PipeFileArea*>(header);
  recdrivers::fill_common_blocks(file, fwa->acb, fwa->rpl, kind, "SEQ", acb_options_1, acb_options_2, rpl_options_1);
  // The RPL points into the same work area, so the area must not move while the RPL is in use. The
  // key length of 4 is the size of that word.
  fwa->rpl.record_number = &fwa->position_word;
  fwa->rpl.start_key_length = 4;
  // The fields are filled in before these two requests, which hand the blocks to the access method
  // for its own preparation.
  frame.layer.request(AM_INIT_ACB, &fwa->acb);
  frame.layer.request(AM_INIT_RPL, &fwa->rpl);
}

uint32_t pipe_path_count(const FileWorkArea*) { return 1; }

// Fills one entry, so `out` needs room for one pointer; the flag makes no difference with a single
// path.
uint32_t pipe_access_paths(FileWorkArea* header, ACB** out, bool) {
  out[0] = &reinterpret_cast<PipeFileArea*>(header)->acb;
  return 1;
}

void no_attribute_checks(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t) {}

// Blanks the detail text first, so nothing of an earlier text is left behind a shorter one. A code
// with a table row gets its result number from the access method. Any other code gets result 2 and
// only its low byte in the text: 231 is passed whole as 0xE7, while 1231 (0x4CF) would be passed
// as 0xCF.
int16_t error_field_result(const LayerCaller& layer, FileControlBlock* file, int32_t code) {
  blank_detail(file);
  if (access_methods::in_error_text_table(code)) return static_cast<int16_t>(layer.request(AM_ACB_ERROR_TEXT, file->detail_text, code));
  access_methods::put_code_text(file->detail_text, "ERFLD=", static_cast<uint8_t>(code));
  return 2;
}

namespace {

int16_t pipe_method_text(const LayerCaller& layer, FileControlBlock* file, ACB*, int32_t code) {
  return error_field_result(layer, file, code);
}
constexpr recdrivers::MethodText kPipeMethodText{pipe_method_text, false};

}  // namespace

bool map_pipe_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kPipe, kPipeMethodText, optional_absent);
}

namespace {

// After a failed group close: the first ACB that shows an error sets the
// file's result; the FWA stays (blocked).
template <typename Map>
void map_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count, Map&& map) {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t feedback = layer.acb_result(paths[i]);
    if (feedback == 0) continue;
    map(feedback);
    // Dropping the own-work-area flag goes together with marking the failure. When no path shows
    // an error, neither the flags nor the result are touched.
    file->request_flags = static_cast<uint8_t>(
        (file->request_flags | recdrivers::kErrorFound | recdrivers::kRequestFailed) & ~recdrivers::kOwnWorkArea);
    return;
  }
}

}  // namespace

void map_sequential_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) {
  // The inner call has already written the detail text when set_result runs, hence the null text.
  map_close(layer, file, paths, count,
            [&](int32_t feedback) { set_result(file, error_field_result(layer, file, feedback), nullptr); });
}

void map_text_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) {
  map_close(layer, file, paths, count, [&](int32_t feedback) {
    switch (feedback) {
      case 0x7F21: set_result(file, 21, "*NO SPACE*"); break;
      case 0x7F22: set_result(file, error_field_result(layer, file, 0), nullptr); break;
      case 0x7F27: set_result(file, 134, "ABANDONED "); break;
      case 0x7F28:
      case 0x7F29: recdrivers::with_extra_text(file, feedback == 0x7F28 ? 135 : 136); break;
      default: set_result(file, error_field_result(layer, file, feedback), nullptr); break;
    }
  });
}

// Serves the first file of the list only and closes nothing: an open pipe stays connected. The
// null test must precede the look at the state flags, which are in the work area.
int32_t close_pipe_reel(const NativeDriver&, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  FileControlBlock* file = list->files[0];
  recdrivers::clear_status(file);
  blank_detail(file);
  const auto* area = static_cast<const FileWorkArea*>(file->work_area);
  if (area == nullptr) {
    fail(file, 30, "NOT-OPENED");
  } else if (area->state_flags & FWA_BUSY) {
    fail(file, 51, "BLKED-FILE");
  } else {
    set_result(file, 9, "*NON-REEL*");
    // This outcome is reported directly and answers 0, unlike the two refusals, which return what
    // report_operation gives.
    frame.report(file);
    return 0;
  }
  return recdrivers::report_operation(frame, file);
}

bool begin_read(const Frame& frame, FileControlBlock* file, PipeFileArea* fwa) {
  FileWorkArea& header = fwa->header;
  recdrivers::begin_operation(file, &header);
  // The end is tested before the position: a READ that met the end has also lost its position, and
  // would otherwise get 35 instead of 34.
  if (header.state_flags & FWA_AT_END) {
    recdrivers::refuse_operation(frame, file, 34, "AT-END    ");
    return false;
  }
  if (!(header.position_flags & recdrivers::kPositionEstablished)) {
    recdrivers::refuse_operation(frame, file, 35, "POS-ERROR ");
    return false;
  }
  // Taken away before the data is read, so a READ that fails leaves the file without a position
  // and the next one is refused with 35.
  header.position_flags &= static_cast<uint16_t>(~recdrivers::kPositionEstablished);
  return true;
}

int32_t report_record_error(const Frame& frame, FileControlBlock* file, PipeFileArea* fwa, int32_t code, bool text) {
  using recdrivers::refuse_operation;
  fwa->last_error = code;
  FileWorkArea& header = fwa->header;
  if (code < 0) {
    if (text) return refuse_operation(frame, file, 3, "PHYSIC-ERR");
    blank_detail(file);
    // Widened before the negation, so that where intptr_t has 64 bits even the lowest 32-bit code
    // can be negated without overflow.
    frame.layer.request(AM_CODE_TEXT, file->detail_text, -static_cast<intptr_t>(code));
    set_result(file, 3, nullptr);
    return recdrivers::report_operation(frame, file);
  }
  switch (code) {
    case kEndOfFile:
      // This flag makes begin_read refuse every later READ with 34 while it stays set.
      header.state_flags |= FWA_AT_END;
      return refuse_operation(frame, file, 10, "*AT END*  ");
    case 0x7F05: return refuse_operation(frame, file, 65, "EXCL-ERROR");
    case kNoSpace:
      header.state_flags |= FWA_NO_SPACE;
      return refuse_operation(frame, file, text ? 21 : 22, "*NO SPACE*");
    case 0x7F08: return refuse_operation(frame, file, 53, "INV-LEN   ");
    case 0x7F11: return refuse_operation(frame, file, 35, "POS-ERROR ");
    case 0x7F14:
      // Gives back the position begin_read took, so the same READ can be tried again; the other
      // codes here leave it taken.
      header.position_flags |= recdrivers::kPositionEstablished;
      return refuse_operation(frame, file, 111, "REC-LOCK  ");
    case 0x7F16: return refuse_operation(frame, file, 113, "READ-ONLY ");
    case 0x7F19: return refuse_operation(frame, file, 137, "ABANDONED ");
    case 0x7F20:
    case 0x7F21:
      recdrivers::with_extra_text(file, code == 0x7F20 ? 138 : 139);
      return recdrivers::report_operation(frame, file);
    default: break;
  }
  // From here on a code counts only for the driver whose table has it. 0x7F17 gives 3 "PHYSIC-ERR"
  // to the sequential driver, but with `text` set it falls through to the general text below.
  if (text && code == 0x7F12) return refuse_operation(frame, file, 109, "INV-CHAR  ");
  if (text && code == 0x7F13) return refuse_operation(frame, file, 110, "NO-TRANS  ");
  if (!text && code == kPhysicalError) return refuse_operation(frame, file, 3, "PHYSIC-ERR");
  if (!text && code == kRecordTooLong) return refuse_operation(frame, file, 83, "*MAX-RECL*");
  if (!text && code == 0x7FFE) return refuse_operation(frame, file, 33, "ALTD-LEN  ");
  blank_detail(file);
  fwa->rpl.detail_text = file->detail_text;
  // Reached by codes without a row above, such as a Windows error that send_record passed on. The
  // request fills the file's detail text, and its answer, cut to 16 bits, becomes the result
  // number.
  set_result(file, static_cast<int16_t>(frame.layer.request(AM_RPL_ERROR_TEXT, file->detail_text, code)), nullptr);
  return recdrivers::report_operation(frame, file);
}

}  // namespace pipedriver
