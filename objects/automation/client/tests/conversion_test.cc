// QTR9OCNV: items into variants by the type their attributes decide, and
// back; text in the ANSI code page (against Python's cp932 codec), UTF-8
// and national text in either byte order; object references; the argument
// lists of calls into COBOL methods.
#include <gtest/gtest.h>

#include "objects/automation/client/tests/ole_client_test.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/variant.h"

namespace automation_testing {
namespace {

using namespace automation;
using namespace platform::com;

// One row of the table: a text in UTF-16 and the bytes it must have in code page 932. The byte
// count is held in `length`, so the comparison does not depend on a terminator.
struct Cp932Text {
  std::vector<char16_t> wide;
  const char* bytes;
  size_t length;
};
const Cp932Text kCp932Texts[] = {
#include "objects/automation/client/tests/cp932_texts.inc"
};

// Sends single items and variants through the QTR9OCNV entry. The code set and the national byte
// order come from area_, so a test changes them there before it converts.
class ConversionTest : public OleClientTest {
 protected:
  // One item and one variant through the entry: its result, or "end N".
  intptr_t convert(int32_t code, Item item, Variant& variant, uint8_t option = 0) {
    // The request points at the attribute of the by-value `item`, which lives until this function
    // returns, while item.data still leads to the caller's storage, so a conversion into the item
    // reaches the caller's variable.
    CONVERSION_REQUEST request{&item.attribute, item.data, &variant, kNamePool, text_mode_code(), option,
                               0, static_cast<uint8_t>((area_.national_flags & PCA_NATIONAL_BIG_ENDIAN) ? 1 : 0)};
    return QTR9OCNV(reinterpret_cast<intptr_t>(&area_), code, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0);
  }
  // Only the low five bits of the code set are compared; other bits in that byte do not affect the
  // choice.
  uint8_t text_mode_code() const { return (area_.code_set & 0x1F) == CODE_SET_ANSI ? OLE_CODE_SET_ANSI : 2; }
  // The length comes from the string itself and not from a search for a zero, so a zero inside the
  // text would show up in a comparison.
  static std::u16string text_of(const Variant& v) { return std::u16string(v.bstr, bstr_length(v.bstr)); }
  // The caller owns the string and has to release it with variant_clear.
  Variant bstr(std::u16string_view text) {
    Variant v{};
    v.type = kVtBstr;
    v.bstr = bstr_allocate(text);
    return v;
  }
};

TEST_F(ConversionTest, ItemsMapToTheirVariantTypes) {
  uint8_t bytes[32] = {};
  // The character '0' in every byte is a valid digit for the zoned cases; the test looks at the
  // type chosen and not at the value.
  std::memset(bytes, '0', sizeof bytes);
  // The type follows from the item's code, digits and decimals. Whole numbers of 4 digits in 2
  // bytes become kVtI2, and those of 7 or 9 digits kVtI4. The binary item with 4 decimals becomes
  // currency, which holds exactly four decimals, and the zoned one of 18 digits with 2 decimals
  // becomes a decimal. Items with no matching type give -1 and leave the variant empty.
  struct Case {
    const char* what;
    Item item;
    intptr_t result;
    uint16_t type;
  } cases[] = {
      {"S9(4) COMP-5", raw_item(bytes, ITEM_CODE_NATIVE_BINARY, 2, 4, 0, true), 0, kVtI2},
      {"9(4) binary", raw_item(bytes, ITEM_CODE_BINARY, 2, 4), 0, kVtI2},
      {"S9(9) COMP-5", raw_item(bytes, ITEM_CODE_NATIVE_BINARY, 4, 9, 0, true), 0, kVtI4},
      {"S9(14)V9(4) COMP-5", raw_item(bytes, ITEM_CODE_NATIVE_BINARY, 8, 18, 4, true), 0, kVtCy},
      {"S9(16)V99 zoned", raw_item(bytes, ITEM_CODE_ZONED, 18, 18, 2, true), 0, kVtDecimal},
      {"9(7) packed", raw_item(bytes, ITEM_CODE_PACKED, 4, 7), 0, kVtI4},
      {"binary of 3 bytes", raw_item(bytes, ITEM_CODE_BINARY, 3, 6), -1, kVtEmpty},
      {"COMP-1", raw_item(bytes, ITEM_CODE_SINGLE_FLOAT, 4), 0, kVtR4},
      {"COMP-2", raw_item(bytes, ITEM_CODE_DOUBLE_FLOAT, 8), 0, kVtR8},
      {"PIC 1", raw_item(bytes, ITEM_CODE_BOOLEAN_CHARACTER, 1), 0, kVtBool},
      {"alphanumeric", raw_item(bytes, ITEM_CODE_ALPHANUMERIC, 4), 0, kVtBstr},
      {"pointer", raw_item(bytes, ITEM_CODE_POINTER, 8), -1, kVtEmpty},
  };
  for (Case& c : cases) {
    Variant v{};
    EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, c.item, v), c.result) << c.what;
    EXPECT_EQ(v.type, c.type) << c.what;
    variant_clear(v);
  }
  // Four digits and one byte for the sign make the length of 5. The flag alone distinguishes this
  // item from a zoned one that can be converted.
  Item separate = raw_item(bytes, ITEM_CODE_ZONED, 5, 4, 0, true);
  separate.attribute.sign_flags |= 0x04;
  Variant v{};
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, separate, v), -1) << "a zoned item with a separate sign";
}

