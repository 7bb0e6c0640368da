// The string entries against a real VM; the text forms against Python's codecs.
#include <thread>

#include "objects/javabridge/argument_values.h"
#include "objects/javabridge/tests/java_vm_fixture.h"
#include "objects/javabridge/tests/python_codecs.h"

namespace {

using testing_support::ScopedEnv;

using javabridge_testing::python_bytes;

// Sends text both ways through the string entries of a real VM: made() turns bytes into a Java
// string and returns its UTF-16 units, while java_string() builds the input for the entries that
// give text back. SetUp creates the VM and selects runtime locale 2. Some tests switch to another
// locale halfway, so the order of their lines matters. The last test feeds generated input to all
// the NEW_STRING entries and to build_arguments, checking codes, results and pending exceptions.
class StringEntriesTest : public javabridge_testing::JavaVmTest {
 protected:
  void SetUp() override {
    env_ = create_vm();
    ASSERT_NE(env_, nullptr);
    COBJNI_SET_RUNTIME_LOCALE(2);
  }

  // The UTF-16 units of a string the entry made from `data`.
  std::u16string made(int32_t (*entry)(const char*, const int32_t*, jstring*), const std::string& data) {
    int32_t length = static_cast<int32_t>(data.size());
    jstring result = nullptr;
    EXPECT_EQ(entry(data.data(), &length, &result), 0);
    // Gives a readable mismatch where GetStringChars would be called with null.
    if (result == nullptr) return u"(null)";
    const jchar* chars = env_->GetStringChars(result, nullptr);
    // Copied with an explicit count of UTF-16 units, since the characters are not promised to end
    // in a zero, and before the release below makes the pointer invalid.
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env_->GetStringLength(result)));
    env_->ReleaseStringChars(result, chars);
    env_->DeleteLocalRef(result);
    return units;
  }

  jstring java_string(const std::u16string& units) {
    return env_->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  }

  // A member, so the variable is set before SetUp creates the VM.
  ScopedEnv japanese_{"LC_ALL", "ja_JP.UTF-8"};
  JNIEnv* env_ = nullptr;
};

TEST_F(StringEntriesTest, NewStringsTrimAndConvertTheirText) {
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_SJIS_X, "ABC     "), u"ABC");
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_SJIS_X, "ABCDEFGH"), u"ABCDEFGH");
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_SJIS_X, "\xB1  "), u"ｱ");
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_SJIS_N, "\x82\xA0\x81\x40\x81\x40"), u"あ");
  // Only whole two-byte spaces (81 40) at the end are trimmed. Here the last byte is a single-byte
  // space, so both it and the wide space before it stay.
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_SJIS_N, "\x82\xA0\x81\x40 "), u"あ\u3000 ");
  // Python's cp932 codec has no U+301C and uses U+FF5E for the same two bytes, while the bridge
  // reads them as U+301C. The replacement makes Python write those bytes.
  EXPECT_EQ(made(COBJNI_NEW_STRING_SJIS, python_bytes("'\\u301c\\u65e5'.replace('\\u301c','\\uff5e').encode('cp932')")),
            u"\u301C日");
  EXPECT_EQ(made(COBJNI_NEW_STRING_SJIS, "A\x81"), u"");  // not Shift-JIS: an empty string
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_UNICODE_X, python_bytes("'caf\\u00e9  '.encode('utf-8')")), u"café");
  // Under locale 4 the _N entries read the high byte first, as the utf-16-be input needs; only the
  // STRTERM form drops the wide space at the end.
  COBJNI_SET_RUNTIME_LOCALE(4);
  std::string big = python_bytes("'AB\\u3000'.encode('utf-16-be')");
  EXPECT_EQ(made(COBJNI_NEW_STRING_UNICODE_N, big), u"AB\u3000");
  EXPECT_EQ(made(COBJNI_NEW_STRING_STRTERM_UNICODE_N, big), u"AB");
  COBJNI_SET_RUNTIME_LOCALE(0);
  // Under locale 0 the low byte comes first, so 00 41 becomes U+4100. The size of 4 is given
  // because the data starts with a zero byte, where a plain literal would end.
  EXPECT_EQ(made(COBJNI_NEW_STRING_UNICODE_N, std::string("\x00\x41\x00\x42", 4)), u"\u4100\u4200");
}

