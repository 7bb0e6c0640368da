// What the embedded SQL benchmarks share: an ODBC set-up of their own in a
// temporary folder (the SQLite ODBC driver under the data source "lite",
// the information file that names it as the default server), the
// program's run unit, one for the whole run, and a direct connection of
// the driver manager to the same data source.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/runcore.h"
#include "runtime/entries/dbgate.h"
#include "sql/embsql.h"

namespace sql_bench {

inline constexpr const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

inline void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

[[noreturn]] inline void fail(const char* bench, const char* what) {
  std::fprintf(stderr, "%s: %s\n", bench, what);
  std::exit(1);
}

// The folder with odbcinst.ini, odbc.ini and the information file, and the
// environment that points the driver manager and the library at them; the
// database is `database` in the folder. Removed at the end of the run.
class OdbcFolder {
 public:
  explicit OdbcFolder(const std::string& database) {
    char folder_template[] = "/tmp/embsql-bench-XXXXXX";
    path_ = mkdtemp(folder_template);
    write_text(path_ + "/odbcinst.ini", std::string("[SQLite3]\nDriver=") + kDriver + "\n");
    write_text(path_ + "/odbc.ini", "[lite]\nDriver=SQLite3\nDatabase=" + path_ + "/" + database + "\n");
    write_text(path_ + "/odbc.inf", "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n[LITE]\n@SQL_DATASRC=lite\n");
    setenv("ODBCSYSINI", path_.c_str(), 1);
    setenv("ODBCINI", (path_ + "/odbc.ini").c_str(), 1);
    setenv("@ODBC_Inf", (path_ + "/odbc.inf").c_str(), 1);
    setenv("COBPLAT_REGISTRY_USER", (path_ + "/settings").c_str(), 1);
  }
  ~OdbcFolder() { std::system(("rm -rf " + path_).c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What a pyodbc script (Debian python3-pyodbc, for the system python3)
// written to `path` prints when run with `arguments`: its seconds, timed
// inside Python so that starting the interpreter is not counted, and a
// number it counted (or 0 when it prints none).
struct PythonFigures {
  double seconds = 0;
  long count = 0;
};
inline PythonFigures run_pyodbc(const char* bench, const std::string& path, const std::string& script,
                                const std::string& arguments = "") {
  write_text(path, script);
  FILE* out = popen(("/usr/bin/python3 " + path + " " + arguments).c_str(), "r");
  if (out == nullptr) fail(bench, "cannot run /usr/bin/python3");
  PythonFigures figures;
  const int read = std::fscanf(out, "%lf %ld", &figures.seconds, &figures.count);
  if (pclose(out) != 0 || read < 1) fail(bench, "pyodbc run failed (python3-pyodbc installed?)");
  return figures;
}

// The program's run unit (the connection is made by the first statement
// and kept).
inline PROGRAM_CONTROL_AREA& program_area() {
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

// A statement of compiled code over the five host items of the benchmarks'
// table (PIC X(20), S9(9) COMP-5, S9(7)V99 COMP-3, S9(7)V99 and COMP-2),
// each referred to with `reference_flags` (0 input, kSqlReferenceOutput
// output), with SQLSTATE and SQLCODE items; statement identifier 1,
// prepared key 0x1000.
class FiveItemStatement {
 public:
  FiveItemStatement(const char* text, uint8_t reference_flags, char* name, int32_t* amount, uint8_t* price,
                    uint8_t* quantity, double* ratio)
      : descriptors_{{name, {20, 0}, 20, 129}, {amount, {0, 0}, 4, 35}, {price, {2, 9}, 5, 65},
                     {quantity, {2, 9}, 9, 49}, {ratio, {0, 34}, 8, 83}},
        record_{static_cast<uint16_t>(std::char_traits<char>::length(text)), 0, text, 0, {}, 1, 0, 0} {
    for (uint32_t i = 0; i < 5; ++i) references_.entries[i] = SqlHostReference{reference_flags, {}, i + 1, 0, 0};
    items_.items[0] = SqlResultItem{kSqlItemState, 5, 0, 0, state_};
    items_.items[1] = SqlResultItem{kSqlItemCode, 4, 0, 0, &code_};
  }
  // The result items point into the object.
  FiveItemStatement(const FiveItemStatement&) = delete;
  FiveItemStatement& operator=(const FiveItemStatement&) = delete;
  // 0 or -1, as the statement returns.
  int play(int32_t code, bool with_text, bool with_references, const SqlNameRecord* cursor = nullptr) {
    SqlStatementBlock block{};
    block.code = code;
    block.interface_record = &level2_;
    block.cursor = cursor;
    block.statement_id = 1;
    block.prepared_key = 0x1000;
    block.static_statement = with_text ? &record_ : nullptr;
    block.host_references = with_references ? &references_ : nullptr;
    block.host_descriptors = descriptors_;
    block.result_items = reinterpret_cast<SqlResultItemList*>(&items_);
    return static_cast<int>(QTR9SQLI(&program_area(), kSqlStatement, &block));
  }
  int32_t sqlcode() const { return code_; }

 private:
  SqlHostVariable descriptors_[5];
  struct {
    int32_t count = 5;
    SqlHostReference entries[5];
  } references_;
  char state_[5];
  int32_t code_ = 0;
  struct {
    int32_t count = 2;
    SqlResultItem items[2];
  } items_;
  SqlInterfaceRecord level2_{0, 2};
  SqlStaticStatement record_;
};

// An environment and a connection of the driver manager to "lite".
struct DirectConnection {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;

  explicit DirectConnection(const char* bench) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR dsn[] = "DSN=lite";
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, dsn, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
      fail(bench, "direct connect failed");
    }
  }
  ~DirectConnection() {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  DirectConnection(const DirectConnection&) = delete;
  DirectConnection& operator=(const DirectConnection&) = delete;
};

// The median and the range of a way's times.
struct Spread {
  double median, low, high;
};
inline Spread spread_of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return Spread{median, times.front(), times.back()};
}

}  // namespace sql_bench
