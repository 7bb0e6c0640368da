// Finding an object's debug information file: the directory list, the
// module's directory, the prompt dialogue and its messages, the file name
// made from the object name, and files refused before any unit is read.
#include <filesystem>

#include "debugger/engine/debug_info/reader/file_access.h"
#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "testing/scoped_env.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The format kind and the version are set apart from each other, so that pairs which do not belong
// together can be written too.
struct version_row {
  uint8_t format_kind;
  uint16_t major, minor;
};

class DebugInfoSearchTest : public DebugInfoTest {
 protected:
  // Writes PROG.qdi of one unit of that version into the listed directory.
  void write_version(const version_row& r) {
    qdi::Unit unit = simple_unit();
    unit.format_kind = r.format_kind;
    unit.major = r.major;
    unit.minor = r.minor;
    write("PROG.qdi", qdi::unit_bytes(unit));
    set_dirs({dir()});
  }
  // Returns the full path. A directory that already exists is no error.
  std::string make_dir(const std::string& name) {
    std::filesystem::create_directories(folder_.file(name));
    return folder_.file(name);
  }
};

TEST(DebugInfoFileName, MadeFromTheObjectName) {
  struct row {
    const char* object;
    const char* file;
  } rows[] = {
      {"C:\\obj\\PROG.OBJ", "PROG.qdi"},
      {"PROG", "PROG.qdi"},
      {".PROG", ".PROG.qdi"},  // a leading dot is no extension
      {"/build/obj/prog.o", "prog.qdi"},
      {"lib/a.b.o", "a.b.qdi"},
      {"dir.d/PROG", "PROG.qdi"},
      // Shift-JIS: 0x95 0x5C is one character whose trail byte is a backslash.
      {"\x95\x5C.OBJ", "\x95\x5C.qdi"},
      {"\x95\x2E", "\x95\x2E.qdi"},
  };
  // Both kinds of slash end the directory part, and only the last extension is replaced:
  // "lib/a.b.o" gives "a.b.qdi". A dot in a directory name does not count. In the last row 0x2E is
  // a dot by value, but after the lead byte 0x95 it is the second half of a character, so ".qdi"
  // is added behind it.
  for (const row& r : rows) EXPECT_EQ(dbi_file_name(r.object), r.file) << r.object;
}

TEST_F(DebugInfoSearchTest, AFileMissingEverywhereGivesNothingAndAsksNothing) {
  // Both directories exist, so the only thing missing is the file, and that alone is no reason for
  // a message or a prompt.
  set_dirs({make_dir("a"), make_dir("b")});
  EXPECT_EQ(load("PROG.OBJ", make_dir("module")), 0);
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, IsEmpty());
  EXPECT_THAT(dialogue::questions, IsEmpty());
}

// Three loads with the same module directory: the listed directory wins when it has the file, the
// module's is used when the listed one is empty, and it is still used when there is no list at
// all.
TEST_F(DebugInfoSearchTest, TheListComesBeforeTheModuleDirectory) {
  std::string module = make_dir("module"), listed = make_dir("listed");
  write("PROG.qdi", qdi::unit_bytes(simple_unit("FROMMODULE")), "module");
  write("PROG.qdi", qdi::unit_bytes(simple_unit("FROMLIST")), "listed");
  set_dirs({listed});
  load("C:\\obj\\PROG.OBJ", module);
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(name_of(chain_), "FROMLIST");
  set_dirs({make_dir("empty")});
  load("C:\\obj\\PROG.OBJ", module);
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(name_of(chain_), "FROMMODULE");
  ses_start().dbi_dirs = nullptr;
  load("PROG", module);
  EXPECT_EQ(units(), 1u);
}