TEST_F(StringEntriesTest, TextsForTheCallerMatchPythonsCodecs) {
  jstring string = java_string(u"\u301C日本ｱ");
  char* sjis = COBJNI_GET_STRING_SJIS_CHARS(&string);
  ASSERT_NE(sjis, nullptr);
  std::string expected = python_bytes("'\\uff5e\\u65e5\\u672c\\uff71'.encode('cp932')");
  EXPECT_EQ(std::string(sjis), expected);
  // Seven bytes: two for each of the first three characters and one for the half-width katakana.
  EXPECT_EQ(COBJNI_GET_STRING_SJIS_LENGTH(&string), static_cast<int32_t>(expected.size()));
  COBJNI_RELEASE_STRING_CHARS(&string, &sjis);

  char* utf8 = COBJNI_GET_STRING_UNICODE_CHARS_X(&string);
  EXPECT_EQ(std::string(utf8), python_bytes("'\\u301c\\u65e5\\u672c\\uff71'.encode('utf-8')"));
  // Each of the four characters takes three bytes in UTF-8.
  EXPECT_EQ(COBJNI_GET_STRING_UNICODE_LENGTH_X(&string), 12);
  COBJNI_RELEASE_STRING_SJIS_CHARS(&string, &utf8);

  COBJNI_SET_RUNTIME_LOCALE(4);
  char* utf16 = COBJNI_GET_STRING_UNICODE_CHARS_N(&string);
  // Four units of two bytes. The size is given because UTF-16 text can contain zero bytes, which
  // would end a plain C string early.
  EXPECT_EQ(std::string(utf16, 8), python_bytes("'\\u301c\\u65e5\\u672c\\uff71'.encode('utf-16-be')"));
  // The text ends in a two-byte zero, which the length of 8 checked next does not count.
  EXPECT_EQ(utf16[8] | utf16[9], 0);
  EXPECT_EQ(COBJNI_GET_STRING_UNICODE_LENGTH_N(&string), 8);
  COBJNI_RELEASE_STRING_CHARS(&string, &utf16);
}

TEST_F(StringEntriesTest, BadInputGivesTheFailureValueAndNoCrash) {
  jstring none = nullptr;
  EXPECT_EQ(COBJNI_GET_STRING_SJIS_CHARS(&none), nullptr);
  EXPECT_TRUE(env_->ExceptionCheck());  // NullPointerException, not a crash in the VM
  // Cleared so that the next entry does not start with an exception already pending.
  env_->ExceptionClear();
  EXPECT_EQ(COBJNI_GET_STRING_UNICODE_LENGTH_N(nullptr), 0);
  env_->ExceptionClear();
  jstring result = nullptr;
  // The second value is INT_MIN, written as a subtraction because 2147483648 does not fit in an
  // int.
  for (int32_t length : {-1, -2147483647 - 1}) {
    EXPECT_EQ(COBJNI_NEW_STRING_SJIS("abc", &length, &result), -1);
    EXPECT_EQ(COBJNI_NEW_STRING_STRTERM_UNICODE_N("abc", &length, &result), -1);
  }
  int32_t zero = 0, three = 3;
  // A null address is accepted when the length is zero and gives an empty string; with length 3
  // the same address fails.
  EXPECT_EQ(COBJNI_NEW_STRING_STRTERM_SJIS_N(nullptr, &zero, &result), 0);
  EXPECT_EQ(env_->GetStringLength(result), 0);
  EXPECT_EQ(COBJNI_NEW_STRING_SJIS(nullptr, &three, &result), -1);
  EXPECT_EQ(COBJNI_NEW_STRING_UNICODE_N("A\0B", &three, &result), 0);  // odd byte count: whole units only
  EXPECT_EQ(env_->GetStringLength(result), 1);
  // A thread that is not attached gets the failure value; no JNI call is made.
  std::thread([] {
    jstring made = nullptr;
    int32_t length = 1;
    EXPECT_EQ(COBJNI_NEW_STRING_SJIS("a", &length, &made), -1);
    EXPECT_EQ(made, nullptr);
  }).join();
}

}  // namespace

