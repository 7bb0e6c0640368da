// Name preparation by the name kind of the ACB (the FileDescriptionBlock's
// file-name kind in its low four bits, a standard stream in its high four).

#include "files/drivers/names/prepared_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

constexpr size_t kNameUnits = ACB_NAME_UNITS - 1;  // the last unit holds the NUL
// Cutting byte names here leaves two bytes of the field for the 16-bit zero.
constexpr size_t kNameBytes = 2 * kNameUnits;

// A name, or why there is none.
struct Prepared {
  // 0 means that preparation succeeded, though not always with a name stored; -1 is an unknown
  // name kind, and other values are AMC codes.
  int32_t result = 0;
  uint32_t error = 0;                    // of a failed conversion
};
constexpr Prepared kNoName{AMC_NOT_ASSIGNED, 0};

Prepared failed_conversion(uint32_t error) { return {AMC_CONVERSION, error}; }

// The length is in bytes without the terminator: "PRINTER" counts 7 as bytes and 14 as UTF-16. The
// ACB and its control area must both point at the same name field.
void set_prepared_length(ACB* acb, size_t bytes) {
  acb->prepared_length = static_cast<uint16_t>(bytes);
  acb->prepared_name = acb->control_area.name;
  acb->control_area.prepared_name = acb->control_area.name;
}

Prepared store_wide(ACB* acb, std::u16string_view name) {
  if (name.empty()) return kNoName;
  // A name that is too long is cut without an error.
  name = name.substr(0, kNameUnits);
  std::memcpy(acb->control_area.name, name.data(), name.size() * sizeof(char16_t));
  acb->control_area.name[name.size()] = u'\0';
  set_prepared_length(acb, name.size() * sizeof(char16_t));
  return {};
}

// Bytes in the name field, ended by a 16-bit zero.
Prepared store_bytes(ACB* acb, std::string_view name) {
  if (name.empty()) return kNoName;
  name = name.substr(0, kNameBytes);
  auto* field = reinterpret_cast<char*>(acb->control_area.name);
  std::memcpy(field, name.data(), name.size());
  // Two single bytes are written because after a name of odd length the 16-bit zero does not start
  // on a unit boundary.
  field[name.size()] = '\0';
  field[name.size() + 1] = '\0';
  set_prepared_length(acb, name.size());
  return {};
}

Prepared store_from_utf8(PCB* pcb, ACB* acb, std::string_view name) {
  if (name.empty()) return kNoName;
  // The count goes in as the field's room in UTF-16 units and is read back as the length of the
  // converted name.
  int32_t count = static_cast<int32_t>(kNameUnits);
  int32_t error = pcb->vector.QTR0MBWC(pcb, name.data(), static_cast<int32_t>(name.size()), acb->control_area.name,
                                       &count);
  if (error != 0) return failed_conversion(static_cast<uint32_t>(error));
  // The converted text already lies in the name field; this call adds the NUL, the length and the
  // pointers, and turns an empty result into "not assigned".
  return store_wide(acb, std::u16string_view(acb->control_area.name, static_cast<size_t>(count)));
}

Prepared store_from_ansi(ACB* acb, std::string_view name) {
  auto wide = platform::os::ansi_to_utf16(name);
  // An ANSI name that cannot be converted has no error number of its own, so the Windows code for
  // a missing Unicode translation stands in and is reported as CNVER=0X459.
  if (!wide) return failed_conversion(platform::os::kErrorNoUnicodeTranslation);
  return store_wide(acb, *wide);
}

// The runtime's own files (SYSCOUNT, the console streams) are opened with
// an ACB that has no file control block: no work area, no name block and
// no ASSIGN options.
const FileWorkArea* work_area_of(const ACB* acb) {
  return acb->file != nullptr ? static_cast<const FileWorkArea*>(acb->file->work_area) : nullptr;
}

uint8_t assign_options_of(const ACB* acb) { return acb->file != nullptr ? acb->file->assign_options : 0; }

// Text of the program: UTF-8 in Unicode programs, else ANSI.
Prepared store_program_text(PCB* pcb, ACB* acb, std::string_view text) {
  const FileWorkArea* work_area = work_area_of(acb);
  // The mask drops the upper three bits of the code set. An ACB without a work area counts as
  // ANSI.
  bool unicode = work_area != nullptr && (work_area->code_set & 0x1F) == CODE_SET_UNICODE;
  return unicode ? store_from_utf8(pcb, acb, text) : store_from_ansi(acb, text);
}

