// Fetches the rows of a SQLite table (five columns: a 20-character text, a
// 4-byte binary, a packed and a zoned decimal with two places, a double)
// through the SQLite ODBC driver three ways in one run: FETCH statements of
// embedded SQL into host items of those types, pyodbc iterating over a
// cursor, and a C loop of SQLBindCol and SQLFetch. Prints each way's best
// time over the runs and the ratios of FETCH to the other two.
//
//   embedded_sql_fetch_bench [rows] [runs]
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "sqlite_bench_setup.h"

namespace {

using namespace sql_bench;
using Clock = std::chrono::steady_clock;
constexpr const char* kBench = "embedded_sql_fetch_bench";
constexpr const char* kSelect = "select name, amount, price, quantity, ratio from rows_table";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void fail(const char* what) { sql_bench::fail(kBench, what); }

// The table, made with SQLite's own library.
void make_table(const std::string& path, long rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("cannot make the database");
  sqlite3_exec(db,
               "create table rows_table(name varchar(20), amount integer, price numeric(9,2), "
               "quantity numeric(9,2), ratio double); begin",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "insert into rows_table values(?,?,?,?,?)", -1, &insert, nullptr);
  for (long i = 0; i < rows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "NAME-%015ld", i);
    sqlite3_bind_text(insert, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, static_cast<int>(i * 7 - 1000));
    sqlite3_bind_double(insert, 3, static_cast<double>(i % 9999999) / 100);
    sqlite3_bind_double(insert, 4, -static_cast<double>(i % 777777) / 100);
    sqlite3_bind_double(insert, 5, static_cast<double>(i) / 3);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// FETCH into PIC X(20), S9(9) COMP-5, S9(7)V99 COMP-3, S9(7)V99 and COMP-2
// items until no row is left; returns the rows fetched.
long embedded_fetch() {
  char name[20];
  int32_t amount = 0;
  uint8_t price[5], quantity[9];
  double ratio = 0;
  FiveItemStatement statement(kSelect, kSqlReferenceOutput, name, &amount, price, quantity, &ratio);
  const SqlNameRecord cursor{2, 0, "C1"};
  auto play = [&](int32_t code, bool with_text, bool with_references) {
    return statement.play(code, with_text, with_references, &cursor);
  };
  if (play(12, true, false) != 0) fail("OPEN failed");
  long rows = 0;
  while (play(13, false, true) == 0 && statement.sqlcode() == 0) ++rows;
  if (statement.sqlcode() != 100) fail("FETCH failed");
  play(14, false, false);
  return rows;
}

// The same columns bound once with SQLBindCol (the decimals as text, as
// FETCH moves them) and fetched row by row.
long direct_fetch() {
  DirectConnection connection(kBench);
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &stmt);
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS))) fail("direct select failed");
  char name[21], price[13], quantity[13];
  SQLINTEGER amount = 0;
  double ratio = 0;
  SQLLEN lengths[5];
  SQLBindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &lengths[0]);
  SQLBindCol(stmt, 2, SQL_C_SLONG, &amount, 0, &lengths[1]);
  SQLBindCol(stmt, 3, SQL_C_CHAR, price, sizeof price, &lengths[2]);
  SQLBindCol(stmt, 4, SQL_C_CHAR, quantity, sizeof quantity, &lengths[3]);
  SQLBindCol(stmt, 5, SQL_C_DOUBLE, &ratio, 0, &lengths[4]);
  long rows = 0;
  while (SQL_SUCCEEDED(SQLFetch(stmt))) ++rows;
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return rows;
}

// pyodbc iterating over the cursor.
double pyodbc_fetch(const std::string& folder, long expected) {
  const PythonFigures figures = run_pyodbc(kBench, folder + "/fetch.py",
                                           "import pyodbc, time\n"
                                           "c = pyodbc.connect('DSN=lite')\n"
                                           "t = time.perf_counter()\n"
                                           "n = 0\n"
                                           "for row in c.cursor().execute('" + std::string(kSelect) + "'):\n"
                                           "    n += 1\n"
                                           "print(time.perf_counter() - t, n)\n");
  if (figures.count != expected) fail("pyodbc gave another number of rows");
  return figures.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  OdbcFolder odbc("rows.db");
  const std::string folder = odbc.path();
  make_table(folder + "/rows.db", rows);

  // One round untimed: the driver keeps a result in many small blocks, and
  // the first reader in a process pays for growing the heap.
  embedded_fetch();
  direct_fetch();
  double best_fetch = 1e30, best_direct = 1e30, best_pyodbc = 1e30;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    if (embedded_fetch() != rows) fail("FETCH gave another number of rows");
    best_fetch = std::min(best_fetch, seconds_since(start));
    start = Clock::now();
    if (direct_fetch() != rows) fail("the direct loop gave another number of rows");
    best_direct = std::min(best_direct, seconds_since(start));
    best_pyodbc = std::min(best_pyodbc, pyodbc_fetch(folder, rows));
  }
  std::printf("%ld rows of 5 columns, best of %d runs\n", rows, runs);
  std::printf("  FETCH (embedded SQL)      %8.3f s\n", best_fetch);
  std::printf("  pyodbc                    %8.3f s\n", best_pyodbc);
  std::printf("  SQLBindCol + SQLFetch     %8.3f s\n", best_direct);
  std::printf("  FETCH / pyodbc            %8.2f   (goal at most 0.70)\n", best_fetch / best_pyodbc);
  std::printf("  FETCH / direct loop       %8.2f   (goal at most 1.50)\n", best_fetch / best_direct);
  return 0;
}
