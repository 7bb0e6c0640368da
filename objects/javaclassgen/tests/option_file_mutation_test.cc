// A mutation run over option files: seeds are cut, doubled, stretched and
// sprinkled with quotes, backslashes, line ends, keywords and lead bytes.
// Every file must give a class path without a fault (the sanitizer build
// runs this test), and what it gives must be a piece of one line's text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "objects/javaclassgen/launch_plan.h"
#include "objects/javaclassgen/option_file.h"

namespace {

const std::vector<std::string> kOptionSplices = {
    "\"", "\\", "\\\n", "\n", "\r\n", "#", " ", "\t", "=", "Option ", "ClassPath", "CommandOptions", "-classpath ",
    "-classpath \"", "\x95", "\x95\x5C", "\x81", std::string(3000, ' '), std::string(70000, 'c'), ":", "::",
    std::string(1, '\0')};

std::string mutate_option_file(const std::string& text, std::mt19937& random) {
  std::string out = text;
  switch (random() % 4) {
    case 0:
      out.resize(out.empty() ? 0 : random() % out.size());
      break;
    case 1:
      out.insert(out.empty() ? 0 : random() % (out.size() + 1), kOptionSplices[random() % kOptionSplices.size()]);
      break;
    case 2:
      if (!out.empty()) out[random() % out.size()] = "\"\\\n #=-:\x95"[random() % 10];
      break;
    default:
      out += out;
  }
  return out;
}

TEST(OptionFileMutationTest, EveryFileGivesAClassPathWithoutAFault) {
  const std::vector<std::string> seeds = {
      "# options\nOption ClassPath = \"/x/a.jar:/x/b.jar\"\n",
      "Option CommandOptions = -d out -classpath \"/x/with blank\" -v\n",
      "Option ClassPath = /x/a.jar \\\n  :/x/b.jar\nOption CommandOptions = -classpath /x/c.jar\n",
      "  Option\tClassPath=\"/x/\x95\x5C\"\r\nOption CommandOptions = \"-classpath /q\" -classpath /r\n",
  };
  std::mt19937 random(76);
  for (int round = 0; round < 3000; ++round) {
    std::string file = seeds[random() % seeds.size()];
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) file = mutate_option_file(file, random);
    if (file.size() > 400000) file.resize(400000);
    for (auto lead_byte : {javaclassgen::lead_byte_test("SJIS"), javaclassgen::LeadByteTest{}}) {
      std::string class_path = javaclassgen::option_file_class_path(file, lead_byte);
      ASSERT_EQ(class_path.find('\n'), std::string::npos) << testing::PrintToString(file);
      ASSERT_LE(class_path.size(), file.size());
      // The launcher's class path built from it holds no empty entry.
      std::string joined = "/bin/javaclassjar.jar";
      javaclassgen::append_class_path_entries(joined, class_path);
      ASSERT_EQ(joined.find("::"), std::string::npos);
      ASSERT_NE(joined.back(), ':');
    }
  }
}

}  // namespace
