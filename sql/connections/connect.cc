/*
 * Creates the ODBC environment for the process, hands it to each thread, and opens connections for
 * CONNECT or for a first statement that connects implicitly. connection_setup decides whether to
 * connect and resolves the scope; connect_in_scope then finds a free table entry, gathers names
 * from the operands and the information file, and has open_connection do the ODBC work. The entry
 * is built aside and copied into the scope's table only after the driver has accepted the
 * connection. SqlLock guards the creation of the environment and, outside thread scope, the table
 * as well. Refused operands and driver errors are reported and give -1, while bad settings in the
 * information file end the run.
 */
#include "sql/connections/connect.h"

#include <sodium.h>
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "sql/connections/connection_options.h"
#include "sql/connections/connection_string.h"
#include "sql/connections/information_file.h"
#include "sql/connections/scope.h"
#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/password/sealed_password.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

constexpr size_t kMaxOperandBytes = 127;
constexpr size_t kMaxUserPartBytes = 63;
// The unit limits are one below the 128-unit and 64-unit fields that connect_in_scope fills, so a
// text at its limit still leaves one unit over.
constexpr size_t kMaxServerUnits = 127;
constexpr size_t kMaxDataSourceUnits = 63;
constexpr size_t kMaxUserUnits = 63;
constexpr size_t kMaxScopeUnits = 31;
constexpr SQLSMALLINT kOutConnectionString = 1024;

// Text that may hold a password: wiped when it goes.
template <typename Text>
struct Wiped {
  Text text;
  Wiped() { text.reserve(1024); }
  // sodium_memzero is not optimised away, as a plain memset on dying storage may be. The length is
  // in bytes, hence the factor for UTF-16 text.
  ~Wiped() { sodium_memzero(text.data(), text.size() * sizeof(typename Text::value_type)); }
};

// What a CONNECT names, gathered from its operands and the information file.
struct ConnectNames {
  std::u16string server;
  std::u16string name;
  std::u16string default_name;  // set for TO DEFAULT and the implicit connection
  std::u16string user;
  Wiped<std::u16string> password;
  // Also set when the password part is too long; gather_operands turns it into kUserTooLong once
  // all operands are read.
  bool user_too_long = false;
};

// Blanks go at both ends but zero bytes only at the back, so a blank- or zero-padded program field
// yields its contents. The result points into the caller's text and copies nothing.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// Runs under the lock, before the environment exists. The scope stays process scope unless the
// file names one of the other two exactly; a missing, overlong or unknown value changes nothing.
void read_process_settings(const Request& request, const InformationFile& file) {
  InfValue scope = file.read(u"CONNECTION_SCOPE", u"@SQL_CONNECTION_SCOPE");
  file.require_readable(scope, false);
  request.process->scope = kSqlProcessScope;
  if (scope.status == InfStatus::kValue && scope.text.size() <= kMaxScopeUnits) {
    if (scope.text == u"THREAD") request.process->scope = kSqlThreadScope;
    else if (scope.text == u"OBJECT_INSTANCE") request.process->scope = kSqlObjectScope;
  }
  InfValue mode = file.read(u"INTERCHANGE_OPTIONS", u"@SQL_IND_VAR");
  // Only OLD_OPERATION gives 0; a missing setting or any other text gives 1.
  request.process->indicator_mode = mode.status == InfStatus::kValue && mode.text == u"OLD_OPERATION" ? 0 : 1;
}

void allocate_environment(const Request& request) {
  SQLHENV environment = SQL_NULL_HENV;
  SQLRETURN result = SQLAllocEnv(&environment);
  // Without an environment no later statement could work, so the failure is reported and the run
  // ends. Success with information is reported too, but the handle is kept.
  if (!SQL_SUCCEEDED(result)) {
    report(request, result, 0, false, nullptr, nullptr);
    end_run_silently(request.pcb, static_cast<int32_t>(kMemoryMessage));
  }
  request.process->environment = environment;
  if (result == SQL_SUCCESS_WITH_INFO) report(request, result, 0, false, nullptr, nullptr);
  // Index -1 means that no connection is current; 0 is a valid table index.
  request.process->current = -1;
}

