// Fetches the rows of a SQLite table (five columns: a 20-character text, a
// 4-byte binary, a packed and a zoned decimal with two places, a double)
// through the SQLite ODBC driver three ways in one run: FETCH statements of
// embedded SQL into host items of those types, pyodbc iterating over a
// cursor, and a C loop of SQLBindCol and SQLFetch. Prints each way's best
// time over the runs and the ratios of FETCH to the other two.
//
//   embedded_sql_fetch_bench [rows] [runs]
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/core/runcore.h"
#include "runtime/entries/dbgate.h"
#include "sql/embsql.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
constexpr const char* kSelect = "select name, amount, price, quantity, ratio from rows_table";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

void fail(const char* what) {
  std::fprintf(stderr, "embedded_sql_fetch_bench: %s\n", what);
  std::exit(1);
}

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

// The program's run unit, one for the whole run (the connection is made by
// the first statement and kept).
PROGRAM_CONTROL_AREA& program_area() {
  static PROGRAM_CONTROL_AREA area{};
  static int work_area = 0;
  if (area.pcb == nullptr) {
    PCB* pcb = QTR1PCBD();
    RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
    area.pcb = pcb;
    area.rcb = rcb;
    area.code_set = CODE_SET_ANSI;
    area.format_level = 66;
    area.data_base = &work_area;
    rcb->program_control_area = &area;
    pcb->single_thread = 1;
  }
  return area;
}

// FETCH into PIC X(20), S9(9) COMP-5, S9(7)V99 COMP-3, S9(7)V99 and COMP-2
// items until no row is left; returns the rows fetched.
long embedded_fetch() {
  PROGRAM_CONTROL_AREA& area = program_area();

  char name[20];
  int32_t amount = 0;
  uint8_t price[5], quantity[9];
  double ratio = 0;
  SqlHostVariable descriptors[] = {
      {name, {20, 0}, 20, 129}, {&amount, {0, 0}, 4, 35}, {price, {2, 9}, 5, 65},
      {quantity, {2, 9}, 9, 49}, {&ratio, {0, 34}, 8, 83},
  };
  struct {
    int32_t count = 5;
    SqlHostReference entries[5];
  } references;
  for (uint32_t i = 0; i < 5; ++i) references.entries[i] = SqlHostReference{kSqlReferenceOutput, {}, i + 1, 0, 0};
  char state[5];
  int32_t code = 0;
  struct {
    int32_t count = 2;
    SqlResultItem items[2];
  } items;
  items.items[0] = SqlResultItem{kSqlItemState, 5, 0, 0, state};
  items.items[1] = SqlResultItem{kSqlItemCode, 4, 0, 0, &code};
  SqlInterfaceRecord level2{0, 2};
  SqlNameRecord cursor{2, 0, "C1"};
  SqlStaticStatement record{static_cast<uint16_t>(std::strlen(kSelect)), 0, kSelect, 0, {}, 1, 0, 0};
  auto play = [&](int32_t statement_code, bool with_text, bool with_references) {
    SqlStatementBlock block{};
    block.code = statement_code;
    block.interface_record = &level2;
    block.cursor = &cursor;
    block.statement_id = 1;
    block.static_statement = with_text ? &record : nullptr;
    block.host_references = with_references ? &references : nullptr;
    block.host_descriptors = descriptors;
    block.result_items = reinterpret_cast<SqlResultItemList*>(&items);
    return QTR9SQLI(&area, kSqlStatement, &block);
  };
  if (play(12, true, false) != 0) fail("OPEN failed");
  long rows = 0;
  while (play(13, false, true) == 0 && code == 0) ++rows;
  if (code != 100) fail("FETCH failed");
  play(14, false, false);
  return rows;
}

// The same columns bound once with SQLBindCol (the decimals as text, as
// FETCH moves them) and fetched row by row.
long direct_fetch() {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLCHAR dsn[] = "DSN=lite";
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, dsn, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    fail("direct connect failed");
  }
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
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
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return rows;
}

// pyodbc (Debian python3-pyodbc, for the system python3) iterating over
// the cursor; the time is taken inside Python, so
// that starting the interpreter is not counted.
double pyodbc_fetch(const std::string& folder, long expected) {
  const std::string script = folder + "/fetch.py";
  write_text(script,
             "import pyodbc, time\n"
             "c = pyodbc.connect('DSN=lite')\n"
             "t = time.perf_counter()\n"
             "n = 0\n"
             "for row in c.cursor().execute('" + std::string(kSelect) + "'):\n"
             "    n += 1\n"
             "print(time.perf_counter() - t, n)\n");
  FILE* out = popen(("/usr/bin/python3 " + script).c_str(), "r");
  if (out == nullptr) fail("cannot run /usr/bin/python3");
  double seconds = 0;
  long rows = 0;
  const int read = std::fscanf(out, "%lf %ld", &seconds, &rows);
  if (pclose(out) != 0 || read != 2 || rows != expected) fail("pyodbc run failed (python3-pyodbc installed?)");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  char folder_template[] = "/tmp/embsql-bench-XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  write_text(folder + "/odbcinst.ini", std::string("[SQLite3]\nDriver=") + kDriver + "\n");
  write_text(folder + "/odbc.ini", "[lite]\nDriver=SQLite3\nDatabase=" + folder + "/rows.db\n");
  write_text(folder + "/odbc.inf", "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n[LITE]\n@SQL_DATASRC=lite\n");
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  setenv("@ODBC_Inf", (folder + "/odbc.inf").c_str(), 1);
  setenv("COBPLAT_REGISTRY_USER", (folder + "/settings").c_str(), 1);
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
  std::system(("rm -rf " + folder).c_str());
  return 0;
}
