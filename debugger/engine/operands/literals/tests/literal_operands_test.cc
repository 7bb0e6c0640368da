// Literals of subcommand texts and constants of programs as operands: their
// descriptors by value kind and code set, literal nodes of parsed
// operands, and constant records replaced by their literal values (the
// floating-point text in ASCII and, as Python's cp037 codec writes it, in
// EBCDIC).
#include <string>
#include <vector>

#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

class LiteralOperandsTest : public MoveTest {
 protected:
  // A description record of a constant: the 60-byte head and the name,
  // then the value part (kind, flags, digits, places, length, characters).
  static std::vector<uint8_t> constant_record(uint16_t kind, uint8_t flags, uint8_t digits, int8_t places,
                                              int16_t length, const std::string& characters) {
    const std::string name = "CONST";
    std::vector<uint8_t> r(60 + 8 + 8 + characters.size(), 0);
    r[8] = static_cast<uint8_t>(r.size());
    r[10] = 7;
    r[58] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), r.begin() + 60);
    const size_t at = 68;
    r[54] = static_cast<uint8_t>(at);
    r[at] = static_cast<uint8_t>(kind);
    r[at + 2] = flags;
    r[at + 3] = digits;
    r[at + 4] = static_cast<uint8_t>(places);
    r[at + 6] = static_cast<uint8_t>(length);
    r[at + 7] = static_cast<uint8_t>(static_cast<uint16_t>(length) >> 8);
    std::copy(characters.begin(), characters.end(), r.begin() + static_cast<std::ptrdiff_t>(at + 8));
    return r;
  }

  // A data-name node of CONST (written with ALL when `all`).
  static expr_node* name_node(bool all) {
    auto* ref = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
    ref->kind_code = kDataRefRecord;
    ref->name = svc_make_name(5, 0, "CONST", 0);
    if (all) ref->ref_flags[0] |= 0x10;
    auto* node = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
    node->kind_code = kExprNodeRecord;
    node->node_kind = kNodeDataRef;
    node->payload = ref;
    return node;
  }

  struct replaced {
    uint16_t result = 0xFFFF;
    uint32_t kind = 0;
    uint8_t category = 0;
    uint32_t length = 0;
    std::string bytes;
    uint16_t all = 0;
    uint16_t figurative = 0xFFFF;
    uint16_t message = 0;
    std::string insert;
    uint8_t digits = 0, flags_1 = 0;
    int8_t scale = 0;
  };
  replaced replace(const std::vector<uint8_t>& record, uint16_t code = kExprIf, bool all = false) {
    replaced out;
    call([&] {
      expr_node* node = name_node(all);
      msg_rec* message = nullptr;
      out.result = opr_replace_constant(node, record.data(), nullptr, code, &message);
      if (message != nullptr) {
        out.message = message->number;
        out.insert = std::string(text_bytes(message->inserts[0]), message->inserts[0]->length);
        return;
      }
      ASSERT_NE(node->operand, nullptr);
      EXPECT_EQ(node->operand->form_byte, 1);
      EXPECT_EQ(node->desc->category, node->operand->desc->category);
      out.kind = *static_cast<const uint32_t*>(node->payload);
      out.category = node->operand->desc->category;
      out.length = node->operand->desc->length;
      if (out.kind == kValueFigurative) {
        out.figurative = static_cast<const value_figurative*>(node->payload)->figurative;
      } else {
        const text_view text = mov_text_of(node->payload);
        out.bytes.assign(reinterpret_cast<const char*>(text.bytes), text.length);
        out.all = text.all;
      }
      if (const num_attr* n = node->operand->numeric; n != nullptr) {
        out.digits = n->digits;
        out.scale = n->scale;
        out.flags_1 = n->flags_1;
      }
    });
    return out;
  }
};

