// Reading overlay files of both kinds into a caller buffer, and the damaged
// files the reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/engine/formdefs/formdefs.h"
#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "testing/temp_dir.h"

namespace {

using namespace overlay_fixture;

// Builds overlay files byte by byte, writes them to a temporary directory and checks both what the
// reading functions report and what they leave in the caller's buffer. Ten of the tests go through
// the fixture's read helper, which hands back the result code, the outputs and the whole buffer as
// one value, so untouched outputs can be checked as well as filled ones. Expected offsets are sums
// over the built layout: body blocks of 512, 264, 16 and 36 bytes, then the data record. In the
// buffer a picture's body begins at 384, wherever it stood in the file. The descriptor block tests
// need no file and pass byte arrays straight to the decoder.
struct ReadResult {
  int32_t code;
  int32_t bytes_read;
  uint8_t kind;
  int16_t record_form;
  int16_t code_type;
  Bytes buffer;
};

class OverlayFileTest : public ::testing::Test {
 protected:
  // Writes the file anew at the same path on each call, so one test can read many variants in
  // turn. The buffer is exactly buffer_size bytes, which lets the size tests work to the byte. A
  // wanted value of 1 takes pictures, 2 takes groups and 3 takes both.
  ReadResult read(const Bytes& file, int32_t buffer_size = 65536, uint8_t wanted = 3) {
    write_file(path_, file);
    ReadResult r{};
    r.buffer.assign(static_cast<size_t>(buffer_size), 0xEE);
    // Preset values no successful read in these tests reports: a -7 or a 0xEE byte seen afterwards
    // means that the call did not write there.
    r.record_form = r.code_type = -7;
    r.code = pcom_foreadd33(wanted, path_.c_str(), r.buffer.data(), &buffer_size, &r.bytes_read, &r.kind,
                            &r.record_form, &r.code_type, nullptr);
    return r;
  }
  testing_support::TempDir dir_;
  // Initialised from dir_, so it must stay declared after it; members are constructed in
  // declaration order.
  std::string path_ = dir_.file("FORM0001.OVL");
};

TEST_F(OverlayFileTest, PictureIsLoadedWithItsFormAndCodeType) {
  Bytes file = picture_file();
  ReadResult r = read(file);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.record_form, 1);
  EXPECT_EQ(r.code_type, 1);
  // The default lead length of 12 fills one 128-byte block, so file and buffer offsets agree here:
  // 256 + 128 = 384 in both.
  size_t body_size = file.size() - 256 - 128;
  EXPECT_EQ(r.bytes_read, static_cast<int32_t>(384 + body_size));
  EXPECT_EQ(0, std::memcmp(r.buffer.data(), file.data(), 256));
  EXPECT_EQ(0, std::memcmp(r.buffer.data() + 384, file.data() + 384, body_size));
  // The length is stored big-endian from the lead block's second byte, hence 257 and not 256.
  const uint8_t lead_length[4] = {0, 0, 0, 12};
  EXPECT_EQ(0, std::memcmp(r.buffer.data() + 257, lead_length, 4));
  EXPECT_EQ(pcom_foprint_getdpi(r.buffer.data(), r.code_type), 240);
}

TEST_F(OverlayFileTest, LeadBlockLengthIsRoundedToWholeBlocks) {
  // Both lengths come to two 128-byte blocks, 200 by rounding up and 256 as an exact multiple,
  // which must not gain a third. The body then starts at 512 in the file but still at 384 in the
  // buffer.
  for (uint32_t lead : {200u, 256u}) {
    Picture p;
    p.lead_length = lead;
    Bytes file = picture_file(p);
    ASSERT_EQ(file.size() - be_body_size(file), 512u) << lead;
    ReadResult r = read(file);
    EXPECT_EQ(r.code, 0) << lead;
    EXPECT_EQ(0, std::memcmp(r.buffer.data() + 384, file.data() + 512, 16)) << lead;
  }
}

