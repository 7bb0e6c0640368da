// A PDF session with a form folder: forms written by formdefs' write entry
// into a folder of the test's own, records written to the session by name
// with their advancing words, and the words pdftotext reads back per page
// (points from the page's top left; the page origin is 14.17 points in).
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "testing/tree_paths.h"

namespace records_testing {

using form_model_testing::FileField;
using form_model_testing::FileGroup;
using form_model_testing::FormFileBuilder;

struct Word {
  int page;  // from 1
  std::string text;
  double x_min, y_min;
};

class RecordsSession : public engine_testing::PdfSession {
 protected:
  void SetUp() override {
    japanese_system();
    env();
    std::filesystem::create_directories(forms_folder());
    // formdefs keeps its code converters for the life of the process; held
    // loaded here they stay reachable after the session's last unload.
    static void* const formdefs = dlopen(testing_support::built("bin/libformdefs.so").c_str(), RTLD_NOW);
    ASSERT_NE(formdefs, nullptr);
  }
  std::string forms_folder() const { return dir_.file("forms"); }
  void form(const std::string& name, const FormFileBuilder& builder) {
    ASSERT_GE(builder.write(forms_folder() + "/" + name + ".pmd"), 0);
  }
  void open_job(const std::string& more = "") {
    ASSERT_NE(open_pdf("MEDCNT 4\nMEDDIR " + forms_folder() + "\nMEDSUF pmd\n" + more), -1) << status();
    a4_portrait();
  }
  // A write: access code, record name, form, the advancing word and the
  // record's data.
  int32_t write(const char* access, std::string_view record, const char* form_name, const char* word = "    ",
                const std::string& data = "") {
    set_padded(0, access, 2);
    set_padded(2, record, 8);
    set_padded(10, form_name, 8);
    set_padded(18, word, 4);
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    record_ = data;
    return ZelpWriteLib(handle_, &ctl_, record_.data());
  }
  void set_padded(size_t at, std::string_view text, size_t width) {
    std::string padded(text);
    padded.resize(width, ' ');
    std::memcpy(forms::control_field(ctl_, at), padded.data(), width);
  }
  formengine::Zelct* session() const { return block(handle_); }
  // The text item of the loaded form whose name is the one letter given.
  formengine::form_model::PMedItem* field_item(const char* name) const {
    formengine::form_model::PMACSTBL* t = session()->records.medium;
    const size_t stride = formengine::form_model::item_record_size(formengine::form_model::kTableSelector0);
    for (uint16_t i = 0; t != nullptr && i < t->item_counts[formengine::form_model::kTableSelector0]; ++i) {
      auto* f = reinterpret_cast<formengine::form_model::PMedItem*>(t->items[formengine::form_model::kTableSelector0] + i * stride);
      if (f->head.name[0] == name[0] && f->head.name[1] == ' ') return f;
    }
    return nullptr;
  }
  void finish() {
    origin_x_ = device()->stream.origin[0];
    ASSERT_EQ(close_pdf(), 0) << status();
  }
  int pages() const {
    const std::string info = pdfinfo(output());
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }
  std::vector<Word> words() const {
    const std::string xml = run("pdftotext -bbox '" + output() + "' -");
    std::vector<Word> found;
    int page = 0;
    for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
      if (xml.compare(at, 6, "<page ") == 0) ++page;
      if (xml.compare(at, 6, "<word ") != 0) continue;
      auto attribute = [&](const char* name) {
        const size_t start = xml.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
        return std::stod(xml.substr(start));
      };
      const size_t open = xml.find('>', at) + 1;
      found.push_back({page, xml.substr(open, xml.find('<', open) - open), attribute("xMin"), attribute("yMin")});
    }
    return found;
  }
  static const Word* word(const std::vector<Word>& all, const std::string& text) {
    for (const Word& w : all)
      if (w.text == text) return &w;
    return nullptr;
  }
  // The position of a word in 1/7200 inch from the page origin.
  static double units_x(const Word& w) { return w.x_min * 100 - 1417; }
  static double units_y(const Word& w) { return w.y_min * 100 - 1417; }

  // The x of the first glyph of a field at a column of the form, 1/7200
  // inch: a half-width glyph of 10.5 points (525) stands in the middle of
  // its cell of 720.
  double column_x(int32_t column) const { return origin_x_ + column + (720 - 525) / 2.0; }
  // How far below the top of its cell (one dot above its line's top) a
  // word stands; equal for every word of one size.
  static double below_cell(const Word& w, int32_t line_top) { return units_y(w) - (line_top - 1); }

  std::string record_;
  int32_t origin_x_ = 0;
};

// A form of `lines` lines of 1,200 (1/6 inch) and 136 columns.
inline FormFileBuilder plain_form(uint16_t lines = 66) { return FormFileBuilder(0x8C, true, lines, 136); }

}  // namespace records_testing