TEST_F(ConversionTest, AnsiTextGoesThroughCodePage932AsPythonsCodecHasIt) {
  for (const Cp932Text& c : kCp932Texts) {
    std::u16string wide(c.wide.begin(), c.wide.end());
    Variant v = bstr(wide);
    // Three bytes more than the text needs, so each row also checks the padding with spaces.
    std::string item(c.length + 3, '#');
    EXPECT_EQ(convert(OCNV_INTO_ITEM, text_item(item), v), 0);
    EXPECT_EQ(item, std::string(c.bytes, c.length) + "   ");
    variant_clear(v);
    std::string ansi(c.bytes, c.length);
    // Rows with an underscore in their bytes are checked only towards the item, because their
    // bytes do not lead back to the same wide text.
    if (ansi.find('_') != std::string::npos) continue;  // not the text it came from
    EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, text_item(ansi), v), 0);
    EXPECT_EQ(text_of(v), wide);
    variant_clear(v);
  }
}

TEST_F(ConversionTest, TextIsTrimmedCutAndPadded) {
  // An item of nothing but spaces is trimmed to length 0 and must still produce an allocated
  // string.
  std::string spaces = "    ";
  Variant v{};
  ASSERT_EQ(convert(OCNV_INTO_NEW_VARIANT, text_item(spaces), v), 0);
  ASSERT_NE(v.bstr, nullptr) << "an empty string, not a null one";
  EXPECT_EQ(bstr_length(v.bstr), 0u);
  variant_clear(v);

  // The item holds 4 characters: the text of 8 is cut without an error, and the text of 2
  // overwrites the earlier ABCD with AB and two spaces.
  Variant longer = bstr(u"ABCDEFGH"), shorter = bstr(u"AB");
  std::string item(4, '#');
  EXPECT_EQ(convert(OCNV_INTO_ITEM, text_item(item), longer), 0);
  EXPECT_EQ(item, "ABCD");
  EXPECT_EQ(convert(OCNV_INTO_ITEM, text_item(item), shorter), 0);
  EXPECT_EQ(item, "AB  ");
  variant_clear(longer);
  variant_clear(shorter);

  testing_support::ScopedEnv option("@ZEV_COM_STRING_NULL_TERMINATE", "YES");
  OBJECT_REFERENCE object = create();  // the class reads its options once
  // The explicit length of 5 keeps the zero byte and the CD behind it in the item. With the option
  // set, the text ends at that zero.
  std::string zero("AB\0CD", 5);
  ASSERT_EQ(convert(OCNV_INTO_NEW_VARIANT, text_item(zero), v), 0);
  EXPECT_EQ(text_of(v), u"AB");
  variant_clear(v);
  release(object);
}

