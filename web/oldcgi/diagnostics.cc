// Messages, trace lines and dumps of the library. A message records its
// number for the COBOL program (the first of a call reaches CGI-STATUS) and,
// unless messages are off, goes into the response as a 528-character line;
// trace lines and dumps go to the trace (standard error) in trace mode "2".

#include <cstring>
#include <optional>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resources.h"
#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/streams.h"

namespace oldcgi {
namespace {

constexpr size_t kTextBuffer = 512;
constexpr size_t kLinePrefix = 16;  // "CGI-MSG : ", four digits, "=>"
constexpr size_t kTextField = 512;
constexpr size_t kDumpLine = 1024;
constexpr size_t kMostDumped = 1024;

std::optional<std::string> library_text(int32_t number) {
  // The library of the installation (beside this one), never one the
  // system's search would find first.
  uint32_t error = 0;
  platform::os::LibraryHandle library =
      platform::os::load_installed_library("cgimsgja", reinterpret_cast<const void*>(&library_text), &error);
  if (library == nullptr) return std::nullopt;
  auto text = platform::os::load_string(library, static_cast<uint32_t>(number));
  platform::os::free_library(library);
  if (!text || text->empty()) return std::nullopt;
  if (text->size() > kTextBuffer - 1) text->resize(kTextBuffer - 1);
  return text;
}

}  // namespace
}  // namespace oldcgi

int32_t CGI_MESSAGE_TEXT(int32_t number, char* buffer, int32_t* length) {
  auto text = oldcgi::library_text(number);
  if (!text) {
    *length = 0;
    return -1;
  }
  std::memcpy(buffer, text->data(), text->size());
  buffer[text->size()] = '\0';
  *length = static_cast<int32_t>(text->size());
  return 0;
}

int32_t WBSUB_CGI_E001(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  if (area == nullptr) return 0;
  char* line = area->message_line;
  std::memset(line + kLinePrefix, ' ', kTextField);
  if (area->first_error == '\0') {
    work->CGI_STATUS = area->status.CGI_MODULE_STATUS;
    area->first_error = '1';
  }
  std::memcpy(line, "CGI-MSG : ", 10);
  std::memcpy(line + 14, "=>", 2);
  char text[kTextBuffer] = {};
  int32_t length = 0;
  CGI_MESSAGE_TEXT(area->status.CGI_MODULE_STATUS, text, &length);
  if (area->CGI_TRACE_MODE == '\0') return 0;
  std::memcpy(line + 10, four_digits(area->status.CGI_MODULE_STATUS).data(), 4);
  // The entry is a flag and the number in four digits, then the text.
  size_t text_length = length > 5 ? static_cast<size_t>(length) - 5 : 0;
  std::string field(text + (length > 5 ? 5 : 0), text_length);
  field += ' ';
  field.append(area->CGI_MESSAGE_INSERT, sizeof area->CGI_MESSAGE_INSERT);
  field += "  ";
  field.append(area->status.CGI_MODULE_NAME, sizeof area->status.CGI_MODULE_NAME);
  if (field.size() > kTextField) field.resize(kTextField);
  std::memcpy(line + kLinePrefix, field.data(), field.size());
  fill_spaces(area->CGI_MESSAGE_INSERT);
  return write_response_line({line, sizeof area->message_line});
}

int32_t WBSUB_CGI_D001(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  if (area == nullptr || area->CGI_TRACE_MODE != '2') return 0;
  std::string line = " MODULE NAME => ";
  line.append(area->status.CGI_MODULE_NAME, sizeof area->status.CGI_MODULE_NAME);
  line += " CGI-STATUS => " + four_digits(area->status.CGI_MODULE_STATUS) + " : ";
  line.append(area->status.CGI_TRACE_TEXT, sizeof area->status.CGI_TRACE_TEXT);
  write_trace_line(line);
  fill_spaces(area->status.CGI_TRACE_TEXT);
  return 0;
}

int32_t WBSUB_CGI_D002(const int16_t* count, const void* data) {
  using namespace oldcgi;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string line = " CGID002 BINARY => ";
  // The first byte is dumped even for a count of 0 or below.
  for (size_t i = 1; i <= kMostDumped; ++i) {
    line += kDigits[bytes[i - 1] >> 4];
    line += kDigits[bytes[i - 1] & 0x0F];
    if (static_cast<int32_t>(i) >= *count) break;
  }
  line.resize(kDumpLine, ' ');
  write_trace_line(line);
  return 0;
}

namespace oldcgi {

void trace(WBSUB_CGI_WORK_AREA* work, std::string_view text) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  if (area == nullptr) return;
  move_padded(area->status.CGI_TRACE_TEXT, text);
  WBSUB_CGI_D001(work);
}

void raise(WBSUB_CGI_WORK_AREA* work, int16_t number, std::string_view insert) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  if (area == nullptr) return;
  area->status.CGI_MODULE_STATUS = number;
  move_padded(area->CGI_MESSAGE_INSERT, insert);
  WBSUB_CGI_E001(work);
}

bool enter_request(WBSUB_CGI_WORK_AREA* work, std::string_view module, std::string_view entry_text) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  if (area == nullptr) {
    work->CGI_STATUS = kWrongObjectLevel;
    return false;
  }
  set_module(area, module);
  trace(work, entry_text);
  if (area->object_level != kCgiObjectLevel) {
    raise(work, kWrongObjectLevel, std::string_view(work->CGI_FILE_STATUS, 2));
    trace(work, "CGI OBJ LEVEL  =>");
    trace(work, four_digits(area->object_level));
  }
  area->first_error = '\0';
  return true;
}

}  // namespace oldcgi
