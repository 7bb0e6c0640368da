// Inserts rows one at a time into a SQLite table (five columns: a
// 20-character text, a 4-byte binary, a packed and a zoned decimal with two
// places, a double) through the SQLite ODBC driver five ways in one run,
// each in one transaction committed at its end:
//   - embedded SQL, an INSERT with host variables run at once per row;
//   - embedded SQL, the INSERT prepared once and executed per row;
//   - the bare ODBC calls of a statement run at once (allocate, bind,
//     SQLExecDirect, SQLNumResultCols, SQLRowCount, free) per row;
//   - the bare ODBC calls of a prepared statement (bind, SQLExecute,
//     SQLNumResultCols, SQLRowCount) per row;
//   - pyodbc (Debian python3-pyodbc) calling cursor.execute per row.
// The values of every row are made before the clock starts, in the form
// each way takes them (host items; texts and binaries; Python objects).
// Prints the CPU time of each way (median and range over the runs) and the
// ratios of the medians. A way's number (1 to 5) runs that way alone, for
// a profiler.
//
//   embedded_sql_insert_bench [rows] [runs] [way]
#include <sqlite3.h>
#include <time.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sqlite_bench_setup.h"

namespace {

using namespace sql_bench;

constexpr const char* kBench = "embedded_sql_insert_bench";
constexpr const char* kInsert = "insert into rows_table values(?,?,?,?,?)";
constexpr int32_t kInsertCode = 7;
constexpr int32_t kPrepareCode = 21;
constexpr int32_t kExecuteCode = 23;
constexpr int32_t kCommitCode = 31;

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The values of row i.
std::string name_of(long i) {
  char name[32];
  std::snprintf(name, sizeof name, "NAME-%015ld", i);
  return name;
}
int32_t amount_of(long i) { return static_cast<int32_t>(i * 7 - 1000); }
long price_cents(long i) { return i % 9999999; }
long quantity_cents(long i) { return -(i % 777777); }
double ratio_of(long i) { return static_cast<double>(i) / 3; }

// S9(7)V99 as embedded SQL sends it: the sign, seven digits, the point and
// two places.
std::string decimal_text(long cents) {
  char text[24];
  std::snprintf(text, sizeof text, "%c%07ld.%02ld", cents < 0 ? '-' : '+', std::labs(cents) / 100, std::labs(cents) % 100);
  return text;
}

// S9(7)V99 COMP-3: nine digits and the sign nibble in five bytes.
void to_packed(long cents, uint8_t* item) {
  char digits[10];
  std::snprintf(digits, sizeof digits, "%09ld", std::labs(cents));
  uint8_t nibbles[10];
  for (int d = 0; d < 9; ++d) nibbles[d] = static_cast<uint8_t>(digits[d] - '0');
  nibbles[9] = cents < 0 ? 0xD : 0xC;
  for (int b = 0; b < 5; ++b) item[b] = static_cast<uint8_t>(nibbles[2 * b] << 4 | nibbles[2 * b + 1]);
}

// S9(7)V99 DISPLAY: nine digits, the sign in the last one's zone.
void to_zoned(long cents, uint8_t* item) {
  char digits[10];
  std::snprintf(digits, sizeof digits, "%09ld", std::labs(cents));
  std::memcpy(item, digits, 9);
  item[8] = static_cast<uint8_t>((cents < 0 ? 0x50 : 0x40) | (digits[8] - '0'));
}

// The table, made with SQLite's own library; emptied before each way.
void run_sqlite(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail(kBench, "cannot open the database");
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(kBench, sqlite3_errmsg(db));
  sqlite3_close(db);
}

// What the table holds, to check that every way stored the same rows.
std::string table_digest(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "select count(*) || ' ' || sum(amount) || ' ' || printf('%.2f', sum(price)) || ' ' || "
                     "printf('%.2f', sum(quantity)) || ' ' || printf('%.3f', sum(ratio)) || ' ' || "
                     "sum(length(name)) || ' ' || max(name) from rows_table",
                     -1, &query, nullptr);
  std::string digest;
  if (sqlite3_step(query) == SQLITE_ROW) digest = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return digest;
}

// The host items of the program and the rows they are filled from.
struct HostRows {
  struct Row {
    char name[20];
    int32_t amount;
    uint8_t price[5];
    uint8_t quantity[9];
    double ratio;
  };
  std::vector<Row> rows;
  Row item{};