std::u16string default_server(const Request& request, const InformationFile& file) {
  InfValue server = file.read(kDefaultSection, u"@SQL_SERVER");
  file.require_readable(server, false);
  // A missing or overlong default server ends the run here, so callers can use the result without
  // checking it.
  if (!server.present() || server.text.size() > kMaxServerUnits) end_run(request.pcb, kSettingMessage, kServerSetting);
  return server.text;
}

}  // namespace

std::u16string operand_text(const Request& request, const SqlConnectOperand& operand) {
  std::string_view text = operand.text != nullptr ? std::string_view(operand.text, operand.length) : std::string_view();
  // Trimming comes before the cut, so leading blanks do not use up the 127 bytes. whole_characters
  // then sets the length so that the cut does not split a multibyte character.
  text = trimmed(text);
  return program_text_to_utf16(request, text.substr(0, whole_characters(request, text, kMaxOperandBytes)));
}

namespace {

// USER user/password: split at the first "/", each part trimmed; a part
// over 63 bytes is refused, never cut.
void user_operand(const Request& request, const SqlConnectOperand& operand, ConnectNames& names) {
  std::string_view text = operand.text != nullptr ? std::string_view(operand.text, operand.length) : std::string_view();
  // Only the first slash separates: "scott / a/b" gives user "scott" and password "a/b". Without a
  // slash the whole text is the user and the password stays empty.
  size_t slash = text.find('/');
  std::string_view user = trimmed(text.substr(0, slash));
  std::string_view password = slash == std::string_view::npos ? std::string_view() : trimmed(text.substr(slash + 1));
  if (user.size() > kMaxUserPartBytes || password.size() > kMaxUserPartBytes) {
    names.user_too_long = true;
    return;
  }
  // Both parts are set only when both fit. A part left empty here is looked up later by
  // complete_credentials.
  names.user = program_text_to_utf16(request, user);
  names.password.text = program_text_to_utf16(request, password);
}

// Returns the own code that refuses the operands, 0 when they are good.
int32_t gather_operands(const Request& request, const InformationFile& file, const ScopeView& view,
                        ConnectNames& names) {
  // Only CONNECT names what it connects to; the implicit connection of
  // another statement takes the default server whatever that statement's
  // operands say.
  const SqlConnectOperandList* operands = request.code() == kSqlConnect ? request.block->connect_operands : nullptr;
  // A CONNECT without an operand list also lands here. Setting default_name makes credential read
  // from the default section and makes connect_in_scope record the scope's default connection.
  if (operands == nullptr) {
    names.server = default_server(request, file);
    names.default_name = names.name = names.server;
    return 0;
  }
  for (uint16_t i = 0; i < operands->count; ++i) {
    const SqlConnectOperand& operand = operands->operands[i];
    switch (operand.kind) {
      case kSqlOperandServer: names.server = operand_text(request, operand); break;
      case kSqlOperandName: names.name = operand_text(request, operand); break;
      case kSqlOperandUser: user_operand(request, operand, names); break;
      case kSqlOperandDefault:
        // A scope holds one default connection at a time; a second TO DEFAULT is refused before
        // the file is read.
        if (view.default_name[0] != u'\0') return kConnectionNameInUse;
        names.server = default_server(request, file);
        names.default_name = names.name = names.server;
        break;
      default: break;
    }
  }
  // Checked after the loop, so a default name already in use is reported ahead of a user part that
  // is too long.
  return names.user_too_long ? kUserTooLong : 0;
}

// The default server's credentials come from the section that named the server; for any other
// connection the lookup goes by the server's own name.
InfValue credential(const InformationFile& file, const ConnectNames& names, std::u16string_view key) {
  if (!names.default_name.empty()) {
    InfValue value = file.read(kDefaultSection, key);
    file.require_readable(value, false);
    return value;
  }
  return file.server_or_default(names.server, key);
}

// The setup tool seals the password's UTF-8; one sealed in the ANSI code
// page, which is not UTF-8, still opens as it was meant.
std::u16string stored_password_to_utf16(PCB* pcb, std::string_view password) {
  if (auto utf8 = platform::os::utf8_to_utf16(password)) return std::move(*utf8);
  return ansi_to_utf16(pcb, password);
}

// The user id and password the statement does not give come from the file;
// a stored password must open with the user's key.
int32_t complete_credentials(const Request& request, const InformationFile& file, ConnectNames& names) {
  // The user and the password are completed independently: USER bob without a password keeps "bob"
  // and still takes the stored password. Finding neither is no error here, and the empty text goes
  // on to the driver.
  if (names.user.empty()) {
    InfValue user = credential(file, names, u"@SQL_USERID");
    if (user.present()) names.user = user.text;
    if (names.user.size() > kMaxUserUnits) return kUserTooLong;
  }
  if (names.password.text.empty()) {
    InfValue stored = credential(file, names, u"@SQL_PASSWORD");
    if (stored.present()) {
      Wiped<std::string> sealed;
      sealed.text = utf16_to_ansi_substituting(request.pcb, stored.text);
      Wiped<std::string> password;
      auto opened = open_password(sealed.text);
      // A stored password that does not open ends the run, so the sealed text is never sent as if
      // it were the password.
      if (!opened) end_run(request.pcb, kSettingMessage, kPasswordSetting);
      password.text = *opened;
      // The opened buffer is not a Wiped text, so it has to be cleared by hand once its contents
      // are copied.
      sodium_memzero(opened->data(), opened->size());
      names.password.text = stored_password_to_utf16(request.pcb, password.text);
    }
  }
  return 0;
}

// Compares all 128 units, which relies on store_name filling the rest of the field the same way
// for both names. The comparison is exact, so names differing in case are different connections.
bool name_in_use(const ScopeView& view, std::u16string_view name) {
  char16_t field[128];
  store_name(field, 128, name);
  for (int i = 0; i < kSqlConnectionsPerScope; ++i) {
    if (view.table[i].name[0] != u'\0' && std::memcmp(view.table[i].name, field, sizeof field) == 0) return true;
  }
  return false;
}

struct DataSource {
  std::u16string name;
  bool file = false;
};

// The data source has no fallback: if the server's section has none, or one over 63 units, the run
// ends. The kind matters later, since a file data source cannot use plain_connect.
DataSource data_source(const Request& request, const InformationFile& file, std::u16string_view server) {
  InfValue name = file.read(server, u"@SQL_DATASRC");
  file.require_readable(name, true);
  if (!name.present() || name.text.size() > kMaxDataSourceUnits) end_run(request.pcb, kSettingMessage, kDataSourceSetting);
  return DataSource{name.text, file.optional_value(server, u"@SQL_DATASRC_KIND") == u"FILE_DS"};
}

SQLRETURN driver_connect(const Request& request, SQLHDBC connection, const std::u16string& text) {
  SQLSMALLINT out_length = 0;
  if (request.wide()) {
    std::vector<SQLWCHAR> out(kOutConnectionString);
    // ODBC takes input text through non-const pointers. The cast also needs SQLWCHAR to be 16 bits
    // wide, like char16_t.
    auto* in = const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.c_str()));
    SQLRETURN result = SQLDriverConnectW(connection, nullptr, in, SQL_NTS, out.data(), kOutConnectionString,
                                         &out_length, SQL_DRIVER_NOPROMPT);
    // The driver writes the completed connection string here, and that can include the password,
    // so the buffer is cleared although nobody reads it.
    sodium_memzero(out.data(), out.size() * sizeof(SQLWCHAR));
    return result;
  }
  Wiped<std::string> narrow;
  narrow.text = utf16_to_driver(request.pcb, text);
  std::vector<SQLCHAR> out(kOutConnectionString);
  SQLRETURN result = SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(narrow.text.data()), SQL_NTS,
                                      out.data(), kOutConnectionString, &out_length, SQL_DRIVER_NOPROMPT);
  sodium_memzero(out.data(), out.size());
  return result;
}

