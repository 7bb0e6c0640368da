/*
 * Fetches a row or a rowset over ODBC and moves it into the program's host variables. The driver
 * fills a work buffer bound column by column; afterwards each value is converted from its slot
 * into its item, together with padding, length prefix, byte order and NULL. A cursor keeps its
 * bound buffer from one fetch to the next and gets a new one when its host variables or row count
 * change, while any other fetch has a buffer for that call alone. The driver holds raw pointers
 * into the buffer, so bindings and memory must be replaced together.
 */
#include "sql/host/columns.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/host/driver_text.h"
#include "sql/host/item_data.h"
#include "sql/host/row_count.h"
#include "sql/host/slots.h"
#include "sql/host/work_buffer.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

constexpr uint8_t kNationalBigEndian = PCA_NATIONAL_BIG_ENDIAN;
constexpr uint8_t kNationalBlankPadding = 0x80;
constexpr SQLSMALLINT kColumnNameBuffer = 1024;
constexpr int kRowsElement = 3;

// `binary` is set even when the call fails, and is then false because the type starts at 0. A
// warning, such as a column name cut to the buffer, is reported but still returns true.
bool binary_column(const Request& request, void* statement, SQLUSMALLINT column, bool& binary) {
  SQLCHAR name[kColumnNameBuffer];
  SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  const SQLRETURN result =
      SQLDescribeCol(statement, column, name, kColumnNameBuffer, &name_length, &type, &size, &digits, &nullable);
  binary = type == SQL_BINARY || type == SQL_VARBINARY;
  return reported_ok(request, result, statement);
}

// `from` and the capacity count bytes. Double-byte padding is written in whole pairs and a single
// byte left at the end becomes 0: with capacity 7 and `from` 2, pairs go to 2 and 4 and byte 6 is
// cleared.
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
    // The driver may give the full length of a value it had to cut, so the length is limited to
    // the item: with capacity 10, a length of 25 copies 10 bytes, and a length of 4 copies 4 and
    // clears 6. A negative length means an unknown total here, since move_row has already dealt
    // with NULL, and takes the whole capacity.
    const size_t bytes = length < 0 ? b.capacity : std::min(static_cast<size_t>(length), b.capacity);
    std::memcpy(data, slot, bytes);
    std::memset(data + bytes, 0, b.capacity - bytes);
    return static_cast<uint32_t>(bytes);
  }
  if (b.wide) {
    // The text ends at the first zero unit or when the item is full; the driver's length is not
    // used. The prefix returned counts units, not bytes.
    size_t units = 0;
    while (units < b.capacity / 2 && (slot[2 * units] != 0 || slot[2 * units + 1] != 0)) ++units;
    copy_units(data, slot, units, (request.national_flags() & kNationalBigEndian) != 0);
    pad_text(request, b, data, units * 2);
    return static_cast<uint32_t>(units);
  }
  size_t bytes = 0;
  if (b.ansi) {
    // The scan covers the slot rather than the item, because the conversion can change the number
    // of bytes; the capacity limits what is written.
    bytes = driver_data_to_ansi(request, slot, strnlen(reinterpret_cast<const char*>(slot), b.slot - 1), data,
                                b.capacity);
  } else {
    bytes = strnlen(reinterpret_cast<const char*>(slot), b.capacity);
    // A driver that cut a UTF-8 text to the slot may have cut a character.
    if (!b.national) bytes = whole_utf8_characters(std::string_view(reinterpret_cast<const char*>(slot), bytes), bytes);
    std::memcpy(data, slot, bytes);
  }
  pad_text(request, b, data, bytes);
  // A national item's prefix counts characters, as it does when it is sent.
  return static_cast<uint32_t>(b.national ? (bytes + 1) / 2 : bytes);
}

// NULL leaves a defined value: text becomes zero bytes, not blanks, with prefix 0, and numbers
// become zero. A numeric item gets it by converting the text "0", so its digits and sign are in
// the form its type requires.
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