TEST_F(OverlayFileTest, AsciiTagNeedsItsCodeValue) {
  struct Case {
    Bytes descriptor;
    int32_t code;
    int16_t code_type;
  };
  Case cases[] = {
      {concat({metafile_version(1), descriptor_end()}), kOverlayUnsupported, -7},
      {concat({escape68(4), descriptor_end()}), 0, 2},
      {concat({escape68(5), descriptor_end()}), 0, 3},
      {concat({escape68(2), descriptor_end()}), kOverlayUnsupported, -7},
  };
  // The kind is reported even when the code value is refused, while the code type keeps its preset
  // -7. A change that sets the outputs in another order shows up here.
  for (const Case& c : cases) {
    Picture p;
    p.ebcdic = false;
    p.descriptor = c.descriptor;
    ReadResult r = read(picture_file(p));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.code_type, c.code_type);
    if (r.code == 0) {
      // The header bytes at 214 to 217 are the same as in the EBCDIC-tagged file that gives 240,
      // but with code types 2 and 3 the result is 0.
      EXPECT_EQ(pcom_foprint_getdpi(r.buffer.data(), r.code_type), 0);
    }
  }
}

TEST_F(OverlayFileTest, BufferMustHoldTheBodyAndTwoBytesMore) {
  Bytes file = picture_file();
  int32_t body_size = static_cast<int32_t>(be_body_size(file));
  // One byte less than the 256-byte header, so the refusal has to come before the first read.
  ReadResult small = read(file, 255);
  EXPECT_EQ(small.code, kOverlayTooSmall);
  EXPECT_EQ(small.buffer[0], 0xEE) << "nothing is read into a buffer that is too small";
  // The body is 828 + 4 + 26 = 858 bytes, so the data ends at 1242. A buffer of 1243 is refused
  // and one of 1244 is enough; the two spare bytes are not counted in bytes_read.
  EXPECT_EQ(read(file, 384 + body_size + 1).code, kOverlayTooSmall);
  ReadResult fits = read(file, 384 + body_size + 2);
  EXPECT_EQ(fits.code, 0);
  EXPECT_EQ(fits.bytes_read, 384 + body_size);
}

TEST_F(OverlayFileTest, SegmentedDataRecordIsJoined) {
  Picture p;
  p.record_type = 0xF501;
  // Three segments of 100 bytes: the descriptor and the picture, cut anywhere.
  Bytes stream = p.descriptor;
  append(stream, p.picture);
  // The 26 bytes of elements are padded with zeros to three full segments, and END PICTURE is
  // repeated in the last two bytes so that the joined record still ends with it.
  stream.resize(300, 0x00);
  Bytes end = end_picture();
  std::copy(end.begin(), end.end(), stream.end() - 2);
  p.descriptor.clear();
  p.picture.clear();
  // Each segment is its marker 0xF004, a length that counts the data only, and 100 bytes of data.
  // The cuts at 100 and 200 fall in the zero padding.
  for (int s = 0; s < 3; ++s) {
    append16(p.picture, 0xF004);
    append16(p.picture, 100);
    p.picture.insert(p.picture.end(), stream.begin() + 100 * s, stream.begin() + 100 * (s + 1));
  }
  Bytes file = picture_file(p);
  ReadResult r = read(file);
  ASSERT_EQ(r.code, 0);
  // The record starts at 1212. Joining changes its type from F5 01 to F4 01 and closes up the
  // three 4-byte segment headings, so the count is 1212 + 4 + 300 = 1516 although the file has
  // 1528 bytes.
  size_t record = 384 + 512 + 264 + 16 + 36;
  EXPECT_EQ(r.buffer[record], 0xF4);
  EXPECT_EQ(r.buffer[record + 1], 0x01);
  EXPECT_EQ(0, std::memcmp(r.buffer.data() + record + 4, stream.data(), 300));
  EXPECT_EQ(r.bytes_read, static_cast<int32_t>(record + 4 + 300));
}

