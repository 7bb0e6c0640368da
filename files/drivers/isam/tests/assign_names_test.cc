// The file names QTR5VISE resolves from the ASSIGN clause: runtime options
// (kind 0), literals (1) and data names (3, 4) of ASCII, EBCDIC-type and
// Unicode programs; names longer than the buffer; and a mutation run of
// malformed values under the sanitizers.
#include <random>

#include "files/drivers/isam/tests/isam_test_fixture.h"
#include "platform/os/codepages/code_page.h"

namespace isam_testing {
namespace {

using namespace isamdrivers;

// The runtime's EBCDIC-type conversion, for the letters, digits and the
// punctuation of file names; any other byte fails with 0x1234.
char from_ebcdic(uint8_t byte, bool* ok) {
  if (byte >= 0xC1 && byte <= 0xC9) return static_cast<char>('A' + byte - 0xC1);
  if (byte >= 0xD1 && byte <= 0xD9) return static_cast<char>('J' + byte - 0xD1);
  if (byte >= 0xE2 && byte <= 0xE9) return static_cast<char>('S' + byte - 0xE2);
  if (byte >= 0xF0 && byte <= 0xF9) return static_cast<char>('0' + byte - 0xF0);
  switch (byte) {
    case 0x40: return ' ';
    case 0x4B: return '.';
    case 0x6B: return ',';
    case 0x7F: return '"';
    default: *ok = false; return '?';
  }
}
int32_t g_open_kind = -1;
int32_t ebcdic_open(int32_t kind, int32_t) {
  g_open_kind = kind;
  return 0;
}
int32_t ebcdic_convert(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  bool ok = true;
  int32_t i = 0;
  for (; i < length && i < size && ok; ++i) target[i] = from_ebcdic(static_cast<uint8_t>(source[i]), &ok);
  *produced = i;
  return ok ? 0 : 0x1234;
}
int32_t ebcdic_close() { return 0; }

std::string to_ebcdic(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'I') out += static_cast<char>(0xC1 + c - 'A');
    else if (c >= 'J' && c <= 'R') out += static_cast<char>(0xD1 + c - 'J');
    else if (c >= 'S' && c <= 'Z') out += static_cast<char>(0xE2 + c - 'S');
    else if (c >= '0' && c <= '9') out += static_cast<char>(0xF0 + c - '0');
    else if (c == '.') out += '\x4B';
    else if (c == ',') out += '\x6B';
    else if (c == '"') out += '\x7F';
    else out += '\x40';
  }
  return out;
}

class AssignNameTest : public IsamTest {
 protected:
  void SetUp() override {
    IsamTest::SetUp();
    table_.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&ebcdic_open);
    table_.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&ebcdic_convert);
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&ebcdic_close);
    pcb_->conversion_library_table = &table_;
  }
  void TearDown() override {
    pcb_->conversion_library_table = nullptr;
    IsamTest::TearDown();
  }
  // The name the file would be opened with, or the failure's feedback.
  struct Resolved {
    int32_t result;
    std::string name;
  };
  Resolved resolve(IsamFile& file, uint8_t kind, uint8_t code_set = CODE_SET_ANSI) {
    area_.code_set = code_set;
    file.acb.name_source = kind;
    prepare(file);
    int32_t result = resolve_file_name(pcb_, rcb_, vwa(), &file.acb);
    return {result, result == 0 ? std::string(file.ext()->name, file.acb.prepared_length) : std::string()};
  }

  CONVERSION_LIBRARY_TABLE table_{};
};

