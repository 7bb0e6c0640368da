/*
 * Copies an OPEN request, runs one or two passes over it and leaves the answer in the caller's
 * buffer, where the request stood. A pass settles the name and hands it to attempt(), which
 * rebuilds the request in that buffer, looks for an open-file record of the same file and
 * dispatches to the organization. The message calls take no buffer argument and work on the
 * message set up last, so each step depends on which one is current. After a successful pass
 * finish_success() reads current_file() and the answer, so neither may be disturbed in between.
 */
#include "files/manager/requests/open_request.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/manager/library/cells.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/logs/operation_log.h"
#include "files/manager/requests/shared_files.h"
#include "platform/os/files/file.h"

namespace filekeeper {
namespace {

constexpr uint32_t kMaxPrepared = 1024;

// kEnded means the outcome stands and no further pass runs; kFailed means nothing was opened, but
// a second pass may still change the outcome.
enum class PassEnd { kSucceeded, kEnded, kFailed };

// State shared by the passes of one request. `buffer` is overwritten by answers, while `request`
// is the unchanged copy that restore_request() starts from.
struct OpenWork {
  FmClient* client;
  void* record_area;
  uint8_t* buffer;
  uint32_t capacity;
  const char* search_list;
  uint8_t* request;          // the request as received
  uint32_t request_size;
  uint32_t organization;
  // Once set it stays set across passes, and lets open_request() run the second pass even for a
  // request that carries kFlagMustExist.
  bool organization_conflict = false;
};

bool has_flags(uint32_t& flags) { return ScanParmType(kParmOpenFlags, nullptr, nullptr, &flags); }

void replace_number(uint8_t id, uint32_t number) {
  DelStrParm(id);
  BldNumParm(id, number);
}

// Restores the request in the caller's buffer and applies the candidate
// name and the pass's mode.
void restore_request(OpenWork& work, const std::string* candidate, bool mode_0x100) {
  // An earlier attempt may have left its answer here, so the copy goes back first. The scan gets
  // the full capacity, not the request's size, because replaced parameters can make the message
  // longer.
  std::memcpy(work.buffer, work.request, work.request_size);
  InitMsgScan(work.buffer, kFmRequest, work.capacity);
  if (candidate != nullptr) {
    DelStrParm(kParmAssignName);
    BldStrParm(kParmAssignName, static_cast<uint32_t>(candidate->size()), candidate->data());
  }
  if (mode_0x100) {
    uint32_t flags = 0;
    // Flags 0x2800 become 0x2900, and a request without the parameter gets 0x100, so common_open()
    // opens but does not create.
    replace_number(kParmOpenFlags, has_flags(flags) ? ((flags & ~kFlagMustBeNew) | kFlagMustExist) : kFlagMustExist);
  }
}

void answer_not_found(const char* name, uint32_t length) {
  answer(kFmFileNotFound);
  BldStrParm(kParmLiteralName, length, name);
}

// The open-file record of the process whose file is the named one.
OpenFileRecord* open_record_for(const std::string& name) {
  // Compares the system's identity of the file and not the spelling, so two paths to one file find
  // the same record. A name without an identity gives nullptr.
  auto identity = platform::os::file_identity(name);
  if (!identity) return nullptr;
  for (OpenFileRecord* record = first_open_record(); record != nullptr; record = record->next) {
    if (record->identity_length == sizeof(*identity) &&
        std::memcmp(open_record_identity(record), &*identity, sizeof(*identity)) == 0) {
      return record;
    }
  }
  return nullptr;
}

FmResultCode answered_result() {
  FmResultCode result = 0;
  ScanErrOrInfoCode(kParmResult, &result);
  return result;
}

// One attempt with one candidate name.
PassEnd attempt(OpenWork& work, const std::string* candidate, bool mode_0x100, bool& next_directory) {
  next_directory = false;
  restore_request(work, candidate, mode_0x100);
  uint32_t flags = 0;
  bool has = has_flags(flags);
  // Skips the record lookup for a temporary file that is to be created. The flags are read after
  // restore_request(), so in the must-exist pass 0x20000 has become 0x20100 and the lookup takes
  // place.
  if (!(has && (flags & kFlagTemporary) && !(flags & kFlagMustExist))) {
    std::string name;
    if (candidate != nullptr) {
      name = *candidate;
    } else {
      uint32_t length = 0;
      uint8_t* value = nullptr;
      if (ScanParmType(kParmLiteralName, &length, &value, nullptr) ||
          ScanParmType(kParmAssignName, &length, &value, nullptr)) {
        name.assign(reinterpret_cast<char*>(value), length);
      }
    }
    if (OpenFileRecord* record = open_record_for(name.c_str())) {
      if (work.organization != 0 && work.organization != record->organization) {
        work.organization_conflict = true;
        answer(kFmOpenOtherOrganization);
        return PassEnd::kEnded;
      }
      if (has && (flags & kFlagMustBeNew)) {
        answer(kFmOpenConflict);
        return PassEnd::kEnded;
      }
      dispatch(static_cast<uint8_t>(work.organization), kFnOpen, work.record_area);
      return (answered_result() & 0xFF) == 0 ? PassEnd::kSucceeded : PassEnd::kEnded;
    }
  }
  if (!is_organization(work.organization) || !organization_can_open(static_cast<uint8_t>(work.organization))) {
    if (is_organization(work.organization)) answer(kFmFileNotFound);
    return PassEnd::kEnded;
  }
  current_file() = CurrentFile{};
  dispatch(static_cast<uint8_t>(work.organization), kFnOpen, work.record_area);
  FmResultCode result = answered_result();
  if ((result & 0xFF) == 0) return PassEnd::kSucceeded;
  if (result == kFmFileNotFound) {
    next_directory = true;
    return PassEnd::kFailed;
  }
  // In the must-exist pass a file of another organization does not end the search, as a later
  // directory may hold a fitting one. In a pass with the request's own flags the same code falls
  // through to kEnded and stays as the answer.
  if (result == kFmOpenOtherOrganization && mode_0x100) {
    work.organization_conflict = true;
    next_directory = true;
    return PassEnd::kFailed;
  }
  return PassEnd::kEnded;
}

// One pass: prepare the name, then try it in every directory of the list.
PassEnd run_pass(OpenWork& work, bool mode_0x100) {
  InitMsgScan(work.request, kFmRequest, work.request_size);
  uint32_t flags = 0;
  bool has = has_flags(flags);
  uint32_t length = 0;
  uint8_t* value = nullptr;
  bool literal = ScanParmType(kParmLiteralName, &length, &value, nullptr);
  if (literal && length == 0) return PassEnd::kEnded;
  std::string prepared;
  bool searchable = false;
  std::optional<std::string> candidate;
  if (!literal) {
    bool assign = ScanParmType(kParmAssignName, &length, &value, nullptr);
    // These names go on as received: prepare_name() is not run and `searchable` stays false, so a
    // single attempt is made.
    if ((has && (flags & kFlagTemporary)) || ScanParmType(kParmNoSearch, nullptr, nullptr, nullptr)) {
      candidate = assign ? std::string(reinterpret_cast<char*>(value), length) : std::string();
    } else {
      if (!assign || length == 0) {
        if (!has) return PassEnd::kEnded;
        restore_request(work, nullptr, false);
        answer((flags & kFlagMustExist) ? kFmFileNotFound : kFmEmptyName);
        BldStrParm(kParmLiteralName, 0, "");
        return PassEnd::kEnded;
      }
      PreparedName name = prepare_name(value, length);
      if (!has) return PassEnd::kEnded;
      restore_request(work, nullptr, false);
      bool wildcard = std::strpbrk(name.name, "*?") != nullptr;
      if (name.is_list || (wildcard && !(flags & kFlagMustExist))) {
        answer_not_found(name.name, name.length + 1);
        return PassEnd::kEnded;
      }
      // prepare_name() stops at 1024 bytes, so this length means the name filled the limit and may
      // have been cut.
      if (name.length >= kMaxPrepared) {
        answer_not_found(name.name, kMaxPrepared);
        return PassEnd::kEnded;
      }
      prepared.assign(name.name, name.length);
      candidate = prepared;
      searchable = prepared.find_first_of("\\/") == std::string::npos;
    }
  }

  bool next = false;
  PassEnd end = attempt(work, candidate ? &*candidate : nullptr, mode_0x100, next);
  // Literal names, and names with a folder in them, are tried once; the
  // organization's answer stands.
  if (!next || !searchable) return end;
  const char* list = work.search_list;
  char separator = process_settings().separator;
  // With ';' as separator, the list `/a;/b/` and the name `x.dat` give `/a/x.dat`, then
  // `/b/x.dat`. An empty entry adds no folder and tries the bare name again.
  while (list != nullptr && *list != 0) {
    std::string directory;
    for (; *list != 0 && *list != separator; ++list) {
      if (*list != ' ') directory += *list;
    }
    // Steps past the separator before the length checks can `continue`; the loop would otherwise
    // stay on it.
    if (*list == separator) ++list;
    if (directory.size() > kMaxPrepared) continue;
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
    std::string name = directory + prepared;
    if (name.size() > kMaxPrepared) continue;
    end = attempt(work, &name, mode_0x100, next);
    if (!next) return end;
  }
  char full[kMaxName];
  uint32_t full_length = 0;
  full_path_name(prepared.c_str(), full, full_length);
  restore_request(work, nullptr, false);
  answer_not_found(full, full_length > 0 ? full_length - 1 : 0);
  return PassEnd::kFailed;
}

// Closes what the organization opened when its open cannot be recorded.
void undo_open(OpenWork& work, FmResultCode information) {
  // Both pointers are saved here and put back right before dispatch(), because the CLOSE works on
  // current_file(). Its request is built in the caller's buffer, and its answer then gives way to
  // kFmNoMemoryForOpen.
  uint8_t organization = static_cast<uint8_t>(work.organization);
  FmOpen* open = current_file().open;
  FmFile* file = current_file().file;
  InitReqMsgBuild(work.buffer, work.capacity);
  BldNumParm(kParmFunction, kFnClose);
  BldNumParm(kParmOrganization, organization);
  if (information == kFmInfoCreated) BldNumParm(kParmCloseOptions, 0x20);
  current_file() = CurrentFile{file, open};
  dispatch(organization, kFnClose, work.record_area);
  answer(kFmNoMemoryForOpen);
}

// Runs while the buffer still holds the organization's answer. A missing file or record ends in
// undo_open(), so the caller does not get a success without a file id.
void finish_success(OpenWork& work) {
  uint32_t organization = 0;
  if (ScanParmType(kParmOrganization, nullptr, nullptr, &organization)) work.organization = organization;
  FmResultCode information = 0;
  ScanErrOrInfoCode(kParmInformation, &information);
  FmFile* file = current_file().file;
  OpenFileRecord* record = nullptr;
  if (file != nullptr) {
    record = create_open_record(work.client, static_cast<uint8_t>(work.organization), &file->os.identity,
                                sizeof(file->os.identity), file->os.full_name.data(),
                                static_cast<uint16_t>(file->os.full_name_length));
  }
  if (record == nullptr) return undo_open(work, information);
  record->file = file;
  record->open = current_file().open;
  uint8_t* id = nullptr;
  uint32_t length = 0;
  // Low byte first: id 0x01020304 is stored as 04 03 02 01. It overwrites the four bytes
  // open_answer() reserved; an answer without them gets a new parameter.
  uint8_t bytes[4] = {static_cast<uint8_t>(record->file_id), static_cast<uint8_t>(record->file_id >> 8),
                      static_cast<uint8_t>(record->file_id >> 16), static_cast<uint8_t>(record->file_id >> 24)};
  if (ScanParmType(kParmFileId, &length, &id, nullptr) && length == 4) {
    std::memcpy(id, bytes, 4);
  } else {
    DelStrParm(kParmFileId);
    BldStrParm(kParmFileId, 4, bytes);
  }
}

}  // namespace

// Example: `"a,b"` gives `a,b` with is_list false, while `a,b` without quotes and `"a` with a
// single quote set it.
PreparedName prepare_name(const uint8_t* value, uint32_t length) {
  PreparedName prepared{};
  uint32_t taken = 0, quotes = 0;
  bool inside = false;
  for (uint32_t i = 0; i < length && value[i] != 0 && taken < kMaxPrepared; ++i) {
    uint8_t c = value[i];
    if (c < 0x20) continue;
    if (c == '"') {
      inside = !inside;
      ++quotes;
      continue;
    }
    // Nothing is stored yet, so leading blanks go, also those right after an opening quote. 0x81
    // 0x40 is the double-byte blank of Shift JIS.
    if (taken == 0 && c == ' ') continue;
    if (taken == 0 && c == 0x81 && i + 1 < length && value[i + 1] == 0x40) {
      ++i;
      continue;
    }
    if (c == ',' && !inside) prepared.is_list = true;
    prepared.name[taken++] = static_cast<char>(c);
  }
  for (;;) {
    if (taken >= 1 && prepared.name[taken - 1] == ' ') {
      --taken;
    } else if (taken >= 2 && static_cast<uint8_t>(prepared.name[taken - 2]) == 0x81 &&
               prepared.name[taken - 1] == 0x40) {
      taken -= 2;
    } else {
      break;
    }
  }
  prepared.name[taken] = 0;
  prepared.length = taken;
  if (quotes % 2 != 0) prepared.is_list = true;
  return prepared;
}

void open_request(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                  const char* search_list) {
  uint8_t* cursor = buffer + 1;
  uint32_t width = 0;
  // Byte 0 comes before the length field, so the whole message takes 1 + width + total bytes, for
  // example 1 + 2 + 300 = 303.
  uint32_t total = FetMsgLen(&cursor, &width);
  uint64_t size = 1ull + width + total;
  void* copy = nullptr;
  // The check against `capacity` keeps the memcpy below within the caller's buffer, and a size
  // that fails either check skips the allocation.
  if (size > kMaxOpenRequest || size > capacity || ALLOCATE_MEMORY(static_cast<uint32_t>(size), kOwnerParmCopy, &copy) != kFmOk) {
    return answer(kFmNoMemoryForOpen);
  }
  OpenWork work{client, record_area, buffer, capacity, search_list, static_cast<uint8_t*>(copy),
                static_cast<uint32_t>(size), 0};
  std::memcpy(work.request, buffer, work.request_size);
  if (!InitMsgScan(work.request, kFmRequest, work.request_size)) {
    DEALLOCATE_MEMORY(copy);
    return answer(kFmNoMemoryForOpen);
  }
  ScanParmType(kParmOrganization, nullptr, nullptr, &work.organization);
  uint32_t flags = 0;
  bool has = has_flags(flags);

  // The request and its answer go to the operation log of the named file.
  OsFile named{};
  uint32_t name_length = 0;
  uint8_t* name = nullptr;
  if (ScanParmType(kParmLiteralName, &name_length, &name, nullptr) ||
      ScanParmType(kParmAssignName, &name_length, &name, nullptr)) {
    uint32_t count = name_length < kMaxName - 1 ? name_length : kMaxName - 1;
    std::memcpy(named.working_name.data(), name, count);
    named.working_name[count] = 0;
    named.working_name_length = count + 1;
    read_operation_log_setting(named);
  }
  LogTarget log = log_target_of(named);
  free_operation_log_setting(named);
  // Written before the passes run. The answer is logged at the end if this record was, so the two
  // stay paired.
  bool logged = write_message_record(log, work.request, work.request_size, record_area, 0);

  PassEnd end;
  // A file that must be new has no use for a must-exist pass. Otherwise the first pass looks for
  // an existing file along the search list, and the second, with the request's own flags, may
  // create it under the bare name.
  if (has && (flags & kFlagMustBeNew)) {
    end = run_pass(work, false);
  } else {
    end = run_pass(work, true);
    // With kFlagMustExist a second pass would repeat the first, so it runs just when another
    // organization's file was met, to bring that answer back.
    bool again = has && (flags & kFlagMustExist) ? work.organization_conflict : true;
    if (end == PassEnd::kFailed && again) end = run_pass(work, false);
  }
  if (end == PassEnd::kSucceeded) finish_success(work);
  if (logged) write_message_record(log, buffer, capacity, record_area, 0);
  DEALLOCATE_MEMORY(copy);
}

}  // namespace filekeeper
