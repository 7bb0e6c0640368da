// The device command stream: every record form written by the Python
// encoder of the record table, carried out on the work area and the
// recording devices; invalid streams, pitches, colours and button images.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "forms/engine/command_stream/default_attributes.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/devices/tests/device_session.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

using namespace formengine;

// Checks the stream writer from outside by feeding it encoded records and looking at the work
// area, the recorded device calls and the error left behind. The fixture's `run` passes readable
// record lines through `encode`, which calls the Python encoder, and then through `write`, which
// calls `zqfwr000_write` on the session's work area. That area lives on between runs within a
// test, so tests reset the fields they depend on. Further tests compare the default attribute
// shortcut with single records and cover colour numbers and button image files.
std::string hex(const std::string& text) {
  std::ostringstream out;
  for (unsigned char c : text) out << std::hex << (c >> 4) << (c & 0xF);
  return out.str();
}
// Gives the hex digits of an `n`-byte block, with `first` replacing the leading digits. `zeros(20,
// "07")` is 40 digits whose first byte is 7. `first` must not be longer than 2 * n digits, since
// the subtraction is unsigned.
std::string zeros(size_t n, const std::string& first = "") { return first + std::string(2 * n - first.size(), '0'); }

class StreamWriter : public DeviceSession {
 protected:
  std::string encode(const std::string& lines) {
    const std::string in = dir_.file("records.txt"), out = dir_.file("records.bin");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // encoder reads it. Both file names are reused, and each call replaces the previous records.
    std::ofstream(in) << lines;
    testing_support::command_output("python3 " STREAM_ENCODER " " + in + " " + out);
    std::ifstream file(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  int32_t write(const std::string& bytes) {
    return zqfwr000_write(&ctx_, ditbl_, &session_->work, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  int32_t run(const std::string& lines) {
    const std::string bytes = encode(lines);
    // An empty stream is valid and returns 0, so without this check an encoder that produced
    // nothing could pass for a successful write.
    EXPECT_FALSE(bytes.empty());
    return write(bytes);
  }
  DeviceWork& work() { return session_->work; }
};

TEST_F(StreamWriter, EveryRecordFormIsCarriedOut) {
  // With all feature bits on, the records guarded by a feature take effect, and the device does
  // not count as a character grid.
  ditbl_->prinf->features = 0xFFFFFFFF;
  ditbl_->device.line_flag = 1;
  ditbl_->device.value_switch = 1;
  uint8_t buffer[8] = {};
  // Attaching a buffer sends the data of code 108 here instead of to the work area's own link
  // text.
  work().buffer108 = buffer;
  work().buffer108_size = sizeof buffer;
  std::ostringstream s;
  s << "6 1234\n8 2\n9 5\n3\n4 0\n5 3\n10 1\n11 15\n12 1\n13 77\n14 1\n15 88\n17 500\n19 360\n20 100\n21 720\n"
    << "23 0\n20 300\n23 1\n24 105\n56 90\n25 1\n26 2\n57 3\n58 3\n28 90\n29 0\n32 5\n"
    << "33 " << zeros(20, "07") << "\n34 " << zeros(64, "03") << "\n35 " << zeros(88, "0203") << "\n"
    << "40 0a000b000000\n40 0c000d000100\n41 0100020003000400\n48 2\n64 a1a2\n"
    << "66 " << zeros(12, "01") << " " << hex("BAR") << "\n67 " << zeros(44) << " " << hex("AREA") << "\n"
    << "68 " << zeros(13, "09") << "\n69 " << zeros(6) << " 0102\n"
    << "72 0x00050003\n73 0x50\n88 0x00010000\n89 0xF0\n76 7\n78 1\n81 270\n82 90\n"
    << "91 " << hex("MINCHO") << "\n92 " << hex("GOTHIC") << "\n100 240\n97 480\n98 0x1234\n"
    << "101 " << zeros(64, "65") << "\n102 5\n103 6\n104 7\n105 8\n109 9\n106 0x0F\n106 0x30\n"
    << "107 " << zeros(16, "6b") << "\n108 " << hex("buf") << "\n110 " << zeros(64, "6e") << "\n"
    << "111 " << zeros(192, "6f") << "\n112 " << hex("one") << "\n113 " << hex("second") << "\n"
    << "114 0 01020304\n115 9 05060708\n7 " << hex("text") << "\n31 " << hex("main") << "\n99 "
    << hex("free") << "\n";
  ASSERT_EQ(run(s.str()), 0) << std::hex << ctx_.primary.code;
  const DeviceWork& w = work();
  EXPECT_EQ(w.fld_width, 1234);
  EXPECT_EQ(w.fld_kind, 2);
  EXPECT_EQ(w.code_kind, 5);
  // Decoration 3 becomes bit 1 << 2, which is 0x04.
  EXPECT_EQ(w.decoration, 0x04);
  EXPECT_EQ(w.line_attribute, 15);
  EXPECT_EQ(w.ank_font_kind, 1);
  EXPECT_EQ(w.kanji_font_kind, 1);
  EXPECT_EQ(w.value13, 77);
  EXPECT_EQ(w.value15, 88);
  EXPECT_EQ(w.ank_pitch, 360u);
  // Code 21 divides: 720000 / 720 is 1000. Code 19 above stores its 360 unchanged.
  EXPECT_EQ(w.kanji_pitch, 1000u);
  // The position 100 is saved by 23 0, moved to 300, and brought back by 23 1.
  EXPECT_EQ(w.vertical_position, 100);
  EXPECT_EQ(w.kanji_size, 105u);
  EXPECT_EQ(w.ank_size, 90u);
  // 25 1 supplies 0x20 and 26 2 supplies 0x04. In the ANK style below, 57 3 gives 0x30 and 58 3
  // gives 0x02.
  EXPECT_EQ(w.kanji_style, 0x24);
  EXPECT_EQ(w.ank_style, 0x32);
  EXPECT_EQ(w.ank_rot90, 1);
  EXPECT_EQ(w.kanji_rot90, 0);
  // 32 5 gives 0x14 and 10 1 adds 0x01, so line decoration and emphasis share the byte without
  // disturbing each other.
  EXPECT_EQ(w.flag_byte, 0x15);
  EXPECT_EQ(w.line_definition[0], 7);
  EXPECT_EQ(w.points[0][1], 11);
  EXPECT_EQ(w.points[1][0], 12);
  EXPECT_EQ(w.rectangle[3], 4);
  EXPECT_EQ(w.value48, 2);
  EXPECT_EQ(w.colours[0].set, 1);
  EXPECT_EQ(w.colours[0].high, 5);
  EXPECT_EQ(w.colours[0].low, 3);
  EXPECT_EQ(w.colours[0].flag_bits, 5);
  // The value 0x00010000 has a zero low half, so no colour is set, yet code 89 still stores its
  // flag bits.
  EXPECT_EQ(w.colours[1].set, 0);
  EXPECT_EQ(w.colours[1].flag_bits, 15);
  EXPECT_EQ(w.two_bit_switch, 3);
  EXPECT_EQ(w.kanji_rotation, 270);
  EXPECT_EQ(w.ank_rotation, 90);
  EXPECT_STREQ(w.kanji_face, "MINCHO");
  EXPECT_STREQ(w.ank_face, "GOTHIC");
  EXPECT_EQ(w.line_pitch, 240);
  EXPECT_EQ(w.line_height, 480);
  EXPECT_EQ(w.value98[0], 0x34);
  EXPECT_EQ(w.value98[1], 0x12);
  EXPECT_EQ(w.layout[0], 0x65);
  // The five values 5, 6, 7, 8 and 9 add up to 35.
  EXPECT_EQ(w.value102 + w.value103 + w.value104 + w.value105 + w.value109, 35);
  EXPECT_EQ(w.mask, 0x3Fu);
  EXPECT_EQ(w.block16[0], 0x6b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), w.buffer108_length), "buf");
  EXPECT_EQ(w.partition[0], 0x6e);
  EXPECT_EQ(w.block192[0], 0x6f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.data[1]), w.data_length[1]), "second");
  // The bytes 01 02 03 04 are copied as they stand, so the expected number holds on a
  // little-endian machine.
  EXPECT_EQ(w.field_ref, 0x04030201u);
  EXPECT_EQ(w.data_ref, 0x08070605u);
  EXPECT_EQ(w.data_ref_length, 9u);
  // The calls appear in stream order. The last three names come from the single code 99 record:
  // the text, then the line pass because of 0x04, then the emphasis pass because of 0x01.
  const std::vector<std::string> printer = {"zqfwr_cr", "zqfwr_hpa", "zqfwr_vck", "zqfwr_box", "zqfwr048_wrid",
                                            "zqfwr049_wrbcd", "zqfwr_rbcd", "zqfwr046_post", "zqfchr300_write",
                                            "zqfchr100_devwrtmain", "zqfchr300_write", "zqfchr_lineattr",
                                            "zqfchr_emphasis"};
  EXPECT_EQ(printer_.routines(), printer);
  EXPECT_EQ(printer_.calls[1].value, 500);
  EXPECT_EQ(printer_.calls[4].data, "\xa1\xa2");
  EXPECT_EQ(printer_.calls[5].data.substr(12), "BAR");
  EXPECT_EQ(printer_.calls[6].data.substr(44), "AREA");
  // Call 8 is the code 7 text, which carries the field width 1234. Call 10 is the code 99 text,
  // written with the limit lifted.
  EXPECT_EQ(printer_.calls[8].value, 1234);
  EXPECT_EQ(printer_.calls[10].value, kNoWidthLimit);
  EXPECT_EQ(w.fld_width, 1234);  // code 99 gives the width back
  // The partition reaches the stream family although the other calls went to the printer.
  EXPECT_EQ(stream_.routines(), std::vector<std::string>{"zqstm_SetPartition"});
}

