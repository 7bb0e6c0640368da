// OPEN (request 44): for each prime ACB of the list, the name is prepared,
// the access is chosen, and the file is opened by the file manager, or
// without it for standard streams, files the drivers serve themselves and
// dummy files. A failed OPEN leaves the mapped result in its ACB and the
// list's status -1; the other files of the list are opened all the same.

#include "files/drivers/requests/open_requests.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "files/drivers/access/access_layer.h"
#include "files/drivers/names/direct_files.h"
#include "files/drivers/names/prepared_name.h"
#include "files/drivers/names/text_buffer.h"
#include "files/drivers/requests/file_manager_exchange.h"
#include "files/drivers/requests/open_flags.h"
#include "files/drivers/requests/record_requests.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace recdrivers {
namespace {

constexpr uint32_t kAlternateInOpen = 0x49;
constexpr uint32_t kUnknownNameKind = 0x48;
constexpr uint32_t kDirectNotOpened = 0x49;
constexpr ExchangeErrors kOpenErrors{0x66, 0x67};
constexpr uint32_t kUnexpectedInformation = 0x66;
constexpr uint32_t kDirectBufferBytes = 32768;
constexpr uint32_t kFileBegin = 0;
constexpr uint32_t kFileEnd = 2;
constexpr uint8_t kRequestPrimeOpen = 0x20;   // FileControlBlock.request_flags

bool line_text(const ACB* acb) { return acb->served_type == ACB_TYPE_TEXT && (acb->options_2 & ACB_OPT2_LINE_TEXT); }
bool direct_output(const ACB* acb) { return (acb->access_flags & ACB_ACCESS_DIRECT) != 0; }
// The range of served types that can own a text buffer here; build_open treats everything from 16
// up as not record-organized.
bool text_kind(const ACB* acb) { return acb->served_type >= 16 && acb->served_type <= 31; }
bool reports_extra_text(const ACB* acb) {
  uint8_t type = acb->type_code;
  return type == ACB_TYPE_ESDS || type == ACB_TYPE_RRDS || type == ACB_TYPE_KSDS || type == ACB_TYPE_TEXT;
}
bool unicode_program(const ACB* acb) {
  if (acb->file == nullptr) return false;  // the runtime's own files
  const auto* work_area = static_cast<const FileWorkArea*>(acb->file->work_area);
  return work_area != nullptr && (work_area->code_set & 0x1F) == CODE_SET_UNICODE;
}

// @ZEV_FILE_ACCESS_TYPE, for files whose ASSIGN options chose no access.
void apply_access_type(const VWA* vwa, ACB* acb) {
  // Any access bit already set wins, including ACB_ACCESS_DUMMY, which open_access_paths sets
  // before it calls this.
  if (acb->access_flags != 0) return;
  bool esds_or_line = acb->type_code == ACB_TYPE_ESDS || line_text(acb);
  switch (vwa->access_type) {
    case VWA_ACCESS_BSAM:
      if (esds_or_line) acb->access_flags = ACB_ACCESS_DIRECT;
      break;
    case VWA_ACCESS_LBSAM:
      if (esds_or_line) acb->access_flags = ACB_ACCESS_DIRECT | ACB_ACCESS_LINE_FILE;
      break;
    case VWA_ACCESS_LFS:
      // The range test relies on the type codes from ACB_TYPE_ESDS to ACB_TYPE_KSDS being
      // consecutive.
      if ((acb->type_code >= ACB_TYPE_ESDS && acb->type_code <= ACB_TYPE_KSDS) || line_text(acb)) {
        acb->access_flags = ACB_ACCESS_LINE_FILE;
      }
      break;
    default:
      break;
  }
}

// The prepared name in ANSI for the file manager, or the conversion's
// error (-1 for a character the code page lacks).
std::optional<std::string> ansi_name(const ACB* acb, uint32_t* error) {
  // prepared_length counts bytes, so it is divided to get UTF-16 units.
  std::u16string_view wide(acb->control_area.name, acb->prepared_length / sizeof(char16_t));
  if (auto ansi = platform::os::utf16_to_ansi(wide)) return ansi;
  *error = platform::os::utf16_to_utf8(wide) ? static_cast<uint32_t>(-1) : platform::os::kErrorNoUnicodeTranslation;
  return std::nullopt;
}

// Reports the conversion error in one of two places: as extra text through the file control block
// where the type supports it and a block exists, otherwise in failure_detail. An error of -1 gives
// the text CNVER=0xFFFFFFFF, 16 characters long. The result is AMC_CONVERSION either way.
int32_t name_not_converted(PCB* pcb, ACB* acb, uint32_t error) {
  if (!reports_extra_text(acb) || acb->file == nullptr) {
    acb->failure_detail = error;
    return AMC_CONVERSION;
  }
  AccessMethodMessageArea* area = message_area_of(pcb);
  int length = std::snprintf(area->extra_text, sizeof area->extra_text, "CNVER=0x%X", error);
  acb->file->extra_text = area->extra_text;
  acb->file->extra_text_length = static_cast<uint16_t>(length);
  acb->file->report_flags |= FCB_EXTRA_TEXT;
  return AMC_CONVERSION;
}

uint8_t organization_of(const ACB* acb) {
  switch (acb->type_code) {
    case ACB_TYPE_RRDS: return kOrgRelative;
    case ACB_TYPE_KSDS: return kOrgIndexed;
    default: return kOrgSequential;
  }
}

// Adds the parameters common to all files, then splits on served_type: types below 16 get modes,
// keys and block sizes and return early, the others get text parameters. It acts on the file
// manager's current message, so it must run between the construction of the message and its send.
void build_open(FileManagerMessage& message, const VWA* vwa, ACB* acb, const std::string& name) {
  message.numbers({{kParmFunction, kFnOpen}, {kParmOrganization, organization_of(acb)}});
  message.bytes(kParmAssignName, name.data(), static_cast<uint32_t>(name.size()));
  // This call can also set ACB_STATE_CREATED_OUTPUT, before the file manager has answered.
  message.number(kParmOpenFlags, open_flags(vwa, acb));
  // A variable text file sends its text buffer's record size; one whose
  // buffer is not sized yet (SYSCOUNT's) sends the ACB's maximum, since a
  // maximum of 0 would refuse every record.
  uint32_t longest = acb->maximum_record;
  if (acb->served_type >= 16 && !(acb->options_2 & ACB_OPT2_LINE_TEXT) && (acb->options_2 & ACB_OPT2_VARIABLE) &&
      acb->text_record_size != 0) {
    longest = acb->text_record_size;
  }
  message.number(kParmMaxRecord, longest);
  if (acb->open_attribute != 0) message.number(kParmAttribute, acb->open_attribute);
  uint8_t type = acb->served_type;
  if (type < 16) {
    if (type == ACB_TYPE_ESDS) message.number(kParmRecordForm, 2);
    message.numbers({{kParmModeOrCodeSet, 2}, {kParmCollating, 2}});
    if (type == ACB_TYPE_KSDS) {
      std::vector<uint8_t> keys = key_description_list(acb);
      message.bytes(kParmKeyList, keys.data(), static_cast<uint32_t>(keys.size()));
    }
    if (type == ACB_TYPE_ESDS || type == ACB_TYPE_RRDS) {
      message.number(kParmDefaultBlock, 0x8000);
      // The option flag decides whether a block size is sent for these two types, not the value;
      // for the other types below it is a nonzero value together with an output OPEN.
      bool given = vwa->option_flags & (type == ACB_TYPE_ESDS ? VWA_SEQUENTIAL_SIZE : VWA_RELATIVE_SIZE);
      if (given) message.number(kParmBlockBytes, type == ACB_TYPE_ESDS ? vwa->sequential_block : vwa->relative_block);
    } else {
      message.number(kParmDefaultBlock, 0x400);
      bool output = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_OUTPUT && (acb->options_1 & ACB_OUTPUT_OPEN);
      if (vwa->indexed_block != 0 && output) message.number(kParmBlockBytes, vwa->indexed_block);
      message.number(kParmGrowth, 16);
    }
    return;
  }
  message.number(kParmRecordForm, 1);
  if (acb->options_2 & ACB_OPT2_LINE_TEXT) message.number(kParmDefaultBlock, 0x8000);
  if (type != ACB_TYPE_TEXT) return;
  if (!(acb->options_2 & ACB_OPT2_LINE_TEXT)) {
    // Each bit that is set sends its own code: 0x40 sends 6, 0x20 sends 4 and 0x10 sends 0x84.
    // With none set, no code set is sent.
    for (auto [bit, code] : {std::pair{0x40, 6}, std::pair{0x20, 4}, std::pair{0x10, 0x84}}) {
      if (acb->text_options & bit) message.number(kParmLineCodeSet, static_cast<uint32_t>(code));
    }
  } else if (unicode_program(acb)) {
    // Not null here: unicode_program has already checked both the file and its work area.
    const auto* work_area = static_cast<const FileWorkArea*>(acb->file->work_area);
    const uint8_t* key_table = reinterpret_cast<const uint8_t*>(acb->file->description) +
                               acb->file->description->key_table;
    // With the table's 0x80 bit clear the code is 6 whatever the national flags say. With it set,
    // the flag 0x20, which open_flags.cc calls kNationalOtherOrder, chooses 0x84 over 4.
    uint32_t code = !(key_table[33] & 0x80) ? 6 : (work_area->national_flags & 0x20) ? 0x84 : 4;
    message.number(kParmLineCodeSet, code);
  }
}

// The direct transfer of a sequential file: the file's own handle, a
// buffer, and the file pointer where the first record goes.
void prepare_direct_transfer(PCB* pcb, const VWA* vwa, ACB* acb) {
  uint32_t file_id = 0;
  std::memcpy(&file_id, acb->control_area.file_id_copy, sizeof file_id);
  intptr_t handle = GetFileHandleByCOBFS(file_id);
  acb->handles[0] = acb->handles[1] = handle;
  // A configured size of 0 falls back to the default: the option with 4096 gives 4096, with 0 it
  // gives 32768.
  uint32_t size = (vwa->option_flags & VWA_SEQUENTIAL_SIZE) && vwa->sequential_block != 0 ? vwa->sequential_block
                                                                                          : kDirectBufferBytes;
  void* buffer = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION, &buffer, size);
  RplControlArea& control = acb->rpl->control_area;
  control.buffer = static_cast<uint8_t*>(buffer);
  // Memory exhaustion does not fail the OPEN: the pointer stays null and the size is kept at 0 to
  // match it.
  control.buffer_size = buffer != nullptr ? size : 0;
  control.pending = 0;
  // A line file of a Unicode program leaves here, so its file pointer is not moved.
  if (line_text(acb) && unicode_program(acb)) return;
  bool extend = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_OUTPUT && (acb->options_2 & ACB_OPT2_EXTEND);
  bool created = (acb->state & ACB_STATE_CREATED) != 0 && (acb->state & 0x20) == 0;
  // Only an EXTEND of a file that was already there starts at its end; one the file manager has
  // just created starts at the beginning.
  uint32_t method = extend && !created ? kFileEnd : kFileBegin;
  // 0xFFFFFFFF can also be a real file position, so the last error tells failure from success. It
  // is cleared first, or an older error would be taken for one of this call.
  platform::os::set_last_error(0);
  if (_Karnell_SetFilePointer(static_cast<uint32_t>(handle), 0, nullptr, method) == 0xFFFFFFFFu &&
      platform::os::last_error() != 0) {
    internal_error_rcb_form(pcb, acb, kOpenErrors.building);
  }
}

