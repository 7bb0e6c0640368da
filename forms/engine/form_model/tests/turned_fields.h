// A form of four text fields turned by their items (a quarter turn in bits
// 3 and 4 of the attribute record's byte 14: none, 90, 180 and 270
// degrees), each in a group of its own, and the check of a page that
// printed them: along each field's turn its characters step two columns
// (14.4 points), across it not at all, as pdftotext -bbox reads their
// boxes back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/engine/form_model/tests/form_file_builder.h"
#include "testing/pdf_words.h"

namespace form_model_testing {

struct TurnedField {
  uint8_t turns;
  const char* text;     // four letters apart
  int dx, dy;           // the sign of each step from one letter to the next
  uint8_t line, column; // the group's first line, the field's column
};

inline constexpr TurnedField kTurnedFields[] = {
    {0, "A B C D", 1, 0, 5, 10}, {1, "E F G H", 0, -1, 20, 40}, {2, "I J K L", -1, 0, 30, 60}, {3, "M N O P", 0, 1, 40, 70}};

// Fields and groups SIDE0 to SIDE3.
inline FormFileBuilder turned_fields_form() {
  FormFileBuilder f(0x8C, true, 66, 136);
  for (const TurnedField& t : kTurnedFields) {
    std::vector<uint8_t> record(24, 0);
    record[14] = static_cast<uint8_t>(t.turns << 3);
    f.field({.name = "SIDE" + std::to_string(t.turns), .type = 0x22, .line = 0, .column = t.column, .width = 10,
             .length = 7, .record = record});
  }
  for (const TurnedField& t : kTurnedFields)
    f.group({.name = "SIDE" + std::to_string(t.turns), .record = true, .start = t.line, .height = 1,
             .fields = {t.turns}});
  return f;
}

// `lines`: the words pdftotext -bbox gives for the page.
inline void expect_turned_fields(const std::string& lines) {
  SCOPED_TRACE(lines);
  for (const TurnedField& t : kTurnedFields) {
    SCOPED_TRACE(static_cast<int>(t.turns));
    const std::string text = t.text;
    testing_support::PdfWord previous = testing_support::pdf_word(lines, text.substr(0, 1));
    ASSERT_EQ(previous.page, 1);
    for (size_t i = 2; i < text.size(); i += 2) {
      const testing_support::PdfWord w = testing_support::pdf_word(lines, text.substr(i, 1));
      ASSERT_EQ(w.page, 1) << text[i];
      EXPECT_NEAR(w.x - previous.x, t.dx * 14.4, 1.5) << text[i];
      EXPECT_NEAR(w.y - previous.y, t.dy * 14.4, 1.5) << text[i];
      previous = w;
    }
  }
}

}  // namespace form_model_testing
