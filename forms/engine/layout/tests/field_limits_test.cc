// The upper-limit list, the overflow items with the record's result, the
// substitute characters of a field that does not fit, the lists the open
// makes and the saved information of a check write.
#include <tuple>

#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/layout/saved_info.h"
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

using FieldLimits = LayoutSession;

// Writes a 6-byte key that is unique to i and has no terminator: snprintf fills "K0016" and its
// NUL for 16, then '!' replaces the NUL, so a reader that stops at 5 bytes or looks for a NUL does
// not see the key as meant. i must stay within 0 to 31. Each i has its own row, so the pointers of
// earlier calls keep their contents.
const uint8_t* key(int i) {
  static uint8_t keys[32][6];
  std::snprintf(reinterpret_cast<char*>(keys[i]), 6, "K%04d", i);
  keys[i][5] = '!';
  return keys[i];
}

TEST_F(FieldLimits, UpperLimitKeysGrowPastSixteenAndAreCutBack) {
  ASSERT_EQ(formengine::zqccm404_UlmtInit(ctx(), ditbl()), 0);
  // A reference, so the counts read below follow what the calls change in the table.
  const formengine::UpperLimits& limits = ditbl()->field_limits.limits;
  EXPECT_EQ(limits.made, 16u);
  formengine::UlmtEntry* entries[17] = {};
  // Keys 0 to 15 use up the entries made by the init; key 16 finds none free and adds a single
  // one. The pointers are kept and read after that growth, so making an entry must not move the
  // earlier ones.
  for (int i = 0; i < 17; ++i) {
    entries[i] = formengine::zqccm406_UlmtGetInfo(ctx(), ditbl(), key(i), true);
    ASSERT_NE(entries[i], nullptr);
    formengine::zqccm407_UlmtSetInfo(entries[i], static_cast<uint32_t>(i), 100);
    EXPECT_EQ(limits.made, i < 16 ? 16u : 17u) << "the 17th key makes an entry";
  }
  EXPECT_EQ(limits.in_use, 17u);
  // Found again without a new entry, with their values; unknown keys only
  // when asked to create.
  EXPECT_EQ(formengine::zqccm406_UlmtGetInfo(ctx(), ditbl(), key(16), true), entries[16]);
  EXPECT_EQ(entries[16]->values[0], 16u);
  EXPECT_EQ(formengine::zqccm406_UlmtGetInfo(ctx(), ditbl(), key(20), false), nullptr);
  // Sets both values of the entries in use: entry 3 held 3 and 100 and now has 8 as its second.
  formengine::zqccm408_UlmtSetAll(ditbl(), 7, 8);
  EXPECT_EQ(entries[3]->values[1], 8u);
  // A new page: 16 entries, none in use.
  formengine::zqccm409_UlmtCut(ditbl());
  EXPECT_EQ(limits.made, 16u);
  EXPECT_EQ(limits.in_use, 0u);
  // The cut forgets the keys too, so key 16 is unknown again. Creating it takes one of the 16 free
  // entries, and made does not grow.
  EXPECT_EQ(formengine::zqccm406_UlmtGetInfo(ctx(), ditbl(), key(16), false), nullptr);
  EXPECT_NE(formengine::zqccm406_UlmtGetInfo(ctx(), ditbl(), key(16), true), nullptr);
  EXPECT_EQ(limits.made, 16u);
}