TEST_F(LiteralOperandsTest, LiteralDescriptorsFollowTheValueKindAndTheCodeSet) {
  struct row {
    uint32_t kind;
    uint8_t form;          // national: written in hexadecimal
    uint16_t code_set;
    uint16_t switches;
    uint8_t category;
    uint32_t length;
    uint16_t code_class;
  };
  for (const row& r : {row{kValueText, 0, 0, 0, 17, 3, 1}, row{kValueText, 0, 1, 0, 17, 3, 2},
                       row{kValueText, 0, 2, 0, 17, 3, 4}, row{kValueNational, 0, 2, 0, 18, 3, 4},
                       row{kValueNational, 1, 1, 0, 18, 3, 0x82}, row{kValueNational, 1, 2, 0x400, 18, 3, 0x83},
                       row{kValueBytes, 0, 2, 0, 29, 3, 4}, row{kValueBytes, 0, 0, 0x400, 29, 3, 0x83},
                       row{kValueZoned, 0, 0, 0, 31, 3, 1}, row{kValueBoolean, 0, 1, 0, 34, 3, 2}}) {
    SCOPED_TRACE(r.kind);
    ses_modes().code_set = r.code_set;
    ses_start().switches = r.switches;
    call([&] {
      void* value = r.kind == kValueZoned || r.kind == kValueBoolean
                        ? static_cast<void*>(this->value<value_digits>(r.kind, "ABC"))
                        : static_cast<void*>(this->value<value_national>(r.kind, "ABC"));
      if (r.kind == kValueNational) static_cast<value_national*>(value)->form = r.form;
      item_desc* desc = nullptr;
      ASSERT_EQ(opr_make_attribute(value, &desc), 0);
      EXPECT_EQ(desc->category, r.category);
      EXPECT_EQ(desc->length, r.length);
      EXPECT_EQ(desc->code_class, r.code_class);
      EXPECT_EQ(desc->flags_1 & 0x02, 0x02);
    });
  }
  ses_modes().code_set = 0;
  call([&] {
    value_figurative zero{kValueFigurative, 0, 0, 0};
    value_object_ref reference{};
    reference.kind = kValueObjectRef;
    item_desc* desc = nullptr;
    ASSERT_EQ(opr_make_attribute(&zero, &desc), 0);
    EXPECT_EQ(desc->category, 39);
    EXPECT_EQ(desc->length, 0u);
    ASSERT_EQ(opr_make_attribute(&reference, &desc), 0);
    EXPECT_EQ(desc->category, 91);
    EXPECT_EQ(desc->length, 8u);
    EXPECT_EQ(desc->code_class, 0xF0);
  });
  // A code-set word outside 0-2.
  ses_modes().code_set = 3;
  EXPECT_EQ(call([&] {
              item_desc* desc = nullptr;
              opr_make_attribute(value<value_text>(kValueText, "A"), &desc);
            }),
            -1);
}

TEST_F(LiteralOperandsTest, ALiteralNodeGetsItsOperandAndDescription) {
  struct row {
    const char* text;
    uint8_t category;
    uint32_t length;
    bool numeric;
    uint8_t digits;
    int8_t scale;
  };
  for (const row& r : {row{"'ABC'", 17, 3, false, 0, 0}, row{"12.5", 31, 3, true, 3, 1}, row{"ZERO", 39, 0, false, 0, 0}}) {
    SCOPED_TRACE(r.text);
    call([&] {
      expr_node* tree = nullptr;
      ASSERT_EQ(opr_parse_data_operand(svc_cstr_to_text(r.text, 0), kExprIf, kBlockForm, &tree), 0);
      expr_node* node = tree->right;
      ASSERT_EQ(node->node_kind, kNodeValue);
      msg_rec* message = nullptr;
      ASSERT_EQ(opr_resolve_literal(node, &message), 0);
      ASSERT_NE(node->operand, nullptr);
      EXPECT_EQ(node->operand->form, kOperandValue);
      EXPECT_EQ(node->operand->desc->category, r.category);
      EXPECT_EQ(node->operand->desc->length, r.length);
      ASSERT_NE(node->desc, nullptr);
      EXPECT_EQ(node->desc->category, r.category);
      EXPECT_NE(node->operand->payload, node->payload);
      EXPECT_EQ(node->operand->numeric != nullptr, r.numeric);
      if (r.numeric) {
        EXPECT_EQ(node->operand->numeric->digits, r.digits);
        EXPECT_EQ(node->operand->numeric->scale, r.scale);
      }
    });
  }
}

