// Tables opened through the entries on files written into a fresh folder,
// and reads of their values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/engine/print_info_table.h"
#include "testing/temp_dir.h"

namespace printerinfo_testing {

class Entries : public ::testing::Test {
 protected:
  void TearDown() override { close(); }

  std::string put(const std::string& name, const std::string& content) {
    const std::string path = folder_.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Opens `name` (a path, URL or name to search for); null when it failed.
  PrintInfTbl* open(const std::string& name, const char* folders = nullptr, const char* suffix = nullptr,
                    int32_t search_flag = 0, VuxPara* settings = nullptr) {
    close();
    out_ = -1;
    table_ = ZelpEnvOpen(nullptr, settings, name.empty() ? nullptr : name.c_str(), folders, suffix, search_flag,
                         &out_, nullptr);
    return table_;
  }
  PrintInfTbl* open_text(const std::string& content) { return open(put("p.prt", content)); }
  void close() {
    if (table_ == nullptr) return;
    int32_t out = -1;
    EXPECT_EQ(ZelpEnvClose(table_, nullptr, &out), 0);
    EXPECT_EQ(out, 0);
    table_ = nullptr;
  }
  // The text answer of a keyword, or "<out-code N>".
  std::string read(const char* keyword) {
    char answer[1040] = "junk";
    int32_t out = -1;
    if (ZelpEnvRead(table_, keyword, answer, nullptr, &out) != 0) return "<out-code " + std::to_string(out) + ">";
    EXPECT_EQ(out, 0);
    return answer;
  }
  int32_t write(const char* keyword, const char* value) {
    int32_t out = -1;
    const int32_t result = ZelpEnvWrite(table_, keyword, value, nullptr, &out);
    EXPECT_EQ(result, out == 0 ? 0 : -1) << keyword;
    return out;
  }
  // An address answer and its count.
  template <typename T>
  T* read_address(const char* keyword, int32_t* count = nullptr) {
    T* answer = reinterpret_cast<T*>(1);
    int32_t out = -1;
    EXPECT_EQ(ZelpEnvRead(table_, keyword, &answer, count, &out), 0) << keyword;
    EXPECT_EQ(out, 0);
    return answer;
  }

  testing_support::TempDir folder_;
  PrintInfTbl* table_ = nullptr;
  int32_t out_ = -1;
};

}  // namespace printerinfo_testing
