// The shared services of the web libraries: keyed lists, the shared table,
// text-file codes, code conversion (held to Python's codecs) and the
// one-shot iconv call through the outside library.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/os/files/file.h"
#include "platform/os/memory/heap.h"
#include "platform/os/settings/registry.h"
#include "testing/local_processes.h"
#include "testing/tree_paths.h"
#include "web/frame/request_lifecycle.h"
#include "web/services/charcode.h"
#include "web/services/iconv_call.h"
#include "web/services/keyed_list.h"
#include "web/services/private_heaps.h"
#include "web/services/shared_table.h"
#include "web/services/text_codes.h"
#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;
using namespace websub;

// Built from the stored length and not from the zero byte, so a key of any content compares whole.
std::string key_of(const WBSUB_KEYED_ENTRY* e) { return std::string(e->key, e->key_length); }
std::string value_of(const WBSUB_KEYED_ENTRY* e) { return std::string(e->value, e->value_length); }

// The last argument of find and delete is the occurrence among the matching entries, counted from
// 1, not a position in the list.
TEST(KeyedListTest, RepeatedKeysKeepTheirOrderAndDeleteByOccurrence) {
  WBSUB_KEYED_LIST* list = keyed_list_create();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(keyed_list_has_entries(list), 0);
  for (auto [k, v] : {std::pair{"a", "1"}, {"b", "2"}, {"a", "3"}}) ASSERT_EQ(keyed_list_append(list, k, 1, v, 1), 0);
  EXPECT_EQ(value_of(keyed_list_find_key(list, "a", 1, 2)), "3") << "the second \"a\" is the third entry";
  EXPECT_EQ(keyed_list_find_key(list, "a", 1, 3), nullptr);
  EXPECT_EQ(key_of(keyed_list_find_value(list, "2", 1, 1)), "b");
  EXPECT_EQ(keyed_list_find_key(list, "ab", 2, 1), nullptr) << "length counts";
  // Puts the cursor on the first entry, which the deletion below then removes.
  ASSERT_EQ(keyed_list_first(list), list->first);
  EXPECT_EQ(keyed_list_delete_key(list, "a", 1, 1), 0);
  EXPECT_EQ(list->cursor, nullptr) << "the cursor pointed at the deleted entry";
  // A key that is not there gives 1, which differs from the code for a null list.
  EXPECT_EQ(keyed_list_delete_key(list, "zz", 2, 1), 1);
  std::vector<std::string> left;
  // The deletion cleared the cursor, so the walk begins again with keyed_list_first. The remaining
  // entries keep their order.
  for (auto* e = keyed_list_first(list); e; e = keyed_list_next(list)) left.push_back(key_of(e) + value_of(e));
  EXPECT_EQ(left, (std::vector<std::string>{"b2", "a3"}));
  EXPECT_EQ(keyed_list_first(list)->key[1], '\0') << "a zero byte after every key";
  EXPECT_EQ(keyed_list_destroy(list), 0);
  EXPECT_EQ(keyed_list_destroy(nullptr), WBSUB_LIST_NO_LIST);
  EXPECT_EQ(keyed_list_has_entries(nullptr), WBSUB_LIST_NO_LIST);
  EXPECT_EQ(keyed_list_append(nullptr, "a", 1, "b", 1), WBSUB_LIST_NO_LIST);
}

// The longest key or bounded value is 8191 bytes; 8192 is refused with a code of its own for each.
// The unbounded append lifts the limit for the value.
TEST(KeyedListTest, KeysAndValuesStayBelow8192BytesExceptUnboundedValues) {
  WBSUB_KEYED_LIST* list = keyed_list_create();
  std::string big(8192, 'x');
  EXPECT_EQ(keyed_list_append(list, "k", 1, big.data(), 8191), 0);
  EXPECT_EQ(keyed_list_append(list, "k", 1, big.data(), 8192), WBSUB_LIST_VALUE_TOO_LONG);
  EXPECT_EQ(keyed_list_append(list, big.data(), 8192, "v", 1), WBSUB_LIST_KEY_TOO_LONG);
  EXPECT_EQ(keyed_list_append_unbounded(list, "k", 1, big.data(), 8192), 0);
  // string_record works with a heap held by the caller: it starts as null, serves both calls and
  // is destroyed by the caller at the end.
  platform::os::Heap* holder = nullptr;
  WBSUB_STRING_RECORD record{};
  EXPECT_EQ(string_record(&holder, big.data(), 8192, &record), WBSUB_LIST_VALUE_TOO_LONG);
  EXPECT_EQ(string_record(&holder, "dir", 3, &record), 0);
  // Reads one byte past the length to show the zero byte behind the copied text.
  EXPECT_EQ(std::string(record.address, record.length + 1), std::string("dir\0", 4));
  destroy_private_heap(holder);
  keyed_list_destroy(list);
}

