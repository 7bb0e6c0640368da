/*
 * Reads the expression tree of a qualified name in two ways. For the full text one recursive walk
 * runs twice, first to measure and then to write, so the tree must not change in between. The
 * leading name is found by following left operands down to the first data reference. A node of an
 * unexpected shape ends in an internal error, not in a partial text.
 */
#include "debugger/engine/debug_info/names/qualified_names.h"

#include <cstring>

#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotATree = 13111;
constexpr uint16_t kBadQualifierNode = 13112;
constexpr uint16_t kNoDataRef = 13113;

// Both separators must stay four characters long, because walk copies and counts exactly 4.
const char* separator_of(const expr_node* node) {
  if (node->op == kOpOf || node->op == kOpEditLink) return " OF ";
  if (node->op == kOpIn) return " IN ";
  svc_abort(kBadQualifierNode);
}

// The tree's text measured (out null) or written at *out; the length.
uint32_t walk(const expr_node* node, char** out) {
  if (node == nullptr) svc_abort(kBadQualifierNode);
  switch (node->node_kind) {
    case kNodeRoot:
      if (node->priority != 0) svc_abort(kBadQualifierNode);
      return walk(node->right, out);
    case kNodeOperator: {
      const char* separator = separator_of(node);
      // The left side goes first because writing moves *out forward, and the separator belongs
      // after it.
      uint32_t length = walk(node->left, out);
      if (out != nullptr) {
        std::memcpy(*out, separator, 4);
        *out += 4;
      }
      // For A OF B IN C the inner operator gives 1 + 4 + 1 = 6 and the outer one 6 + 4 + 1 = 11.
      return length + 4 + walk(node->right, out);
    }
    case kNodeDataRef: {
      const name_record* name = expr_name_of(node);
      if (name == nullptr) svc_abort(kNoDataRef);
      if (out != nullptr) {
        std::memcpy(*out, name_bytes(name), name->length);
        *out += name->length;
      }
      return name->length;
    }
    default: svc_abort(kBadQualifierNode);
  }
}

}  // namespace

int nam_qualified_text(const expr_node* tree, counted_text** text) {
  *text = nullptr;
  if (tree == nullptr || tree->kind_code != kExprNodeRecord) svc_abort(kNotATree);
  const uint32_t length = walk(tree, nullptr);
  if (length > 0xFFFF) return 100;
  auto* made = static_cast<counted_text*>(svc_alloc(length + 2u, kWorkPool, 0, 0));
  if (made == nullptr) return 100;
  made->length = static_cast<uint16_t>(length);
  // walk advances this pointer, while made keeps the start of the block.
  char* at = text_bytes(made);
  walk(tree, &at);
  *text = made;
  return 0;
}

int nam_leading_name(const expr_node* tree, name_record** name) {
  *name = nullptr;
  if (tree == nullptr || tree->kind_code != kExprNodeRecord) svc_abort(kNotATree);
  const expr_node* at = tree;
  // For A OF B IN C the path is root, IN, OF, A.
  while (at != nullptr && at->node_kind != kNodeDataRef) {
    if (at->node_kind == kNodeRoot) at = at->right;
    else if (at->node_kind == kNodeOperator && (at->op == kOpOf || at->op == kOpEditLink || at->op == kOpIn))
      at = at->left;
    else svc_abort(kBadQualifierNode);
  }
  // The loop also ends at a missing child, so at can be null; the tag is checked before the
  // payload's name is used.
  if (at == nullptr || at->payload == nullptr || static_cast<const data_ref*>(at->payload)->kind_code != kDataRefRecord)
    svc_abort(kNoDataRef);
  const name_record* leading = static_cast<const data_ref*>(at->payload)->name;
  if (leading == nullptr) svc_abort(kNoDataRef);
  return svc_copy_name(leading, kWorkPool, name);
}

}  // namespace debugengine
