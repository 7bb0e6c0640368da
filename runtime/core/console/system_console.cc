// The system console (QTR1SSCN): the process's own standard input, output
// and error, used by ACCEPT and DISPLAY when the run's console is the
// system console. A process without a standard handle gets the terminal.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/ui/terminal/system_console.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::ui::StandardStream;

enum : int32_t { kNothing = 0, kClose = 4, kRead = 8, kWrite = 12, kWriteError = 16 };
enum : int32_t { kLineRead = 0, kEndOfInput = 1, kNoLineEnd = 2 };
constexpr uint32_t kConsoleFailure = 209;
constexpr uint16_t kCloseQuestion = 70;
// Linux tools expect lines that end in a line feed alone.
constexpr char kLineEnd[] = "\n";

// Bytes read past a line end from input that cannot move back (a pipe or a
// terminal): the next read begins with them, so no line is lost.
std::mutex pending_mutex;
std::string pending_input;

[[noreturn]] void console_failure(PCB* pcb, const char* step) {
  std::string code = std::to_string(platform::os::last_error());
  issue_message(pcb, kConsoleFailure, {step, code.c_str()});
  abnormal_end(pcb, 0, static_cast<int32_t>(kConsoleFailure));
}

StandardStream other_direction(StandardStream stream) {
  return stream == StandardStream::kInput ? StandardStream::kOutput : StandardStream::kInput;
}

// The stream's handle, giving the process a console when it has none.
int find_handle(PCB* pcb, StandardStream stream) {
  int handle = platform::ui::standard_handle(stream);
  if (handle < 0) {
    if (pcb->stream_flags & PCB_STREAM_CONSOLE_ALLOCATED) console_failure(pcb, "HANDLE");
    if (!platform::ui::allocate_console()) console_failure(pcb, "ALLOCATE");
    pcb->stream_flags |= PCB_STREAM_CONSOLE_ALLOCATED;
    pcb->run_flags |= PCB_RUN_CONSOLE_STREAMS;
    handle = platform::ui::standard_handle(stream);
    if (handle < 0) {
      platform::ui::free_console();
      pcb->stream_flags &= static_cast<uint8_t>(~PCB_STREAM_CONSOLE_ALLOCATED);
      console_failure(pcb, "HANDLE");
    }
  }
  if (handle == platform::ui::standard_handle(other_direction(stream))) console_failure(pcb, "HANDLE");
  return handle;
}

// Handles are looked up, and a console given, under the console lock.
int handle_of(PCB* pcb, StandardStream stream) {
  lock_process(pcb, LOCK_CONSOLE_HANDLES);
  int handle = find_handle(pcb, stream);
  unlock_process(pcb, LOCK_CONSOLE_HANDLES);
  return handle;
}

void write_all(PCB* pcb, int handle, const void* data, uint32_t length) {
  if (!platform::ui::write_handle(handle, data, length)) console_failure(pcb, "WRITE");
}

void write_request(PCB* pcb, int32_t code, const CONSOLE_REQUEST* request) {
  int handle = handle_of(pcb, code == kWrite ? StandardStream::kOutput : StandardStream::kError);
  uint32_t length = request->length & ~CONSOLE_DATA_UTF16;
  if (length > 0) write_all(pcb, handle, request->data, length);
  bool end_line = code == kWriteError ||
                  ((request->operand & CONSOLE_LAST_OPERAND) && (request->flags & CONSOLE_NO_LINE_END) == 0);
  if (end_line) write_all(pcb, handle, kLineEnd, 1);
}

// One read of input: what was left over from the last read first, then
// the handle, once, when the left-over holds no line end.
std::string read_input(PCB* pcb, int handle, uint32_t size, bool* from_handle_only) {
  std::string input;
  {
    std::lock_guard guard(pending_mutex);
    input.swap(pending_input);
  }
  *from_handle_only = input.empty();
  if (input.find('\n') != std::string::npos || input.size() >= size) return input;
  std::string more(size - input.size(), '\0');
  uint32_t got = 0;
  if (!platform::ui::read_handle(handle, more.data(), static_cast<uint32_t>(more.size()), &got)) {
    console_failure(pcb, "READ");
  }
  return input + more.substr(0, got);
}

