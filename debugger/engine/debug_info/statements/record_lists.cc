#include "debugger/engine/debug_info/statements/record_lists.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"

namespace debugengine {
namespace {

constexpr uint32_t kSkipLength = 20;
constexpr uint8_t kSkipKind = 2;
constexpr uint8_t kScopeMarker = 5;
constexpr uint32_t kSegmentLength = 16;


}  // namespace

const uint8_t* rec_list_record(prg_node* node, dbi_ref* ref, uint32_t length) {
  if (*ref == 0) return nullptr;
  for (;;) {
    const uint8_t* record = dbi_area_span(node, *ref, 4);
    if (record == nullptr) return nullptr;
    if ((record[0] & kControlBit) == 0) return dbi_area_span(node, *ref, length);
    uint8_t kind = control_class(record[0]);
    bool skip = kind == kScopeMarker ||
                (kind == kSkipKind && get_u16(record + 2) == 2 && (record[0] & kEndFlag) == 0);
    if (!skip || dbi_area_span(node, *ref, kSkipLength) == nullptr) return nullptr;
    *ref += kSkipLength;
  }
}

bool rec_segment_at(prg_node* node, uint32_t index, segment_record* segment) {
  dbi_ref ref = prg_root(node)->sec2_ref;
  for (uint32_t i = 0;; ++i) {
    const uint8_t* record = rec_list_record(node, &ref, kSegmentLength);
    if (record == nullptr) return false;
    if (i == index) {
      segment->section = static_cast<int16_t>(get_u16(record + 2));
      segment->first_stmt = get_u32(record + 4);
      segment->base = get_u32(record + 8);
      segment->id_base = get_u32(record + 12);
      return true;
    }
    ref += kSegmentLength;
  }
}

void rec_segment_of(prg_node* root, uint32_t n, segment_record* segment) {
  *segment = {};
  rec_each_segment(root, [&](const segment_record& s, uint32_t) {
    if (s.first_stmt > n) return false;
    *segment = s;
    return true;
  });
}

}  // namespace debugengine
