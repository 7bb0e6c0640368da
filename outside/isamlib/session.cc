/*
 * Starts a database session, tells isamcore where each of its ISAM files lives, and keeps track of
 * its one transaction. The connection string both opens the database and, hashed with the file
 * name, picks the lock file, so sessions share a lock only if their strings are identical.
 */
#include "outside/isamlib/session.h"

#include <filesystem>

#include "outside/isamcore/isam_errors.h"
#include "outside/isamlib/isamlib.h"
#include "platform/os/settings/settings.h"

namespace isamlib {

namespace {

// The FNV-1a hash of a text, in 16 hexadecimal digits.
std::string hash_text(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char digits[17];
  // Fills from the last digit backwards, so leading zeros are kept: 255 would give 14 zeros and
  // then "ff".
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15];
  digits[16] = '\0';
  return digits;
}

}  // namespace

std::string connection_string() {
  auto setting = platform::os::setting("ISAMLIB_CONNECTION");
  return setting && !setting->empty() ? *setting : "DRIVER=SQLite3;Database=isamlib.sqlite";
}

int32_t Session::start(const std::string& connection, std::unique_ptr<Session>* session) {
  std::unique_ptr<OdbcStore> store = OdbcStore::connect(connection);
  if (!store) return isamcore::kIsamCannotConnect;
  std::unique_ptr<Session> started(new Session);
  started->store_ = std::move(store);
  started->connection_ = connection;
  *session = std::move(started);
  return isamcore::kIsamOk;
}

isamcore::IsamLocation Session::location(const std::string& name) const {
  auto folder = platform::os::setting("ISAMLIB_LOCKS");
  std::filesystem::path locks = folder && !folder->empty() ? std::filesystem::path(*folder)
                                                            : std::filesystem::temp_directory_path();
  // One lock file per database and file name; the connection string names
  // the database (it is hashed, never written out: it may hold a password).
  std::string lock = (locks / ("isamlib-" + hash_text(connection_ + '\0' + name) + ".lock")).string();
  // The name gets a "$" suffix: CUSTOMER's records are in the table "CUSTOMER$records".
  return {store_, name + "$", lock, "", false};
}

int32_t Session::transaction(int32_t code) {
  switch (code) {
    case kKvdbBegin:
      // The same number answers a begin inside a transaction and a commit outside one.
      if (in_transaction_) return isamcore::kIsamNoTransaction;
      if (!store_->begin()) return isamcore::kIsamSystemError;
      in_transaction_ = true;
      return isamcore::kIsamOk;
    case kKvdbCommit:
    case kKvdbRollback: {
      if (!in_transaction_) return isamcore::kIsamNoTransaction;
      // Cleared whatever `end` returns, so a new begin is accepted afterwards.
      in_transaction_ = false;
      return store_->end(code == kKvdbCommit) ? isamcore::kIsamOk : isamcore::kIsamDatabaseBusy;
    }
    default: return isamcore::kIsamBadRequest;
  }
}

}  // namespace isamlib
