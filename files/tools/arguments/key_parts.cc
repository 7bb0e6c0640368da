// The parts of one key group, the same in both syntaxes: "OFFSET,LENGTH"
// with an optional ",N" (national, only with the unicode code set),
// separated by "/", up to the group's closing parenthesis.
#include "files/tools/arguments/value_rules.h"

namespace filetools {

bool key_group_parts(UtilityContext* context, TextCursor& cursor, bool duplicates) {
  int32_t group_start = context->keyDefinitionCount;
  for (;;) {
    if (context->keyDefinitionCount >= kMaxKeyParts) return false;
    UtilityKeyDefinition part{};
    if (!cursor.number(kUnsignedDecimal, ",", part.offset) || !cursor.eat(",")) return false;
    if (!cursor.number(kUnsignedDecimal, ",/)", part.length)) return false;
    if (cursor.eat(",N")) {
      if (context->codeSet != kCodeSetUnicode) return false;
      part.flags |= kKeyNational;
    }
    bool continues = cursor.eat("/");
    if (continues) part.flags |= kKeyContinues;
    context->keyDefinitions[context->keyDefinitionCount++] = part;
    if (!continues) break;
  }
  if (!cursor.eat(")")) return false;
  mark_duplicates(context, group_start, duplicates);
  return true;
}

void mark_duplicates(UtilityContext* context, int32_t group_start, bool duplicates) {
  if (!duplicates) return;
  for (int32_t i = group_start; i < context->keyDefinitionCount; ++i) context->keyDefinitions[i].flags |= kKeyDuplicates;
}

}  // namespace filetools
