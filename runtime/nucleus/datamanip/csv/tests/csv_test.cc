// CSV STRING and UNSTRING: the documented cases, and records built and
// split as Python's csv module builds and splits them.
#include <gtest/gtest.h>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

namespace {

using namespace nucleus_test;

// Exercises QTR2STRN and QTR2UNST by building their parameter blocks in the compiled layout and
// checking the bytes, positions, results and logged messages that come back. Items are described
// as attributes, scale and raw data, packed by Group into one storage area with an item list, and
// handed to StringCall or UnstringCall, which place the groups directly behind the block. STRING
// tests then read the target up to the pointer, while UNSTRING tests read the items back out of
// the group's storage. A Group has to outlive the call that uses it, because the block holds
// addresses into its vectors. The last tests run one table of cases in both directions.
struct Item {
  uint8_t attributes;
  uint16_t scale;
  Bytes data;
};

Item text_item(const std::string& text) { return {0, 0, bytes(text)}; }
// The digits are the item's raw storage, so a sign is part of the text: a separate sign character,
// or a zone on the first or last digit. In the ASCII cases here "0012E" with scale 2 is +1.25 and
// "00P" is -0.
Item number(const std::string& digits, uint8_t sign = 0, uint16_t scale = 0) {
  return {uint8_t(CSV_NUMERIC | sign), scale, bytes(digits)};
}
Item national(const Bytes& data) { return {CSV_NATIONAL, 0, data}; }

// One group of items as compiled code lays it out: the items' storage and
// the item list.
class Group {
 public:
  explicit Group(const std::vector<Item>& items) {
    list_.resize(sizeof(CSV_ITEM_LIST) + items.size() * sizeof(CSV_ITEM));
    auto* list = reinterpret_cast<CSV_ITEM_LIST*>(list_.data());
    list->count = static_cast<int32_t>(items.size());
    auto* entries = reinterpret_cast<CSV_ITEM*>(list + 1);
    for (size_t i = 0; i < items.size(); ++i) {
      // The offset is the storage size before this item's bytes are appended, so items lie end to
      // end. Items of 5 and 3 bytes get offsets 0 and 5. Offsets rather than addresses are kept
      // because storage_ may move while it grows.
      entries[i] = CSV_ITEM{items[i].attributes, 0, items[i].scale, int32_t(storage_.size()),
                            int32_t(items[i].data.size())};
      storage_.insert(storage_.end(), items[i].data.begin(), items[i].data.end());
    }
    // A receiving item that is written too long changes this byte. It also keeps storage_
    // non-empty, which guard() needs when the group has no items.
    storage_.push_back(0xEE);  // a guard byte behind the last item
  }
  CSV_ITEM_GROUP group() { return {storage_.data(), reinterpret_cast<const CSV_ITEM_LIST*>(list_.data())}; }
  // Reads through the same offset and length the nucleus was given, so after UNSTRING it shows
  // what was stored in place.
  std::string item(size_t i) const {
    const CSV_ITEM& entry = csv_items(reinterpret_cast<const CSV_ITEM_LIST*>(list_.data()))[i];
    return text(storage_.data() + entry.offset, entry.length);
  }
  Bytes item_bytes(size_t i) const { return bytes(item(i)); }
  uint8_t guard() const { return storage_.back(); }

 private:
  Bytes storage_;
  std::vector<uint8_t> list_;
};

// The groups must follow the block without a gap, because csv_groups() looks for them at block +
// 1. The array has room for two, so run() takes at most two groups.
struct StringCall {
  struct Layout {
    CSV_STRING block;
    CSV_ITEM_GROUP groups[2];
  } layout{};
  Bytes target;
  // One-based position of the next byte to write. run() does not reset it, so a test can set a
  // start position first, and a second run continues from where the first one left it.
  int64_t pointer = 1;

