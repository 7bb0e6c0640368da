// The page set-up of the LW printer stream: the session's page values the
// item list of `msetbwp` is built from, and the list itself.
#pragma once

#include <cstdint>

#include "forms/engine/streams/stream_device.h"

namespace formengine {

inline constexpr uint32_t kLwPageList = 2048;

// What a page's set-up is made of, as page control leaves the session at
// page start. Sizes and positions in 1/7200 inch; names null or empty when
// none is held.
struct LwPageValues {
  uint16_t copies = 0;
  uint8_t orientation = 1;        // 1 portrait, 2 landscape, 3 line-printer form, 0 printer's
  uint16_t paper = 4;             // paper code
  int32_t paper_width = 0;        // user paper size
  int32_t paper_length = 0;
  uint16_t source = 1;
  uint16_t duplex = 0x100;
  bool duplex_change_pending = false;
  bool bind_portrait = false;
  bool bind_landscape = false;
  int32_t binding_margin = -1;
  int32_t origin[2][2] = {};      // portrait x, y; landscape x, y
  bool scaling = false;
  uint8_t scale_mode = 0;         // 1 percentage, 2 fit, 0 none
  uint8_t percent = 0;
  bool fit = false;
  int32_t fit_width = 0;
  int32_t fit_length = 0;
  bool separate_factors = false;
  int32_t page_length = 0;
  int32_t page_width = 0;
  uint8_t form_kind = 2;          // 1 "F", 2 "C", 3
  uint8_t nup = 0;                // 1 "2E", 2 "4H", 3 "4V"
  uint16_t unload = 1;
  uint16_t offset = 1;
  const char* paper_name = nullptr;       // held for the paper code in use
  const char* named_paper = nullptr;      // paper 255 / 240
  const char* source_name = nullptr;      // held for the source in use
  const char* manual_name = nullptr;      // source 3's slot (source 16)
  const char* named_tray = nullptr;       // sources 240 and 255
  const char* continuous_name = nullptr;
  const char* overlay_folder = nullptr;
  uint16_t overlay_repeat = 0;
  const char* overlay_name = nullptr;     // the current overlay
  const char* form_folder = nullptr;
  const char* form_path = nullptr;
  bool form_name_blank = true;
  bool old_reduction = false;
  bool write_size_x = false;
};

// Builds the item list into `buffer` (kLwPageList bytes); false when it
// does not fit.
bool lw_page_items(const LwPageValues& values, const StreamOutput& output, uint8_t* buffer);
// The page values of the session.
LwPageValues lw_page_values(const Ditbl* ditbl);

}  // namespace formengine
