#include "debugger/engine/operands/syntax/keyword_operands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/operands/syntax/program_qualifiers.h"
#include "debugger/engine/operands/syntax/syntax_combinations.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoHandler = 12030;
constexpr uint16_t kEffectElsewhere = 12031;
constexpr uint16_t kSubParserResult = 12032;

enum : uint8_t { kDel = 2, kRunt = 6, kRrun = 9, kBktr = 14, kList = 15, kSet = 16, kIf = 17, kStat = 20, kAltt = 28 };

constexpr uint8_t kDirectionMask = 0x18;
constexpr uint8_t kDirectionPlus = 0x08;
constexpr uint8_t kDirectionEnd = 0x10;
constexpr uint8_t kBktrWithoutKeywords = 0x08;
constexpr uint8_t kClearFlag = 0x04;
constexpr uint8_t kLocationGlobal = 0x10;
constexpr uint8_t kLocationLocal = 0x20;

int width(const counted_text* text) { return static_cast<int>(text->length); }
const uint8_t* bytes_of(const counted_text* text) { return reinterpret_cast<const uint8_t*>(text_bytes(text)); }
bool is(const counted_text* text, const char* word) {
  return text->length == std::strlen(word) && std::memcmp(text_bytes(text), word, text->length) == 0;
}

int passed(int status) {
  if (status != 0 && status != 1 && status != 100) svc_abort(kSubParserResult);
  return status;
}

// The message of a keyword and its argument: the operand's full name (or
// the keyword as given) and the argument as given.
int refuse_named(uint16_t number, const char* name, const counted_text* argument) {
  svc_add_message(number, "%.*s%.*s", static_cast<int>(std::strlen(name)), name, width(argument),
                  text_bytes(argument));
  return 1;
}

// The option bit of BREAK, COUNT, FTRACE, DTRACE and DATACHK, and the
// message of a RRUN argument other than KEEP or CANCEL.
struct point_kind {
  uint8_t code;
  uint8_t bit;
  uint16_t message;
};
constexpr point_kind kPointKinds[] = {
    {kOpBreak, kOptBreak, 113}, {kOpDatachk, kOptDatachk, 129}, {kOpFtrace, kOptFtrace, 145},
    {kOpDtrace, kOptDtrace, 161}, {kOpCount, kOptCount, 177},
};

class keyword_parse {
 public:
  keyword_parse(const syntax_table* table, parsed_cmd* cmd) : table_(table), cmd_(cmd) {}

  int token(const opr_token* token) {
    const counted_text* keyword = token->keyword;
    if (keyword->length == 0 || keyword->length > kLongestKeyword) return refuse_keyword(keyword);
    counted_text* upper = nullptr;
    if (svc_upper_name(keyword, &upper) != 0) return 100;
    uint8_t code = opr_keyword_code(text_bytes(upper), upper->length);
    if (code == kOpCond && upper->length == 2 && (cmd_->code == kStat || cmd_->code == kRrun)) code = kOpCount;
    if (code == kOpLevel && upper->length == 1 && cmd_->code == kRunt) code = kOpLocal;
    const syntax_entry* entry = code != 0 ? opr_syntax_entry(table_, code) : nullptr;
    if (entry == nullptr || (entry->flags_1 & kEntryPositional) != 0) return refuse_keyword(keyword);
    const bool takes_argument = (entry->flags_2 & kEntryArgument) != 0;
    if (!takes_argument && token->value != nullptr) {
      svc_add_message(5, "%.*s%.*s", width(keyword), text_bytes(keyword), width(token->value),
                      text_bytes(token->value));
      return 1;
    }
    if (takes_argument && (entry->flags_3 & kEntryArgumentOptional) == 0 && token->value == nullptr) {
      svc_add_message(6, "%.*s", width(keyword), text_bytes(keyword));
      return 1;
    }
    if (seen(code)) {
      const char* name = opr_operand_name(code);
      svc_add_message(8, "%.*s", static_cast<int>(std::strlen(name)), name);
      return 1;
    }
    if (const uint8_t before = conflict(code); before != 0) return refuse_pair(before, code);
    codes_.push_back(code);
    return apply(code, entry, token);
  }

  const std::vector<uint8_t>& codes() const { return codes_; }

 private:
  static int refuse_keyword(const counted_text* keyword) {
    svc_add_message(4, "%.*s", width(keyword), text_bytes(keyword));
    return 1;
  }

  static int refuse_pair(uint8_t before, uint8_t code) { return opr_refuse_pair(before, code); }