namespace {

// Random texts, lengths and descriptor kinds through every converting entry:
// each gives a string, a code or null, and the sanitizers see no overrun.
TEST_F(StringEntriesTest, MutatedInputGivesACodeOrAStringNeverACrash) {
  using Entry = int32_t (*)(const char*, const int32_t*, jstring*);
  // The entries share one signature, so each round can give the same bytes and length to every one
  // of them.
  const Entry entries[] = {COBJNI_NEW_STRING_SJIS,          COBJNI_NEW_STRING_STRTERM_SJIS_X,
                           COBJNI_NEW_STRING_STRTERM_SJIS_N, COBJNI_NEW_STRING_UNICODE_X,
                           COBJNI_NEW_STRING_UNICODE_N,      COBJNI_NEW_STRING_STRTERM_UNICODE_X,
                           COBJNI_NEW_STRING_STRTERM_UNICODE_N};
  const std::string pieces[] = {"\x81", "\x81\x40", " ", "\xB1", "\xF0\x9F", "\xED\xA0\x80", "\x30\x00",
                                "\x00\x30", std::string(1, '\0'), "A", "\xFF"};
  // A fixed seed repeats the same inputs on every run, so the round number in a failure is enough
  // to find the case again.
  uint32_t seed = 12345;
  // Unsigned overflow wraps, which the generator relies on. The lowest eight bits are dropped
  // because they repeat after few steps; the result lies between 0 and 65535.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int round = 0; round < 400; ++round) {
    std::string data;
    for (uint32_t n = next() % 8; n > 0; --n) data += pieces[next() % std::size(pieces)];
    COBJNI_SET_RUNTIME_LOCALE(next() % 2 ? 4 : 2);
    // At most data.size(), so a valid length never reaches past the buffer, though it may cut a
    // character in two.
    int32_t length = static_cast<int32_t>(next() % (data.size() + 1));
    // About one round in eight gets a length from 0 down to -65535 instead.
    if (next() % 8 == 0) length = -static_cast<int32_t>(next());
    for (Entry entry : entries) {
      jstring result = nullptr;
      int32_t code = entry(data.data(), &length, &result);
      // The rule for every entry: code 0 comes with a string, a negative code with a null result.
      if (code == 0) {
        ASSERT_NE(result, nullptr);
        char* back = COBJNI_GET_STRING_SJIS_CHARS(&result);
        COBJNI_RELEASE_STRING_CHARS(&result, &back);
        env_->DeleteLocalRef(result);
      } else {
        EXPECT_LT(code, 0);
        EXPECT_EQ(result, nullptr);
      }
      // Checked after each entry, because an exception left behind would be pending during the
      // next entry's JNI calls.
      ASSERT_FALSE(env_->ExceptionCheck()) << round;
    }
    // Descriptors of any kind, in both forms.
    int32_t kinds[3] = {static_cast<int32_t>(next()) - 30000, static_cast<int32_t>(next() % 12),
                        javabridge::kObjectKind};
    const void* descriptors[] = {&kinds[0], &kinds[1], &kinds[2]};
    int64_t value = 0;
    const void* values[] = {&value, &value, nullptr};
    // The second form holds the same three descriptors, each followed directly by the address of
    // its value.
    const void* pairs[] = {&kinds[0], &value, &kinds[1], &value, &kinds[2], &value};
    EXPECT_TRUE(javabridge::build_arguments(3, descriptors, values, pairs));
    EXPECT_TRUE(javabridge::build_arguments(3, descriptors, values + 2, pairs));
  }
}

}  // namespace
