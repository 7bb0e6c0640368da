/*
 * Reads the HTML file named in the work area, record by record, through the runtime's print file
 * support. One description and one storage block serve every TemplateFile: the first constructor
 * registers them, and each constructor then points the block at its caller's work area. Open and
 * close go through the runtime's request entry, while read calls a slot of the control block
 * directly. The result of each statement is left in CGI_FILE_STATUS.
 */
#include "web/oldcgi/template_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "print/files/printfiles.h"
#include "runtime/core/exported_entries.h"
#include "runtime/core/program_control_area.h"

namespace oldcgi {
namespace {

constexpr uint32_t kRecordArea = 1024;
constexpr char kOwnName[] = "HTML-FILE";

// The compiled description with what it points at behind it: the print
// attributes (the record length; no line control) and the file's name.
#pragma pack(push, 1)
struct HtmlFileDescription {
  FileDescriptionBlock block;
  uint8_t attributes[64];
  char own_name[sizeof kOwnName - 1];
};
#pragma pack(pop)

// The program's storage of the file.
struct HtmlFileStorage {
  FileControlBlock block;
  PrintFileExtension extension;
  char record[kRecordArea];
};

HtmlFileDescription description_of_html_file() {
  HtmlFileDescription d{};
  FileDescriptionBlock& b = d.block;
  b.organization = FILE_ORGANIZATION_PRINT_2;
  b.record_flags = 0x02 | 0x04;
  b.access_mode = 1;
  b.control_block_length = sizeof(FileControlBlock);
  b.control_block_offset = offsetof(HtmlFileStorage, block);
  // This offset counts from the control block, while the control block's and record's offsets
  // count from the start of the storage.
  b.organization_part = offsetof(HtmlFileStorage, extension) - offsetof(HtmlFileStorage, block);
  b.key_table = offsetof(HtmlFileDescription, attributes);
  b.maximum_record = kRecordArea;
  b.minimum_record = kRecordArea;
  b.record_area_offset = offsetof(HtmlFileStorage, record);
  b.name_kind = ASSIGN_DATA_NAME;
  b.own_name_length = sizeof d.own_name;
  b.own_name_offset = offsetof(HtmlFileDescription, own_name);
  b.assign_length = sizeof WBSUB_CGI_WORK_AREA::CGI_HTML_FILE_NAME;
  // The length is stored low byte first: 1024 is 0x0400, so 0x00 and then 0x04.
  d.attributes[4] = static_cast<uint8_t>(kRecordArea);
  d.attributes[5] = static_cast<uint8_t>(kRecordArea >> 8);
  std::memcpy(d.own_name, kOwnName, sizeof d.own_name);
  return d;
}

HtmlFileDescription html_file_description = description_of_html_file();
HtmlFileStorage html_file;
bool html_file_set_up = false;

struct OneFile {
  uint32_t count = 1;
  FileControlBlock* files[1] = {&html_file.block};
};

void request(PROGRAM_CONTROL_AREA* area, intptr_t code) {
  OneFile list;
  area->pcb->vector.QTR5PCHK(reinterpret_cast<intptr_t>(area), code, reinterpret_cast<intptr_t>(&list), 0, 0, 0, 0, 0);
}

}  // namespace

TemplateFile::TemplateFile(PROGRAM_CONTROL_AREA* area, WBSUB_CGI_WORK_AREA* work) : area_(area), work_(work) {
  if (!html_file_set_up) {
    intptr_t list[2] = {1, reinterpret_cast<intptr_t>(&html_file_description)};
    QTR5FINT(area, 12, list, &html_file, nullptr);
    html_file_set_up = true;
  }
  // The FILE STATUS item and the assignment are the caller's work area.
  html_file.block.file_status = work->CGI_FILE_STATUS;
  // The block keeps pointers into the work area, which must therefore outlive the use of the file.
  html_file.block.assign_text = work->CGI_HTML_FILE_NAME;
  html_file.block.assign_length = sizeof work->CGI_HTML_FILE_NAME;
}

void TemplateFile::open() {
  // Clears what an earlier statement left, so that an old status is not taken for this one's.
  std::memcpy(work_->CGI_FILE_STATUS, "00", 2);
  html_file.block.statement_code = FILE_OPEN;
  html_file.block.open_mode = 1;
  request(area_, DRIVER_OPEN);
}

std::string_view TemplateFile::read() {
  FileControlBlock& block = html_file.block;
  std::memcpy(work_->CGI_FILE_STATUS, "00", 2);
  block.statement_code = FILE_READ;
  block.phrase_flags = 0;
  block.slots[1](area_, &block);
  // The low 16 bits are read as signed and only the magnitude counts: 0xFFB0 is -80 and gives 80
  // bytes.
  auto length = static_cast<int16_t>(block.record_length & 0xFFFF);
  uint32_t n = length < 0 ? static_cast<uint32_t>(-length) : static_cast<uint32_t>(length);
  if (n > kRecordArea) n = kRecordArea;
  const char* record = block.record_area != nullptr ? static_cast<const char*>(block.record_area) : html_file.record;
  // The view points into the record storage and owns nothing; the next read may overwrite it.
  return {record, n};
}

void TemplateFile::close() {
  std::memcpy(work_->CGI_FILE_STATUS, "00", 2);
  html_file.block.statement_code = FILE_CLOSE;
  html_file.block.phrase_flags = 0;
  request(area_, DRIVER_CLOSE);
  // Points the block back at its own buffer, so no record pointer from the closed file remains.
  html_file.block.record_area = html_file.record;
}

}  // namespace oldcgi