// The exchange of one ACB with the file manager, or its open without it.
int32_t open_one(PCB* pcb, VWA* vwa, ACB* acb) {
  if (is_dummy(acb)) {
    open_dummy_file(pcb, acb);
    return 0;
  }
  if (acb->control_area.interface_kind == ACB_KIND_DIRECT) {
    // open_access_paths clears the state at the start, so this bit must have been set since then,
    // during this OPEN.
    if (!(acb->state & ACB_STATE_DIRECT_OPEN)) internal_error_pcb_form(pcb, acb, kDirectNotOpened);
    open_direct_file(pcb, vwa, acb);
    return 0;
  }
  uint32_t error = 0;
  auto name = ansi_name(acb, &error);
  if (!name) return name_not_converted(pcb, acb, error);
  // The ANSI name replaces the UTF-16 one in the same field, and prepared_length changes its
  // meaning with it: a five-letter name goes from 10 bytes to 5. Converting the field a second
  // time would read ANSI bytes as UTF-16.
  std::memcpy(acb->control_area.name, name->data(), name->size());
  reinterpret_cast<char*>(acb->control_area.name)[name->size()] = '\0';
  acb->prepared_length = static_cast<uint16_t>(name->size());
  if (acb->state & ACB_STATE_DIRECT_OPEN) {
    open_direct_file(pcb, vwa, acb);
    return 0;
  }
  if (int32_t failure = take_file_manager(pcb, &error); failure != 0) {
    // Stays 0 for an abandoned or timed-out mutex, where the mapped result alone tells the cause.
    acb->failure_detail = error;
    return acb_lock_result(failure);
  }
  FileManagerMessage message(pcb, acb, vwa->message, kOpenErrors);
  build_open(message, vwa, acb, *name);
  FmResultCode result = message.send(nullptr);
  // A refused OPEN skips this block but still reaches the release below, so the mutex does not
  // stay held.
  if (result == kFmOk) {
    switch (message.information()) {
      case 0: break;
      case kFmInfoCreated: acb->state |= ACB_STATE_CREATED; break;
      case kFmInfoClosed: acb->state |= ACB_STATE_NO_INFO_7; break;
      default: internal_error_rcb_form(pcb, acb, kUnexpectedInformation);
    }
    acb->handles[0] = acb->handles[1] = 0;
    acb->control_area.open_state = ACB_OPEN;
    uint32_t length = 0;
    const uint8_t* file_id = message.required_bytes(kParmFileId, &length);
    // Cuts the id to what the ACB can hold. The short paths in record_requests.cc take only ids of
    // exactly four bytes; with another length their requests go as messages.
    length = std::min<uint32_t>(length, ACB_FILE_ID_BYTES);
    std::memcpy(acb->control_area.file_id_copy, file_id, length);
    acb->control_area.file_id_length = static_cast<uint16_t>(length);
    // Has to follow the copy of the file id and the zeroing of the handles above: it reads the
    // first and overwrites the second.
    if (direct_output(acb)) prepare_direct_transfer(pcb, vwa, acb);
    if (text_kind(acb) && (acb->rpl->options_1 & RPL_OPT1_TEXT_RECORDS)) allocate_text_buffer(pcb, acb, false);
  }
  // A failed release replaces the file manager's own result, even a good one. The file may then be
  // open although the OPEN is reported as failed, and the request flag records the request.
  if (!release_file_manager(pcb, &error)) {
    acb->failure_detail = error;
    if (acb->file != nullptr) acb->file->request_flags |= kRequestPrimeOpen;
    return AMC_FILE_LOCK_ERROR;
  }
  return static_cast<int32_t>(result);
}

