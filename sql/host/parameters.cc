#include "sql/host/parameters.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/host/driver_text.h"
#include "sql/host/item_data.h"
#include "sql/host/row_count.h"
#include "sql/host/slots.h"
#include "sql/host/work_buffer.h"

namespace embsql {
namespace {

constexpr uint8_t kNationalBigEndian = PCA_NATIONAL_BIG_ENDIAN;

// One row of a text item into its slot, ended with a NUL (two in a wide
// slot; ANSI text as UTF-8); returns the length value.
SQLLEN fill_text(const Request& request, const HostBinding& b, const uint8_t* item, uint8_t* slot, bool swap) {
  size_t bytes = b.capacity;
  if (b.prefix != 0) {
    const uint64_t count = read_prefix(item, b);
    bytes = static_cast<size_t>(std::min<uint64_t>(b.national ? count * 2 : count, b.capacity));
  }
  const uint8_t* data = item + b.prefix;
  if (b.wide) {
    bytes &= ~size_t{1};
    copy_units(slot, data, bytes / 2, swap);
    slot[bytes] = slot[bytes + 1] = 0;
  } else if (b.ansi) {
    bytes = ansi_data_to_driver(request, data, bytes, slot, b.slot - 1);
    slot[bytes] = 0;
  } else {
    std::memcpy(slot, data, bytes);
    slot[bytes] = 0;
  }
  return static_cast<SQLLEN>(bytes);
}


// SQLParamOptions for a parameter array, unless @SQL_MULTIPLE_UPDATE is
// OFF, which allows one row only. A handle whose parameter set has the
// size already (a new handle has one row) needs no call.
int set_parameter_rows(const Request& request, void* statement, const SqlConnectionEntry& entry, uint64_t rows,
                       uint64_t& handle_rows) {
  if (behaviour_option(entry, kMultipleUpdate) == kBehaviourOff) {
    if (rows == 1) return 0;
    report_own(request, kMultipleUpdateOff);
    return -1;
  }
  if (rows == handle_rows) return 0;
  if (!reported_ok(request, SQLParamOptions(statement, rows, nullptr), statement)) return -1;
  handle_rows = rows;
  return 0;
}

// An input slot of narrow text (alphanumeric or numeric) is ended with a
// NUL: unless the text holds a NUL of its own, its length goes to the
// driver as SQL_NTS, which the drivers take without copying the value to
// end it (the SQLite driver copies every value of a given length). The
// value the driver reads is the same.
SQLLEN input_length(const HostBinding& b, const uint8_t* slot, SQLLEN length) {
  if (length <= 0 || b.value_type != SQL_C_CHAR) return length;
  return std::memchr(slot, 0, static_cast<size_t>(length)) == nullptr ? SQL_NTS : length;
}

ParameterShape shape_of(const HostBinding& b) {
  return ParameterShape{b.value_type, b.sql_type, b.column_size, b.decimal_digits, static_cast<int64_t>(b.slot)};
}

bool shapes_match(const std::vector<BoundReference>& references, const std::vector<ParameterShape>& shapes) {
  if (references.size() != shapes.size()) return false;
  for (size_t r = 0; r < references.size(); ++r) {
    if (!(shape_of(references[r].binding) == shapes[r])) return false;
  }
  return true;
}

}  // namespace

SQLLEN fill_slot(const Request& request, const HostBinding& b, const uint8_t* item, uint8_t* slot) {
  switch (b.form) {
    case HostForm::kText:
      return fill_text(request, b, item, slot, (request.national_flags() & kNationalBigEndian) != 0);
    case HostForm::kBinary:
    case HostForm::kFloat:
      copy_bytes(slot, item, b.size, b.reversed);
      return static_cast<SQLLEN>(b.size);
    case HostForm::kNumeric: {
      const int length = item_to_text(b.kind, item, b.digits, b.scale, reinterpret_cast<char*>(slot));
      return length < 0 ? SQL_NULL_DATA : length;
    }
  }
  return SQL_NULL_DATA;
}

int bind_parameters(const Request& request, void* statement, const SqlConnectionEntry& entry,
                    BoundParameters* bound) {
  BoundParameters fresh;
  if (bound == nullptr) bound = &fresh;
  // Until this call has bound everything, nothing is known to be bound: a
  // failure on the way leaves the cache with references other than those
  // the handle has.
  const void* bound_buffer = bound->buffer;
  bound->buffer = nullptr;
  HostWork work;
  if (prepare_host_work(request, false, work, bound == &fresh ? nullptr : &bound->references) < 0) return -1;
  const std::vector<BoundReference>& references = *work.references;
  const RowCount& count = work.count;
  const WorkBuffer& buffer = work.buffer;
  // References taken unchanged from the cache have the shapes bound by the
  // last call that bound them all.
  bound->reshaped = !(work.from_cache && bound_buffer != nullptr) && !shapes_match(references, bound->shapes);
  if (references.empty()) return 0;
  if (count.from_record && set_parameter_rows(request, statement, entry, count.rows, bound->rows) < 0) return -1;
  const bool bound_already = !bound->reshaped && bound_buffer == buffer.data && bound->buffer_rows == count.rows;
  if (!bound_already) bound->shapes.clear();
  for (size_t r = 0; r < references.size(); ++r) {
    const BoundReference& reference = references[r];
    const HostBinding& b = reference.binding;
    for (uint64_t row = 0; row < count.rows; ++row) {
      SQLLEN& length = buffer.length(r, row);
      uint8_t* slot = buffer.slot(reference, row);
      length = input_length(b, slot, fill_slot(request, b, reference.item + row * b.element, slot));
      if (reference.indicator != nullptr && read_indicator(reference, row) < 0) length = SQL_NULL_DATA;
    }
    if (bound_already) continue;
    const SQLRETURN result =
        SQLBindParameter(statement, static_cast<SQLUSMALLINT>(r + 1), SQL_PARAM_INPUT, b.value_type, b.sql_type,
                         b.column_size, b.decimal_digits, buffer.slot(reference, 0), static_cast<SQLLEN>(b.slot),
                         &buffer.length(r, 0));
    if (!reported_ok(request, result, statement)) return -1;
    bound->shapes.push_back(shape_of(b));
  }
  bound->buffer = buffer.data;
  bound->buffer_rows = count.rows;
  return 0;
}

}  // namespace embsql
