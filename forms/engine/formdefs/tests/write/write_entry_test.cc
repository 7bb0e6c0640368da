// The write entry: fixtures read, written and read again, code kinds there
// and back, the check of the target name, the write limits, the open file
// left to fcwcancel, and failed writes that leave the old file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"
#include "forms/engine/formdefs/tests/write/write_blocks.h"
#include "testing/temp_dir.h"

namespace formdefs::testing {
namespace {

constexpr uint8_t kShiftJis = 4;
constexpr uint8_t kEuc = 3;

// Both round-trip tests draw on this set, which matches the choice made in the write dump test.
bool written_fixture(const FixtureImage& fixture) {
  return fixture.code == 0 && fixture.keep_kind && fixture.name != "class0_v11_references";
}

// Each fixture is read into a target kind, written, and read back with 128, which keeps the kind
// the file already has. The result must match a direct read into that target.
TEST(WriteEntryTest, EveryFixtureReadWrittenAndReadAgainGivesTheSameTables) {
  testing_support::TempDir dir;
  for (const FixtureImage& fixture : fixture_images()) {
    if (!written_fixture(fixture)) continue;
    const Bytes image = read_fixture(fixture.name + ".fdi");
    for (const uint8_t target : {128, 4, 3, 0}) {
      const std::string path = dir.file(fixture.name + "." + std::to_string(target));
      ASSERT_GE(read_and_write(image, target, path), 0) << fixture.name << " target " << int(target);
      // A failed read gives empty tables, so the result code is needed to tell the one accepted
      // refusal from a real difference.
      int32_t reread = 0;
      const Bytes again = tables_read(file_bytes(path), 128, &reread);
      // The header check refuses EUC and EBCDIC files of the long header
      // layout: those are written but cannot be read back.
      if (reread == kBadCharsetClass && fccIsPmdFile(image[kHeaderVersion]) == 1 && target != 128) continue;
      EXPECT_EQ(where_different(again, tables_read(image, target)), "same") << fixture.name << " target " << int(target);
    }
  }
}

// The file the original gives written as it was read (the written header
// keeps section 9's offset twice, as every write does).
TEST(WriteEntryTest, ShiftJisToEucAndBackGivesTheOriginalFile) {
  testing_support::TempDir dir;
  int checked = 0;
  for (const FixtureImage& fixture : fixture_images()) {
    if (!written_fixture(fixture)) continue;
    const Bytes image = read_fixture(fixture.name + ".fdi");
    // The long header layout is left out because its EUC files are refused when read back, and the
    // way back starts from the EUC file.
    if ((image[kHeaderCodeKind] & 0x0F) != kShiftJis || fccIsPmdFile(image[kHeaderVersion]) == 1) continue;
    const std::string euc = dir.file(fixture.name + ".euc"), back = dir.file(fixture.name + ".sjis");
    const std::string original = dir.file(fixture.name + ".orig");
    ASSERT_GE(read_and_write(image, 128, original), 0) << fixture.name;
    ASSERT_GE(read_and_write(image, kEuc, euc), 0) << fixture.name;
    ASSERT_GE(read_and_write(file_bytes(euc), kShiftJis, back), 0) << fixture.name;
    EXPECT_EQ(where_different(file_bytes(back), file_bytes(original)), "same") << fixture.name;
    ++checked;
  }
  // Without this the test would pass even if the filters let no fixture through.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace formdefs::testing

namespace formdefs::testing {
namespace {

std::vector<uint8_t> fixture_image() { return read_fixture("class0_v11_b.fdi"); }

// Tables read from the fixture, ready to be written.
struct Written {
  ReadBlocks blocks{128};
  testing_support::TempDir dir;
  // Declared after dir because its initializer calls it. The request's name points into this
  // string, so a new path must be set before the write.
  std::string path = dir.file("FORM.FDI");

  Written() {
    read_for_writing(blocks, fixture_image());
    // ASSERT_GE returns from the function and cannot be used in a constructor, so a failed read is
    // reported here but the test goes on.
    EXPECT_GE(blocks.read(), 0);
  }
  // Each call resets the request's state, handle and name, but not the tables' write_state, which
  // carries over from one write to the next.
  int32_t write(uint8_t close_after = 1) { return write_to(blocks, path, close_after); }
};

// -399 is the question whether an existing file may be replaced, and 32 is the reply that allows
// it. Other codes get 0.
uint8_t answer_replace(int32_t code, uint32_t) { return code == -399 ? 32 : 0; }

// The message hook for one test.
struct HookFor {
  MessageHook previous;
  explicit HookFor(MessageHook hook) : previous(set_message_hook(hook)) {}
  // Restoring in the destructor keeps the hook from reaching later cases, even when an ASSERT
  // leaves the test early.
  ~HookFor() { set_message_hook(previous); }
};

const Bytes kOld = {'o', 'l', 'd'};

// With quiet set, an existing file is refused at once with -310 and write_state becomes 1. Without
// it the question -399 is raised first, and having no hook ends like a reply of 0.
TEST(WriteEntryTest, TheTargetNameIsCheckedBeforeTheFirstWrite) {
  enum Target { kMissing, kNoFolder, kFolder, kFifo, kExisting };
  struct Case {
    const char* what;
    Target target;
    uint8_t flags, quiet;
    MessageHook hook;
    int32_t result, last_result;
    uint16_t write_state;
  } cases[] = {
      {"missing", kMissing, 0, 1, nullptr, 0, 0, 0},
      {"in a missing folder", kNoFolder, 0, 1, nullptr, -312, -312, 0},
      {"a folder", kFolder, 1, 1, nullptr, -208, -208, 0},
      {"a FIFO", kFifo, 1, 1, nullptr, -225, -225, 0},
      {"existing, flags 1", kExisting, 1, 1, nullptr, 0, 0, 0},
      {"existing, quiet", kExisting, 0, 1, nullptr, -310, -310, 1},
      {"existing, reply 0", kExisting, 0, 0, nullptr, -310, -399, 0},
      {"existing, reply 32", kExisting, 0, 0, answer_replace, 0, -399, 0},
  };
  for (const Case& c : cases) {
    Written w;
    if (c.target == kNoFolder) w.path = w.dir.file("none/FORM.FDI");
    if (c.target == kFolder) std::filesystem::create_directory(w.path);
    if (c.target == kFifo) {
      // Opening a FIFO for writing normally waits for a reader, so the kind of the target has to
      // be found out before it is opened.
      ASSERT_EQ(mkfifo(w.path.c_str(), 0600), 0);
    }
    if (c.target == kExisting) put_file(w.path, kOld);
    HookFor hook(c.hook);
    w.blocks.request.flags = c.flags;
    w.blocks.error.quiet = c.quiet;
    EXPECT_EQ(w.write(), c.result) << c.what;
    // The last result can differ from the returned one: after a reply of 32 the write returns 0
    // while -399 stays recorded.
    EXPECT_EQ(w.blocks.error.last_result, c.last_result) << c.what;
    EXPECT_EQ(w.blocks.tables.write_state, c.write_state) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(tables_read(file_bytes(w.path)), w.blocks.output_image()) << c.what;
      // The reply 32 case starts with flags 0 and must end with them nonzero, so the call itself
      // records the consent. A newly created file must not end with 2.
      EXPECT_NE(w.blocks.request.flags, c.target == kExisting ? 0 : 2) << c.what;
    } else if (c.target == kExisting) {
      EXPECT_EQ(file_bytes(w.path), kOld) << c.what;
    }
  }
}

TEST(WriteEntryTest, AQuietRefusalLetsASecondCallWriteTheTablesAsTheyAre) {
  Written w;
  put_file(w.path, kOld);
  ASSERT_EQ(w.write(), -310);
  EXPECT_EQ(w.blocks.tables.write_state, 1);
  // write_state is still 1 from the refusal when the second call starts. Only the flags change,
  // and the tables are not read again.
  w.blocks.request.flags = 1;
  EXPECT_EQ(w.write(), 0);
  EXPECT_EQ(tables_read(file_bytes(w.path)), w.blocks.output_image());
}

TEST(WriteEntryPermissionTest, AReadOnlyFileIsNeverReplaced) {
  // Leave to replace does not outweigh the missing write bits: both flag values give -318, not the
  // -310 of an ordinary existing file.
  for (const uint8_t flags : {0, 1}) {
    Written w;
    put_file(w.path, kOld);
    ASSERT_EQ(chmod(w.path.c_str(), 0444), 0);
    w.blocks.request.flags = flags;
    EXPECT_EQ(w.write(), -318);
    EXPECT_EQ(w.blocks.error.last_result, -318);
    EXPECT_EQ(file_bytes(w.path), kOld);
  }
}

// A file no one may write is read-only for the superuser too, who may
// write it all the same: its mode bits say so, not what access() grants.
TEST(WriteEntryTest, AFileWithoutWriteBitsIsReadOnlyForEveryUser) {
  for (const mode_t mode : {0444, 0400, 0555}) {
    // The trace prints the mode in decimal, so 0444 shows as 292, 0400 as 256 and 0555 as 365.
    SCOPED_TRACE(mode);
    Written w;
    put_file(w.path, kOld);
    ASSERT_EQ(chmod(w.path.c_str(), mode), 0);
    w.blocks.request.flags = 1;
    EXPECT_EQ(w.write(), -318);
    EXPECT_EQ(file_bytes(w.path), kOld);
  }
  // A write bit for anyone leaves it to the permissions of the writer.
  Written w;
  put_file(w.path, kOld);
  ASSERT_EQ(chmod(w.path.c_str(), 0644), 0);
  w.blocks.request.flags = 1;
  EXPECT_EQ(w.write(), 0);
}

TEST(WriteEntryTest, RefusedCodeKindsAndImagesTouchNothing) {
  struct Case {
    uint8_t target, file_kind, state;
  } cases[] = {{5, 4, 0}, {6, 4, 0}, {7, 4, 0}, {8, 4, 0}, {3, 8, 0}, {3, 4, 2}};
  // The first four rows are refused for their target kind, the fifth for its file kind. The last
  // asks for Shift JIS to EUC, a conversion used elsewhere in these tests, so there it is request
  // state 2 that is refused.
  for (const Case& c : cases) {
    Written w;
    w.blocks.request.target_code_kind = c.target;
    w.blocks.request.file_code_kind = c.file_kind;
    const Bytes tables = w.blocks.output_image();
    // A marker value: unlike the refusals of a target name, this one must leave last_result as it
    // was.
    w.blocks.error.last_result = 7;
    w.blocks.request.state = c.state;
    w.blocks.request.name = w.path.data();
    // The entry is called directly because write_to would set the state back to 0 and undo the
    // last case.
    EXPECT_EQ(fcwmain(&w.blocks.request, &w.blocks.tables, &w.blocks.error, 1), -901) << int(c.target);
    EXPECT_FALSE(std::filesystem::exists(w.path));
    EXPECT_EQ(w.blocks.error.last_result, 7);
    EXPECT_EQ(w.blocks.output_image(), tables);
  }
}

TEST(WriteEntryTest, WriteState2WritesNothing) {
  Written w;
  w.blocks.tables.write_state = 2;
  // A result of 0 therefore does not prove that a file was written.
  EXPECT_EQ(w.write(), 0);
  EXPECT_FALSE(std::filesystem::exists(w.path));
}

// The limit depends on the version byte: 393216 (384 * 1024) passes for 0x8C but not for 0x88, and
// 262144 (256 * 1024) is the most that 0x0E allows.
TEST(WriteEntryTest, TheTotalLengthIsCheckedAgainstTheWriteLimit) {
  struct Case {
    uint32_t total;
    uint8_t version;
    int32_t result;
  } cases[] = {{393216, 0x8C, 0}, {393217, 0x8C, -353}, {393216, 0x88, -353}, {262144, 0x0E, 0}, {262145, 0x0E, -353}};
  for (const Case& c : cases) {
    Written w;
    Bytes header(384, 0);
    header[kHeaderVersion] = c.version;
    // The total is stored high byte first: 393217 becomes 00 06 00 01. It is this field that is
    // checked, not the number of bytes held, as the header here has only 384.
    for (int j = 0; j < 4; ++j) header[kHeaderTotalLength + j] = static_cast<uint8_t>(c.total >> (24 - 8 * j));
    w.blocks.tables.entries = nullptr;
    std::vector<SectionEntry> entries(204);
    // The other entries stay without data, so an accepted write produces a file of exactly these
    // 384 bytes.
    entries[kOutputEntryBase] = {header.data(), static_cast<uint16_t>(header.size()), 0};
    w.blocks.tables.entries = entries.data();
    EXPECT_EQ(w.write(), c.result) << c.total << " " << int(c.version);
    EXPECT_EQ(w.blocks.request.total_length, c.total);
    EXPECT_EQ(std::filesystem::exists(w.path), c.result == 0);
    if (c.result == 0) {
      EXPECT_EQ(file_bytes(w.path), header);
    }
    // The local entries are destroyed before w, so the tables are pointed back at the array that
    // lives as long as they do.
    w.blocks.tables.entries = w.blocks.entries.data();
  }
}

TEST(WriteEntryTest, AFileLeftOpenIsClosedByTheCancel) {
  Written w;
  ASSERT_GE(w.write(0), 0);
  EXPECT_EQ(w.blocks.request.state, 1);
  EXPECT_NE(w.blocks.request.handle, 0);
  // The cancel closes the file and keeps what was written. A second cancel finds nothing open and
  // also returns 0.
  EXPECT_EQ(fcwcancel(&w.blocks.request, &w.blocks.error), 0);
  EXPECT_EQ(w.blocks.request.state, 0);
  EXPECT_EQ(w.blocks.request.handle, 0);
  EXPECT_EQ(fcwcancel(&w.blocks.request, &w.blocks.error), 0);
  EXPECT_EQ(tables_read(file_bytes(w.path)), w.blocks.output_image());
}

TEST(WriteEntryTest, AFailedWriteLeavesTheOldFileWhole) {
  Written w;
  put_file(w.path, kOld);
  w.blocks.request.flags = 1;
  // With free_kind 2 the tables are expected to be released even though the write fails, which
  // nothing_held checks below.
  w.blocks.tables.free_kind = 2;
  setenv("COBPLAT_FAULT", "file_write", 1);
  const int32_t result = w.write();
  // The variable holds for the whole process, so it is cleared before any check and cannot make a
  // later write fail.
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(result, -305);
  EXPECT_EQ(w.blocks.error.last_result, -305);
  EXPECT_EQ(w.blocks.request.state, 0);
  EXPECT_TRUE(w.blocks.nothing_held());
  EXPECT_EQ(file_bytes(w.path), kOld);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.dir.file("")), {}), 1);
}

// Mode 1: the definition on the input side is converted while it is
// written, as a read into the target would have converted it.
TEST(WriteEntryTest, TheInputSideIsConvertedIntoTheFile) {
  testing_support::TempDir dir;
  std::string converted = dir.file("CONV.FDI"), expected = dir.file("READ.FDI");
  ASSERT_GE(read_and_write(fixture_image(), kEuc, expected), 0);
  Written source;
  // These copies own the bytes that the input entries point to. The vector has its full size from
  // the start, so the pointers stay valid until the write.
  std::vector<Bytes> sections(kSectionCount);
  ReadBlocks blocks(kEuc);
  for (int j = 0; j < kSectionCount; ++j) {
    const SectionEntry& e = source.blocks.out(j);
    if (e.data == nullptr) continue;
    sections[j].assign(e.data, e.data + e.length);
    // Index j without kOutputEntryBase is the input side, so the sections are offered as if just
    // loaded and not yet converted.
    blocks.entries[j] = {sections[j].data(), e.length, 0};
  }
  FormDefRequest& r = blocks.request;
  // No read runs on these blocks, so what a read would have learned about the file has to be
  // copied from the source request.
  r.definition_class = source.blocks.request.definition_class;
  r.version = source.blocks.request.version;
  r.list_text_class = source.blocks.request.list_text_class;
  r.file_code_kind = source.blocks.request.file_code_kind;
  r.file_number_form = source.blocks.request.file_number_form;
  r.target_number_form = 2;
  r.keep_big_endian = 1;
  blocks.tables.free_kind = 3;
  EXPECT_GE(write_to(blocks, converted), 0) << blocks.error.last_result;
  // Converting during the write must give the same bytes as converting during the read and writing
  // afterwards.
  EXPECT_EQ(where_different(file_bytes(converted), file_bytes(expected)), "same");
}

}  // namespace
}  // namespace formdefs::testing