// Shared by prime and alternate paths. The interface kind must be settled before the call, because
// it selects the routine table. A directly opened file keeps ACB_STATE_DIRECT_OPEN and does not
// get ACB_STATE_OPEN.
void mark_open(PCB* pcb, ACB* acb) {
  if (!(acb->state & (ACB_STATE_DIRECT_OPEN | ACB_STATE_FAILED))) acb->state |= ACB_STATE_OPEN;
  set_reported_kind(acb);
  acb->rpl->routines = routine_table_for(pcb, acb);
  acb->result = 0;
}

void mark_failed(PCB* pcb, VWA* vwa, ACB* acb, int32_t result) {
  // Stored before the mapping because mapped_acb_result is handed only the ACB, not the result.
  acb->result = result;
  int32_t mapped = mapped_acb_result(pcb, acb);
  // Compares the mapped value, so it must come after the mapping. An optional input file that is
  // missing ends up here, since its open flags demand that it exist.
  if (mapped == AMC_NOT_FOUND && (acb->options_2 & ACB_OPT2_OPTIONAL)) mapped = AMC_NOT_ASSIGNED;
  acb->result = mapped;
  acb->state |= ACB_STATE_FAILED | ACB_STATE_MAPPED;
  vwa->list_status = -1;
}

}  // namespace

