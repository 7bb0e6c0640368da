/*
 * Checks the registry calls as a caller sees them: opening, reading, changing, creating, deleting
 * and listing keys, and where the two roots live. The RegistryTest cases start from the text in
 * kMakersKeys, act through keys opened under the machine root, and judge changes by result codes
 * and often by the exact store text afterwards. The RegistryRootsTest cases set up their own
 * surroundings, since they depend on environment variables, on two stores side by side or on the
 * folder's mode.
 */
#include "platform/os/settings/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/settings/tests/scratch_registry.h"
#include "testing/scoped_env.h"

namespace platform::os {
namespace {

using registry_testing::ScratchRegistry;
using testing_support::ScopedEnv;
using R = RegistryResult;

// The maker's keys as a user would type them, one value damaged.
constexpr char kMakersKeys[] =
    "; local machine\n"
    "[SOFTWARE\\Karnell\\COBOL]\n"
    "\"EnvSetWindow\"=dword:00000001\n"
    "\"Path\"=sz:\"C:\\\\Karnell\\\\\"\n"
    "\"Broken\"=dword:not-a-number\n"
    "\"Empty\"=hex:\n"
    "[SOFTWARE\\Karnell\\COBOL\\Faultlauncher]\n"
    "\"OutputInfo\"=sz:\"1 1 1\"\n";

// The test library makes a new fixture object for each test and calls SetUp before its body, so
// each test starts from the same keys whatever another one changed.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { store_.write_store(kMakersKeys); }
  // Reports a failure without stopping the test, as a function that returns a value cannot use the
  // stopping assertions. A failed open gives back a key that is not open, and later calls through
  // it fail too.
  RegistryKey open(std::string_view path, KeyAccess access = KeyAccess::kReadWrite) {
    RegistryKey key;
    EXPECT_EQ(open_key(store_.machine(), path, access, key), R::kSuccess) << path;
    return key;
  }
  ScratchRegistry store_;
};

TEST_F(RegistryTest, OpenKeyFindsKeysWithoutRegardToCaseAndRefusesPathLikeNames) {
  // One byte over the longest name allowed. It is a named string because the table holds only a
  // view of it, so it must live as long as the table.
  const std::string too_long(kMaxKeyNameLength + 1, 'K');
  struct Case {
    std::string_view subkey;
    RegistryResult result;
  };
  // One backslash at the end is accepted, but one at the start or two together leave an empty name
  // and are refused. The name with a zero byte is given its length, 9, or the view would end at
  // "SOFT". Bad names give kBadName, not kNotFound.
  const Case cases[] = {
      {"SOFTWARE\\Karnell\\COBOL", R::kSuccess},
      {"Software\\KARNELL\\cobol", R::kSuccess},
      {"SOFTWARE\\Karnell\\COBOL\\", R::kSuccess},
      {"SOFTWARE\\Karnell", R::kSuccess},  // exists because keys below it do
      {"SOFTWARE\\Karnell\\COBOL\\Faultlauncher", R::kSuccess},
      {"", R::kSuccess},
      {"SOFTWARE\\Karnell\\Mirrane", R::kNotFound},
      {"SOFTWARE\\Karnell\\COBOLX", R::kNotFound},
      {"SOFTWARE\\..\\SOFTWARE", R::kBadName},
      {"SOFTWARE\\.", R::kBadName},
      {"SOFTWARE/Karnell", R::kBadName},
      {std::string_view("SOFT\0WARE", 9), R::kBadName},
      {"SOFTWARE\\\\Karnell", R::kBadName},
      {"\\SOFTWARE", R::kBadName},
      {too_long, R::kBadName},
  };
  for (const auto& c : cases) {
    RegistryKey key;
    EXPECT_EQ(open_key(store_.machine(), c.subkey, KeyAccess::kRead, key), c.result) << c.subkey;
    EXPECT_EQ(key.open, c.result == R::kSuccess) << c.subkey;
  }
  // Opening relative to an opened key, and through a key never opened.
  RegistryKey karnell = open("SOFTWARE\\Karnell"), key;
  // The path is taken from the opened key, so "cobol" is looked for below SOFTWARE\Karnell.
  EXPECT_EQ(open_key(karnell, "cobol\\faultlauncher", KeyAccess::kRead, key), R::kSuccess);
  // A key that no call has opened is refused before it can stand for a root.
  EXPECT_EQ(open_key(RegistryKey{}, "SOFTWARE", KeyAccess::kRead, key), R::kInvalidHandle);
}

TEST_F(RegistryTest, QueryValueGivesSizesAndMoreDataAsCallersExpect) {
  RegistryKey cobol = open("SOFTWARE\\Karnell\\COBOL", KeyAccess::kRead);
  const std::string path_bytes("C:\\Karnell\\\0", 12);
  struct Case {
    std::string_view name;
    int buffer;  // bytes offered; -1 asks for the size only
    RegistryResult result;
    uint32_t size;
    uint32_t type;
    std::string data;
  };
  // "Path" is 11 characters and a closing zero, 12 bytes in all. With room for 4 the call gives
  // kMoreData and still sets the size to 12, so a caller can make a buffer of that size and ask
  // again.
  const Case cases[] = {
      {"EnvSetWindow", 4, R::kSuccess, 4, kValueNumber, std::string("\1\0\0\0", 4)},
      {"envsetwindow", 8, R::kSuccess, 4, kValueNumber, std::string("\1\0\0\0", 4)},
      {"Path", -1, R::kSuccess, 12, kValueString, ""},
      {"Path", 4, R::kMoreData, 12, kValueString, ""},
      {"Path", 12, R::kSuccess, 12, kValueString, path_bytes},
      {"Empty", 0, R::kSuccess, 0, kValueBinary, ""},
      {"Missing", 4, R::kNotFound, 99, 99, ""},
      {"Broken", 4, R::kNotFound, 99, 99, ""},  // damaged: never guessed
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    // 99 is a mark that no call here should produce. If the type is still 99 afterwards, the call
    // left it alone, as it must when the value is not found.
    uint32_t size = c.buffer < 0 ? 99 : static_cast<uint32_t>(c.buffer), type = 99;
    EXPECT_EQ(query_value(cobol, c.name, &type, c.buffer < 0 ? nullptr : buffer, &size), c.result) << c.name;
    // A value not found leaves the size as the caller passed it, so these rows are compared with
    // the buffer size and their own size column is not used.
    EXPECT_EQ(size, c.result == R::kNotFound ? static_cast<uint32_t>(c.buffer) : c.size) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    if (!c.data.empty()) {
      EXPECT_EQ(std::string(buffer, size), c.data) << c.name;
    }
  }
  char buffer[4];
  // A buffer without a size is refused, since the call could not know how much room there is. With
  // neither, the call only tells whether the value exists.
  EXPECT_EQ(query_value(cobol, "Path", nullptr, buffer, nullptr), R::kInvalidParameter);
  EXPECT_EQ(query_value(cobol, "Path", nullptr, nullptr, nullptr), R::kSuccess);
  EXPECT_EQ(query_value(RegistryKey{}, "Path", nullptr, nullptr, nullptr), R::kInvalidHandle);
}

TEST_F(RegistryTest, ChangesNeedAKeyOpenedForWritingAndAKeyThatStillExists) {
  RegistryKey reader = open("SOFTWARE\\Karnell\\COBOL", KeyAccess::kRead);
  RegistryKey writer = open("SOFTWARE\\Karnell\\COBOL");
  RegistryKey made;
  struct Case {
    const char* what;
    RegistryResult result;
    RegistryResult expected;
  };
  // The calls run while the table is being filled, in the order written, so all of them are over
  // before the store text is compared below.
  const Case cases[] = {
      {"set through reader", set_value(reader, "X", kValueNumber, "1234"), R::kAccessDenied},
      {"delete value through reader", delete_value(reader, "Path"), R::kAccessDenied},
      {"create through reader", create_key(reader, "Sub", KeyAccess::kRead, made, nullptr), R::kAccessDenied},
      {"delete key through reader", delete_key(reader, "Faultlauncher"), R::kAccessDenied},
      {"delete missing value", delete_value(writer, "Missing"), R::kNotFound},
      {"delete damaged value", delete_value(writer, "Broken"), R::kNotFound},
      {"set through key never opened", set_value(RegistryKey{}, "X", kValueNumber, "1234"), R::kInvalidHandle},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(store_.store_text(), kMakersKeys);  // refused changes write nothing

  // A key deleted under an open handle.
  RegistryKey launcher = open("SOFTWARE\\Karnell\\COBOL\\Faultlauncher");
  // The delete goes through another key and another spelling, while "launcher" stays open. An open
  // key does not keep the stored key alive: each later call through it gives kKeyDeleted.
  ASSERT_EQ(delete_key(writer, "FAULTLAUNCHER"), R::kSuccess);
  uint32_t size = 0;
  EXPECT_EQ(query_value(launcher, "OutputInfo", nullptr, nullptr, &size), R::kKeyDeleted);
  EXPECT_EQ(set_value(launcher, "OutputInfo", kValueString, std::string("1\0", 2)), R::kKeyDeleted);
  std::string name;
  EXPECT_EQ(enum_key(launcher, 0, name), R::kKeyDeleted);
  // Creating below a deleted key must not bring it back, although create_key makes missing keys
  // above when it starts from one that exists.
  EXPECT_EQ(create_key(launcher, "Extension", KeyAccess::kRead, made, nullptr), R::kKeyDeleted);
}

TEST_F(RegistryTest, SetValueReplacesWithoutRegardToCaseAndKeepsUnreadableLines) {
  RegistryKey cobol = open("SOFTWARE\\Karnell\\COBOL");
  ASSERT_EQ(set_value(cobol, "ENVSETWINDOW", kValueNumber, std::string("\2\0\0\0", 4)), R::kSuccess);
  ASSERT_EQ(set_value(cobol, "Ver", kValueString, std::string("V02.0L30\0", 9)), R::kSuccess);
  ASSERT_EQ(delete_value(cobol, "path"), R::kSuccess);
  // The name keeps the case it was created with; the new value follows the
  // others; the damaged line and the comment stay as the user wrote them.
  EXPECT_EQ(store_.store_text(),
            "; local machine\n"
            "[SOFTWARE\\Karnell\\COBOL]\n"
            "\"EnvSetWindow\"=dword:00000002\n"
            "\"Broken\"=dword:not-a-number\n"
            "\"Empty\"=hex:\n"
            "\"Ver\"=sz:\"V02.0L30\"\n"
            "[SOFTWARE\\Karnell\\COBOL\\Faultlauncher]\n"
            "\"OutputInfo\"=sz:\"1 1 1\"\n");
  // A write that fails leaves the store as it was.
  ScopedEnv fault("COBPLAT_FAULT", "registry_write");
  // Read again here because the changes above have already altered the store; kMakersKeys would no
  // longer match.
  std::string before = store_.store_text();
  EXPECT_EQ(set_value(cobol, "Ver", kValueString, std::string("V03\0", 4)), R::kIoFailed);
  EXPECT_EQ(store_.store_text(), before);
}

TEST_F(RegistryTest, CreateAndDeleteKeysKeepTheKeysAbove) {
  RegistryKey root = store_.machine(), key;
  bool created = false;
  // Two keys are missing, JustinTimeDebug and Local, and one call makes both. The flag tells that
  // the last key of the path is new.
  ASSERT_EQ(create_key(root, "software\\karnell\\cobol\\JustinTimeDebug\\Local", KeyAccess::kReadWrite, key, &created),
            R::kSuccess);
  EXPECT_TRUE(created);
  // The keys above that had no line of their own get one, spelled as the store spells them.
  EXPECT_NE(store_.store_text().find("\n[SOFTWARE\\Karnell]\n"), std::string::npos);
  // Names already in the store keep its spelling and new ones take the caller's, so "cobol" is
  // written as COBOL. The line ends around the header make sure a whole line matched.
  EXPECT_NE(store_.store_text().find("\n[SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local]\n"), std::string::npos);
  // Creating a key that exists opens it with the access asked for and sets the flag to false,
  // which was true from the call before.
  ASSERT_EQ(create_key(root, "SOFTWARE\\Karnell\\COBOL\\JUSTINTIMEDEBUG", KeyAccess::kRead, key, &created),
            R::kSuccess);
  EXPECT_FALSE(created);
  EXPECT_FALSE(key.writable);
  EXPECT_EQ(create_key(root, "A\\..\\B", KeyAccess::kRead, key, &created), R::kBadName);
  // A key whose name holds a bar, as tool keys do.
  ASSERT_EQ(create_key(root, "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1\\Extension\\Win32|ZIVE|",
                       KeyAccess::kReadWrite, key, &created),
            R::kSuccess);

  struct Case {
    std::string_view subkey;
    RegistryResult result;
  };
  // The order matters, as each row acts on what the earlier ones left. Extension can go only after
  // the key below it is gone, and the second delete of that key finds nothing. An empty name would
  // mean the key itself and is refused.
  const Case deletions[] = {
      {"SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug", R::kAccessDenied},  // has subkeys
      {"SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1\\Extension\\WIN32|zive|", R::kSuccess},
      {"SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1\\Extension\\Win32|ZIVE|", R::kNotFound},
      {"SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1\\Extension", R::kSuccess},
      {"", R::kInvalidParameter},
      {"SOFTWARE/Karnell", R::kBadName},
  };
  for (const auto& c : deletions) EXPECT_EQ(delete_key(root, c.subkey), c.result) << c.subkey;
  // The keys the creation made above the deleted ones remain.
  open("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1");
  EXPECT_EQ(open_key(root, "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local\\1\\Extension", KeyAccess::kRead, key),
            R::kNotFound);
}

TEST_F(RegistryTest, EnumerationOrdersSubkeysByNameAndValuesAsStored) {
  RegistryKey root = store_.machine(), key;
  // "a\x" finds the "A" made before it and adds "x" below, so no second "a" appears. "x" is not
  // listed either, because only direct subkeys are.
  for (const char* name : {"b", "A", "C", "a\\x"}) ASSERT_EQ(create_key(root, name, KeyAccess::kRead, key, nullptr), R::kSuccess);
  std::vector<std::string> names;
  std::string name;
  for (uint32_t i = 0; enum_key(root, i, name) == R::kSuccess; ++i) names.push_back(name);
  // The order ignores case: by byte value "b" would come last.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "C", "SOFTWARE"}));
  EXPECT_EQ(enum_key(root, 4, name), R::kNoMoreItems);

  RegistryKey cobol = open("SOFTWARE\\Karnell\\COBOL");
  std::vector<std::string> values;
  StoredValue value;
  for (uint32_t i = 0; enum_value(cobol, i, value) == R::kSuccess; ++i) values.push_back(value.name);
  EXPECT_EQ(values, (std::vector<std::string>{"EnvSetWindow", "Path", "Empty"}));  // the damaged one is left out
  // The unreadable line takes no index, so "Empty" is number 2 and number 3 is past the end.
  EXPECT_EQ(enum_value(cobol, 3, value), R::kNoMoreItems);
  EXPECT_EQ(enum_value(open("SOFTWARE"), 0, value), R::kNoMoreItems);  // a key with no section of its own
}

TEST(RegistryRootsTest, RootsLiveWhereTheSettingsSayOrUnderHomeAndTheSystemFolder) {
  ScopedEnv machine("COBPLAT_REGISTRY_MACHINE", "/srv/machine");
  ScopedEnv user("COBPLAT_REGISTRY_USER", nullptr);
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(registry_root(RegistryRoot::kLocalMachine).folder, "/srv/machine");
  EXPECT_EQ(registry_root(RegistryRoot::kCurrentUser).folder, "/home/someone/.config/cobrt/registry");
  // An empty setting counts as none, and the system folder is used.
  ScopedEnv no_machine("COBPLAT_REGISTRY_MACHINE", "");
  EXPECT_EQ(registry_root(RegistryRoot::kLocalMachine).folder, "/etc/cobrt/registry");
}

TEST(RegistryRootsTest, TheRootsAreSeparateStores) {
  ScratchRegistry store;
  RegistryKey user = registry_root(RegistryRoot::kCurrentUser), key;
  ASSERT_EQ(create_key(user, "Software\\Karnell\\COBOL\\RTS_ENVIRONMENT\\PRINTER_MODE", KeyAccess::kReadWrite, key,
                       nullptr),
            R::kSuccess);
  ASSERT_EQ(set_value(key, "Printer 1", kValueString, std::string("H\0", 2)), R::kSuccess);
  // The name was created under the user's root only, so the machine's store must not know it.
  EXPECT_EQ(open_key(store.machine(), "Software", KeyAccess::kRead, key), R::kNotFound);
}

TEST(RegistryRootsTest, AFolderThatCannotBeWrittenDeniesWriting) {
  // Permission bits do not stop the superuser, so the denials below would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes any folder";
  ScratchRegistry store;
  store.write_store("[SOFTWARE]\n");
  std::string folder = store.machine().folder;
  // The store file has to be written before this, as the folder takes no new files afterwards.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  RegistryKey key;
  // The denial comes when the key is opened for writing, not at the first change. Reading the same
  // key still works.
  EXPECT_EQ(open_key(store.machine(), "SOFTWARE", KeyAccess::kReadWrite, key), R::kAccessDenied);
  EXPECT_EQ(open_key(store.machine(), "SOFTWARE", KeyAccess::kRead, key), R::kSuccess);
  EXPECT_EQ(set_value(store.machine(), "X", kValueString, std::string("x\0", 2)), R::kAccessDenied);
  // Gives the folder its write permission back, without which the files in it could not be
  // removed. The checks above do not stop the test, so this line is reached even when one fails.
  chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace platform::os
