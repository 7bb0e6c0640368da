#include "debugger/engine/debug_info/reader/debug_units.h"

#include <vector>

#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

prg_node* prg_root(prg_node* node) {
  while (node->level != 0) node = node->parent;
  return node;
}

uint32_t dbi_area_entries(const prg_node* root) {
  // The version is set when the root is made, before any area is read.
  return root->unit.area_count + (qdi_old_form(root->version) ? 1u : 0u);
}

uint8_t* dbi_area_span(prg_node* node, dbi_ref ref, uint32_t length) {
  prg_node* root = prg_root(node);
  uint32_t index = (ref & kAreaZeroBit) != 0 ? 0 : 1;
  if (index == 0 && (root->areas == nullptr || root->unit.area_count == 0)) svc_abort(11110);
  if (index >= dbi_area_entries(root) || root->areas == nullptr) return nullptr;
  uint64_t offset = index == 0 ? ref & ~kAreaZeroBit : uint64_t{ref} - 4;
  if (index == 1 && ref < 4) return nullptr;
  const dbi_area& area = root->areas[index];
  if (area.bytes == nullptr) return nullptr;
  uint64_t size = index == root->unit.area_count ? uint64_t{area.last_index} : uint64_t{area.last_index} + 1;
  if (offset + length > size || offset >= size) return nullptr;
  return area.bytes + offset;
}

uint8_t* dbi_area_address(prg_node* node, dbi_ref ref) { return dbi_area_span(node, ref, 1); }

uint8_t* dbi_area_start(prg_node* node, uint32_t index) {
  prg_node* root = prg_root(node);
  if (index >= dbi_area_entries(root)) svc_abort(11120);
  return root->areas[index].bytes;
}

uint8_t* dbi_area_end(prg_node* node, uint32_t index) {
  prg_node* root = prg_root(node);
  if (index >= dbi_area_entries(root)) svc_abort(11130);
  const dbi_area& area = root->areas[index];
  // The upgraded area keeps its full length where the others keep length - 1.
  return area.bytes + (index == root->unit.area_count ? area.last_index - 1 : area.last_index);
}

prg_node* prg_find_id_in_tree(int16_t id, prg_node* node) {
  if (node == nullptr) return nullptr;
  // The node and its following siblings first, then the descendants of the
  // last sibling back to those of the node itself: the order of a search
  // that recurses along `next` before it descends, without a frame per
  // sibling.
  std::vector<prg_node*> chain;
  for (prg_node* at = node; at != nullptr; at = at->next) {
    if (at->id == id) return at;
    chain.push_back(at);
  }
  for (auto at = chain.rbegin(); at != chain.rend(); ++at)
    if (prg_node* found = prg_find_id_in_tree(id, (*at)->first_child)) return found;
  return nullptr;
}

namespace {

void free_scopes(scope_record* first) {
  while (first != nullptr) {
    scope_record* following = first->following;
    svc_free(first);
    first = following;
  }
}

void free_aliases(alias_pair* first) {
  while (first != nullptr) {
    alias_pair* next = first->next;
    if (first->name_a != nullptr) nam_free(first->name_a);
    if (first->name_b != nullptr) nam_free(first->name_b);
    svc_free(first);
    first = next;
  }
}

}  // namespace

prg_node* dbi_free_unit(prg_node* node) {
  prg_node* next = node->next;
  for (prg_node* child = node->first_child; child != nullptr;) child = dbi_free_unit(child);
  if (node->name != nullptr) nam_free(node->name);
  if (node->ranges != nullptr) svc_free(node->ranges);
  if (node->level != 0) {
    // The points go without a target call: the debug information is
    // released. The switch points and caches are chains of the layers that
    // fill them; the reader leaves them empty.
    pnt_free_table(node);
    sw_free_chain(sw_list(node));
    node->switch_points = nullptr;
    for (void* cache : node->caches)
      if (cache != nullptr) svc_free_chain(cache);
  } else {
    if (node->dbi_name != nullptr) txt_free(node->dbi_name);
    if (node->areas != nullptr) {
      uint32_t entries = dbi_area_entries(node);
      for (uint32_t i = 0; i < entries; ++i)
        if (node->areas[i].bytes != nullptr) svc_free(node->areas[i].bytes);
      svc_free(node->areas);
    }
  }
  free_scopes(node->scopes);
  free_aliases(node->aliases);
  svc_free(node);
  return next;
}

}  // namespace debugengine
