// The group controls GRPS (start collecting the values of a group's
// member fields) and GRPB (print each collected value once over the rows
// its group took). Their data record holds the key's length at 0 and the
// key from 16; the record name names the group.
#include <algorithm>
#include <cstring>
#include <new>

#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/pending_parts.h"

namespace formengine {
namespace {

// Turns the two group controls into changes of the session's group list, which lives in the record
// state and is shared with data sequencing and the member printer. Both controls first pass
// group_check, which yields the group and the key that later comparisons use. The start control
// fills the list with nodes and members and sizes one shared print record; rows written afterwards
// give the members their values and runs. The break control then hands the members with the
// requested key to zqcwr333_grpsbreakSub, and the forced break does so for every member without
// looking at keys.
constexpr uint32_t kKeyOffset = 16;
constexpr uint32_t kMemberDataExtra = 8;

struct GroupRequest {
  form_model::PMedGroup* group = nullptr;
  char name[8] = {};
  char key[form_model::kMemberKey] = {};
  uint8_t key_length = 0;
};

// zqccm410_GrpsCheck: the group the record names, in a form of groups, and
// the request's key in the system code.
int32_t group_check(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec, const char* routine, GroupRequest* out) {
  form_model::PMACSTBL* medium = current_access_table(s);
  if (medium == nullptr || !group_layout(s)) return control_failed(ctx, "32", 0x30B2, __LINE__, routine);
  name_in_form_code(s, forms::control_field(*ctlrec, 2), out->name);
  // The ninth byte stays zero, so the 8-character name is passed as a terminated string.
  char search[9] = {};
  std::memcpy(search, out->name, 8);
  void* found = nullptr;
  const auto* groups = medium->groups;
  // A name found in the form need not be a group's, so the address must lie inside the medium's
  // group array before the pointer is used as a group.
  if (form_model::search_name(&found, medium, search, 0) != 0 || groups == nullptr ||
      static_cast<form_model::PMedGroup*>(found) < groups || static_cast<form_model::PMedGroup*>(found) >= groups + medium->group_count)
    return control_failed(ctx, "24", 0x30B0, __LINE__, routine);
  out->group = static_cast<form_model::PMedGroup*>(found);
  const ControlData data(s);
  // The length byte is capped at the size of a member key. A zero length, a record too short for
  // the key or a failed conversion is no error: the key stays empty and then matches just those
  // members whose own key is empty.
  const uint32_t length = std::min<uint32_t>(data.byte(0), form_model::kMemberKey);
  if (length != 0 && data.has(kKeyOffset, length)) {
    uint8_t converted[32] = {};
    size_t produced = 0;
    if (!control_to_system(s, data.at(kKeyOffset), length, converted, sizeof converted, &produced)) produced = 0;
    // Conversion may change the number of bytes, so the length kept is that of the converted key,
    // again cut to the key's size.
    out->key_length = static_cast<uint8_t>(std::min<size_t>(produced, form_model::kMemberKey));
    std::memcpy(out->key, converted, out->key_length);
  }
  return 0;
}

// Lengths must agree before the bytes are compared, so "AB" does not match "ABC", while two empty
// keys do match.
bool same_key(const char* key, uint8_t length, const GroupRequest& r) {
  return length == r.key_length && std::memcmp(key, r.key, length) == 0;
}

// Made on first use and kept in the session until release_group_nodes frees it; null when memory
// runs out.
GroupList* group_list(Zelct* s) {
  if (s->records.group_list == nullptr) s->records.group_list = new (std::nothrow) GroupList{};
  return s->records.group_list;
}

// `at` walks the links themselves, so when the group has no node yet it rests on the null link at
// the tail and the new node is appended there. Without memory that link stays null and the list is
// as before.
GroupNode* find_or_add_node(GroupList* list, const GroupRequest& r) {
  GroupNode** at = &list->first;
  for (; *at != nullptr; at = &(*at)->next)
    if ((*at)->group == r.group) return *at;
  *at = new (std::nothrow) GroupNode{};
  if (*at != nullptr) {
    std::memcpy((*at)->name, r.name, 8);
    (*at)->group = r.group;
  }
  return *at;
}

// Middle wins when both layout bits are set. For an XLSX device the middle bit is passed over, so
// such a member becomes bottom if that bit is set too, otherwise top.
uint8_t alignment_of(const Zelct* s, const form_model::PMedGroupMember& m) {
  if ((m.layout & form_model::kMemberMiddle) != 0 && s->prinf->device_type != kTypeXlsx) return kAlignMiddle;
  if ((m.layout & form_model::kMemberBottom) != 0) return kAlignBottom;
  return kAlignTop;
}

int32_t no_memory(ZqErrCtx* ctx, uint32_t error, const char* routine) {
  set_error(ctx, result_code("21", 0x0091), routine, error);
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, "ExZqMemSpget", error);
  return -1;
}

// A new member for `field`, appended to the node's chain.
int32_t add_member(ZqErrCtx* ctx, Zelct* s, GroupNode* node, const form_model::PMedItem* field, const char* routine) {
  // The tail link is remembered here but written only at the end, once the data block exists, so a
  // failed allocation never leaves a half-made member in the chain.
  GroupMemberNode** at = &node->first;
  while (*at != nullptr) at = &(*at)->next;
  auto* m = new (std::nothrow) GroupMemberNode{};
  if (m == nullptr) return no_memory(ctx, 0, routine);
  const form_model::PMedGroupMember& g = field->text.member;
  m->field = field;
  m->key_length = g.key_length;
  std::memcpy(m->key, g.key, g.key_length);
  // A field of length 20 gets a block of 28 bytes. Collecting blanks the whole block, and printing
  // copies at most the field's own length.
  m->data_length = field->head.length + kMemberDataExtra;
  printplatform::ZqSpgetList list[] = {{&m->data, m->data_length}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  m->data_handle = allocate_block(list, &error, "group_member_data");
  if (m->data_handle == nullptr) {
    delete m;
    return no_memory(ctx, error, routine);
  }
  m->alignment = alignment_of(s, g);
  m->box = (g.flags & form_model::kMemberFramed) != 0 ? 1 : 0;
  // Stored doubled because frame_box halves it again: style 3 is kept as 6 and drawn as 3.
  m->line_kind = static_cast<uint8_t>(g.frame_style * 2);
  m->line_width = g.frame_width;
  m->line_offset = g.frame_offset;
  m->state = kMemberCollecting;
  *at = m;
  return 0;
}

bool group_member_field(const form_model::PMedItem* f) {
  return f->head.kind == form_model::kItemText && (f->text.sub_kind & 0x10) == 0 &&
         (f->text.member.flags & form_model::kMemberOfGroup) != 0;
}

}  // namespace

int32_t zqcwr331_grpsstart(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  constexpr const char* kName = "zqcwr331_grpsstart";
  GroupRequest request;
  if (group_check(ctx, s, ctlrec, kName, &request) != 0) return -1;
  GroupList* list = group_list(s);
  GroupNode* node = list != nullptr ? find_or_add_node(list, request) : nullptr;
  if (node == nullptr) return no_memory(ctx, 0, kName);
  form_model::PMACSTBL* medium = current_access_table(s);
  bool matched = false;
  // The scan is reset before the loop and on both ways out of it, so that a later scan of this
  // medium does not start in the middle.
  form_model::reset_scan(medium);
  for (void* item = form_model::get_field(medium, form_model::kScanRestart | 1); item != nullptr;
       item = form_model::get_field(medium, 1)) {
    const auto* field = static_cast<const form_model::PMedItem*>(item);
    if (!group_member_field(field)) continue;
    const form_model::PMedGroupMember& g = field->text.member;
    if (!same_key(g.key, g.key_length, request)) continue;
    matched = true;
    // A member already in the chain is left alone, so repeating the start for the same key neither
    // discards a collected value nor restarts an open run.
    if (node_member(node, field) == nullptr && add_member(ctx, s, node, field, kName) != 0) {
      form_model::reset_scan(medium);
      return -1;
    }
  }
  form_model::reset_scan(medium);
  if (!matched) return control_failed(ctx, "24", 0x30B1, __LINE__, kName);
  // The shared record holds every member at its place: the session's
  // record length, or more when a member lies further.
  uint32_t size = std::max<uint32_t>(s->open_record_length, 1);
  // Every node counts, not just this request's, because all groups print from the same record.
  // With an open length of 80 and a member at 90 of length 10, the size becomes 100.
  for (const GroupNode* n = list->first; n != nullptr; n = n->next)
    for (const GroupMemberNode* m = n->first; m != nullptr; m = m->next)
      size = std::max<uint32_t>(size, m->field->head.data_offset + m->field->head.length);
  // The record only grows. Its old contents need not be carried over, since write_member blanks it
  // before each print.
  if (list->record == nullptr || list->record_size < size) {
    if (list->record_handle != nullptr) ExZqMemSpdel(list->record_handle);
    // Cleared before the new allocation, so that a failure leaves no pointer to the freed block;
    // write_member copes with a null record.
    list->record = nullptr;
    list->record_size = 0;
    uint8_t* record = nullptr;
    printplatform::ZqSpgetList shared[] = {{&record, size}, {nullptr, printplatform::kSpgetListEnd}};
    uint32_t error = 0;
    list->record_handle = allocate_block(shared, &error, "group_break_record");
    if (list->record_handle == nullptr) return no_memory(ctx, error, kName);
    list->record = record;
    list->record_size = size;
  }
  return 0;
}

int32_t zqcwr332_grpsbreak(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  constexpr const char* kName = "zqcwr332_grpsbreak";
  GroupRequest request;
  if (group_check(ctx, s, ctlrec, kName, &request) != 0) return -1;
  // Without an earlier start for this group there is no node, and the break is refused.
  GroupNode* node = group_node(s, request.group);
  if (node == nullptr) return control_failed(ctx, "24", 0x3090, __LINE__, kName);
  bool matched = false;
  for (GroupMemberNode* m = node->first; m != nullptr; m = m->next) {
    if (!same_key(m->key, m->key_length, request)) continue;
    // Set before the member's state is known: zqcwr333_grpsbreakSub returns 0 for a member with no
    // collected value, so a break before the first row, or a second one in a row, succeeds and
    // prints nothing.
    matched = true;
    if (zqcwr333_grpsbreakSub(ctx, s, node, m) != 0) return control_step_failed(ctx, __LINE__, kName, "zqcwr333_grpsbreakSub");
  }
  if (!matched) return control_failed(ctx, "24", 0x3091, __LINE__, kName);
  return 0;
}

}  // namespace formengine

extern "C" int32_t zqccm415_GrpsForceBreak(ZqErrCtx* ctx, formengine::Zelct* s) {
  using namespace formengine;
  const GroupList* list = s->records.group_list;
  // `breaking` is 1 while a member is being written, so a call made during that write returns at
  // once instead of printing members from within a print.
  if (list == nullptr || list->breaking != 0) return 0;
  // Members without a collected value are passed over by the callee. The first failure ends the
  // walk, and members not reached keep their values.
  for (GroupNode* n = list->first; n != nullptr; n = n->next)
    for (GroupMemberNode* m = n->first; m != nullptr; m = m->next)
      if (zqcwr333_grpsbreakSub(ctx, s, n, m) != 0)
        return control_step_failed(ctx, __LINE__, "zqccm415_GrpsForceBreak", "zqcwr333_grpsbreakSub");
  return 0;
}