TEST_F(DebugInfoSearchTest, AMissingDirectoryIsToldAndPromptedEvenWhenALaterOneHoldsTheFile) {
  std::string good = make_dir("good");
  write("PROG.qdi", qdi::unit_bytes(simple_unit()), "good");
  // Only the path is made here; nothing creates the directory.
  std::string missing = folder_.file("missing");
  set_dirs({missing, good});
  // Answers are taken in order, one for each prompt. An empty one stands for a user who gives no
  // directory, which ends the search without units, although the next directory in the list has
  // the file.
  dialogue::answers = {std::nullopt};
  load("PROG");
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1608, missing}));
  EXPECT_THAT(dialogue::questions, ElementsAre(asked{missing, "PROG.qdi"}));
}

// An answered directory goes through the same checks as a listed one. The plain file gives 1609
// and a prompt, the answer "nowhere" gives 1608 and a second prompt, and the second answer holds
// the file.
TEST_F(DebugInfoSearchTest, TheUsersDirectoryIsTriedFromTheStart) {
  std::string good = make_dir("good");
  write("PROG.qdi", qdi::unit_bytes(simple_unit()), "good");
  std::string plain_file = write("NOTADIR", {1, 2, 3});
  set_dirs({plain_file});
  dialogue::answers = {folder_.file("nowhere"), good};
  load("PROG");
  EXPECT_EQ(units(), 1u);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1609, plain_file}, told{1608, folder_.file("nowhere")}));
  EXPECT_THAT(dialogue::questions,
              ElementsAre(asked{plain_file, "PROG.qdi"}, asked{folder_.file("nowhere"), "PROG.qdi"}));
}

TEST_F(DebugInfoSearchTest, AFileThatWillNotOpenIsToldAndPrompted) {
  std::string good = make_dir("good");
  write("PROG.qdi", qdi::unit_bytes(simple_unit()), "good");
  set_dirs({good});
  {
    // The file is there, but opening it is made to fail while this variable is set. That is told
    // as 1690, unlike a file that is not found, which is passed over silently.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_open");
    dialogue::answers = {std::nullopt};
    load("PROG");
  }
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1690, "PROG.qdi"}));
  EXPECT_THAT(dialogue::questions, ElementsAre(asked{good, "PROG.qdi"}));
}

TEST_F(DebugInfoSearchTest, AFailedCloseIsToldAndTheUnitsAreKept) {
  write("PROG.qdi", qdi::unit_bytes(simple_unit()));
  set_dirs({dir()});
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_close");
    load("PROG");
  }
  // The units were read before the close was tried, so its failure costs a message and nothing
  // else.
  EXPECT_EQ(units(), 1u);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1696, "PROG.qdi"}));
}

TEST_F(DebugInfoSearchTest, ADamagedFileIsToldAndAnotherDirectoryAsked) {
  std::string bad = make_dir("bad"), empty = make_dir("empty"), good = make_dir("good");
  // Six bytes are too few even for the eight of the magic text, so the file is damaged from its
  // start.
  write("PROG.qdi", {'M', 'O', 'R', 'V', 'E', 'L'}, "bad");
  write("PROG.qdi", qdi::unit_bytes(simple_unit("GOOD")), "good");
  set_dirs({bad});
  // The first answer names a directory without the file. In a listed directory that would be
  // silent, but for an answer it is told as 1698 and asked again.
  dialogue::answers = {empty, good};
  load("PROG");
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(name_of(chain_), "GOOD");
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1694, "PROG.qdi"}, told{1698, "PROG.qdi"}));
  EXPECT_THAT(dialogue::questions, ElementsAre(asked{bad, "PROG.qdi"}, asked{empty, "PROG.qdi"}));

  // The same damaged file with the prompt declined at once: one message and no units.
  dialogue::messages.clear();
  dialogue::answers = {std::nullopt};
  load("PROG");
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1694, "PROG.qdi"}));
}