TEST_F(StreamWriter, AnInvalidRecordFails09AndNothingAfterItRuns) {
  const char* bad[] = {
      "raw 1b0802000000",              // value record without DEL
      "raw 1b07ff0000007f41",          // counted length past the stream
      "raw 1b40ff000041",              // short counted length past the stream
      "raw 1b4201",                    // head cut short
      "raw 1b4200ffff00000000000000000041",  // headed length past the stream
      "raw 1b210000",                  // fixed block cut short
      "raw 000302",                    // no ESC
      "raw 1b",                        // a lone ESC
      "200 1",                         // unknown code
  };
  for (const char* record : bad) {
    printer_.calls.clear();
    // Both fields are reset each round, since a 77 left by the previous record would hide a write
    // that stopped too early.
    work().fld_width = 0;
    work().fld_kind = 0;
    // The bad record sits between 6 77, which must take effect, and two good records that must
    // not: a carriage return and 8 2.
    EXPECT_EQ(run(std::string("6 77\n") + record + "\n3\n8 2\n"), -1) << record;
    EXPECT_EQ(error_status(), "09") << record;
    // The detail is the upper half of the error code 0x30803039. The lower half, 0x30 0x39, is the
    // text "09".
    EXPECT_EQ(error_detail(), 0x3080) << record;
    EXPECT_EQ(work().fld_width, 77) << record;
    EXPECT_EQ(work().fld_kind, 0) << record;
    EXPECT_TRUE(printer_.calls.empty()) << record;
  }
}

