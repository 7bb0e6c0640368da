// The file manager's exported entry points: clients, the one request entry
// and the library-wide settings.
#include <cstdint>

#include "files/manager/library/cells.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/library/error_event.h"
#include "files/manager/logs/file_manager_log.h"
#include "files/manager/library/library_state.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_request.h"
#include "files/manager/logs/operation_log.h"
#include "files/manager/os/os_file.h"
#include "files/manager/requests/shared_files.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/os_version.h"

namespace filekeeper {
namespace {

constexpr uint64_t kExclusiveTableOffset = 0x7FFFEFFE;
constexpr uint32_t kTermBufferSize = 20;

// The log settings that apply to a request are copied before it runs: a
// CLOSE's answer is logged after its file record is gone.
void record_operation(uint32_t function, void* record_area, uint8_t* buffer, uint32_t capacity,
                      LogTarget& log, bool& logged) {
  uint32_t file_id;
  // A request without a file id is looked up as id 0, which is never issued, so a missing id and a
  // stale one end in the same refusal.
  OpenFileRecord* record = find_open_record(
      ScanParmType(kParmFileId, nullptr, nullptr, &file_id) ? file_id : 0);
  if (record == nullptr) return answer(kFmBadParameter);  // a stale or forged file id
  // The target changes only when the file has a log path of its own; otherwise the default
  // LogTarget made by FileManager stays in use.
  if (record->file != nullptr && record->file->os.log_path != nullptr) log = log_target_of(record->file->os);
  // The request is logged before dispatch because the answer is built in the same buffer and
  // overwrites it. `logged` tells FileManager to log that answer too.
  logged = write_message_record(log, buffer, capacity, record_area, 0);
  current_file() = CurrentFile{record->file, record->open};
  dispatch(record->organization, function, record_area);
  // The record goes only after dispatch has used it, and whatever result the CLOSE answered.
  if (function == kFnClose) destroy_open_record(record);
}

// The file manager log is for diagnosis: a setting with a typo or a log that
// cannot be written is reported once and the program goes on without it.
void note_file_manager_log(std::string_view entry) {
  // The flag limits the report, not the logging: later entries are still tried after a failure.
  static bool reported = false;
  if (write_file_manager_log_entry(entry) || reported) return;
  reported = true;
  report_error_text("@ZEV_FILE_LOG: the file manager log cannot be written; going on without it.");
}

}  // namespace
}  // namespace filekeeper

using namespace filekeeper;

// Runs one request in place: the buffer holds the request on entry and the answer on return. The
// return value tells about the message itself, such as an answer that did not fit, or is
// kFmBadClient; the result of the operation travels as a parameter inside the answer.
FmResultCode FileManager(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                         const char* search_list) {
  uint32_t function;
  // InitMsgScan has to run first because ScanParmType reads the index it fills. A function above
  // 255 is refused since the code is narrowed to one byte below, where 256 would turn into 0. A
  // refused buffer gets no answer.
  if (!InitMsgScan(buffer, kFmRequest, capacity) || !message_well_formed() ||
      !ScanParmType(kParmFunction, nullptr, nullptr, &function) || function > 255) {
    return message_status();
  }
  // Without a process mutex an UNREGISTER succeeds before the client is even looked at, as
  // TermFileManager does.
  if (function == kFnUnregister && process_mutex() == nullptr) {
    answer(kFmOk);
    return message_status();
  }
  // A bad client is reported by the return code alone; the buffer still holds the request.
  if (!client_is_valid(client)) return kFmBadClient;
  set_current_request_function(static_cast<uint8_t>(function));
  // REGISTER is the one function open to an unregistered client, so even UNREGISTER is refused
  // here.
  if ((client->flags & kClientRegistered) == 0 && function != kFnRegister) {
    answer(kFmNotRegistered);
    return message_status();
  }
  // Only record_operation fills these two; after OPEN, REGISTER and UNREGISTER `logged` is still
  // false and nothing is logged below.
  LogTarget log;
  bool logged = false;
  switch (function) {
    case kFnOpen:
      open_request(client, record_area, buffer, capacity, search_list);
      break;
    case kFnRegister:
      register_client(client, buffer, capacity);
      break;
    case kFnUnregister:
      end_registration(client, buffer, capacity);
      // answer() starts the message afresh, so the reply is a plain OK whatever parameters it held
      // before.
      answer(kFmOk);
      break;
    default:
      // A request that names no file is not answered at all.
      if (!ScanParmType(kParmFileId, nullptr, nullptr, nullptr)) return message_status();
      record_operation(function, record_area, buffer, capacity, log, logged);
      break;
  }
  // Conversion comes before the logging, so the log receives the answer as the client will see it.
  convert_for_client(client);
  if (logged) write_message_record(log, buffer, capacity, record_area, 0);
  return message_status();
}