TEST_F(DebugInfoSearchTest, ANewerVersionUnderTheOlderFormatKindIsRefusedWithoutAPrompt) {
  // Version 50.1 belongs to kind 0x30 and 20.1 to kind 0x20, so the first two rows have them
  // swapped. The next two have a minor number that is not accepted, and the last a format kind
  // that is not.
  version_row refused[] = {{0x20, 50, 1}, {0x30, 20, 1}, {0x20, 10, 2}, {0x30, 100, 2}, {0x40, 50, 1}};
  for (const version_row& r : refused) {
    write_version(r);
    dialogue::messages.clear();
    load("PROG");
    EXPECT_EQ(chain_, nullptr);
    EXPECT_THAT(dialogue::messages, ElementsAre(told{1691, "PROG.qdi"})) << r.major << "." << r.minor;
  }
  // No answers were set up: a version that is refused must not lead to a question, unlike a
  // damaged file.
  EXPECT_THAT(dialogue::questions, IsEmpty());
}

TEST_F(DebugInfoSearchTest, EveryAcceptedVersionLoads) {
  // Kind 0x20 goes with 10.3 to 40.1, kind 0x30 with 50.1 to 100.1.
  version_row accepted[] = {{0x20, 10, 3}, {0x20, 20, 1}, {0x20, 20, 2}, {0x20, 30, 1},
                            {0x20, 40, 1}, {0x30, 50, 1}, {0x30, 70, 1}, {0x30, 72, 1},
                            {0x30, 80, 1}, {0x30, 90, 1}, {0x30, 100, 1}};
  for (const version_row& r : accepted) {
    write_version(r);
    load("PROG");
    ASSERT_EQ(units(), 1u) << r.major << "." << r.minor;
    // The major number is in the upper 16 bits: 10.3 is kept as 0x000A0003.
    EXPECT_EQ(chain_->version, uint32_t{r.major} << 16 | r.minor);
  }
  EXPECT_THAT(dialogue::messages, IsEmpty());
}

// Files whose trailers or areas are damaged: message 1694, then the prompt.
TEST_F(DebugInfoSearchTest, DamagedFilesAreRefusedWhole) {
  std::vector<uint8_t> good = qdi::unit_bytes(simple_unit("FIRST"));
  // The area count is the last four bytes of the unit, so overwriting them leaves the rest as it
  // was.
  auto with_count = [&](uint32_t count) {
    std::vector<uint8_t> bytes = good;
    qdi::put32(bytes, bytes.size() - 4, count);
    return bytes;
  };
  // Puts a unit of one given area behind the good one. The good unit must not survive on its own:
  // the file is refused whole.
  auto second_unit = [&](std::vector<uint8_t> area0) {
    std::vector<uint8_t> bytes = good;
    std::vector<uint8_t> more = qdi::with_trailer({area0});
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
  };
  // Each area has one defect only. The first is one byte under the 48 needed but gets the magic
  // below; the second is long enough but has no magic.
  std::vector<uint8_t> short_area(47, 0), no_magic(64, 0);
  std::copy_n("MORVEL  ", 8, short_area.begin());
  std::vector<uint8_t> zero_length = good;
  qdi::put32(zero_length, zero_length.size() - 8, 0);  // the last area's length
  std::vector<uint8_t> too_long = good;
  // Positive as a signed number, yet far larger than the file, so the area would have to begin
  // before the file does.
  qdi::put32(too_long, too_long.size() - 8, 0x7FFFFFF0);
  struct row {
    const char* what;
    std::vector<uint8_t> bytes;
  } rows[] = {
      {"count 0", with_count(0)},
      {"count above 65535", with_count(65536)},
      {"count above 5461", with_count(5462)},
      {"negative count", with_count(0xFFFFFFFF)},
      {"length 0", zero_length},
      {"lengths before the file's start", too_long},
      {"area 0 under 48 bytes", second_unit(short_area)},
      {"area 0 without the magic", second_unit(no_magic)},
      {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 39)},
      {"no magic", std::vector<uint8_t>(40, 'X')},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
  };
  set_dirs({dir()});
  for (const row& r : rows) {
    write("PROG.qdi", r.bytes);
    dialogue::messages.clear();
    dialogue::answers = {std::nullopt};
    // A refused file is not an error of the call: the load still returns 0, with an empty chain.
    EXPECT_EQ(load("PROG"), 0) << r.what;
    EXPECT_EQ(chain_, nullptr) << r.what;
    EXPECT_THAT(dialogue::messages, ElementsAre(told{1694, "PROG.qdi"})) << r.what;
  }
}