TEST_F(StreamWriter, EmptyOrSuppressedOutputWritesNothing) {
  EXPECT_EQ(write(""), 0);
  const std::string bytes = encode("6 5\n3\n");
  // Output off without a fit check returns success before any record is read, so even the width of
  // code 6 stays 0.
  ditbl_->device.out_off = 1;
  EXPECT_EQ(write(bytes), 0);
  EXPECT_EQ(work().fld_width, 0);
  EXPECT_TRUE(printer_.calls.empty());
  ditbl_->device.fit_check = 1;   // a fit-checking group still lays out
  EXPECT_EQ(write(bytes), 0);
  EXPECT_EQ(work().fld_width, 5);
}

TEST_F(StreamWriter, Pitches) {
  struct Case {
    const char* records;
    uint32_t features;
    uint8_t fine_switch;
    uint32_t ank;
    uint32_t kanji;
  };
  // Without the feature 666 gives 720000 / 666, cut to 1081, and with it exactly 1080. 1000 gives
  // 720 and 500 gives 1440, which a following 0 keeps. In the last case the device switch replaces
  // both 1440 and 900 with 1080.
  const Case cases[] = {
      {"18 666\n", kFeatureFinePitch, 0, 1080, 0},
      {"18 666\n", 0, 0, 1081, 0},
      {"18 1332\n", kFeatureFinePitch, 0, 540, 0},
      {"18 1000\n18 0\n", 0, 0, 720, 0},          // a pitch of 0 keeps the previous one
      {"21 666\n", kFeatureFinePitch, 0, 0, 1080},
      {"21 666\n", 0, 0, 0, 1081},
      {"21 500\n21 0\n", 0, 0, 0, 1440},
      {"21 500\n22 900\n", 0, 1, 0, 1080},        // the fine-pitch switch wins
  };
  for (const Case& c : cases) {
    // A pitch of 0 keeps the old value, so both pitches start at 0 to keep one case from leaking
    // into the next.
    work().ank_pitch = work().kanji_pitch = 0;
    ditbl_->prinf->features = c.features;
    ditbl_->device.fine_pitch = c.fine_switch;
    ASSERT_EQ(run(c.records), 0) << c.records;
    EXPECT_EQ(work().ank_pitch, c.ank) << c.records;
    EXPECT_EQ(work().kanji_pitch, c.kanji) << c.records;
  }
}

