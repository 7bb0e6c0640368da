#include <string>

#include "debugger/engine/evaluation/conversions/code_tables.h"
#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/services/cleanup_list.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/iconv_reference.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/evaluation/conversions/code_table_buffers.h"

namespace debugengine::testing {
namespace {

using ConversionsTest = EngineTest;
using bytes = std::string;


TEST_F(ConversionsTest, ShiftedFormEnclosesDoubleByteRunsAndWritesNoEmptyRun) {
  // Double-byte characters convert by flipping bit 0x20 of both bytes.
  const bytes escape_far = bytes(41, 'a') + "\x81\xAC" "1234;" + bytes(252, 'b');
  struct Case {
    const char* what;
    bytes text, shifted;
  } cases[] = {
      {"double, single, double", "\x82\xA0" "A" "\x82\xA2", "\x28\xA2\x80\x29" "A" "\x28\xA2\x82\x29"},
      {"single bytes only", "ABC", "ABC"},
      {"escape then double", "\x81\xAC" "3042;" "\x82\xA0", bytes("\x28\x42\x30\xA2\x80\x29", 6)},
      {"double at the end", "A\x82\xA0", "A\x28\xA2\x80\x29"},
      {"a lead byte alone at the end", "A\x82", "A\x82"},
      // An escape with more than 255 bytes after it (here 259).
      {"escape past 255 bytes", escape_far, bytes(41, 'a') + "\x28\x34\x12\x29" + bytes(252, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t* result = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(cnv_to_shifted(data_of(c.text), static_cast<uint32_t>(c.text.size()), 0, &result, &length), 0);
    EXPECT_EQ(as_bytes(result, length), c.shifted);
    EXPECT_EQ(cnv_shifted_length(data_of(c.text), static_cast<uint32_t>(c.text.size()), 0), c.shifted.size());
  }
  bytes unconvertible = "A#";
  uint8_t* result = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(cnv_to_shifted(data_of(unconvertible), 2, 0, &result, &length), 1);
  EXPECT_EQ(cnv_shifted_length(data_of(unconvertible), 2, 0), 0u);
}

TEST_F(ConversionsTest, DoubleByteFormTakesEscapesAndDoubleBytesOnly) {
  bytes text = "\x82\xA0" "\x81\xAC" "00FF;";
  uint8_t* result = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(cnv_to_double_byte(data_of(text), 9, &result, &length), 0);
  EXPECT_EQ(as_bytes(result, length), bytes("\xA2\x80\xFF\x00", 4));
  EXPECT_EQ(cnv_double_byte_length(data_of(text), 9), 4u);
  bytes mixed = "\x82\xA0" "A";
  EXPECT_EQ(cnv_to_double_byte(data_of(mixed), 3, &result, &length), 1);
  EXPECT_EQ(cnv_double_byte_length(data_of(mixed), 3), 0u);

  bytes single = "AB#";
  EXPECT_EQ(cnv_map_bytes(data_of(single), 2, 0, &result), 0);
  EXPECT_EQ(as_bytes(result, 2), "AB");
  EXPECT_EQ(cnv_map_bytes(data_of(single), 3, 0, &result), 1);
}

TEST_F(ConversionsTest, TheSubstituteMarkCountsOnlyWhereAnEscapeStands) {
  for (auto [text, found] : {std::pair<bytes, int>{"AB\x81\xAC" "1234;", 1}, {"\x81\xAC" "12", 0},
                             {"\x81\xAC\x81\xAC" "0041;", 1}, {"ABC", 0}}) {
    EXPECT_EQ(cnv_has_substitute(data_of(text), static_cast<uint32_t>(text.size())), found) << text;
  }
}

TEST_F(ConversionsTest, CodeTablesGiveWhatIconvGives) {
  // The system code page is the platform's ANSI code page, 932 by default.
  const bytes sjis = "AB\x82\xA0\x93\xFA\x96\x7B";  // "ABあ日本"
  struct Case {
    uint16_t source, target;
    bytes input;
    const char *to, *from;
  } cases[] = {
      {kSystemCodePage, kUtf8, sjis, "UTF-8", "CP932"},
      {kSystemCodePage, kUtf16BigEndian, sjis, "UTF-16BE", "CP932"},
      {kSystemCodePage, kUtf16LittleEndian, sjis, "UTF-16LE", "CP932"},
      {kUtf16BigEndian, kUtf16LittleEndian, iconv_of("UTF-16BE", "CP932", sjis), "UTF-16LE", "UTF-16BE"},
      {kUtf16LittleEndian, kUtf16BigEndian, iconv_of("UTF-16LE", "CP932", sjis), "UTF-16BE", "UTF-16LE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
    void* result = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(cnv_code_table(0, 4, c.source, c.target, c.input.data(), static_cast<uint32_t>(c.input.size()),
                             &result, &length),
              0);
    EXPECT_EQ(as_bytes(static_cast<uint8_t*>(result), length), iconv_of(c.to, c.from, c.input));
  }
}

TEST_F(ConversionsTest, CodeTablesRefuseWhatTheyCannotConvert) {
  bytes swapped = bytes("\x00\x41\x00\x42", 4);
  void* result = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(cnv_code_table(0, 4, kUtf16BigEndian, kUtf16LittleEndian, swapped.data(), 4, &result, &length), 0);
  EXPECT_EQ(as_bytes(static_cast<uint8_t*>(result), length), bytes("\x41\x00\x42\x00", 4));

  struct Case {
    const char* what;
    uint16_t source, target;
    bytes input;
  } refused[] = {
      {"odd byte count", kUtf16BigEndian, kUtf16LittleEndian, bytes("\x00\x41\x00", 3)},
      {"a lead byte without its second", kSystemCodePage, kUtf8, "A\x82"},
      {"a byte the code page lacks", kSystemCodePage, kUtf16LittleEndian, "\xA0\x82\x7F"},
  };
  for (const Case& c : refused) {
    result = nullptr;
    EXPECT_EQ(cnv_code_table(0, 4, c.source, c.target, c.input.data(), static_cast<uint32_t>(c.input.size()),
                             &result, &length),
              1)
        << c.what;
  }

  char small[3] = {'x', 'x', 'x'};
  result = small;
  length = sizeof small;
  EXPECT_EQ(cnv_code_table(0, 4, kUtf16BigEndian, kUtf16LittleEndian, swapped.data(), 4, &result, &length), 1);
  EXPECT_EQ(bytes(small, 3), "xxx");
}

TEST_F(ConversionsTest, ArgumentErrorsAreInternalErrors) {
  const char data[] = "AB";
  struct Case {
    uint8_t reserved;
    uint16_t pool, source, target;
    const char* input;
    uint32_t length;
    uint16_t code;
  } cases[] = {
      {0, 4, 0, 2, nullptr, 2, 12800}, {0, 4, 0, 2, data, 0, 12800}, {0, 4, 5, 2, data, 2, 12803},
      {0, 4, 0, 5, data, 2, 12804},    {0, 4, 1, 2, data, 2, 12805}, {0, 4, 2, 0, data, 2, 12805},
      {1, 4, 0, 2, data, 2, 12802},    {0, 6, 0, 2, data, 2, 12801},
  };
  for (const Case& c : cases) {
    front_end::messages.clear();
    void* result = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(call([&] { cnv_code_table(c.reserved, c.pool, c.source, c.target, c.input, c.length, &result, &length); }),
              -1);
    EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{c.code});
  }
}

TEST_F(ConversionsTest, WorkBuffersGrowBy480UntilTheResultFitsAndStayGrown) {
  ses_start().switches = kSwitchCodeSetBuffers;
  cnv_init_work();
  EXPECT_EQ(ses_code_tables().a_size, 480u);
  EXPECT_EQ(ses_code_tables().b_size, 480u);

  bytes long_text;
  for (int i = 0; i < 400; ++i) long_text += "\x82\xA0";  // 800 bytes of UTF-16, 1200 of UTF-8
  void* result = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(cnv_code_table(0, 4, kSystemCodePage, kUtf8, long_text.data(), 800, &result, &length), 0);
  EXPECT_EQ(length, 1200u);
  EXPECT_EQ(ses_code_tables().a_size, 960u);
  EXPECT_EQ(ses_code_tables().b_size, 1440u);
  result = nullptr;
  ASSERT_EQ(cnv_code_table(0, 4, kSystemCodePage, kUtf8, "A", 1, &result, &length), 0);
  EXPECT_EQ(ses_code_tables().b_size, 1440u);

  ses_free_block_list();  // the session end frees them
  EXPECT_EQ(ses_code_tables().a, nullptr);
  EXPECT_EQ(ses_code_tables().b_size, 0u);
}

}  // namespace
}  // namespace debugengine::testing