  explicit HostRows(long count) : rows(static_cast<size_t>(count)) {
    for (long i = 0; i < count; ++i) {
      Row& row = rows[static_cast<size_t>(i)];
      std::memcpy(row.name, name_of(i).data(), 20);
      row.amount = amount_of(i);
      to_packed(price_cents(i), row.price);
      to_zoned(quantity_cents(i), row.quantity);
      row.ratio = ratio_of(i);
    }
  }
  // The program's MOVEs of row i into its items.
  void move(long i) {
    const Row& row = rows[static_cast<size_t>(i)];
    std::memcpy(item.name, row.name, sizeof item.name);
    item.amount = row.amount;
    std::memcpy(item.price, row.price, sizeof item.price);
    std::memcpy(item.quantity, row.quantity, sizeof item.quantity);
    item.ratio = row.ratio;
  }
};

// The INSERT as compiled code lays it out: the five items as input host
// variables.
FiveItemStatement insert_statement(HostRows& host) {
  HostRows::Row& item = host.item;
  return FiveItemStatement(kInsert, 0, item.name, &item.amount, item.price, item.quantity, &item.ratio);
}

double embedded_immediate(HostRows& host) {
  FiveItemStatement insert = insert_statement(host);
  const double start = cpu_seconds();
  for (long i = 0; i < static_cast<long>(host.rows.size()); ++i) {
    host.move(i);
    if (insert.play(kInsertCode, true, true) != 0) fail(kBench, "INSERT failed");
  }
  if (insert.play(kCommitCode, false, false) != 0) fail(kBench, "COMMIT failed");
  return cpu_seconds() - start;
}

double embedded_prepared(HostRows& host) {
  FiveItemStatement insert = insert_statement(host);
  const double start = cpu_seconds();
  if (insert.play(kPrepareCode, true, false) != 0) fail(kBench, "PREPARE failed");
  for (long i = 0; i < static_cast<long>(host.rows.size()); ++i) {
    host.move(i);
    if (insert.play(kExecuteCode, false, true) != 0) fail(kBench, "EXECUTE failed");
  }
  if (insert.play(kCommitCode, false, false) != 0) fail(kBench, "COMMIT failed");
  return cpu_seconds() - start;
}

// The rows as a C program of the driver manager holds them: texts for the
// name and the decimals (in the form embedded SQL sends them, so that the
// driver has the same work), binaries else.
struct DirectRows {
  struct Row {
    char name[21];
    SQLINTEGER amount;
    char price[16];
    char quantity[16];
    double ratio;
  };
  std::vector<Row> rows;
  Row item{};
  SQLLEN lengths[5] = {};

  explicit DirectRows(long count) : rows(static_cast<size_t>(count)) {
    for (long i = 0; i < count; ++i) {
      Row& row = rows[static_cast<size_t>(i)];
      std::snprintf(row.name, sizeof row.name, "%s", name_of(i).c_str());
      row.amount = amount_of(i);
      std::snprintf(row.price, sizeof row.price, "%s", decimal_text(price_cents(i)).c_str());
      std::snprintf(row.quantity, sizeof row.quantity, "%s", decimal_text(quantity_cents(i)).c_str());
      row.ratio = ratio_of(i);
    }
  }
  void move(long i) {
    item = rows[static_cast<size_t>(i)];
    lengths[0] = SQL_NTS;
    lengths[2] = lengths[3] = SQL_NTS;
    lengths[1] = lengths[4] = 0;
  }
  bool bind(SQLHSTMT stmt) {
    return SQL_SUCCEEDED(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 20, 0, item.name,
                                          sizeof item.name, &lengths[0])) &&
           SQL_SUCCEEDED(SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &item.amount,
                                          0, &lengths[1])) &&
           SQL_SUCCEEDED(SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 9, 2, item.price,
                                          sizeof item.price, &lengths[2])) &&
           SQL_SUCCEEDED(SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 9, 2, item.quantity,
                                          sizeof item.quantity, &lengths[3])) &&
           SQL_SUCCEEDED(SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &item.ratio,
                                          0, &lengths[4]));
  }
};

bool finish_direct(SQLHSTMT stmt) {
  SQLSMALLINT columns = 0;
  SQLLEN count = 0;
  return SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && SQL_SUCCEEDED(SQLRowCount(stmt, &count)) && count == 1;
}

void manual_commit(SQLHDBC dbc) {
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
}

double direct_immediate(DirectRows& direct) {
  DirectConnection connection(kBench);
  manual_commit(connection.dbc);
  const double start = cpu_seconds();
  for (long i = 0; i < static_cast<long>(direct.rows.size()); ++i) {
    direct.move(i);
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &stmt);
    if (!direct.bind(stmt) || !SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kInsert, SQL_NTS)) ||
        !finish_direct(stmt)) {
      fail(kBench, "direct INSERT failed");
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  }
  SQLEndTran(SQL_HANDLE_DBC, connection.dbc, SQL_COMMIT);
  return cpu_seconds() - start;
}

