// Statement blocks with host variables, as compiled code lays them out.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "sql/embsql.h"

namespace embsql_testing {

// A statement block with its descriptor table and reference list as
// compiled code lays them out (format level 66 and above).
struct HostBlock {
  std::vector<SqlHostVariable> descriptors;
  std::vector<uint8_t> references = std::vector<uint8_t>(4, 0);
  SqlStaticStatement record{};
  std::string sql;
  SqlStatementBlock block{};

  // Returns the descriptor's number.
  uint32_t variable(void* address, uint16_t length, uint8_t storage, uint8_t type) {
    descriptors.push_back(SqlHostVariable{address, {uint8_t(length), uint8_t(length >> 8)}, storage, type});
    return static_cast<uint32_t>(descriptors.size());
  }
  uint32_t numeric(void* address, uint8_t digits, uint8_t scale, uint8_t storage, uint8_t type) {
    descriptors.push_back(SqlHostVariable{address, {scale, digits}, storage, type});
    return static_cast<uint32_t>(descriptors.size());
  }
  void refer(bool output, uint32_t variable, uint32_t indicator = 0, uint32_t offset = 0) {
    SqlHostReference entry{uint8_t(output ? kSqlReferenceOutput : 0), {}, variable, indicator, offset};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    references.insert(references.end(), bytes, bytes + sizeof entry);
    int32_t count = static_cast<int32_t>((references.size() - 4) / sizeof entry);
    std::memcpy(references.data(), &count, 4);
  }
  // Rows of every array: the record's array size, or a count variable.
  void rows(uint32_t array_size, int32_t* count_variable = nullptr, void* base = nullptr) {
    record.array_size = array_size;
    if (count_variable != nullptr) {
      record.count_kind = 0xC0;
      record.count_attributes = uint32_t{35} << 24;
      record.count_offset = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(count_variable) - static_cast<uint8_t*>(base));
    }
    block.static_statement = &record;
  }
  // The statement's own text.
  HostBlock& text(const std::string& statement) {
    sql = statement;
    record.text = sql.data();
    record.length = static_cast<uint16_t>(sql.size());
    if (record.array_size == 0) record.array_size = 1;
    block.static_statement = &record;
    return *this;
  }
  SqlStatementBlock* get(SqlResultItemList* items) {
    if (block.code == 0) block.code = 7;  // INSERT: parameters may be arrays
    block.host_references = references.data();
    block.host_descriptors = descriptors.data();
    block.result_items = items;
    return &block;
  }
};

}  // namespace embsql_testing
