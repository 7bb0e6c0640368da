// A bodies form's level-2 groups through printapi into a PDF: the head,
// bodies and tail on the areas of the body layout, and print suppression
// (PRCT) leaving out the tail, the head or the bodies outside its range.
#include <filesystem>
#include <vector>

#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace body_areas_job {
namespace {

constexpr int32_t kMargin = 1417;
constexpr int32_t kLine = 1200;

class BodyAreasJob : public print_testing::PrintJob {
 protected:
  void SetUp() override {
    PrintJob::SetUp();
    form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
    areas(f, 2, 6);
    ASSERT_GE(f.write(dir_.file("forms/BODIES.pmd")), 0);
  }
  // Body layout 4: the body area from line 4 (960 twips), 6 lines high
  // (1,440 twips), three bodies of 2 lines, the tail below it; a field on
  // the first line of each area at `column`, `width` wide.
  static void areas(form_model_testing::FormFileBuilder& f, uint16_t column, uint16_t width) {
    f.header8(36, 0x08).header8(258, 4).header16(388, 960).header16(392, 1440).header16(400, 3);
    for (const char* name : {"TITLE", "QTY", "PRICE", "AMT", "TOTAL"})
      f.field({.name = name, .line = 0, .column = column, .width = width, .length = 6});
    f.group({.name = "ALL", .record = true, .start = 1, .height = 1});
    f.level2({.type = 1, .name = "HEAD", .fields = {0}})
        .level2({.type = 2, .name = "B001", .fields = {1}})
        .level2({.type = 2, .name = "B002", .fields = {2}})
        .level2({.type = 2, .name = "B003", .fields = {3}})
        .level2({.type = 3, .name = "TAIL", .fields = {4}});
  }
  // The same layout with a group line in each area (the head at 600, body
  // 1 at 6,000, body 2 at 8,400, the tail at 12,600 in twips geometry; on
  // lines 0, 5, 7 and 10, at the bottoms of those lines, in lines and
  // columns) that its level-2 group takes by where it lies.
  void figures_form(bool twips) {
    form_model_testing::FormFileBuilder f =
        twips ? form_model_testing::FormFileBuilder(0x8C, true) : form_model_testing::FormFileBuilder(0x8C, true, 66, 136);
    if (twips) f.twips(15840, 12240, 240);
    if (twips) areas(f, 288, 1440);
    else areas(f, 2, 6);
    const uint16_t right = twips ? 2880 : 20;
    for (const uint16_t y : twips ? std::vector<uint16_t>{120, 1200, 1680, 2520} : std::vector<uint16_t>{0, 5, 7, 10})
      f.figure({.length = 16, .flags = 0x04, .type = 0x00, .coordinates = {y, 0, y, right}, .width = 2});
    std::filesystem::remove(dir_.file("forms/AREAS.pmd"));
    ASSERT_GE(f.write(dir_.file("forms/AREAS.pmd")), 0);
  }
  // One page of the five areas of `form` after the suppression record
  // `prct` (none when empty); the words of the document.
  std::string page(const std::string& out, const std::string& prct, const char* form = "BODIES") {
    const intptr_t job = ZelpOpen(&open_, &ctl_, info(out).c_str(), nullptr);
    EXPECT_NE(job, -1) << status();
    if (!prct.empty()) {
      std::memcpy(forms::control_field(ctl_, 22), "  ", 2);
      EXPECT_EQ(write(job, "CT", "", "PRCT", prct, form), 0) << status();
    }
    for (const auto& [group, value] : {std::pair{"HEAD", "TITLE1"}, {"B001", "Q1"}, {"B002", "P2"}, {"B003", "A3"},
                                       {"TAIL", "T9"}})
      EXPECT_EQ(write(job, "  ", group, "    ", value, form), 0) << group << status();
    EXPECT_EQ(ZelpClose(job, &ctl_), 0) << status();
    return words(out);
  }
  // Switches (tail, head) and the range of bodies as the record holds them.
  static std::string suppression(char tail, char head, const char* first, const char* last) {
    std::string r(32, ' ');
    r[0] = tail, r[1] = head;
    r.replace(24, 4, first);
    r.replace(28, 4, last);
    return r;
  }
};

TEST_F(BodyAreasJob, AreasAndTheirSuppression) {
  const std::string all = page("all.pdf", "");
  struct Placed { const char* text; int line; };
  for (const Placed& p : std::initializer_list<Placed>{{"TITLE1", 0}, {"Q1", 4}, {"P2", 6}, {"A3", 8}, {"T9", 10}}) {
    const Word w = word(all, p.text);
    EXPECT_EQ(w.page, 1) << p.text;
    EXPECT_EQ(static_cast<int>((w.y * 100 - kMargin + 1) / kLine), p.line) << p.text;
  }
  struct Case { std::string record; std::vector<const char*> printed, left_out; };
  const Case cases[] = {
      {suppression(1, 0, "0002", "0002"), {"TITLE1", "P2"}, {"Q1", "A3", "T9"}},
      {suppression(0, 1, "0000", "0000"), {"Q1", "P2", "A3", "T9"}, {"TITLE1"}},
      {suppression(0, 0, "0002", "0000"), {"TITLE1", "P2", "A3", "T9"}, {"Q1"}},
  };
  for (const Case& c : cases) {
    const std::string words = page("suppressed.pdf", c.record);
    for (const char* text : c.printed) EXPECT_EQ(word(words, text).page, 1) << text;
    for (const char* text : c.left_out) EXPECT_EQ(word(words, text).page, 0) << text;
  }
}

TEST_F(BodyAreasJob, GroupFiguresOfTheAreasAndTheirSuppression) {
  struct Case { const char* out; std::string record; std::vector<bool> drawn; };
  const Case cases[] = {{"lines.pdf", "", {true, true, true, true}},
                        {"some.pdf", suppression(1, 0, "0001", "0001"), {true, true, false, false}},
                        {"none.pdf", suppression(1, 1, "0004", "0009"), {false, false, false, false}}};
  for (const bool twips : {true, false}) {
    SCOPED_TRACE(twips ? "twips" : "lines and columns");
    figures_form(twips);
    const std::vector<int32_t> lines = twips ? std::vector<int32_t>{600, 6000, 8400, 12600}
                                             : std::vector<int32_t>{1199, 7199, 9599, 13199};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.out);
      page(c.out, c.record, "AREAS");
      const engine_testing::Raster r = engine_testing::render_page(dir_.file(c.out), dir_.file("page"));
      ASSERT_GT(r.width, 0);
      const int x = engine_testing::px((7200 + kMargin) / 100.0);
      for (size_t i = 0; i < 4; ++i) {
        const int y = engine_testing::px((lines[i] + kMargin) / 100.0);
        EXPECT_EQ(r.dark_in_column(x, y - 15, y + 15) > 0, c.drawn[i]) << lines[i];
      }
    }
  }
}

}  // namespace
}  // namespace body_areas_job
