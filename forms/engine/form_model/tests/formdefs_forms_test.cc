// The checked-in form files of formdefs, read by its read entry and turned
// into media: each that formdefs reads gives a medium or an error pair, and
// the release leaves none of formdefs' blocks behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

TEST(FormdefsForms, CheckedInFormsBecomeMedia) {
  const char* forms[] = {"class0_v5_a", "class0_v11_a", "class0_v11_b", "class0_v14_b", "class0_pmd12_a",
                         "class16_v3_a", "class17_v7_b"};
  int media = 0;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const size_t live = formdefs::live_global_blocks();
    {
      std::string path = std::string(FORMDEFS_FIXTURES) + "/" + form + ".fdi";
      formdefs::testing::ReadBlocks read(4);
      read.file(path);
      ASSERT_GE(read.read(), 0);
      MediumError error;
      PMACSTBL* medium = build_user_medium(definition_of(read.tables), {}, &error);
      if (medium == nullptr) {
        EXPECT_LT(error.kind, 0);
        continue;
      }
      ++media;
      const PMedConst& c = *medium->constants;
      EXPECT_NE(c.definition_flags & kPositionsAbsolute, 0);
      EXPECT_EQ(c.index_count, medium->index_count);
      EXPECT_EQ(c.level, definition_of(read.tables).u8(13));
      release_medium(medium, true);
    }
    EXPECT_EQ(formdefs::live_global_blocks(), live);
  }
  EXPECT_GT(media, 0);
}

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The record layout of a real form: Python decodes the file's layout
// entries (header slot 208, size at 248, big-endian level and repeat) and
// lists each occurrence's subscripts; the medium built through formdefs'
// read gives the same list.
TEST(FormdefsForms, RecordLayoutOfARealForm) {
  const std::string path = std::string(FORMDEFS_FIXTURES) + "/class0_pmd12_a.fdi";
  const std::string expected = run(
      "python3 -c '\n"
      "import struct, sys\n"
      "b = open(sys.argv[1], \"rb\").read()\n"
      "at, size = struct.unpack(\">i\", b[208:212])[0], struct.unpack(\">H\", b[248:250])[0]\n"
      "nodes = []\n"
      "for i in range(0, size - size % 24, 24):\n"
      "    e = b[at + i:at + i + 24]\n"
      "    nodes.append([e[1], struct.unpack(\">H\", e[6:8])[0] or 1, []])\n"
      "roots, open_ = [], []\n"
      "for n in nodes:\n"
      "    while open_ and open_[-1][0] >= n[0]: open_.pop()\n"
      "    (open_[-1][2] if open_ else roots).append(n)\n"
      "    open_.append(n)\n"
      "out = []\n"
      "def walk(n, subs):\n"
      "    for r in range(1, n[1] + 1):\n"
      "        s = subs + [r] if n[1] > 1 and len(subs) < 3 else subs\n"
      "        if n[2]:\n"
      "            for c in n[2]: walk(c, s)\n"
      "        else: out.append(s)\n"
      "for n in roots: walk(n, [])\n"
      "for i, s in enumerate(out): print(i + 1, *(s + [-1] * (3 - len(s))))\n"
      "' " + path);
  ASSERT_FALSE(expected.empty());
  formdefs::testing::ReadBlocks read(4);
  read.file(path);
  ASSERT_GE(read.read(), 0);
  MediumError error;
  PMACSTBL* medium = build_user_medium(definition_of(read.tables), {}, &error);
  ASSERT_NE(medium, nullptr) << error.kind;
  std::string got;
  for (uint16_t i = 0; i < medium->occurrence_count; ++i) {
    const PMedOccurrence& o = medium->record_layout[i];
    got += std::to_string(o.number);
    for (int k = 0; k < 3; ++k) got += " " + std::to_string(o.subscripts[k]);
    got += "\n";
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(medium->constants->layout_items, medium->occurrence_count - 1);
  release_medium(medium, true);
}

}  // namespace
}  // namespace form_model_testing
