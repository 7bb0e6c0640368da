// The read entry over the fixture images: from memory images and files,
// into each target code kind and byte order, and its refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/engine/formdefs/tests/read/image_builder.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"
#include "forms/platform/printplatform.h"
#include "platform/os/settings/registry.h"
#include "platform/os/settings/tests/scratch_registry.h"
#include "testing/temp_dir.h"

namespace formdefs::testing {
namespace {

// Drives fcrmain through ReadBlocks: a test picks the input with memory() or file(), adjusts the
// request or tables, calls read(), and then looks at the output sections, the error block and the
// request's state. Settings have to be in place before read(), which sets build_flag again on each
// call. The ReadBlocks destructor runs fcrcancel, so tests seldom release anything themselves.
// Later tests share one fixture image, and those that compare whole results do so through
// output_image().
TEST(ReadEntryTest, EveryAcceptedFixtureReadsIntoEachTarget) {
  for (const FixtureImage& fixture : fixture_images()) {
    if (fixture.code != 0 || !fixture.keep_kind) continue;
    const std::vector<uint8_t> file = read_fixture(fixture.name + ".fdi");
    if (fixture.name == "class0_v11_references") {
      // Its references lead outside their sections: refused, nothing kept.
      ReadBlocks blocks(3);
      blocks.memory(file);
      EXPECT_EQ(blocks.read(), -903);
      EXPECT_TRUE(blocks.nothing_held());
      continue;
    }
    for (const uint8_t target : {128, 4, 3, 0, 5, 6}) {
      for (const uint8_t keep : {0, 1}) {
        ReadBlocks blocks(target);
        // With mode 0 the offset slots count from the start of the image, not between addresses in
        // memory.
        blocks.tables.mode = 0;
        blocks.request.keep_big_endian = keep;
        blocks.memory(file);
        const int32_t result = blocks.read();
        EXPECT_GE(result, 0) << fixture.name << " target " << int(target) << " keep " << int(keep);
        // A refused read may leave no header to look at, so the checks below are skipped while the
        // other combinations still run.
        if (result < 0) continue;
        const uint8_t* header = blocks.out(0).data;
        // Target 128 keeps the file's own code kind; another target replaces it in the low four
        // bits of the header byte.
        const uint8_t kind = target == 128 ? file[kHeaderCodeKind] & 0x0F : target;
        EXPECT_EQ(header[kHeaderCodeKind] & 0x0F, kind) << fixture.name;
        uint32_t total = 0;
        // The last argument follows the byte order asked for: 0 reads the slot as big-endian, 1 in
        // the machine's order.
        fcget32(header + kHeaderTotalLength, &total, keep ? 0 : 1);
        // The stated total must match the converted sections, whose lengths can differ from those
        // in the file.
        EXPECT_EQ(total, blocks.output_image().size()) << fixture.name << " target " << int(target);
      }
    }
  }
}

}  // namespace
}  // namespace formdefs::testing

namespace formdefs::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fixture_bytes() { return read_fixture("class0_v11_b.fdi"); }