SQLRETURN plain_connect(const Request& request, SQLHDBC connection, const DataSource& source,
                        const ConnectNames& names) {
  if (request.wide()) {
    auto wide = [](const std::u16string& text) { return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.c_str())); };
    return SQLConnectW(connection, wide(source.name), SQL_NTS, wide(names.user), SQL_NTS, wide(names.password.text),
                       SQL_NTS);
  }
  // The names are whole: the data source and the user id are at most 63
  // characters already, and a cut password would only fail.
  std::string source_name = utf16_to_driver(request.pcb, source.name), user = utf16_to_driver(request.pcb, names.user);
  Wiped<std::string> password;
  password.text = utf16_to_driver(request.pcb, names.password.text);
  auto bytes = [](std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); };
  return SQLConnect(connection, bytes(source_name), SQL_NTS, bytes(user), SQL_NTS, bytes(password.text), SQL_NTS);
}

// Steps of a connect once the names are known; 0, or -1 with the handle freed.
int open_connection(const Request& request, const InformationFile& file, const ConnectNames& names,
                    const DataSource& source, SqlConnectionEntry& entry) {
  SQLHDBC connection = SQL_NULL_HDBC;
  SQLRETURN result = SQLAllocConnect(request.process->environment, &connection);
  // Success with information is reported and the connect goes on; only a real failure returns, and
  // then there is no handle to free.
  if (result != SQL_SUCCESS) report(request, result, 0, false, nullptr, nullptr);
  if (!SQL_SUCCEEDED(result)) return -1;

  HeldTrace trace;
  // This must precede the connect, because options such as the login timeout and the cursor
  // library have no effect on a connection already open. The trace settings are only collected
  // here.
  apply_connection_options(request, file, names.server, connection, entry, trace);

  Wiped<std::u16string> text;
  text.text = connection_string(source.file, source.name, names.user, names.password.text);
  result = driver_connect(request, connection, text.text);
  if (result != SQL_SUCCESS) {
    // The report has to come before the choice of a second attempt: its return value selects the
    // EXT=1 retry, and state_item reads the state that it has just stored.
    int reported = report(request, result, 0, false, connection, nullptr);
    if (!SQL_SUCCEEDED(result)) {
      if (reported == kSpecialRefusal) {
        text.text += u";EXT=1";
        result = driver_connect(request, connection, text.text);
        if (result != SQL_SUCCESS) report(request, result, 0, false, connection, nullptr);
      } else if (!source.file && state_item(request.block).substr(0, 4) == "IM00") {
        result = plain_connect(request, connection, source, names);
        if (result != SQL_SUCCESS) report(request, result, 0, false, connection, nullptr);
      }
      // Tested again because the second attempt may have succeeded. There is no third one.
      if (!SQL_SUCCEEDED(result)) {
        SQLFreeConnect(connection);
        return -1;
      }
    }
  }
  apply_trace(request, connection, trace);
  // Commits and rollbacks by the program can close its cursors, so the driver is asked what it
  // does to them. If it does not answer, the entry keeps its initial value and the connect still
  // succeeds.
  if (entry.manual_commit) {
    SQLUSMALLINT behaviour = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(connection, SQL_CURSOR_COMMIT_BEHAVIOR, &behaviour, sizeof behaviour, nullptr))) {
      entry.cursor_commit_behavior = behaviour;
    }
    behaviour = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(connection, SQL_CURSOR_ROLLBACK_BEHAVIOR, &behaviour, sizeof behaviour, nullptr))) {
      entry.cursor_rollback_behavior = behaviour;
    }
  }
  entry.connection = connection;
  return 0;
}

