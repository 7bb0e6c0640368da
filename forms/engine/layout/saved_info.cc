// The save area of a check write: made at its first save, freed with the
// session.
#include "forms/engine/layout/saved_info.h"

#include <cstring>
#include <type_traits>

#include "forms/engine/layout/char_field.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// move() assigns both structs whole, and the area they land in is zeroed memory that no
// constructor has run on, so they must stay plain bytes.
static_assert(std::is_trivially_copyable_v<DeviceState> && std::is_trivially_copyable_v<PageState>,
              "the saved state is copied as it is");

constexpr uint32_t kNoSaveArea = result_code("09", 0x3090);

// Returns the area already made, so a later save overwrites the earlier one. When the allocation
// fails the session's pointer stays null and the next save tries again.
SavedPageInfo* save_area(Ditbl* ditbl) {
  // A reference, so that the assignment below reaches the session's own pointer.
  SavedPageInfo*& area = ditbl->field_limits.saved;
  if (area != nullptr) return area;
  SavedPageInfo* made = nullptr;
  printplatform::ZqSpgetList list[] = {{&made, sizeof(SavedPageInfo)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  const MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) return nullptr;
  // Zeroing comes before the handle is stored, since it would wipe it; it also leaves held at 0
  // until a save has finished.
  std::memset(made, 0, sizeof *made);
  made->handle = handle;
  area = made;
  return area;
}

// Copies the state between the session and the area, in the direction of
// `saving`.
template <typename T>
void move(T& in_session, T& in_area, bool saving) {
  if (saving) in_area = in_session;
  else in_session = in_area;
}

}  // namespace

// One list of moves serves both directions, so a save and a restore cover the same fields; a new
// field needs a member in SavedPageInfo and one move here.
int32_t zqccm400_SaveInfo(ZqErrCtx* ctx, Zelct* session, SaveInfoMode mode) {
  Ditbl* ditbl = session->ditbl;
  const bool saving = mode == kSaveInfo;
  SavedPageInfo* area = saving ? save_area(ditbl) : ditbl->field_limits.saved;
  // Checked before the first move, so a refused call leaves the session's state unchanged.
  if (area == nullptr || (!saving && area->held == 0)) {
    set_error(ctx, kNoSaveArea, "zqccm400_SaveInfo");
    ZqLogEnt_CallTrace(ctx->log, "Zqccmcom", __LINE__, "zqccm400_SaveInfo", ctx, "zqccm400_SaveInfo", 0);
    return -1;
  }
  move(ditbl->page_counter, area->page_counter, saving);
  move(ditbl->pending_output, area->pending_output, saving);
  move(ditbl->overlay_switch, area->overlay_switch, saving);
  // Copied whole, so the dot_correction that reduction trials overwrite comes back too.
  move(ditbl->device, area->device, saving);
  move(session->block, area->block, saving);
  move(session->last_block, area->last_block, saving);
  move(session->page_base, area->page_base, saving);
  move(session->page_end, area->page_end, saving);
  move(session->page_overflow, area->page_overflow, saving);
  move(session->page_started, area->page_started, saving);
  move(session->output_pending, area->output_pending, saving);
  move(session->page_after_write, area->page_after_write, saving);
  move(session->line_position, area->line_position, saving);
  move(session->vertical_position, area->vertical_position, saving);
  move(session->line, area->line, saving);
  move(session->numbering, area->numbering, saving);
  move(session->pages, area->pages, saving);
  // By reference: with a copy, a restore would fill only the local.
  DeviceWork& work = session->work;
  move(work.vertical_position, area->work_vertical, saving);
  move(work.saved_vertical, area->work_saved_vertical, saving);
  move(work.line_height, area->work_line_height, saving);
  move(work.line_pitch, area->work_line_pitch, saving);
  move(work.origin_x, area->work_origin[0], saving);
  move(work.origin_y, area->work_origin[1], saving);
  move(work.cur_x, area->work_position[0], saving);
  move(work.cur_y, area->work_position[1], saving);
  move(work.partition_offset, area->work_partition_offset, saving);
  // A restore leaves held set, so the same save can be restored again.
  if (saving) area->held = 1;
  return 0;
}

// Clearing the pointer makes a second call do nothing and lets a later save make a new area.
void saved_info_free(Ditbl* ditbl) {
  SavedPageInfo*& area = ditbl->field_limits.saved;
  if (area != nullptr) ExZqMemSpdel(area->handle);
  area = nullptr;
}

}  // namespace formengine
