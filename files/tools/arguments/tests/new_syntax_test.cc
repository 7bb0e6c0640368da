// The new syntax: argument vectors to parsed fields, or to the message and
// inserts they give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/tools/arguments/argument_parser.h"
#include "files/tools/services/services.h"
#include "files/tools/arguments/tests/argument_vectors.h"

namespace {

using filetools_testing::ArgumentParsing;
using Strings = std::vector<std::string>;

class NewSyntax : public ArgumentParsing {};

// Vectors that fail, and the line each shows on standard error.
TEST_F(NewSyntax, WrongVectorsShowTheirMessage) {
  struct Case {
    Strings arguments;
    std::string shown;
  } cases[] = {
      {{"filebuild", "-dI,f,80,", "in", "-g"}, "MESS1056 The option -d is not correct.\n"},
      {{"filebuild", "-dI,f,80", "in", "-g"}, "MESS1056 The option -d is not correct.\n"},
      {{"filebuild", "-dS", "in", "-g"}, "MESS1056 The option -d is not correct.\n"},
      {{"filebuild", "-dI,f,80,(0,8,N)", "in", "-g"}, "MESS1056 The option KEY INFORMATION is not correct.\n"},
      {{"filebuild", "-dI,f,80,(0,8", "in", "-g"}, "MESS1056 The option KEY INFORMATION is not correct.\n"},
      {{"filebuild", "-dI,f,80,((0,8)", "in", "-g"}, "MESS1056 The option KEY INFORMATION is not correct.\n"},
      {{"filebuild", "-dI,f,80,(0,8))", "in", "-g"}, "MESS1056 The option KEY INFORMATION is not correct.\n"},
      {{"filebuild", "-dI,f,80,(4294967296,8)", "in", "-g"}, "MESS1056 The option KEY INFORMATION is not correct.\n"},
      {{"filebuild", "-dS,f,2147483648", "in", "-g"}, "MESS1056 The option -d is not correct.\n"},
      {{"filebuild", "-dS,x,80", "in", "-g"}, "MESS1056 The option -d is not correct.\n"},
      {{"fileorder", "-kunicode,XX", "in", "-g"}, "MESS1056 The option -k is not correct.\n"},
      {{"fileorder", "-kutf8", "in", "-g"}, "MESS1056 The option -k is not correct.\n"},
      {{"fileorder", "-s(9B,0,19)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(9PD,0,0)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(C1,0,8)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(Z,0,8)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(X,0,-8)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(X,0,8", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(X,0,8)),", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"fileorder", "-s(N,0,1073741824)", "in", "-g"}, "MESS1056 The option -s is not correct.\n"},
      {{"filerecast", "-cb,allucs2", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"filerecast", "-kunicode", "-cb,c10", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"filerecast", "-cb,u10", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"filerecast", "-cx,c10", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"filerecast", "-cb,c10;", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"filerecast", "-kunicode", "-ct,alltxtbin", "in", "-g"}, "MESS1056 The option -c is not correct.\n"},
      {{"fileview", "-iI", "-pq1", "in", "-g"}, "MESS1056 The option -p is not correct.\n"},
      {{"fileview", "-iI", "-pox", "in", "-g"}, "MESS1056 The option -po is not correct.\n"},
      {{"fileview", "-iI", "-psic", "in", "-g"}, "MESS1056 The option -ps is not correct.\n"},
      {{"fileview", "-iI", "-pst5", "in", "-g"}, "MESS1056 The option -ps is not correct.\n"},
      {{"fileview", "-iS,f", "in", "-g"}, "MESS1056 The option -i is not correct.\n"},
      {{"fileview", "-iIx", "in", "-g"}, "MESS1056 The option -i is not correct.\n"},
      {{"filedump", "-iS,f,10,1", "in", "-g"}, "MESS1056 The option -i is not correct.\n"},
      {{"filebuild", "-x", "in", "-g"}, "MESS1056 The option ARGUMENT is not correct.\n"},
      {{"filebuild", "a", "b", "-g"}, "MESS1057 INPUT FILE NAME is given more than once.\n"},
      {{"filebuild", "-oa", "-ob", "in", "-g"}, "MESS1057 -o is given more than once.\n"},
      {{"fileview", "-psr1", "-ps2", "-iI", "in", "-g"}, "MESS1057 -ps is given more than once.\n"},
      {{"fileorder", "-ksjis", "-knative", "in", "-g"}, "MESS1057 -k is given more than once.\n"},
      {{"filebuild", "-s(X,0,4)", "in", "-g"}, "MESS1199 The option -s cannot be used with the command filebuild.\n"},
      {{"filedump", "-ksjis", "in", "-g"}, "MESS1199 The option -k cannot be used with the command filedump.\n"},
      {{"filebuild", "-o", "-g"}, "MESS1056 The option -o is not correct.\n"},
      {{"filebuild", "-e1", "in", "-g"}, "MESS1056 The option -e is not correct.\n"},
  };
  for (const Case& c : cases) {
    UtilityContext context{};
    filetools_testing::ParseOutcome outcome = parse(c.arguments, context);
    std::string vector;
    for (const std::string& text : c.arguments) vector += text + " ";
    EXPECT_EQ(outcome.result, -1) << vector;
    EXPECT_EQ(outcome.console, c.shown) << vector;
  }
}

TEST_F(NewSyntax, OutputAttributesAndKeyLists) {
  UtilityContext context{};
  ASSERT_EQ(parse({"filebuild", "-o", "out.dat", "-dI,v,100,(0,8/10,2),D;(20,4)", "in.dat", "-g"}, context).result, 0);
  EXPECT_STREQ(context.outputFileName, "out.dat");
  EXPECT_STREQ(context.inputFileName, "in.dat");
  EXPECT_EQ(context.outputOrganization, kOrganizationIndexed);
  EXPECT_EQ(context.outputRecordFormat, 2);
  EXPECT_EQ(context.outputRecordLength, 100);
  EXPECT_EQ(context.outputLengthGiven, 1);
  ASSERT_EQ(context.keyDefinitionCount, 3);
  const UtilityKeyDefinition expected[] = {{0, 8, kKeyDuplicates | kKeyContinues}, {10, 2, kKeyDuplicates}, {20, 4, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(context.keyDefinitions[i].offset, expected[i].offset) << i;
    EXPECT_EQ(context.keyDefinitions[i].length, expected[i].length) << i;
    EXPECT_EQ(context.keyDefinitions[i].flags, expected[i].flags) << i;
  }
  EXPECT_EQ(context.messageBoxFlag, 0);
  EXPECT_EQ(context.browseOrder, 1);

  UtilityContext extend{};
  ASSERT_EQ(parse({"filebuild", "-dI", "-e", "-oout", "in", "-g"}, extend).result, 0);
  EXPECT_EQ(extend.outputOrganization, kOrganizationIndexed);
  EXPECT_EQ(extend.outputLengthGiven, 0);
  EXPECT_EQ(extend.extendOutput, 1);
  EXPECT_STREQ(extend.outputFileName, "out");

  UtilityContext sequential{};
  ASSERT_EQ(parse({"filebuild", "-dR,f,80,whatever", "in", "-g"}, sequential).result, 0);
  EXPECT_EQ(sequential.outputOrganization, kOrganizationRelative);

  UtilityContext national{};
  ASSERT_EQ(parse({"filebuild", "-kunicode,BE", "-dI,f,80,(0,8,N)", "in", "-g"}, national).result, 0);
  EXPECT_EQ(national.codeSet, 4);
  EXPECT_EQ(national.unicodeBigEndian, 1);
  EXPECT_EQ(national.keyDefinitions[0].flags, kKeyNational);
}

TEST_F(NewSyntax, MessageBoxesBackWithOtif) {
  UtilityContext context{};
  filetools_testing::ParseOutcome outcome =
      parse({"filebuild", "-motif", "-dI,f,80,D(0,8);(8,2)", "in", "-g"}, context);
  ASSERT_EQ(outcome.result, 0);
  EXPECT_EQ(context.messageBoxFlag, 1);
  EXPECT_EQ(context.keyDefinitions[0].flags, kKeyDuplicates);
  EXPECT_EQ(context.keyDefinitions[1].flags, 0);

  UtilityContext wrong{};
  outcome = parse({"filebuild", "-motif", "-dI,f,80,(0,8),D", "in", "-g"}, wrong);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.boxes, "COBOL FILE UTILITY|warning|normal|MESS1056 The option KEY INFORMATION is not correct.\n\n");

  UtilityContext ignored{};
  outcome = parse({"filebuild", "-mbox", "-x", "in", "-g"}, ignored);
  EXPECT_EQ(outcome.console, "MESS1056 The option ARGUMENT is not correct.\n");
}

TEST_F(NewSyntax, CodeSetsAndConversionItems) {
  struct Case {
    std::string code_set;
    int32_t code;
    uint8_t big_endian;
  } code_sets[] = {{"-knative", 1, 0}, {"-ksjis", 1, 0}, {"-kebcdick", 2, 0}, {"-kebcdica", 3, 0},
                   {"-kunicode", 4, 0}, {"-kunicode,LE", 4, 0}, {"-kunicode,BE", 4, 1}};
  for (const Case& c : code_sets) {
    UtilityContext context{};
    ASSERT_EQ(parse({"fileorder", c.code_set, "in", "-g"}, context).result, 0) << c.code_set;
    EXPECT_EQ(context.codeSet, c.code) << c.code_set;
    EXPECT_EQ(context.unicodeBigEndian, c.big_endian) << c.code_set;
  }
  FU0JFCLS();

  UtilityContext items{};
  ASSERT_EQ(parse({"filerecast", "-kebcdick", "-cb,c10;k20;t4", "in", "-g"}, items).result, 0);
  EXPECT_EQ(items.convertDirection, 17);
  ASSERT_EQ(items.conversionItemCount, 3);
  EXPECT_EQ(items.conversionItems[1].kind, 5);
  EXPECT_EQ(items.conversionItems[1].length, 20u);
  FU0JFCLS();

  UtilityContext all{};
  ASSERT_EQ(parse({"filerecast", "-kunicode", "-ct,allutf8", "in", "-g"}, all).result, 0);
  EXPECT_EQ(all.convertDirection, 19);
  EXPECT_EQ(all.conversionItemCount, 1);
  EXPECT_EQ(all.conversionItems[0].kind, 7);

  // The code set is known before the items whatever their order.
  UtilityContext later{};
  ASSERT_EQ(parse({"filerecast", "-cb,u4;f8;t2", "-kunicode", "in", "-g"}, later).result, 0);
  EXPECT_EQ(later.conversionItemCount, 3);

  std::string many = "-cb,c1";
  for (int i = 1; i < 257; ++i) many += ";c1";
  UtilityContext too_many{};
  EXPECT_EQ(parse({"filerecast", many, "in", "-g"}, too_many).console, "MESS1056 The option -c is not correct.\n");
}

TEST_F(NewSyntax, SortKeys) {
  struct Case {
    std::string key;
    uint8_t type;
    uint32_t bytes;
    uint8_t order;
  } cases[] = {
      {"(X,4,10)", 1, 10, 1},    {"(N,0,10)", 1, 20, 1},    {"(1B,0,3),D", 2, 3, 2},  {"(S9,0,5),A", 3, 5, 1},
      {"(9L,0,5)", 4, 5, 1},     {"(S9LS,0,5)", 5, 6, 1},   {"(9TS,0,5)", 6, 6, 1},   {"(9PD,0,5)", 7, 3, 1},
      {"(S9B,0,4)", 8, 2, 1},    {"(9B,0,9)", 8, 4, 1},     {"(9C5,0,18)", 9, 8, 1}, {"(C1,0,0)", 10, 4, 1},
      {"(C2,0,8)", 10, 8, 1},    {"(X,0,1),Q;(X,1,1)", 1, 1, 0},
  };
  for (const Case& c : cases) {
    UtilityContext context{};
    ASSERT_EQ(parse({"fileorder", "-s" + c.key, "in", "-g"}, context).result, 0) << c.key;
    EXPECT_EQ(context.sortKeys[0].type, c.type) << c.key;
    EXPECT_EQ(context.sortKeys[0].length, c.bytes) << c.key;
    EXPECT_EQ(context.sortKeys[0].order, c.order) << c.key;
  }
  UtilityContext unicode{};
  ASSERT_EQ(parse({"fileorder", "-kunicode", "-s(N,2,10);(X,0,2)", "in", "-g"}, unicode).result, 0);
  EXPECT_EQ(unicode.sortKeys[0].type, 12);
  EXPECT_EQ(unicode.sortKeys[0].offset, 2u);
  EXPECT_EQ(unicode.sortKeyCount, 2);

  // A 65th key is counted, not kept, and the rest of the value is ignored.
  std::string keys = "-s(X,0,1)";
  for (int i = 1; i < 65; ++i) keys += ";(X," + std::to_string(i) + ",1)";
  keys += ";(garbage)";
  UtilityContext many{};
  ASSERT_EQ(parse({"fileorder", keys, "in", "-g"}, many).result, 0);
  EXPECT_EQ(many.sortKeyCount, 65);
  EXPECT_EQ(many.sortKeys[63].offset, 63u);
}

TEST_F(NewSyntax, BrowseOptions) {
  UtilityContext context{};
  ASSERT_EQ(parse({"fileview", "-iI", "-psicABC", "-pet25", "-poD", "-pk2", "in", "-g"}, context).result, 0);
  EXPECT_EQ(context.inputOrganization, kOrganizationIndexed);
  EXPECT_EQ(context.startKind, 3);
  EXPECT_STREQ(context.startText, "ABC");
  EXPECT_EQ(context.endKind, 5);
  EXPECT_EQ(context.endNumber, 25);
  EXPECT_EQ(context.browseOrder, 2);
  EXPECT_EQ(context.browseKeyNumber, 2);

  UtilityContext numbers{};
  ASSERT_EQ(parse({"fileview", "-iR,v,80", "-psr3", "-pe9", "in", "-g"}, numbers).result, 0);
  EXPECT_EQ(numbers.inputOrganization, kOrganizationRelative);
  EXPECT_EQ(numbers.inputRecordFormat, 2);
  EXPECT_EQ(numbers.inputRecordLength, 80);
  EXPECT_EQ(numbers.inputLengthGiven, 1);
  EXPECT_EQ(numbers.startKind, 2);
  EXPECT_EQ(numbers.startNumber, 3);
  EXPECT_EQ(numbers.endKind, 1);
  EXPECT_EQ(numbers.endNumber, 9);

  UtilityContext keys{};
  ASSERT_EQ(parse({"fileview", "-iI", "-psit0A0B", "-pein", "in", "-g"}, keys).result, -1);
  UtilityContext hex{};
  ASSERT_EQ(parse({"fileview", "-iI", "-psit0A0B", "-peinXY", "in", "-g"}, hex).result, 0);
  EXPECT_EQ(hex.startKind, 4);
  EXPECT_EQ(hex.endKind, 6);
}

TEST_F(NewSyntax, SyntaxChoiceAndUsage) {
  UtilityContext twice{};
  filetools_testing::ParseOutcome outcome = parse({"filebuild", "-g", "in", "-g"}, twice);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.boxes, "COBOL FILE UTILITY|warning|normal|MESS1057 -g is given more than once.\n\n");

  UtilityContext usage{};
  outcome = parse({"filedump", "-g"}, usage);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.console, "filedump -o OUTFILE -i{S|R},{f|v},RECLEN INFILE\nfiledump -o OUTFILE -iI INFILE\n\n");
}