// The emphasis kind: 1 italic, 2 bold, 3 both; any other value clears
// the emphasis bits and leaves the line decorations.
TEST_F(StreamWriter, EmphasisKinds) {
  ditbl_->prinf->features = 0xFFFFFFFF;
  for (const auto& [value, bits] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 0}, {0, 0}}) {
    // The line decoration is set again in each round. Value 4 follows value 3, so it has both
    // emphasis bits to clear while 0x04 must stay.
    ASSERT_EQ(run("32 1\n10 " + std::to_string(value) + "\n"), 0);
    EXPECT_EQ(work().flag_byte, 0x04 | bits) << value;
  }
}

TEST_F(StreamWriter, DevicesAndPrintersThatLackAFeature) {
  use_stream(true);
  // Codes 68 and 64 have no stream routine and are passed over without an error, so only the
  // carriage return and the horizontal move are recorded.
  ASSERT_EQ(run("68 " + zeros(13) + "\n64 a1\n3\n17 20\n"), 0);
  EXPECT_EQ(stream_.routines(), (std::vector<std::string>{"zqstm_cr", "zqstm_hpa"}));
  use_stream(false);
  ditbl_->prinf->features = 0;
  // Missing features make these records do nothing or fall back to a default, and the write still
  // succeeds. Font kind 1 becomes 2, for example.
  ASSERT_EQ(run("66 " + zeros(12) + "\n64 a1\n10 2\n14 1\n72 0x00050003\n28 90\n"), 0);
  EXPECT_TRUE(printer_.calls.empty());
  EXPECT_EQ(work().flag_byte, 0);
  EXPECT_EQ(work().kanji_font_kind, 2);
  EXPECT_EQ(work().colours[0].set, 0);
  EXPECT_EQ(work().ank_rot90, 0);
  ditbl_->device.prt_class = 3;   // a character-grid printer ignores graphic codes
  // On the grid the size and font value 1 are ignored, while font value 2 and the width still
  // work. 5 6 sets bit 0x20, which then holds back the code 31 text.
  ASSERT_EQ(run("24 100\n12 1\n12 2\n5 6\n31 41\n6 9\n"), 0);
  EXPECT_EQ(work().kanji_size, 0u);
  EXPECT_EQ(work().ank_font_kind, 2);
  EXPECT_EQ(work().fld_width, 9);
  EXPECT_TRUE(printer_.calls.empty());  // decoration bit 5 keeps code 31 from the grid
}

