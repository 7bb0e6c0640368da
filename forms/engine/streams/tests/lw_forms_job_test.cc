// A forms job through the print API on the LW printer stream: the form's
// texts reach the printer library's stand-in as character runs (its log)
// and stand on the page it draws (the PDF it keeps, read by pdftotext).
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/printapi/printapi.h"
#include "forms/engine/records/print_tests/write_names.h"
#include "forms/engine/streams/tests/lw_session_fixture.h"
#include "testing/local_processes.h"
#include "testing/tree_paths.h"

namespace {

using testing_support::ScopedEnv;

class LwFormsJob : public engine_testing::LwSession {
 protected:
  void SetUp() override {
    static void* const formdefs = dlopen(testing_support::built("bin/libformdefs.so").c_str(), RTLD_NOW);
    ASSERT_NE(formdefs, nullptr);
    std::filesystem::create_directories(dir_.file("forms"));
    std::filesystem::create_directories(dir_.file("kept"));
    form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
    f.field({.name = "TITLE", .type = 0x22, .line = 0, .column = 10, .width = 7, .length = 7})
        .field({.name = "ITEM", .type = 0x22, .line = 0, .column = 2, .width = 6, .length = 6})
        .field({.name = "AMOUNT", .type = 0x22, .line = 0, .column = 40, .width = 6, .length = 6, .record_offset = 6});
    f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2}});
    ASSERT_GE(f.write(dir_.file("forms/INVOICE.pmd")), 0);
  }
  int32_t write(intptr_t job, const char* access, const char* record, const char* word, const std::string& data) {
    print_testing::set_write_names(ctl_, access, record, "INVOICE", word, static_cast<uint32_t>(data.size()));
    record_ = data;
    return ZelpWrite(job, &ctl_, record_.data());
  }
  // The bytes of the logged character runs, one after the other.
  std::string texts() const {
    std::string found;
    for (const auto& c : calls())
      if (c.at("entry") == "mputtf") found += c.at("text");
    return found;
  }

  std::string record_;
  ScopedEnv keep_{"LWPRINTLIB_KEEP", dir_.file("kept").c_str()};
};

TEST_F(LwFormsJob, TheFormsTextsAreCharacterRunsOnThePage) {
  std::ofstream(dir_.file("lw.env")) << "";
  const std::string path = info_file(lines("MEDCNT 4\nMEDDIR " + dir_.file("forms") + "\nMEDSUF pmd\n"));
  const intptr_t job = ZelpOpen(&openblk_, &ctl_, path.c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "P005", "APPLE 120"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "A001", "PEAR0 10"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  // The layout gives the runs character by character or whole.
  const std::string runs = texts();
  for (const char* text : {"INVOICE", "APPLE", "120", "PEAR0", "10"})
    EXPECT_NE(runs.find(engine_testing::hex(text)), std::string::npos) << text << " " << runs;
  // Each run after the attributes it is drawn with.
  EXPECT_NE(entries().find("msettfat mputtf"), std::string::npos) << entries();
  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("kept"))) kept = entry.path();
  ASSERT_FALSE(kept.empty());
  // Characters drawn one by one at their pitch: pdftotext may see gaps
  // between them.
  std::string words = testing_support::command_output("pdftotext '" + kept + "' -");
  words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
  for (const char* text : {"INVOICE", "APPLE", "120", "PEAR0"}) EXPECT_NE(words.find(text), std::string::npos) << words;
}

// A 1 by 1 bitmap of 24 bits a pixel.
void write_pixel_bitmap(const std::string& path) {
  unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24};
  bmp[34] = 4;   // the image's size: one row of 4 bytes
  bmp[56] = 0xFF;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

// Image items on an LW printer whose library declares image colours: the
// placement of the picture of an item of a colour of its own carries that
// colour, that of an item without one none.
TEST_F(LwFormsJob, AnImageItemsOwnColourGoesWithItsPicture) {
  ScopedEnv script{"LWPRINTLIB_SCRIPT", "minqlwk=256"};
  std::ofstream(dir_.file("lw.env")) << "";
  form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
  f.drawing({.name = "PLAIN", .type = 4, .line = 3, .column = 5, .height = 2, .width = 10, .flags = 1,
             .record_offset = 0, .length = 40});
  f.drawing({.name = "TINT", .type = 4, .line = 8, .column = 5, .height = 2, .width = 10, .flags = 1,
             .record_offset = 0, .length = 40, .colour_flags = 0x02, .colour = {255, 0, 51}});
  ASSERT_GE(f.write(dir_.file("forms/PICTURES.pmd")), 0);
  const std::string picture = dir_.file("dot.bmp");
  write_pixel_bitmap(picture);
  std::string name = picture;
  name.resize(40, ' ');
  const std::string path = info_file(lines("MEDCNT 4\nMEDDIR " + dir_.file("forms") + "\nMEDSUF pmd\n"));
  const intptr_t job = ZelpOpen(&openblk_, &ctl_, path.c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const char* item : {"TINT", "PLAIN"}) {
    print_testing::set_write_names(ctl_, "  ", item, "PICTURES", "    ", static_cast<uint32_t>(name.size()));
    record_ = name;
    ASSERT_EQ(ZelpWrite(job, &ctl_, record_.data()), 0) << item << " " << status();
  }
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  std::vector<std::string> colours;
  for (const auto& c : calls())
    if (c.at("entry") == "msetmda") colours.push_back(c.count("colour") != 0 ? c.at("colour") : "(none)");
  EXPECT_EQ(colours, (std::vector<std::string>{"1,255,0,51", "0,0,0,0"})) << entries();
}

}  // namespace
