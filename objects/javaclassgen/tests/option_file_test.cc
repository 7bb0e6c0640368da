// The option file as the launcher reads it: the class path of ClassPath
// lines and of the "-classpath " option among CommandOptions, comments,
// continued lines and quotes.
#include <gtest/gtest.h>

#include <string>

#include "objects/javaclassgen/option_file.h"

namespace {

using javaclassgen::class_path_option;
using javaclassgen::lead_byte_test;
using javaclassgen::option_file_class_path;

TEST(OptionFileTest, ClassPathComesFromTheLastLineThatGivesOne) {
  struct Case {
    const char* contents;
    const char* class_path;
  };
  const Case cases[] = {
      {"Option ClassPath = \"/x/a.jar:/x/b.jar\"\n", "/x/a.jar:/x/b.jar"},
      {"  Option\tClassPath=/x/a.jar  \n", "/x/a.jar"},
      {"Option ClassPath = \"/x/a \"b\".jar\"   \r\n", "/x/a b.jar"},
      {"Option ClassPath = /x/a.jar\nOption ClassPath = /x/b.jar\n", "/x/b.jar"},
      {"Option ClassPath = /x/a.jar\nOption ClassPath =\n", ""},
      {"Option ClassPath = /x/a.jar", "/x/a.jar"},
      {"#Option ClassPath = /x/a.jar\n", ""},
      {" #Option ClassPath = /x/a.jar\n", ""},
      // Keywords are case sensitive, need a blank after Option, and "=".
      {"option ClassPath = /x\nOptionClassPath = /y\nOption Classpath = /z\nOption ClassPath /w\n", ""},
      {"OptionX ClassPath = /x\nOption ClassPathX = /y\n", ""},
      // A continued line: the "\" becomes a blank, and the lines join.
      {"Option ClassPath = \"/x/a.jar:\\\n/x/b.jar\"\n", "/x/a.jar: /x/b.jar"},
      {"Option \\  \nClassPath = /x/c.jar\n", "/x/c.jar"},
      {"#comment \\\nOption ClassPath = /x/a.jar\n", ""},
      // A line still going on when the file ends is dropped.
      {"Option ClassPath = /x/a.jar\nOption ClassPath = /x/b.jar \\\n", "/x/a.jar"},
      {"Option ClassPath = /x/a.jar \\", ""},
      // CommandOptions give only their class path, and leave an earlier
      // one when they hold none.
      {"Option CommandOptions = -d out -classpath \"/x/with blank/a.jar\" -v\n", "/x/with blank/a.jar"},
      {"Option ClassPath = /x/a.jar\nOption CommandOptions = -d out\n", "/x/a.jar"},
      {"Option ClassPath = /x/a.jar\nOption CommandOptions = -classpath /x/b.jar\n", "/x/b.jar"},
      {"Option CommandOptions = -classpath /x/b.jar\nOption ClassPath = /x/a.jar\n", "/x/a.jar"},
      {"Option CommandOptions =\n", ""},
      {"Option CommandOptions = -classpath\n", ""},
      {"", ""},
      {"\n\n\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(option_file_class_path(c.contents, nullptr), c.class_path) << c.contents;
  }
}

TEST(OptionFileTest, ClassPathOptionIsFoundOnlyAsAnOptionOfItsOwn) {
  struct Case {
    const char* options;
    const char* class_path;
  };
  const Case cases[] = {
      {"-classpath /x/a.jar", "/x/a.jar"},
      {"-d out -classpath   /x/a.jar -v", "/x/a.jar"},
      {"-classpath \"/x/with blank\" -v", "/x/with blank"},
      {"-classpath \"/x/unbalanced -v", "/x/unbalanced -v"},
      {"-classpath /x/a.jar -classpath /x/b.jar", "/x/b.jar"},
      {"-classpath /x/a.jar -classpath \"\"", "/x/a.jar"},
      // Inside quotes, glued to another word, or without its blank it is
      // no option.
      {"-title \"a -classpath /x/q\" -v", ""},
      {"x-classpath /x/a.jar", ""},
      {"-classpath\t/x/a.jar", ""},
      {"-classpath", ""},
      {"-classpath ", ""},
      {"\"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(class_path_option(c.options, nullptr), c.class_path) << c.options;
  }
}

TEST(OptionFileTest, SecondBytesOfShiftJisAreNoBackslash) {
  auto shift_jis = lead_byte_test("SJIS");
  ASSERT_NE(shift_jis, nullptr);
  EXPECT_EQ(lead_byte_test("UTF-8"), nullptr);
  EXPECT_EQ(lead_byte_test("EUC-JP"), nullptr);
  // "\x95\x5C" is one character whose second byte is "\": the line is not
  // continued, and its value keeps the character.
  std::string file = "Option ClassPath = /x/\x95\x5C\nOption Other\n";
  EXPECT_EQ(option_file_class_path(file, shift_jis), "/x/\x95\x5C");
  // Read as a single-byte code set the same line goes on into the next one.
  EXPECT_EQ(option_file_class_path(file, nullptr), "/x/\x95 Option Other");
  // A lead byte that ends the text is a character of its own.
  EXPECT_EQ(class_path_option("-classpath /x/\x95", shift_jis), "/x/\x95");
}

TEST(OptionFileTest, LinesOfAnyLength) {
  std::string long_path = "/" + std::string(100000, 'p');
  std::string file = std::string(100000, '#') + "\nOption ClassPath = \"" + long_path + "\"\n" +
                     std::string(100000, 'x');
  EXPECT_EQ(option_file_class_path(file, nullptr), long_path);
}

}  // namespace
