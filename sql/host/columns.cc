#include "sql/host/columns.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/host/item_data.h"
#include "sql/host/row_count.h"
#include "sql/host/slots.h"
#include "sql/host/work_buffer.h"

namespace embsql {
namespace {

constexpr uint8_t kNationalBigEndian = PCA_NATIONAL_BIG_ENDIAN;
constexpr uint8_t kNationalBlankPadding = 0x80;
constexpr SQLSMALLINT kColumnNameBuffer = 1024;
constexpr int kRowsElement = 3;

bool binary_column(const Request& request, void* statement, SQLUSMALLINT column, bool& binary) {
  SQLCHAR name[kColumnNameBuffer];
  SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  const SQLRETURN result =
      SQLDescribeCol(statement, column, name, kColumnNameBuffer, &name_length, &type, &size, &digits, &nullable);
  binary = type == SQL_BINARY || type == SQL_VARBINARY;
  return reported_ok(request, result, statement);
}

void pad_text(const Request& request, const HostBinding& b, uint8_t* data, size_t from) {
  if (b.wide) {
    const char16_t pad = (request.national_flags() & kNationalBlankPadding) != 0 ? u' ' : u'\u3000';
    const bool big_endian = (request.national_flags() & kNationalBigEndian) != 0;
    const uint8_t high = static_cast<uint8_t>(pad >> 8), low = static_cast<uint8_t>(pad);
    size_t i = from;
    for (; i + 1 < b.capacity; i += 2) {
      data[i] = big_endian ? high : low;
      data[i + 1] = big_endian ? low : high;
    }
    if (i < b.capacity) data[i] = 0;
  } else if (b.national) {
    size_t i = from;
    for (; i + 1 < b.capacity; i += 2) {
      data[i] = 0x81;
      data[i + 1] = 0x40;
    }
    if (i < b.capacity) data[i] = 0;
  } else {
    std::memset(data + from, ' ', b.capacity - from);
  }
}

// A fetched text into the item; returns the prefix value.
uint32_t move_text(const Request& request, const HostBinding& b, const uint8_t* slot, SQLLEN length, bool binary,
                   uint8_t* data) {
  if (binary) {
    const size_t bytes = length < 0 ? b.capacity : std::min(static_cast<size_t>(length), b.capacity);
    std::memcpy(data, slot, bytes);
    std::memset(data + bytes, 0, b.capacity - bytes);
    return static_cast<uint32_t>(bytes);
  }
  if (b.wide) {
    size_t units = 0;
    while (units < b.capacity / 2 && (slot[2 * units] != 0 || slot[2 * units + 1] != 0)) ++units;
    copy_units(data, slot, units, (request.national_flags() & kNationalBigEndian) != 0);
    pad_text(request, b, data, units * 2);
    return static_cast<uint32_t>(units);
  }
  const size_t bytes = strnlen(reinterpret_cast<const char*>(slot), b.capacity);
  std::memcpy(data, slot, bytes);
  pad_text(request, b, data, bytes);
  // A national item's prefix counts characters, as it does when it is sent.
  return static_cast<uint32_t>(b.national ? (bytes + 1) / 2 : bytes);
}

void move_null(const HostBinding& b, uint8_t* item) {
  static const char kZero[] = "0";
  switch (b.form) {
    case HostForm::kText:
      std::memset(item + b.prefix, 0, b.capacity);
      write_prefix(item, b, 0);
      break;
    case HostForm::kBinary:
    case HostForm::kFloat:
      std::memset(item, 0, b.size);
      break;
    case HostForm::kNumeric:
      text_to_item(b.kind, kZero, 1, b.digits, b.scale, item);
      break;
  }
}


// The fetch of one row or rowset; `fetched` receives the number of rows.
SQLRETURN fetch(void* statement, const SqlConnectionEntry& entry, uint64_t rows, SQLULEN& fetched) {
  if (behaviour_option(entry, kMultipleRows) == kBehaviourOn) {
    SQLRETURN result = SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    if (result < 0) return result;
    result = SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    if (result < 0) return result;
    result = SQLFetchScroll(statement, SQL_FETCH_NEXT, 0);
    // The counter lives only for this fetch.
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    return result;
  }
  std::vector<SQLUSMALLINT> status(rows);
  return SQLExtendedFetch(statement, SQL_FETCH_NEXT, 0, &fetched, status.data());
}

int bind_columns(const Request& request, void* statement, const SqlConnectionEntry& entry,
                 const std::vector<BoundReference>& references, const WorkBuffer& buffer, std::vector<bool>& binary) {
  const bool describe = behaviour_option(entry, kDatatypeXBinary) != kBehaviourOff;
  for (size_t r = 0; r < references.size(); ++r) {
    const HostBinding& b = references[r].binding;
    const auto column = static_cast<SQLUSMALLINT>(r + 1);
    SQLSMALLINT value_type = b.value_type;
    if (describe && b.form == HostForm::kText && !b.national) {
      bool is_binary = false;
      if (!binary_column(request, statement, column, is_binary)) return -1;
      if (is_binary) {
        binary[r] = true;
        value_type = SQL_C_BINARY;
      }
    }
    const SQLRETURN result = SQLBindCol(statement, column, value_type, buffer.slot(references[r], 0),
                                        static_cast<SQLLEN>(b.slot), &buffer.length(r, 0));
    if (!reported_ok(request, result, statement)) return -1;
  }
  return 0;
}

}  // namespace

void move_row(const Request& request, const BoundReference& reference, const uint8_t* slot, SQLLEN length,
              bool binary, uint8_t* item) {
  const HostBinding& b = reference.binding;
  if (length == SQL_NULL_DATA) {
    move_null(b, item);
    return;
  }
  switch (b.form) {
    case HostForm::kText:
      write_prefix(item, b, move_text(request, b, slot, length, binary, item + b.prefix));
      break;
    case HostForm::kBinary:
    case HostForm::kFloat:
      copy_bytes(item, slot, b.size, b.reversed);
      break;
    case HostForm::kNumeric:
      text_to_item(b.kind, reinterpret_cast<const char*>(slot), strnlen(reinterpret_cast<const char*>(slot), b.slot - 1),
                   b.digits, b.scale, item);
      break;
  }
}

int fetch_into_host_variables(const Request& request, void* statement, const SqlConnectionEntry& entry) {
  HostWork work;
  if (prepare_host_work(request, true, work) < 0) return -1;
  const std::vector<BoundReference>& references = work.references;
  const RowCount& count = work.count;
  const WorkBuffer& buffer = work.buffer;
  if (count.from_record && behaviour_option(entry, kMultipleRows) != kBehaviourOn) {
    const SQLRETURN result = SQLSetStmtOption(statement, SQL_ROWSET_SIZE, count.rows);
    if (!reported_ok(request, result, statement)) return -1;
  }
  std::vector<bool> binary(references.size());
  if (bind_columns(request, statement, entry, references, buffer, binary) < 0) return -1;
  SQLULEN fetched = 0;
  const SQLRETURN result = fetch(statement, entry, count.rows, fetched);
  if (result == SQL_NO_DATA) fetched = 0;
  set_errd(request.block, kRowsElement, static_cast<int32_t>(fetched));
  if (result == SQL_NO_DATA) {
    report_own(request, kNoData);
    return kNoData;
  }
  if (!reported_ok(request, result, statement)) return -1;
  fetched = std::min<SQLULEN>(fetched, count.rows);
  for (size_t r = 0; r < references.size(); ++r) {
    const BoundReference& reference = references[r];
    for (uint64_t row = 0; row < fetched; ++row) {
      const SQLLEN length = buffer.length(r, row);
      move_row(request, reference, buffer.slot(reference, row), length, binary[r],
               reference.item + row * reference.binding.element);
      if (reference.indicator != nullptr) write_indicator(reference, row, length == SQL_NULL_DATA ? -1 : 0);
    }
  }
  return 0;
}

}  // namespace embsql
