// Releasing a GDI print file: what its state holds (fonts, the printer, its
// document, the blocks), and the state itself out of its list.

#include "platform/gdi/device_context.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"

namespace printfiles {
namespace {

// Every slot is null afterwards, so a second call deletes nothing. With slots A, B, A the pass at
// 0 clears slots 0 and 2 before deleting A, and the pass at 2 then skips.
void delete_font_set(FontHandle (&set)[kSizeClasses]) {
  for (int i = 0; i < kSizeClasses; ++i) {
    FontHandle font = set[i];
    if (font == nullptr) continue;
    // Several slots may share one font: it is deleted once.
    for (int j = i; j < kSizeClasses; ++j) {
      if (set[j] == font) set[j] = nullptr;
    }
    platform::gdi::delete_object(font);
  }
}

}  // namespace

// CLOSE calls this before the output is ended, release_gdi_state after the resources are gone.
// Clearing AREA_ALLOCATED makes a repeated call return at once.
void release_record_areas(RCB* rcb, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr || !(state->area_flags & AREA_ALLOCATED)) return;
  bool thread_memory = per_thread(state);
  // The file's pointer is dropped only when it is the state's own area; one that points elsewhere
  // is kept. The comparison must come before state->record_area is freed and cleared.
  if (file->record_area == state->record_area) file->record_area = nullptr;
  if (state->record_area != nullptr) free_file_memory(rcb, thread_memory, state->record_area);
  if (state->record_area_wide != nullptr) free_file_memory(rcb, thread_memory, state->record_area_wide);
  state->record_area = state->record_area_wide = nullptr;
  state->area_flags &= static_cast<uint8_t>(~AREA_ALLOCATED);
}

// Empties the state but does not free it, so a file whose CLOSE failed can keep its state. Each
// released pointer becomes null, which makes a second call harmless.
void release_file_resources(RCB* rcb, GdiFileState* state) {
  bool thread_memory = per_thread(state);
  for (int k = 1; k <= 4; ++k) {
    // A scalable typeface's slots hold nothing of its own.
    if ((state->font_sets & font_set_bit(k)) && !(state->face_flags & typeface_bit(k))) {
      delete_font_set(state->font_sets_by_class[k - 1]);
    }
  }
  // Clears the low four bits and keeps the high four: 0xF5 becomes 0xF0.
  state->font_sets &= 0xF0;
  if (state->printer_dc != nullptr) platform::gdi::DeviceContext::destroy(state->printer_dc);
  state->printer_dc = nullptr;
  // A document that never ended leaves no job behind.
  delete static_cast<platform::print::PrintJob*>(state->print_job);
  state->print_job = nullptr;
  delete static_cast<platform::print::Printer*>(state->printer_handle);
  state->printer_handle = nullptr;
  // Takes the pointer by reference, so the field itself is set to null, not a copy.
  auto release = [&](auto*& block) {
    if (block != nullptr) free_file_memory(rcb, thread_memory, const_cast<void*>(static_cast<const void*>(block)));
    block = nullptr;
  };
  release(state->devmode_current);
  release(state->devmode_work);
  release(state->devmode_saved);
  for (PrintFontRecord*& list : state->face_sizes) release(list);
  release(state->lpi_table);
  release(state->channel_table);
  release(state->record_lpi_table);
  release(state->record_channel_table);
  // These two are only cleared, not freed, so neither can go on pointing to a table released
  // above.
  state->lpi_in_use = state->channel_in_use = nullptr;
  release(state->advance_widths);
  release_overlay_blocks(rcb, state);
  release(state->overlay_request);
  release(state->page_state);
  for (PrintFontRecord*& record : state->special_face_fonts) release(record);
}

// Returns 0 or the result of the lock service. A per-thread state is unlinked without the lock;
// any other is unlinked only while LOCK_OPEN_FILE_LIST is held.
int32_t free_gdi_state(RCB* rcb, PCB* pcb, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr) return 0;
  if (per_thread(state)) {
    file->work_area = nullptr;
    unlink_state(state);
    free_file_memory(rcb, true, state);
    return 0;
  }
  LockResult taken = take_lock(pcb, LOCK_OPEN_FILE_LIST);
  if (taken.result != 0) return taken.result;  // left in its list, not freed
  file->work_area = nullptr;
  unlink_state(state);
  LockResult released = release_lock(pcb, LOCK_OPEN_FILE_LIST);
  // The state is already out of the list, so it can be freed after the lock is given up, even when
  // giving it up failed.
  free_file_memory(rcb, false, state);
  return released.result;
}

// The state goes last because both earlier steps read it. Unlike CLOSE, this path calls no end of
// page or document.
int32_t release_gdi_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr) return 0;
  release_file_resources(area->rcb, state);
  release_record_areas(area->rcb, file);
  int32_t result = free_gdi_state(area->rcb, area->pcb, file);
  // Also covers a refused lock, where free_gdi_state returns with work_area still set.
  file->work_area = nullptr;
  return result;
}

}  // namespace printfiles
