// Building the trace records of each API call.
#include "forms/engine/trace/trace_writers.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/byte_order.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"

using namespace formengine;

namespace {

constexpr uint32_t kPreviewTraceMode = 0x20000000;
constexpr uint32_t kOpenStripFlag = 0x00800000;
constexpr uint32_t kOpenControlTable = 0x08000000;
constexpr uint32_t kOpenExtension = 0x00400000;
constexpr uint32_t kExtensionBytes = 576;
constexpr uint32_t kInfoShort = 256;
constexpr uint32_t kInfoLong = 8736;
constexpr uint8_t kDeviceNoRecords = 16;
constexpr size_t kNameLimit = 1040;

enum Operation : uint8_t { kOpOpen = 1, kOpRead = 3, kOpWrite = 4, kOpClose = 5, kOpPgctl = 6, kOpChgovl = 7,
                           kOpLWrite = 8, kOpHwnd = 10 };
enum Kind : uint8_t { kOpenBlock = 2, kRecord = 4, kPrinterInfo = 6, kPage = 7, kOverlay = 8, kFormsControl = 9,
                      kControlTail = 13, kExtended = 16, kControlTable = 17, kCheckpoint = 18, kExternal = 19,
                      kOpenExtensionBlock = 20, kDestination = 21 };

LogTbl* trace_log(Zelct* session) {
  if (session == nullptr || session->module == nullptr || session->log == nullptr) return nullptr;
  return (session->log->flags & (kLogTraceFile | kPreviewTraceMode)) != 0 ? session->log : nullptr;
}

void marker(LogTbl* log, uint8_t operation) {
  ZqTraceRecord record{1, operation, 0, nullptr};
  ZqLog_TraceFileWrite(log, &record);
}

void data(LogTbl* log, uint8_t kind, const void* bytes, uint32_t length) {
  ZqTraceRecord record{kind, 0, length, bytes};
  ZqLog_TraceFileWrite(log, &record);
}

// Kind 16: the control record in its stored form, then the long form name.
void extended_control(LogTbl* log, Zelct* session, const forms::ZelpCtlRec* ctlrec) {
  uint8_t bytes[forms::kStoredExtendedControlRecordSize] = {};
  forms::to_stored(*ctlrec, bytes);
  const auto* name = static_cast<const char*>(ctlrec->extension);
  const bool long_name = (session->options & kOptionLongFormName) != 0 && name != nullptr;
  const uint32_t follows = long_name ? kNameLimit : 16;
  std::memcpy(bytes + 256, &follows, 4);
  if (long_name) {
    const uint32_t marker_value = 256;
    std::memcpy(bytes + 100, &marker_value, 4);
    const size_t length = strnlen(name, kNameLimit - 1);
    std::memcpy(bytes + forms::kControlExtensionOffset, name, length);
  }
  data(log, kExtended, bytes, sizeof bytes);
}

// Kind 13: the control argument, then the control word.
void control_tail(LogTbl* log, const forms::ZelpCtlRec* ctlrec) {
  auto& record = const_cast<forms::ZelpCtlRec&>(*ctlrec);
  uint8_t bytes[6];
  std::memcpy(bytes, forms::control_field(record, 22), 2);
  std::memcpy(bytes + 2, forms::control_field(record, 18), 4);
  data(log, kControlTail, bytes, sizeof bytes);
}

uint32_t data_record_length(Zelct* session) {
  if (session->record_length != 0) return session->record_length;
  // No form defines records yet: a device without records and every
  // other device give 0.
  (void)kDeviceNoRecords;
  return 0;
}

void record_area(LogTbl* log, const void* area, uint32_t length) {
  if (area == nullptr) length = 0;
  data(log, kRecord, area, length);
}

bool word_is(const forms::ZelpCtlRec* ctlrec, size_t at, const char* text, size_t length) {
  return std::memcmp(forms::control_field(const_cast<forms::ZelpCtlRec&>(*ctlrec), at), text, length) == 0;
}

// The checkpoint area as the caller passes it: the stored layout's 32-bit
// address words are native pointers here.
struct CheckpointArea {
  const uint8_t* position;   // stored 0: 6 bytes are read from it
  uint8_t words[4];          // stored 4-7
  const uint8_t* record;     // stored 8: the record data
  const uint8_t* restart;    // stored 12: an address for "PT", else 4 bytes
  uint8_t tail[4];           // stored 16-19
};

void checkpoint_record(LogTbl* log, Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* area_bytes) {
  uint8_t bytes[32] = {};
  const auto* area = static_cast<const CheckpointArea*>(area_bytes);
  if (area != nullptr) {
    if (area->position != nullptr) std::memcpy(bytes, area->position, 6);
    std::memcpy(bytes + 8, area->words, 4);
    std::memcpy(bytes + 12, area->tail, 4);
    if (word_is(ctlrec, 22, "PT", 2)) {
      if (area->restart != nullptr) std::memcpy(bytes + 16, area->restart, 6);
    } else if (!word_is(ctlrec, 22, "  ", 2)) {
      std::memcpy(bytes + 16, &area->restart, 4);
    }
  }
  data(log, kCheckpoint, bytes, sizeof bytes);
  record_area(log, area != nullptr ? area->record : nullptr, data_record_length(session));
}

// An external-memory area: a 32-bit length, then the native address.
using ExternalArea = forms::ZelpXmlMemory;

void make_preview_marker(LogTbl* log) {
  const char* name = getenv("ZELDPREVIEW");
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr || log->folder[0] == '\0') return;
  const std::string path = std::string(log->folder) + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ZqLog_LogErrSet(log, 1, static_cast<uint32_t>(errno));
    return;
  }
  close(fd);
}

}  // namespace

