// An ODBC driver for the tests, loaded by unixODBC like any other, that
// answers a connect the way its script says: the environment variable
// SCRIPTED_ODBC_MODE names the answer, and every connection string and
// SQLConnect it receives is appended to the file SCRIPTED_ODBC_LOG. It
// plays what real drivers never answer:
//   refuse      the maker's special refusal until the string ends in ";EXT=1"
//   refuse-other the same text with another native error, every time
//   im001       "IM001" from SQLDriverConnect; SQLConnect succeeds
//   invalid     SQL_INVALID_HANDLE from SQLDriverConnect
//   warn        success with a warning
//   (anything else) success
// Integer connection attributes are logged as "Attr:<number>=<value>".
// Statements take parameters and give no columns and one row; SQLPrepare,
// SQLExecDirect and SQLExecute are logged with the text. The mode also
// plays prepared forms that do not last:
//   stale-prepared  a prepared statement executed once fails when executed
//                   again ("26000"), as a driver fails whose prepared form
//                   the server has lost
//   fails-again     the same with "23000", as a statement fails on its data
//   warn-prepare    SQLPrepare succeeds with a warning
#include <iconv.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Diagnostic {
  std::string state;
  SQLINTEGER native = 0;
  std::string message;
};

struct Handle {
  SQLSMALLINT type;
  Diagnostic diagnostic;
  bool has_diagnostic = false;
  std::string text;                     // a statement's prepared text
  bool executed = false;
};

std::string text_of(SQLCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return {};
  return length == SQL_NTS ? std::string(reinterpret_cast<char*>(text)) : std::string(reinterpret_cast<char*>(text), length);
}

std::string mode() {
  const char* value = std::getenv("SCRIPTED_ODBC_MODE");
  return value != nullptr ? value : "";
}