// The length is in bytes of the field. A national field gets one two-byte character for each whole
// pair of bytes, so 10 gives 5 and 3 gives 1; other fields get one character a byte. A given
// character that cannot be used gives way to the default, "#" or its full-width form.
TEST_F(FieldLimits, SubstituteCharacters) {
  struct Case {
    const char* name;
    std::string overflow, substitute;
    uint32_t length;
    bool national;
    std::string made;
  };
  const std::string sharp = "\x81\x94";   // "＃"
  const Case cases[] = {
      {"a national field of 10 bytes gives 5", "", "", 10, true, sharp + sharp + sharp + sharp + sharp},
      {"an alphanumeric field of 3 bytes", "", "", 3, false, "###"},
      {"the printer information's characters", "*", "\x81\xA6", 4, true, "\x81\xA6\x81\xA6"},
      {"its overflow character", "*", "", 2, false, "**"},
      {"not printable or not one full-width character", "\x7F", "AB", 2, true, sharp},
      {"a blank is not printable", " ", "", 2, false, "##"},
      {"an odd national length", "", "", 3, true, sharp},
      {"nothing", "", "", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the list of the case before, so that the init below starts anew with this case's
    // characters.
    formengine::overflow_free(ditbl());
    // Holds pointers into the strings of the case, not copies; they stay valid because the cases
    // outlive the loop.
    const formengine::OverflowChars chars{reinterpret_cast<const uint8_t*>(c.overflow.data()),
                                          static_cast<uint32_t>(c.overflow.size()),
                                          reinterpret_cast<const uint8_t*>(c.substitute.data()),
                                          static_cast<uint32_t>(c.substitute.size())};
    ASSERT_EQ(formengine::zqccm420_OflowInit(ctx(), ditbl(), chars), 0);
    ASSERT_EQ(formengine::zqccm432_CreateSubstitute(ctx(), ditbl(), c.length, c.national), 0);
    const auto& sub = ditbl()->field_limits.substitute;
    // The buffer is read by its made length, not up to a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.buffer), sub.made), c.made);
  }
  // A field longer than the buffer of 4,096 bytes gets a larger one.
  ASSERT_EQ(formengine::zqccm432_CreateSubstitute(ctx(), ditbl(), 10000, false), 0);
  EXPECT_EQ(ditbl()->field_limits.substitute.made, 10000u);
  EXPECT_GE(ditbl()->field_limits.substitute.size, 10000u);
}

// Items are known by the address just past their field, and flagging one only notes the overflow.
// The marks go into the record when it ends, which also empties the list and hands the pending
// result to the context.
TEST_F(FieldLimits, OverflowItemsPastTwoThousandAndTheRecordsMarks) {
  ditbl()->layout.overflow_report = 1;
  ASSERT_EQ(formengine::zqccm420_OflowInit(ctx(), ditbl(), {}), 0);
  formengine::OverflowList& list = ditbl()->field_limits.overflow;
  EXPECT_EQ(list.capacity, 2000u);
  list.substitute_kind = 3;
  // 2,001 fields of 8 bytes each in one record; every third overflows.
  std::vector<uint8_t> record(2001 * 8, 'x');
  for (uint32_t i = 0; i < 2001; ++i) {
    // The address is the end of field i: field 0 ends at byte 8, and the last one ends just past
    // the vector, so the marks are placed backwards from it. The item is used at once, before a
    // later call can grow the list.
    formengine::OverflowItem* item = formengine::zqccm425_OflowSetItem(ctx(), ditbl(), record.data() + 8 * (i + 1));
    ASSERT_NE(item, nullptr);
    // Flags 667 fields: 0, 3 and so on up to 1998. Only field 0 passes true as the last argument.
    if (i % 3 == 0) formengine::overflow_flag(ditbl(), item, i == 0);
  }
  EXPECT_EQ(list.count, 2001u);
  EXPECT_EQ(list.capacity, 2200u) << "grown by 200";
  // The same field again reuses its item.
  EXPECT_EQ(formengine::zqccm425_OflowSetItem(ctx(), ditbl(), record.data() + 16), &list.items[1]);
  EXPECT_EQ(list.count, 2001u);
  EXPECT_EQ(list.pending, formengine::result_code("6D", 0x30B1)) << "the first warning of the record";
  ASSERT_EQ(formengine::overflow_record_end(ctx(), ditbl()), 0);
  // Samples both ends of the list. Field 3 ends at byte 32 and has its 'E' at 29; field 2000, the
  // item past the first 2,000, leaves a remainder of 2 and gets a blank. The byte before the mark
  // must stay untouched.
  for (uint32_t i : {0u, 1u, 2u, 3u, 1999u, 2000u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record[8 * i + 5], i % 3 == 0 ? 'E' : ' ') << "3 bytes before the field's end";
    EXPECT_EQ(record[8 * i + 4], 'x');
  }
  EXPECT_EQ(list.count, 0u);
  // The status is its two ASCII characters in one number: '6' is 0x36 and 'D' is 0x44.
  EXPECT_EQ(formengine::status_of(ctx()->primary.code), 0x3644) << "6D";
}

// The two settings decide what the same overflow becomes. Only an error makes the end of the
// record fail; a warning lets it return 0, yet the report still gives -1. The detail code is the
// same in the three cases.
TEST_F(FieldLimits, OverflowResultOfTheRecord) {
  struct Case {
    const char* name;
    uint8_t error, information;
    int32_t end;
    const char* status;
    int32_t reported;
  };
  const Case cases[] = {{"as an error", 1, 0, -1, "6D", -1},
                        {"as information: I1, a success", 0, 1, 0, "I1", 0},
                        {"as a warning", 0, 0, 0, "6D", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the result of the case before, so the status read below comes from this overflow.
    Zqccm_ErrInit(ctx());
    ditbl()->layout.overflow_error = c.error;
    ditbl()->layout.overflow_information = c.information;
    // 2,100 units hold two 10.5-point full-width characters of 1,050, so the three laid out below
    // overflow. The layout itself still returns 0; the verdict waits for the end of the record.
    CharField f = field(7200, 7200, 2100);
    f.overflow_action = formengine::kOverflowShrink;
    ASSERT_EQ(lay_out(f, kKan + kJi + kA), 0);
    EXPECT_EQ(formengine::overflow_record_end(ctx(), ditbl()), c.end);
    forms::ZelpCtlRec record{};
    EXPECT_EQ(Zqccm_ReportResult(&record, ctx()), c.reported);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(forms::control_field(record, 80)), 2), c.status);
    EXPECT_EQ(formengine::detail_of(ctx()->primary.code), 0x30B0);
  }
}

