// The lists-only loader (for tests that stand in for the form loading) and
// the installed loader, which starts as the engine's form loader.
#include <atomic>
#include <cstring>

#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/medium_table/node_lists.h"

namespace formengine {

// The engine's form loader (form_files/).
extern const MediumLoader kFormLoader;

namespace {

// Guards unlink_node: unlink_from trusts the node's own links, so a free node passed there would
// corrupt the in-use list's ends. Nodes are compared by address, not by name.
bool on_list(MedtEntry* head, const MedtEntry* entry) {
  for (MedtEntry* node = head; node != nullptr; node = node->next)
    if (node == entry) return true;
  return false;
}

// Kind -1 makes zqccm100_mcntl report 0x00503233 through kind_code.
int32_t load_nothing(Medt* medt, const char*) {
  medt->error_kind = -1;
  medt->error_detail = 0;
  return -1;
}

MedtEntry* find_by_name(Medt* medt, const char* name) {
  for (MedtEntry* node = medt->used_head; node != nullptr; node = node->next)
    if (std::strncmp(node->name, name, kNameBuffer) == 0) return node;
  return nullptr;
}

// Does not look for a duplicate name; zqccm102_ument unlinks an earlier entry first. With no free
// node it gives -2 before anything has changed.
int32_t register_in_free_node(Medt* medt, const char* name, void* table) {
  MedtEntry* node = medt->free_head;
  if (node == nullptr) return -2;
  unlink_from(medt->free_head, medt->free_tail, node);
  std::memset(node->name, 0, kNameBuffer);
  // The copy stops one byte short of the zeroed buffer, so a long name is cut but still
  // terminated.
  std::strncpy(node->name, name, kNameBuffer - 1);
  node->medium = table;
  node->state = kMediumRegistered;
  append_to(medt->used_head, medt->used_tail, node);
  return 0;
}

int32_t unlink_node(Medt* medt, MedtEntry* entry) {
  if (!on_list(medt->used_head, entry)) return -1;
  unlink_from(medt->used_head, medt->used_tail, entry);
  // The pointer is dropped without a release; zqccm102_ument and zqccm103_umdel release the medium
  // before they unlink.
  entry->medium = nullptr;
  entry->state = 0;
  append_to(medt->free_head, medt->free_tail, entry);
  return 0;
}

void release_nothing(void*) {}
void* medium_itself(void* medium) { return medium; }
uint32_t no_image(void*) { return 0; }
// append_to adds at the tail, so the tail is the newest node.
void drop_latest_node(Medt* medt) {
  if (medt->used_tail != nullptr) unlink_node(medt, medt->used_tail);
}

const MediumLoader kListsOnly = {load_nothing, find_by_name, register_in_free_node, unlink_node,
                                 release_nothing, medium_itself, no_image, drop_latest_node};
std::atomic<const MediumLoader*> installed{&kFormLoader};

}  // namespace

const MediumLoader& default_medium_loader() { return kListsOnly; }
const MediumLoader& medium_loader() { return *installed.load(); }

// Null brings back the form loader, not the lists-only one. The swap and the fetch of the previous
// loader are one atomic step.
const MediumLoader* set_medium_loader(const MediumLoader* loader) {
  return installed.exchange(loader != nullptr ? loader : &kFormLoader);
}

}  // namespace formengine