  int32_t run(const Program& program, std::vector<Group*> groups, size_t length, uint8_t flags = 0,
              uint8_t csv_type = 1) {
    // The target gets one byte more than the length passed in the block. That last '*' shows
    // whether the call wrote past its limit.
    target.assign(length + 1, '*');
    layout.block.flags = flags;
    layout.block.csv_type = csv_type;
    layout.block.target = target.data();
    layout.block.target_length = int32_t(length);
    layout.block.pointer = &pointer;
    layout.block.group_count = int32_t(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) layout.groups[g] = groups[g]->group();
    return QTR2STRN(&program, &layout.block);
  }
  // The pointer names the next free byte, so the text before it is pointer - 1 bytes long: a
  // pointer of 18 means 17 bytes written.
  std::string written() const { return text(target.data(), pointer - 1); }
};

struct UnstringCall {
  struct Layout {
    CSV_UNSTRING block;
    CSV_ITEM_GROUP groups[2];
  } layout{};
  Bytes record;
  int64_t pointer = 1;
  int64_t tallying = 0;

  int32_t run(const Program& program, const Bytes& csv, std::vector<Group*> groups, uint8_t flags = 0) {
    // The block stores an address, so the record is copied into a member that lives as long as the
    // call object; callers can then pass temporaries.
    record = csv;
    layout.block.flags = flags;
    layout.block.record = record.data();
    layout.block.record_length = int32_t(record.size());
    layout.block.pointer = &pointer;
    layout.block.tallying = &tallying;
    layout.block.group_count = int32_t(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) layout.groups[g] = groups[g]->group();
    return QTR2UNST(&program, &layout.block);
  }
};

// Expectations on this list count only what was logged since the latest Program was constructed,
// which is why tests build a new Program before checking another message.
std::vector<uint32_t> message_numbers() {
  std::vector<uint32_t> numbers;
  for (const auto& m : service_log().messages) numbers.push_back(m.number);
  return numbers;
}

// ------------------------------------------------------------------ STRING

TEST(CsvString, TextItemsAreQuotedWhenTheyNeedIt) {
  Program program;
  // The four items cover trailing spaces dropped, a quote doubled inside quotes, a separator that
  // forces quotes, and an all-space item that becomes an empty field. The record is 4 + 7 + 6
  // bytes with its separators, 17 in all, hence the pointer of 18.
  Group items({text_item("ABC  "), text_item("D\"E "), text_item("F,G"), text_item("    ")});
  StringCall call;
  EXPECT_EQ(call.run(program, {&items}, 40), kCsvDone);
  EXPECT_EQ(call.written(), "ABC,\"D\"\"E\",\"F,G\",");
  EXPECT_EQ(call.pointer, 18);
  EXPECT_EQ(call.target[17], '*') << "nothing written beyond the record";
  EXPECT_EQ(service_log().allocations, 1);
  EXPECT_EQ(service_log().last_request, 0x8000A000u);
  // The one work area the call obtains has to be given back before it returns.
  EXPECT_EQ(service_log().frees, 1);
}

TEST(CsvString, CsvTypesChooseWhatIsQuoted) {
  const std::vector<Item> items = {text_item("ABC"), number("00123"), text_item("    "),
                                   number("0012E", CSV_SIGNED, 2), number("00P", CSV_SIGNED)};
  // Type 1 quotes only where needed, type 2 quotes numbers and text but leaves an empty field
  // bare, type 3 quotes non-empty text only, and type 4 quotes text even when empty. Signed items
  // show their sign even when positive; unsigned ones do not.
  const char* expected[] = {"ABC,123,,+1.25,-0", "\"ABC\",\"123\",,\"+1.25\",\"-0\"", "\"ABC\",123,,+1.25,-0",
                            "\"ABC\",123,\"\",+1.25,-0"};
  for (int type = 1; type <= 4; ++type) {
    Program program;
    Group group(items);
    StringCall call;
    EXPECT_EQ(call.run(program, {&group}, 60, 0, uint8_t(type)), kCsvDone);
    EXPECT_EQ(call.written(), expected[type - 1]) << "type " << type;
    // The run's default, when the statement names no type.
    Program by_default;
    // The run's default counts from 0 while the statement's type counts from 1, so default 0 must
    // act like type 1. The 0 passed as the type in the block selects this default.
    by_default.pcb.csv_type = uint8_t(type - 1);
    StringCall from_run;
    from_run.run(by_default, {&group}, 60, 0, 0);
    EXPECT_EQ(from_run.written(), expected[type - 1]) << "default type " << type;
  }
}

// Leading zeros and trailing fraction zeros are dropped, but one digit stays before the point:
// "001230" with scale 3 gives 1.23, and "12" with scale 4 gives 0.0012. A space as separate sign
// counts as plus. The 40-digit case is too long for a built-in integer, so the digits must be
// handled as characters.
TEST(CsvString, Numbers) {
  struct Case {
    Item item;
    const char* text;
  } cases[] = {
      {number("001230", 0, 3), "1.23"},
      {number("000000"), "0"},
      {number("000000", 0, 3), "0"},
      {number("12", 0, 4), "0.0012"},
      {number("-0123", CSV_SIGNED | CSV_SIGN_SEPARATE | CSV_SIGN_LEADING, 1), "-12.3"},
      {number("0120+", CSV_SIGNED | CSV_SIGN_SEPARATE, 0), "+120"},
      {number("0120 ", CSV_SIGNED | CSV_SIGN_SEPARATE, 0), "+120"},
      {number("Q20", CSV_SIGNED | CSV_SIGN_LEADING, 0), "-120"},
      {number("9876543210987654321098765432109876543210", 0, 2), "98765432109876543210987654321098765432.1"},
  };
  for (const Case& c : cases) {
    Program program;
    Group group({c.item});
    StringCall call;
    EXPECT_EQ(call.run(program, {&group}, 60), kCsvDone);
    EXPECT_EQ(call.written(), c.text) << text(c.item.data);
  }
  Program program;
  Group tabbed({text_item("ABC"), number("123")});
  StringCall call;
  call.run(program, {&tabbed}, 20, CSV_TAB);
  EXPECT_EQ(call.written(), "ABC\t123");
}

TEST(CsvString, OverflowWritesWhatFits) {
  Group items({text_item("ABCDEFG"), number("00123")});
  Program program;
  StringCall call;
  // "ABCDEFG," fills all 8 bytes and "123" no longer fits. The fields already written stay, and
  // the pointer ends at 9, one past the target.
  EXPECT_EQ(call.run(program, {&items}, 8), kCsvIncomplete);
  EXPECT_EQ(call.written(), "ABCDEFG,");
  EXPECT_EQ(call.pointer, 9);
  EXPECT_EQ(call.target[8], '*');
  ASSERT_EQ(message_numbers(), std::vector<uint32_t>{262});
  EXPECT_EQ(service_log().messages[0].inserts, std::vector<std::string>{"STRING"});
  // The overflow path must free its work area as well.
  EXPECT_EQ(service_log().frees, service_log().allocations);

  Program quiet;
  // This option silences the message only; the caller still gets the incomplete result.
  quiet.pcb.option_flags = PCB_OPT_CSV_OVERFLOW_NO;
  StringCall suppressed;
  EXPECT_EQ(suppressed.run(quiet, {&items}, 8), kCsvIncomplete);
  EXPECT_TRUE(service_log().messages.empty());

  // A POINTER beyond the item: overflow before anything is written.
  Program beyond;
  StringCall late;
  // One past the end counts as overflow, message 262, whereas a pointer below 1 is an exception,
  // message 261.
  late.pointer = 9;
  EXPECT_EQ(late.run(beyond, {&items}, 8), kCsvIncomplete);
  EXPECT_EQ(late.pointer, 9);
  EXPECT_EQ(message_numbers(), std::vector<uint32_t>{262});

  // Items of two groups continue one record.
  Group more({text_item("X")});
  Program two;
  StringCall both;
  EXPECT_EQ(both.run(two, {&items, &more}, 20), kCsvDone);
  EXPECT_EQ(both.written(), "ABCDEFG,123,X");
}

TEST(CsvString, PointerBelowOneEndsTheRun) {
  Group items({text_item("A")});
  Program program;
  StringCall call;
  call.pointer = 0;
  // EXPECT_EXIT runs the call in a child process, so neither the pointer nor the log of this
  // process changes, and the same objects can be used again.
  EXPECT_EXIT(call.run(program, {&items}, 8), testing::ExitedWithCode(255), "code 261");
  call.pointer = 0;
  // With this flag the exception comes back as a result: the run does not end and no message is
  // logged.
  EXPECT_EQ(call.run(program, {&items}, 8, CSV_RETURN_EXCEPTIONS), kCsvIncomplete);
  EXPECT_TRUE(service_log().messages.empty());
}

// Writes each code unit byte by byte in the requested order, so the data does not depend on the
// byte order of the host.
Bytes utf16_item(const std::u16string& text, bool big_endian) {
  Bytes out;
  for (char16_t u : text) {
    out.push_back(big_endian ? uint8_t(u >> 8) : uint8_t(u));
    out.push_back(big_endian ? uint8_t(u) : uint8_t(u >> 8));
  }
  return out;
}

TEST(CsvString, NationalItems) {
  // Flag 0x20 makes the program's national data big-endian; both orders must give the same UTF-8
  // record. Trailing full-width spaces are dropped like ordinary ones, so the second item becomes
  // an empty field.
  for (uint8_t flags : {uint8_t(0x00), uint8_t(0x20)}) {
    const bool big = flags != 0;
    Program program(kUnicode, flags);
    Group items({national(utf16_item(u"\u65E5\u672C\"\u3000\u3000", big)), national(utf16_item(u"\u3000", big))});
    StringCall call;
    EXPECT_EQ(call.run(program, {&items}, 40), kCsvDone);
    EXPECT_EQ(call.written(), "\"\xE6\x97\xA5\xE6\x9C\xAC\"\"\",") << int(flags);
  }
  // A lone surrogate does not convert.
  Program program(kUnicode);
  Group broken({national(utf16_item(u"A\xD800", false))});
  StringCall call;
  EXPECT_EQ(call.run(program, {&broken}, 40, CSV_RETURN_EXCEPTIONS), kCsvIncomplete);
  EXPECT_EXIT(call.run(program, {&broken}, 40), testing::ExitedWithCode(255),
              "message 260: \\[STRING\\] \\[1\\] \\[CONVERT ERROR=0x459\\]\n.*code 260");
  // Shift-JIS double-byte text is copied; EBCDIC-type is enclosed in shift bytes.
  Program shift_jis(kShiftJis);
  // The second pair, 0x81 0x40, is the double-byte space and is trimmed, leaving one character.
  Group kanji({national({0x93, 0xFA, 0x81, 0x40})});
  StringCall sjis;
  sjis.run(shift_jis, {&kanji}, 10);
  EXPECT_EQ(sjis.written(), "\x93\xFA");
  Program ebcdic(kEbcdic);
  // Covers quoting, shift bytes and a zoned sign in one record. The last item is 1, 2, 3 with a
  // negative zone on the 3 and scale 1, so it is written as -12.3 in EBCDIC characters.
  Group ebcdic_items({text_item("\xC1\x7F"), national({0x45, 0x41, 0x40, 0x40}), number("\xF1\xF2\xD3", CSV_SIGNED, 1)});
  StringCall host;
  host.run(ebcdic, {&ebcdic_items}, 20);
  EXPECT_EQ(host.written(), "\x7F\xC1\x7F\x7F\x7F\x6B\x28\x45\x41\x29\x6B\x60\xF1\xF2\x4B\xF3");
}

// -------------------------------------------------------------- UNSTRING

TEST(CsvUnstring, FieldsIntoItems) {
  Program program;
  // The dots make untouched bytes visible: a stored field must replace all five, with spaces
  // behind the text.
  Group items({text_item("....."), text_item("....."), text_item("....."), text_item(".....")});
  UnstringCall call;
  // The trailing separator opens a fourth, empty field, which fills its item with spaces and is
  // counted in tallying.
  EXPECT_EQ(call.run(program, bytes("ABC,\"D\"\"E\",\"F,G\","), {&items}), kCsvDone);
  EXPECT_EQ(items.item(0), "ABC  ");
  EXPECT_EQ(items.item(1), "D\"E  ");
  EXPECT_EQ(items.item(2), "F,G  ");
  EXPECT_EQ(items.item(3), "     ");
  EXPECT_EQ(items.guard(), 0xEE);
  EXPECT_EQ(call.tallying, 4);
  EXPECT_EQ(call.pointer, 18);
  EXPECT_TRUE(service_log().messages.empty());
  EXPECT_EQ(service_log().frees, service_log().allocations);

  Group two({text_item("....."), text_item(".....")});
  UnstringCall quoted_then_text;
  // Characters between a closing quote and the next separator are appended to the quoted part, so
  // "AB"CD is read as ABCD.
  EXPECT_EQ(quoted_then_text.run(program, bytes("\"AB\"CD,E"), {&two}), kCsvDone);
  EXPECT_EQ(two.item(0), "ABCD ");
  EXPECT_EQ(two.item(1), "E    ");
}

TEST(CsvUnstring, OverflowLeavesThePointerAtTheNextField) {
  Program program;
  Group items({text_item("...."), text_item("....")});
  UnstringCall call;
  EXPECT_EQ(call.run(program, bytes("ABC,DEF,GHI"), {&items}), kCsvIncomplete);
  EXPECT_EQ(items.item(1), "DEF ");
  // Two items take ABC and DEF; the pointer stops at the G of the third field, position 9, so a
  // further statement could go on from there.
  EXPECT_EQ(call.pointer, 9);
  EXPECT_EQ(call.tallying, 2);
  EXPECT_EQ(message_numbers(), std::vector<uint32_t>{262});
  EXPECT_EQ(service_log().messages[0].inserts, std::vector<std::string>{"UNSTRING"});
}

TEST(CsvUnstring, Numbers) {
  struct Case {
    const char* field;
    Item item;
    const char* stored;
    bool truncated;
  } cases[] = {
      {"-1.5", number(".....", CSV_SIGNED, 2), "0015P", false},
      {"1.234", number(".....", CSV_SIGNED, 2), "0012C", true},
      {"1.230", number(".....", CSV_SIGNED, 2), "0012C", false},
      {"+7", number("...", 0, 0), "007", false},
      {"-7", number("....", CSV_SIGNED | CSV_SIGN_SEPARATE | CSV_SIGN_LEADING, 1), "-070", false},
      {"7.25", number("....", CSV_SIGNED | CSV_SIGN_SEPARATE, 2), "725+", false},
      {"-42", number("...", CSV_SIGNED | CSV_SIGN_LEADING, 0), "P42", false},
      {"123456", number("...", 0, 0), "456", true},
      {"000456", number("...", 0, 0), "456", false},
      {".5", number("..", 0, 1), "05", false},
  };
  for (const Case& c : cases) {
    Program program;
    Group items({c.item});
    UnstringCall call;
    // A truncated number is still stored, so the item is checked in both cases; only the result
    // and message 263 differ.
    EXPECT_EQ(call.run(program, bytes(c.field), {&items}), c.truncated ? kCsvIncomplete : kCsvDone) << c.field;
    EXPECT_EQ(items.item(0), c.stored) << c.field;
    EXPECT_EQ(message_numbers(), c.truncated ? std::vector<uint32_t>{263} : std::vector<uint32_t>{}) << c.field;
    if (c.truncated) {
      EXPECT_EQ(service_log().messages[0].inserts, std::vector<std::string>{"1"});
    }
  }
  // An empty field is zero.
  Program empty_field;
  Group pair({number(".."), number("..")});
  UnstringCall both;
  EXPECT_EQ(both.run(empty_field, bytes(",7"), {&pair}), kCsvDone);
  EXPECT_EQ(pair.item(0) + pair.item(1), "0007");
  // EBCDIC-type characters and zones.
  Program ebcdic(kEbcdic);
  Group items({number("....", CSV_SIGNED, 1)});
  UnstringCall call;
  // The field is -12.5. Four digits with scale 1 give 0125, and the minus goes into the zone of
  // the last digit, 0xD5.
  call.run(ebcdic, {0x60, 0xF1, 0xF2, 0x4B, 0xF5}, {&items});
  EXPECT_EQ(items.item(0), "\xF0\xF1\xF2\xD5");
}

TEST(CsvUnstring, FieldsThatAreNotNumbersEndTheRun) {
  // Beyond digits, one leading sign and one point are accepted. A letter, a leading space, a
  // second point, a second sign and a trailing sign are each rejected.
  for (const char* field : {"12a", " 1", "1.2.3", "+-1", "1+"}) {
    Program program;
    Group items({number(".....", CSV_SIGNED, 2)});
    UnstringCall call;
    EXPECT_EXIT(call.run(program, bytes(field), {&items}), testing::ExitedWithCode(255), "code 260") << field;
    EXPECT_EQ(call.run(program, bytes(field), {&items}, CSV_RETURN_EXCEPTIONS), kCsvIncomplete);
    // The field is checked before anything is stored, so a rejected one leaves the item as it was.
    EXPECT_EQ(items.item(0), ".....");
  }
}

TEST(CsvUnstring, MessagesBeforeTheRunEnds) {
  Program program;
  Group items({number("...")});
  UnstringCall call;
  // The bad first field ends the run before the surplus second field could be reported as
  // overflow. The pattern also fixes the order: the message comes first, then the end with its
  // code.
  EXPECT_EXIT(call.run(program, bytes("A,B"), {&items}), testing::ExitedWithCode(255),
              "message 260: \\[UNSTRING\\] \\[1\\] \\[NOT NUMERIC ITEM\\]\n.*code 260");
  Group national_items({national(Bytes(4, '.'))});
  Program unicode(kUnicode);
  // 0xC3 starts a two-byte UTF-8 sequence that never completes, so it cannot be converted to
  // UTF-16.
  EXPECT_EXIT(call.run(unicode, bytes("\xC3"), {&national_items}), testing::ExitedWithCode(255),
              "message 260: \\[UNSTRING\\] \\[1\\] \\[CONVERT ERROR=0x459\\]\n.*code 260");
  call.pointer = 0;
  EXPECT_EXIT(call.run(program, bytes("A"), {&items}), testing::ExitedWithCode(255),
              "message 261: \\[UNSTRING\\]\n.*code 261");
}

TEST(CsvUnstring, TruncatedText) {
  Program program;
  Group items({text_item("....."), text_item(".....")});
  UnstringCall call;
  // Text too long for its item is cut and reported with message 263, and the next field is still
  // processed.
  EXPECT_EQ(call.run(program, bytes("ABCDEFG,X"), {&items}), kCsvIncomplete);
  EXPECT_EQ(items.item(0), "ABCDE");
  EXPECT_EQ(items.item(1), "X    ");
  EXPECT_EQ(message_numbers(), std::vector<uint32_t>{263});

  Program returning;
  Group kept({text_item("....."), text_item(".....")});
  UnstringCall returned;
  // With returned exceptions the same truncation stops the statement before the store: the item,
  // the pointer and tallying all keep their old values.
  EXPECT_EQ(returned.run(returning, bytes("ABCDEFG,X"), {&kept}, CSV_RETURN_EXCEPTIONS), kCsvIncomplete);
  EXPECT_EQ(kept.item(0), ".....");
  EXPECT_EQ(returned.pointer, 1);
  EXPECT_EQ(returned.tallying, 0);
  EXPECT_TRUE(service_log().messages.empty());
}

TEST(CsvUnstring, PointerOutsideTheRecordEndsTheRun) {
  Program program;
  Group items({text_item(".....")});
  UnstringCall call;
  // In an empty record even the initial pointer of 1 lies outside. For the same reason 4 is
  // rejected for a 3-byte record, unlike STRING, where one past the end is an overflow.
  EXPECT_EXIT(call.run(program, {}, {&items}), testing::ExitedWithCode(255), "code 261");
  call.pointer = 4;
  EXPECT_EXIT(call.run(program, bytes("ABC"), {&items}), testing::ExitedWithCode(255), "code 261");
  call.pointer = 0;
  EXPECT_EQ(call.run(program, bytes("ABC"), {&items}, CSV_RETURN_EXCEPTIONS), kCsvIncomplete);
  // From a POINTER inside the record.
  call.pointer = 5;
  EXPECT_EQ(call.run(program, bytes("ABC,DE"), {&items}), kCsvDone);
  EXPECT_EQ(items.item(0), "DE   ");
  EXPECT_EQ(call.pointer, 7);
}

TEST(CsvUnstring, NationalItems) {
  // 0x20 selects big-endian order and 0x80 makes the padding ordinary spaces instead of full-width
  // ones.
  for (uint8_t flags : {uint8_t(0x00), uint8_t(0x20), uint8_t(0xA0)}) {
    const bool big = flags & 0x20;
    Program program(kUnicode, flags);
    Group items({national(Bytes(7, '.')), national(Bytes(2, '.'))});
    UnstringCall call;
    EXPECT_EQ(call.run(program, bytes("\xE6\x97\xA5,A"), {&items}), kCsvDone);
    Bytes expected = utf16_item(u"\u65E5", big);
    // The 7-byte item holds one 2-byte character, then this single space, then two 2-byte spaces.
    // The odd byte comes before the wide padding, not at the end.
    expected.push_back(' ');  // the odd byte left
    const Bytes space = utf16_item((flags & 0x80) ? u" " : u"\u3000", big);
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), space.begin(), space.end());
    EXPECT_EQ(items.item_bytes(0), expected) << int(flags);
    EXPECT_EQ(items.item_bytes(1), utf16_item(u"A", big));
  }
  Program ebcdic(kEbcdic);
  Group host({national(Bytes(6, '.')), text_item("...")});
  UnstringCall shifted;
  // Between the shift bytes 0x28 and 0x29, the bytes 0x6B and 0x7F are halves of a double-byte
  // character, not a separator and a quote. The shift bytes themselves are not stored, and the 4
  // bytes left are padded to 6 with 0x40.
  EXPECT_EQ(shifted.run(ebcdic, {0x28, 0x45, 0x41, 0x6B, 0x7F, 0x29, 0x6B, 0xC1}, {&host}), kCsvDone);
  EXPECT_EQ(host.item_bytes(0), (Bytes{0x45, 0x41, 0x6B, 0x7F, 0x40, 0x40}));
  EXPECT_EQ(host.item(1), "\xC1\x40\x40");
}

