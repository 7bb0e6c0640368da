// OPEN, READ, WRITE and CLOSE of the forms display destination ("DSP"):
// the display driver's routines, reached with the file's hidden window.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "print/files/presdispatch/engine_status.h"
#include "print/files/presdispatch/forms_print.h"
#include "print/files/presdispatch/hidden_window.h"
#include "print/files/presdispatch/library_binding.h"

namespace presdispatch {
namespace {

enum DisplaySlot : int { kOpenSlot, kReadSlot, kWriteSlot, kCloseSlot, kProcedureSlot };
constexpr int kDisplayRoutines = 5;
constexpr int32_t kDriverFailure = -2;

// FORMS_WORK_AREA of a display destination.
struct FORMS_DISPLAY_WORK_AREA {
  void* self;
  uint32_t used_size;
  ZELV_CONTROL_RECORD* control_record;
  intptr_t engine_handle;
  ZELV_OPEN_BLOCK open_block;
  ZELV_CONTROL_RECORD control;
  uint16_t one;                               // pointed to by the open block
  uint8_t option_record[64];                  // the buffer size at its offset 12
};

FORMS_DISPLAY_WORK_AREA* display_work_area(const PSCA* psca) {
  return static_cast<FORMS_DISPLAY_WORK_AREA*>(psca->forms_work_area);
}
void* slot(PSCA* psca, DisplaySlot which) { return forms_entry_table(psca)[which]; }
bool numeric_unit(const PSCA* psca) { return (psca->presentation_flags & PSCA_ITEM_2_BINARY) != 0; }

void release(PSCA* psca) {
  free_forms_work_area(psca->forms_work_area);
  psca->forms_work_area = nullptr;
}

// The control record of a READ or WRITE: the names or the numeric unit.
void put_names(const PSCA* psca, ZELV_CONTROL_RECORD& control) {
  const PSCA_AREA3* area3 = psca->area3;
  std::memcpy(control.message_kind, area3->message_kind, 2);
  if (numeric_unit(psca)) {
    const PSCA_STATUS_AREA* status = psca->status_area;
    control.unit_number = static_cast<uint16_t>(area3->item_2_binary);
    control.item_80 = status->item_80;
    control.item_80_length = static_cast<uint16_t>(status->item_80_length);
    control.item_88 = status->item_88;
    control.item_88_length = static_cast<uint16_t>(status->item_88_length);
  } else {
    std::memcpy(control.unit_name, area3->item_2, 6);
  }
  std::memcpy(control.form_name, area3->format_name, 8);
  control.zero = 0;
  control.window = psca->window;
}

int32_t transfer(PSCA* psca, DisplaySlot which) {
  FORMS_DISPLAY_WORK_AREA* work = display_work_area(psca);
  auto routine = reinterpret_cast<ZelvTransferEntry>(slot(psca, which));
  int32_t answer = routine(work->engine_handle, &work->control, psca->record);
  dispatch_status_from_engine(psca, work->control.status);
  return answer;
}

}  // namespace

int32_t forms_display_open(PSCA* psca) {
  if (int32_t refused = forms_open_checks(psca); refused != 0) return refused;
  if (int32_t refused = bind_library(psca, kBindFormsDisplay); refused != 0) return refused;
  std::memcpy(forms_entry_table(psca), bound_routines(psca, kBindFormsDisplay), kDisplayRoutines * sizeof(void*));
  auto* work = static_cast<FORMS_DISPLAY_WORK_AREA*>(allocate_forms_work_area(sizeof(FORMS_DISPLAY_WORK_AREA)));
  if (work == nullptr) return fail(psca, kErrorNoMemory);
  work->self = work;
  work->used_size = sizeof *work;
  work->control_record = &work->control;
  ZELV_OPEN_BLOCK& block = work->open_block;
  bool little_endian = false;
  block.code_set = engine_code_set(psca, &little_endian);
  if (little_endian) block.byte_order |= 0x01;
  block.flags = 0x80000000u;
  work->one = 1;
  block.one = &work->one;
  std::memcpy(work->option_record + 12, &psca->maximum_record_length, 4);

  if (int32_t failed = create_hidden_window(psca, reinterpret_cast<ZelvWindowProcedure>(slot(psca, kProcedureSlot)));
      failed != 0) {
    free_forms_work_area(work);
    return failed;
  }
  block.window = block.window_again = psca->window;
  psca->forms_work_area = work;
  auto open = reinterpret_cast<ZelvOpenEntry>(slot(psca, kOpenSlot));
  work->engine_handle = open(&block, &work->control, psca->extension->resolved_name, nullptr);
  if (work->engine_handle == kDriverFailure) {
    destroy_hidden_window(psca);
    release(psca);
    return fail(psca, kErrorNoMemory);
  }
  dispatch_status_from_engine(psca, work->control.status);
  if (detail_is_zero(psca) && work->engine_handle != -1) {
    if (psca->window_id == -1) {
      // A debugger is attached: it learns the window's identification.
      std::memcpy(work->control.message_kind, "CT", 2);
      std::memcpy(work->control.item, "#WID", 4);
      int32_t cell = 0;
      reinterpret_cast<ZelvTransferEntry>(slot(psca, kWriteSlot))(work->engine_handle, &work->control, &cell);
      psca->window_id = cell;
    }
    return 0;
  }
  destroy_hidden_window(psca);
  release(psca);
  return -1;
}

int32_t forms_display_read(PSCA* psca) {
  FORMS_DISPLAY_WORK_AREA* work = display_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  ZELV_CONTROL_RECORD& control = work->control;
  put_names(psca, control);
  control.data_length = psca->maximum_record_length;
  int32_t answer = transfer(psca, kReadSlot);
  if (psca->status_area->detail_code[0] == '0') {
    std::memcpy(psca->area3->item_20, control.returned_item, 4);
    if (numeric_unit(psca)) psca->area3->item_2_binary = control.unit_number_back;
    if (int32_t refused = take_read_length(psca, control.length_read); refused != 0) return refused;
  }
  return !detail_is_zero(psca) || answer == -1 ? -1 : 0;
}

int32_t forms_display_write(PSCA* psca) {
  FORMS_DISPLAY_WORK_AREA* work = display_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  ZELV_CONTROL_RECORD& control = work->control;
  put_names(psca, control);
  std::memset(control.item, 0, sizeof control.item);
  if (const auto* item = static_cast<const char*>(psca->area3->item_32)) {
    std::memcpy(control.item, item, std::min<size_t>(sizeof control.item, psca->area3->item_32_length));
    control.variable_size = psca->maximum_record_length;
  }
  control.data_length = psca->record_length;
  int32_t answer = transfer(psca, kWriteSlot);
  if (!detail_is_zero(psca) || answer == -1) return -1;
  if (numeric_unit(psca)) psca->area3->item_2_binary = control.unit_number_back;
  return 0;
}

int32_t forms_display_close(PSCA* psca) {
  FORMS_DISPLAY_WORK_AREA* work = display_work_area(psca);
  if (work == nullptr) return fail(psca, kErrorNoDestination);
  work->control.window = psca->window;
  auto close = reinterpret_cast<ZelvCloseEntry>(slot(psca, kCloseSlot));
  int32_t answer = close(work->engine_handle, &work->control);
  dispatch_status_from_engine(psca, work->control.status);
  destroy_hidden_window(psca);
  release(psca);
  std::memset(forms_entry_table(psca), 0, kDisplayRoutines * sizeof(void*));
  return !detail_is_zero(psca) || answer == -1 ? -1 : 0;
}

}  // namespace presdispatch