std::string_view assign_text(const ACB* acb) {
  // A null pointer or a negative length gives an empty view, which the store routines answer with
  // "not assigned".
  return {acb->assign_text, acb->assign_text ? static_cast<size_t>(std::max<int16_t>(acb->assign_length, 0)) : 0};
}

std::string_view without_leading(std::string_view text, std::string_view set) {
  size_t start = text.find_first_not_of(set);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The value of the runtime option that names the file.
Prepared store_option_value(PCB* pcb, ACB* acb) {
  std::string_view name = assign_text(acb);
  uint8_t type = acb->type_code;
  const FileWorkArea* work_area = work_area_of(acb);
  // For these types the name in the work area takes precedence over the ASSIGN text as the
  // option's key.
  if ((type == ACB_TYPE_ESDS || type == ACB_TYPE_RRDS || type == ACB_TYPE_KSDS || type == ACB_TYPE_TEXT) &&
      work_area != nullptr && work_area->file_name != nullptr) {
    name = {work_area->file_name, work_area->file_name_length};
  }
  std::string key(name);
  std::string value(ACB_NAME_UNITS, '\0');
  // The key's length includes its NUL, while the value's is the full room of the buffer.
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, key.c_str(), value.data(), static_cast<int32_t>(key.size() + 1),
                                        static_cast<int32_t>(value.size()), OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT,
                                        OPTION_EXTRA_KEEP_QUOTES);
  // A missing option, an empty value and a failed call all end as "not assigned".
  if (length <= 0) return kNoName;
  return store_bytes(acb, std::string_view(value.data(), static_cast<size_t>(length)));
}

Prepared store_name_block(PCB* pcb, ACB* acb) {
  const auto* block = acb->file != nullptr ? static_cast<const NameBlock*>(acb->file->name_block) : nullptr;
  if (block == nullptr) return kNoName;
  return store_from_utf8(pcb, acb, std::string_view(block->text, block->length));
}

bool esds_or_line_file(const ACB* acb) {
  return acb->type_code == ACB_TYPE_ESDS || (acb->options_2 & ACB_OPT2_LINE_TEXT);
}

// The access flags of the ASSIGN options BSAM, LFS and LBSAM.
uint8_t access_of_options(uint8_t options) {
  uint8_t flags = 0;
  // LBSAM stands in both tests, so it sets both flags, as BSAM and LFS together would.
  if (options & (kAssignBsam | kAssignLbsam)) flags |= ACB_ACCESS_DIRECT;
  if (options & (kAssignLfs | kAssignLbsam)) flags |= ACB_ACCESS_LINE_FILE;
  return flags;
}

// A file-identifier: a standard stream, a concatenation's file, a dummy
// file, or the name the option gives.
Prepared prepare_file_identifier(PCB* pcb, ACB* acb, bool* options_set_access) {
  AcbControlArea& area = acb->control_area;
  // The high four bits choose the stream: 0x20 gives 2, which takes the second table entry,
  // ACB_TYPE_SSOT.
  uint8_t stream = acb->name_source >> 4;
  if (stream >= 1 && stream <= 3) {
    static constexpr uint8_t kStreamTypes[] = {ACB_TYPE_SSIN, ACB_TYPE_SSOT, ACB_TYPE_SSER};
    acb->served_type = kStreamTypes[stream - 1];
    area.name_marker = kMarkerSharedStream;
    area.name_source = acb->assign_text;
    // A stream gets no prepared name; this state bit marks it for the direct open instead.
    acb->state |= ACB_STATE_DIRECT_OPEN;
    return {};
  }
  // The value 15 does not return here: it switches to the file manager as a text file, and the
  // served type set here decides the next test.
  if (stream == 15) {
    area.interface_kind = ACB_KIND_FILE_MANAGER;
    acb->served_type = ACB_TYPE_TEXT;
  }
  uint8_t type = acb->type_code;
  // These types succeed without a name and before the ASSIGN options are looked at.
  if (type == ACB_TYPE_SSCT || ((type == ACB_TYPE_SSIN || type == ACB_TYPE_SSOT) && acb->served_type == ACB_TYPE_TEXT)) {
    return {};
  }
  uint8_t options = assign_options_of(acb);
  // Dummy is tested before the other options and needs no name, so such a file succeeds even when
  // nothing is assigned.
  if (options & kAssignDummy) {
    acb->access_flags |= ACB_ACCESS_DUMMY;
    *options_set_access = true;
    return {};
  }
  // The flags are added to those already in the ACB, so options_set_access also becomes true for a
  // flag set earlier.
  acb->access_flags |= access_of_options(options);
  *options_set_access = acb->access_flags != 0;
  if (type == ACB_TYPE_ESDS && (options & kAssignConcat)) {
    // The name the concatenation's list gave this access path.
    if (acb->assign_length <= 0) return kNoName;
    // Nothing is copied: the name must already be in the control area's field, with assign_length
    // as its size in bytes.
    set_prepared_length(acb, static_cast<size_t>(acb->assign_length));
    return {};
  }
  area.name_source = acb->assign_text;
  // A direct file takes its name from a runtime option, the others from the name block parsed for
  // the file.
  if (area.interface_kind == ACB_KIND_DIRECT) return store_option_value(pcb, acb);
  return store_name_block(pcb, acb);
}