TEST_F(FieldLimits, FieldWrittenAgainInSubstitutes) {
  ASSERT_EQ(formengine::zqccm420_OflowInit(ctx(), ditbl(), {}), 0);
  CharField f = field(7200, 7200, 2100);
  f.overflow_action = formengine::kOverflowSubstitute;
  // Three characters of two bytes: the 6 bytes give 3 substitutes, of which the width takes 2.
  const std::string text = kKan + kJi + kA;
  ASSERT_EQ(formengine::write_field_text(ctx(), ditbl(), &f, reinterpret_cast<const uint8_t*>(text.data()),
                                         static_cast<uint32_t>(text.size())),
            0);
  const auto written = calls();
  // One call only: the text that did not fit must not reach the device before its substitutes.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].text, "81948194") << "3 substitutes made, the 2 that fit written";
  EXPECT_EQ(ditbl()->layout.overflow_count, 1u) << "the rewrite does not ask again";
  finish();
  const auto line = line_words(boxes(), 7200);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].text, "＃＃");
}

}  // namespace

namespace {

using namespace engine_testing;

using FieldListsAtOpen = LayoutSession;

// No init is called here: the lists must be there from the open alone, first with the default
// characters, then with those named in the printer information.
TEST_F(FieldListsAtOpen, TheOpenMakesTheListsWithThePrinterInformationsCharacters) {
  const auto& sub = ditbl()->field_limits.substitute;
  EXPECT_EQ(ditbl()->field_limits.limits.made, 16u);
  EXPECT_EQ(sub.size, 4096u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.single), sub.single_length), "#");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.double_char), sub.double_length), "\x81\x94");
  EXPECT_EQ(ditbl()->field_limits.overflow.mark_overflow, 'E');
  ASSERT_EQ(close_pdf(), 0);
  ASSERT_NE(open_pdf("PADANK *\nPADKANJI \x81\x96\n"), -1) << status();
  // Taken anew, because the first reference belongs to the session that was closed.
  const auto& named = ditbl()->field_limits.substitute;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.single), named.single_length), "*");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.double_char), named.double_length), "\x81\x96");
}

using UnicodeFieldLists = InUnicode<LayoutSession>;