TEST_F(ConversionTest, UnicodeProgramsUseUtf8AndNationalTextInTheirByteOrder) {
  use_unicode(true);
  // Two of the letters take two bytes each in UTF-8, so 6 bytes of text become 4 units once the
  // two trailing spaces are removed.
  std::string utf8 = "d\xC3\xA9j\xC3\xA0  ";
  Variant v{};
  ASSERT_EQ(convert(OCNV_INTO_NEW_VARIANT, text_item(utf8), v), 0);
  EXPECT_EQ(text_of(v), u"d\u00e9j\u00e0");
  variant_clear(v);

  // Four units take 8 bytes. The result is compared byte by byte, since reading it as char16_t
  // would depend on the byte order of the machine.
  std::u16string national(4, u'#');  // big-endian units
  Variant three = bstr(u"\u65e5\u672cA");
  Item item = national_item(national);
  EXPECT_EQ(convert(OCNV_INTO_ITEM, item, three), 0);
  const auto* b = reinterpret_cast<const uint8_t*>(national.data());
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{0x65, 0xE5, 0x67, 0x2C, 0x00, 0x41, 0x30, 0x00}))
      << "padded with U+3000 in big-endian order";
  // The item just written is now the source, so its U+3000 padding has to be recognised in
  // big-endian order and removed.
  ASSERT_EQ(convert(OCNV_INTO_NEW_VARIANT, item, v), 0);
  EXPECT_EQ(text_of(v), u"\u65e5\u672cA") << "trailing national spaces removed";
  variant_clear(v);
  variant_clear(three);
}

TEST_F(ConversionTest, ObjectReferencesBecomeInterfaces) {
  // A null reference is not an error: it becomes an interface variant whose pointer is null.
  OBJECT_REFERENCE null_reference{};
  Variant v{};
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, reference_item(null_reference), v), 0);
  EXPECT_EQ(v.type, kVtDispatch);
  EXPECT_EQ(v.pointer, nullptr);

  OBJECT_REFERENCE object = create();
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, reference_item(object), v), 0);
  EXPECT_NE(v.pointer, nullptr);
  // The variant holds its own reference to the interface, which has to be given up before v is
  // used again.
  variant_clear(v);
  // A COBOL object of another class: wrapped only when asked for, and the
  // COM server support that would wrap it is not there.
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, reference_item(object, kOtherPool), v), -1);
  // With its entry taken out of the vector the wrapping cannot be done, and the result is -2.
  // Without the option the same item is refused with -1.
  pcb_->vector.QTR9MVTB = nullptr;
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, reference_item(object, kOtherPool), v, OLE_OPTION_WRAP_COBOL_OBJECT), -2);
  release(object);

  testing_support::ScopedEnv omitted("@ZEV_COM_NULL", "OMITTED");
  // The setting is kept in these bits once it has been read. They are cleared after the variable
  // is set, so that the next conversion reads it again.
  pcb_->com_options &= static_cast<uint8_t>(~(PCB_COM_NULL_READ | PCB_COM_NULL_OMITTED));
  EXPECT_EQ(convert(OCNV_INTO_NEW_VARIANT, reference_item(null_reference), v), 0);
  EXPECT_EQ(v.type, kVtEmpty);
}

TEST_F(ConversionTest, NullAndErrorValuesIntoNumbers) {
  int32_t number = 0;
  // A null goes the way of an empty text, which holds no number, so the item is refused and not
  // set to 0.
  Variant null_value{};
  null_value.type = kVtNull;
  EXPECT_EQ(convert(OCNV_INTO_ITEM, binary_item(number), null_value), -1) << "through an empty string";
  Variant error{};
  // An error variant counts as a number: its error code is stored in the item.
  error.type = kVtError;
  error.error = 1234;
  EXPECT_EQ(convert(OCNV_INTO_ITEM, binary_item(number), error), 0);
  EXPECT_EQ(number, 1234);
  Variant empty{};
  EXPECT_EQ(convert(OCNV_INTO_ITEM, binary_item(number), empty, 1), -1) << "an empty variant with the option";
}