void write_file(const std::string& path, const Bytes& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete when a test
  // opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The tables a read into Shift JIS, machine order, mode 0 gives.
Bytes tables_of(ReadBlocks& blocks) {
  // In mode 1 the offset slots would hold distances between addresses, which can change from one
  // read to the next; mode 0 makes the results comparable byte for byte.
  blocks.tables.mode = 0;
  EXPECT_GE(blocks.read(), 0) << blocks.error.last_result;
  return blocks.output_image();
}

TEST(ReadEntryTest, TheMemoryDefinitionMarkerReadsNothing) {
  ReadBlocks blocks(4);
  uint8_t held[4] = {1, 2, 3, 4};
  // A stand-alone buffer placed in the first output entry shows whether the read replaces or
  // clears existing output.
  blocks.entries[kOutputEntryBase] = {held, 4, 10};
  std::string marker = kMemoryDefinitionName;
  ASSERT_EQ(marker.size(), 31u);
  blocks.request.name = marker.data();
  EXPECT_EQ(blocks.read(), 0);
  EXPECT_EQ(blocks.entries[kOutputEntryBase].data, held);
  EXPECT_EQ(blocks.tables.build_flag, 0);
  EXPECT_EQ(blocks.tables.input_blocks, 0);
  // The buffer lives on the stack, so its entry is emptied before the destructor hands the tables
  // to fcrcancel.
  blocks.entries[kOutputEntryBase] = {};
}

TEST(ReadEntryTest, RequestsRefusedBeforeOrWhileReading) {
  // Built once and passed to every case as a parameter, because the cases are plain function
  // pointers and their lambdas can capture nothing.
  const Bytes pmd_start = [] {
    Bytes header = read_fixture("class0_v14_b.fdi");
    header.resize(300);
    return header;
  }();
  struct Case {
    const char* what;
    void (*prepare)(ReadBlocks&, const Bytes&);
    int32_t code;
  } cases[] = {
      {"target code kind 8 touches no file", [](ReadBlocks& b, const Bytes&) { b.request.target_code_kind = 8; b.file("/nonexistent/F.PMD"); }, -901},
      {"a memory image of length 0", [](ReadBlocks& b, const Bytes&) { b.memory(fixture_bytes()); b.request.handle = 0; }, -901},
      {"a memory image without an address", [](ReadBlocks& b, const Bytes&) { b.memory(fixture_bytes()); b.request.name = nullptr; }, -901},
      {"300 bytes of a 1024-byte header", [](ReadBlocks& b, const Bytes& start) { b.memory(start); }, -204},
      {"a whole header saying a total length of 255",
       [](ReadBlocks& b, const Bytes&) {
         // Brought to 512 bytes so that the refusal comes from the stated total of 255 and not
         // from missing bytes, which would give -204.
         Bytes f = read_fixture("class0_v3_total255.fdi");
         f.resize(512, 0xFF);
         b.memory(f);
       },
       -254},
      {"sections cut off", [](ReadBlocks& b, const Bytes&) { Bytes f = fixture_bytes(); f.resize(f.size() - 10); b.memory(f); }, -204},
      {"no single-byte substitution character", [](ReadBlocks& b, const Bytes&) { b.memory(fixture_bytes()); b.request.single_substitute = nullptr; }, -901},
      {"a target number form that contradicts the target", [](ReadBlocks& b, const Bytes&) { b.memory(fixture_bytes()); b.request.target_number_form = 1; }, -901},
      {"option 2 with target 7", [](ReadBlocks& b, const Bytes&) { b.memory(fixture_bytes()); b.request.target_code_kind = 7; }, -109},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh blocks, so a refused request leaves nothing behind for the next
    // one.
    ReadBlocks blocks(4);
    c.prepare(blocks, pmd_start);
    EXPECT_EQ(blocks.read(), c.code) << c.what;
    EXPECT_TRUE(blocks.nothing_held()) << c.what;
    // A -901 is looked for in the error block only when the request is still a memory image (state
    // 2). The case with target kind 8 names a file, so there only the returned code counts.
    if (c.code != -901 || blocks.request.state == 2) {
      EXPECT_EQ(blocks.error.last_result, c.code) << c.what;
    }
  }
}

TEST(ReadEntryTest, FileHandleImageAndUrlGiveTheSameTables) {
  testing_support::TempDir dir;
  const std::string path = dir.file("FORM1.PMD");
  write_file(path, fixture_bytes());

  ReadBlocks from_image(4);
  from_image.memory(fixture_bytes());
  const Bytes expected = tables_of(from_image);
  // Without this, empty results on both sides would pass as equal.
  ASSERT_FALSE(expected.empty());

  ReadBlocks from_file(4);
  from_file.file(path);
  EXPECT_EQ(tables_of(from_file), expected);
  // read() closes after itself by default, which puts both the state and the handle back to 0.
  EXPECT_EQ(from_file.request.state, 0);
  EXPECT_EQ(from_file.request.handle, 0);

  // An open handle: read from its position, then left open with
  // close-after 0 until fcrcancel closes it and frees both sides.
  ReadBlocks from_handle(4);
  int32_t handle = 0, system_error = 0;
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadShared, &handle, &system_error, nullptr), 0);
  // State 1 marks the handle as an open file; no name is set. tables_of() is not used here because
  // it would read with close-after 1.
  from_handle.request.handle = handle;
  from_handle.request.state = 1;
  from_handle.tables.mode = 0;
  EXPECT_GE(from_handle.read(0), 0);
  EXPECT_EQ(from_handle.output_image(), expected);
  EXPECT_EQ(from_handle.request.state, 1);
  EXPECT_EQ(from_handle.request.handle, handle);
  EXPECT_EQ(fcrcancel(&from_handle.request, &from_handle.tables, &from_handle.error), 0);
  EXPECT_EQ(from_handle.request.state, 0);
  EXPECT_TRUE(from_handle.nothing_held());
  // The second close must fail, which proves that fcrcancel closed this very handle and did not
  // merely reset the state.
  EXPECT_EQ(fcsclose(handle, &system_error), -1) << "closed by fcrcancel";

  const uint16_t port = netfetch_testing::free_port();
  // The server publishes the temporary folder, so the URL leads to the same file that was read by
  // path above.
  netfetch_testing::LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1",
                                        "--directory", dir.path().string(), std::to_string(port)},
                                       port);
  printplatform::VuxPara parameters{};
  parameters.no_cache = 1;
  ReadBlocks from_url(4);
  from_url.request.url_parameters = &parameters;
  from_url.file(server.url("/FORM1.PMD"));
  EXPECT_EQ(tables_of(from_url), expected);
  ReadBlocks missing_url(4);
  missing_url.request.url_parameters = &parameters;
  missing_url.file(server.url("/NONE.PMD"));
  // Only a negative result is required; the exact code for a missing page is left open.
  EXPECT_LT(missing_url.read(), 0);
  EXPECT_TRUE(missing_url.nothing_held());
}

