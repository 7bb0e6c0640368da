/*
 * Splits a token at its first opening parenthesis into keyword and argument, working on offsets
 * and copying each part once its checks pass. The keyword is made first, so a later syntax error
 * or memory shortage still leaves the caller a keyword to free. For AT( 12 ), open is 2, close 7,
 * first 4 and end 6, giving AT and 12.
 */
#include "debugger/engine/entries/records/operand_split.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {


bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// Whether no closing parenthesis outside quotes goes below depth zero.
bool parentheses_balance(const char* bytes, size_t length) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < length; ++i) {
    char ch = bytes[i];
    if (quote != 0) {
      if (ch != quote) continue;
      // Skipping the second of a doubled quote keeps the quoted string open.
      if (i + 1 < length && bytes[i + 1] == quote) ++i;
      else quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')' && --depth < 0) {
      return false;
    }
  }
  return true;
}

int syntax_error(const counted_text* token) {
  svc_add_message(kOperandSyntaxMessage, "%.*s", static_cast<int>(token->length), text_bytes(token));
  return 1;
}

}  // namespace

int opr_split_operand(const counted_text* token, counted_text** keyword, counted_text** argument) {
  const char* bytes = text_bytes(token);
  size_t length = token->length;
  if (length != 0 && bytes[0] == '(') return syntax_error(token);
  size_t open = 1;
  while (open < length && bytes[open] != '(') ++open;
  // Only an empty token gets here, as the search starts at 1; it yields an empty keyword and no
  // argument.
  if (open > length) open = length;

  counted_text* made = txt_make(kWorkPool, static_cast<uint16_t>(open), bytes);
  if (made == nullptr) return 100;
  *keyword = made;
  if (open == length) {
    *argument = nullptr;
    return 0;
  }
  size_t close = length - 1;
  if (close == open || bytes[close] != ')') return syntax_error(token);
  size_t first = open + 1;
  while (first < close && blank(bytes[first])) ++first;
  if (first == close) return syntax_error(token);
  // Needs no lower bound: bytes[first] is known not to be blank, so the trimming stops there at
  // the latest.
  size_t end = close;
  while (blank(bytes[end - 1])) --end;
  // Rejects A(B)(C), whose inside B)(C closes a parenthesis it never opened. One left open, as in
  // A((B), passes.
  if (!parentheses_balance(bytes + first, end - first)) return syntax_error(token);

  counted_text* inside = txt_make(kWorkPool, static_cast<uint16_t>(end - first), bytes + first);
  if (inside == nullptr) return 100;
  *argument = inside;
  return 0;
}

}  // namespace debugengine