TEST_F(OverlayFileTest, RecordForm3JoinsImageData) {
  Picture p;
  p.record_form = 3;
  // Identifier-18 primitive in three partitions of 24, 8 and 4 bytes.
  Bytes image = words({0x415F, 0x8000 | 24, 18});
  for (int i = 0; i < 22; ++i) image.push_back(static_cast<uint8_t>(0x10 + i));
  append16(image, 0x8000 | 8);
  for (int i = 0; i < 8; ++i) image.push_back(static_cast<uint8_t>(0x40 + i));
  append16(image, 4);
  for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(0x50 + i));
  p.picture = image;
  append(p.picture, rectangle());
  append(p.picture, end_picture());
  Bytes file = picture_file(p);
  ReadResult r = read(file);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.record_form, 3);
  // The 6 is the record's type word and two zero words; forms 1 and 2 have one zero word and would
  // need 4 here.
  size_t element = 384 + 512 + 264 + 16 + 36 + 6 + p.descriptor.size();
  const uint8_t* e = r.buffer.data() + element;
  EXPECT_EQ(e[4 + 24], 0x40) << "second partition's data behind the first's";
  EXPECT_EQ(e[4 + 32], 0x50);
  // This overwrites image data: the byte built at this offset was 0x22, the nineteenth of the 22
  // added, so 36 can only be the sum 24 + 8 + 4.
  EXPECT_EQ(e[24], 36) << "total data length, little-endian at offset 24";
  EXPECT_EQ(e[25], 0);
  // In the file the rectangle is 44 bytes behind the element's start. Removing the length words of
  // the second and third partitions brings it to 4 + 36 = 40.
  EXPECT_EQ(e[40], 0x41) << "the rectangle moved down over the removed partition words";
  EXPECT_EQ(e[41], 0x68);
  EXPECT_EQ(foreadkindget(e + 40, 20), kKindRectangle);
}

TEST_F(OverlayFileTest, GroupListsItsMembers) {
  ReadResult r = read(group_file({"FORM01", "FORM0002"}));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.kind, 2);
  // The header, the list's 8-byte heading and two 8-byte names.
  EXPECT_EQ(r.bytes_read, 256 + 8 + 16);
  char name[8];
  ASSERT_EQ(pcom_fogetid(r.buffer.data(), 1, name), 0);
  EXPECT_EQ(std::string(name, 8), std::string("FORM01\0\0", 8));
  ASSERT_EQ(pcom_fogetid(r.buffer.data(), 2, name), 0);
  EXPECT_EQ(std::string(name, 8), std::string(reinterpret_cast<const char*>(r.buffer.data()) + 272, 8));
  // Members are numbered from 1, so 0 is refused just like a number past the count.
  EXPECT_EQ(pcom_fogetid(r.buffer.data(), 3, name), kOverlayPastData);
  EXPECT_EQ(pcom_fogetid(r.buffer.data(), 0, name), kOverlayPastData);
  uint8_t type = 0;
  // The fixture stores the type as 0xF1 at offset 260, and it is reported as 1.
  EXPECT_EQ(pcom_fogetgrptype(r.buffer.data(), &type), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(read(group_file({"A"}, true, 0x00)).buffer[260], 0x00);
}

TEST_F(OverlayFileTest, YmkMemberNamesAreConverted) {
  // "AB12" in EBCDIC, blank padded with EBCDIC blanks (0x40 becomes a space, then NUL).
  std::string ymk = "\xC1\xC2\xF1\xF2\x40\x40\x40\x40";
  // The name already has 8 bytes, so group_file adds no ASCII blanks to it; false clears the
  // header byte at 196 that marks plain names.
  ReadResult r = read(group_file({ymk}, false));
  ASSERT_EQ(r.code, 0);
  char name[8];
  ASSERT_EQ(pcom_fogetid(r.buffer.data(), 1, name), 0);
  EXPECT_EQ(std::string(name, 8), std::string("AB12\0\0\0\0", 8));
}

TEST_F(OverlayFileTest, OpenMode18LeavesTheFileOpen) {
  write_file(path_, picture_file());
  Bytes buffer(65536);
  // The handle starts at -1 so that the check below proves it was set. Closing it is the test's
  // own duty, and the successful close shows that the file was still open.
  int32_t size = 65536, bytes = 0, handle = -1;
  uint8_t kind = 0;
  int16_t form = 0, code = 0;
  ASSERT_EQ(foreaddata(18, 1, path_.c_str(), buffer.data(), &size, &bytes, &kind, &form, &code, &handle, nullptr), 0);
  int32_t error = 0;
  EXPECT_GE(handle, 0);
  EXPECT_EQ(fcsclose(handle, &error), 0);
}