// The fetch of one row or rowset into the bound columns; the number of rows
// lands in `columns.fetched`.
SQLRETURN fetch(void* statement, const SqlConnectionEntry& entry, CursorColumns& columns) {
  // This choice must match the one in set_rowset: SQLFetchScroll delivers the row count through
  // the pointer set there as an attribute, SQLExtendedFetch through its own argument.
  if (behaviour_option(entry, kMultipleRows) == kBehaviourOn) return SQLFetchScroll(statement, SQL_FETCH_NEXT, 0);
  return SQLExtendedFetch(statement, SQL_FETCH_NEXT, 0, &columns.fetched, columns.status.data());
}

int bind_columns(const Request& request, void* statement, const SqlConnectionEntry& entry, CursorColumns& columns) {
  const bool describe = behaviour_option(entry, kDatatypeXBinary) != kBehaviourOff;
  for (size_t r = 0; r < columns.references.size(); ++r) {
    const HostBinding& b = columns.references[r].binding;
    const auto column = static_cast<SQLUSMALLINT>(r + 1);
    SQLSMALLINT value_type = b.value_type;
    // Only text that is not national can turn out to hold binary data, so the extra driver call is
    // spared for the other columns.
    if (describe && b.form == HostForm::kText && !b.national) {
      bool is_binary = false;
      if (!binary_column(request, statement, column, is_binary)) return -1;
      if (is_binary) {
        // Remembered for the move, which must then go by the driver's length: binary data may
        // contain zero bytes that would end a text.
        columns.binary[r] = true;
        value_type = SQL_C_BINARY;
      }
    }
    // Only the addresses of row 0 are given. The driver finds row n at n times the slot size, so
    // the buffer's layout has to keep the slots of a column that far apart.
    const SQLRETURN result = SQLBindCol(statement, column, value_type, columns.buffer.slot(columns.references[r], 0),
                                        static_cast<SQLLEN>(b.slot), &columns.buffer.length(r, 0));
    if (!reported_ok(request, result, statement)) return -1;
  }
  return 0;
}

// The row count's statement options, set with the bindings.
int set_rowset(const Request& request, void* statement, const SqlConnectionEntry& entry, CursorColumns& columns) {
  SQLRETURN result = SQL_SUCCESS;
  if (behaviour_option(entry, kMultipleRows) == kBehaviourOn) {
    result = SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(columns.count.rows), 0);
    if (result >= 0) result = SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &columns.fetched, 0);
  } else {
    // SQLExtendedFetch writes one status per row, so the array needs its full size before the
    // fetch.
    columns.status.resize(columns.count.rows);
    if (columns.count.from_record) result = SQLSetStmtOption(statement, SQL_ROWSET_SIZE, columns.count.rows);
  }
  return reported_ok(request, result, statement) ? 0 : -1;
}

// Item and indicator addresses count although the driver never sees them: the move goes by the
// kept references, and with a changed address it would write to the old place.
bool same_reference(const BoundReference& a, const BoundReference& b) {
  return a.binding == b.binding && a.item == b.item && a.indicator == b.indicator &&
         a.indicator_big_endian == b.indicator_big_endian;
}

// The kept columns still fit the statement's host variables and row count.
bool same_columns(const CursorColumns& columns, const std::vector<BoundReference>& references, const RowCount& count) {
  return columns.count.rows == count.rows && columns.count.from_record == count.from_record &&
         std::equal(columns.references.begin(), columns.references.end(), references.begin(), references.end(),
                    same_reference);
}

// New columns for the references, bound on the statement after every
// earlier binding is undone (a column bound before and not now would still
// point into freed memory); null after a report.
std::unique_ptr<CursorColumns> bind_new_columns(const Request& request, void* statement,
                                                const SqlConnectionEntry& entry,
                                                std::vector<BoundReference>& references, const RowCount& count) {
  auto columns = std::make_unique<CursorColumns>();
  SQLFreeStmt(statement, SQL_UNBIND);
  size_t lengths_offset = 0;
  const size_t total = lay_out_work_buffer(request, references, count.rows, lengths_offset);
  // The memory starts zeroed, so a slot the driver has not written reads as an empty text.
  columns->memory.reset(new uint8_t[total]());
  columns->buffer = work_buffer_at(columns->memory.get(), lengths_offset, count.rows);
  // The caller's vector is moved from; from here on the references are read from the columns.
  columns->references = std::move(references);
  columns->count = count;
  columns->binary.assign(columns->references.size(), false);
  if (set_rowset(request, statement, entry, *columns) < 0 ||
      bind_columns(request, statement, entry, *columns) < 0) {
    // Columns bound before the failure point into the buffer that is freed on return.
    SQLFreeStmt(statement, SQL_UNBIND);
    return nullptr;
  }
  return columns;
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
      // Numeric values arrive from the driver as text and are converted with the item's own digits
      // and scale.
      text_to_item(b.kind, reinterpret_cast<const char*>(slot), strnlen(reinterpret_cast<const char*>(slot), b.slot - 1),
                   b.digits, b.scale, item);
      break;
  }
}