const AccessRoutineTable* routine_table_for(PCB* pcb, const ACB* acb) {
  AccessMethodMessageArea* area = message_area_of(pcb);
  // The pointer doubles as the mark that the tables are set up. The returned pointers lead into
  // the process message area, so an RPL holds a reference to it, not a table of its own.
  if (area->file_manager_routines == nullptr) {
    area->routine_tables[0] = file_manager_record_routines();
    area->file_manager_routines = &area->routine_tables[0];
    area->direct_routines = &area->routine_tables[1];
  }
  return acb->control_area.interface_kind == ACB_KIND_FILE_MANAGER ? area->file_manager_routines
                                                                   : area->direct_routines;
}

int32_t open_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_status = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    // Must come before prepare_file_name and open_one, which work with this state: a failed,
    // created or direct-open bit left from an earlier OPEN would steer this one.
    acb->state = 0;
    vwa->current_prime = acb;
    if (acb->prime != nullptr) internal_error_pcb_form(pcb, acb, kAlternateInOpen);
    AccessMethodMessageArea* area = message_area_of(pcb);
    // Blanked for each file so that text from the previous one cannot show behind a shorter one.
    std::memset(area->extra_text, ' ', sizeof area->extra_text);
    // A result of -1 ends the run, while any other nonzero result skips the open and goes to
    // mark_failed like a refused OPEN.
    int32_t result = prepare_file_name(pcb, acb, area->extra_text);
    if (result == -1) internal_error_pcb_form(pcb, acb, kUnknownNameKind);
    // The runtime's own files (SYSCOUNT, the console streams) have no file
    // control block; their DUMMY keyword comes with the assignment.
    if (acb->file != nullptr && (acb->file->assign_options & 0x02)) acb->access_flags |= ACB_ACCESS_DUMMY;
    if (result == 0) {
      // The low four bits are the kind and the high four the stream number. 0x01 gets the access
      // type; 0x02 does not because of its kind, nor does 0x21, whose high part 2 marks a stream.
      uint8_t kind = acb->name_source & 0x0F;
      bool stream = (acb->name_source >> 4) >= 1 && (acb->name_source >> 4) <= 3;
      if (kind != 2 && !stream) apply_access_type(vwa, acb);
      // The kept WRITE message contains the file id of the OPEN it was built under, so the first
      // WRITE after this one must build it anew.
      acb->rpl->kept_message_length = 0;
      result = open_one(pcb, vwa, acb);
    }
    if (result != 0) {
      mark_failed(pcb, vwa, acb, result);
    } else {
      mark_open(pcb, acb);
    }
  }
  return vwa->list_status;
}