TEST(SharedTableTest, KeysShareAChainByTheirRemainder) {
  // A name of 64 characters is too long, and no table is made.
  EXPECT_EQ(shared_table_create(std::string(64, 'n').c_str(), 7), nullptr);
  WBSUB_SHARED_TABLE* table = shared_table_create("SESSIONS-00000000042", 1021);
  ASSERT_NE(table, nullptr);
  // The chain is the key modulo the table's size: 1026 % 1021 is 5, so both keys land in chain 5.
  EXPECT_EQ(shared_table_chain(table, 5), shared_table_chain(table, 1026));
  int five = 5, other = 1026;
  EXPECT_EQ(shared_table_insert(table, 5, &five), 0);
  EXPECT_EQ(shared_table_insert(table, 1026, &other), 0);
  // An insert under an existing key answers 1 and changes nothing: the get below still returns
  // &five. The table hands back the very pointers it was given.
  EXPECT_EQ(shared_table_insert(table, 5, &other), 1) << "the key exists";
  EXPECT_EQ(shared_table_get(table, 5), &five);
  EXPECT_EQ(shared_table_get(table, 1026), &other);
  // set works only on a key that is present; for an absent one it answers 2 and adds nothing, as
  // the lookup confirms.
  EXPECT_EQ(shared_table_set(table, 6, &five), 2);
  EXPECT_EQ(shared_table_lookup(table, 6), 2);
  // Removal returns the stored pointer, so the caller can dispose of what it points to.
  EXPECT_EQ(shared_table_remove(table, 5), &five);
  EXPECT_EQ(shared_table_lookup(table, 5), 2);
  EXPECT_EQ(shared_table_lookup(table, 1026), 1) << "the other entry of the chain stays";
  EXPECT_EQ(shared_table_destroy(table), 0);
}

TEST(SharedTableTest, FindAndHoldKeepsTheChainFromOtherThreadsUntilRelease) {
  WBSUB_SHARED_TABLE* table = shared_table_create("HOLD", 3);
  int value = 1;
  ASSERT_EQ(shared_table_insert(table, 4, &value), 0);
  // Key 9 belongs to chain 0 (9 % 3). Since the key is absent nothing stays held, and there is no
  // release to make for it.
  EXPECT_EQ(shared_table_find_and_hold(table, 9), 2) << "absent: not held";
  ASSERT_EQ(shared_table_find_and_hold(table, 4), 0);
  // The hold must let its own thread in again, or this call would wait for itself.
  EXPECT_EQ(shared_table_set(table, 4, &value), 0) << "the holder may use its chain";
  std::atomic<bool> removed{false};
  std::thread other([&] {
    // Key 1 is not in the table, but 1 % 3 and 4 % 3 are both 1, so the removal waits for the held
    // chain.
    shared_table_remove(table, 1);  // chain 1, as key 4
    removed = true;
  });
  std::this_thread::yield();
  // Also true if the other thread has not started yet, so this check cannot fail through timing
  // alone.
  EXPECT_FALSE(removed.load());
  // The release has to come before the join; otherwise each thread would wait for the other.
  shared_table_release(table, 4);
  other.join();
  EXPECT_TRUE(removed.load());
  shared_table_destroy(table);
}

TEST(TextCodesTest, FileCodeComesFromItsMark) {
  // FF FE gives code '7', EF BB BF gives '6', and a file without a mark gives '1'. A file that
  // holds nothing but its mark counts as empty. After a mark reading goes on behind it; without
  // one it goes back to position 0, so no text is lost.
  struct Case {
    std::string bytes;
    char code;
    int32_t empty;
    uint64_t position;  // where reading goes on
  } cases[] = {
      {"", '1', 1, 0},          {"A", '1', 0, 0},         {"\xFF\xFE", '7', 1, 2}, {"AB", '1', 0, 0},
      {"\xFF\xFE" "A", '7', 0, 2}, {"\xEF\xBB\xBFxyz", '6', 0, 3}, {"abcd", '1', 0, 0},
  };
  testing_support::TempDir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::string path = folder.file("t.txt");
    { std::ofstream(path, std::ios::binary) << c.bytes; }
    auto file = platform::os::file_open(path, platform::os::kAccessRead, platform::os::kShareRead,
                                        platform::os::Disposition::kOpenExisting);
    // Zeroed and not set up by init_request, so the default code does not depend on a product
    // setting.
    WBSUB_WORK_AREA work{};
    int32_t empty = -1;
    EXPECT_EQ(WBSUB_DETECT_FILE_CODE(&work, file, &empty), c.code);
    EXPECT_EQ(empty, c.empty);
    uint64_t position = 0;
    // A seek by 0 from the current place moves nothing and reports the position.
    platform::os::file_seek(file, 0, platform::os::SeekFrom::kCurrent, &position);
    EXPECT_EQ(position, c.position);
    platform::os::file_close(file);
  }
}