TEST_F(UnicodeFieldLists, SubstitutesAreInTheOutputCode) {
  // Extended Unicode: "#" a byte, "＃" (U+FF03) an escape of kind 1.
  const auto& sub = ditbl()->field_limits.substitute;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.single), sub.single_length), "#");
  // After the two lead bytes the code stands low byte first: U+FF03 is 03 FF.
  const std::string wide("\xFF\x21\x03\xFF", 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.double_char), sub.double_length), wide);
  // The length counts bytes of the record, two a character, not of the output: 6 gives 3
  // substitutes, which take 12 bytes in the buffer.
  ASSERT_EQ(formengine::zqccm432_CreateSubstitute(ctx(), ditbl(), 6, true), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.buffer), sub.made), wide + wide + wide);
  // Laid out as three full-width characters.
  formengine::CharField f = field(7200, 7200, 21000);
  f.code_set = printplatform::kCodeExtendedUnicode;
  const std::string made(reinterpret_cast<const char*>(sub.buffer), sub.made);
  const formengine::CharCtlTbl* table = build(f, made);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->char_count, 3u);
  EXPECT_EQ(table->entries[2].wide, 1);
  // The entry keeps the bare code without its lead bytes, still low byte first.
  EXPECT_EQ(table->entries[2].code[0], 0x03);
  EXPECT_EQ(table->entries[2].code[1], 0xFF);
  // A national field of 4 bytes in the record ("漢字" in UCS-2) that does
  // not fit is written again in 2 substitutes, however long its extended
  // Unicode text is.
  formengine::CharField g = field(7200, 9000, 1050);
  g.code_set = printplatform::kCodeExtendedUnicode;
  g.overflow_action = formengine::kOverflowSubstitute;
  const std::string kanji("\xFF\x21\x22\x6F\xFF\x21\x57\x5B", 8);
  // The 8 is the size of the escaped text, the 4 that of the field in the record. Substitutes are
  // counted from the 4; counting from the 8 would make 4 of them. The buffer holds both, though
  // the width of 1,050 has room for one.
  ASSERT_EQ(formengine::write_field_text(ctx(), ditbl(), &g, reinterpret_cast<const uint8_t*>(kanji.data()), 8, 4), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sub.buffer), sub.made), wide + wide);
}

}  // namespace

namespace {

using namespace engine_testing;

using SavedInformation = LayoutSession;

TEST_F(SavedInformation, ACheckWriteLeavesTheSessionAsItFoundIt) {
  formengine::Zelct* session = block(handle_);
  // Nothing saved yet: no save area.
  EXPECT_EQ(formengine::zqccm400_SaveInfo(ctx(), session, formengine::kRestoreInfo), -1);
  EXPECT_EQ(ctx()->primary.code, formengine::result_code("09", 0x3090));
  Zqccm_ErrInit(ctx());
  // Page counters, form state and positions of the session.
  auto put = [&](uint8_t base) {
    // Gives the six members values that differ between the two calls: base 1 sets 1, 2, 3, 100, 4
    // and 5, base 5 sets 5, 6, 7, 500, 8 and 9. A member left out of the restore therefore shows.
    session->numbering = base;
    session->line_position = base + 1u;
    session->block = base + 2u;
    session->work.cur_y = base * 100;
    ditbl()->page_counter = base + 3u;
    ditbl()->device.page.paper_size = base + 4u;
  };
  auto state = [&] {
    // make_tuple copies the values, so the saved state stays as it was while the members change; a
    // tuple of references would compare the session with itself.
    return std::make_tuple(session->numbering, session->line_position, session->block, session->work.cur_y,
                           ditbl()->page_counter, ditbl()->device.page.paper_size);
  };
  put(1);
  const auto saved = state();
  ASSERT_EQ(formengine::zqccm400_SaveInfo(ctx(), session, formengine::kSaveInfo), 0);
  // The check write moves on, and lays out a field.
  put(5);
  formengine::CharField f = field(7200, 7200, 21000);
  ASSERT_EQ(lay_out(f, kKan + kJi), 0);
  // Noted after the layout and before the restore: the character table is not rolled back, and its
  // two characters from the check write are still there afterwards.
  const formengine::CharCtlTbl* table = ditbl()->char_table;
  ASSERT_EQ(formengine::zqccm400_SaveInfo(ctx(), session, formengine::kRestoreInfo), 0);
  EXPECT_EQ(state(), saved);
  EXPECT_EQ(ditbl()->char_table, table) << "the table stays with the session";
  EXPECT_EQ(ditbl()->char_table->char_count, 2u);
}

}  // namespace