// A field's commands begin with one of two sets of default attribute
// records, which the writer carries out at once: the work area ends as
// record by record, whatever the device's features and state, and a set
// cut short or followed by other records is read as any records are.
TEST_F(StreamWriter, DefaultAttributeRecordsActAsCarriedOutOneByOne) {
  const std::string full = "14 0\n24 105\n22 1440\n29 0\n26 0\n25 0\n15 0\n";
  const std::string half = "12 0\n56 105\n19 720\n28 0\n58 0\n57 0\n13 0\n";
  const std::string common = "81 0\n82 0\n5 0\n76 0\n6 0\n4 0\n48 0\n32 0\n10 0\n102 0\n103 0\n105 0\n106 0\n109 0\n";
  const std::string with_half = encode(full + half + common), without_half = encode(full + common);
  // Ties the two constant sets to the encoder's output. If they differed, the writer would not
  // recognise the encoded sets and the comparisons below would test only single records.
  ASSERT_EQ(with_half, std::string(kDefaultAttributesWithHalf.begin(), kDefaultAttributesWithHalf.end()));
  ASSERT_EQ(without_half, std::string(kDefaultAttributesWithoutHalf.begin(), kDefaultAttributesWithoutHalf.end()));
  const std::string after = encode("6 9\n");
  DeviceWork saved;
  // Keeps the real work area, which the loops overwrite with byte patterns, pointers included. It
  // is put back at the end, before the fixture is torn down.
  std::memcpy(&saved, &work(), sizeof saved);
  const uint32_t feature_sets[] = {0, 0xFFFFFFFF, kFeatureRotation,
                                   kFeatureStyle | kFeatureDecoration | kFeatureEmphasis | kFeatureFontKind};
  int seed = 0;
  for (const std::string* set : {&with_half, &without_half})
    for (const uint32_t features : feature_sets)
      for (const uint8_t prt_class : {uint8_t{1}, uint8_t{3}})
        for (const uint8_t fine_pitch : {uint8_t{0}, uint8_t{1}})
          for (const uint8_t value_switch : {uint8_t{0}, uint8_t{1}}) {
            ditbl_->prinf->features = features;
            ditbl_->device.prt_class = prt_class;
            ditbl_->device.fine_pitch = fine_pitch;
            ditbl_->device.value_switch = value_switch;
            DeviceWork start;
            auto* bytes = reinterpret_cast<uint8_t*>(&start);
            // Fills the start state with varied bytes rather than zeros, so that a field the
            // shortcut forgets to clear, or clears when it should not, shows up in the comparison.
            for (size_t i = 0; i < sizeof start; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + ++seed);
            // Starts from the same bytes each time, performs the writes in order and returns a
            // copy of the whole work area, so results can be compared byte for byte.
            const auto carried_out = [&](const std::vector<std::string>& writes) {
              std::memcpy(&work(), &start, sizeof start);
              for (const std::string& bytes_of_write : writes) EXPECT_EQ(write(bytes_of_write), 0);
              std::string area(sizeof start, '\0');
              std::memcpy(area.data(), &work(), sizeof start);
              return area;
            };
            std::vector<std::string> one_by_one;
            // A write holding one record is shorter than either set, so the shortcut cannot apply
            // and each record goes through `carry_out`. This gives the reference result.
            for (size_t at = 0; at < set->size(); at += kValueRecordSize) one_by_one.push_back(set->substr(at, kValueRecordSize));
            const std::string expected = carried_out(one_by_one);
            const std::string context = std::to_string(set->size()) + " " + std::to_string(features) + " " +
                                        std::to_string(prt_class) + std::to_string(fine_pitch) +
                                        std::to_string(value_switch);
            EXPECT_TRUE(carried_out({*set}) == expected) << context;
            one_by_one.push_back(after);
            // A record directly after the set shows that the writer moves on by the right number
            // of bytes.
            EXPECT_TRUE(carried_out({*set + after}) == carried_out(one_by_one)) << context;
            // Without its last record the set matches neither constant. It must then act the same
            // whether written whole or split after the first record.
            const std::string cut = set->substr(0, set->size() - kValueRecordSize);
            EXPECT_TRUE(carried_out({cut}) == carried_out({cut.substr(0, kValueRecordSize), cut.substr(kValueRecordSize)}))
                << context;
          }
  std::memcpy(&work(), &saved, sizeof saved);
}