TEST(TextCodesTest, JapaneseProductDefaultsToShiftJis) {
  testing_support::TempDir folder;
  std::string path = folder.file("t.txt");
  { std::ofstream(path, std::ios::binary) << "plain"; }
  int context = 0;
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = &context;
  as_program([&] {
    // init_request makes the difference: unmarked text gave '1' with the bare work area above and
    // gives '3' here.
    ASSERT_EQ(init_request(&work), 0);
    auto file = platform::os::file_open(path, platform::os::kAccessRead, platform::os::kShareRead,
                                        platform::os::Disposition::kOpenExisting);
    int32_t empty = 0;
    EXPECT_EQ(WBSUB_DETECT_FILE_CODE(&work, file, &empty), '3');
    platform::os::file_close(file);
    free_request(&work);
  });
}

// What Python's codecs make of `text_utf8` in `codec`, an unmappable
// character written as "_".
std::string python_encoding(const std::string& text_utf8, const std::string& codec) {
  // The text goes to Python as hex digits, so neither the shell's quoting nor its locale can
  // change a byte.
  std::string hex;
  for (unsigned char c : text_utf8) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return testing_support::command_output(
      "python3 -c \"import codecs,sys; codecs.register_error('u', lambda e: ('_', e.end)); "
      "sys.stdout.buffer.write(bytes.fromhex('" + hex + "').decode('utf-8').encode('" + codec + "', 'u'))\"");
}

// Lengths are counted in units of the encoding, not in bytes: "plain ASCII" in UCS-2 is 22 bytes
// and is passed as 11. The same factor turns the output length back into bytes.
TEST(CharcodeTest, ConversionsAgreeWithPythonsCodecs) {
  const std::string texts[] = {"plain ASCII", "日本語のテキスト", "ｱｲｳｴｵ half-width", "①②③ and ～", "€uro ✓"};
  struct Mode {
    int32_t mode;
    const char* from;
    const char* to;
    int unit_in, unit_out;
  } modes[] = {
      {kUtf8ToSjis, "utf-8", "cp932", 1, 1},    {kUtf8ToUcs2, "utf-8", "utf-16-le", 1, 2},
      {kSjisToUtf8, "cp932", "utf-8", 1, 1},    {kSjisToUcs2, "cp932", "utf-16-le", 1, 2},
      {kUcs2ToUtf8, "utf-16-le", "utf-8", 2, 1}, {kUcs2ToSjis, "utf-16-le", "cp932", 2, 1},
  };
  WBSUB_WORK_AREA work{};
  for (const auto& text : texts) {
    for (const auto& m : modes) {
      SCOPED_TRACE(text + " mode " + std::to_string(m.mode));
      std::string input = python_encoding(text, m.from);
      // An underscore that the text itself lacks means that the source encoding cannot hold the
      // text. "€uro ✓" has no Shift-JIS form, for instance, so the modes that read Shift-JIS skip
      // it.
      if (input.find('_') != std::string::npos && text.find('_') == std::string::npos) continue;  // no source form
      std::string expected = python_encoding(text, m.to);
      char output[512];
      int32_t length = 0;
      ASSERT_EQ(WBSUB_CONVERT_CHARCODE(&work, input.data(), int32_t(input.size() / m.unit_in), output,
                                       int32_t(sizeof output / m.unit_out), &length, m.mode, false),
                0);
      // An unmappable character must come out as "_" from the library too: "€uro ✓" to Shift-JIS
      // is "_uro _".
      EXPECT_EQ(std::string(output, size_t(length) * m.unit_out), expected);
    }
  }
}

TEST(CharcodeTest, RefusalsAndTheirCodes) {
  int context = 0;
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = &context;
  as_program([&] {
    ASSERT_EQ(init_request(&work), 0);
    char output[16];
    // Starts at -1, so the 0 expected below can only have been written by the call.
    int32_t length = -1;
    // Empty input is a success with length 0, not a refusal.
    EXPECT_EQ(WBSUB_CONVERT_CHARCODE(&work, "x", 0, output, 16, &length, kSjisToUtf8, true), 0);
    EXPECT_EQ(length, 0);
    struct Case {
      std::string input;
      int32_t mode, size, code;
    } cases[] = {
        {"\x81", kSjisToUcs2, 16, 3202},          // a lead byte alone
        {"\xFF\xFE\xFD", kUtf8ToUcs2, 16, 3200},  // no UTF-8
        {"abcdef", kSjisToUtf8, 4, 3203},         // longer than the output
        {"abc", 99, 16, 0},                       // no such mode: nothing converted
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mode);
      // Cleared before each call, because the last case expects the code to stay 0 although the
      // call returns -1.
      work.WBSUB_RESULT = 0;
      EXPECT_EQ(WBSUB_CONVERT_CHARCODE(&work, c.input.data(), int32_t(c.input.size()), output, c.size, &length,
                                       c.mode, true),
                -1);
      EXPECT_EQ(length, 0);
      EXPECT_EQ(work.WBSUB_RESULT, c.code);
    }
    free_request(&work);
  });
}