// Keeps the bytes after the line end for the next read: a disk file moves
// back over them, other input keeps them here.
void give_back(int handle, std::string_view rest, bool from_handle_only) {
  if (rest.empty()) return;
  if (from_handle_only && platform::ui::is_disk_file(handle) &&
      platform::ui::move_back(handle, static_cast<uint32_t>(rest.size()))) {
    return;
  }
  std::lock_guard guard(pending_mutex);
  pending_input.insert(0, rest);
}

int32_t read_line(PCB* pcb, CONSOLE_REQUEST* request) {
  if ((request->prompt & CONSOLE_PROMPT) && (request->length & ~CONSOLE_DATA_UTF16) > 0) {
    write_request(pcb, kWriteError, request);
  }
  int handle = handle_of(pcb, StandardStream::kInput);
  uint32_t size = static_cast<uint32_t>(std::max(request->size, 0));
  bool from_handle_only = true;
  std::string input = size == 0 ? std::string() : read_input(pcb, handle, size, &from_handle_only);
  if (input.empty()) {
    request->size = 0;
    return kEndOfInput;
  }
  size_t line_feed = input.find('\n');
  bool whole_line = line_feed != std::string::npos;
  std::string line = whole_line ? input.substr(0, line_feed) : input;
  if (whole_line) give_back(handle, std::string_view(input).substr(line_feed + 1), from_handle_only);
  if (whole_line && !line.empty() && line.back() == '\r') line.pop_back();
  auto* buffer = static_cast<char*>(request->data);
  if (unicode_program(current_run_unit(pcb))) {
    auto utf8 = platform::os::utf16_to_utf8(ansi_to_utf16_by_character(pcb, line));
    if (!utf8) conversion_failed(pcb, 0);
    std::memset(buffer, ' ', size);
    line = *utf8;
    if (line.size() > size) {
      line.resize(utf8_prefix(line, size).size());
      whole_line = false;
    }
  }
  std::memcpy(buffer, line.data(), line.size());
  request->size = static_cast<int32_t>(line.size());
  return whole_line ? kLineRead : kNoLineEnd;
}

void close_console(PCB* pcb) {
  if ((pcb->stream_flags & PCB_STREAM_CONSOLE_ALLOCATED) == 0) return;
  if (pcb->run_flags & PCB_RUN_WIN_CLOSE_MSG) {
    std::string question =
        platform::os::user_text_from_utf8(runtime_text(pcb, kCloseQuestion, 128)) + "[Enter]" + std::string(kLineEnd);
    int error = platform::ui::standard_handle(StandardStream::kError);
    int input = platform::ui::standard_handle(StandardStream::kInput);
    if (error >= 0 && platform::ui::write_handle(error, question.data(), static_cast<uint32_t>(question.size())) &&
        input >= 0) {
      char answer[256];
      uint32_t got = 0;
      platform::ui::read_handle(input, answer, sizeof answer, &got);
    }
  }
  platform::ui::free_console();
  pcb->stream_flags &= static_cast<uint8_t>(~PCB_STREAM_CONSOLE_ALLOCATED);
}

}  // namespace

intptr_t syserr_slot(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return QTR1SSER();
}

}  // namespace runcore

int32_t QTR1SSCN(PCB* pcb, int32_t code, CONSOLE_REQUEST* request) {
  using namespace runcore;
  switch (code) {
    case kNothing:
      return 0;
    case kClose:
      close_console(pcb);
      return 0;
    case kRead:
    case kWrite:
    case kWriteError:
      if (code == kRead) return read_line(pcb, request);
      write_request(pcb, code, request);
      return 0;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}

int32_t QTR1SSER(void) { return 0; }
