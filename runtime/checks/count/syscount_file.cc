// QTR1SSCT: the process's COUNT listing file. The first open decides its
// path, whether it is extended or replaced and the code set of its lines;
// a failed open is not retried in the process. Callers hold lock 27.

#include "runtime/checks/count/syscount_file.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/control/debug_control.h"

namespace runchecks {
namespace {

constexpr int32_t kAssignCount = 1;
constexpr uint32_t kCodeSetFailure = 9999;

SYSCOUNT_WRITER* writer_of(PCB* pcb) { return static_cast<SYSCOUNT_WRITER*>(pcb->syscount_writer); }

intptr_t access_request(PCB* pcb, RCB* rcb, int32_t code, void* block) {
  VectorRoutine layer = pcb->vector.QTR5VIOS;
  if (layer == nullptr) return COB_VECTOR_NOT_PRESENT;
  auto word = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
  return layer(word(rcb), code, word(block), 0, 0, word(pcb), 0, 0);
}

// The code set of the program that asks for the file: the one on top of
// the run unit's debugging stack.
uint8_t calling_code_set(const RCB* rcb) {
  const DBGC_BLOCK* control = debug_control_of(rcb);
  if (control == nullptr || control->top == nullptr) return 0;
  const DEBUG_NEST_ENTRY* top = control->top;
  if (top->control_area == nullptr) return 0;
  return top->control_area->code_set & 0x1F;
}

// Whether lines are converted to the ANSI code page: from the mark of an
// existing file that is extended, else from the option and the program's
// code set. Answers SSCT_UTF16_FILE for a UTF-16 file.
int32_t decide_code_set(PCB* pcb, SYSCOUNT_WRITER* writer, uint8_t code_set) {
  bool maker = code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN;
  uint8_t mark = writer->acb.text_options & 0xF0;
  bool extended = (writer->acb.options_2 & ACB_OPT2_EXTEND) != 0;
  if (extended && writer->existed && !maker && mark != 0) {
    if (mark == ACB_ENCODING_UTF16LE || mark == ACB_ENCODING_UTF16BE) return SSCT_UTF16_FILE;
    writer->convert_to_ansi = mark == ACB_ENCODING_UTF8 ? 0 : 1;
    return 0;
  }
  auto option = option_value(pcb, "@ZEV_COUNT_CODE_SET");
  if (maker || code_set == CODE_SET_ANSI) {
    writer->convert_to_ansi = option != "UTF-8";
  } else if (code_set == CODE_SET_UNICODE) {
    writer->convert_to_ansi = option == "SHIFT_JIS";
  } else {
    abnormal_end(pcb, 0, kCodeSetFailure);
  }
  return 0;
}

// Whether the resolved path names an existing file, and its size.
void look_at_path(SYSCOUNT_WRITER* writer) {
  const AcbControlArea* area = writer->acb.control != nullptr ? writer->acb.control : &writer->acb.control_area;
  std::u16string_view wide(area->name, writer->acb.prepared_length / 2);
  if (wide.size() >= 2 && wide.front() == u'"' && wide.back() == u'"') wide = wide.substr(1, wide.size() - 2);
  auto path = platform::os::utf16_to_utf8(wide);
  struct stat status {};
  writer->existed = path && ::stat(path->c_str(), &status) == 0;
  writer->existing_size = writer->existed ? static_cast<uint64_t>(status.st_size) : 0;
}

void prepare_blocks(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer) {
  ACB& acb = writer->acb;
  std::memcpy(acb.kind_name, "SSCT", 4);
  acb.rpl = &writer->rpl;
  acb.name_source = 0xF0;
  acb.assign_text = "SYSCOUNT";
  acb.assign_length = 8;
  // The longest line the file takes; the file manager refuses longer
  // records, and the open's answer (when it gives one) cuts lines again.
  acb.maximum_record = kDefaultListingLine;
  // Exactly "YES" appends to an existing file; anything else replaces it.
  bool extend = option_value(pcb, "@ZEV_COUNT_EXTEND") == "YES";
  acb.options_1 = extend ? 0x51000004u : 0x51000008u;
  acb.options_2 = extend ? 0x2C800400u : 0x28800400u;
  access_request(pcb, rcb, AM_INIT_ACB, &acb);
}

int32_t open_file(PCB* pcb, RCB* rcb) {
  if (SYSCOUNT_WRITER* writer = writer_of(pcb)) return writer->opened ? 0 : SSCT_OPEN_FAILED;
  auto* writer = static_cast<SYSCOUNT_WRITER*>(process_storage(pcb, sizeof(SYSCOUNT_WRITER)));
  if (writer == nullptr) return SSCT_NO_MEMORY;
  pcb->syscount_writer = writer;
  writer->first_page = 1;
  writer->lines_per_page = kPageLines;
  writer->page_body = kPageLines;
  prepare_blocks(pcb, rcb, writer);
  int32_t assigned = pcb->vector.QTR1EVAL(rcb, kAssignCount, &writer->acb);
  if (assigned == -1) return SSCT_OPEN_FAILED;
  if (assigned != 0) return SSCT_NOT_ASSIGNED;
  look_at_path(writer);
  if (int32_t refused = decide_code_set(pcb, writer, calling_code_set(rcb))) return refused;
  RPL& rpl = writer->rpl;
  std::memcpy(rpl.access_kind, "SEQ", 4);
  rpl.acb = &writer->acb;
  rpl.options_1 = 0x50808000u;
  access_request(pcb, rcb, AM_INIT_RPL, &rpl);
  bool unlimited = (writer->acb.assign_keywords & ACB_KEYWORD_NOLIMIT) != 0;
  if (!unlimited && writer->existed && writer->existing_size >= kListingSizeLimit) return SSCT_NO_MEMORY;
  ACB_LIST list{1, {&writer->acb}};
  if (access_request(pcb, rcb, AM_OPEN, &list) != 0) return SSCT_OPEN_FAILED;
  writer->maximum_line = writer->acb.text_record_size != 0 ? writer->acb.text_record_size : kDefaultListingLine;
  writer->record = static_cast<char*>(process_storage(pcb, writer->maximum_line));
  if (writer->record == nullptr) {
    access_request(pcb, nullptr, AM_CLOSE, &list);
    return SSCT_NO_MEMORY;
  }
  rpl.record_area = writer->record;
  rpl.record_area_length = writer->maximum_line;
  writer->opened = 1;
  return 0;
}

int32_t close_file(PCB* pcb) {
  SYSCOUNT_WRITER* writer = writer_of(pcb);
  if (writer == nullptr) return 0;
  if (writer->opened) {
    ACB_LIST list{1, {&writer->acb}};
    access_request(pcb, nullptr, AM_CLOSE, &list);
  }
  free_process_storage(pcb, writer->record);
  free_process_storage(pcb, writer);
  pcb->syscount_writer = nullptr;
  return 0;
}

}  // namespace
}  // namespace runchecks

int32_t QTR1SSCT(void* first, int32_t request, void* argument) {
  using namespace runchecks;
  if (request == SSCT_CLOSE) return close_file(static_cast<PCB*>(first));
  auto* rcb = static_cast<RCB*>(first);
  PCB* pcb = rcb->pcb;
  if (request == SSCT_OPEN) return open_file(pcb, rcb);
  SYSCOUNT_WRITER* writer = writer_of(pcb);
  switch (request) {
    case SSCT_HEADINGS:
      if (writer != nullptr) set_headings(writer, static_cast<LISTING_LINE* const*>(argument));
      return 0;
    case SSCT_TRAILER:
      if (writer != nullptr) {
        auto* const* line = static_cast<LISTING_LINE* const*>(argument);
        set_trailer(writer, line != nullptr ? *line : nullptr);
      }
      return 0;
    case SSCT_WRITE: {
      auto* const* line = static_cast<LISTING_LINE* const*>(argument);
      if (writer != nullptr && writer->opened && line != nullptr && *line != nullptr) {
        write_listing_line(pcb, rcb, writer, **line);
      }
      return 0;
    }
    default: unknown_request();
  }
}