TEST_F(LiteralOperandsTest, ANationalLiteralWithTheSubstituteMarkIsRefusedUnderTheCodeSwitch) {
  const std::string marked = std::string("\x81\xAC", 2) + "0041;";
  for (const auto& [switches, refused] : {std::pair{uint16_t{0x400}, uint16_t{1}}, std::pair{uint16_t{0}, uint16_t{0}}}) {
    ses_start().switches = switches;
    const uint16_t result = refused;
    call([&] {
      auto* node = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
      node->kind_code = kExprNodeRecord;
      node->node_kind = kNodeValue;
      node->payload = value<value_national>(kValueNational, marked);
      msg_rec* message = nullptr;
      EXPECT_EQ(opr_resolve_literal(node, &message), result);
      if (result == 1) {
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->number, kSubstituteMark);
        EXPECT_EQ(std::string(text_bytes(message->inserts[0]), message->inserts[0]->length), marked);
        EXPECT_EQ(node->operand, nullptr);
      }
    });
  }
}

TEST_F(LiteralOperandsTest, ConstantsBecomeTheirLiteralValues) {
  // 12.3, signed; the zone of the last digit holds no sign.
  const replaced number = replace(constant_record(1, 0x80, 3, 1, 3, "123"));
  EXPECT_EQ(number.kind, kValueZoned);
  EXPECT_EQ(number.category, 31);
  EXPECT_EQ(number.bytes, "123");
  EXPECT_EQ(number.digits, 3);
  EXPECT_EQ(number.scale, 1);
  EXPECT_EQ(number.flags_1 & 0x04, 0x04);
  // -1.25E-03: a negative one-digit exponent; the last digit stored with
  // a zone of its own.
  const replaced floating = replace(constant_record(2, 0xF0, 3, 2, -3, "12u"));
  EXPECT_EQ(floating.kind, kValueExternalFloat);
  EXPECT_EQ(floating.category, 33);
  EXPECT_EQ(floating.bytes, "-1.25E-03");
  EXPECT_EQ(floating.length, 3u + 6u);
  // A text constant defined with ALL, and one written with ALL.
  EXPECT_EQ(replace(constant_record(3, 0x40, 0, 0, 2, "AB")).all, 1);
  const replaced text = replace(constant_record(3, 0, 0, 0, 2, "AB"), kExprIf, true);
  EXPECT_EQ(text.kind, kValueText);
  EXPECT_EQ(text.bytes, "AB");
  EXPECT_EQ(text.all, 1);
  // ZERO is a figurative constant in IF and SET, its characters in LIST.
  const replaced zero = replace(constant_record(7, 0, 0, 0, 1, "0"), kExprSet);
  EXPECT_EQ(zero.kind, kValueFigurative);
  EXPECT_EQ(zero.category, 39);
  EXPECT_EQ(zero.figurative, 0);
  EXPECT_EQ(zero.length, 0u);
  const replaced listed = replace(constant_record(7, 0, 0, 0, 1, "0"), kExprList);
  EXPECT_EQ(listed.kind, kValueText);
  EXPECT_EQ(listed.category, 17);
  EXPECT_EQ(listed.bytes, "0");
  EXPECT_EQ(replace(constant_record(11, 0, 0, 0, 1, "\"")).figurative, 4);  // QUOTE
}

TEST_F(LiteralOperandsTest, AFloatingPointConstantOfAnEbcdicProgramIsEbcdic) {
  ses_operand().ebcdic_switch = 1;
  const replaced floating = replace(constant_record(2, 0x00, 3, 2, 3, "\xF1\xF2\xC5"));
  EXPECT_EQ(floating.bytes, "\x4E\xF1\x4B\xF2\xF5\xC5\x4E\xF0\xF3");  // "+1.25E+03" in cp037
}

TEST_F(LiteralOperandsTest, ANumericConstantWrittenWithAllIsRefused) {
  for (uint16_t kind : {1, 2}) {
    const replaced refused = replace(constant_record(kind, 0, 3, 0, 1, "123"), kExprIf, true);
    EXPECT_EQ(refused.result, 1);
    EXPECT_EQ(refused.message, kAllWithNumber);
    EXPECT_EQ(refused.insert, "CONST");
  }
  // An exponent that does not fit one digit, a kind outside the table, a
  // value part past the record: internal errors.
  for (const std::vector<uint8_t>& damaged : {constant_record(2, 0, 3, 0, 12, "123"), constant_record(20, 0, 0, 0, 0, ""),
                                              constant_record(3, 0, 0, 0, 200, "AB")}) {
    EXPECT_EQ(replace(damaged).result, 0xFFFF);
  }
  EXPECT_EQ(internal_errors().size(), 3u);
}

}  // namespace
}  // namespace debugengine::testing
