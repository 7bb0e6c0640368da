// The common header of a native driver's FWA, which the run-time core reads
// to close or report a file left open: the names of the program and the
// file are copied into the FWA, since the program's storage may be gone
// when the core looks.

#include <cstring>
#include <string_view>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr uint8_t kKeepOpen = 0x02;   // FileDescriptionBlock.organization
constexpr uint8_t kNameKindOwn = 1;
constexpr uint8_t kNameKindPrinter = 2;

// The name the FWA keeps, by the description's name kind.
std::string_view kept_file_name(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  switch (description->name_kind) {
    case kNameKindOwn: return {file->own_name, description->own_name_length};
    case kNameKindPrinter: return {};
    default: break;
  }
  std::string_view text(file->assign_text != nullptr ? file->assign_text : "", file->assign_text ? file->assign_length : 0);
  if (description->name_kind == 3 || description->name_kind == 4) {
    char blank = area != nullptr && ebcdic_program(area->code_set) ? 0x40 : 0x20;
    while (!text.empty() && text.back() == blank) text.remove_suffix(1);
  }
  return text;
}

bool has_second_name(const PROGRAM_CONTROL_AREA* area) {
  return area != nullptr && (area->method_flags & PCA_METHOD) && area->class_name != nullptr;
}

void copy(char* to, const char* from, size_t length) {
  if (length != 0) std::memcpy(to, from, length);
}

uint32_t round_up_4(uint32_t n) { return (n + 3) & ~3u; }

uint8_t option_flags_of(uint8_t option_byte) {
  switch (option_byte) {
    case 16: case 32: case 64: case 128: return option_byte;
    default: return 0;
  }
}

}  // namespace

uint32_t work_area_names_size(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file) {
  uint32_t size = area != nullptr ? round_up_4(area->name_length) : 0;
  size += static_cast<uint32_t>(kept_file_name(area, file).size());
  if (has_second_name(area)) size += area->class_name_length;
  return size;
}

void fill_work_area_header(const NativeDriver& driver, const Frame& frame, FileControlBlock* file,
                           FileWorkArea* area, uint32_t size, char* names) {
  const PROGRAM_CONTROL_AREA* program = frame.area;
  std::memcpy(area->eye_catcher, driver.eye_catcher, 4);
  area->keep_flags = (file->description->organization & kKeepOpen) ? FWA_KEEP_OPEN : 0;
  area->open_mode = file->open_mode;
  area->close_routine = driver.close_routine;
  area->state_flags = FWA_BUSY;
  area->last_operation = 0;
  area->size = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
  area->name_kind = file->description->name_kind;
  // The layer keeps the bits that say where the FWA's memory came from.
  area->option_flags = static_cast<uint8_t>(option_flags_of(file->option_byte) | (area->option_flags & 0xA0));
  if (program != nullptr) {
    area->status_level = program->standard_level;
    area->code_set = program->code_set;
    area->national_flags = program->national_flags;
    area->format_level = program->format_level;
    copy(names, program->program_name, program->name_length);
    area->program_name = names;
    area->program_name_length = program->name_length;
    names += round_up_4(program->name_length);
  }
  std::string_view name = kept_file_name(program, file);
  copy(names, name.data(), name.size());
  area->file_name = names;
  area->file_name_length = static_cast<uint16_t>(name.size());
  names += name.size();
  if (has_second_name(program)) {
    copy(names, program->class_name, program->class_name_length);
    area->second_name = names;
    area->second_name_length = program->class_name_length;
    area->second_name_flag = 1;
  }
}

void begin_operation(FileControlBlock* file, FileWorkArea* area) {
  clear_status(file);
  area->previous_operation = area->last_operation;
  area->last_operation = 0;
}

}  // namespace recdrivers