TEST_F(DebugInfoSearchTest, AUnitMayHave5461Areas) {
  std::vector<std::vector<uint8_t>> areas = qdi::unit_areas(simple_unit());
  // Keeps the areas of the simple unit and fills up to 5461 with areas of four zero bytes. They
  // may not be empty, since an area of length 0 makes the file damaged.
  areas.resize(5461, std::vector<uint8_t>(4, 0));
  write("PROG.qdi", qdi::with_trailer(areas));
  set_dirs({dir()});
  load("PROG");
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(chain_->unit.area_count, 5461);
  EXPECT_THAT(dialogue::messages, IsEmpty());
}

TEST_F(DebugInfoSearchTest, TwoUnitsComeLastFirst) {
  write("PROG.qdi", qdi::file_bytes({simple_unit("STORED1"), simple_unit("STORED2")}));
  set_dirs({dir()});
  load("PROG");
  ASSERT_EQ(units(), 2u);
  // The chain runs against the order in the file.
  EXPECT_EQ(name_of(chain_), "STORED2");
  EXPECT_EQ(name_of(chain_->next), "STORED1");
  // The name kept for the file has no extension. It is compared by its length, without relying on
  // an end mark.
  EXPECT_EQ(std::string(text_bytes(chain_->dbi_name), chain_->dbi_name->length), "PROG");
}

// Memory running out anywhere in a load ends the call with -3 (for the
// bytes of an area: internal error 11100) and leaves nothing of the file in
// the unit pool.
TEST_F(DebugInfoSearchTest, NoMemoryMidwayLeavesNothingBehind) {
  // Sixty programs with names of over 40 characters make the load need several chunks, so that
  // memory can run out at several places.
  std::vector<qdi::Program> programs(60);
  for (size_t i = 0; i < programs.size(); ++i) {
    // Id 1 belongs to the unit's own record, so these run from 2 to 61.
    programs[i].id = static_cast<int16_t>(i + 2);
    programs[i].name = std::string(40, 'P') + std::to_string(i);
    programs[i].fixed = {{1, 0x10, 0x20}};
    programs[i].named = {{1, 1, 0x10, 0x10, 4, "ENTRY"}};
  }
  qdi::Unit unit = simple_unit("PROG", programs);
  // An opening statement near the start and its closing one near the end make the load build scope
  // records as well.
  unit.sections[0].records.insert(unit.sections[0].records.begin() + 1, qdi::statement(450, 9));
  unit.sections[0].records.insert(unit.sections[0].records.end() - 1, qdi::statement(1003, 30));
  // With two units, memory can run out after the first is built, and that one must then be
  // released too.
  write("PROG.qdi", qdi::file_bytes({unit, unit}));
  set_dirs({dir()});
  // Static, so that the lambda can use it without a capture. Once it has reached 0, each further
  // request fails as well.
  static int chunks_left;
  set_chunk_source([](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; });
  // Chunks the session got before the load keep it from reaching the system.
  for (int allowed = 0;; ++allowed) {
    // Ends the test if the load never succeeds, instead of looping without end.
    ASSERT_LT(allowed, 64);
    // Lets this many requests succeed and fails the next. Raising it by one per pass moves the
    // failure point through the load until nothing fails.
    chunks_left = allowed;
    int16_t result = load("PROG");
    if (result == 0) {
      EXPECT_EQ(units(), 2u);
      // Guards the test itself: a load content with fewer chunks would try too few failure points.
      EXPECT_GT(allowed, 3) << "the load should need several chunks";
      break;
    }
    // Running out while getting the bytes of an area is reported as an internal error, which ends
    // the call with -1 in place of -3.
    if (result == -1) {
      EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "11100"})) << allowed;
      dialogue::messages.clear();
    } else {
      EXPECT_EQ(result, -3) << allowed;
    }
    EXPECT_EQ(chain_, nullptr);
    EXPECT_TRUE(pool_chunks(3).empty()) << allowed;
  }
}

