// OPEN, READ, WRITE and CLOSE of the forms print engine destination.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "print/files/presdispatch/engine_status.h"
#include "print/files/presdispatch/forms_print.h"
#include "print/files/presdispatch/library_binding.h"

namespace presdispatch {
namespace {

constexpr uint8_t kFontNamesAndStyles = PSCA_FONT_TABLE | PSCA_FONT_STYLES;

bool raw_destination(const PSCA* psca) { return (psca->extension->destination_mode & PSCA_DESTINATION_RAW_WRITE) != 0; }
bool long_form_names(const PSCA* psca) { return psca->extension->format_name_length >= 9; }

void release_work_area(PSCA* psca) {
  free_forms_work_area(psca->forms_work_area);
  psca->forms_work_area = nullptr;
}

// The names of a READ or WRITE of a presentation file.
void put_names(const PSCA* psca, ZELP_CONTROL_RECORD& control) {
  const PSCA_AREA3* area3 = psca->area3;
  std::memcpy(control.message_kind, area3->message_kind, 2);
  std::memcpy(control.unit_name, area3->item_2, 6);
  std::memcpy(control.form_name, area3->format_name, 8);
  control.long_form_name = long_form_names(psca) ? area3->long_format_name : nullptr;
}

// The open-time checks both forms destinations make.
int32_t open_checks(PSCA* psca) {
  if (psca->extension == nullptr) return fail(psca, kErrorUnusableArea);
  const char* name = psca->extension->resolved_name;
  if (name == nullptr || name[0] == '\0') return fail(psca, kErrorQuotes);
  if (psca->dispatcher_work == nullptr) return fail(psca, kErrorUnusableArea);
  return 0;
}

}  // namespace

uint8_t engine_code_set(const PSCA* psca, bool* little_endian) {
  *little_endian = false;
  switch (psca->run_flags & 0x0F) {
    case 0x01:
      *little_endian = !(psca->run_flags & PSCA_RUN_UTF16_OTHER_ORDER);
      return 16;
    case 0x02: return 1;
    case 0x04: return 4;
    case 0x08: return 3;
    default: return 0;
  }
}

int32_t forms_open_checks(PSCA* psca) { return open_checks(psca); }

// The work areas of the files open to a forms destination, kept so that
// those left open when a run ends are released with the bound libraries, or
// when the dispatcher itself is unloaded.
struct LiveWorkAreas {
  std::mutex lock;
  std::unordered_set<void*> areas;
  ~LiveWorkAreas() {
    for (void* area : areas) std::free(area);
  }
};
LiveWorkAreas& live_work_areas() {
  static LiveWorkAreas live;
  return live;
}

void* allocate_forms_work_area(size_t size) {
  size_t rounded = (size + 7) & ~size_t{7};
  void* area = std::aligned_alloc(8, rounded);
  if (area == nullptr) return nullptr;
  std::memset(area, 0, rounded);
  LiveWorkAreas& live = live_work_areas();
  std::lock_guard<std::mutex> hold(live.lock);
  live.areas.insert(area);
  return area;
}

void free_forms_work_area(void* area) {
  if (area == nullptr) return;
  LiveWorkAreas& live = live_work_areas();
  {
    std::lock_guard<std::mutex> hold(live.lock);
    live.areas.erase(area);
  }
  std::free(area);
}

void free_forms_work_areas() {
  LiveWorkAreas& live = live_work_areas();
  std::lock_guard<std::mutex> hold(live.lock);
  for (void* area : live.areas) std::free(area);
  live.areas.clear();
}

int32_t engine_call(PSCA* psca, FormsPrintSlot slot, void* data) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  void* routine = forms_entry_table(psca)[slot];
  if (work == nullptr || routine == nullptr) return fail(psca, kErrorNoDestination);
  int32_t answer = slot == kZelpClose
                       ? reinterpret_cast<ZelpCloseEntry>(routine)(work->engine_handle, &work->control)
                       : reinterpret_cast<ZelpTransferEntry>(routine)(work->engine_handle, &work->control, data);
  dispatch_status_from_engine(psca, work->control.status);
  return answer == -1 ? -1 : 0;
}