namespace formengine {

int32_t control_data_length(const uint8_t* word, const uint8_t* argument, const uint8_t* area,
                            uint32_t record_length) {
  auto is = [word](const char* w) { return std::memcmp(word, w, 4) == 0; };
  auto arg = [argument](const char* a) { return std::memcmp(argument, a, 2) == 0; };
  // The counts at the area's start are read only as far as the record
  // reaches: a shorter area holds no more.
  const bool has_first = area != nullptr && record_length >= 2;
  const bool has_both = area != nullptr && record_length >= 4;
  uint16_t first = 0;
  uint16_t second = 0;
  if (has_first) std::memcpy(&first, area, 2);
  if (has_both) std::memcpy(&second, area + 2, 2);
  if (is("PRCT")) return 32;
  if (is("COVL")) {
    // Up to 65,535 x 65,535 + 8: more than the result holds, and far more
    // than any record; the cap by the record length follows.
    if (!has_both) return -1;
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(first) * second + 8, INT32_MAX));
  }
  if (is("XMEM")) return -1;  // a record of its own (kind 19)
  if (is("XINF")) return 540;
  if (is("XFIL")) return static_cast<int32_t>(std::min<uint32_t>(record_length, INT32_MAX));
  if (is("PAPR")) return arg("NA") || arg("US") ? 76 : -1;
  if (is("SPLY")) return arg("NA") ? 68 : -1;
  if (is("COPY")) return 4;
  if (is("SCAL")) return arg("Y ") ? 16 : -1;
  if (is("ORGN")) return arg("Y ") ? 8 : -1;
  if (is("BDIR") || is("BWID")) return arg("Y ") ? 4 : -1;
  if (is("ULMT")) return 16;
  if (is("BKMK")) return 24;
  if (is("GLIN")) return 32;
  if (is("GRPS") || is("GRPB")) return 144;
  if (is("IMAG")) return 1088;
  if (is("XCEL")) return has_first ? first + 2 : -1;
  return -1;
}

}  // namespace formengine

extern "C" void ZqLogTrc_Open(Zelct* session, const forms::ZelpOpenBlk* openblk, const char*, const void* info,
                              int32_t info_kind) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || openblk == nullptr) return;
  marker(log, kOpOpen);
  uint8_t block[forms::kStoredOpenBlockSize] = {};
  forms::to_stored(*openblk, block);
  const uint32_t options = read_le32(block + 4) & ~kOpenStripFlag;
  std::memcpy(block + 4, &options, 4);
  std::memset(block + 244, 0, 8);
  data(log, kOpenBlock, block, sizeof block);
  if ((openblk->head[1] & 0x80) != 0 && info != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(info);
    const uint32_t length =
        info_kind == 2 || info_kind == 3 ? 4 : (bytes[216] & 1) != 0 ? kInfoLong : kInfoShort;
    data(log, kPrinterInfo, info, length);
  }
  if ((options & kOpenControlTable) != 0 && openblk->control_table != nullptr)
    data(log, kControlTable, openblk->control_table, forms::kControlTableSize);
  if ((options & kOpenExtension) != 0 && openblk->user_colours != nullptr)
    data(log, kOpenExtensionBlock, openblk->user_colours, kExtensionBytes);
  auto& open = const_cast<forms::ZelpOpenBlk&>(*openblk);
  if (*forms::open_field(open, 40) == 1 && openblk->resolved_name != nullptr) {
    const auto* name = static_cast<const char*>(openblk->resolved_name);
    data(log, kDestination, name, static_cast<uint32_t>(strnlen(name, kNameLimit)));
  }
}

