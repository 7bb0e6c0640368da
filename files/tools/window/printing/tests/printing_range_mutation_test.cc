// A mutation run over the texts of the range dialogs: random, over-long,
// zero, 33-bit and non-numeric numbers, and key texts longer than the key in
// every code set, through the checks, the start key and the end-of-range
// test. Under the sanitizer build any read or write past an area fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/tools/window/printing/print_job.h"
#include "files/tools/window/printing/range_keys.h"
#include "files/tools/window/printing/range_texts.h"
#include "files/tools/window/program/program_state.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using filetoolwin::kRangeTextSize;

// Drives the range dialog functions with 400 rounds of random texts, reusing one job, record and
// key table. Each round passes the texts through the number checks and the key conversion, then
// lays the start key into a record and compares that record with the end key. Texts are built from
// whole pieces until a target length is reached, so they may run a little past it, and a target of
// 0 gives an empty text.
std::u16string random_text(std::mt19937& random) {
  static const std::u16string pieces[] = {u"0", u"1", u"9", u"4294967295", u"4294967296", u"2147483648",
                                          u"-", u"+", u" ", u"x", u"漢", u"ｱ", u"\U0001F600", u"\xFFFF",
                                          u"A", u"\"", u"%1", u"00000000000"};
  std::u16string text;
  size_t length = random() % 4 == 0 ? 900 + random() % 300 : random() % 14;
  while (text.size() < length) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(PrintingRangeMutation, NoTextReadsOrWritesPastItsAreas) {
  testing_support::TempDir folder;
  std::string boxes = folder.path().string() + "/boxes.txt";
  testing_support::ScopedEnv box_setting("COBPLAT_MSGBOX_FILE", boxes.c_str());
  testing_support::ScopedEnv language("LANG", "C");
  filetoolwin::bind_conversion_libraries();
  // The libraries must be bound first, since the conversion is taken from the program state.
  filetoolwin::KeyConversion conversion = filetoolwin::key_conversion(filetoolwin::program_state().conversion);
  UtilityContext context{};
  context.messageBoxFlag = 1;
  // Two keys: a plain one split over two parts and a national one.
  UtilityFileBlock file{};
  file.keyPartCount = 3;
  file.keyParts[0] = {5, kPartContinues, 0, 0};
  file.keyParts[1] = {250, 0, 10, 0};
  // The offset is stored low byte first: 4 + 1 * 256 = 260. With 6 bytes this part ends at 266,
  // exactly the size of the record, so one byte too many leaves the vector.
  file.keyParts[2] = {6, kPartNational, 4, 1};
  file.partKeyNumber[2] = 1;
  auto job = std::make_unique<filetoolwin::PrintJob>();
  job->context = &context;
  job->file = &file;
  std::vector<uint8_t> record(266);
  // The fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 random(78);
  for (int round = 0; round < 400; ++round) {
    context.codeSet = 1 + static_cast<int32_t>(random() % 4);
    context.unicodeBigEndian = static_cast<uint8_t>(random() % 2);
    std::u16string texts[3] = {random_text(random), random_text(random), random_text(random)};
    std::string ansi[3];
    for (int i = 0; i < 3; ++i) ansi[i] = filetoolwin::typed_ansi(texts[i], 10);
    int32_t numbers = filetoolwin::accept_record_numbers(job.get(), ansi[0], ansi[1], ansi[2]);
    if (numbers == 0) {
      EXPECT_GE(job->startNumber, 1u);
      EXPECT_GE(job->endNumber, job->startNumber);
      EXPECT_GE(job->count, 1u);
    }
    bool national = random() % 2 == 0;
    // The filler is not zero, so the two zero bytes checked below must have been written by the
    // call.
    std::vector<char> start(kRangeTextSize, '\x55');
    std::vector<char> end(kRangeTextSize, '\x55');
    if (filetoolwin::accept_key_text(job.get(), texts[0], national, conversion, start.data()) == 0) {
      EXPECT_EQ(start[kRangeTextSize - 2], 0);
      EXPECT_EQ(start[kRangeTextSize - 1], 0);
    }
    // The result is not looked at: the key functions below run on both areas even when a text was
    // refused.
    filetoolwin::accept_key_text(job.get(), texts[1], national, conversion, end.data());
    for (uint8_t key : {0, 1}) {
      std::fill(record.begin(), record.end(), static_cast<uint8_t>(random()));
      filetoolwin::place_start_key(&file, key, start.data(), record.data(), static_cast<uint32_t>(record.size()));
      // Only the memory accesses matter here, so the answer is dropped.
      filetoolwin::beyond_end_key(&file, key, end.data(), record.data(), static_cast<uint32_t>(record.size()));
    }
  }
  filetoolwin::release_conversion_libraries();
}

}  // namespace
