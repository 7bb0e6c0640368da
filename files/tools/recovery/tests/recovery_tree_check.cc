// The file manager's tree verifier run over one indexed file, as a program
// of its own (the utility's tests use the file manager through its shared
// library, which the verifier's internal state is not reachable through).
// Arguments: the file, the longest record, 1 for variable records (else
// 0), the key list of the OPEN in hexadecimal. Prints "sound <records>" or the verifier's finding.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_subroutines.h"

using namespace filekeeper;

int main(int count, char** arguments) {
  if (count != 5) return 2;
  std::string name = arguments[1];
  uint32_t longest = static_cast<uint32_t>(std::strtoul(arguments[2], nullptr, 10));
  std::vector<uint8_t> keys;
  bool variable = arguments[3][0] == '1';
  for (const char* p = arguments[4]; p[0] != '\0' && p[1] != '\0'; p += 2) {
    keys.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
  }
  indexed::install_indexed_organization(true);
  FmClient* client = InitFileManager();
  uint8_t buffer[1024];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnRegister);
  BldNumParm(kParmModeOrCodeSet, 2);
  BldNumParm(kParmClientLevel, 5);
  FileManager(client, nullptr, buffer, sizeof buffer, nullptr);
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnOpen);
  BldNumParm(kParmOrganization, kOrgIndexed);
  BldStrParm(kParmAssignName, static_cast<uint32_t>(name.size()), name.data());
  BldNumParm(kParmOpenFlags, kFlagReadRight | kFlagMustExist | kFlagRandomAccess |
                                     (variable ? indexed::kFlagVariableRecords : 0));
  BldNumParm(kParmMaxRecord, longest);
  BldStrParm(kParmKeyList, static_cast<uint32_t>(keys.size()), keys.data());
  FileManager(client, nullptr, buffer, sizeof buffer, nullptr);
  FmResultCode result = 0;
  uint32_t file_id = 0;
  if (!InitMsgScan(buffer, kFmResponse, sizeof buffer) || !ScanErrOrInfoCode(kParmResult, &result) ||
      result != kFmOk || !ScanParmType(kParmFileId, nullptr, nullptr, &file_id)) {
    std::printf("OPEN answered 0x%X\n", result);
    return 1;
  }
  OpenFileRecord* open = find_open_record(file_id);
  if (open == nullptr) return 1;
  current_file() = CurrentFile{open->file, open->open};
  indexed::VerifyReport report = indexed::verify_file();
  if (report.result != kFmOk || !report.problem.empty()) {
    std::printf("0x%X %s\n", report.result, report.problem.c_str());
    return 1;
  }
  std::printf("sound %u\n", report.records);
  return 0;
}
