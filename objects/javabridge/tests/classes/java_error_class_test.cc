// YJ-JAVA-ERROR as programs use it: SET-MESSAGE and GET-MESSAGE with items
// of every length, GET-CODE, and GET-EXCEPTION reading only the stored
// bytes.
#include <climits>
#include <vector>

#include "objects/javabridge/tests/classes/java_class_program.h"

namespace {

using namespace java_class_testing;

using JavaErrorClassTest = JavaClassTest;

// Every test here makes an error object with new_error, fills it through the SET methods, reads it
// back through the GET methods and compares the items byte for byte. All state sits in that
// object, so the order of the SET and GET calls decides what a check sees. Items of variable size
// travel with an ArgumentLengths list, which tells the method how many bytes it may use. The
// object is released before its program ends.
OBJECT_REFERENCE new_error(JavaProgram& program) {
  OBJECT_REFERENCE error{};
  program.call(program.error_class, "NEW", into_reference(error, &kErrorItem));
  return error;
}

// Two sizes are at work: the item's own size goes into the lengths list, and `length` is the value
// the program claims, which may differ. The 4 is the size of that int32_t. The item is taken by
// value to give a writable buffer.
void set_message(JavaProgram& program, const OBJECT_REFERENCE& error, std::string item, int32_t length) {
  const ArgumentLengths lengths{static_cast<uint32_t>(item.size()), 4};
  object_units::invoke(program, error, method_named("SET-MESSAGE"), Receiving{}, lengths, item.data(), &length);
}

// Repeats a to z, so a copy that starts at the wrong offset shows up. A shorter pattern is the
// beginning of a longer one, which is why pattern(100) is what a 100-byte item receives from 1,024
// stored bytes.
std::string pattern(size_t size) {
  std::string text(size, ' ');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(JavaErrorClassTest, MessagesAreKeptUpTo4096BytesWithTheLengthAsGiven) {
  struct Case {
    size_t set_size;
    int32_t length;
    uint32_t get_size;
    std::string expected;
  };
  // The given length never limits the text: 1,024 bytes set with length 142 come back whole,
  // followed by 3,976 spaces in a 5,000-byte item. Even -5 is returned unchanged.
  const std::vector<Case> cases = {
      {1024, 142, 100, pattern(100)},
      {1024, 142, 5000, pattern(1024) + std::string(5000 - 1024, ' ')},
      {4096, 4096, 5000, pattern(4096) + std::string(904, ' ')},
      {5000, 9999, 4200, pattern(4096) + std::string(104, ' ')},  // cut to 4,096; length kept
      {0, 0, 8, std::string(8, ' ')},
      {20, -5, 30, pattern(20) + std::string(10, ' ')},
  };
  as_program([&](JavaProgram& program) {
    for (const Case& c : cases) {
      // A new object for each case, so that no bytes of an earlier, longer message can be left
      // over.
      OBJECT_REFERENCE error = new_error(program);
      set_message(program, error, pattern(c.set_size), c.length);
      auto [item, length] = program.message_of(error, c.get_size);
      EXPECT_EQ(item, c.expected) << c.set_size << " " << c.get_size;
      EXPECT_EQ(length, c.length) << c.set_size;
      program.release(error);
    }
  });
}

TEST_F(JavaErrorClassTest, GetMessageIntoAnItemOfNoBytesWritesNothing) {
  as_program([](JavaProgram& program) {
    OBJECT_REFERENCE error = new_error(program);
    set_message(program, error, "TEXT", 4);
    std::vector<char> item(1, '#');  // the byte behind an empty item
    // Starts at a value the method would not return here, which proves that the length is
    // delivered even when there is no room for text.
    int32_t length = -1;
    const ArgumentLengths lengths{0};
    object_units::invoke(program, error, method_named("GET-MESSAGE"), into_word(length), lengths, item.data());
    EXPECT_EQ(item[0], '#');
    EXPECT_EQ(length, 4);
    program.release(error);
  });
}

TEST_F(JavaErrorClassTest, GetCodeGivesTheMagnitude) {
  // INT_MIN has no positive counterpart in 32 bits, so it comes back as it is.
  const std::pair<int32_t, int32_t> cases[] = {{-12, 12}, {7, 7}, {-1, 1}, {0, 0}, {INT_MIN, INT_MIN}};
  as_program([&](JavaProgram& program) {
    OBJECT_REFERENCE error = new_error(program);
    for (auto [stored, magnitude] : cases) {
      program.call(error, "SET-CODE", Receiving{}, &stored);
      EXPECT_EQ(program.code_of(error), magnitude) << stored;
    }
    program.release(error);
  });
}

// GET-EXCEPTION into items of the given sizes, first filled with '#'.
struct ExceptionItems {
  // The start values 99 and -7 and the '#' filling match no expected result, so a field the method
  // left alone can be told from one it wrote.
  int32_t result = 99;
  std::string text, name;
  int32_t text_length = -7, name_length = -7;
};
ExceptionItems get_exception(JavaProgram& program, const OBJECT_REFERENCE& error, uint32_t text_size,
                             uint32_t name_size) {
  ExceptionItems items;
  items.text.assign(text_size, '#');
  items.name.assign(name_size, '#');
  const ArgumentLengths lengths{text_size, 4, name_size, 4};
  object_units::invoke(program, error, method_named("GET-EXCEPTION"), into_word(items.result), lengths,
                       items.text.data(), &items.text_length, items.name.data(), &items.name_length);
  return items;
}

TEST_F(JavaErrorClassTest, GetExceptionReadsOnlyTheStoredBytesAndAtMost256OfTheName) {
  as_program([](JavaProgram& program) {
    // Storage of exactly the stored lengths: a read past them is caught.
    std::vector<char> text{'j', 'a', 'v', 'a', '.', 'X'};
    std::vector<char> long_name(300, 'N');
    std::vector<char> short_name{'A', 'n', 'i', 'm', 'a', 'l'};
    OBJECT_REFERENCE error = new_error(program);
    // Passes the address of each pointer, so the address itself is the argument and can be null,
    // as in the last two cases.
    auto set_exception = [&](const char* text_at, int32_t text_length, const char* name_at, int32_t name_length) {
      program.call(error, "SET-EXCEPTION", Receiving{}, &text_at, &text_length, &name_at, &name_length);
    };
    int32_t code = -12;
    program.call(error, "SET-CODE", Receiving{}, &code);
    // The text and name are complete here, so the -1 below comes from the code alone; a refused
    // call leaves the items and lengths untouched.
    set_exception(text.data(), 6, short_name.data(), 6);
    ExceptionItems not_java = get_exception(program, error, 10, 10);
    EXPECT_EQ(not_java.result, -1) << "code -12 describes no Java exception";
    EXPECT_EQ(not_java.text, std::string(10, '#'));
    EXPECT_EQ(not_java.text_length, -7);

    code = -1;
    program.call(error, "SET-CODE", Receiving{}, &code);
    // The same stored exception is now delivered, since only the code has changed. The six text
    // bytes are followed by four spaces, the six name bytes by 294.
    ExceptionItems shorter = get_exception(program, error, 10, 300);
    EXPECT_EQ(shorter.result, 0);
    EXPECT_EQ(shorter.text, "java.X    ");
    EXPECT_EQ(shorter.name, "Animal" + std::string(294, ' '));
    EXPECT_EQ(shorter.text_length, 6);
    EXPECT_EQ(shorter.name_length, 6);

    // The name is cut to 256 bytes and filled with 44 spaces, yet its length is still reported as
    // 300. A caller cannot take that length as the number of name bytes it received.
    set_exception(text.data(), 6, long_name.data(), 300);
    ExceptionItems longer = get_exception(program, error, 3, 300);
    EXPECT_EQ(longer.text, "jav");
    EXPECT_EQ(longer.name, std::string(256, 'N') + std::string(44, ' '));
    EXPECT_EQ(longer.name_length, 300) << "as stored";

    // One missing address is enough for -1, though the code is still -1 and both lengths are above
    // zero.
    set_exception(nullptr, 6, long_name.data(), 300);
    EXPECT_EQ(get_exception(program, error, 3, 3).result, -1) << "no text address";
    set_exception(text.data(), 6, nullptr, 300);
    EXPECT_EQ(get_exception(program, error, 3, 3).result, -1) << "no class name address";
    program.release(error);
  });
}

TEST_F(JavaErrorClassTest, AFreshObjectHasNoMessageAndCodeZero) {
  as_program([](JavaProgram& program) {
    OBJECT_REFERENCE error = new_error(program);
    EXPECT_EQ(program.code_of(error), 0);
    auto [item, length] = program.message_of(error, 4);
    // Zeros, not spaces: a message of no bytes that was set explicitly reads back as spaces, as in
    // the {0, 0, 8} case above.
    EXPECT_EQ(item, std::string(4, '\0'));
    EXPECT_EQ(length, 0);
    program.release(error);
  });
}

}  // namespace
