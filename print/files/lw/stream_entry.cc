// QTR5LWAP, the front of the print-stream library for the text print
// driver: the OPEN of a file's library stream (binding the library first
// when the process has not), its CLOSE, the WRITE of a record, and the
// answer for a library call that failed.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "print/files/lw/print_stream.h"

namespace printfiles::lw {
namespace {

constexpr int32_t kOpenFunction = 0;
constexpr int32_t kWriteFunction = 1;
constexpr int32_t kCloseFunction = 2;

// Library codes the driver reports as a memory shortage.
bool memory_code(int32_t detail) { return detail == 0 || (detail >= 8000 && detail <= 8099); }

void fill_open_parameters(const TextPrintArea* fwa, PrintStreamWorkArea* stream, uint32_t query_flags) {
  stream->device_options.device_option = (query_flags & kQueryDeviceFlags) ? kDeviceOption : 0;
  StreamOpenParameters& p = stream->open_parameters;
  p.value_10 = 10;
  p.value_6 = 6;
  p.value_1 = 1;
  bool unicode = (fwa->header.code_set & 0x1F) == CODE_SET_UNICODE;
  std::memcpy(p.code_designation, unicode ? "4002" : "2000", sizeof p.code_designation);
}

// The open list's items: document name, printer name, stream environment,
// each only when not empty.
struct OpenItem {
  uint16_t tag;
  std::string_view value;
};

int32_t make_open_list(PCB* pcb, const PrintStreamBlock& block, PrintStreamWorkArea* stream) {
  auto counted = [](const char* text, uint32_t length, uint32_t room) {
    return std::string_view(text, std::min(length, room));
  };
  const OpenItem items[] = {
      {kOpenDocumentName, counted(block.document_name, block.document_name_length, kDocumentNameBytes)},
      {kOpenPrinterName, counted(block.printer_name, block.printer_name_length, kPrinterNameBytes)},
      {kOpenEnvironment, counted(block.environment, block.environment_length, kStreamEnvironmentBytes)},
  };
  uint32_t length = sizeof(uint32_t);
  for (const OpenItem& item : items) {
    if (!item.value.empty()) length += sizeof(ListItem) + static_cast<uint32_t>(item.value.size());
  }
  auto* list = static_cast<uint8_t*>(stream_memory(pcb, length));
  if (list == nullptr) return kStreamNoMemory;
  std::memcpy(list, &length, sizeof length);
  uint8_t* at = list + sizeof length;
  for (const OpenItem& item : items) {
    if (item.value.empty()) continue;
    ListItem head{item.tag, static_cast<uint16_t>(item.value.size())};
    std::memcpy(at, &head, sizeof head);
    std::memcpy(at + sizeof head, item.value.data(), item.value.size());
    at += sizeof head + item.value.size();
  }
  stream->open_list = list;
  stream->open_list_length = static_cast<uint16_t>(length);
  return 0;
}

void free_open_list(PCB* pcb, PrintStreamWorkArea* stream) {
  free_stream_memory(pcb, stream->open_list);
  stream->open_list = nullptr;
  stream->open_list_length = 0;
}

}  // namespace

int32_t stream_error_report(TextPrintArea* fwa, PrintStreamWorkArea* stream, int32_t detail) {
  stream->error_detail = detail;
  if (memory_code(detail)) return kStreamNoMemory;
  // The code's digits, blank-padded: digits of an earlier, longer code
  // would otherwise stand behind them.
  char digits[16] = {};
  int count = detail > 0 ? std::snprintf(digits, sizeof digits, "%d", detail) : 0;
  std::memset(fwa->stream_detail, ' ', sizeof fwa->stream_detail);
  std::memcpy(fwa->stream_detail, digits, std::min<size_t>(static_cast<size_t>(count), sizeof fwa->stream_detail));
  return kStreamLibraryCode;
}

int32_t stream_open(PCB* pcb, FileControlBlock* file) {
  TextPrintArea* fwa = text_area_of(file);
  if (stream_binding(pcb) == nullptr) {
    if (int32_t bound = bind_stream_library(pcb, fwa); bound != 0) return bound;
  }
  uint32_t query_flags = 0;
  if (auto query = stream_function<QueryFunction>(pcb, kQueryEntry)) {
    uint32_t second = 0, third = 0;
    query(&query_flags, &second, &third);
  }
  auto* stream = static_cast<PrintStreamWorkArea*>(stream_memory(pcb, sizeof(PrintStreamWorkArea)));
  if (stream == nullptr) return kStreamNoMemory;
  fwa->stream_work_area = stream;
  std::memset(stream->control_copy, ' ', sizeof stream->control_copy);
  fill_open_parameters(fwa, stream, query_flags);
  if (make_open_list(pcb, fwa->stream, stream) != 0) return kStreamNoMemory;
  stream->handle = stream_function<OpenFunction>(pcb, kOpenEntry)(&stream->device_options, &stream->open_parameters,
                                                                   stream->open_list);
  int32_t code = 0;
  if (stream->handle != 0) {
    int32_t answer = stream_function<ErrorFunction>(pcb, kErrorEntry)(stream->handle, &code);
    if (answer == 0 && code == 0) {
      stream->state |= kNotStarted;
      return 0;
    }
  }
  free_open_list(pcb, stream);
  return stream_error_report(fwa, stream, code);
}

int32_t stream_close(PCB* pcb, FileControlBlock* file) {
  TextPrintArea* fwa = text_area_of(file);
  PrintStreamWorkArea* stream = fwa != nullptr ? stream_area_of(fwa) : nullptr;
  if (stream == nullptr) return 0;
  if (stream->handle != 0) {
    int32_t output = 0;
    int32_t detail = stream_function<CloseFunction>(pcb, kCloseEntry)(stream->handle, &output);
    if (detail != 0) return stream_error_report(fwa, stream, detail);
  }
  free_open_list(pcb, stream);
  free_stream_memory(pcb, stream);
  fwa->stream_work_area = nullptr;
  return 0;
}

}  // namespace printfiles::lw

using namespace printfiles::lw;

int32_t QTR5LWAP(void* first, int32_t function, FileControlBlock* file) {
  switch (function) {
    case kOpenFunction: return stream_open(static_cast<PCB*>(first), file);
    case kWriteFunction: return stream_write(static_cast<PROGRAM_CONTROL_AREA*>(first), file);
    case kCloseFunction: return stream_close(static_cast<PCB*>(first), file);
    default: return 0;
  }
}
