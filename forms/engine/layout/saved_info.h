// The layout state of a session that a check write saves first and puts
// back on every way out, so that it leaves the session as it found it:
// the page part of DITBL, the session's page counters and form state, and
// the position part of the device work area. The character control table
// and the work table stay with the session.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

struct SavedPageInfo {
  MemHandle handle;
  uint8_t held;                   // a save was made
  // DITBL's page part.
  uint32_t page_counter;
  uint8_t pending_output;
  uint8_t overlay_switch;
  DeviceState device;
  // The session's page counters and form state.
  uint16_t block;
  uint16_t last_block;
  uint32_t page_base;
  uint8_t page_end;
  uint8_t page_overflow;
  uint8_t page_started;
  uint8_t output_pending;
  uint8_t page_after_write;
  uint32_t line_position;
  uint32_t vertical_position;
  uint16_t line;
  uint32_t numbering;
  PageState pages;
  // The device work area's position part.
  int32_t work_vertical;
  int32_t work_saved_vertical;
  int32_t work_line_height;
  int32_t work_line_pitch;
  int32_t work_origin[2];
  int32_t work_position[2];
  int32_t work_partition_offset;
};

enum SaveInfoMode { kSaveInfo = 0, kRestoreInfo = 1 };

// Saves the state into the session's save area (made at the first save)
// or restores it from there. "09" 0x3090 when there is no save area: it
// cannot be made, or nothing was saved to restore.
int32_t zqccm400_SaveInfo(ZqErrCtx* ctx, Zelct* session, SaveInfoMode mode);
// Frees the session's save area.
void saved_info_free(Ditbl* ditbl);

}  // namespace formengine