int32_t forms_print_open(PSCA* psca) {
  if (int32_t refused = open_checks(psca); refused != 0) return refused;
  if (int32_t refused = bind_library(psca, kBindFormsPrint); refused != 0) return refused;
  PSCA_EXTENSION* extension = psca->extension;
  extension->font_flags |= kFontNamesAndStyles;
  auto* work = static_cast<FORMS_PRINT_WORK_AREA*>(allocate_forms_work_area(sizeof(FORMS_PRINT_WORK_AREA)));
  if (work == nullptr) return fail(psca, kErrorNoMemory);
  ZELP_PAGE_CONTROL_BLOCK& block = work->page_control;
  block.line_table = builtin_line_table();
  bool raw = raw_destination(psca);
  if (!raw && psca->fcb_text != nullptr) {
    if (!dispatch_parse_fcb(psca->fcb_text, work->open_channels, work->open_lines)) {
      free_forms_work_area(work);
      return fail(psca, kErrorFcb);
    }
    work->open_fcb_given = 1;
    block.line_table = work->open_lines;
  }
  if (raw) block.print_area = 2;
  block.width = -1;
  for (int32_t& offset : block.offsets) offset = -1;

  ZELP_OPEN_BLOCK& open = work->open_block;
  bool little_endian = false;
  open.code_set = engine_code_set(psca, &little_endian);
  if (little_endian) open.byte_order |= 0x01;
  open.record_size = std::max(extension->encoded_buffer_size, psca->maximum_record_length);
  if (print_file(psca)) open.flags |= ZELP_OPEN_PRINT_FILE;
  if (extension->format_name_length > 8) open.flags |= ZELP_OPEN_LONG_FORM_NAMES;
  if (raw) {
    open.destination_flags |= 0x01;
    open.resolved_name = extension->resolved_name;
  }
  work->self = work;
  work->used_size = sizeof *work;
  work->control_record = &work->control;
  work->top_of_form = 1;
  std::memcpy(forms_entry_table(psca), bound_routines(psca, kBindFormsPrint), PSCA_DISPATCHER_WORK_WORDS * sizeof(void*));
  psca->forms_work_area = work;

  auto open_entry = reinterpret_cast<ZelpOpenEntry>(forms_entry_table(psca)[kZelpOpen]);
  work->engine_handle = open_entry(&open, &work->control, raw ? nullptr : extension->resolved_name, nullptr);
  dispatch_status_from_engine(psca, work->control.status);
  if (work->engine_handle == -1) {
    release_work_area(psca);
    return -1;
  }
  if (!print_file(psca)) return 0;
  ZELP_CONTROL_RECORD& control = work->control;
  std::memset(control.message_kind, ' ', 2);
  std::memset(control.form_name, ' ', 8);
  control.data_length = 0;
  control.long_form_name = nullptr;
  if (engine_call(psca, kZelpPgctl, &block) != 0) {
    // The page control's status stays the answer.
    reinterpret_cast<ZelpCloseEntry>(forms_entry_table(psca)[kZelpClose])(work->engine_handle, &work->control);
    release_work_area(psca);
    return -1;
  }
  work->page_control_sent = 1;
  return 0;
}

int32_t forms_print_read(PSCA* psca) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  put_names(psca, work->control);
  work->control.data_length = psca->maximum_record_length;
  if (int32_t answer = engine_call(psca, kZelpRead, psca->record); answer != 0) return answer;
  std::memcpy(psca->area3->item_20, work->control.item, 4);
  return 0;
}

int32_t forms_print_write(PSCA* psca) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  ZELP_CONTROL_RECORD& control = work->control;
  put_names(psca, control);
  std::memset(control.line_control, 0, sizeof control.line_control);
  if (const auto* item = static_cast<const char*>(psca->area3->item_32)) {
    std::memcpy(control.line_control, item, std::min<size_t>(6, psca->area3->item_32_length));
  }
  control.data_length = psca->record_length;
  return engine_call(psca, kZelpWrite, psca->record);
}

int32_t forms_print_close(PSCA* psca) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  int32_t answer = engine_call(psca, kZelpClose, nullptr);
  std::memset(forms_entry_table(psca), 0, PSCA_DISPATCHER_WORK_WORDS * sizeof(void*));
  release_work_area(psca);
  if (answer != 0) {
    psca->extension->font_flags |= PSCA_RELEASE_ON_CLOSE_FAILURE;
    return -1;
  }
  return 0;
}

}  // namespace presdispatch
