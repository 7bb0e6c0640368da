// The command-line builders of the COBOL file subroutines over records laid
// out as ASCII, EBCDIC-type and Unicode programs lay them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/tests/code_set_fixture.h"
#include "files/tools/subroutines/tests/subroutine_record.h"

namespace builders_test {

using filetools_testing::RecordWriter;
using filetools_testing::ScopedProgramCodeSet;
using Builder = int32_t (*)(const FileSubroutineRecord*, char*);

struct BuilderCase {
  const char* what;
  std::function<void(RecordWriter&)> fill;
  Builder builder;
  const char* ascii;
  const char* ebcdic;   // null: as ascii
  const char* unicode;  // null: as ascii
};

// The Part's key example: (0,8,N/20,4),D;(8,6).
void example_keys(RecordWriter& r) {
  r->nationalKeys = 'Y';
  r.key_part(0, 0, 8, 'C', 0, 2);
  r.key_part(1, 20, 4, 'E', 'D', 1);
  r.key_part(2, 8, 6, 'E', ' ', 1);
}

const BuilderCase kCases[] = {
    {"no code set", [](RecordWriter&) {}, FU0CSTRK, "", "", "-kunicode"},
    {"sjis", [](RecordWriter& r) { r->codeSet = r.letter('0'); }, FU0CSTRK, "-ksjis", nullptr, "-kunicode"},
    {"ebcdica", [](RecordWriter& r) { r->codeSet = r.letter('1'); }, FU0CSTRK, "-kebcdica", nullptr, "-kunicode"},
    {"ebcdick", [](RecordWriter& r) { r->codeSet = r.letter('2'); }, FU0CSTRK, "-kebcdick", nullptr, "-kunicode"},
    {"unknown code set", [](RecordWriter& r) { r->codeSet = r.letter('7'); }, FU0CSTRK, "-k", nullptr, "-kunicode"},
    {"indexed input", [](RecordWriter& r) { r.input('I', 'F', 80); }, FU0CSTRI, "-iI", nullptr, nullptr},
    {"sequential input", [](RecordWriter& r) { r.input('S', 'F', 80); }, FU0CSTRI, "-iS,f,80", nullptr, nullptr},
    {"relative input", [](RecordWriter& r) { r.input('R', 'V', 120); }, FU0CSTRI, "-iR,v,120", nullptr, nullptr},
    {"line input", [](RecordWriter& r) { r.input('L', 'F', 10); }, FU0CSTRI, "-iL,f,10", "-i,f,10", nullptr},
    {"unknown format", [](RecordWriter& r) { r.input('S', 'X', 8); }, FU0CSTRI, "-iS,,8", nullptr, nullptr},
    {"new indexed output",
     [](RecordWriter& r) {
       r.output('I', 'F', 100);
       example_keys(r);
     },
     FU0CSTRD, "-dI,f,100,(0,8/20,4),D;(8,6)", nullptr, "-dI,f,100,(0,8,N/20,4),D;(8,6)"},
    {"extended indexed output",
     [](RecordWriter& r) {
       r.output('I', 'F', 100);
       r->extend = r.letter('E');
       example_keys(r);
     },
     FU0CSTRD, "-dI", nullptr, nullptr},
    {"extended sequential output",
     [](RecordWriter& r) {
       r.output('S', 'V', 50);
       r->extend = r.letter('E');
     },
     FU0CSTRD, "-dS,v,50", nullptr, nullptr},
    {"key example", example_keys, FU0CSTRDK, "(0,8/20,4),D;(8,6)", nullptr, "(0,8,N/20,4),D;(8,6)"},
    {"three parts, each its own mark",
     [](RecordWriter& r) {
       r->nationalKeys = 'Y';
       r.key_part(0, 0, 2, 'C', 0, 2);
       r.key_part(1, 4, 2, 'C', 0, 1);
       r.key_part(2, 9, 4, 'E', 0, 3);
     },
     FU0CSTRDK, "(0,2/4,2/9,4)", nullptr, "(0,2,N/4,2/9,4,?)"},
    {"national marks need Y",
     [](RecordWriter& r) { r.key_part(0, 0, 8, 'E', 0, 2); }, FU0CSTRDK, "(0,8)", nullptr, nullptr},
    {"an entry of another kind is an empty key",
     [](RecordWriter& r) {
       r.key_part(0, 0, 4, 'X', 'D');
       r.key_part(1, 4, 4, 'E', 'D');
     },
     FU0CSTRDK, "();(4,4),D", nullptr, nullptr},
    {"the count bounds the keys",
     [](RecordWriter& r) {
       r.key_part(0, 0, 4, 'C', 0);
       r.key_part(1, 4, 4, 'E', 0);
       r->keyPartCount = 1;
     },
     FU0CSTRDK, "(0,4)", nullptr, nullptr},
    {"sort keys",
     [](RecordWriter& r) {
       r.sort_key(0, 3, 0, 10, 'A');
       r.sort_key(1, 16, 10, 4, 'D');
     },
     FU0CSTRS, "-s(X,0,10),A;(S9PD,10,4),D", nullptr, nullptr},
    {"sort key type 0", [](RecordWriter& r) { r.sort_key(0, 0, 0, 1, 'A'); }, FU0CSTRS, "-s(,0,1),A", nullptr, nullptr},
    {"sort key types 22 and 23",
     [](RecordWriter& r) {
       r.sort_key(0, 22, 1, 2, 'D');
       r.sort_key(1, 23, 3, 4, 'A');
     },
     FU0CSTRS, "-s(C2,1,2),D;(,3,4),A", nullptr, nullptr},
    {"one whole-record item",
     [](RecordWriter& r) {
       r->conversionDirection = r.letter('B');
       r.item(0, '2', 0);
     },
     FU0CSTRC, "-cb,alltxtbin", nullptr, nullptr},
    {"whole record to text",
     [](RecordWriter& r) {
       r->conversionDirection = r.letter('T');
       r.item(0, '2', 0);
     },
     FU0CSTRC, "-ct,alltxtbin", nullptr, nullptr},
    {"field items",
     [](RecordWriter& r) {
       r->conversionDirection = r.letter('B');
       r.item(0, '3', 10);
       r.item(1, '5', 20);
       r.item(2, '4', 4);
     },
     FU0CSTRC, "-cb,c10;k20;t4", nullptr, nullptr},
    {"two items of kind 1",
     [](RecordWriter& r) {
       r->conversionDirection = r.letter('T');
       r.item(0, '1', 5);
       r.item(1, '1', 6);
     },
     FU0CSTRC, "-ct,5;6", nullptr, nullptr},
    {"extend", [](RecordWriter& r) { r->extend = r.letter('E'); }, FU0CSTRE, "-e", nullptr, nullptr},
    {"no extend", [](RecordWriter& r) { r->extend = r.letter(' '); }, FU0CSTRE, "", nullptr, nullptr},
    {"input name", [](RecordWriter& r) { r.name(r->inputName, "  IN.DAT"); }, FU0CSTRIF, "IN.DAT", nullptr, nullptr},
    {"output name", [](RecordWriter& r) { r.name(r->outputName, "OUT.DAT"); }, FU0CSTRO, "-oOUT.DAT", nullptr,
     nullptr},
};

std::string built(const BuilderCase& c, RecordWriter& record) {
  char output[kBuilderOutputSize];
  std::memset(output, 'Z', sizeof output);
  int32_t length = c.builder(record.get(), output);
  EXPECT_EQ(length, static_cast<int32_t>(std::strlen(output))) << c.what;
  return output;
}

TEST(ArgumentBuilders, CasesInEveryProgramCodeSet) {
  struct Program {
    int32_t answer;
    const char* name;
  };
  for (Program program : {Program{0, "ASCII"}, Program{4, "EBCDIC"}, Program{1, "Unicode"}}) {
    ScopedProgramCodeSet code_set(program.answer);
    for (const BuilderCase& c : kCases) {
      RecordWriter record(program.answer == 4);
      c.fill(record);
      const char* expected = program.answer == 4 && c.ebcdic != nullptr    ? c.ebcdic
                             : program.answer == 1 && c.unicode != nullptr ? c.unicode
                                                                           : c.ascii;
      EXPECT_EQ(built(c, record), expected) << program.name << ": " << c.what;
    }
  }
}

// A Unicode program whose national data is big-endian asks for ",BE".
int32_t big_endian_unicode(int32_t selector) { return selector == 0 ? 1 : 8; }

TEST(ArgumentBuilders, BigEndianUnicodeProgram) {
  filetools::set_code_set_query(&big_endian_unicode);
  RecordWriter record(false);
  char output[kBuilderOutputSize];
  EXPECT_EQ(FU0CSTRK(record.get(), output), 12);
  EXPECT_STREQ(output, "-kunicode,BE");
  filetools::set_code_set_query(nullptr);
}

TEST(ArgumentBuilders, RefusedNamesArePassedOnWholeAndTheAreaByAddress) {
  ScopedProgramCodeSet ansi(0);
  RecordWriter record(false);
  record.name(record->inputName, "IN*.DAT");
  char output[kBuilderOutputSize];
  EXPECT_EQ(FU0CSTRIF(record.get(), output), 520);
  EXPECT_EQ(std::string(output), "IN*.DAT" + std::string(513, ' '));
  record.name(record->outputName, "");
  EXPECT_EQ(FU0CSTRO(record.get(), output), 522);
  EXPECT_EQ(std::string(output), "-o" + std::string(520, ' '));
  FU0CSTRB(record.get(), output);
  EXPECT_EQ(std::string(output), "-b" + std::to_string(reinterpret_cast<uintptr_t>(record->messageArea)));
}

TEST(ArgumentBuilders, EbcdicNamesAreConverted) {
  ScopedProgramCodeSet ebcdic(4);
  RecordWriter record(true);
  const char name[] = "\xc1\x4b\xc4\xc1\xe3";  // "A.DAT"
  std::memcpy(record->inputName + 2, name, 5);
  char output[kBuilderOutputSize];
  EXPECT_EQ(FU0CSTRIF(record.get(), output), 5);
  EXPECT_STREQ(output, "A.DAT");
}

// The longest key list and item list fit the builders' buffers whole.
TEST(ArgumentBuilders, FullListsFit) {
  ScopedProgramCodeSet unicode(1);
  RecordWriter record(false);
  record.output('I', 'V', 4000000000u);
  record->nationalKeys = 'Y';
  for (int i = 0; i < 255; ++i) record.key_part(i, 4000000000u + i, 65535, 'E', 'D', 2);
  char output[kBuilderOutputSize];
  int32_t length = FU0CSTRD(record.get(), output);
  EXPECT_LT(length, static_cast<int32_t>(kBuilderOutputSize));
  EXPECT_EQ(std::string(output).substr(length - 22), "(4000000254,65535,N),D");
  for (int i = 0; i < 256; ++i) record.item(i, '5', 4000000000u);
  record->conversionDirection = 'B';
  length = FU0CSTRC(record.get(), output);
  EXPECT_EQ(length, 4 + 256 * 11 + 255);
}

// Random records (counts beyond their tables, any bytes) in every program
// code set: each builder stays inside its buffer and answers its length.
TEST(ArgumentBuilders, RandomRecords) {
  std::mt19937 random(63);
  const Builder builders[] = {FU0CSTRIF, FU0CSTRO, FU0CSTRB, FU0CSTRE, FU0CSTRK,
                              FU0CSTRI,  FU0CSTRD, FU0CSTRDK, FU0CSTRS, FU0CSTRC};
  auto record = std::make_unique<FileSubroutineRecord>();
  auto* bytes = reinterpret_cast<unsigned char*>(record.get());
  std::vector<char> output(kBuilderOutputSize + 16);
  for (int round = 0; round < 300; ++round) {
    ScopedProgramCodeSet code_set(round % 3 == 0 ? 0 : round % 3 == 1 ? 4 : 1);
    for (size_t i = 0; i < sizeof(FileSubroutineRecord); ++i) bytes[i] = static_cast<unsigned char>(random());
    for (const Builder builder : builders) {
      std::fill(output.begin(), output.end(), 'Z');
      int32_t length = builder(record.get(), output.data());
      ASSERT_GE(length, 0);
      ASSERT_LT(length, static_cast<int32_t>(kBuilderOutputSize));
      EXPECT_EQ(std::strlen(output.data()), static_cast<size_t>(length));
      EXPECT_EQ(output[kBuilderOutputSize], 'Z');
    }
  }
}

}  // namespace builders_test