// -1 for a name kind the layer does not know.
Prepared prepare(PCB* pcb, ACB* acb, bool* streams_or_printer, bool* options_set_access) {
  AcbControlArea& area = acb->control_area;
  switch (acb->name_source & 0x0F) {
    case kNameFileIdentifier: {
      Prepared prepared = prepare_file_identifier(pcb, acb, options_set_access);
      *streams_or_printer = area.name_marker == kMarkerSharedStream;
      return prepared;
    }
    case kNameOwn:
      area.name_marker = kMarkerOwnName;
      area.name_source = acb->own_name;
      return store_program_text(pcb, acb, std::string_view(acb->own_name ? acb->own_name : "", acb->own_name_length));
    case kNamePrinter:
      *streams_or_printer = true;
      area.name_marker = kMarkerPrinter;
      return prepared_as_bytes(acb) ? store_bytes(acb, "PRINTER") : store_wide(acb, u"PRINTER");
    case kNameLiteral:
    case kNameDataName: {
      area.name_source = acb->assign_text;
      if (prepared_as_bytes(acb)) {
        // Data-names lose leading NULs as well as blanks, literals only blanks. The set needs its
        // explicit length of 2, since a plain literal would end at the NUL.
        bool data_name = (acb->name_source & 0x0F) == kNameDataName;
        return store_bytes(acb, without_leading(assign_text(acb), data_name ? std::string_view(" \0", 2) : " "));
      }
      return store_name_block(pcb, acb);
    }
    default:
      return {-1, 0};
  }
}

}  // namespace

// Prepares the name, then adds the direct access flag where BSAM asks for it, and last records a
// failure. The file control block keeps a pointer to extra_text after a failed conversion, so the
// buffer needs 32 bytes and must live until the failure is reported.
int32_t prepare_file_name(PCB* pcb, ACB* acb, char* extra_text) {
  bool streams_or_printer = false;
  bool options_set_access = false;
  Prepared prepared = prepare(pcb, acb, &streams_or_printer, &options_set_access);
  if (prepared.result == -1) return -1;
  // The BSAM option of a literal or data-name (a file-identifier's options
  // were applied with its name).
  uint8_t kind = acb->name_source & 0x0F;
  // For a file-identifier with BSAM this holds only when prepare_file_identifier returned before
  // reading the options; otherwise the flag is already set, or the file is a dummy.
  bool bsam_applies = (kind == kNameFileIdentifier && !streams_or_printer && !options_set_access) ||
                      kind == kNameLiteral || kind == kNameDataName;
  if (prepared.result == 0 && bsam_applies && (assign_options_of(acb) & kAssignBsam) && esds_or_line_file(acb)) {
    acb->access_flags |= ACB_ACCESS_DIRECT;
  }
  if (prepared.result == AMC_NOT_ASSIGNED) {
    // Clearing both pointers and the length keeps a name from an earlier preparation from being
    // used for this open.
    acb->prepared_name = nullptr;
    acb->control_area.prepared_name = nullptr;
    acb->prepared_length = 0;
  } else if (prepared.result == AMC_CONVERSION && acb->file != nullptr) {
    // The longest text is 16 characters, 8 of prefix and 8 digits, so it is never cut and the
    // returned length is the stored one.
    int length = std::snprintf(extra_text, 32, "CNVER=0X%X", prepared.error);
    acb->file->extra_text = extra_text;
    acb->file->extra_text_length = static_cast<uint16_t>(length);
    acb->file->report_flags |= FCB_EXTRA_TEXT;
  }
  return prepared.result;
}

}  // namespace recdrivers