TEST_F(NewSyntax, UsageTextsInBothCountryForms) {
  using filetools::usage_inserts;
  EXPECT_EQ(usage_inserts("filerecast", true),
            Strings{"filerecast [-k{sjis|ebcdick|ebcdica}] -o OUTFILE -c{b|t},{allchar|alltxtbin|\"{cLEN|tLEN[;...]}\"} "
                    "INFILE\n filerecast -kunicode[,{LE|BE}] -o OUTFILE -c{b|t},{allucs2|allutf8|\"{uLEN|fLEN|tLEN[;"
                    "...]}\"} INFILE\n"});
  EXPECT_EQ(usage_inserts("filerecast", false),
            Strings{"filerecast [-knative] -o OUTFILE -c{b|t},{allchar|alltxtbin|\"{cLEN|tLEN[;...]}\"} INFILE\n "
                    "filerecast -kunicode[,{LE|BE}] -o OUTFILE -c{b|t},{allucs2|allutf8|\"{uLEN|fLEN|tLEN[;...]}\"} "
                    "INFILE\n"});
  EXPECT_EQ(usage_inserts("filebuild", false),
            (Strings{"filebuild -o OUTFILE [-e] -d{S|R},{f|v},RECLEN INFILE\n",
                     "filebuild -o OUTFILE -dI,{f|v},RECLEN,\"(OFFSET,LENGTH[/OFFSET,LENGTH...])[,D][;...]\" INFILE\n "
                     "filebuild -kunicode[,{LE|BE}] -o OUTFILE -dI,{f|v},RECLEN,\"(OFFSET,LENGTH[,N][/OFFSET,LENGTH[,N]."
                     "..])[,D][;...]\" INFILE\n",
                     "filebuild -o OUTFILE -e -dI INFILE\n"}));
  EXPECT_EQ(usage_inserts("filebuild", true), usage_inserts("filebuild", false));
  EXPECT_EQ(usage_inserts("fileorder", true),
            (Strings{"fileorder [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}]["
                     ";...]\" -i{S|L|R},{f|v},RECLEN INFILE\n",
                     "fileorder [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}]["
                     ";...]\" -iI INFILE\n",
                     "TYPE: 1[B],X,N,[S]9,[S]9L,[S]9T,[S]9LS,[S]9TS,[S]9PD,[S]9B,[S]9C5,C1,C2\n"}));
  EXPECT_EQ(usage_inserts("fileorder", false)[1],
            "fileorder [-k{native|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}][;...]\" -iI INFILE\n");
  EXPECT_EQ(usage_inserts("fileview", false),
            (Strings{"fileview [-k{native|unicode[,{LE|BE}]}] [-psRECNUM] [-pe{RECNUM|tTOTAL}] -i{S|L},{f|v},RECLEN "
                     "INFILE\n",
                     "fileview [-knative] -iR,{f|v},RECLEN [-psrRELNUM] [-pe{rRELNUM|tTOTAL}] [-po{A|D}]INFILE\n",
                     "fileview [-k{native|unicode[,{LE|BE}]}] -iI [-ps{icCHAR|itTXTBIN|inNCHAR}] [-pe{icCHAR|itTXTBIN|"
                     "inNCHAR|tTOTAL}] [-po{A|D}] [-pkKEYNUM] INFILE\n"}));
  EXPECT_EQ(usage_inserts("fileview", true)[1],
            "fileview [-k{sjis|ebcdick|ebcdica}] -iR,{f|v},RECLEN [-psrRELNUM] [-pe{rRELNUM|tTOTAL}] [-po{A|D}]INFILE\n");
  EXPECT_EQ(usage_inserts("filedescribe", true), Strings{"filedescribe INFILE\n"});
  EXPECT_EQ(usage_inserts("filerepack", false), Strings{"filerepack -o OUTFILE INFILE\n"});
  EXPECT_EQ(usage_inserts("FILEREPACK.EXE", false), Strings{});
  EXPECT_EQ(filetools::command_name("C:\\tools\\FILEREPACK.EXE"), "filerepack");
}

