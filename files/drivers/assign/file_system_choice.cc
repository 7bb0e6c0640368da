// QTR5FSID: one file after the other, the ASSIGN value is read for its
// name, a file-system keyword or pipe name, and the native options; a file
// another file system serves gets that library bound, and a value that
// cannot be used is reported here, once.

#include "files/drivers/assign/file_system_choice.h"

#include <cstring>

#include "files/drivers/assign/assign_name.h"
#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/choice_report.h"
#include "files/drivers/assign/name_block.h"
#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/file_control_block.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

void clear_choice(FileControlBlock* file) {
  file->file_system_flags = kFileSystemNative;
  file->assign_options = 0;
  file->concatenation_count = 0;
  file->error_byte = 0;
  file->request_flags = 0;
  file->result_code = 0;
  std::memset(file->detail_text, ' ', sizeof file->detail_text);
  // The driver released the last OPEN's block; a stale address is dropped,
  // never freed twice (per-thread memory goes with the run unit anyway).
  file->name_block = nullptr;
}

// Only file-identifiers, literals and data-names carry a value to read; the
// file's own name, the printer and the standard streams have none.
bool has_assign_value(const FileControlBlock* file) {
  uint8_t kind = file->description->name_kind;
  if (kind != kNameFileIdentifier && kind != kNameLiteral && kind != kNameDataName) return false;
  return kind != kNameFileIdentifier || (file->assign_text != nullptr && file->assign_length > 0);
}

int32_t choose(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  RCB* rcb = area->rcb;
  clear_choice(file);
  if (!has_assign_value(file)) return 0;
  auto value = assign_value(area, file);
  if (!value) return -1;
  uint8_t kind = file->description->name_kind;
  uint8_t organization = organization_code(file->description->organization);
  auto* block = new_name_block(rcb, value->text);
  file->name_block = block;
  std::string_view text = value->text;

  size_t comma = std::string_view::npos;
  KeywordChoice keyword;
  if (value->pipe) {
    keyword.file_system = kFileSystemPipe;
  } else if ((comma = first_unquoted_comma(text)) != std::string_view::npos) {
    keyword = read_file_system_keyword(text.substr(comma + 1), kind, organization);
  }
  if (keyword.file_system != kFileSystemNative) {
    // The chosen library reads the ASSIGN value itself.
    file->file_system_flags = keyword.file_system;
    release_name_block(rcb, file);
    return bind_driver_library(area, file);
  }
  if (keyword.dummy) {
    file->assign_options = kAssignDummy;
    set_name_length(block, static_cast<uint32_t>(without_trailing_spaces_and_nuls(text.substr(0, comma)).size()));
    return 0;
  }
  if (organization == FILE_ORGANIZATION_PRINT && comma != std::string_view::npos) {
    // A print file with options is left to the print driver, unreported.
    release_name_block(rcb, file);
    return -1;
  }
  auto options = read_assign_options(text, kind, organization);
  if (!options) {
    report_choice_failure(area, file, kResultInvalidAssign, "INV-ASSIGN");
    return -1;
  }
  file->assign_options = options->flags;
  file->concatenation_count = options->concatenation_count;
  set_name_length(block, static_cast<uint32_t>(options->name_length));
  return 0;
}

}  // namespace
}  // namespace recdrivers

int32_t QTR5FSID(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* files) {
  int32_t result = 0;
  uint32_t count = files != nullptr ? files->count : 0;
  for (uint32_t i = 0; i < count; ++i) result = recdrivers::choose(area, files->files[i]);
  return result;
}
