/*
 * Cuts an operand's text into NUL-ended pieces and packs them into one counted record. The tree
 * tells how many "::" levels there are and whether parentheses hold subscripts or a reference
 * modification; operand_text finds those places in the text, passing over quotes and nested
 * groups. Each level gives object, group and remaining clause, then "::"; the final operand gives
 * its pointer prefix, name, subscripts and reference modification. Tree and text must describe the
 * same operand: a missing "::" aborts the call.
 */
#include "debugger/engine/operands/syntax/as_clause.h"

#include <cstring>
#include <string>

#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnbalanced = 12612;
constexpr uint16_t kEmptyName = 12613;

// The text of an operand the parser accepted, walked outside quotes.
class operand_text {
 public:
  explicit operand_text(std::string text) : text_(std::move(text)) {}
  size_t size() const { return text_.size(); }
  const std::string& text() const { return text_; }

  // The first position from `from` at depth 0 where `match` holds, or npos.
  template <typename Match>
  size_t find(size_t from, size_t to, Match match) const {
    int depth = 0;
    for (size_t at = from; at < to; ++at) {
      const char ch = text_[at];
      if (ch == '\'' || ch == '"') {
        at = closing(at);
        continue;
      }
      // Tested before the depth changes, so a match can ask for an opening parenthesis itself.
      // `from` must lie outside quotes and groups.
      if (depth == 0 && match(at)) return at;
      if (ch == '(') ++depth;
      else if (ch == ')' && --depth < 0) svc_abort(kUnbalanced);
    }
    return std::string::npos;
  }
  // Past the balanced group opened at `open`.
  size_t group_end(size_t open) const {
    int depth = 0;
    for (size_t at = open; at < text_.size(); ++at) {
      const char ch = text_[at];
      if (ch == '\'' || ch == '"') at = closing(at);
      else if (ch == '(') ++depth;
      else if (ch == ')' && --depth == 0) return at + 1;
    }
    svc_abort(kUnbalanced);
  }
  bool at(size_t position, const char* word) const { return text_.compare(position, std::strlen(word), word) == 0; }
  bool blank(size_t position) const {
    return position < text_.size() && (text_[position] == ' ' || text_[position] == '\t');
  }

 private:
  // A doubled quote reads as two adjacent literals, so 'IT''S' is still passed over whole; an
  // unclosed one runs to the end.
  size_t closing(size_t quote) const {
    const size_t close = text_.find(text_[quote], quote + 1);
    return close == std::string::npos ? text_.size() : close;
  }
  std::string text_;
};

// The top of the operand at the bottom of the "::" chain, past "->".
const expr_node* final_operand(const expr_node* top) {
  const expr_node* last = node_is(top, kOpObject) ? top->right : top;
  while (node_is(last, kOpArrow)) last = last->right;
  return last;
}

}  // namespace

int opr_parse_as_clause(const expr_node* tree, const counted_text* text, counted_text** record, uint32_t* levels) {
  *record = nullptr;
  counted_text* upper = nullptr;
  // `levels` is not written on this return.
  if (opr_upper_unquoted(text, &upper) != 0) return 0;
  const operand_text t(std::string(text_bytes(upper), upper->length));
  const expr_node* top = tree != nullptr && tree->node_kind == kNodeRoot ? tree->right : tree;
  uint32_t count = 0;
  for (const expr_node* at = top; node_is(at, kOpObject); at = at->left) ++count;
  *levels = count;

  std::string out;
  auto part = [&](size_t from, size_t to) {
    out.append(t.text(), from, to - from);
    out.push_back('\0');
  };
  size_t position = 0;
  for (uint32_t level = 0; level < count; ++level) {
    const size_t end = t.find(position, t.size(), [&](size_t at) { return t.at(at, "::"); });
    if (end == std::string::npos) svc_abort(kUnbalanced);
    // In OREF2 AS 'B'::COUNTER the split is the blank at 5, giving "OREF2", an empty group and "
    // AS 'B'". With a parenthesis first, the group gets its own piece.
    const size_t split = t.find(position, end, [&](size_t at) {
      return t.text()[at] == '(' || ((t.blank(at) && t.at(at + 1, "AS") && t.blank(at + 3)) ||
                                     (t.text()[at] == ')' && t.at(at + 1, "AS")));
    });
    size_t object_end = split == std::string::npos ? end : split;
    size_t group_end = object_end;
    if (split != std::string::npos && t.text()[split] == '(') {
      group_end = t.group_end(split);
      while (group_end < end && t.blank(group_end)) ++group_end;
    }
    part(position, object_end);
    part(object_end, group_end);
    out.append(t.text(), group_end, end - group_end);
    // The explicit length keeps the embedded NULs; without it the string would end at the first
    // one and be empty.
    out.append(std::string("\0::\0\0", 5));
    position = end + 2;
  }
  const expr_node* last = final_operand(top);
  size_t name_from = position, name_to = t.size(), subs_to = t.size();
  // For these operators the whole remaining text is the name piece, as their parentheses are not
  // subscripts.
  if (!node_is(last, kOpGroup) && !node_is(last, kOpLength) && !node_is(last, kOpEditLink)) {
    size_t arrow = std::string::npos;
    // The last "->" counts: P->Q->X gives the prefix "P->Q->" and the name "X".
    for (size_t at = position;
         (at = t.find(at, t.size(), [&](size_t p) { return t.at(p, "->"); })) != std::string::npos; at += 2)
      arrow = at;
    if (arrow != std::string::npos) name_from = arrow + 2;
    const size_t open = t.find(name_from, t.size(), [&](size_t p) { return t.text()[p] == '('; });
    if (open != std::string::npos) {
      name_to = open;
      const bool refmod = node_is(last, kOpRefmod);
      const bool subscripts = node_is(last, kOpSubscripts) || (refmod && node_is(last->left, kOpSubscripts));
      // TEXTTAB(2)(1:5) opens at 7 and its first group ends at 10, giving "(2)" and "(1:5)".
      // TEXT10(1:2) has no subscripts, so that piece stays empty.
      subs_to = subscripts ? t.group_end(open) : open;
      if (refmod && subscripts) subs_to = t.find(subs_to, t.size(), [&](size_t p) { return t.text()[p] == '('; });
      if (!refmod) subs_to = t.size();
    }
  }
  part(position, name_from);
  if (name_to == name_from) svc_abort(kEmptyName);
  part(name_from, name_to);
  part(name_to, subs_to);
  part(subs_to, t.size());
  out.append(std::string("\0\0", 2));
  // The parts of the longest operand would not fit the 16-bit length.
  if (out.size() > 0xFFFF) return 0;
  *record = txt_make(kWorkPool, static_cast<uint16_t>(out.size()), out.data());
  // Failed allocation also returns 0, with `record` null.
  return *record == nullptr ? 0 : 1;
}

}  // namespace debugengine
