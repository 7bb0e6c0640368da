// The handler of a stop at a switch point (point kinds 1-9 and 18).
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/points/point_table/switch_points.h"

namespace debugengine {

// 1 when the stop is reported (the EVT being filled has its type), else 0.
int evt_switch_point(uint32_t thread, prg_node* program, int16_t section, uint32_t offset, sw_point* entry);

}  // namespace debugengine
