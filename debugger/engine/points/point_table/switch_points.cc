// The switch point entries of a program node: a list in (section, offset)
// order for the temporary return points, in building order otherwise.
#include "debugger/engine/points/point_table/switch_points.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {


bool before(const sw_point* a, int16_t section, uint32_t offset) {
  return a->section < section || (a->section == section && a->offset < offset);
}

}  // namespace

sw_point* sw_create(int16_t section, uint32_t offset, uint16_t kind, int32_t value, uint16_t flags) {
  auto* point = static_cast<sw_point*>(alloc_or_leave(sizeof(sw_point), kSessionPool, 1, 0));
  point->section = section;
  point->offset = offset;
  point->flags = static_cast<uint16_t>((kind << 2) | (flags & kSwitchKind382));
  point->value = value;
  return point;
}

void sw_free_chain(sw_point* point) {
  if (point != nullptr) svc_free_chain(point);
}

void sw_insert(prg_node* program, sw_point* point, sw_point* hint) {
  auto** link = reinterpret_cast<sw_point**>(&program->switch_points);
  if (hint != nullptr && before(hint, point->section, point->offset)) link = &hint->next;
  while (*link != nullptr && before(*link, point->section, point->offset)) link = &(*link)->next;
  point->next = *link;
  *link = point;
}

int sw_unlink(prg_node* program, sw_point* point) {
  for (auto** link = reinterpret_cast<sw_point**>(&program->switch_points); *link != nullptr;
       link = &(*link)->next) {
    if (*link != point) continue;
    *link = point->next;
    point->next = nullptr;
    return 1;
  }
  return 0;
}

sw_point* sw_find_at(prg_node* program, int16_t section, uint32_t offset) {
  for (sw_point* at = sw_list(program); at != nullptr; at = at->next)
    if (at->section == section && at->offset == offset) return at;
  return nullptr;
}

sw_point* sw_find_next_at(const sw_point* point) {
  for (sw_point* at = point->next; at != nullptr; at = at->next)
    if (at->section == point->section && at->offset == point->offset) return at;
  return nullptr;
}

uint16_t sw_mask_bit(const sw_point* point) {
  switch (sw_kind(point)) {
    case kSwitchExit: return 0x002;
    case kCallPoint: return 0x004;
    case kRangeStart: return point->value != 0 ? 0x008 : 0x020;
    case kRangeEnd: return point->value != 0 ? 0x010 : 0x040;
    case kScopeStart: return 0x080;
    case kScopeEnd: return 0x100;
    case kInProgramCall: return 0x200;
    case kInProgramEnd: return 0x400;
    default: return 0x001;
  }
}

}  // namespace debugengine
