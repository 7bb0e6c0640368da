// Subcommand blocks as a front end might send them, parsed with the syntax
// of any subcommand; with a first byte from 0xE0 the text alone goes
// through the expression scanner instead, every token inside the text, and
// with one from 0xC0 to 0xDF through the expression parser, whose tree is
// copied and freed like a parse.
// The input: the subcommand code, a mode byte (bits 0-1
// the name case mode, 2-3 the code set, 4 the substitute-mark check), the
// block form, the token count, eight tokens of 16-bit offset and length,
// then the text (up to its first NUL). A parse ends with 0, or with 1 and
// a message, never by an internal error; what it made is copied into pool
// 1 and freed there to the last block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/operands/syntax/token_scanner.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/services/service_state.h"

namespace {

using namespace debugengine;

constexpr size_t kTokens = 8;
constexpr size_t kHead = 4 + 4 * kTokens;

uint16_t word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint16_t escape(const uint8_t* at, uint32_t remaining, uint16_t none) {
  return remaining >= 7 && at[0] == 0x81 && at[1] == 0xAC && at[6] == ';' ? at[2] : none;
}

// Scans the whole text; a token outside it, or an answer other than 0 and
// 1, is a fault.
void scan_all(const std::string& text, uint16_t subcommand) {
  scan_token buffers[3] = {};
  const counted_text* scanned = txt_make(0, static_cast<uint16_t>(text.size()), text.data());
  scanner_state state{scanned, 0, {&buffers[0], &buffers[1], &buffers[2]}, 0, subcommand};
  const char* first = text_bytes(scanned);
  const char* last = first + scanned->length;
  ses_operand().scanner = &state;
  for (size_t i = 0; i <= text.size(); ++i) {
    scan_token token{};
    const int status = opr_next_token(&token);
    if (status == 1) break;
    if (status != 0) std::abort();
    if (token_is_end(token)) break;
    if (token.text < first || token.text + token.length > last || token.length == 0)
      std::abort();
  }
  ses_operand().scanner = nullptr;
}

// Parses the whole text as an expression of the subcommand: a form and a
// tree, or 1 with a message; the tree copies into pool 1 and frees whole.
void parse_expression(const std::string& text, uint16_t subcommand) {
  const counted_text* parsed = txt_make(0, static_cast<uint16_t>(text.size()), text.data());
  expr_node* tree = nullptr;
  const int status = opr_parse_expression_text(parsed, subcommand, &tree);
  if (status == 1) {
    if (tree != nullptr || ses_services().messages == nullptr) std::abort();
    return;
  }
  if ((status != 0 && status != 4 && status != 5) || tree == nullptr) std::abort();
  expr_node* copy = nullptr;
  if (opr_copy_subtree(tree, 1, nullptr, &copy) != 0) std::abort();
  opr_free_expr(copy);
  if (!pool_chunks(1).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  static CCD every = [] {
    CCD list{};
    for (uint16_t code = 1; code <= 28; ++code)
      if (code != 25) list.codes[list.count++] = code;
    return list;
  }();
  owned_session_block session = fuzzing::fuzz_session();
  ses_caller().conversions.escape = escape;
  ses_run().ccd = &every;
  ses_modes().kinds[0] = data[1] & 3;
  ses_modes().code_set = (data[1] >> 2) % 3;
  ses_modes().substitute_check = (data[1] >> 4) & 1;
  prg_node outer{};
  outer.prg_kind = kProgram;
  prg_node inner{};
  inner.prg_kind = kMethod;
  inner.parent = &outer;
  ses_stop().program = (data[1] & 0x20) != 0 ? &inner : &outer;

  const std::string text(reinterpret_cast<const char*>(data + kHead), strnlen(reinterpret_cast<const char*>(data + kHead), size - kHead));
  std::vector<uint64_t> storage((subcmd_block_size(kTokens) + 7) / 8);
  auto* block = reinterpret_cast<subcmd_block*>(storage.data());
  block->text = text.c_str();
  block->form = data[2] < 0xF0 ? kBlockForm : data[2] & 0x0F;
  block->count = data[3] % (kTokens + 1);
  for (size_t k = 0; k < kTokens; ++k) block->tokens[k] = {word(data + 4 + 4 * k), word(data + 6 + 4 * k)};
  const uint16_t code = static_cast<uint16_t>(data[0] % 28 + 1);
  if (code == 25) return 0;
  if (data[0] >= 0xC0) {
    ERR* err = nullptr;
    if (text.size() > 0xFFFF || text.empty()) return 0;
    const int16_t result = run_in_entry_frame(session.get(), &err, [&] {
      if (data[0] >= 0xE0)
        scan_all(text, code);
      else
        parse_expression(text, code);
      return int16_t{0};
    });
    if (result != 0) std::abort();
    fuzzing::release_input();
    return 0;
  }

  ERR* err = nullptr;
  int parsed_result = -1;
  const int16_t result = run_in_entry_frame(session.get(), &err, [&] {
    ses_enter(session.get());
    outer.name = svc_make_name(5, 0, "OUTER", 3);
    inner.name = svc_make_name(5, 0, "INNER", 3);
    void* parsed = nullptr;
    parsed_result = opr_parse_subcommand(code, block, data[2] % 3, &parsed);
    if (parsed_result == 0) {
      parsed_cmd* copy = nullptr;
      if (opr_copy_parse(static_cast<const parsed_cmd*>(parsed), 1, &copy) != 0) std::abort();
      opr_free_parse(copy);
      if (!pool_chunks(1).empty()) std::abort();
    }
    return int16_t{0};
  });
  if (result != 0 || (parsed_result != 0 && parsed_result != 1)) std::abort();
  if (parsed_result == 1 && err == nullptr) std::abort();
  fuzzing::release_input();
  return 0;
}