// Damaged and unwanted files: each a change of a good file and its result.
TEST_F(OverlayFileTest, DamagedFilesAreRefused) {
  auto changed = [](std::function<void(Picture&)> change) {
    Picture p;
    change(p);
    return picture_file(p);
  };
  // Changes one byte of a finished file, for damage the Picture fields cannot express; offsets
  // count from the file's start.
  auto patched = [](size_t at, uint8_t value) {
    Bytes f = picture_file();
    f[at] = value;
    return f;
  };
  size_t body = 384;
  Bytes truncated = picture_file();
  // Only the end is cut off; the header still promises the full body length, so this must count as
  // a failed read and not as a bad format.
  truncated.resize(truncated.size() - 10);
  Bytes long_group = group_file({"A", "B"});
  put32(long_group, 256, 0x7FFFFFF0);
  Bytes short_group = group_file({"A", "B"});
  short_group[263] = 9;  // promises more members than the list holds
  struct Case {
    const char* what;
    Bytes file;
    int32_t code;
    uint8_t wanted = 3;
  };
  Case cases[] = {
      {"no tag", patched(186, 0x00), kOverlayBroken},
      {"a group where a picture is wanted", group_file({"A"}), kOverlayBroken, 1},
      {"a picture where a group is wanted", picture_file(), kOverlayBroken, 2},
      {"first block without 0x2B", patched(body + 2, 0x2C), kOverlayBroken},
      {"third block's marker differs", patched(body + 776 + 12, 0x84), kOverlayBroken},
      {"record form 3 with the marker of forms 1 and 2",
       changed([](Picture& p) { p.record_form = 3, p.form_marker = 0x85; }), kOverlayBroken},
      {"form-2 code with an unsupported bit", changed([](Picture& p) { p.record_form = 2, p.form_code = 0x0002; }),
       kOverlayUnsupported},
      {"form-2 code with supported bits", changed([](Picture& p) { p.record_form = 2, p.form_code = 0x6301; }), 0},
      {"metafile version 2",
       changed([](Picture& p) { p.descriptor = concat({metafile_version(2), descriptor_end()}); }),
       kOverlayUnsupported},
      {"EBCDIC tag with code value 4",
       changed([](Picture& p) { p.descriptor = concat({escape68(4), descriptor_end()}); }), kOverlayUnsupported},
      {"data record of another type", changed([](Picture& p) { p.record_type = 0xF402; }), kOverlayBroken},
      {"segment list with a stray word",
       changed([](Picture& p) {
         p.record_type = 0xF501;
         p.descriptor = words({0xF004, 4, 0x0000, 0x00A0, 0x1234, 0, 0});
         p.picture.clear();
       }),
       kOverlayBroken},
      {"segment marker inside the descriptor",
       changed([](Picture& p) { p.descriptor = concat({words({0xF004, 0}), descriptor_end()}); }), kOverlayBroken},
      {"descriptor element longer than the data",
       changed([](Picture& p) {
         p.descriptor = words({0x101F, 0x7FFF});
         p.picture.clear();
       }),
       kOverlayBroken},
      {"record form 3 without END PICTURE", changed([](Picture& p) { p.record_form = 3, p.picture = rectangle(); }),
       kOverlayBroken},
      {"file shorter than its body length", truncated, kOverlayIoFailure},
      {"group longer than the buffer", long_group, kOverlayTooSmall},
      {"group count beyond its list", short_group, kOverlayBroken},
  };
  // The element of 0x7FFF bytes would end at 1220 + 32767 = 33987, inside the 65536-byte buffer,
  // so it is refused only if lengths are checked against the data read and not against the buffer.
  for (const Case& c : cases) {
    ReadResult r = read(c.file, 65536, c.wanted);
    EXPECT_EQ(r.code, c.code) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(r.bytes_read, 0) << c.what;
    }
  }
}