TEST_F(AssignNameTest, NamesByKind) {
  ScopedEnv option("ISAMFILE", "  \"Option File.dat\"  ,XDM");
  ScopedEnv quoted_commas("QUOTED", "\"a,b\".dat,XDM");
  struct Case {
    const char* what;
    uint8_t kind;
    std::string text;
    uint8_t code_set;
    int32_t result;
    std::string name;
  } cases[] = {
      {"data name, quoted with blanks", 3, "  \"My File.dat\"  ,XDM", CODE_SET_ANSI, 0, "My File.dat"},
      {"data name, trailing blanks", 3, "data.dat   ,XDM", CODE_SET_ANSI, 0, "data.dat"},
      {"data name, odd quotes keep blanks", 3, "\"a b  ,XDM", CODE_SET_ANSI, 0, "a b  ,XDM"},
      {"data name without a comma", 3, "plain.dat", CODE_SET_ANSI, 0, "plain.dat"},
      {"kind 4, first word", 4, "   x.dat,XDM     ", CODE_SET_ANSI, 0, "x.dat"},
      {"kind 4, leading NULs", 4, std::string("\0\0y.dat,XDM", 11), CODE_SET_ANSI, 0, "y.dat"},
      {"kind 4, blank", 4, "        ", CODE_SET_ANSI, AMC_NOT_ASSIGNED, ""},
      {"kind 3, blank", 3, "    ,XDM", CODE_SET_ANSI, AMC_NOT_ASSIGNED, ""},
      {"runtime option", 0, "ISAMFILE", CODE_SET_ANSI, 0, "Option File.dat"},
      {"runtime option, comma in quotes", 0, "QUOTED", CODE_SET_ANSI, 0, "a,b.dat"},
      {"no such option", 0, "NOSUCHOPTION", CODE_SET_ANSI, AMC_NOT_ASSIGNED, ""},
      {"EBCDIC data name", 3, to_ebcdic("AB.DAT,XDM"), CODE_SET_MAKER, 0, "AB.DAT"},
      {"EBCDIC Latin data name", 4, to_ebcdic(" Q1.DAT,XDM "), CODE_SET_MAKER_LATIN, 0, "Q1.DAT"},
      {"EBCDIC option name", 0, to_ebcdic("ISAMFILE"), CODE_SET_MAKER, 0, "Option File.dat"},
      {"Unicode data name", 3, "\xE6\x97\xA5\xE6\x9C\xAC.dat,XDM", CODE_SET_UNICODE, 0,
       *platform::os::utf8_to_ansi("\xE6\x97\xA5\xE6\x9C\xAC.dat")},
      {"Unicode kind 4", 4, "  plain.dat,XDM  ", CODE_SET_UNICODE, 0, "plain.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IsamFile file(c.text);
    Resolved resolved = resolve(file, c.kind, c.code_set);
    EXPECT_EQ(resolved.result, c.result);
    EXPECT_EQ(resolved.name, c.name);
    if (c.kind == 1) {
      EXPECT_EQ(file.ext()->name_source, kNameLiteral);
    }
    if (c.result == 0) {
      EXPECT_EQ(file.acb.resolved_name, file.ext()->name);
    }
  }
  IsamFile literal("");
  literal.acb.own_name = "LITERAL.DAT";
  literal.acb.own_name_length = 11;
  EXPECT_EQ(resolve(literal, 1).name, "LITERAL.DAT");
  IsamFile ebcdic(to_ebcdic("AB.DAT,XDM"));
  resolve(ebcdic, 3, CODE_SET_MAKER);
  EXPECT_EQ(g_open_kind, 1) << "code set 8 converts in direction 1";
  resolve(ebcdic, 3, CODE_SET_MAKER_LATIN);
  EXPECT_EQ(g_open_kind, 0);
}

TEST_F(AssignNameTest, ConversionFailuresKeepTheirDetailWithTheirFile) {
  IsamFile ebcdic(std::string("\xC1\x01\xC2,XDM"));
  Resolved first = resolve(ebcdic, 3, CODE_SET_MAKER);
  IsamFile unicode("caf\xC3\xA9.dat,XDM");  // no Shift-JIS form of the e acute
  Resolved second = resolve(unicode, 3, CODE_SET_UNICODE);
  IsamFile invalid("\xFF\xFE.dat,XDM");
  Resolved third = resolve(invalid, 3, CODE_SET_UNICODE);
  EXPECT_EQ(first.result, AMC_CONVERSION);
  EXPECT_EQ(second.result, AMC_CONVERSION);
  EXPECT_EQ(third.result, AMC_CONVERSION);
  EXPECT_EQ(ebcdic.long_detail(), "CNVER=34120000");
  EXPECT_EQ(unicode.long_detail(), "CNVER=0XFFFFFFFF");
  EXPECT_EQ(invalid.long_detail().substr(0, 8), "CNVER=0X");
  EXPECT_GT(invalid.long_detail().size(), 8u);
}

TEST_F(AssignNameTest, ANameLongerThanTheBufferIsRefused) {
  std::string fits(1024, 'n');
  std::string longer(1025, 'n');
  IsamFile whole(" " + fits + ",XDM");
  EXPECT_EQ(resolve(whole, 3).name, fits);
  IsamFile too_long(longer + ",XDM");
  EXPECT_EQ(resolve(too_long, 3).result, AMC_NOT_ASSIGNED);
  IsamFile data_name(std::string(3000, 'd'));
  EXPECT_EQ(resolve(data_name, 4).result, AMC_NOT_ASSIGNED);
  ScopedEnv option("LONGOPTION", (std::string(2000, 'o') + ",XDM").c_str());
  IsamFile by_option("LONGOPTION");
  EXPECT_EQ(resolve(by_option, 0).result, AMC_NOT_ASSIGNED);
}

// Mutations of ASSIGN values: unbalanced quotes, no comma, NULs, long runs,
// invalid UTF-8 and EBCDIC bytes. Every one resolves to a name within the
// buffer or fails with a feedback code.
TEST_F(AssignNameTest, MutationRun) {
  const std::string seeds[] = {"data.dat,XDM", "\"My File.dat\",XDM", "  x  ,XDM,INF(a)", to_ebcdic("AB.DAT,XDM")};
  const std::string pieces[] = {"\"", ",", std::string(1, '\0'), "\xFF", "\xC3", "\xE6\x97", " ", "\x4B",
                                std::string(1030, 'z'), std::string(600, '"')};
  std::mt19937 random(65);
  const uint8_t code_sets[] = {CODE_SET_ANSI, CODE_SET_UNICODE, CODE_SET_MAKER, CODE_SET_MAKER_LATIN};
  const uint8_t kinds[] = {0, 3, 4};
  for (int round = 0; round < 1500; ++round) {
    std::string text = seeds[random() % 4];
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      if (random() % 3 == 0 && !text.empty() && at < text.size()) {
        text.erase(at, 1 + random() % 8);
      } else {
        text.insert(at, pieces[random() % 10]);
      }
    }
    if (text.size() > 32000) text.resize(32000);
    uint8_t kind = kinds[random() % 3];
    std::optional<ScopedEnv> option;
    if (kind == 0) option.emplace("MUTATED", text.substr(0, text.find('\0')).c_str());
    IsamFile file(kind == 0 ? std::string("MUTATED") : text);
    Resolved resolved = resolve(file, kind, code_sets[random() % 4]);
    SCOPED_TRACE(round);
    if (resolved.result == 0) {
      ASSERT_LE(resolved.name.size(), 1024u);
      ASSERT_EQ(file.ext()->name[resolved.name.size()], '\0');
    } else {
      ASSERT_TRUE(resolved.result == AMC_NOT_ASSIGNED || resolved.result == AMC_CONVERSION) << resolved.result;
    }
  }
}

}  // namespace
}  // namespace isam_testing
