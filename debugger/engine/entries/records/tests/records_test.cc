#include <cstring>
#include <optional>
#include <string>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/number_format.h"
#include "debugger/engine/entries/records/operand_split.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/record_texts.h"

namespace debugengine::testing {
namespace {

using RecordsTest = EngineTest;


TEST_F(RecordsTest, OperandsSplitIntoKeywordAndArgument) {
  struct Case {
    const char* token;
    int result;
    const char* keyword;
    std::optional<std::string> argument;
  } cases[] = {
      {"NAME", 0, "NAME", std::nullopt},
      {"NAME( a(b) )", 0, "NAME", "a(b)"},
      {"NAME(\ta\t)", 0, "NAME", "a"},
      {"NAME((a)", 0, "NAME", "(a"},
      {"NAME(')')", 0, "NAME", "')'"},
      {"NAME('a''(')", 0, "NAME", "'a''('"},
      {"NAME(\")\"x)", 0, "NAME", "\")\"x"},
      {"(NAME)", 1, nullptr, std::nullopt},
      {"NAME()", 1, "NAME", std::nullopt},
      {"NAME(  \t )", 1, "NAME", std::nullopt},
      {"NAME(a", 1, "NAME", std::nullopt},
      {"NAME(", 1, "NAME", std::nullopt},
      {"NAME(a))", 1, "NAME", std::nullopt},
      {"NAME(a)b)", 1, "NAME", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    counted_text* token = svc_cstr_to_text(c.token, 3);
    counted_text* keyword = nullptr;
    counted_text* argument = reinterpret_cast<counted_text*>(1);
    int result = -1;
    ERR* err = nullptr;
    ASSERT_EQ(call([&] { result = opr_split_operand(token, &keyword, &argument); }, &err), 0);
    EXPECT_EQ(result, c.result);
    if (c.keyword == nullptr) {
      EXPECT_EQ(keyword, nullptr);
    }
    // The outputs are read inside the call: pool 0 is gone after it.
    if (c.result == 0) {
      ASSERT_EQ(err, nullptr);
    } else {
      ASSERT_NE(err, nullptr);
      ASSERT_EQ(err->count, 1);
      EXPECT_EQ(err->entries[0].number, kOperandSyntaxMessage);
      EXPECT_STREQ(err->entries[0].inserts[0], c.token);
      EXPECT_EQ(argument, reinterpret_cast<counted_text*>(1));
    }
  }
}

TEST_F(RecordsTest, SplitOutputsHoldTheKeywordAndTheArgument) {
  for (const char* token : {"NAME( a(b) )", "NAME"}) {
    counted_text* whole = svc_cstr_to_text(token, 3);
    call([&] {
      counted_text* keyword = nullptr;
      counted_text* argument = nullptr;
      ASSERT_EQ(opr_split_operand(whole, &keyword, &argument), 0);
      EXPECT_EQ(text_of(keyword), "NAME");
      if (std::strchr(token, '(') != nullptr) {
        EXPECT_EQ(text_of(argument), "a(b)");
      } else {
        EXPECT_EQ(argument, nullptr);
      }
    });
  }
}

TEST_F(RecordsTest, NumbersFormatOnlyIntoRoomThatHoldsThem) {
  struct Case {
    uint16_t number, plain, room;
    int result;
    const char* digits;
  } cases[] = {
      {65535, 1, 4, 0, "????"}, {65535, 0, 5, 1, "65535"}, {0, 1, 1, 1, "0"}, {0, 0, 0, 0, ""}, {42, 0, 8, 1, "42"},
  };
  for (const Case& c : cases) {
    char field[8] = "???????";
    uint16_t length = c.room;
    EXPECT_EQ(svc_format_number(c.number, c.plain, &length, field), c.result) << c.number;
    EXPECT_EQ(length, c.result == 1 ? std::strlen(c.digits) : c.room);
    EXPECT_EQ(std::string(field, std::strlen(c.digits)), c.digits);
  }
}

TEST_F(RecordsTest, ComparisonsSeeLengthFlagAndBytes) {
  counted_text* ab = svc_cstr_to_text("AB", 3);
  EXPECT_EQ(txt_compare(ab, svc_cstr_to_text("ABC", 3)), 1);
  EXPECT_EQ(txt_compare(ab, svc_cstr_to_text("AB", 3)), 0);
  EXPECT_NE(txt_compare(ab, svc_cstr_to_text("AC", 3)), 0);

  name_record* name = svc_make_name(3, 0x10, "ABC", 3);
  EXPECT_EQ(nam_compare(name, svc_make_name(3, 0x10, "ABC", 3)), 0);
  EXPECT_NE(nam_compare(name, svc_make_name(3, 0x11, "ABC", 3)), 0);
  EXPECT_EQ(nam_compare(name, svc_make_name(2, 0x10, "AB", 3)), 1);
  EXPECT_STREQ(svc_name_to_cstr(name, 3), "ABC");
  EXPECT_STREQ(svc_text_to_cstr(ab, 3), "AB");
  name_record* copy = nullptr;
  EXPECT_EQ(svc_copy_name(name, 4, &copy), 0);
  EXPECT_EQ(nam_compare(name, copy), 0);
  EXPECT_EQ(call([] { svc_copy_name(nullptr, 4, nullptr); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{15050});
}

TEST_F(RecordsTest, TextsPastASixteenBitLengthAreRefused) {
  std::string longest(65535, 'x');
  counted_text* text = svc_cstr_to_text(longest.c_str(), 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->length, 65535);
  EXPECT_EQ(svc_cstr_to_text((longest + "y").c_str(), 3), nullptr);
}

TEST_F(RecordsTest, LocationsOwnCopiesOfTheirTexts) {
  tgt_location only_address;
  ASSERT_EQ(loc_fill(&only_address, 4, nullptr, nullptr, nullptr, 0, 0x401000), 1);
  EXPECT_EQ(only_address.module, nullptr);
  EXPECT_EQ(only_address.section, nullptr);
  EXPECT_EQ(only_address.address, 0x401000u);

  counted_text* module = svc_cstr_to_text("PROG.EXE", 3);
  counted_text* section = svc_cstr_to_text("PROG.text", 3);
  tgt_location* location = loc_new(4, module, section, nullptr, 0x20, 0x401020);
  tgt_location* copy = loc_copy(4, location);
  EXPECT_NE(copy->module, location->module);
  EXPECT_EQ(text_of(copy->section), "PROG.text");
  EXPECT_EQ(copy->offset, 0x20u);
  loc_free(location);
  loc_free(copy);
  EXPECT_TRUE(pool_chunks(4).empty());

  set_chunk_source([](size_t) -> void* { return nullptr; });
  tgt_location failed;
  EXPECT_EQ(loc_fill(&failed, 4, module, section, nullptr, 1, 2), 0);
  EXPECT_EQ(failed.module, nullptr);
  EXPECT_EQ(failed.address, 0u);
  EXPECT_EQ(loc_new(4, nullptr, nullptr, nullptr, 1, 2), nullptr);
}

}  // namespace
}  // namespace debugengine::testing
