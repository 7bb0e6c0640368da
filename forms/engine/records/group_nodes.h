// The session's group nodes of group breaks: one node per group that GRPS
// started, with the member fields whose values it collects while the group
// repeats and GRPB prints once over the rows they took.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// States of a member.
inline constexpr uint8_t kMemberCollecting = 1;  // started, no row yet
inline constexpr uint8_t kMemberCollected = 2;   // rows written since the start
inline constexpr uint8_t kMemberPrinted = 3;     // written by GRPB

// Alignments of a merged value.
inline constexpr uint8_t kAlignTop = 0;
inline constexpr uint8_t kAlignMiddle = 1;
inline constexpr uint8_t kAlignBottom = 2;

struct GroupMemberNode {
  const form_model::PMedItem* field = nullptr;
  char key[form_model::kMemberKey] = {};
  uint8_t key_length = 0;
  // The field's data as last collected (its length and 8 bytes more).
  MemHandle data_handle = nullptr;
  uint8_t* data = nullptr;
  uint32_t data_length = 0;
  uint8_t alignment = kAlignTop;
  // The rows of the current run (its group's rows and the rows of other
  // groups written while it is open): the top of the first (`start`), the
  // top of the last (`end`), from the first's top to the last's end
  // (`span`), and the heights of every row written (`running`).
  int32_t start = 0, end = 0, span = 0, running = 0;
  // The frame around the merged value.
  uint8_t box = 0;
  uint8_t line_kind = 0;      // the frame's line style times 2
  int32_t line_width = 0;     // 1/7200 inch
  int32_t line_offset = 0;
  uint8_t state = kMemberCollecting;
  GroupMemberNode* next = nullptr;
};

struct GroupNode {
  char name[8] = {};
  form_model::PMedGroup* group = nullptr;
  GroupMemberNode* first = nullptr;
  GroupNode* next = nullptr;
};

struct GroupList {
  GroupNode* first = nullptr;
  // The shared record a member is printed from (the session's record
  // length, made once).
  MemHandle record_handle = nullptr;
  uint8_t* record = nullptr;
  uint32_t record_size = 0;
  uint8_t breaking = 0;       // set while GRPB writes a member
  GroupMemberNode* current = nullptr;
};

// The node of `group` (null when GRPS never started it).
GroupNode* group_node(const Zelct* s, const form_model::PMedGroup* group);
// The member of `node` for `field` (null: not a member).
GroupMemberNode* node_member(const GroupNode* node, const form_model::PMedItem* field);
// Frees every node, member and the shared record (at close and when the
// form's lines are taken again).
void release_group_nodes(Zelct* s);

// Data sequencing's part: before a group's fields, the runs that start
// with this row take its origin; a member field's data is collected (in a
// run's first row) and the field is left to GRPB unless it is written
// with the group; after the group its rows' heights are added.
// Before a group's fields: its members' runs not yet collected start at `origin`.
void group_nodes_start(Zelct* s, int32_t origin);
// Collects a member field's data: true when GRPB prints it, false when the group writes it.
bool collect_group_member(Zelct* s, const form_model::PMedItem* field);
// After a group: its members are collected; every open run then reaches `used` below `origin`.
void group_nodes_end(Zelct* s, int32_t origin, int32_t used);

// The horizontal ranges (x1, x2) of the current group's members that a
// group line at page position `y` is cut at: those whose run began above.
std::vector<std::pair<int32_t, int32_t>> member_cuts(const Zelct* s, int32_t y);

}  // namespace formengine

extern "C" {
// GRPS, GRPB, one member's break (also for the forced group break), and the
// frame lines of a member.
// Prints a collected member's value at its place and marks it printed; the rows' position stays.
int32_t zqcwr333_grpsbreakSub(ZqErrCtx* ctx, formengine::Zelct* s, formengine::GroupNode* node,
                              formengine::GroupMemberNode* member);
// Draws the group's straight lines on a member's frame line across the member's span.
int32_t zqcwr160_breakksn(ZqErrCtx* ctx, formengine::Zelct* s);
// The forced group break: every collected member of every node is printed
// (before the form changes or the page ends, so that no collected value is
// lost or printed on another page than its rows).
int32_t zqccm415_GrpsForceBreak(ZqErrCtx* ctx, formengine::Zelct* s);
}