// Clears the caller's pointer too, so a second call does nothing. It does not unbind: the
// statement must not fetch again until its columns are bound anew.
void forget_cursor_columns(CursorColumns*& columns) {
  delete columns;
  columns = nullptr;
}

// A null `kept` means a fetch without a cursor. Otherwise `*kept` holds the cursor's columns, null
// before its first fetch, and the caller owns what is left there. Returns 0, kNoData or -1.
int fetch_into_host_variables(const Request& request, void* statement, const SqlConnectionEntry& entry,
                              CursorColumns** kept) {
  std::vector<BoundReference> references;
  RowCount count;
  if (collect_references(request, Direction::kOutput, references) < 0) return -1;
  if (row_count(request, false, count) < 0) return -1;
  // Must stay declared before the guard below: destructors run in reverse order, so the columns
  // are unbound while their buffer still exists.
  std::unique_ptr<CursorColumns> single;
  // Columns bound for this fetch only are unbound with their buffer.
  struct Unbind {
    void* statement;
    const std::unique_ptr<CursorColumns>& single;
    ~Unbind() {
      if (single) SQLFreeStmt(statement, SQL_UNBIND);
    }
  } unbind{statement, single};
  CursorColumns* columns = kept != nullptr ? *kept : nullptr;
  if (columns == nullptr || !same_columns(*columns, references, count)) {
    // Done before the new binding, so that a failure leaves null in `*kept` rather than a pointer
    // to deleted columns.
    if (kept != nullptr) forget_cursor_columns(*kept);
    single = bind_new_columns(request, statement, entry, references, count);
    if (!single) return -1;
    columns = single.get();
    // Ownership passes to the cursor. With `single` empty the guard does nothing, and the bindings
    // last until the next fetch.
    if (kept != nullptr) *kept = single.release();
  }
  const WorkBuffer& buffer = columns->buffer;
  // Kept columns still hold the count of the previous fetch, which would be taken for this one's
  // if the driver wrote none.
  columns->fetched = 0;
  const SQLRETURN result = fetch(statement, entry, *columns);
  SQLULEN fetched = result == SQL_NO_DATA ? 0 : columns->fetched;
  set_errd(request.block, kRowsElement, static_cast<int32_t>(fetched));
  if (result == SQL_NO_DATA) {
    // Handled apart from reported_ok, which would let this positive return code pass as a warning
    // and go on to the move.
    report_own(request, kNoData);
    return kNoData;
  }
  if (!reported_ok(request, result, statement)) return -1;
  // The buffer has slots for `count.rows` rows only, so a larger count must not drive the loop.
  fetched = std::min<SQLULEN>(fetched, count.rows);
  for (size_t r = 0; r < columns->references.size(); ++r) {
    const BoundReference& reference = columns->references[r];
    for (uint64_t row = 0; row < fetched; ++row) {
      const SQLLEN length = buffer.length(r, row);
      // The rows go to consecutive array elements: with an element size of 20, row 2 is written 40
      // bytes after the item's start.
      move_row(request, reference, buffer.slot(reference, row), length, columns->binary[r],
               reference.item + row * reference.binding.element);
      // The indicator tells only NULL (-1) from a value (0); a text that was cut also gives 0.
      if (reference.indicator != nullptr) write_indicator(reference, row, length == SQL_NULL_DATA ? -1 : 0);
    }
  }
  return 0;
}

}  // namespace embsql