// The file layer's argument checks end the call with an internal error.
TEST_F(DebugInfoSearchTest, FileLayerMisuseIsAnInternalError) {
  std::string path = write("A.qdi", {1, 2, 3, 4, 5});
  uint8_t buffer[8];
  struct row {
    const char* what;
    // Gets the file opened below. The two open rows ignore it.
    std::function<void(dbi_file)> misuse;
    uintptr_t code;
  } rows[] = {
      {"open without a name", [](dbi_file) { dbi_open_file("x", "", 1); }, 16501},
      {"open mode 4", [](dbi_file) { dbi_open_file("x", "A.qdi", 4); }, 16502},
      {"seek back from the start", [](dbi_file f) { dbi_seek_file(f, -1, 0); }, 16521},
      {"seek past the end", [](dbi_file f) { dbi_seek_file(f, 1, 2); }, 16522},
      {"seek method 3", [](dbi_file f) { dbi_seek_file(f, 0, 3); }, 16523},
      {"read into null", [](dbi_file f) { dbi_read_file(f, nullptr, 1); }, 16531},
      {"read nothing", [&](dbi_file f) { dbi_read_file(f, buffer, 0); }, 16532},
  };
  dbi_file file = dbi_open_file(dir().c_str(), "A.qdi", 1);
  ASSERT_NE(file, kNoDbiFile);
  for (const row& r : rows) {
    dialogue::messages.clear();
    // An internal error leaves the function and ends the call with -1, so a misuse never returns
    // to the lambda. All rows share one open file, which must still work afterwards.
    EXPECT_EQ(call([&] { r.misuse(file); }), -1) << r.what;
    EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, std::to_string(r.code)})) << r.what;
  }
  // Method 2 counts from the end, so offset 0 gives the length of the file, 5. Method 0 counts
  // from the start.
  EXPECT_EQ(dbi_seek_file(file, 0, 2), 5u);
  EXPECT_EQ(dbi_read_file(file, buffer, 4), 0);  // at the end: 0, not -1
  EXPECT_EQ(dbi_seek_file(file, 3, 0), 3u);
  // Two bytes are left after offset 3, so a read of 8 gives 2; a short read is no error.
  EXPECT_EQ(dbi_read_file(file, buffer, 8), 2);
  // Nonzero means that the close succeeded.
  EXPECT_NE(dbi_close_file(file), 0);
  EXPECT_EQ(dbi_open_file(dir().c_str(), "B.qdi", 1), kNoDbiFile);  // never created
  EXPECT_FALSE(std::filesystem::exists(folder_.file("B.qdi")));
  // A directory may be given with or without its trailing slash.
  dbi_file joined = dbi_open_file((dir() + "/").c_str(), "A.qdi", 1);
  EXPECT_NE(joined, kNoDbiFile);
  dbi_close_file(joined);
  // Without a name the directory itself is looked up, and it counts as existing. A file asked for
  // as a directory does not, and a full path may be passed as the name alone.
  EXPECT_EQ(dbi_file_exists(dir().c_str(), nullptr), 1);
  EXPECT_EQ(dbi_file_exists(dir().c_str(), "A.qdi"), 1);
  EXPECT_EQ(dbi_dir_exists(dir().c_str(), "A.qdi"), 0);
  EXPECT_EQ(dbi_dir_exists((dir() + "/").c_str(), ""), 1);
  EXPECT_EQ(dbi_dir_exists("/", nullptr), 1);
  EXPECT_EQ(dbi_file_exists(nullptr, path.c_str()), 1);
  EXPECT_EQ(dbi_file_exists("", ""), 0);
}

}  // namespace
}  // namespace debugengine::testing
