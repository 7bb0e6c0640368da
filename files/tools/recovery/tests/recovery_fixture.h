// Damaged indexed files for the recovery tests: files made through the
// utility's own file access with a prime key, an alternate key with
// duplicates and a two-part alternate key, then damaged byte by byte, and
// the checks of a rebuilt file (the file manager's tree verifier, every
// key's scan against the records that must be there).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"

namespace filetools_testing {

// Variable records of 24 to 80 bytes.
inline const Layout kRecoveryLayout{kFileIndexed,
                                    80,
                                    24,
                                    {{0, 6, 0},
                                     {6, 4, kKeyDuplicates},
                                     {10, 3, kKeyContinues | kKeyDuplicates},
                                     {20, 3, kKeyDuplicates}}};

inline std::string recovery_record(int number, size_t length) {
  char head[32];
  std::snprintf(head, sizeof head, "%06d%04d%03d%07d%03d", number, number % 17, number % 5, number * 7, number % 11);
  std::string record(head);
  record.resize(std::max<size_t>(length, 24), static_cast<char>(number % 3 == 0 ? ' ' : 'a' + number % 26));
  return record.substr(0, std::max<size_t>(length, 24));
}

class RecoveryTest : public CommandTest {
 protected:
  using Model = std::map<std::string, std::string>;  // by prime key

  // `count` records of lengths 24 to 80 in compressed or plain form.
  Model make_file(const std::string& name, int count, bool plain) {
    Model model;
    Session session(path(name), kRecoveryLayout);
    session.file.recordForm = plain ? 1 : 2;
    session.file.openMode = kOpenOutput;
    session.file.accessMode = kAccessKeyed;
    EXPECT_EQ(FU0FLOPN(&session.context, &session.file), 0) << std::hex << session.file.errorNumber;
    for (int i = 0; i < count; ++i) {
      std::string record = recovery_record(i * 3 % count, 24 + (i * 37) % 57);
      if (model.count(record.substr(0, 6))) continue;
      std::memcpy(session.area, record.data(), record.size());
      session.file.recordLength = static_cast<uint32_t>(record.size());
      EXPECT_EQ(FU0FLWTE(&session.context, &session.file), 0) << session.file.errorNumber;
      model[record.substr(0, 6)] = record;
    }
    EXPECT_EQ(FU0FLCLS(&session.context, &session.file), 0);
    return model;
  }

  std::string bytes(const std::string& name) { return testing_support::read_file(path(name)); }
  void put_bytes(const std::string& name, const std::string& text) {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  static uint32_t block_length(const std::string& file) {
    return uint32_t{static_cast<uint8_t>(file[26])} << 8 | static_cast<uint8_t>(file[27]);
  }
  static void put_be32(std::string& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (24 - 8 * i));
  }
  // Every block that is no header, key-entry or data block overwritten.
  static void overwrite_index_blocks(std::string& file) {
    uint32_t length = block_length(file);
    for (size_t at = length; at + length <= file.size(); at += length) {
      uint8_t kind = static_cast<uint8_t>(file[at + 1]);
      if (kind != 1 && kind != 6 && kind != 7) std::fill_n(file.begin() + static_cast<long>(at), length, '\xA5');
    }
  }
  // Offsets of the data blocks.
  static std::vector<size_t> data_blocks(const std::string& file) {
    std::vector<size_t> found;
    uint32_t length = block_length(file);
    for (size_t at = length; at + length <= file.size(); at += length) {
      uint8_t kind = static_cast<uint8_t>(file[at + 1]);
      if (kind == 6 || kind == 7) found.push_back(at);
    }
    return found;
  }

  // The file manager's verdict on a file: "sound <records>" or its finding.
  std::string tree_check(const std::string& name) {
    UtilityContext context{};
    UtilityFileBlock file{};
    std::string full = path(name);
    std::strncpy(file.fileName, full.c_str(), sizeof file.fileName - 1);
    file.fileNameLength = static_cast<int16_t>(full.size());
    if (FU0GETIX(&context, &file) != 0) return "header " + std::to_string(file.errorNumber);
    std::string keys;
    char hex[3];
    for (uint32_t i = 0; i < file.keyPartCount; ++i) {
      const uint8_t* part = reinterpret_cast<const uint8_t*>(&file.keyParts[i]);
      for (int b = 0; b < 4; ++b) {
        std::snprintf(hex, sizeof hex, "%02X", part[b]);
        keys += hex;
      }
    }
    std::string command = std::string(RECOVERY_TREE_CHECK) + " '" + full + "' " +
                          std::to_string(file.headerMaxRecordLength) + " " + (file.variableRecords ? "1" : "0") +
                          " " + keys;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The file read along each of its three keys holds exactly the model,
  // in that key's order.
  void expect_holds(const std::string& name, const Model& model) {
    Records wanted;
    for (const auto& [key, record] : model) wanted.push_back(record);
    EXPECT_EQ(records(name, kRecoveryLayout, 0), wanted);
    for (uint8_t key : {1, 2}) {
      Records found = records(name, kRecoveryLayout, key);
      Records sorted = found;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, wanted) << "key " << int{key};
      auto key_text = [key](const std::string& r) { return key == 1 ? r.substr(6, 4) : r.substr(10, 3) + r.substr(20, 3); };
      EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                                 [&](const std::string& a, const std::string& b) { return key_text(a) < key_text(b); }))
          << "key " << int{key};
    }
  }
};

}  // namespace filetools_testing