TEST(ReadEntryTest, ModeDecidesWhatTheOffsetSlotsHold) {
  const Bytes file = fixture_bytes();
  const uint32_t slot = kDirectoryB[9].offset_slot;
  ReadBlocks mode1(4);
  mode1.memory(file);
  ASSERT_GE(mode1.read(), 0);
  uint32_t distance = 0;
  fcget32(mode1.out(0).data + slot, &distance, 1);
  // In mode 1 the slot is the distance in memory from the header's data to the section's data, so
  // adding it to the header's address reaches section 9.
  EXPECT_EQ(distance, static_cast<uint32_t>(mode1.out(9).data - mode1.out(0).data));

  for (const uint8_t mode : {0, 2}) {
    ReadBlocks other(4);
    other.tables.mode = mode;
    other.memory(file);
    ASSERT_GE(other.read(), 0);
    // Mode 2 is turned into 1 by the read, yet its slots hold image offsets as in mode 0. The mode
    // left in the tables therefore does not tell which kind of value the slots hold.
    EXPECT_EQ(other.tables.mode, mode == 2 ? 1 : 0);
    uint32_t offset = 0;
    fcget32(other.out(0).data + slot, &offset, 1);
    // 384 is the header's length; sections 1, 4 and 5 are what this image holds ahead of section
    // 9. Output lengths are summed, since the offset describes the converted image.
    EXPECT_EQ(offset, 384u + other.out(1).length + other.out(4).length + other.out(5).length)
        << "the image offset, mode " << int(mode);
  }
}

TEST(ReadEntryTest, TheListSectionCanBeDropped) {
  ImageBuilder image;
  image.sections[8] = Bytes{'N', 'A', 'M', 'E', '0', '1', 0, 7, 0xFF, 0xFF};
  image.sections[66] = Bytes(40, 0x11);
  const Bytes file = image.build();
  ReadBlocks kept(128), dropped(128);
  for (ReadBlocks* blocks : {&kept, &dropped}) {
    // Integers stay big-endian so that be16 and be32 can read the slots below directly.
    blocks->request.keep_big_endian = 1;
    blocks->tables.mode = 0;
    blocks->memory(file);
  }
  dropped.request.drop_list = 1;
  ASSERT_GE(kept.read(), 0);
  ASSERT_GE(dropped.read(), 0);
  // The read adds four bytes to the 40 given, so the kept section is 44 long.
  EXPECT_EQ(kept.out(66).length, 40 + 4);
  EXPECT_EQ(dropped.out(66).data, nullptr);
  EXPECT_EQ(dropped.out(66).length, 0);
  // Dropping the section must also clear its offset and length slots, or the header would point at
  // data that is not there.
  EXPECT_EQ(be32(dropped.out(0).data + kDirectoryB[66].offset_slot), 0u);
  EXPECT_EQ(be16(dropped.out(0).data + kDirectoryB[66].length_slot), 0u);
  EXPECT_EQ(kept.out(8).length, dropped.out(8).length);
}

// The settings store's suffix list.
struct SuffixList {
  // Every SuffixList has its own scratch registry, so a value set for one case does not reach the
  // next.
  registry_testing::ScratchRegistry registry;
  // Returns void because the ASSERT macros leave the function with a plain return; a failure here
  // is recorded but does not stop the caller.
  void set(uint32_t type, const std::string& bytes) {
    platform::os::RegistryKey key;
    ASSERT_EQ(platform::os::create_key(registry.machine(), "SOFTWARE\\Karnell\\FORM\\CurrentVersion",
                                       platform::os::KeyAccess::kReadWrite, key, nullptr),
              platform::os::RegistryResult::kSuccess);
    ASSERT_EQ(platform::os::set_value(key, "VOVUZE_SUF", type, bytes), platform::os::RegistryResult::kSuccess);
  }
};

