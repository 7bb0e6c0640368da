// Which handler a file's OPEN calls: its library and its entry, named by an
// information file that the ASSIGN value's third element INF(path) names
// (section "EXFH", keys "@ZEV_EXFH_API" and "@ZEV_EXFH_LOAD"), or by the
// runtime options of the same names. Nothing is cached: every OPEN attempt
// reads the names again and loads the library again; the loader counts the
// loads, and each binding is released once.

#include <algorithm>
#include <cstring>
#include <string>

#include "files/drivers/handler/handler_access.h"
#include "platform/os/dynamic_library.h"
#include "platform/os/file.h"
#include "platform/os/file_path.h"

namespace handlerdrivers {
namespace {

constexpr int16_t kLoadFailed = 141;
constexpr int16_t kInformationFileFailed = 142;
constexpr int32_t kNameLimit = HANDLER_NAME_BYTES - 1;  // characters taken from a file or an option
constexpr char kSection[] = "EXFH";
constexpr char kApiKey[] = "@ZEV_EXFH_API";
constexpr char kLoadKey[] = "@ZEV_EXFH_LOAD";

int32_t mark_failure(ACB* acb, int16_t result, const char* detail) {
  if (FileControlBlock* file = acb->file) {
    file->error_byte |= FCB_RESULT_PENDING;
    file->request_flags |= FCB_STEP_STOP | FCB_STEP_RELEASE_FWA | FCB_STEP_FAILED;
    file->result_code = result;
    std::memcpy(file->detail_text, detail, 10);
  }
  return -1;
}

// The ASSIGN text by the ACB's name kind: the option's value (kind 0), the
// ASSIGN literal (3), the data item without its trailing blanks (4). A
// literal given by its length (1) has no further elements.
std::string assign_text(PCB* pcb, const ACB* acb) {
  uint8_t kind = acb->name_source & 0x0F;
  if (kind == 0) {
    if (acb->assign_text == nullptr || acb->assign_length <= 0) return {};
    std::string value(HANDLER_NAME_BYTES, '\0');
    int32_t length = read_option(pcb, std::string_view(acb->assign_text, static_cast<size_t>(acb->assign_length)),
                                 value.data(), HANDLER_NAME_BYTES);
    value.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return value;
  }
  if (kind == 3) {
    if (acb->assign_text == nullptr || acb->assign_length <= 0) return {};
    return std::string(acb->assign_text, static_cast<size_t>(acb->assign_length));
  }
  if (kind == 4 && acb->file != nullptr && acb->file->assign_text != nullptr) {
    std::string_view item(acb->file->assign_text, acb->file->assign_length);
    size_t end = item.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : item.substr(0, end + 1));
  }
  return {};
}

enum class InformationFile { kNone, kFound, kMalformed };

// INF(path) as the element after the second comma outside double quotes:
// the path runs to the first blank or ")", blanks may follow, then ")".
InformationFile findInformationFile(ACB* acb, const std::string& text, std::string* path) {
  auto length = static_cast<int32_t>(text.size());
  int32_t comma = findComma(text.data(), length, 2);
  if (comma < 0) return InformationFile::kNone;
  std::string_view rest(text.data() + comma + 1, text.size() - static_cast<size_t>(comma) - 1);
  if (rest.size() < 5 || rest.substr(0, 4) != "INF(") return InformationFile::kNone;
  rest.remove_prefix(4);
  size_t end = rest.find_first_of(" )");
  std::string_view name = rest.substr(0, end);
  if (name.empty()) return InformationFile::kNone;
  rest.remove_prefix(name.size());
  size_t close = rest.find_first_not_of(' ');
  // A path beyond what the buffer holds names no file this run-time could
  // read: it is refused as a malformed element, never cut to another name.
  if (close == std::string_view::npos || rest[close] != ')' || name.size() > static_cast<size_t>(kNameLimit)) {
    mark_failure(acb, kInformationFileFailed, "EXFH-INF  ");
    return InformationFile::kMalformed;
  }
  path->assign(name);
  return InformationFile::kFound;
}

// A value of the information file's section into `buffer` (terminated);
// its length, 0 when absent or empty.
int32_t profile_value(PCB* pcb, const std::string& file, const char* key, char* buffer) {
  int32_t length = pcb->vector.QTR1GPPS(pcb, kSection, key, buffer, kNameLimit, file.c_str(), 0);
  if (length < 0) length = 0;
  buffer[std::min(length, kNameLimit)] = '\0';
  return length;
}

int32_t option_into(PCB* pcb, const char* name, char* buffer) {
  int32_t length = read_option(pcb, name, buffer, kNameLimit);
  buffer[length < 0 ? 0 : length] = '\0';
  return length;
}

void default_library_name(HandlerCallBlock* call) {
  std::string name = std::string(call->entry_name).substr(0, kNameLimit - 4) + ".dll";
  std::memcpy(call->library_name, name.c_str(), name.size() + 1);
}

}  // namespace

void release_handler(HandlerCallBlock* call) {
  if (call->library != nullptr) platform::os::free_library(call->library);
  call->library = nullptr;
  call->entry = nullptr;
}

int32_t bindHandler(PCB* pcb, RCB* rcb, ACB* acb) {
  (void)rcb;
  HandlerCallBlock* call = call_block(acb);
  // A binding of an earlier attempt is given back before the next is made.
  release_handler(call);
  std::string text = assign_text(pcb, acb);
  std::string path;
  switch (findInformationFile(acb, text, &path)) {
    case InformationFile::kMalformed:
      return -1;
    case InformationFile::kFound: {
      if (!platform::os::file_status(platform::os::native_path(path))) {
        return mark_failure(acb, kInformationFileFailed, "EXFH-INF  ");
      }
      auto full = platform::os::full_path_name(path);
      if (!full) return mark_failure(acb, kInformationFileFailed, "EXFH-INF  ");
      if (profile_value(pcb, *full, kApiKey, call->entry_name) == 0) {
        return mark_failure(acb, kLoadFailed, "LOAD-EXFH ");
      }
      if (profile_value(pcb, *full, kLoadKey, call->library_name) == 0) default_library_name(call);
      break;
    }
    case InformationFile::kNone:
      if (option_into(pcb, kApiKey, call->entry_name) <= 0) return mark_failure(acb, kLoadFailed, "LOAD-EXFH ");
      if (option_into(pcb, kLoadKey, call->library_name) <= 0) default_library_name(call);
      break;
  }
  // "name.dll" is lib<name>.so; a name without a folder is found by the
  // platform's loader (beside this library, the program, the library
  // path), never in the current folder.
  call->library = platform::os::load_library(platform::os::native_path(call->library_name),
                                             reinterpret_cast<const void*>(&bindHandler));
  if (call->library == nullptr) return mark_failure(acb, kLoadFailed, "LOAD-EXFH ");
  call->entry = reinterpret_cast<HandlerEntry>(platform::os::find_symbol(call->library, call->entry_name));
  if (call->entry == nullptr) {
    release_handler(call);
    return mark_failure(acb, kLoadFailed, "LOAD-EXFH ");
  }
  return 0;
}

}  // namespace handlerdrivers