TEST_F(StreamWriter, AFailingDeviceRoutineFailsTheWrite) {
  printer_.failing["zqfwr_cr"] = result_code("92", 0x12B0);
  EXPECT_EQ(run("3\n6 4\n"), -1);
  EXPECT_EQ(error_status(), "92");
  EXPECT_EQ(work().fld_width, 0);
}

TEST_F(StreamWriter, ColourNumbers) {
  // The last two codes, 0 and 63, are not in the writer's table and must give 0, not the -1 of a
  // word without 0x8000.
  const std::pair<uint8_t, int32_t> table[] = {{3, 6},   {4, 15},  {7, 3},   {8, 2},   {11, 5}, {15, 1},
                                               {16, 4},  {23, 7},  {35, 13}, {39, 10}, {40, 9}, {43, 12},
                                               {47, 8},  {48, 11}, {55, 14}, {0, 0},   {63, 0}};
  for (const auto& [code, number] : table) EXPECT_EQ(Zqccm_ColourNumber(0x8000 | code), number) << int(code);
  EXPECT_EQ(Zqccm_ColourNumber(0x0003), -1);
  EXPECT_EQ(Zqccm_ColourNumber(0xC005), 21);
}

TEST_F(StreamWriter, ButtonImagesAreWrittenOncePerKindAndSize) {
  namespace fs = std::filesystem;
  // A file with a similar name that the session did not make. It must survive both the writing of
  // the images and the deletion at close.
  const std::string decoy = dir_.file("ZQB0001.bmp");
  std::ofstream(decoy) << "someone else's";
  auto images = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".bmp" && entry.path() != decoy) found.push_back(entry.path());
    return found;
  };
  // Units 100, 200 and 600 fall into size classes 0, 1 and 2, so the three runs ask for small,
  // medium and large images.
  work().resolution_unit = 100;
  work().line_height = 2000;
  ASSERT_EQ(run("95 1\n95 1\n95 2\n"), 0) << std::hex << ctx_.primary.code;
  work().resolution_unit = 200;
  ASSERT_EQ(run("95 1\n"), 0);
  work().resolution_unit = 600;
  ASSERT_EQ(run("95 4\n95 9\n"), 0);
  const std::vector<fs::path> files = images();
  // Four files for six records: the repeated 95 1 reuses its file, and kind 9 makes none. They are
  // kind 1 small, kind 2 small, kind 1 medium and kind 4 large.
  ASSERT_EQ(files.size(), 4u);
  std::vector<uintmax_t> sizes;
  for (const fs::path& file : files) {
    sizes.push_back(fs::file_size(file));
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The images are readable and writable by their owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    EXPECT_EQ(file.filename().string().substr(0, 3), "ZQB");
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<uintmax_t>{446, 446, 1214, 2702}));
  // Five draws for four files, because the reused image is still drawn each time. Kind 9 draws
  // nothing and does not fail the write.
  EXPECT_EQ(printer_.routines(), std::vector<std::string>(5, "zqfmd025_vdwrt"));
  EXPECT_FALSE(fs::exists(dir_.file("ZQB0001.TMP")));
  // Closing the session deletes its images. The handle is set to -1 afterwards so that the fixture
  // no longer holds the closed one.
  close(handle_);
  handle_ = -1;
  EXPECT_TRUE(images().empty());
  EXPECT_TRUE(fs::exists(decoy));
}

TEST_F(StreamWriter, TheButtonImagesAreBitmaps) {
  for (int kind = 1; kind <= 4; ++kind)
    for (int size = 0; size < 3; ++size) {
      uint32_t length = 0;
      const uint8_t* image = button_image(kind, size, &length);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image[0], 'B');
      uint32_t stored = 0;
      // A BMP header stores the file size in four bytes at offset 2, low byte first. They are
      // copied out because that address need not be aligned for a 32-bit read.
      std::memcpy(&stored, image + 2, 4);
      EXPECT_EQ(stored, length);
    }
  // Checks both sides of each boundary: 149 and 150, then 479 and 480.
  EXPECT_EQ(button_size_class(149), 0);
  EXPECT_EQ(button_size_class(150), 1);
  EXPECT_EQ(button_size_class(479), 1);
  EXPECT_EQ(button_size_class(480), 2);
}

}  // namespace
}  // namespace engine_testing