int connect_in_scope(const Request& request, const InformationFile& file, ScopeView& view) {
  int32_t count = *view.count;
  int free_index = -1;
  // When the table is full the loop does not run at all, so free_index stays -1 and the connect is
  // refused before any operand is read.
  for (int i = 0; i < kSqlConnectionsPerScope && count < kSqlConnectionsPerScope; ++i) {
    if (view.table[i].name[0] == u'\0') {
      free_index = i;
      break;
    }
  }
  if (free_index < 0) return report_own(request, kTooManyConnections), -1;

  ConnectNames names;
  if (int32_t refused = gather_operands(request, file, view, names)) return report_own(request, refused), -1;
  // A connection without a name is known by its server, so a second unnamed CONNECT to the same
  // server is refused as a name in use.
  if (names.name.empty()) names.name = names.server;
  if (int32_t refused = complete_credentials(request, file, names)) return report_own(request, refused), -1;
  if (name_in_use(view, names.name)) return report_own(request, kConnectionNameInUse), -1;
  DataSource source = data_source(request, file, names.server);

  SqlConnectionEntry& entry = view.table[free_index];
  // Built aside so that a failed connect leaves the table entry untouched. It comes to hold the
  // password, so it is cleared on both ways out.
  SqlConnectionEntry fresh{};
  if (open_connection(request, file, names, source, fresh) != 0) {
    sodium_memzero(&fresh, sizeof fresh);
    return -1;
  }
  fresh.in_use = 1;
  // A name that is not empty is what marks an entry as taken for the free-entry search and for
  // name_in_use.
  store_name(fresh.name, 128, names.name);
  store_name(fresh.server, 128, names.server);
  store_name(fresh.data_source, 64, source.name);
  store_name(fresh.user, 64, names.user);
  store_name(fresh.password, 64, names.password.text);
  entry = fresh;
  sodium_memzero(&fresh, sizeof fresh);

  *view.current = free_index;
  if (view.thread_current != nullptr) *view.thread_current = free_index;
  *view.count = count + 1;
  if (!names.default_name.empty()) store_name(view.default_name, 128, names.default_name);
  if (view.scope != kSqlThreadScope && request.multi_thread()) {
    // The lock object is created in the table entry itself and after the copy, which would
    // otherwise overwrite it. Thread scope and single-threaded programs need none.
    lock_object(request.pcb, kLockObjectCreate, &entry.lock);
  }
  return 0;
}

}  // namespace