// A file cut at each block boundary (and inside the blocks) is a short read;
// lengths of 0 and 0xFFFFFFFF are refused without a read past the buffer.
TEST_F(OverlayFileTest, CutFilesAndExtremeLengths) {
  const Bytes picture = picture_file();
  const Bytes group = group_file({"A", "B"});
  const size_t body_end = 384 + be_body_size(picture);
  ASSERT_EQ(body_end, picture.size());
  // The cuts fall in the header, in and at the end of the lead block, at the starts of the second
  // and third body blocks and of the data record, and one byte before the end.
  for (size_t cut : {size_t{0}, size_t{100}, size_t{255}, size_t{256}, size_t{260}, size_t{267}, size_t{384},
                     size_t{384 + 512}, size_t{384 + 776}, size_t{384 + 776 + 16 + 36}, body_end - 1}) {
    Bytes f(picture.begin(), picture.begin() + static_cast<ptrdiff_t>(cut));
    ReadResult r = read(f);
    EXPECT_EQ(r.code, kOverlayIoFailure) << "picture cut at " << cut;
    EXPECT_EQ(r.bytes_read, 0);
  }
  // These leave no list length, three of its four bytes, the length alone, and all but the last
  // byte of the last name.
  for (size_t cut : {size_t{256}, size_t{259}, size_t{260}, group.size() - 1}) {
    Bytes f(group.begin(), group.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_EQ(read(f).code, kOverlayIoFailure) << "group cut at " << cut;
  }
  struct Case {
    const char* what;
    // A reference into picture or group, which outlive the table; the loop copies the bytes before
    // it changes them.
    const Bytes& file;
    size_t at;
    uint32_t value;
    int32_t code;
  };
  const Case cases[] = {
      {"group length 0", group, 256, 0, kOverlayTooSmall},
      {"group length 2, below its own 4 bytes", group, 256, 2, kOverlayTooSmall},
      {"group length 0xFFFFFFFF", group, 256, 0xFFFFFFFF, kOverlayTooSmall},
      {"lead-block length 0: the body read from the lead block", picture, 257, 0, kOverlayBroken},
      {"lead-block length whose rounding overflows", picture, 257, 0xFFFFFFFF, kOverlayIoFailure},
      {"body length 0", picture, 230, 0, kOverlayBroken},
      {"body length 2^31, negative as signed", picture, 230, 0x80000000, kOverlayBroken},
      {"body length 0xFFFFFFFF", picture, 230, 0xFFFFFFFF, kOverlayBroken},
  };
  for (const Case& c : cases) {
    Bytes f = c.file;
    put32(f, c.at, c.value);
    ReadResult r = read(f, 4096 + 65536);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.bytes_read, 0) << c.what;
  }
}

// The descriptor block's layouts, decoded from the bytes held only.
TEST(DescriptorBlockTest, RecordFormCodeOfEachLayout) {
  // Builds a block of n4 + 4 bytes with n4 at offset 2, zero apart from the given words. With n4 =
  // 32 the block has 36 bytes, and the code at 34 is its last word.
  auto block = [](uint16_t n4, std::initializer_list<std::pair<size_t, uint16_t>> values) {
    Bytes b(n4 + 4u, 0);
    put16(b, 2, n4);
    for (auto [at, value] : values) put16(b, at, value);
    return b;
  };
  // Shortens the bytes but leaves the length word as it was, so the block claims more than it
  // holds.
  auto cut = [](Bytes b, size_t size) {
    b.resize(size);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t result;
    uint16_t code;
    int16_t form;
  };
  Case cases[] = {
      {"length 32: the code at 34", block(32, {{34, 0x0080}}), 0, 0x0080, 3},
      {"sub-record F4 03 at 18", block(40, {{18, 0xF403}, {22, 0x0002}}), 0, 0x0002, 2},
      {"F4 02 skipped, then F4 03", block(100, {{18, 0xF402}, {90, 0xF403}, {94, 0x0001}}), 0, 1, 1},
      {"no sub-record: code 1", block(40, {{18, 0x1234}}), 0, 1, 1},
      {"F4 02 with nothing behind it: code 1", block(20, {{18, 0xF402}}), 0, 1, 1},
      {"length 32 cut before its code", Bytes{0, 0, 0, 32}, kOverlayBroken, 0, 0},
      {"F4 03 cut before its code", cut(block(40, {{18, 0xF403}}), 22), kOverlayBroken, 0, 0},
      {"no length word", Bytes{0, 0}, kOverlayBroken, 0, 0},
  };
  // The F4 03 code stands 4 bytes behind the sub-record's start, and an F4 02 sub-record is passed
  // by 72 bytes: 18 to 90. Running out of sub-records inside a complete block gives code 1,
  // whereas a cut block is an error. Code 0x0002 decodes as form 2 here, though reading a whole
  // file with it gives kOverlayUnsupported.
  for (const Case& c : cases) {
    OverlayDescriptorBlock decoded{};
    EXPECT_EQ(fodescriptorblock(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &decoded), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(decoded.formCode, c.code) << c.what;
      EXPECT_EQ(decoded.recordForm, c.form) << c.what;
      EXPECT_EQ(decoded.length, c.bytes.size()) << c.what;
    }
  }
}

