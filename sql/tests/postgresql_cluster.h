// A throwaway PostgreSQL cluster for one test: made with initdb in a
// temporary folder, listening on a Unix socket in that folder only, with
// password (SCRAM) authentication, and stopped and removed at the end.
// Under root the server runs as the "postgres" user, as it refuses root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"

namespace embsql_testing {

class PostgresqlCluster {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
  static constexpr const char* kSuperPassword = "super-secret";

  static bool installed() { return access((std::string(kBin) + "initdb").c_str(), X_OK) == 0; }

  PostgresqlCluster() {
    chmod(folder_.path().c_str(), 0755);
    std::ofstream(folder_.file("pwfile")) << kSuperPassword << "\n";
    std::filesystem::create_directory(data());
    if (geteuid() == 0) {
      std::system(("chown -R postgres:postgres " + folder_.path().string()).c_str());
    }
    started_ = run("initdb -D " + data() + " -U postgres -A scram-sha-256 --pwfile=" + folder_.file("pwfile") +
                   " -E UTF8 --no-locale") &&
               run("pg_ctl -D " + data() + " -w -l " + folder_.file("server.log") +
                   " -o \"-c listen_addresses='' -c unix_socket_directories='" + socket_folder() +
                   "' -c lc_messages=C\" start");
  }
  ~PostgresqlCluster() {
    if (started_) run("pg_ctl -D " + data() + " -w -m immediate stop");
  }
  PostgresqlCluster(const PostgresqlCluster&) = delete;
  PostgresqlCluster& operator=(const PostgresqlCluster&) = delete;

  bool started() const { return started_; }
  std::string socket_folder() const { return folder_.path().string(); }
  std::string server_log() const { return folder_.file("server.log"); }

  // Runs SQL as the superuser.
  bool sql(const std::string& statement) { return psql(statement, ""); }
  // The rows of a query as psql prints them unaligned, one per line.
  std::string query(const std::string& statement) {
    const std::string out = folder_.file("query.out");
    if (!psql(statement, "-At -o " + out)) return "(failed)";
    std::ifstream in(out);
    std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!rows.empty() && rows.back() == '\n') rows.pop_back();
    return rows;
  }

 private:
  std::string data() const { return folder_.file("data"); }
  bool psql(const std::string& statement, const std::string& options) {
    std::string file = folder_.file("statement.sql");
    std::ofstream(file) << statement << "\n";
    chmod(file.c_str(), 0644);
    return run("psql -q -v ON_ERROR_STOP=1 " + options + " -h " + socket_folder() + " -U postgres -d postgres -f " + file,
               std::string("PGPASSWORD=") + kSuperPassword);
  }
  bool run(const std::string& command, const std::string& environment = "") {
    std::string line = std::string(geteuid() == 0 ? "runuser -u postgres -- " : "") + "env -u LD_PRELOAD " + environment + " " +
                       kBin + command + " >> " + folder_.file("commands.log") + " 2>&1";
    return std::system(line.c_str()) == 0;
  }

  testing_support::TempDir folder_;
  bool started_ = false;
};

}  // namespace embsql_testing