FmClient* InitFileManager() {
  auto version = platform::os::os_version();
  if (!version) return nullptr;
  note_file_manager_log("InitFileManager");
  ProcessSettings& settings = process_settings();
  settings.os_class = version->nt_family ? 2 : 1;
  // Library-wide setup belongs to the first client; later clients find the count above zero and
  // skip it.
  if (settings.clients == 0) {
    if (os_initialize() != kFmOk) return nullptr;
    if (initialize_cells() != kFmOk) {
      // Undoes os_initialize, so a failed start does not leave half the library set up.
      os_finish();
      return nullptr;
    }
    settings.registered = 0;
  }
  void* memory;
  if (ALLOCATE_MEMORY(sizeof(FmClient), kOwnerClient, &memory) != kFmOk) return nullptr;
  auto* client = static_cast<FmClient*>(memory);
  // The client is valid but not yet registered, so FileManager refuses its requests until a
  // REGISTER has gone through.
  client->flags = kClientValid;
  client->pool_size = 0;
  link_client(client);
  ++settings.clients;
  return client;
}

FmResultCode TermFileManager(FmClient* client) {
  if (process_mutex() == nullptr) return kFmOk;
  if (!client_is_valid(client)) return kFmBadClient;
  // No request message comes with this call, so a local buffer takes the place of the one
  // FileManager passes on.
  uint8_t buffer[kTermBufferSize];
  end_registration(client, buffer, sizeof buffer);
  // Registration ends while the client is still valid and linked; the memory is released only once
  // the list no longer leads to it.
  client->flags &= ~kClientValid;
  unlink_client(client);
  DEALLOCATE_MEMORY(client);
  // When this reaches zero, the next InitFileManager runs the library setup again.
  --process_settings().clients;
  note_file_manager_log("TermFileManager");
  return kFmOk;
}

void ForceTermFileManager() {
  FmClient* client = first_client();
  while (client != nullptr) {
    // Read before TermFileManager frees the client. A failure is shown to the user and the walk
    // goes on with the next one.
    FmClient* next = client->next;
    if ((client->flags & kClientValid) != 0 && TermFileManager(client) != kFmOk) {
      platform::os::message_box("File system termination failure\n", "COBOL",
                                {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kError});
    }
    client = next;
  }
}

// The client only has to be valid; the separator itself is shared by the whole process.
FmResultCode SetSeparator(FmClient* client, char separator) {
  if (!client_is_valid(client)) return kFmBadClient;
  process_settings().separator = separator;
  return kFmOk;
}

FmResultCode SetPoolSize(FmClient* client, uint32_t size) {
  if (!client_is_valid(client)) return kFmBadClient;
  process_settings().pool_size = size;
  return kFmOk;
}

// Unlike SetPoolSize, this changes the one client and leaves the process setting alone.
FmResultCode SetSessionPoolSize(FmClient* client, uint32_t size) {
  if (!client_is_valid(client)) return kFmBadClient;
  client->pool_size = size;
  return kFmOk;
}

void SetCheckpointInterval(uint32_t milliseconds) { process_settings().checkpoint_ms = milliseconds; }

uint64_t GetExclTableOffset() { return kExclusiveTableOffset; }

// Gives -1 for an unknown id, a record without a file and a file that is not open at the moment.
intptr_t GetFileHandleByCOBFS(uint32_t file_id) {
  OpenFileRecord* record = find_open_record(file_id);
  if (record == nullptr || record->file == nullptr || (record->file->os.state & kOsOpen) == 0) return -1;
  return static_cast<intptr_t>(record->file->os.handle);
}