TEST_F(OverlayFileTest, MissingFileGivesTheOpenFailure) {
  Bytes buffer(1024);
  // Starts at 9, as kind does, to show that a failed open sets both to 0. The size query behaves
  // differently and leaves its output alone.
  int32_t size = 1024, bytes = 9;
  uint8_t kind = 9;
  int16_t form = 0, code = 0;
  EXPECT_EQ(pcom_foreadd33(3, dir_.file("NONE.OVL").c_str(), buffer.data(), &size, &bytes, &kind, &form, &code, nullptr),
            -209);
  EXPECT_EQ(bytes, 0);
  EXPECT_EQ(kind, 0);
  int32_t read_size = 5;
  EXPECT_EQ(pcom_fogetreadsize(dir_.file("NONE.OVL").c_str(), &read_size, nullptr), -209);
  EXPECT_EQ(read_size, 5);
}

TEST_F(OverlayFileTest, ReadSizeLeavesRoomForTheWholeFile) {
  struct Case {
    size_t file_size;
    int32_t size;
  };
  // The sizes fit whole 16384-byte steps with at least 131072. 200000 needs 13 steps, 212992;
  // 229376 is exactly 14 steps and still gets a fifteenth, which leaves room for the two spare
  // bytes a read asks for. The files hold only zeros, so the query does not depend on a valid
  // overlay.
  for (Case c : {Case{40000, 131072}, Case{200000, 212992}, Case{229376, 245760}, Case{0, 131072}}) {
    write_file(path_, Bytes(c.file_size, 0));
    int32_t size = 0;
    ASSERT_EQ(pcom_fogetreadsize(path_.c_str(), &size, nullptr), 0);
    EXPECT_EQ(size, c.size) << c.file_size;
  }
}

// An overlay named by a URL is fetched through the URL access library.
TEST_F(OverlayFileTest, OverlayNamedByUrl) {
  const Bytes file = picture_file();
  write_file(path_, file);
  const uint16_t port = netfetch_testing::free_port();
  // The port is given twice, to the server's command line and to the helper, and the two must
  // agree.
  netfetch_testing::LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1",
                                        "--directory", dir_.path().string(), std::to_string(port)},
                                       port);
  const std::string url = server.url("/FORM0001.OVL");
  ReadResult r{};
  int32_t buffer_size = 65536;
  r.buffer.assign(static_cast<size_t>(buffer_size), 0xEE);
  ASSERT_EQ(pcom_foreadd33(3, url.c_str(), r.buffer.data(), &buffer_size, &r.bytes_read, &r.kind, &r.record_form,
                           &r.code_type, nullptr),
            0);
  // Equal to the file size only because the lead block takes a single 128-byte block; a longer one
  // would make the file larger than the data in the buffer.
  EXPECT_EQ(r.bytes_read, static_cast<int32_t>(file.size()));
  EXPECT_EQ(0, std::memcmp(r.buffer.data(), file.data(), 256));
  // The size comes from the server's Content-Length: a file past the least
  // buffer size shows it is the file's own.
  Bytes large = picture_file();
  // Large enough to pass the 131072 minimum: 140000 rounds up to nine steps of 16384, which is
  // 147456.
  large.resize(140000, 0);
  write_file(dir_.file("LARGE.OVL"), large);
  int32_t read_size = 0;
  ASSERT_EQ(pcom_fogetreadsize(server.url("/LARGE.OVL").c_str(), &read_size, nullptr), 0);
  EXPECT_EQ(read_size, 147456);
  EXPECT_EQ(pcom_fogetreadsize(server.url("/NONE.OVL").c_str(), &read_size, nullptr), -209);
  EXPECT_EQ(read_size, 147456) << "left unchanged";
}

}  // namespace