class IconvTest : public testing::Test {
 protected:
  testing_support::TempDir registry_;
  testing_support::TempDir install_;
  // Points the machine settings at a new empty folder. It is declared after registry_, whose path
  // it needs, and is undone before that folder goes. Until install_folder writes a value there is
  // no install folder, and the fallback name is used.
  testing_support::ScopedEnv machine_{"COBPLAT_REGISTRY_MACHINE", registry_.path().c_str()};

  void install_folder(const std::string& folder) {
    using namespace platform::os;
    RegistryKey key;
    ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\VANTOR\\Vantor",
                         KeyAccess::kReadWrite, key, nullptr),
              RegistryResult::kSuccess);
    // The stored value includes its zero byte, hence the size plus one.
    ASSERT_EQ(set_value(key, "insdir", 1, std::string_view(folder.c_str(), folder.size() + 1)),
              RegistryResult::kSuccess);
  }
  // Each call must set `length`, a failing one too, since the output string is built from it.
  int32_t convert(const std::string& from, const std::string& to, const std::string& input, std::string* out) {
    char output[kIconvOutput];
    int32_t length = -1;
    const char* at = input.data();
    int32_t result = WBSUB_ICONV(from.c_str(), to.c_str(), &at, int32_t(input.size()), output, &length);
    *out = std::string(output, size_t(length));
    return result;
  }
};

// The code name "S90" stands for the same bytes as EUC-JP, which is checked against both Python
// and glibc's iconv; the octal escapes there are the bytes of `sjis`.
TEST_F(IconvTest, FallbackNameConvertsEucAndShiftJisAsGlibcDoes) {
  std::string sjis = "\x93\xfa\x96\x7b\x8c\xea", out;
  ASSERT_EQ(convert("SJIS", "S90", sjis, &out), 0);
  EXPECT_EQ(out, python_encoding("日本語", "euc-jp"));
  EXPECT_EQ(out, testing_support::command_output("printf '\\223\\372\\226\\173\\214\\352' | iconv -f CP932 -t EUC-JP"));
  std::string back;
  ASSERT_EQ(convert("S90", "SJIS", out, &back), 0);
  EXPECT_EQ(back, sjis);
  // One byte more than the output holds: the first 1024 are delivered and the result says that the
  // text was cut. An unknown code name delivers nothing.
  std::string long_text(1025, 'a');
  EXPECT_EQ(convert("SJIS", "S90", long_text, &out), WBSUB_ICONV_CUT);
  EXPECT_EQ(out, std::string(1024, 'a'));
  EXPECT_EQ(convert("SJIS", "NO-SUCH-CODE", sjis, &out), WBSUB_ICONV_FAILED);
  EXPECT_EQ(out, "");
}

TEST_F(IconvTest, InstallFolderOfTheSettingsStoreComesFirst) {
  std::string out;
  // A library there without the iconv entries: found, and refused.
  std::filesystem::copy_file(testing_support::built("bin/libwebmsgen.so"), install_.file("libvantoriconv.so"));
  // The folder is stored with its closing slash.
  install_folder(install_.path().string() + "/");
  // A library that is found but lacks the entries ends the search: the call fails and the fallback
  // name is not tried.
  EXPECT_EQ(convert("SJIS", "S90", "abc", &out), WBSUB_ICONV_FAILED);
  // The real one there converts.
  std::filesystem::remove(install_.file("libvantoriconv.so"));
  std::filesystem::copy_file(testing_support::built("bin/libiconvbridge.so"), install_.file("libvantoriconv.so"));
  EXPECT_EQ(convert("SJIS", "S90", "abc", &out), 0);
  EXPECT_EQ(out, "abc");
  // A folder the file is not in, or one too long for the value: the fallback name.
  install_folder(install_.path().string() + "/missing/");
  // When the file cannot be found in the folder, the fallback name is tried and the conversion
  // succeeds.
  EXPECT_EQ(convert("SJIS", "S90", "abc", &out), 0);
  install_folder("/" + std::string(600, 'd') + "/");
  EXPECT_EQ(convert("SJIS", "S90", "abc", &out), 0);
}

TEST_F(IconvTest, NeitherLibraryGives3900) {
  // No install folder is set in this test, and the fault makes loading the fallback library fail,
  // so neither way is left.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libiconvbridge.so");
  std::string out;
  EXPECT_EQ(convert("SJIS", "S90", "abc", &out), WBSUB_ICONV_FAILED);
  EXPECT_EQ(out, "");
}

}  // namespace
