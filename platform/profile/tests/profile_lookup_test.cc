// Look-ups of the document: sections and keys without regard to case, the
// first of duplicates, quotation marks, defaults, and the cut of a value or
// a section list that does not fit.

#include <gtest/gtest.h>

#include "platform/profile/profile_document.h"
#include "platform/profile/tests/profile_test_support.h"
#include "testing/scoped_env.h"

namespace {

using namespace platform::profile;
using namespace profile_testing;

class ProfileLookupTest : public testing::Test {
 protected:
  // The file has a key before the first header, two sections whose names differ only in case, and
  // a value that is a lone quotation mark. The code page member is built before SetUp runs, so the
  // setting is in place when the file is opened.
  void SetUp() override {
    put_bytes(dir_.file("a.inf"),
              "top=1\n[SERVER LIST]\nS1=first\n;note\nS2='quoted'\n[server list]\nS3=hidden\n"
              "[S1]\n@SQL_DATASRC=\"db\"\none=\"\n");
    document_ = open_ok(dir_.file("a.inf"));
    ASSERT_NE(document_, nullptr);
  }
  testing_support::TempDir dir_;
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  std::unique_ptr<ProfileDocument> document_;
};

TEST_F(ProfileLookupTest, StringsFollowTheRulesOfTheFile) {
  // S3 stands only in the second list, which the first one hides, so it gives the default. A
  // missing key gives the default, but a missing section gives empty text. ";" does not find the
  // comment.
  struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"server list", "s1", "first"},      {" SERVER LIST ", "\tS2 ", "quoted"},
      {"SERVER LIST", "S3", "<default>"},  {"S1", "@SQL_DATASRC", "db"},
      {"S1", "one", "\""},                 {"S1", "missing", "<default>"},
      {"NO SUCH", "S1", ""},               {"", "top", "1"},
      {"SERVER LIST", ";", "<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(get(document_.get(), c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileLookupTest, StringCutToCapacity) {
  char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
  // Capacity 4 holds "fir" and a NUL; the count of 3 leaves the NUL out.
  EXPECT_EQ(ProfileGetString(document_.get(), u"SERVER LIST", u"S1", nullptr, buffer, 4), 3u);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"fir\0", 4));
  EXPECT_EQ(ProfileGetString(document_.get(), u"SERVER LIST", u"S1", nullptr, buffer, 0), 0u);
  EXPECT_EQ(ProfileGetString(nullptr, u"SERVER LIST", u"S1", nullptr, buffer, 4), 0u);
}

TEST_F(ProfileLookupTest, SectionListsEveryEntryAndCutsWithTwoNuls) {
  // The length is spelled out because of the inner NULs: 9 + 8 + 10 characters for the entries and
  // one closing NUL make 28. The comment line appears with ";" as its key.
  std::u16string full(u"S1=first\0;=;note\0S2=quoted\0\0", 28);
  char16_t buffer[64];
  ASSERT_EQ(ProfileGetSection(document_.get(), u"Server List", buffer, 64), full.size());
  EXPECT_EQ(std::u16string(buffer, full.size()), full);

  // Of 12 places two are kept for the closing NULs, so 10 characters remain: "S1=first", its NUL
  // and ";". A cut list is counted without the closing NULs, a full one with them.
  ASSERT_EQ(ProfileGetSection(document_.get(), u"SERVER LIST", buffer, 12), 10u);
  EXPECT_EQ(std::u16string(buffer, 12), std::u16string(u"S1=first\0;\0\0", 12));
  EXPECT_EQ(ProfileGetSection(document_.get(), u"NO SUCH", buffer, 64), 0u);
}

TEST_F(ProfileLookupTest, WritesThatCannotBeReadBackAreRefused) {
  EXPECT_EQ(ProfileWriteString(document_.get(), u"S1", u";", u"x"), 0);
  // Written out, this would be "a=b=x", which reads back as key "a" with value "b=x".
  EXPECT_EQ(ProfileWriteString(document_.get(), u"S1", u"a=b", u"x"), 0);
  EXPECT_EQ(ProfileWriteString(document_.get(), u"S1", u"k", u"line\nbreak"), 0);
  EXPECT_EQ(ProfileWriteString(nullptr, u"S1", u"k", u"v"), 0);
}

}  // namespace