int connection_setup(const Request& request) {
  SqlLock lock(request.pcb);
  // Taken before the environment is tested, so two threads making their first statement together
  // cannot both create it.
  lock.take();
  InformationFile file(request.pcb);
  const int32_t code = request.code();
  bool implicit = false;
  if (request.process->environment == nullptr) {
    read_process_settings(request, file);
    allocate_environment(request);
    // Relies on the scope that read_process_settings has just stored. Only a single-threaded
    // program in process scope connects implicitly, and a DISCONNECT never does so here.
    implicit = code != kSqlConnect && code != kSqlDisconnect && request.process->scope == kSqlProcessScope &&
               !request.multi_thread();
    if (code != kSqlConnect && !implicit) return 0;
  }
  lock.release();
  if (request.thread->environment == nullptr) {
    // The thread borrows the process's handle and does not allocate its own; what it has for
    // itself is the current index.
    request.thread->environment = request.process->environment;
    request.thread->current = -1;
    if (code != kSqlConnect && !implicit) return 0;
  }
  // With both environments already in place, a statement of any code reaches this point and
  // connects; the returns above cover first calls only.
  ScopeView view = resolve_scope(request, true);
  // Tables outside thread scope can be shared, so the lock is held through the whole connect. The
  // free entry and the count found at its start are then still right when they are stored.
  if (view.scope != kSqlThreadScope) lock.take();
  int result = connect_in_scope(request, file, view);
  // The lock is held only for scopes other than thread scope. There a failed connect leaves no
  // connection current, while in thread scope the earlier one stays current.
  if (result != 0 && lock.held()) {
    *view.current = -1;
    if (view.thread_current != nullptr) *view.thread_current = -1;
  }
  return result;
}

}  // namespace embsql