void log_line(const std::string& line) {
  const char* path = std::getenv("SCRIPTED_ODBC_LOG");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

std::string shift_jis(const char* utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  std::string out(256, '\0');
  char* in = const_cast<char*>(utf8);
  size_t in_left = std::strlen(utf8), out_left = out.size();
  char* target = out.data();
  iconv(converter, &in, &in_left, &target, &out_left);
  iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

SQLRETURN fail(Handle* handle, const char* state, SQLINTEGER native, const std::string& message, SQLRETURN result) {
  handle->diagnostic = Diagnostic{state, native, message};
  handle->has_diagnostic = true;
  return result;
}

constexpr char kSpecialText[] = "[Karnell][ZEB-QN ODBC Driver] 08001: このドライバでは利用できないアプリケーション";

}  // namespace

extern "C" {

#define EXPORTED __attribute__((visibility("default")))

EXPORTED SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE* output) {
  *output = new Handle{type, {}, false, {}, false};
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle) {
  delete static_cast<Handle*>(handle);
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }
EXPORTED SQLRETURN SQLSetConnectAttr(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  if (length != SQL_NTS) log_line("Attr:" + std::to_string(attribute) + "=" + std::to_string(reinterpret_cast<SQLULEN>(value)));
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLDriverConnect(SQLHDBC connection, SQLHWND, SQLCHAR* in, SQLSMALLINT in_length, SQLCHAR* out,
                                    SQLSMALLINT out_size, SQLSMALLINT* out_length, SQLUSMALLINT) {
  auto* handle = static_cast<Handle*>(connection);
  std::string text = text_of(in, in_length);
  log_line("DriverConnect:" + text);
  std::string script = mode();
  if (script == "refuse" && !text.ends_with(";EXT=1")) return fail(handle, "08001", -12311, shift_jis(kSpecialText), SQL_ERROR);
  if (script == "refuse-other") return fail(handle, "08001", -12312, shift_jis(kSpecialText), SQL_ERROR);
  if (script == "im001") return fail(handle, "IM001", 0, "[scripted] SQLDriverConnect is not supported", SQL_ERROR);
  if (script == "invalid") return SQL_INVALID_HANDLE;
  if (out != nullptr && out_size > 0) {
    std::snprintf(reinterpret_cast<char*>(out), static_cast<size_t>(out_size), "%s", text.c_str());
  }
  if (out_length != nullptr) *out_length = static_cast<SQLSMALLINT>(text.size());
  if (script == "warn") return fail(handle, "01000", 7, "[scripted] connected with a warning", SQL_SUCCESS_WITH_INFO);
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLConnect(SQLHDBC, SQLCHAR* source, SQLSMALLINT source_length, SQLCHAR* user,
                              SQLSMALLINT user_length, SQLCHAR* password, SQLSMALLINT password_length) {
  log_line("Connect:" + text_of(source, source_length) + "|" + text_of(user, user_length) + "|" +
           text_of(password, password_length));
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }

EXPORTED SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length) {
  if (type == SQL_DRIVER_ODBC_VER) {
    std::snprintf(static_cast<char*>(value), static_cast<size_t>(size), "03.00");
    if (length != nullptr) *length = 5;
    return SQL_SUCCESS;
  }
  if (type == SQL_CURSOR_COMMIT_BEHAVIOR || type == SQL_CURSOR_ROLLBACK_BEHAVIOR) {
    *static_cast<SQLUSMALLINT*>(value) = type == SQL_CURSOR_COMMIT_BEHAVIOR ? SQL_CB_CLOSE : SQL_CB_PRESERVE;
    return SQL_SUCCESS;
  }
  return SQL_ERROR;
}

EXPORTED SQLRETURN SQLPrepare(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) {
  auto* handle = static_cast<Handle*>(statement);
  handle->text = text_of(text, length);
  handle->executed = false;
  handle->has_diagnostic = false;
  log_line("Prepare:" + handle->text);
  if (mode() == "warn-prepare") return fail(handle, "01000", 8, "[scripted] prepared with a warning", SQL_SUCCESS_WITH_INFO);
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLExecute(SQLHSTMT statement) {
  auto* handle = static_cast<Handle*>(statement);
  handle->has_diagnostic = false;
  if ((mode() == "stale-prepared" || mode() == "fails-again") && handle->executed) {
    log_line("Execute failed:" + handle->text);
    if (mode() == "fails-again") return fail(handle, "23000", 10, "[scripted] a key is there already", SQL_ERROR);
    return fail(handle, "26000", 9, "[scripted] the prepared statement is gone", SQL_ERROR);
  }
  handle->executed = true;
  log_line("Execute:" + handle->text);
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLExecDirect(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) {
  static_cast<Handle*>(statement)->has_diagnostic = false;
  log_line("ExecDirect:" + text_of(text, length));
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLBindParameter(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                    SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) {
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* columns) {
  *columns = 0;
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLRowCount(SQLHSTMT, SQLLEN* rows) {
  *rows = 1;
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) {
  if (option == SQL_DROP) delete static_cast<Handle*>(statement);
  return SQL_SUCCESS;
}

EXPORTED SQLRETURN SQLSetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

EXPORTED SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                 SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT size, SQLSMALLINT* length) {
  auto* owner = static_cast<Handle*>(handle);
  if (owner == nullptr || !owner->has_diagnostic || record != 1) return SQL_NO_DATA;
  const Diagnostic& diagnostic = owner->diagnostic;
  std::snprintf(reinterpret_cast<char*>(state), 6, "%s", diagnostic.state.c_str());
  if (native != nullptr) *native = diagnostic.native;
  if (message != nullptr && size > 0) std::snprintf(reinterpret_cast<char*>(message), static_cast<size_t>(size), "%s", diagnostic.message.c_str());
  if (length != nullptr) *length = static_cast<SQLSMALLINT>(diagnostic.message.size());
  return SQL_SUCCESS;
}

// The number of diagnostic records, which the driver manager asks for
// before it reads a statement's.
EXPORTED SQLRETURN SQLGetDiagField(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                   SQLPOINTER value, SQLSMALLINT, SQLSMALLINT*) {
  auto* owner = static_cast<Handle*>(handle);
  if (owner == nullptr || record != 0 || field != SQL_DIAG_NUMBER) return SQL_ERROR;
  *static_cast<SQLINTEGER*>(value) = owner->has_diagnostic ? 1 : 0;
  return SQL_SUCCESS;
}

}  // extern "C"