double direct_prepared(DirectRows& direct) {
  DirectConnection connection(kBench);
  manual_commit(connection.dbc);
  const double start = cpu_seconds();
  SQLHSTMT stmt = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &stmt);
  if (!SQL_SUCCEEDED(SQLPrepare(stmt, (SQLCHAR*)kInsert, SQL_NTS))) fail(kBench, "direct prepare failed");
  for (long i = 0; i < static_cast<long>(direct.rows.size()); ++i) {
    direct.move(i);
    if (!direct.bind(stmt) || !SQL_SUCCEEDED(SQLExecute(stmt)) || !finish_direct(stmt)) {
      fail(kBench, "direct EXECUTE failed");
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLEndTran(SQL_HANDLE_DBC, connection.dbc, SQL_COMMIT);
  return cpu_seconds() - start;
}

// pyodbc with its defaults (automatic commit off); the rows are made as
// Python objects before the clock (process time, inside Python) starts.
double pyodbc_insert(const std::string& folder, long rows) {
  return run_pyodbc(kBench, folder + "/insert.py",
                    "import pyodbc, sys, time\n"
                    "from decimal import Decimal\n"
                    "n = int(sys.argv[1])\n"
                    "def cents(c):\n"
                    "    return Decimal(c).scaleb(-2)\n"
                    "rows = [('NAME-%015d' % i, i * 7 - 1000, cents(i % 9999999), cents(-(i % 777777)), i / 3)\n"
                    "        for i in range(n)]\n"
                    "c = pyodbc.connect('DSN=lite')\n"
                    "cursor = c.cursor()\n"
                    "t = time.process_time()\n"
                    "for row in rows:\n"
                    "    cursor.execute('" + std::string(kInsert) + "', row)\n"
                    "c.commit()\n"
                    "print(time.process_time() - t)\n",
                    std::to_string(rows))
      .seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
  const size_t only = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 0;
  OdbcFolder folder("rows.db");
  const std::string database = folder.path() + "/rows.db";
  run_sqlite(database,
             "create table rows_table(name varchar(20), amount integer, price numeric(9,2), "
             "quantity numeric(9,2), ratio double)");
  HostRows host(rows);
  DirectRows direct(rows);

  struct Way {
    const char* name;
    std::function<double()> run;
    std::vector<double> times;
  };
  std::vector<Way> ways = {
      {"INSERT run at once (embedded)", [&] { return embedded_immediate(host); }, {}},
      {"PREPARE + EXECUTE (embedded)", [&] { return embedded_prepared(host); }, {}},
      {"SQLExecDirect loop (bare ODBC)", [&] { return direct_immediate(direct); }, {}},
      {"SQLExecute loop (bare ODBC)", [&] { return direct_prepared(direct); }, {}},
      {"cursor.execute loop (pyodbc)", [&] { return pyodbc_insert(folder.path(), rows); }, {}},
  };
  if (only >= 1 && only <= ways.size()) {
    const Way alone = ways[only - 1];
    ways = {alone};
  }
  std::string expected;
  // One round untimed, then the timed runs, each way once per run in turn.
  for (int run = 0; run <= runs; ++run) {
    for (Way& way : ways) {
      run_sqlite(database, "delete from rows_table");
      const double seconds = way.run();
      const std::string digest = table_digest(database);
      if (expected.empty()) expected = digest;
      if (digest != expected) {
        std::fprintf(stderr, "%s stored other rows: %s, not %s\n", way.name, digest.c_str(), expected.c_str());
        return 1;
      }
      if (run > 0) way.times.push_back(seconds);
    }
  }
  std::printf("%ld single-row INSERTs of 5 columns, CPU seconds over %d runs: median (lowest-highest)\n", rows,
              runs);
  std::vector<Spread> spreads;
  for (const Way& way : ways) {
    spreads.push_back(spread_of(way.times));
    std::printf("  %-34s %7.3f  (%.3f-%.3f)\n", way.name, spreads.back().median, spreads.back().low,
                spreads.back().high);
  }
  if (ways.size() == 1) return 0;
  const double immediate = spreads[0].median, prepared = spreads[1].median;
  std::printf("  run at once: pyodbc / embedded     %7.2f   (goal at least 1.00)\n", spreads[4].median / immediate);
  std::printf("  run at once: embedded / SQLExecDirect loop %5.3f\n", immediate / spreads[2].median);
  std::printf("  run at once: embedded / SQLExecute loop    %5.3f\n", immediate / spreads[3].median);
  std::printf("  prepared: embedded / SQLExecute loop       %5.3f   (goal at most 1.05)\n",
              prepared / spreads[3].median);
  std::printf("  prepared: pyodbc / embedded        %7.2f\n", spreads[4].median / prepared);
  return 0;
}