// Opens no file of its own: each alternate path takes over the file id and attributes of its prime
// path, so the prime must have been through open_access_paths first.
int32_t open_alternate_paths(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  vwa->acb_size = ACB_SIZE_32;
  vwa->list_status = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    const ACB* prime = acb->prime;
    vwa->current_alternate = acb;
    // Masking both bits rejects a prime that failed, but lets one through that also carries
    // ACB_STATE_DIRECT_OPEN, since the masked value then differs from ACB_STATE_FAILED.
    if (prime == nullptr || (prime->state & (ACB_STATE_FAILED | ACB_STATE_DIRECT_OPEN)) == ACB_STATE_FAILED) {
      acb->state |= ACB_STATE_FAILED;
      vwa->list_status = -1;
      continue;
    }
    AcbControlArea& area = acb->control_area;
    const AcbControlArea& from = prime->control_area;
    area.interface_kind = from.interface_kind;
    area.interface_level = from.interface_level;
    area.name_marker = from.name_marker;
    // The key mark is dropped from the copy, so a key cached for the prime path is not taken for
    // this path's.
    area.query_cache = from.query_cache & static_cast<uint8_t>(~ACB_CACHED_KEY);
    area.variable_length = from.variable_length;
    area.record_length = from.record_length;
    area.word_52 = from.word_52;
    std::memcpy(area.file_id_copy, from.file_id_copy, from.file_id_length);
    area.file_id_length = from.file_id_length;
    // Points to this ACB's own copy of the id, not into the prime ACB.
    area.file_id = area.file_id_copy;
    area.open_state = ACB_OPEN;
    // Comes last because it chooses the routine table from the interface kind copied above.
    mark_open(pcb, acb);
  }
  return vwa->list_status;
}

}  // namespace recdrivers