// ------------------------------------------------- against Python's csv

struct PythonCase {
  const char* fields[8];
  int count;
  const char* minimal;   // csv.writer, QUOTE_MINIMAL
  const char* quote_all; // csv.writer, QUOTE_ALL
};
const PythonCase kPythonCases[] = {
#include "runtime/nucleus/datamanip/csv/tests/python_csv.inc"
};

// Intended differences: type 1 is QUOTE_MINIMAL for fields without line
// breaks; type 4 is QUOTE_ALL (type 2 and 3 leave empty fields empty where
// QUOTE_ALL writes two quotes); a lone empty field is written as nothing.
TEST(CsvAgainstPython, StringWritesWhatCsvWriterWrites) {
  for (const PythonCase& c : kPythonCases) {
    std::vector<Item> items;
    // The added spaces play the padding of a fixed-length item, and STRING must remove them again.
    // A field in the table therefore cannot end in spaces of its own, as those would be lost too.
    for (int i = 0; i < c.count; ++i) items.push_back(text_item(std::string(c.fields[i]) + "   "));
    Group group(items);
    Program program;
    StringCall minimal, every;
    minimal.run(program, {&group}, 200, 0, 1);
    every.run(program, {&group}, 200, 0, 4);
    EXPECT_EQ(minimal.written(), c.minimal);
    EXPECT_EQ(every.written(), c.quote_all);
  }
}

TEST(CsvAgainstPython, UnstringReadsWhatCsvReaderReads) {
  for (const PythonCase& c : kPythonCases) {
    // Both quoting styles must be read back as the same fields.
    for (const char* record : {c.minimal, c.quote_all}) {
      std::vector<Item> items(c.count, text_item(std::string(12, '.')));
      Group group(items);
      Program program;
      UnstringCall call;
      EXPECT_EQ(call.run(program, bytes(record), {&group}), kCsvDone) << record;
      EXPECT_EQ(call.tallying, c.count) << record;
      for (int i = 0; i < c.count; ++i) {
        std::string field = c.fields[i];
        // Fields must be at most 12 bytes long: a longer one would make the unsigned subtraction
        // wrap, and would not fit the item anyway.
        EXPECT_EQ(group.item(i), field + std::string(12 - field.size(), ' ')) << record;
      }
    }
  }
}

}  // namespace