  bool seen(uint8_t code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

  // The operand seen before that `code` conflicts with, or 0.
  uint8_t conflict(uint8_t code) const {
    std::vector<uint8_t> against;
    switch (code) {
      case kOpEffect: against = {kOpSuspend, kOpResume, kOpNoEffect}; break;
      case kOpNoEffect: against = {kOpSuspend, kOpResume, kOpEffect}; break;
      case kOpSuspend: against = {kOpEffect, kOpNoEffect, kOpResume}; break;
      case kOpResume: against = {kOpEffect, kOpNoEffect, kOpSuspend}; break;
      case kOperandPlus: against = {kOperandMinus, kOpEnd}; break;
      case kOperandMinus: against = {kOperandPlus, kOpEnd}; break;
      case kOpEnd: against = {kOperandPlus, kOperandMinus, kOpThread}; break;
      case kOpThread: against = {kOpEnd}; break;
      default: return 0;
    }
    for (uint8_t before : codes_)
      if (std::find(against.begin(), against.end(), before) != against.end()) return before;
    return 0;
  }

  int apply(uint8_t code, const syntax_entry* entry, const opr_token* token) {
    const counted_text* argument = token->value;
    switch (code) {
      case kOperandIn: return passed(opr_parse_in_clause(token, kInKeyword, &cmd_->in_qual));
      case kOpProc: return passed(opr_parse_proc_list(token, &cmd_->proc_list));
      case kOpCycle: return cycle(argument);
      case kOpEffect: case kOpNoEffect: return effect(code == kOpEffect);
      case kOpSuspend: cmd_->thread_action = 0; return 0;
      case kOpResume: cmd_->thread_action = 1; return 0;
      case kOpScope: return option(kOptScope);
      case kOpAll: cmd_->option_flags |= kOptAll; return 0;
      case kOpCurrentThread: return option(kOptCurrentThread);
      case kOpBreak: case kOpDatachk: case kOpFtrace: case kOpDtrace: case kOpCount: return point(code, argument);
      case kOpClear: cmd_->operand_flags |= kClearFlag; return 0;
      case kOperandLength: return length(argument);
      case kOperandPlus: return direction(kDirectionPlus);
      case kOperandMinus: return direction(0);
      case kOpEnd: return direction(kDirectionEnd);
      case kOpThread:
        return passed(opr_parse_thread(bytes_of(argument), argument->length, entry, &cmd_->thread_keyword));
      case kOpGlobal: return location_flag(kLocationGlobal);
      case kOpLocal: return location_flag(kLocationLocal);
      case kOpLevel: return level(entry, token);
      case kOpCond: return condition(argument);
      case kOpStmt: return refuse_keyword(token->keyword);
      default: svc_abort(kNoHandler);
    }
  }

  int option(uint8_t bit) {
    cmd_->option_flags = static_cast<uint8_t>((cmd_->option_flags & ~kOptAll) | bit);
    return 0;
  }

  int direction(uint8_t value) {
    cmd_->operand_flags = static_cast<uint8_t>((cmd_->operand_flags & ~kDirectionMask) | value);
    return 0;
  }

  int effect(bool effect) {
    if (cmd_->code == kDel)
      cmd_->operand_flags = static_cast<uint8_t>((cmd_->operand_flags & ~3) | (effect ? 1 : 2));
    else if (cmd_->code == kAltt)
      cmd_->thread_action = effect ? 2 : 3;
    else
      svc_abort(kEffectElsewhere);
    return 0;
  }

  int cycle(const counted_text* argument) {
    uint32_t value = 0;
    const int parsed = svc_parse_uint(bytes_of(argument), argument->length, &value);
    if (parsed == 1) return refuse_named(209, "CYCLE", argument);
    if (parsed == 2 || value == 0) return refuse_named(210, "CYCLE", argument);
    cmd_->cycle = value;
    return 0;
  }

  int length(const counted_text* argument) {
    cmd_->operand_flags &= static_cast<uint8_t>(~kOperandLengthGiven);
    uint32_t value = 0;
    const int parsed = svc_parse_uint(bytes_of(argument), argument->length, &value);
    if (parsed == 1) return refuse_named(192, "LENGTH", argument);
    if (parsed == 2) return refuse_named(193, "LENGTH", argument);
    cmd_->length = value;
    cmd_->operand_flags |= kOperandLengthGiven;
    if (value == 0 || value > 999999999) return refuse_named(193, "LENGTH", argument);
    return 0;
  }

  int point(uint8_t code, const counted_text* argument) {
    const point_kind* kind = std::find_if(std::begin(kPointKinds), std::end(kPointKinds),
                                          [&](const point_kind& k) { return k.code == code; });
    cmd_->option_flags &= static_cast<uint8_t>(~kOptAll);
    if (cmd_->code == kStat) {
      cmd_->option_flags |= kind->bit;
      return 0;
    }
    cmd_->option_flags &= static_cast<uint8_t>(~kind->bit);
    if (cmd_->code != kRrun || argument == nullptr) return 0;
    counted_text* upper = nullptr;
    if (opr_upper_unquoted(argument, &upper) != 0) return 100;
    if (is(upper, "CANCEL")) {
      cmd_->option_flags |= kind->bit;
      return 0;
    }
    if (is(upper, "KEEP")) return 0;
    return refuse_named(kind->message, opr_operand_name(code), argument);
  }

  int location_flag(uint8_t bit) {
    loc_node* node = cmd_->locations;
    if (node == nullptr) {
      node = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
      if (node == nullptr) return 100;
      node->kind_code = kLocNodeRecord;
      cmd_->locations = node;
    }
    node->flags = static_cast<uint8_t>((node->flags & ~(kLocationGlobal | kLocationLocal)) | bit);
    return 0;
  }

  int level(const syntax_entry* entry, const opr_token* token) {
    const counted_text* argument = token->value;
    counted_text* upper = nullptr;
    if (opr_upper_unquoted(argument, &upper) != 0) return 100;
    uint32_t value = 0;
    if (is(upper, "LATEST")) {
      if ((entry->flags_3 & kEntryLatest) == 0) {
        svc_add_message(96, "%.*s%.*s", width(token->keyword), text_bytes(token->keyword), width(argument),
                        text_bytes(argument));
        return 1;
      }
    } else {
      const int parsed = svc_parse_uint(bytes_of(upper), upper->length, &value);
      if (parsed == 1) {
        const bool query = cmd_->code == kList || cmd_->code == kSet || cmd_->code == kIf;
        svc_add_message(query ? 96 : 97, "%.*s%.*s", width(token->keyword), text_bytes(token->keyword),
                        width(argument), text_bytes(argument));
        return 1;
      }
      if (parsed == 2 || value == 0) return refuse_named(98, "LEVEL", argument);
    }
    auto* made = static_cast<level_rec*>(svc_alloc(sizeof(level_rec), kWorkPool, 1, 0));
    if (made == nullptr) return 100;
    made->kind_code = kLevelRecord;
    made->kind = 1;
    made->level = value;
    cmd_->level = made;
    return 0;
  }

  int condition(const counted_text* argument) {
    const counted_text* text = argument;
    if (ses_modes().kinds[0] == 1) {
      counted_text* upper = nullptr;
      if (opr_upper_unquoted(argument, &upper) != 0) return 100;
      text = upper;
    }
    const int form = opr_parse_expression_text(text, cmd_->code, &cmd_->condition);
    if (form == 100) return 100;
    if (form == kNoExpression || form == kAssignment) {
      svc_add_message(225, "");
      return 1;
    }
    if (form != kCondition) return 1;
    return opr_copy_text_into(argument, &cmd_->condition_text);
  }

  static int opr_copy_text_into(const counted_text* text, counted_text** place) {
    *place = txt_copy(kWorkPool, text);
    return *place == nullptr ? 100 : 0;
  }

  const syntax_table* table_;
  parsed_cmd* cmd_;
  std::vector<uint8_t> codes_;
};

}  // namespace

int opr_parse_keywords(opr_token* tokens, const syntax_table* table, parsed_cmd* cmd) {
  if (tokens == nullptr) {
    if (cmd->code == kBktr) {
      cmd->further_flags |= kBktrWithoutKeywords;
      cmd->operand_flags &= static_cast<uint8_t>(~kDirectionMask);
    } else if (cmd->code == kStat) {
      cmd->option_flags |= kOptAll;
    } else if (cmd->code == kAltt) {
      svc_add_message(11, "");
      return 1;
    }
    return 0;
  }
  if (table->count <= 1) {
    svc_add_message(3, "%.*s", width(tokens->keyword), text_bytes(tokens->keyword));
    return 1;
  }
  keyword_parse parse(table, cmd);
  for (const opr_token* token = tokens; token != nullptr; token = token->next)
    if (const int status = parse.token(token); status != 0) return status;
  return opr_check_combinations(cmd->code, parse.codes());
}

}  // namespace debugengine