// A text into a floating item is read as a floating number: values far
// beyond the exact types' range, and what the conversion itself writes.
TEST_F(ConversionTest, LargeNumbersInTextBecomeFloatingItems) {
  // 1.5E+300 is far above what a decimal can hold, and -2.5e-310 is below the smallest normal
  // double and has blanks around it. 1e-400 is too small for a double and becomes 0 without an
  // error.
  struct Case {
    std::u16string text;
    double value;
  } cases[] = {{u"1.5E+300", 1.5e300}, {u"1E+38", 1e38}, {u" -2.5e-310 ", -2.5e-310}, {u"1e-400", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // Starting at -1 makes the expected 0.0 of the last case a value that was really stored.
    double item = -1;
    Variant text = bstr(c.text);
    EXPECT_EQ(convert(OCNV_INTO_ITEM, raw_item(&item, ITEM_CODE_DOUBLE_FLOAT, 8), text), 0);
    EXPECT_EQ(item, c.value);
    variant_clear(text);
  }
  // The text here is made by change_type, so its way of writing a large double must be one that
  // the conversion into an item can read.
  double large = 1.5e300;
  Variant shown{};
  shown.type = kVtBstr;
  Variant value{};
  value.type = kVtR8;
  value.r8 = large;
  ASSERT_EQ(change_type(shown, value, 0, kVtBstr), kOk);
  double back = 0;
  EXPECT_EQ(convert(OCNV_INTO_ITEM, raw_item(&back, ITEM_CODE_DOUBLE_FLOAT, 8), shown), 0) << "its own text reads back";
  EXPECT_EQ(back, large);
  variant_clear(shown);
  float single = 0;
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, and 1e400 exceeds both. Each
  // gives -1 and not an infinity.
  for (const char16_t* beyond : {u"1e39", u"1e400"}) {
    Variant text = bstr(beyond);
    EXPECT_EQ(convert(OCNV_INTO_ITEM, raw_item(&single, ITEM_CODE_SINGLE_FLOAT, 4), text), -1);
    variant_clear(text);
  }
}

// Results and bound parameters of dates and of small or unsigned
// integers: each item takes its own type's form of the value.
TEST_F(ConversionTest, DatesAndSmallOrUnsignedIntegersIntoItemsAndBack) {
  // Copies the value's bytes to the start of the variant's value, whatever its type. The value
  // must therefore have exactly the C++ type that belongs to `type`, as the explicit uint8_t{255}
  // and its like ensure.
  auto of = [](uint16_t type, auto value) {
    Variant v{};
    v.type = type;
    std::memcpy(v.bytes, &value, sizeof value);
    return v;
  };
  Variant date = of(kVtDate, 45351.75);
  std::string text(20, '#');
  EXPECT_EQ(convert(OCNV_INTO_ITEM, text_item(text), date), 0);
  EXPECT_EQ(text, "2024-02-29 18:00:00 ");
  int32_t number = 0;
  // The whole-number form of 45351.75 is rounded, not cut: 45352. The floating item below keeps
  // the fraction.
  EXPECT_EQ(convert(OCNV_INTO_ITEM, binary_item(number), date), 0);
  EXPECT_EQ(number, 45352);
  double value = 0;
  EXPECT_EQ(convert(OCNV_INTO_ITEM, raw_item(&value, ITEM_CODE_DOUBLE_FLOAT, 8), date), 0);
  EXPECT_EQ(value, 45351.75);
  // A signed item of 4 bytes ends at 2147483647. The unsigned value one above it is refused and
  // the item keeps the 0 it had, so it never wraps to a negative number.
  struct Case {
    Variant source;
    intptr_t result;
    int32_t stored;
  } integers[] = {
      {of(kVtUi1, uint8_t{255}), 0, 255},           {of(kVtI1, int8_t{-128}), 0, -128},
      {of(kVtUi2, uint16_t{65535}), 0, 65535},      {of(kVtUi4, uint32_t{2147483647u}), 0, 2147483647},
      {of(kVtUi4, uint32_t{2147483648u}), -1, 0},   {of(kVtInt, int32_t{-5}), 0, -5},
      {of(kVtUint, uint32_t{4294967295u}), -1, 0},
  };
  for (auto& c : integers) {
    SCOPED_TRACE(c.source.type);
    number = 0;
    EXPECT_EQ(convert(OCNV_INTO_ITEM, binary_item(number), c.source), c.result);
    EXPECT_EQ(number, c.stored);
  }

  // Bound parameters declared as these types.
  std::string when = "1900-03-01 06:00";
  // For OCNV_INTO_PRESET_VARIANT the type already in the variant decides the conversion, so it has
  // to be set first. 1900-03-01 is day 61 counted from 1899-12-30, and 06:00 adds a quarter.
  Variant bound = of(kVtDate, 0.0);
  EXPECT_EQ(convert(OCNV_INTO_PRESET_VARIANT, text_item(when), bound), 0);
  EXPECT_EQ(bound.type, kVtDate);
  EXPECT_EQ(bound.date, 61.25);
  // 200 fits an unsigned byte but not a signed one; 256 is the first value that does not fit at
  // all.
  int32_t small = 200;
  Variant byte = of(kVtUi1, uint8_t{0});
  EXPECT_EQ(convert(OCNV_INTO_PRESET_VARIANT, binary_item(small), byte), 0);
  EXPECT_EQ(byte.ui1, 200);
  small = 256;
  EXPECT_EQ(convert(OCNV_INTO_PRESET_VARIANT, binary_item(small), byte), -1) << "beyond a byte";
  uint16_t word = 0;
  // A by-reference variant holds only an address, so the value must arrive in `word`. 40000 is
  // above the signed 16-bit limit of 32767 and must still be accepted.
  Variant by_reference{};
  by_reference.type = kVtUi2 | kVtByRef;
  by_reference.pointer = &word;
  small = 40000;
  EXPECT_EQ(convert(OCNV_INTO_PRESET_VARIANT, binary_item(small), by_reference), 0);
  EXPECT_EQ(word, 40000);
}

TEST_F(ConversionTest, ArgumentListsOfCallsIntoCobolMethods) {
  int32_t number = 0;
  std::string text(6, '#');
  // This invoke is never run. Its argument list describes the parameters of the method being
  // called: a binary number and a text of 6 characters.
  Invoke shape("M", {binary_item(number), text_item(text)});
  Variant arguments[2] = {bstr(u"hello"), {}};  // reverse order: the text is the last
  // Because of the reverse order, the second variant belongs to the first parameter, the number.
  // It refers to `cell`, which makes the later write-back visible.
  arguments[1].type = kVtI4 | kVtByRef;
  int32_t cell = 77;
  arguments[1].pointer = &cell;
  DispatchParameters parameters{arguments, nullptr, 2, 0};
  void** pointers = nullptr;
  ARGUMENTS_CONVERSION_REQUEST request{shape.request()->arguments, &pointers, &parameters, 0, kNamePool,
                                       OLE_CODE_SET_ANSI, 0, 0, 0};
  // Freeing the area takes rcb_ as its first argument, while the two conversions take the
  // program's area.
  auto run = [&](int32_t code, void* argument) {
    return QTR9OCNV(reinterpret_cast<intptr_t>(code == OCNV_FREE_PARAMETER_AREA ? static_cast<void*>(rcb_)
                                                                                 : static_cast<void*>(&area_)),
                    code, reinterpret_cast<intptr_t>(argument), 0, 0, 0, 0, 0);
  };
  ASSERT_EQ(run(OCNV_INTO_PARAMETER_AREA, &request), 0);
  ASSERT_NE(pointers, nullptr);
  // The pointers are in the order of the parameters, opposite to the variants, and lead to values
  // in COBOL form: the text is padded from 5 to 6 characters.
  EXPECT_EQ(*static_cast<int32_t*>(pointers[0]), 77);
  EXPECT_EQ(std::string(static_cast<char*>(pointers[1]), 6), "hello ");
  *static_cast<int32_t*>(pointers[0]) = 88;
  // On the way in the request held the address where the table was to be stored; on the way out it
  // holds the table itself.
  request.pointers = pointers;
  EXPECT_EQ(run(OCNV_INTO_DISPATCH_PARAMETERS, &request), 0);
  EXPECT_EQ(cell, 88) << "written back through the by-reference argument";
  // The area is freed only after the write-back, which still reads the changed number from it.
  AREA_RELEASE_REQUEST release_request{pointers, shape.request()->arguments};
  EXPECT_EQ(run(OCNV_FREE_PARAMETER_AREA, &release_request), 0);
  // Only the text variant owns storage. The other one refers to the local `cell`, so there is
  // nothing to free.
  variant_clear(arguments[0]);

  // Lengths whose sum passes what one area can hold: a lack of storage.
  std::string huge;
  Item big = text_item(huge);
  // Each length fits in 32 bits, but the sum 0x1FFFFFFE0 does not. The result must be -2, not an
  // area of a wrapped, smaller size.
  big.attribute.length = 0xFFFFFFF0u;
  Invoke two_huge("M", {big, big});
  Variant two[2] = {};
  parameters = {two, nullptr, 2, 0};
  request.arguments = two_huge.request()->arguments;
  request.pointers = &pointers;
  EXPECT_EQ(run(OCNV_INTO_PARAMETER_AREA, &request), -2);

  // One argument is passed while the described list still has two parameters. This does not return
  // a result: the abnormal end reaches the test as an exception.
  parameters.count = 1;
  try {
    run(OCNV_INTO_PARAMETER_AREA, &request);
    ADD_FAILURE() << "a count mismatch is an internal error";
  } catch (const core_testing::RecordedAbnormalEnd& end) {
    EXPECT_EQ(end.code, 9999);
  }
}

}  // namespace
}  // namespace automation_testing