// "-b" names the caller's message area only when a subroutine entered it
// for the call in progress on this thread.
TEST_F(NewSyntax, CallerAreaOnlyWhenEntered) {
  char area[1024] = "clean";
  std::string number = std::to_string(reinterpret_cast<uintptr_t>(area));
  filetools::EnterCallerMessageArea(area);
  UtilityContext entered{};
  filetools_testing::ParseOutcome outcome = parse({"filebuild", "-x", "in", "-b" + number, "-g"}, entered);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.console, "");
  EXPECT_EQ(entered.messageMode, -1);
  EXPECT_STREQ(area, "MESS1056 The option ARGUMENT is not correct.\n");

  std::strcpy(area, "clean");
  char forged_target[1024] = "untouched";
  for (const std::string& forged : {std::to_string(reinterpret_cast<uintptr_t>(forged_target)), std::string("12x"),
                                    std::string(""), std::string("99999999999999999999999")}) {
    UtilityContext context{};
    outcome = parse({"filebuild", "-x", "in", "-b" + forged, "-g"}, context);
    EXPECT_EQ(outcome.result, -1) << forged;
    EXPECT_EQ(outcome.console, "") << forged;
    EXPECT_EQ(outcome.boxes, "") << forged;
    EXPECT_EQ(context.callerMessageArea, nullptr);
  }
  EXPECT_STREQ(forged_target, "untouched");
  EXPECT_STREQ(area, "clean");

  // Another thread's entered area is no area of this call.
  filetools::WithdrawCallerMessageArea();
  UtilityContext withdrawn{};
  EXPECT_EQ(parse({"filebuild", "in", "-b" + number, "-g"}, withdrawn).result, -1);
  EXPECT_STREQ(area, "clean");
}

}  // namespace
