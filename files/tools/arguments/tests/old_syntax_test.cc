// The window program's old syntax: vectors without "-g", the input file
// name last, values attached to their options. Its messages go to message
// boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tools/arguments/tests/argument_vectors.h"

namespace {

using filetools_testing::ArgumentParsing;
using OldStrings = std::vector<std::string>;

class OldSyntax : public ArgumentParsing {};

std::string box_line(const std::string& text) { return "COBOL FILE UTILITY|warning|normal|" + text + "\n\n"; }

TEST_F(OldSyntax, FieldsOfEveryOption) {
  UtilityContext context{};
  ASSERT_EQ(parse({"fu", "-kunicode,BE", "-ob.dat", "-dIf(80)k(0,8/10,2,N)kD(20,4)", "-ctchar(10)txtbin(4)",
                   "-s(0,4,ASC,ACND)(4,2,FBI86,RVRS)", "-iSv(120)", "-pxyz", "-e", "a.dat"},
                  context)
                .result,
            0);
  EXPECT_STREQ(context.inputFileName, "a.dat");
  EXPECT_STREQ(context.outputFileName, "b.dat");
  EXPECT_EQ(context.messageMode, 0);
  EXPECT_EQ(context.messageBoxFlag, 1);
  EXPECT_EQ(context.codeSet, 4);
  EXPECT_EQ(context.unicodeBigEndian, 1);
  EXPECT_EQ(context.outputOrganization, kOrganizationIndexed);
  EXPECT_EQ(context.outputRecordFormat, 1);
  EXPECT_EQ(context.outputRecordLength, 80);
  EXPECT_EQ(context.outputLengthGiven, 1);
  ASSERT_EQ(context.keyDefinitionCount, 3);
  EXPECT_EQ(context.keyDefinitions[0].flags, kKeyContinues);
  EXPECT_EQ(context.keyDefinitions[1].flags, kKeyNational);
  EXPECT_EQ(context.keyDefinitions[2].flags, kKeyDuplicates);
  EXPECT_EQ(context.keyDefinitions[2].offset, 20u);
  EXPECT_EQ(context.convertDirection, 19);
  ASSERT_EQ(context.conversionItemCount, 2);
  EXPECT_EQ(context.conversionItems[0].kind, 3);
  EXPECT_EQ(context.conversionItems[1].length, 4u);
  ASSERT_EQ(context.sortKeyCount, 2);
  EXPECT_EQ(context.sortKeys[1].type, 9);
  EXPECT_EQ(context.sortKeys[1].order, 2);
  EXPECT_EQ(context.inputOrganization, kOrganizationRecordSequential);
  EXPECT_EQ(context.inputRecordFormat, 2);
  EXPECT_EQ(context.inputRecordLength, 120);
  EXPECT_STREQ(context.browseOptionText, "xyz");
  EXPECT_EQ(context.extendOutput, 1);

  UtilityContext plain{};
  ASSERT_EQ(parse({"fu", "-kother", "-dX", "-iL", "-cballchar", "a"}, plain).result, 0);
  EXPECT_EQ(plain.codeSet, 0);
  EXPECT_EQ(plain.outputOrganization, 0);  // an unknown letter gives 0
  EXPECT_EQ(plain.inputOrganization, kOrganizationLineSequential);
  EXPECT_EQ(plain.conversionItems[0].kind, 1);
}

TEST_F(OldSyntax, WrongValuesNameWhatWasWrong) {
  struct Case {
    OldStrings arguments;
    std::string shown;
  } cases[] = {
      {{"fu"}, "MESS1056 The option ARGUMENT is not correct."},
      {{"fu", "-q", "a"}, "MESS1056 The option ARGUMENT is not correct."},
      {{"fu", "x", "a"}, "MESS1056 The option ARGUMENT is not correct."},
      {{"fu", "-motif", "a"}, "MESS1056 The option ARGUMENT is not correct."},
      {{"fu", "-oa", "-ob", "a"}, "MESS1057 -o is given more than once."},
      {{"fu", "-ksjis", "-kunicode", "a"}, "MESS1057 -k is given more than once."},
      {{"fu", "-e1", "a"}, "MESS1056 The option EXTEND is not correct."},
      {{"fu", "-o", "a"}, "MESS1056 The option OUTPUT FILE NAME is not correct."},
      {{"fu", "-o x", "a"}, "MESS1056 The option OUTPUT FILE NAME is not correct."},
      {{"fu", "-p x", "a"}, "MESS1056 The option BROWSE OPTION is not correct."},
      {{"fu", "-dIq", "a"}, "MESS1056 The option OUTPUT FILE ATTRIBUTES is not correct."},
      {{"fu", "-dIf(80", "a"}, "MESS1056 The option OUTPUT FILE ATTRIBUTES is not correct."},
      {{"fu", "-dIf(80)x", "a"}, "MESS1056 The option OUTPUT FILE ATTRIBUTES (TEXT LEFT OVER) is not correct."},
      {{"fu", "-dIf(80)k(0)", "a"}, "MESS1056 The option KEY INFORMATION is not correct."},
      {{"fu", "-dIf(80)k(0,4,N)", "a"}, "MESS1056 The option KEY INFORMATION is not correct."},
      {{"fu", "-dIf(80)k(0,4)x", "a"}, "MESS1056 The option KEY INFORMATION is not correct."},
      {{"fu", "-iSq", "a"}, "MESS1056 The option INPUT FILE ATTRIBUTES is not correct."},
      {{"fu", "-iSf(10)x", "a"}, "MESS1056 The option INPUT FILE ATTRIBUTES (TEXT LEFT OVER) is not correct."},
      {{"fu", "-iSf(-10)", "a"}, "MESS1056 The option INPUT FILE ATTRIBUTES is not correct."},
      {{"fu", "-cbchar(10", "a"}, "MESS1056 The option CONVERSION ITEMS is not correct."},
      {{"fu", "-cbword(10)", "a"}, "MESS1056 The option CONVERSION ITEMS is not correct."},
      {{"fu", "-cx", "a"}, "MESS1056 The option CONVERSION ITEMS is not correct."},
      {{"fu", "-cb", "a"}, "MESS1056 The option CONVERSION ITEMS is not correct."},
      {{"fu", "-s(0,4,ASC,UP)", "a"}, "MESS1056 The option SORT KEY is not correct."},
      {{"fu", "-s(0,4,XYZ,ACND)", "a"}, "MESS1056 The option SORT KEY is not correct."},
      {{"fu", "-s(0,4,ASC,ACND", "a"}, "MESS1056 The option SORT KEY is not correct."},
      {{"fu", "-s", "a"}, "MESS1056 The option SORT KEY is not correct."},
  };
  for (const Case& c : cases) {
    UtilityContext context{};
    filetools_testing::ParseOutcome outcome = parse(c.arguments, context);
    EXPECT_EQ(outcome.result, -1) << c.arguments.back();
    EXPECT_EQ(outcome.boxes, box_line(c.shown)) << c.arguments[c.arguments.size() > 1 ? 1 : 0];
  }
  std::string keys = "-s";
  for (int i = 0; i < 65; ++i) keys += "(0,1,ASC,ACND)";
  UtilityContext many{};
  EXPECT_EQ(parse({"fu", keys, "a"}, many).boxes, box_line("MESS1056 The option SORT KEY is not correct."));
}

}  // namespace
