// Recorded pages for merging: an A4 page with its number near the top left
// recorded into the next page file, and where pdftotext finds the words of
// a merged sheet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "forms/engine/merge/merge_state.h"
#include "forms/platform/api_members.h"
#include "testing/local_processes.h"

namespace merge_testing {

// An A4 page recorded into a page file with its number written near its
// top left corner.
inline void record_page(formengine::MergeState* state, ZqErrCtx* ctx, int number) {
  const char* file = zqdmt_NextPageFile(ctx, state);
  ASSERT_NE(file, nullptr);
  uint32_t error = 0;
  const platform::gdi::Rect frame{0, 0, 21000, 29700};
  void* dc = ExApi_CreateEnhMetaFile(nullptr, file, &frame, nullptr, &error);
  ASSERT_NE(dc, nullptr);
  printplatform::LogFontA font{};
  font.height = -40;
  std::strcpy(font.face_name, "DejaVu Sans");
  void* handle = ExApi_CreateFontIndirect(&font, &error);
  void* old = ExApi_SelectObject(dc, handle, &error);
  const std::string text = "PAGE" + std::to_string(number);
  ExApi_ExtTextOut(dc, 20, 20, 0, nullptr, text.c_str(), static_cast<uint32_t>(text.size()), nullptr, &error);
  ExApi_SelectObject(dc, old, &error);
  ExApi_DeleteObject(handle, &error);
  ExApi_DeleteEnhMetaFile(ExApi_CloseEnhMetaFile(dc, &error), &error);
}

// Where pdftotext finds each word: its left and top, in points.
inline std::map<std::string, std::pair<double, double>> words(const std::string& pdf) {
  std::map<std::string, std::pair<double, double>> found;
  const std::string boxes = testing_support::command_output("pdftotext -bbox '" + pdf + "' -");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]+)</word>");
  for (std::sregex_iterator i(boxes.begin(), boxes.end(), word), end; i != end; ++i)
    found[(*i)[3]] = {std::stod((*i)[1]), std::stod((*i)[2])};
  return found;
}

}  // namespace merge_testing
