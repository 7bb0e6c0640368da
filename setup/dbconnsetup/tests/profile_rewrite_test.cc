// Fixtures loaded, edited, saved and compared byte for byte with the
// expected file; each saved file is then read back through the runtime's
// profile reader, as the embedded SQL library reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/profile/profile_document.h"
#include "platform/profile/tests/profile_test_support.h"
#include "testing/scoped_env.h"

namespace {

using namespace platform::profile;
using namespace profile_testing;

struct Edit {
  std::u16string section, key, value;
};

struct ReadBack {
  std::u16string section, key, value;
};

struct RewriteCase {
  const char* name;
  std::string input;
  std::vector<Edit> edits;
  std::string expected;
  uint32_t code_page;
  std::vector<ReadBack> runtime_reads;
};

void PrintTo(const RewriteCase& fixture, std::ostream* out) { *out << fixture.name; }

const RewriteCase kRewriteCases[] = {
    {"normal_form",
     "; head comment\n  top=1 \n\n  [ SERVER1 ]  ; c\n  @SQL_USERID =  USER1  \nnokey line\na=b=c\n[]\n"
     "x = in empty\n[server1]\n@SQL_USERID=second\nq='abc'\nd=\"abc\"\ns='\n[Tail\n",
     {},
     "; head comment\r\ntop=1\r\n\r\n[SERVER1]\r\n@SQL_USERID=USER1\r\nnokey line\r\na=b=c\r\n[]\r\nx=in empty\r\n"
     "[server1]\r\n@SQL_USERID=second\r\nq='abc'\r\nd=\"abc\"\r\ns='\r\n[Tail\r\n",
     kAnsiCodePage,
     {{u"server1", u"@sql_userid", u"USER1"}, {u"SERVER1", u"a", u"b=c"}}},
    {"edits_keep_places",
     "[SERVER1]\r\n@SQL_USERID=USER1\r\n;keep\r\n@SQL_DATASRC=one\r\n",
     {{u" server1 ", u"@sql_userid", u" NEW "}, {u"SERVER1", u"@SQL_ACCESS_MODE", u"READ_ONLY"},
      {u"NEW SECTION", u"k", u"v"}},
     "[SERVER1]\r\n@sql_userid=NEW\r\n;keep\r\n@SQL_DATASRC=one\r\n@SQL_ACCESS_MODE=READ_ONLY\r\n"
     "[NEW SECTION]\r\nk=v\r\n",
     kAnsiCodePage,
     {{u"SERVER1", u"@SQL_USERID", u"NEW"}, {u"new section", u"K", u"v"}}},
    {"utf8_mark_only", "\xEF\xBB\xBF", {}, "\xEF\xBB\xBF", kUtf8CodePage, {}},
    {"utf8_written",
     "\xEF\xBB\xBF",
     {{u"SQL_DEFAULT_INF", u"@SQL_SERVER", u"caf\u00E9"}},
     "\xEF\xBB\xBF[SQL_DEFAULT_INF]\r\n@SQL_SERVER=caf\xC3\xA9\r\n",
     kUtf8CodePage,
     {{u"SQL_DEFAULT_INF", u"@SQL_SERVER", u"caf\u00E9"}}},
    {"last_byte_cr", "[S]\r\nk=v\r", {}, "[S]\r\nk=v\r\n", kAnsiCodePage, {{u"S", u"k", u"v"}}},
    {"last_line_without_lf", "[S]\nk=v", {}, "[S]\r\nk=v\r\n", kAnsiCodePage, {{u"S", u"k", u"v"}}},
    {"cr_inside_lines", "[S]\nk=a\rb\n", {}, "[S]\r\nk=ab\r\n", kAnsiCodePage, {{u"S", u"k", u"ab"}}},
    {"shift_jis", "[S]\nk=\x82\xA0\n", {{u"S", u"j", u"\u3044"}}, "[S]\r\nk=\x82\xA0\r\nj=\x82\xA2\r\n",
     kAnsiCodePage, {{u"S", u"k", u"\u3042"}, {u"S", u"j", u"\u3044"}}},
    {"empty_file", "", {{u"CONNECTION_SCOPE", u"@SQL_CONNECTION_SCOPE", u"PROCESS"}},
     "[CONNECTION_SCOPE]\r\n@SQL_CONNECTION_SCOPE=PROCESS\r\n", kAnsiCodePage,
     {{u"connection_scope", u"@SQL_CONNECTION_SCOPE", u"PROCESS"}}},
};

// The runtime's profile reader serves threads of a run unit only.
struct RunUnit {
  explicit RunUnit(PCB* pcb) : pcb(pcb) { pcb->vector.QTR1GRCB(GRCB_GET); }
  ~RunUnit() { pcb->vector.QTR1GRCB(GRCB_FREE); }
  PCB* pcb;
};

class ProfileRewriteTest : public CoreTest, public testing::WithParamInterface<RewriteCase> {
 protected:
  std::u16string runtime_read(const std::string& file, const std::u16string& section, const std::u16string& key) {
    char16_t buffer[256];
    std::u16string wide_file = wide(file);
    int32_t units = QTR1GPPW(pcb_, section.c_str(), key.c_str(), buffer, sizeof buffer, wide_file.c_str(),
                             PROFILE_KEY_ANY_CASE | PROFILE_SECTION_ANY_CASE);
    if (units < 0) return u"<" + wide(std::to_string(units)) + u">";
    return std::u16string(buffer, static_cast<size_t>(units));
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

TEST_P(ProfileRewriteTest, SavesNormalFormAndRuntimeReadsIt) {
  const RewriteCase& fixture = GetParam();
  std::string path = dir_.file("odbc.inf");
  put_bytes(path, fixture.input);
  std::unique_ptr<ProfileDocument> document;
  uint32_t code_page = 99;
  ASSERT_EQ(ProfileOpen(wide(path), document, code_page), kOk);
  EXPECT_EQ(code_page, fixture.code_page);
  for (const Edit& edit : fixture.edits) {
    ASSERT_EQ(ProfileWriteString(document.get(), edit.section, edit.key, edit.value), 1);
  }
  ASSERT_EQ(ProfileSave(document.get(), wide(path), code_page), kOk);
  EXPECT_EQ(bytes_of(path), fixture.expected);
  RunUnit run_unit(pcb_);
  for (const ReadBack& read : fixture.runtime_reads) {
    EXPECT_EQ(runtime_read(path, read.section, read.key), read.value);
  }
  ProfileClose(document);
  EXPECT_EQ(document, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProfileRewriteTest, testing::ValuesIn(kRewriteCases),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

}  // namespace
