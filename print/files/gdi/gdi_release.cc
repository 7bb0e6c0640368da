// Releasing a GDI print file's state: its fonts, printer, blocks, and the
// state itself out of its list.

#include "platform/gdi/device_context.h"
#include "platform/print/printers.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/gdi_status.h"
#include "print/files/hub/name_conversion.h"

namespace printfiles {
namespace {

// Gives back what a print file's state owns, then the state itself. release_gdi_state deletes the
// built font sets of typefaces that are not scalable through delete_font_set, then the device
// context, the printer and the memory blocks, and detaches the state from the FileControlBlock
// before it leaves its list. A state that is not per-thread is unlinked under the open file list's
// lock, so that last step can fail when everything else is already released.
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

int32_t release_gdi_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr) return 0;
  bool thread_memory = per_thread(state);
  for (int k = 1; k <= 4; ++k) {
    // A scalable typeface's slots hold nothing of its own.
    if ((state->font_sets & font_set_bit(k)) && !(state->face_flags & typeface_bit(k))) {
      delete_font_set(state->font_sets_by_class[k - 1]);
    }
  }
  if (state->printer_dc != nullptr) platform::gdi::DeviceContext::destroy(state->printer_dc);
  state->printer_dc = nullptr;
  delete static_cast<platform::print::Printer*>(state->printer_handle);
  state->printer_handle = nullptr;
  free_and_clear(area, thread_memory, state->devmode_current);
  free_and_clear(area, thread_memory, state->devmode_work);
  free_and_clear(area, thread_memory, state->devmode_saved);
  for (PrintFontRecord*& list : state->face_sizes) free_and_clear(area, thread_memory, list);
  free_and_clear(area, thread_memory, state->advance_widths);
  for (PrintFontRecord*& record : state->special_face_fonts) free_and_clear(area, thread_memory, record);
  free_and_clear(area, thread_memory, state->overlay_request);
  free_and_clear(area, thread_memory, state->page_state);
  if (state->area_flags & AREA_ALLOCATED) {
    // Cleared only while it still names the block freed next; a pointer to another area is left
    // alone.
    if (file->record_area == state->record_area) file->record_area = nullptr;
    free_and_clear(area, thread_memory, state->record_area);
    free_and_clear(area, thread_memory, state->record_area_wide);
  }
  // Cleared before the lock is tried, so a second call after a failed lock finds no state and
  // answers 0.
  file->work_area = nullptr;
  if (thread_memory) {
    unlink_state(state);
    free_file_memory(area, true, state);
    return 0;
  }
  LockResult taken = take_lock(area->pcb, LOCK_OPEN_FILE_LIST);
  if (taken.result != 0) return taken.result;  // left in its list, not freed
  unlink_state(state);
  LockResult released = release_lock(area->pcb, LOCK_OPEN_FILE_LIST);
  // Already unlinked, the state is freed whatever release_lock answered.
  free_file_memory(area, false, state);
  return released.result;
}

}  // namespace printfiles
