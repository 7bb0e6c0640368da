// The group nodes of group breaks as data sequencing keeps them: a run of
// a member starts with the first row written after GRPS (or after the
// member was printed), its value is the one of that row, and every row
// written adds its height to the run.
#include "forms/engine/records/group_nodes.h"

#include <algorithm>
#include <cstring>

#include "forms/engine/records/record_state.h"

namespace formengine {

GroupNode* group_node(const Zelct* s, const form_model::PMedGroup* group) {
  const GroupList* list = s->records.group_list;
  // A group written with the first line's height is its form's group.
  if (group == &s->records.raised_group) group = s->records.raised_from;
  for (GroupNode* n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next)
    if (n->group == group) return n;
  return nullptr;
}

GroupMemberNode* node_member(const GroupNode* node, const form_model::PMedItem* field) {
  for (GroupMemberNode* m = node != nullptr ? node->first : nullptr; m != nullptr; m = m->next)
    if (m->field == field) return m;
  return nullptr;
}

void release_group_nodes(Zelct* s) {
  GroupList* list = s->records.group_list;
  if (list == nullptr) return;
  for (GroupNode* n = list->first; n != nullptr;) {
    for (GroupMemberNode* m = n->first; m != nullptr;) {
      GroupMemberNode* next = m->next;
      if (m->data_handle != nullptr) ExZqMemSpdel(m->data_handle);
      delete m;
      m = next;
    }
    GroupNode* next = n->next;
    delete n;
    n = next;
  }
  if (list->record_handle != nullptr) ExZqMemSpdel(list->record_handle);
  delete list;
  s->records.group_list = nullptr;
}

void group_nodes_start(Zelct* s, int32_t origin) {
  const GroupNode* node = group_node(s, s->records.cur_group);
  for (GroupMemberNode* m = node != nullptr ? node->first : nullptr; m != nullptr; m = m->next) {
    if (m->state == kMemberCollected) continue;
    m->start = m->end = origin;
    m->span = m->running = 0;
  }
}

bool collect_group_member(Zelct* s, const form_model::PMedItem* field) {
  GroupMemberNode* m = node_member(group_node(s, s->records.cur_group), field);
  if (m == nullptr) return false;
  if (m->state != kMemberCollected && m->data != nullptr) {
    // A record that does not hold the whole field gives it no value.
    std::memset(m->data, ' ', m->data_length);
    const auto* record = static_cast<const uint8_t*>(s->data);
    const uint32_t at = field->head.data_offset, length = field->head.length;
    if (record != nullptr && at <= s->record_length && length <= s->record_length - at && length <= m->data_length)
      std::memcpy(m->data, record + at, length);
  }
  // The group itself writes the member only when every group starts a new
  // partition and the run begins with this row.
  return !(s->records.grp_reset != 0 && m->state != kMemberCollected);
}

void group_nodes_end(Zelct* s, int32_t origin, int32_t used) {
  const GroupList* list = s->records.group_list;
  const GroupNode* current = group_node(s, s->records.cur_group);
  for (const GroupNode* n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next)
    for (GroupMemberNode* m = n->first; m != nullptr; m = m->next) {
      // The group's own members take the row; a run of another group's
      // member that is open goes on over it.
      if (n == current) m->state = kMemberCollected;
      else if (m->state != kMemberCollected || origin < m->start) continue;
      m->end = origin;
      m->span = static_cast<int32_t>(std::max<int64_t>(int64_t{origin} + used - m->start, 0));
      m->running += used;
    }
}

std::vector<std::pair<int32_t, int32_t>> member_cuts(const Zelct* s, int32_t y) {
  std::vector<std::pair<int32_t, int32_t>> cuts;
  const GroupNode* node = group_node(s, s->records.cur_group);
  for (const GroupMemberNode* m = node != nullptr ? node->first : nullptr; m != nullptr; m = m->next) {
    // A run in its first row has not begun yet when its start is this
    // row's top: `start` is set before the row's figures are drawn.
    if (y <= m->start) continue;
    const form_model::PMedItemHead& h = m->field->head;
    cuts.emplace_back(h.column, h.column + std::max(h.width, 0));
  }
  return cuts;
}

}  // namespace formengine
