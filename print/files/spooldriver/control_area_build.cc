// The PSCA of a file being opened: its flags, the extension, the value of
// the destination type's option, the file's resolved name, the default
// forms-control-buffer text, and the pointers to the areas inside the work
// area.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/printfiles.h"
#include "print/files/spooldriver/spool_open.h"

namespace spooldriver {
namespace {

using printfiles::set_status;

constexpr uint8_t kFailedWithArea = FCB_STEP_STOP | FCB_STEP_FAILED | FCB_STEP_RELEASE_FWA;

constexpr size_t kFcbTextSize = 4096;
constexpr int32_t kWideNameLimit = 256;
constexpr uint32_t kNoMapping = 0xFFFFFFFFu;

// The destination types whose EBCDIC spelling an EBCDIC-type program uses.
struct DestinationType {
  char ascii[4];
  char ebcdic[4];
};
constexpr DestinationType kDestinationTypes[] = {
    {"DSP", "\xC4\xE2\xD7"}, {"PRT", "\xD7\xD9\xE3"}, {"ZUB", "\xE9\xE4\xC2"}, {"APL", "\xC1\xD7\xD3"},
    {"TRM", "\xE3\xD9\xD4"}, {"CMD", "\xC3\xD4\xC4"}, {"WST", "\xE6\xE2\xE3"},
};

// The destination type of a presentation file (3 characters), in ASCII.
std::string destination_type(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  auto* items = reinterpret_cast<PresentationFileExtension*>(reinterpret_cast<char*>(file) +
                                                             static_cast<int16_t>(file->description->organization_part));
  const auto* type = static_cast<const char*>(items->items[PRESENTATION_ITEM(12)]);
  if (type == nullptr) return {};
  std::string text(type, 3);
  if (!ebcdic_program(area)) return text;
  for (const DestinationType& row : kDestinationTypes) {
    if (std::memcmp(row.ebcdic, type, 3) == 0) return row.ascii;
  }
  return text;
}

uint8_t open_mode_flags(uint8_t mode) {
  switch (mode) {
    case 1: return PSCA_MODE_INPUT;
    case 2: return PSCA_MODE_INPUT | PSCA_MODE_OUTPUT;
    case 3:
    case 4: return PSCA_MODE_OUTPUT;
    default: return 0;
  }
}

bool handles_errors(const FileControlBlock* file) {
  if (file->file_status != nullptr) return true;
  const USE_PROCEDURE_TABLE* use = file->use_table;
  if (use == nullptr) return false;
  if (use->own != nullptr) return true;
  return file->open_mode >= 1 && file->open_mode <= 4 && use->by_open_mode[file->open_mode - 1] != nullptr;
}

uint8_t presentation_flags(const FileControlBlock* file) {
  uint8_t attributes = file->description->item_flags;
  uint8_t flags = 0;
  if (!(attributes & 0x20)) flags |= PSCA_RETURN_DESTINATION_TYPE;
  if (handles_errors(file)) flags |= PSCA_PROGRAM_HANDLES_ERRORS;
  if (attributes & 0x40) flags |= PSCA_READ_MAY_RESUME;
  if (attributes & 0x10) flags |= PSCA_ITEM_2_BINARY;
  return flags;
}

uint8_t run_flags(const PROGRAM_CONTROL_AREA* area) {
  uint8_t flags = 0;
  switch (code_set_of(area)) {
    case CODE_SET_UNICODE:
      flags |= PSCA_RUN_UTF8;
      if (area->national_flags & PCA_NATIONAL_BIG_ENDIAN) flags |= PSCA_RUN_UTF16_OTHER_ORDER;
      break;
    case CODE_SET_MAKER: flags |= PSCA_RUN_EBCDIC; break;
    case CODE_SET_MAKER_LATIN: flags |= PSCA_RUN_EBCDIC_LATIN; break;
    default: break;
  }
  if (!area->pcb->single_thread) flags |= PSCA_RUN_THREADS;
  return flags;
}

uint8_t file_status_level(PCB* pcb) {
  char value[7];
  if (option_value(pcb, "@ZEV_FileStatus", value, sizeof value) != 6) return 0;
  if (std::memcmp(value, "V12L50", 6) == 0) return 1;
  if (std::memcmp(value, "V20L10", 6) == 0) return 2;
  return 0;
}

// A UTF-8 name through UTF-16 (at most 256 units) into the system code page,
// where a character without a counterpart is a failure.
printfiles::ConvertedName from_utf8(const PROGRAM_CONTROL_AREA* area, std::string_view name) {
  using printfiles::ConvertedName;
  PCB* pcb = area->pcb;
  char16_t wide[kWideNameLimit];
  int32_t count = kWideNameLimit;
  int32_t error = pcb->vector.QTR0MBWC(pcb, name.data(), static_cast<int32_t>(name.size()), wide, &count);
  if (error != 0) return {ConvertedName::Outcome::kFailed, {}, static_cast<uint32_t>(error)};
  auto ansi = platform::os::utf16_to_ansi(std::u16string_view(wide, static_cast<size_t>(count)));
  if (!ansi) return {ConvertedName::Outcome::kFailed, {}, kNoMapping};
  return {ConvertedName::Outcome::kConverted, std::move(*ansi), 0};
}

// The file's name in the code page of options and file names.
printfiles::ConvertedName resolve_name(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file,
                                       std::string_view name) {
  using printfiles::ConvertedName;
  uint8_t kind = file->description->name_kind;
  ConvertedName converted{ConvertedName::Outcome::kConverted, std::string(name), 0};
  if (ebcdic_program(area) && printfiles::ebcdic_service_ready(area->pcb)) {
    converted = printfiles::convert_ebcdic_text(area, name, kNameBufferSize);
  } else if (utf8_program(area) && (kind == ASSIGN_LITERAL || kind == ASSIGN_DATA_NAME)) {
    converted = from_utf8(area, name);
  }
  // A name the buffer cannot hold is refused, never cut.
  if (converted.outcome == ConvertedName::Outcome::kConverted && converted.text.size() > kNameBufferSize) {
    return {ConvertedName::Outcome::kFailed, {}, platform::os::kErrorInsufficientBuffer};
  }
  return converted;
}

bool set_up_names(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                  SpoolFileArea* work, char* extra) {
  PCB* pcb = area->pcb;
  printfiles::ConvertedName name = resolve_name(area, file, plan.assign_name);
  if (name.outcome != printfiles::ConvertedName::Outcome::kConverted) {
    set_status(file, 127, "", kFailedWithArea);
    set_extra_detail(file, extra, hex_text("CNVER=", name.error));
    return false;
  }
  std::memcpy(work->name_buffer, name.text.data(), name.text.size());
  work->name_buffer[name.text.size()] = '\0';
  work->extension.resolved_name = work->name_buffer;
  work->extension.resolved_name_length = static_cast<uint32_t>(name.text.size());
  if (file->description->name_kind != ASSIGN_FILE_IDENTIFIER) return true;

  std::memcpy(work->file_identifier, name.text.data(), name.text.size());
  work->psca.file_identifier = work->file_identifier;
  work->psca.file_identifier_length = static_cast<uint32_t>(name.text.size());
  int32_t length = option_value(pcb, name.text, work->name_buffer, kNameBufferSize);
  if (length > 0) {
    work->name_buffer[length] = '\0';
    work->extension.resolved_name_length = static_cast<uint32_t>(length);
    return true;
  }
  work->name_buffer[0] = '\0';
  work->extension.resolved_name = nullptr;
  work->extension.resolved_name_length = 0;
  if (plan.presentation) return true;
  std::string detail = name.text.substr(0, 8);
  set_status(file, 40, detail, kFailedWithArea);
  return false;
}

bool set_up_default_fcb(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  PCB* pcb = area->pcb;
  char fcb_name[8];
  int32_t name_length = option_value(pcb, "@DefaultFCB_Name", fcb_name, sizeof fcb_name);
  if (name_length < 1) return true;
  auto* text = static_cast<char*>(printfiles::file_memory(area->rcb, true, kFcbTextSize + 1));
  if (text == nullptr) {
    set_status(file, 39, "");
    return false;
  }
  int32_t length = option_value(pcb, std::string_view(fcb_name, static_cast<size_t>(name_length)), text,
                                static_cast<int32_t>(kFcbTextSize));
  if (length < 1) {
    printfiles::free_file_memory(area->rcb, true, text);
    set_status(file, 126, "FCB");
    return false;
  }
  work->psca.fcb_text = text;
  return true;
}

void point_at_areas(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                    SpoolFileArea* work, const std::string& type) {
  PSCA& psca = work->psca;
  work->psca_cell = &psca;
  if (qtrdbgfg == 1) psca.window_id = -1;
  psca.program_module = area->pcb->main_module;
  psca.status_area = &work->status;
  psca.status_area_size = sizeof(PSCA_STATUS_AREA);
  psca.area2 = &work->area2;
  psca.area2_size = sizeof(PSCA_AREA2);
  psca.area3 = &work->area3;
  psca.area3_length = plan.presentation ? sizeof(PSCA_AREA3) : PSCA_PRINT_AREA3_LENGTH;
  if (plan.presentation && type.size() == 3) std::memcpy(work->status.destination_type, type.data(), 3);
  psca.record = file->record_area;
  psca.dispatcher_work = work->dispatcher_work;
  psca.routines = &work->routines;
  psca.run_flags = run_flags(area);
  if (plan.presentation) {
    work->resume = {2, &work->resume_cells[0], sizeof(void*), &work->resume_cells[1], sizeof(void*)};
    psca.resume = &work->resume;
  }
  if (work->key_table != nullptr) psca.key_table = work->key_table;
  psca.extension = &work->extension;
  work->extension.format_name_length = area->format_level < 68 ? 8 : description_extension(file)->format_name_length;
  work->extension.rcb = area->rcb;
}

}  // namespace

bool build_control_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                        SpoolFileArea* work, char* extra) {
  PCB* pcb = area->pcb;
  PSCA& psca = work->psca;
  std::memcpy(psca.tag, "PSCA", 4);
  psca.length = sizeof(PSCA);
  psca.version = PSCA_VERSION;
  if (plan.presentation) {
    psca.presentation_flags = presentation_flags(file);
    psca.file_kind = PSCA_PRESENTATION_FILE;
  }
  std::memcpy(psca.operation, "OPEN", 4);
  psca.open_mode_flags = open_mode_flags(file->open_mode);
  if (psca.open_mode_flags == 0) {
    set_status(file, 2, "OPEN-MODE ", kFailedWithArea);
    return false;
  }
  if (!plan.presentation) {
    uint8_t bits = file->description->item_flags & 0x0C;
    psca.print_flags = static_cast<uint8_t>(0x01 | (bits << 4));
    psca.print_attributes = reinterpret_cast<const uint8_t*>(description_extension(file))[kPrintAttributesByte];
  }

  PSCA_EXTENSION& extension = work->extension;
  extension.length = sizeof(PSCA_EXTENSION);
  extension.file_status_level = file_status_level(pcb);
  extension.file_flags = file->option_byte;
  extension.encoded_buffer_size = plan.presentation ? 0 : kEncodedBufferSize;
  extension.dispatcher_state = &process_area(pcb)->view;

  std::string type;
  if (plan.presentation) {
    type = destination_type(area, file);
    if (!type.empty()) {
      int32_t length = option_value(pcb, "@ZEV_PSFILE_" + type, work->psfile_value, kPsfileValueLimit);
      if (length > 0) {
        work->psfile_value[length] = '\0';
        extension.psfile_value = work->psfile_value;
        extension.psfile_value_length = static_cast<uint32_t>(length);
      }
    }
  }
  if (!set_up_names(area, file, plan, work, extra)) return false;
  psca.maximum_record_length = file->description->maximum_record;
  psca.record_length = static_cast<uint32_t>(file->record_length);
  psca.fcb_text = nullptr;
  if (!set_up_default_fcb(area, file, work)) return false;
  point_at_areas(area, file, plan, work, type);
  return true;
}

void release_open_fcb(RCB* rcb, SpoolFileArea* work) {
  if (work->psca.fcb_text != nullptr) printfiles::free_file_memory(rcb, true, const_cast<char*>(work->psca.fcb_text));
  work->psca.fcb_text = nullptr;
}

}  // namespace spooldriver
