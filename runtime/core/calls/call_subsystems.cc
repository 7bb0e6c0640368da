/*
 * Records which programs are called while a declared subsystem head runs, with nodes linked in
 * three ways: the recording in call order (older, newer), the member nodes of one entry
 * (next_member) and the declared handles (older_handle, newer_handle). declare_subsystem makes a
 * handle, record_call adds to the open recording, and close_recording ends it but leaves links
 * that cancel_subsystem later follows. The caller keeps recording_open and must pass the same
 * variable to record_call and close_recording.
 */
#include "runtime/core/calls/call_subsystems.h"

#include <cstring>

namespace runcore {
namespace {

SUBSYSTEM_NODE* new_node(const CallTableOwner& owner, LOADED_PROGRAM_NODE* entry) {
  auto* node = static_cast<SUBSYSTEM_NODE*>(owner.allocate(sizeof(SUBSYSTEM_NODE)));
  node->size = sizeof(SUBSYSTEM_NODE);
  node->flags = kSubsystemInUse;
  std::memcpy(node->tag, "CSSY", 4);
  node->entry = entry;
  return node;
}

void append_to_recording(SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* node) {
  node->older = table->recording_newest;
  node->newer = nullptr;
  if (table->recording_newest != nullptr) table->recording_newest->newer = node;
  table->recording_newest = node;
  if (table->recording_first == nullptr) table->recording_first = node;
}

void unlink_from_recording(SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* node) {
  // The neighbours are joined around the node: A, B, C becomes A, C. The table's pointers change
  // only if they name this node, so a node of a closed recording can be taken out too.
  if (node->older != nullptr) node->older->newer = node->newer;
  if (node->newer != nullptr) node->newer->older = node->older;
  if (table->recording_newest == node) table->recording_newest = node->older;
  if (table->recording_first == node) table->recording_first = nullptr;
  node->older = node->newer = nullptr;
}

}  // namespace

bool is_subsystem_handle(const SUBSYSTEM_TABLE* table, const void* word) {
  if (table == nullptr || word == nullptr) return false;
  for (const SUBSYSTEM_NODE* handle = table->handles; handle != nullptr; handle = handle->older_handle) {
    if (handle == word) return std::memcmp(handle->tag, "CSSY", 4) == 0;
  }
  return false;
}

SUBSYSTEM_NODE* declare_subsystem(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, LOADED_PROGRAM_NODE* entry) {
  // Tested before new_node, so a refused entry costs no storage. It also keeps subsystem_list to
  // one meaning per entry: a head's points to its handle, a member's to the first of its member
  // nodes.
  if (entry->flags & (kNodeSubsystemMember | kNodeNotRecorded | kNodeSubsystemHead)) return nullptr;
  SUBSYSTEM_NODE* handle = new_node(owner, entry);
  entry->flags |= kNodeSubsystemHead;
  entry->subsystem_list = handle;
  handle->older_handle = table->handles;
  if (table->handles != nullptr) table->handles->newer_handle = handle;
  table->handles = handle;
  ++table->handle_count;
  return handle;
}

SUBSYSTEM_NODE* record_call(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, bool& recording_open,
                            LOADED_PROGRAM_NODE* entry) {
  bool head = (entry->flags & kNodeSubsystemHead) != 0;
  if (!recording_open) {
    if (!head) return nullptr;
    SUBSYSTEM_NODE* handle = entry->subsystem_list;
    table->recording_first = table->recording_newest = nullptr;
    append_to_recording(table, handle);
    handle->flags |= kSubsystemActive;
    recording_open = true;
    return handle;
  }
  if (entry->flags & kNodeNotRecorded) return nullptr;
  // A second head joins the open recording with its own handle. If H1 calls P and then H2, which
  // calls Q, the order is H1, P, H2, Q.
  if (head && (entry->subsystem_list->flags & kSubsystemActive) == 0) {
    SUBSYSTEM_NODE* handle = entry->subsystem_list;
    append_to_recording(table, handle);
    handle->flags |= kSubsystemActive;
    return handle;
  }
  SUBSYSTEM_NODE* member = new_node(owner, entry);
  append_to_recording(table, member);
  // A head called again while active gets a plain node, kept off its subsystem_list because that
  // field holds the handle.
  if (!head) {
    member->next_member = entry->subsystem_list;
    entry->subsystem_list = member;
    entry->flags |= kNodeSubsystemMember;
  }
  return nullptr;
}

int32_t close_recording(SUBSYSTEM_TABLE* table, bool& recording_open, const void* word) {
  if (!is_subsystem_handle(table, word)) return -4;
  auto* handle = static_cast<SUBSYSTEM_NODE*>(const_cast<void*>(word));
  if (handle == table->recording_first) {
    table->recording_first = table->recording_newest = nullptr;
    recording_open = false;
  } else if (handle->flags & kSubsystemActive) {
    // A nested head's members stay behind it; the recording goes on from
    // the node before it.
    table->recording_newest = handle->older;
    // With H1, P, H2, Q, closing H2 makes P the newest again, and H2 still leads to Q.
    if (handle->older != nullptr) handle->older->newer = nullptr;
  }
  handle->flags &= static_cast<uint8_t>(~kSubsystemActive);
  return 0;
}

// The entry must not be a head: its list would be the handle, which would then be freed while
// still among the declared ones.
void drop_member_nodes(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, LOADED_PROGRAM_NODE* entry) {
  for (SUBSYSTEM_NODE* node = entry->subsystem_list; node != nullptr;) {
    SUBSYSTEM_NODE* next = node->next_member;
    unlink_from_recording(table, node);
    free_subsystem_node(owner, table, node);
    node = next;
  }
  entry->subsystem_list = nullptr;
  entry->flags &= static_cast<uint8_t>(~kNodeSubsystemMember);
}

bool take_off_declared(SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* handle) {
  bool declared = false;
  // Membership is settled before any link changes: a handle with no newer_handle is taken for the
  // newest, so a node that was never declared would overwrite table->handles.
  for (SUBSYSTEM_NODE* walk = table->handles; walk != nullptr; walk = walk->older_handle) declared |= walk == handle;
  if (!declared) return false;
  if (handle->newer_handle != nullptr) handle->newer_handle->older_handle = handle->older_handle;
  else table->handles = handle->older_handle;
  if (handle->older_handle != nullptr) handle->older_handle->newer_handle = handle->newer_handle;
  --table->handle_count;
  return true;
}

// Clears entry in the nodes it lets go, so a member recorded twice is cancelled once:
// cancel_subsystem finds the second node without an entry and just frees it.
void detach_members(LOADED_PROGRAM_NODE* entry) {
  if (entry->flags & kNodeSubsystemHead) {
    if (entry->subsystem_list != nullptr) entry->subsystem_list->entry = nullptr;
  } else {
    for (SUBSYSTEM_NODE* node = entry->subsystem_list; node != nullptr; node = node->next_member) node->entry = nullptr;
  }
  entry->subsystem_list = nullptr;
  entry->flags &= static_cast<uint8_t>(~(kNodeSubsystemHead | kNodeSubsystemMember));
}

// Leaves the neighbours' links alone, so the caller unlinks the node first or, like
// cancel_subsystem, goes on to free everything after it. released_count takes in handles and
// members alike.
void free_subsystem_node(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* node) {
  if (table->recording_newest == node) table->recording_newest = node->older;
  if (table->recording_first == node) table->recording_first = nullptr;
  std::memset(node, 0, sizeof *node);
  owner.free(node);
  ++table->released_count;
}

void release_subsystem_table(const CallTableOwner& owner, SUBSYSTEM_TABLE* table) {
  if (table == nullptr) return;
  // Every node is reachable from a declared handle's recording or from its
  // entry's member list; the program table is released with the nodes'
  // entries, so the nodes are simply freed by the owner's heap here.
  for (SUBSYSTEM_NODE* handle = table->handles; handle != nullptr;) {
    // Read before the free, after which the handle can no longer be used.
    SUBSYSTEM_NODE* older = handle->older_handle;
    owner.free(handle);
    handle = older;
  }
  owner.free(table);
}

}  // namespace runcore