TEST(ReadEntryTest, SuffixesCompleteTheName) {
  testing_support::TempDir dir;
  const std::string base = dir.file("FORM1");
  // No file is called plain FORM1, so a read of that name can succeed only through a suffix. PXD
  // is the default, and is present in every case, so falling back to it shows.
  write_file(base + ".PXD", fixture_bytes());
  write_file(base + ".ABC", fixture_bytes());
  write_file(base + ".XY", fixture_bytes());
  // Lists are split at semicolons, and the explicit string lengths keep the closing zero byte in
  // the value. "ABCD;XY" tries .ABC first and finds it; "NO;XY" misses .NO and goes on to .XY. The
  // value of type 3 holds "XY", for which a file exists, so getting .PXD shows that the type ruled
  // it out. "NO;;" ends in -209 although .PXD exists: the default replaces an unusable or empty
  // value, not a list without a match.
  struct Case {
    const char* what;
    uint32_t type;
    std::string list;
    uint8_t flags;
    std::string name;  // the caller's name afterwards
    int32_t code;
  } cases[] = {
      {"the first suffix found, cut to three letters", 1, std::string("ABCD;XY\0", 8), 3, base + ".ABC", 0},
      {"each suffix in turn", 1, std::string("NO;XY\0", 6), 3, base + ".XY", 0},
      {"the caller's name kept without bit 1", 1, std::string("XY\0", 3), 1, base, 0},
      {"a value too long for 256 bytes: the default", 1, std::string(300, 'A') + '\0', 3, base + ".PXD", 0},
      {"a value that is no string: the default", 3, "XY", 3, base + ".PXD", 0},
      {"an empty value: the default", 1, std::string("\0", 1), 3, base + ".PXD", 0},
      {"no suffix found", 1, std::string("NO;;\0", 5), 3, base, -209},
  };
  for (const Case& c : cases) {
    SuffixList list;
    list.set(c.type, c.list);
    ReadBlocks blocks(4);
    blocks.file(base);
    blocks.request.flags = c.flags;
    // A successful read may return more than 0, so success is folded to 0 and last_result is
    // consulted only after a failure.
    EXPECT_EQ(blocks.read() < 0 ? blocks.error.last_result : 0, c.code) << c.what;
    // Read through the pointer up to its zero byte, because a suffix copied into the reserved room
    // does not change the length that blocks.name records.
    EXPECT_EQ(std::string(blocks.request.name), c.name) << c.what;
    EXPECT_EQ(blocks.request.name, blocks.name.data()) << c.what << ": the caller's pointer back";
  }
  SuffixList absent;  // no key: the default
  ReadBlocks long_name(4);
  long_name.file(std::string(260, 'N'));
  long_name.request.flags = 1;
  EXPECT_EQ(long_name.read(), -212) << "refused before it is copied";
}

TEST(ReadEntryTest, NamesThatCannotBeOpened) {
  testing_support::TempDir dir;
  const std::string fifo = dir.file("PIPE.PMD");
  // Opening a FIFO for reading normally blocks until a writer appears, so this case would hang if
  // the read simply opened whatever it was given.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("FOLDER.PMD"));
  write_file(dir.file("FILE.PMD"), fixture_bytes());
  struct Case {
    const char* what;
    std::string name;
    int32_t code;
  } cases[] = {
      {"a missing file", dir.file("NONE.PMD"), -209},
      {"a path through a file", dir.file("FILE.PMD/F.PMD"), -212},
      {"a folder", dir.file("FOLDER.PMD"), -208},
      {"a FIFO", fifo, -225},
      {"a name too long", dir.file(std::string(300, 'N')), -212},
  };
  for (const Case& c : cases) {
    ReadBlocks blocks(4);
    blocks.file(c.name);
    EXPECT_EQ(blocks.read(), c.code) << c.what;
    EXPECT_EQ(blocks.error.last_result, c.code) << c.what;
    // State 0 after the failure means the request does not claim an open file.
    EXPECT_EQ(blocks.request.state, 0) << c.what;
  }
}

// Run as an ordinary user: the superuser may read anything.
TEST(ReadEntryPermissionTest, FilesWithoutReadPermission) {
  testing_support::TempDir dir;
  const std::string locked = dir.file("LOCKED.PMD");
  write_file(locked, fixture_bytes());
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  std::filesystem::create_directory(dir.file("SHUT"));
  // The file has to be written before its folder is closed; afterwards an ordinary user can no
  // longer reach it.
  write_file(dir.file("SHUT/F.PMD"), fixture_bytes());
  ASSERT_EQ(chmod(dir.file("SHUT").c_str(), 0), 0);
  ReadBlocks no_read(4), no_search(4);
  no_read.file(locked);
  // Looking up a file's attributes needs no read permission on the file itself, so this one gets
  // as far as the open and fails there.
  EXPECT_EQ(no_read.read(), -218) << "the open is refused";
  no_search.file(dir.file("SHUT/F.PMD"));
  // Without search permission on the folder even the attributes are out of reach, and the result
  // is the same code as for a missing file.
  EXPECT_EQ(no_search.read(), -209) << "the attributes are refused";
  // An ordinary user could not delete F.PMD from the closed folder, so its permissions come back
  // before the temporary folder goes. LOCKED.PMD needs no such step, since deleting a file depends
  // on the folder's permissions.
  chmod(dir.file("SHUT").c_str(), 0700);
}

}  // namespace
}  // namespace formdefs::testing