extern "C" void ZqLogTrc_Read(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* area) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr) return;
  marker(log, kOpRead);
  extended_control(log, session, ctlrec);
  record_area(log, area, data_record_length(session));
}

extern "C" void ZqLogTrc_Write(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* area) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr) return;
  marker(log, kOpWrite);
  extended_control(log, session, ctlrec);
  if (word_is(ctlrec, 0, "CT", 2) && word_is(ctlrec, 18, "CHKP", 4)) {
    checkpoint_record(log, session, ctlrec, area);
    control_tail(log, ctlrec);
    return;
  }
  record_area(log, area, data_record_length(session));
}

extern "C" void ZqLogTrc_CtlWrite(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* area) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr) return;
  marker(log, kOpWrite);
  extended_control(log, session, ctlrec);
  auto& record = const_cast<forms::ZelpCtlRec&>(*ctlrec);
  const uint8_t* word = forms::control_field(record, 18);
  const uint8_t* argument = forms::control_field(record, 22);
  const uint32_t cap = session->record_length;
  const auto* bytes = static_cast<const uint8_t*>(area);
  if (std::memcmp(word, "XMEM", 4) == 0) {
    const auto* external = static_cast<const ExternalArea*>(area);
    if (external != nullptr && external->address != nullptr && cap != 0)
      data(log, kExternal, external->address, std::min(external->length, cap));
  } else {
    const int32_t length = control_data_length(word, argument, bytes, cap);
    if (length >= 0 && bytes != nullptr && cap != 0)
      data(log, kRecord, bytes, std::min(static_cast<uint32_t>(length), cap));
  }
  control_tail(log, ctlrec);
}

extern "C" void ZqLogTrc_LWrite(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* line) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr) return;
  marker(log, kOpLWrite);
  extended_control(log, session, ctlrec);
  int16_t length = 0;
  if (line != nullptr) std::memcpy(&length, line, 2);
  record_area(log, line, static_cast<uint32_t>(std::max<int16_t>(length, 0)) + 2);
}

extern "C" void ZqLogTrc_Pgctl(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* page) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr || page == nullptr) return;
  marker(log, kOpPgctl);
  extended_control(log, session, ctlrec);
  const auto* block = static_cast<const forms::ZelpPageBlk*>(page);
  if (block->form_data != nullptr) {
    const auto* forms_control = static_cast<const uint8_t*>(block->form_data);
    data(log, kFormsControl, forms_control, static_cast<uint32_t>(forms_control[0]) + 1);
  }
  uint8_t bytes[forms::kStoredPageBlockSize] = {};
  forms::to_stored(*block, bytes);
  data(log, kPage, bytes, sizeof bytes);
}

extern "C" void ZqLogTrc_Chgovl(Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* overlay) {
  LogTbl* log = trace_log(session);
  if (log == nullptr || ctlrec == nullptr || overlay == nullptr) return;
  marker(log, kOpChgovl);
  extended_control(log, session, ctlrec);
  data(log, kOverlay, overlay, forms::kOverlayBlockSize);
}

extern "C" void ZqLogTrc_Hwnd(Zelct* session) {
  if (LogTbl* log = trace_log(session)) marker(log, kOpHwnd);
}

extern "C" void ZqLogTrc_Close(Zelct* session) {
  LogTbl* log = trace_log(session);
  if (log == nullptr) return;
  marker(log, kOpClose);
  int32_t error = 0;
  if (log->streams[kLogTrace - 1] != nullptr) ZqLog_FileFClose(log, kLogTrace, &error);
  if ((log->flags & kPreviewTraceMode) != 0) make_preview_marker(log);
  // The marker's lock ends and the marker goes: the trace is complete.
  ZqLog_InUseMarkerClose(log);
}
