/*
 * Drives the option service through its ANSI and wide entry points and checks result codes, copied
 * bytes and side effects on the process environment. A plain query looks first at the run unit's
 * own options and then at the environment, while other modes address one table or source. Setting,
 * looking up and deleting work on the tables directly, and a load exports the tables into the
 * environment, where values remain after the store has ended. Options of a run unit belong to the
 * thread that holds it, so they need a run control block for as long as they are used.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <thread>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/child_exit.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;

// One code covers every refusal tested here: a missing value, an empty name, an unknown mode or
// table and an unknown function. A caller cannot tell them apart by the result.
constexpr int32_t kAbsent = -1;

class OptionServiceTest : public CoreTest {
 protected:
  // The base class has to run first, because the run unit is fetched through pcb_.
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
  }
  void TearDown() override {
    // The run unit's options have to go while its control block still exists: this function ends
    // the whole run when the thread has no run unit. That is why GRCB_FREE comes after it.
    QTR1AENV(pcb_, OPTION_RELEASE_RUN_UNIT, nullptr, nullptr, 0, 0, 0, 0);
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
    // As STOP RUN does after the run unit's services have ended.
    if (rcb_->heap != nullptr) QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  // An ANSI query: the bytes copied, or "<n>" for a negative result n.
  std::string get(const std::string& name, int32_t mode = 0, int32_t extra = 0, int32_t size = 64) {
    // The buffer is filled with '#' so that bytes the service did not write would show up in a
    // comparison if the returned length were too large.
    std::string buffer(static_cast<size_t>(size), '#');
    int32_t result = QTR1AENV(pcb_, OPTION_GET, name.data(), buffer.data(), static_cast<int32_t>(name.size()), size,
                              mode, extra);
    if (result < 0) return "<" + std::to_string(result) + ">";
    return buffer.substr(0, static_cast<size_t>(result));
  }

  // The name length and buffer size are passed in bytes, hence the doubling and sizeof, but the
  // result counts UTF-16 units and can be used as a string length directly.
  std::u16string get_wide(const std::u16string& name, int32_t mode = 0) {
    char16_t buffer[64];
    int32_t result = QTR1AENW(pcb_, OPTION_GET, name.data(), buffer, static_cast<int32_t>(name.size() * 2),
                              sizeof buffer, mode, 0);
    if (result < 0) return u"<absent>";
    return std::u16string(buffer, static_cast<size_t>(result));
  }

  // Table functions take the store's own UTF-8.
  int32_t set(int32_t table, const std::string& key, const std::string& value, int32_t extra = 0) {
    // The value parameter is not const because queries use it as their output buffer; the cast
    // serves the shared signature. The result is 32767 for a new key, 0 when an existing value was
    // replaced and -1 when the set was refused.
    return QTR1AENV(pcb_, OPTION_SET, key.data(), const_cast<char*>(value.data()), static_cast<int32_t>(key.size()),
                    static_cast<int32_t>(value.size()), table, extra);
  }
  // Reads one table and never falls back to the environment, unlike get() with mode 0. An absent
  // key gives "<absent>", so it stays distinct from an empty value.
  std::string look_up(int32_t table, const std::string& key, int32_t extra = 0, int32_t size = 64) {
    std::string buffer(static_cast<size_t>(size), '#');
    int32_t result = QTR1AENV(pcb_, OPTION_LOOKUP, key.data(), buffer.data(), static_cast<int32_t>(key.size()), size,
                              table, extra);
    if (result < 0) return "<absent>";
    return buffer.substr(0, static_cast<size_t>(result));
  }
  // Gives 0 when the key was found and removed, and -1 when there was nothing to remove.
  int32_t remove(int32_t table, const std::string& key, int32_t extra = 0) {
    return QTR1AENV(pcb_, OPTION_DELETE, key.data(), nullptr, static_cast<int32_t>(key.size()), 0, table, extra);
  }
  // Gives 0 both for a new option and for a replaced one, unlike set(), which tells the two apart.
  int32_t set_run_unit(const std::string& name, const std::string& value) {
    return QTR1AENV(pcb_, OPTION_SET_RUN_UNIT, name.data(), const_cast<char*>(value.data()),
                    static_cast<int32_t>(name.size()), static_cast<int32_t>(value.size()), 0, 0);
  }
  // Changes the real process environment, so a test using it holds the variable in a ScopedEnv.
  // Success is 32767, not 0.
  int32_t set_environment(const std::string& name, const std::string& value) {
    return QTR1AENV(pcb_, OPTION_SET_ENVIRONMENT, name.data(), const_cast<char*>(value.data()),
                    static_cast<int32_t>(name.size()), static_cast<int32_t>(value.size()), 0, 0);
  }

  // Valid only between GRCB_GET and GRCB_FREE; a test that frees the run unit itself has to fetch
  // it again before TearDown.
  RCB* rcb_ = nullptr;
};

using OptionServiceDeathTest = OptionServiceTest;

TEST_F(OptionServiceTest, EnvironmentQueries) {
  ScopedEnv code_set("@ZEV_CODE_SET", "UNICODE");
  ScopedEnv path("@ZEV_TEST_PATH", "\"C:\\My Files\\data.dat\"");
  // A single quotation mark is not a pair, so the query must return it whole instead of stripping
  // it to nothing.
  ScopedEnv quote("@ZEV_TEST_QUOTE", "\"");
  ScopedEnv empty("@ZEV_TEST_EMPTY", "");
  ScopedEnv long_value("@ZEV_TEST_LONG", "ABCDEFGHIJKLMNO");
  ScopedEnv absent("@ZEV_TEST_ABSENT", nullptr);
  // The size is the buffer length handed to the service. With 10, the 15-character value comes
  // back as its first 10 characters and the result is 10, so the caller is not told of the cut.
  struct Case {
    std::string name;
    int32_t mode, extra, size;
    std::string expected;
  } cases[] = {
      {"@ZEV_CODE_SET", 0, 0, 64, "UNICODE"},
      {"@ZEV_CODE_SET   ", 0, 0, 64, "UNICODE"},  // trailing blanks of the name do not count
      {std::string("@ZEV_CODE_SET", 14), 0, 0, 64, "UNICODE"},  // nor does a terminating zero counted in
      {"@ZEV_CODE_SET", 10, 0, 64, "UNICODE"},
      {"@ZEV_TEST_PATH", 0, 0, 64, "C:\\My Files\\data.dat"},
      {"@ZEV_TEST_PATH", 0, OPTION_EXTRA_KEEP_QUOTES, 64, "\"C:\\My Files\\data.dat\""},
      {"@ZEV_TEST_QUOTE", 0, 0, 64, "\""},
      {"@ZEV_TEST_EMPTY", 0, 0, 64, ""},
      {"@ZEV_TEST_LONG", 0, 0, 10, "ABCDEFGHIJ"},  // cut, no terminator
      {"@ZEV_TEST_ABSENT", 0, 0, 64, "<-1>"},
      {"", 0, 0, 64, "<-1>"},
      {"   ", 0, 0, 64, "<-1>"},
      {"@ZEV_CODE_SET", 77, 0, 64, "<-1>"},  // no such mode
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get(c.name, c.mode, c.extra, c.size), c.expected) << "'" << c.name << "' mode " << c.mode;
  }
  std::string buffer(16, '#');
  // The service is told of 10 bytes although the buffer has 16, so the last six marks prove that
  // it writes nothing past the stated size.
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_GET, "@ZEV_TEST_LONG", buffer.data(), 14, 10, 0, 0), 10);
  EXPECT_EQ(buffer, "ABCDEFGHIJ######") << "no padding, no terminator";
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_GET, nullptr, buffer.data(), 14, 10, 0, 0), kAbsent);
  // The environment is read through 2048 units: a longer value keeps 2047.
  ScopedEnv huge("@ZEV_TEST_HUGE", std::string(3000, 'x').c_str());
  // The buffer of 4096 is larger than the 3000-byte value, which shows that the limit of 2047
  // comes from the service and not from the caller.
  EXPECT_EQ(get("@ZEV_TEST_HUGE", 0, 0, 4096), std::string(2047, 'x'));
}

TEST_F(OptionServiceTest, ValuesAreConvertedToTheCallersForm) {
  // The environment holds UTF-8; the ANSI form is Shift-JIS, the wide form UTF-16.
  ScopedEnv japanese("@ZEV_TEST_JP", "\xE6\x97\xA5\xE6\x9C\xAC");  // 日本
  ScopedEnv cp("COBPLAT_ANSI_CODEPAGE", "932");
  EXPECT_EQ(get("@ZEV_TEST_JP"), "\x93\xFA\x96\x7B");
  // The limit counts bytes, so a cut can fall inside a character: 96 is the first half of the
  // second one. The ANSI caller has to expect this.
  EXPECT_EQ(get("@ZEV_TEST_JP", 0, 0, 3), "\x93\xFA\x96");
  EXPECT_EQ(get_wide(u"@ZEV_TEST_JP"), u"日本");
  EXPECT_EQ(get_wide(u"@ZEV_TEST_JP  "), u"日本");
  EXPECT_EQ(get_wide(u"@ZEV_TEST_NONE"), u"<absent>");
}

// A character the code page cannot express becomes '?' and must not turn the whole option into an
// absent one.
TEST_F(OptionServiceTest, AnsiValuesWithCharactersTheCodePageLacksStayPresent) {
  ScopedEnv cp("COBPLAT_ANSI_CODEPAGE", "932");
  ScopedEnv accented("@ZEV_TEST_ACCENT", "/data/caf\xC3\xA9.dat");   // é
  // The literal is split before "B" since that letter would otherwise be read as part of the hex
  // escape.
  ScopedEnv emoji("@ZEV_TEST_EMOJI", "A\xF0\x9F\x98\x80" "B");     // a surrogate pair in UTF-16
  ScopedEnv late("@ZEV_TEST_LATE", "ABCDE\xC3\xA9");                // é beyond a short buffer
  // The surrogate pair yields one '?' and not two. With 9 bytes the path ends just before the
  // accented letter, and with 3 bytes "ABC" is returned although a character that cannot be
  // converted follows.
  struct Case {
    const char* name;
    int32_t size;
    std::string expected;
  } cases[] = {
      {"@ZEV_TEST_ACCENT", 64, "/data/caf?.dat"},
      {"@ZEV_TEST_ACCENT", 9, "/data/caf"},
      {"@ZEV_TEST_EMOJI", 64, "A?B"},
      {"@ZEV_TEST_LATE", 3, "ABC"},
      {"@ZEV_TEST_LATE", 6, "ABCDE?"},
  };
  for (const Case& c : cases) EXPECT_EQ(get(c.name, 0, 0, c.size), c.expected) << c.name << " in " << c.size;
  // The length query counts the bytes of the same form.
  ASSERT_EQ(set_run_unit("@ZEV_TEST_RUE", "caf\xC3\xA9"), 0);
  // The stored value has five UTF-8 bytes, but its ANSI form has four: three letters and one '?'.
  // A buffer sized by this query therefore fits what the ANSI query copies.
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_GET, "@ZEV_TEST_RUE", nullptr, 13, 0, OPTION_MODE_RUN_UNIT_LENGTH, 0), 4);
}

TEST_F(OptionServiceTest, SetEnvironmentVariable) {
  ScopedEnv a("@ZEV_TEST_SET", nullptr);
  // Trailing blanks are cut from both the name and the value, so fixed-length, blank-padded fields
  // can be passed as they are.
  EXPECT_EQ(set_environment("@ZEV_TEST_SET  ", "YES   "), 32767);
  EXPECT_STREQ(getenv("@ZEV_TEST_SET"), "YES");
  EXPECT_EQ(get("@ZEV_TEST_SET"), "YES") << "seen by the next query";
  // A value of blanks only sets the variable to an empty string; it does not remove it.
  EXPECT_EQ(set_environment("@ZEV_TEST_SET", "    "), 32767);
  EXPECT_STREQ(getenv("@ZEV_TEST_SET"), "");
  EXPECT_EQ(set_environment("   ", "X"), kAbsent);
  // The C library's setenv rejects a name that contains an equals sign, and the service passes
  // this on as -1.
  EXPECT_EQ(set_environment("A=B", "X"), kAbsent) << "refused by the system";

  std::u16string name = u"@ZEV_TEST_SET", value = u"日本 ";
  // The lengths are bytes: 13 units of name make 26, and two characters plus a blank make 6. The
  // trailing blank is cut here too.
  EXPECT_EQ(QTR1AENW(pcb_, OPTION_SET_ENVIRONMENT, name.data(), value.data(), 26, 6, 0, 0), 32767);
  EXPECT_STREQ(getenv("@ZEV_TEST_SET"), "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(OptionServiceTest, RunUnitOptionHidesTheEnvironmentForItsRunUnitOnly) {
  ScopedEnv yield("@ZEV_YIELDCONTROL", "NO");
  // The length mode looks only at the run unit's options, so the NO in the environment does not
  // count.
  EXPECT_EQ(get("@ZEV_YIELDCONTROL", OPTION_MODE_RUN_UNIT_LENGTH), "<-1>");
  // Run-unit names match without regard to ASCII case, so this option hides the upper-case
  // environment variable.
  EXPECT_EQ(set_run_unit("@zev_YieldControl", "YES"), 0);
  EXPECT_EQ(get("@ZEV_YIELDCONTROL"), "YES");
  EXPECT_EQ(get("@zev_yieldcontrol"), "YES");
  // This mode goes past the run unit's options and shows that the environment itself was not
  // changed.
  EXPECT_EQ(get("@ZEV_YIELDCONTROL", OPTION_MODE_ENVIRONMENT), "NO");
  // No buffer is needed for the length; the result is 3 for "YES".
  int32_t length = QTR1AENV(pcb_, OPTION_GET, "@ZEV_YIELDCONTROL", nullptr, 17, 0, OPTION_MODE_RUN_UNIT_LENGTH, 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(set_run_unit("@ZEV_YIELDCONTROL", "MAYBE"), 0) << "set rule: replaced";
  EXPECT_EQ(get("@ZEV_YIELDCONTROL"), "MAYBE");
  // The second thread shares the process control block but gets a run unit of its own, without
  // options, so it sees the environment. It has to free that run unit itself before it ends, since
  // the call acts on the calling thread.
  std::thread([&] {
    RCB* other = pcb_->vector.QTR1GRCB(GRCB_GET);
    EXPECT_NE(other, rcb_);
    EXPECT_EQ(get("@ZEV_YIELDCONTROL"), "NO");
    pcb_->vector.QTR1GRCB(GRCB_FREE);
  }).join();
  // An empty run-unit value leaves the environment visible.
  EXPECT_EQ(set_run_unit("@ZEV_YIELDCONTROL", ""), 0);
  // The empty value is stored successfully, yet a query treats it as no option and falls through.
  EXPECT_EQ(get("@ZEV_YIELDCONTROL"), "NO");
  EXPECT_EQ(set_run_unit("@ZEV_YIELDCONTROL", "YES"), 0);
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_RELEASE_RUN_UNIT, nullptr, nullptr, 0, 0, 0, 0), 0);
  // Release drops the whole store and clears the pointer, so later queries go straight to the
  // environment.
  EXPECT_EQ(rcb_->option_store, nullptr);
  EXPECT_EQ(get("@ZEV_YIELDCONTROL"), "NO");
}

TEST_F(OptionServiceTest, TablesFollowTheirKeyRules) {
  // Tables 0 and 2 compare a-z equal to A-Z; table 3 exactly.
  EXPECT_EQ(set(OPTION_TABLE_GLOBAL, "@Cnsl  ", "1"), 32767);
  // The earlier set had trailing blanks and mixed case, yet this is the same key, hence 0 and not
  // 32767.
  EXPECT_EQ(set(OPTION_TABLE_GLOBAL, "@CNSL", "2"), 0) << "set rule: the value is replaced";
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@cnsl"), "2");
  EXPECT_EQ(get("@CNSL", OPTION_TABLE_GLOBAL), "2");
  EXPECT_EQ(set(OPTION_TABLE_CLASSES, "Point", "geometry"), 32767);
  EXPECT_EQ(look_up(OPTION_TABLE_CLASSES, "POINT"), "<absent>");
  EXPECT_EQ(look_up(OPTION_TABLE_CLASSES, "Point"), "geometry");
  EXPECT_EQ(get("Point", OPTION_TABLE_CLASSES), "geometry");
  // Extra 1 upper-cases the caller's key, in sets and in lookups.
  EXPECT_EQ(set(OPTION_TABLE_CLASSES, "circle", "shapes", OPTION_EXTRA_FOLD_KEY), 32767);
  // The folded set stored the key as CIRCLE, which an exact lookup in upper case finds without the
  // flag.
  EXPECT_EQ(look_up(OPTION_TABLE_CLASSES, "CIRCLE"), "shapes");
  EXPECT_EQ(look_up(OPTION_TABLE_CLASSES, "Circle", OPTION_EXTRA_FOLD_KEY), "shapes");
  // Table 1 is exact while the entry-name case flag is off.
  EXPECT_EQ(set(OPTION_TABLE_ENTRIES, "PROG1", "lib1"), 32767);
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "prog1"), "<absent>");
  EXPECT_EQ(get("PROG1", OPTION_TABLE_ENTRIES), "lib1");

  EXPECT_EQ(set(OPTION_TABLE_SECTION, "   ", "x"), kAbsent) << "an empty key is refused";
  // The methods table takes no keys through this function; the initialization tests fill it from
  // the entry file.
  EXPECT_EQ(set(OPTION_TABLE_METHODS, "A.B", "x"), kAbsent);
  EXPECT_EQ(set(9, "A", "x"), kAbsent);
  // With no room for any byte the result is 0, so the call can test whether a key exists.
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@CNSL", 0, 0), "");
  EXPECT_EQ(set(OPTION_TABLE_GLOBAL, "@LONG", "0123456789"), 32767);
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@LONG", 0, 4), "0123");

  // Deletion follows the same case rule as lookup, and a second attempt under the other spelling
  // finds nothing left.
  EXPECT_EQ(remove(OPTION_TABLE_GLOBAL, "@cnsl"), 0);
  EXPECT_EQ(remove(OPTION_TABLE_GLOBAL, "@CNSL"), kAbsent);
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@CNSL"), "<absent>");
  EXPECT_EQ(remove(OPTION_TABLE_CLASSES, "point"), kAbsent);
  // Folding changes only the caller's key: POINT does not match the stored Point, so a mixed-case
  // key cannot be reached this way. The next line succeeds because circle was folded when it was
  // set.
  EXPECT_EQ(remove(OPTION_TABLE_CLASSES, "point", OPTION_EXTRA_FOLD_KEY), kAbsent);
  EXPECT_EQ(remove(OPTION_TABLE_CLASSES, "circle", OPTION_EXTRA_FOLD_KEY), 0);

  // Table 5 is the run unit's own table 2.
  EXPECT_EQ(set(OPTION_TABLE_RUN_UNIT, "@ZEV_TEST_RU", "yes"), 32767);
  // An option set through table 5 is found by a plain query, just as one set by
  // OPTION_SET_RUN_UNIT.
  EXPECT_EQ(get("@zev_test_ru"), "yes");
  EXPECT_EQ(look_up(OPTION_TABLE_RUN_UNIT, "@ZEV_TEST_RU"), "yes");
}

TEST_F(OptionServiceTest, ManyKeysShareBucketsWithoutLosingAny) {
  // Each result must be 32767: a 0 would mean that two different keys were taken for the same one.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(set(OPTION_TABLE_GLOBAL, "@K" + std::to_string(i), std::to_string(i)), 32767);
  // Taking out every second key tests that a removal does not cut off others in the same bucket;
  // the loop after it checks both halves, with the key letter in lower case.
  for (int i = 0; i < 1000; i += 2) ASSERT_EQ(remove(OPTION_TABLE_GLOBAL, "@K" + std::to_string(i)), 0);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@k" + std::to_string(i)), i % 2 ? std::to_string(i) : "<absent>");
  }
}

TEST_F(OptionServiceTest, ClassEntriesKeepTheFirstDefinition) {
  std::string name = "Account", first = "bank.dll", second = "other.dll";
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_ADD_CLASS, name.data(), first.data(), 7, 8, 0, 0), 0);
  // The second definition also returns 0, although its value is ignored. A caller cannot see from
  // the result whether its entry was taken.
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_ADD_CLASS, name.data(), second.data(), 7, 9, 0, 0), 0);
  EXPECT_EQ(get("Account", OPTION_TABLE_CLASSES), "bank.dll");
  std::u16string wide_name = u"Ledger", wide_value = u"books.dll";
  // The lengths are bytes here as well: 6 units make 12 and 9 units make 18.
  EXPECT_EQ(QTR1AENW(pcb_, OPTION_ADD_CLASS, wide_name.data(), wide_value.data(), 12, 18, 0, 0), 0);
  EXPECT_EQ(get_wide(u"Ledger", OPTION_TABLE_CLASSES), u"books.dll");
}

TEST_F(OptionServiceTest, LoadExportsTheStoreAboveTheInheritedEnvironment) {
  ScopedEnv inherited("@ZEV_TEST_A", "inherited");
  ScopedEnv only_inherited("@ZEV_TEST_B", "inherited");
  ScopedEnv global("@ZEV_TEST_C", nullptr);
  ScopedEnv blanks("@ZEV_TEST_D", nullptr);
  // What the source readers put into the tables: the program's section and
  // the command line (table 0) over the global lines (table 2).
  set(OPTION_TABLE_GLOBAL, "@ZEV_TEST_A", "global");
  set(OPTION_TABLE_SECTION, "@ZEV_TEST_A", "section");
  set(OPTION_TABLE_GLOBAL, "@ZEV_TEST_C", "global");
  set(OPTION_TABLE_GLOBAL, "@ZEV_TEST_D", "   padded value   ");
  // Only names present in the tables are written, so @ZEV_TEST_B keeps its inherited value, while
  // @ZEV_TEST_A goes from inherited past global to section.
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_TRUE(pcb_->services_used & PCB_USED_OPTIONS);
  EXPECT_STREQ(getenv("@ZEV_TEST_A"), "section");
  EXPECT_STREQ(getenv("@ZEV_TEST_B"), "inherited");
  EXPECT_STREQ(getenv("@ZEV_TEST_C"), "global");
  // The export cuts blanks at both ends but keeps those between the words.
  EXPECT_STREQ(getenv("@ZEV_TEST_D"), "padded value");
  // Both pointers start out non-null and point at the array itself. If the call left them alone,
  // the reads below would find that address instead of null and the test would fail.
  void* records[2] = {&records, &records};
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_COMMAND_LINE_RECORDS, &records[0], &records[1], 0, 0, 0, 0), 0);
  // Without command-line services the @MGPRM record holds no text; no
  // @GOPT gives an empty word table.
  ASSERT_NE(records[0], nullptr);
  EXPECT_EQ(*static_cast<char**>(records[0]), nullptr);
  ASSERT_NE(records[1], nullptr);
  EXPECT_EQ(*static_cast<char**>(records[1]), nullptr);

  EXPECT_EQ(QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_FALSE(pcb_->services_used & PCB_USED_OPTIONS);
  EXPECT_EQ(pcb_->option_store, nullptr);
  // The table is gone with the store, so the query by table fails even though the exported
  // variable still exists.
  EXPECT_EQ(get("@ZEV_TEST_A", OPTION_TABLE_GLOBAL), "<-1>");
  EXPECT_STREQ(getenv("@ZEV_TEST_A"), "section") << "exported options stay";
}

TEST_F(OptionServiceTest, InitializationFileIsNamedOnce) {
  testing_support::TempDir dir;
  std::string path = dir.file("QRVAN85.ZEV");
  // An empty file is enough, as the load only has to be able to read it.
  FILE* file = std::fopen(path.c_str(), "w");
  std::fclose(file);
  std::string padded = path + "   ";
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, padded.data(), nullptr,
                     static_cast<int32_t>(padded.size()), 0, 0, 0), 0);
  // While a name is held a second one is refused, and the first stays in place without its padding
  // blanks.
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, "OTHER.ZEV", nullptr, 9, 0, 0, 0), kAbsent);
  ASSERT_NE(pcb_->initialization_file, nullptr);
  EXPECT_EQ(std::string(pcb_->initialization_file), path);
  // The load keeps a file that can be read ...
  QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  ASSERT_NE(pcb_->initialization_file, nullptr);
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
  // Ending the options also gives up the name, which is what allows the next file to be named
  // below.
  EXPECT_EQ(pcb_->initialization_file, nullptr);

  // ... and forgets one that cannot.
  std::string sjis = dir.file("\x93\xFA\x96\x7B.ZEV");  // 日本.ZEV in Shift-JIS
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, sjis.data(), nullptr, static_cast<int32_t>(sjis.size()),
                     0, 0, 0), 0);
  // The ANSI name is converted when it is stored, so the control block holds the path in UTF-8.
  EXPECT_EQ(std::string(pcb_->initialization_file), dir.file("\xE6\x97\xA5\xE6\x9C\xAC.ZEV"));
  QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  // The file was never created, so the load clears the name. Code that reads this pointer after a
  // load has to expect null.
  EXPECT_EQ(pcb_->initialization_file, nullptr);
}

TEST_F(OptionServiceTest, FunctionCodes) {
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_NOTHING, nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(QTR1AENV(pcb_, 13, nullptr, nullptr, 0, 0, 0, 0), kAbsent);
  EXPECT_EQ(QTR1AENW(pcb_, 13, nullptr, nullptr, 0, 0, 0, 0), kAbsent);
  EXPECT_EQ(QTR1AENW(pcb_, OPTION_SET, "A", nullptr, 2, 0, 2, 0), kAbsent) << "the wide form has no table functions";
  EXPECT_EQ(QTR1AENV(pcb_, OPTION_WRITE_SECTION, "SECTION", const_cast<char*>("FILE"), 0, 0, 0, 0), 0) << "nothing written";
  // Callers that go through the control block's vector reach the same functions as the direct
  // calls in these tests.
  EXPECT_EQ(pcb_->vector.QTR1AENV, &QTR1AENV);
  EXPECT_EQ(pcb_->vector.QTR1AENW, &QTR1AENW);
}

TEST_F(OptionServiceDeathTest, FailuresEndTheRun) {
  // The first case builds its key with an explicit length of 9, because the zero after "@BAD"
  // would otherwise end it. The table accepts such a key, and the run ends only when the load
  // tries to export it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::end_forked_children_at_once();
  // A variable the system refuses during the export.
  EXPECT_EXIT(
      {
        set(OPTION_TABLE_GLOBAL, std::string("@BAD\0NAME", 9), "x");
        QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
      },
      testing::ExitedWithCode(255), "QTR0085I-U .*OPTION=@BAD");
  // Run-unit functions without a run unit.
  pcb_->vector.QTR1GRCB(GRCB_FREE);
  // The run unit was freed in the parent above, so each child from here on calls the service
  // without one. Each of the three functions has to end the run with this message instead of
  // returning -1.
  EXPECT_EXIT(set_run_unit("@ZEV_X", "1"), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1AENV(pcb_, OPTION_RELEASE_RUN_UNIT, nullptr, nullptr, 0, 0, 0, 0), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1AENV(pcb_, OPTION_ADD_CLASS, "A", const_cast<char*>("B"), 1, 1, 0, 0),
              testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // TearDown releases the run unit's options and reads rcb_, so the test has to leave a live run
  // unit behind.
  rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
}

}  // namespace
