// The header file of a job (kind 1): the environment, country, operating
// system and loaded-module sections, and one line per library call.
#include <cinttypes>
#include <cstring>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"
#include "forms/platform/journal/loaded_modules.h"

using printjournal::formatted;
using printjournal::Section;
using printjournal::shift_jis;

namespace {

constexpr int32_t kJapan = 0;
constexpr size_t kVariableLine = 2200;   // a name, "=", a value of up to 1,039 bytes and "\n"
constexpr size_t kModuleName = 1039;     // a module file name as the file-name query gives it

void environment_variables(const Section& section) {
  char line[kVariableLine];
  for (int32_t index = 0;; ++index) {
    const int32_t length = ExZqEnvGetZeldEnv(line, &index);
    if (length <= 0) break;
    section.emit(std::string(line, static_cast<size_t>(length)));
  }
}

std::string operating_system() {
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  std::string block = shift_jis("\n< OS情報 >--------------------\n");
  if (ExZqEnvPlatform(&major, &minor, &build, &error) < 0) return block + "Can't Collecting\n";
  return block + formatted("MajorVersion=%d,MinorVersion=%d,BuildNumber=%d\n", static_cast<int>(major),
                           static_cast<int>(minor), static_cast<int>(build));
}

// A module line: the name, where it is loaded, its size, and its entry
// point (or, in the older platforms' list, its module handle).
std::string module_line(const printjournal::LoadedModule& module, uintptr_t last) {
  return formatted("%.*s\t0x%016" PRIXPTR "\t0x%08X\t0x%016" PRIXPTR "\n", static_cast<int>(kModuleName),
                   module.file.c_str(), module.base, module.size, last);
}

void load_modules(LogTbl* table) {
  Section section(table, kLogHeader, 3);
  if (!section.open()) return;
  section.emit(shift_jis("\n< ロードモジュール情報 >--------------------\n"));
  uint32_t error = 0;
  const auto process = reinterpret_cast<uintptr_t>(ExApi_GetCurrentProcess(&error));
  const uint32_t process_id = ExApi_GetCurrentProcessId(&error);
  const auto thread = reinterpret_cast<uintptr_t>(ExApi_GetCurrentThread(&error));
  const uint32_t thread_id = ExApi_GetCurrentThreadId(&error);
  section.emit(formatted("CurrentProcess\t0x%x\nCurrentProcessId\t0x%x\nCurrentThread\t0x%x\nCurrentThreadId\t0x%x\n",
                         static_cast<uint32_t>(process), process_id, static_cast<uint32_t>(thread), thread_id));
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, &error);
  const bool older = platform_class == 0 || platform_class == 1;
  if (!older && (platform_class < 3 || platform_class > 7)) return;
  section.emit(older ? "Modlue Name\tDll Load Address\tModuleSize\tModuleHandle\n"
                     : "Modlue Name\tDll Load Address\tModuleSize\tEntryPoint\n");
  for (const printjournal::LoadedModule& module : printjournal::loaded_modules())
    section.emit(module_line(module, older ? module.base : module.entry));
}

}  // namespace

PRINTJOURNAL_API void ZqLog_Environment(LogTbl* table) {
  if (table == nullptr) return;
  if ((table->flags & kLogPreviewTrace) != 0) {
    uint32_t error = 0;
    if (!printjournal::ensure_job_folder(table, &error)) {
      ZqLog_LogErrSet(table, 0, error);
      return;
    }
  }
  {
    Section section(table, kLogHeader, 1);
    if (!section.open()) return;
    section.emit(shift_jis("\n< 環境変数 >--------------------\n"));
    environment_variables(section);
    section.emit(shift_jis("\n< 国別情報 >--------------------\n") +
                 shift_jis(ExZqEnvGetLand() == kJapan ? "日本\n" : "海外\n"));
    section.emit(operating_system());
  }
  load_modules(table);
}

PRINTJOURNAL_API int32_t ZqLog_LibInfo(LogTbl* table, const char* api_name) {
  if (table == nullptr) return 0;
  int32_t error = 0;
  if (ZqLogFil_Ready(table, kLogHeader, &error) != 1) return 0;
  const char* name = api_name == nullptr ? "" : api_name;
  std::string text;
  if (std::strcmp(name, "ZelpOpen") == 0) text = shift_jis("\n< ライブラリ呼び出し情報 >--------------------\n");
  platform::os::LocalTime now{};
  uint32_t ignored = 0;
  ExApi_GetLocalTime(&now, &ignored);
  text += formatted("%s\t%d/%02d/%02d\t%02d:%02d:%02d\t,0x%08x\n", name, now.year, now.month, now.day, now.hour,
                    now.minute, now.second, ExApi_GetCurrentThreadId(&ignored));
  ZqLogFil_Write(table, kLogHeader, text.data(), static_cast<uint32_t>(text.size()), &error);
  return 0;
}
