// The version sections of the header file: the version strings of the
// forms print modules by module id, and of one file for the printer logs.
#include <cstring>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"
#include "platform/os/libraries/dynamic_library.h"

using printjournal::formatted;

namespace {

constexpr int32_t kCollectedIds[] = {0, 2, 4, 5};
constexpr int32_t kFurtherIds[] = {6,  7,  8,  9,  10, 11, 12, 37, 38, 36, 13, 15, 16, 17,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 34, 35, 42};
constexpr const char* kSheetWriter = "sheetwriter.dll";

struct VersionString {
  const char* name;
  const char* tabs;
};
constexpr VersionString kStrings[] = {
    {"Comments", "\t\t\t"},      {"CompanyName", "\t\t"},     {"FileDescription", "\t"},
    {"FileVersion", "\t\t"},     {"InternalName", "\t\t"},    {"LegalCopyright", "\t\t"},
    {"OriginalFilename", "\t"},  {"ProductName", "\t\t"},     {"ProductVersion", "\t\t"},
};

// The nine strings of the file's version block, or the line that tells why
// there are none.
std::string version_lines(const char* file) {
  uint32_t error = 0, handle = 0;
  const uint32_t size = ExApi_GetFileVersionInfoSize(file, &handle, &error);
  if (size == 0) return "Not Install or Can't Collecting\n";
  std::string block(size, '\0');
  void* translation = nullptr;
  uint32_t length = 0;
  if (ExApi_GetFileVersionInfo(file, handle, size, block.data(), &error) == 0 ||
      ExApi_VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &translation, &length, &error) == 0 ||
      length < 4 || translation == nullptr)
    return "Can't Collecting\n";
  uint16_t pair[2];
  std::memcpy(pair, translation, sizeof pair);
  std::string lines;
  for (const VersionString& string : kStrings) {
    const std::string path = formatted("\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], string.name);
    void* value = nullptr;
    length = 0;
    if (ExApi_VerQueryValue(block.data(), path.c_str(), &value, &length, &error) != 0 && value != nullptr) {
      // The value is cut at its length: a value without its null is not read past.
      const std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
      lines += formatted("%s%s\"%.256s\"\n", string.name, string.tabs, text.c_str());
    } else {
      lines += formatted("%s%sCan't Collecting\n", string.name, string.tabs);
    }
  }
  return lines;
}

// A module of the table by its deliverable's file ("printplatform" is
// libprintplatform.so); the heading names it as the table does.
void emit_versions_of(LogTbl* table, int32_t id) {
  const char* name = table->context == nullptr ? nullptr : ExZqModGetName(table->context, id);
  if (name == nullptr || *name == '\0') return;
  printjournal::emit_version_section(table, kLogHeader, name, platform::os::library_file_name(name).c_str());
}

}  // namespace

namespace printjournal {

void emit_version_section(LogTbl* table, int32_t kind, const char* name, const char* file) {
  if (name == nullptr || *name == '\0') return;
  const std::string block = formatted("\n[File Version : %.256s]\n", name) + version_lines(file == nullptr ? name : file);
  int32_t error = 0;
  ZqLogFil_Emit(table, block.data(), static_cast<int32_t>(block.size()), kind, &error, 1);
}

}  // namespace printjournal

PRINTJOURNAL_API int32_t ZqLog_DllVersion(LogTbl* table) {
  if (table == nullptr) return 0;
  int32_t error = 0;
  if (ZqLogFil_Ready(table, kLogHeader, &error) != 1) return 0;
  const std::string& heading = printjournal::shift_jis("\n< 世代情報 >--------------------\n");
  ZqLogFil_Write(table, kLogHeader, heading.data(), static_cast<uint32_t>(heading.size()), &error);
  for (int32_t id : kCollectedIds) emit_versions_of(table, id);
  if ((table->flags & kLogCollectionMode) == 0) {
    for (int32_t id : kFurtherIds) emit_versions_of(table, id);
    printjournal::emit_version_section(table, kLogHeader, kSheetWriter, nullptr);
  }
  return 0;
}
