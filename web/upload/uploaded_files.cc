/*
 * Describes uploaded parts, writes them to files and deletes those files again, each as an entry
 * run through run_entry. Describing and writing find the part in the same way, by field name and
 * occurrence, but in two different lists. Each written file is recorded under its absolute path in
 * WBSUB_GENERATED_FILES, and deletion accepts only paths recorded there, so a file must be
 * generated before it can be deleted. On success the detailed code is copied to WBSUB_RESULT or
 * cleared, so a warning does not turn into a failure.
 */
#include "web/upload/uploaded_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/private_file.h"
#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/services/charcode.h"
#include "web/services/file_names.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"
#include "web/upload/absolute_path.h"

namespace websub {
namespace {

constexpr int32_t kSearchSize = 1024;
constexpr int32_t kFileNameSize = 256;
constexpr size_t kLongestPath = 1024;

bool unicode_program(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }

// The refusals of the N forms and the kind of the field name.
int32_t name_kind(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, bool national, char* kind) {
  // The kind is set before any refusal: 1 or 6 for a plain name and 3 or 7 for a national one, the
  // second of each pair in a Unicode program.
  const bool unicode = unicode_program(area);
  *kind = national ? (unicode ? '7' : '3') : (unicode ? '6' : '1');
  if (!national) return 0;
  if (!unicode && area->product_kind != '2') return entry_failure(work, area, WBSUB_NATIONAL_NOT_IN_PRODUCT);
  // The national space is fetched only while it is still 0. If that fails, the code is set
  // directly and the entry ends with -1.
  if (unicode && area->national_space == 0 && WBSUB_GET_NATIONAL_SPACE(work) != 0) {
    area->detailed_code = WBSUB_RUNTIME_INFO_MISSING;
    return -1;
  }
  return 0;
}

// The field name as the upload lists hold it; false after a failed
// conversion.
bool field_name(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string* name) {
  int32_t length = WBSUB_ITEM_LENGTH(work, work->WBSUB_SEARCH_DATA, kSearchSize, work->WBSUB_SEARCH_LENGTH, kind,
                                     WBSUB_NAME_NEGATIVE, WBSUB_NAME_TOO_LONG);
  name->assign(work->WBSUB_SEARCH_DATA, size_t(length));
  // Only kind 7 needs converting, from UCS-2 to UTF-8; names of the other kinds are compared byte
  // for byte as the program gave them.
  if (kind == '7' && length > 0) {
    // Two bytes of UCS-2 become at most three of UTF-8, so twice the length is enough: 10 bytes
    // are 5 characters and at most 15 bytes, in a buffer of 20.
    std::string converted(size_t(length) * 2, '\0');
    int32_t converted_length = 0;
    if (WBSUB_CONVERT_CHARCODE(work, work->WBSUB_SEARCH_DATA, length / 2, converted.data(),
                               int32_t(converted.size()), &converted_length, kUcs2ToUtf8, true) != 0) {
      // The conversion leaves its code in WBSUB_RESULT; it is moved to the detailed code so that
      // it remains the reason for the failure.
      if (work->WBSUB_RESULT != 0) area->detailed_code = work->WBSUB_RESULT;
      return false;
    }
    name->assign(converted.data(), size_t(converted_length));
  }
  WBSUB_TRACE(work, ("Search data is \"" + *name + "\"").c_str(), 3);
  return true;
}

// A count below one is reported but does not stop the search: count 0 looks for the first part.
int32_t occurrence(WBSUB_WORK_AREA* work) {
  if (work->WBSUB_SEARCH_COUNT >= 1) return work->WBSUB_SEARCH_COUNT;
  report_code(work, WBSUB_COUNT_BELOW_ONE);
  return 1;
}

// WBSUB_FILE_NAME as this system names the file (empty when blank);
// nothing when it cannot be converted.
std::optional<std::string> target_name(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  std::string name;
  // An empty name and no name are different results: callers refuse a blank name with a code of
  // its own, and return -1 when the conversion failed.
  if (!program_file_name(work, area, work->WBSUB_FILE_NAME, kFileNameSize, &name)) return std::nullopt;
  return name;
}

// The occurrence-th part of `list` named by WBSUB_SEARCH_DATA (null when
// none): false after a failed conversion of the name.
bool find_part(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_KEYED_LIST* list, char kind,
               WBSUB_KEYED_ENTRY** found) {
  int32_t n = occurrence(work);
  std::string name;
  if (!field_name(work, area, kind, &name)) return false;
  *found = keyed_list_find_key(list, name.data(), int32_t(name.size()), n);
  // A part with an empty value is still handed back through found, but the flag stays as the
  // caller set it, at '0'.
  if (*found && (*found)->value_length > 0) {
    work->WBSUB_SEARCH_FLAG = '1';
    WBSUB_TRACE(work, "Search data was found.", 3);
  }
  return true;
}

// Copies `text` into a blank-filled field of `size` bytes: the length kept,
// with `missing` when there is none and `cut` when it is longer.
int16_t copy_item(WBSUB_WORK_AREA* work, char* field, int32_t size, const char* text, int32_t length,
                  int32_t missing, int32_t cut) {
  // A missing code of 0 means that an absent text is no cause for a warning; the directory is
  // copied this way.
  if (text == nullptr || length <= 0) {
    if (missing != 0) report_code(work, missing);
    return 0;
  }
  // A longer text is cut and the call goes on: a name of 200 bytes in a field of 128 copies 128
  // bytes, returns 128 and reports the cut. Bytes after a shorter text keep the blanks put there
  // by the entry.
  if (length > size) {
    report_code(work, cut);
    length = size;
  }
  std::memcpy(field, text, size_t(length));
  WBSUB_TRACE(work, ("Searched data is \"" + std::string(text, size_t(length)) + "\"").c_str(), 3);
  return int16_t(length);
}

int32_t WBSUB_GET_UPLOADFILE_INFO_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind) {
  WBSUB_TRACE(work, "WBSUB_GET_UPLOADFILE_INFO_CMN start", 99);
  WBSUB_KEYED_ENTRY* found = nullptr;
  if (!find_part(work, area, area->WBSUB_UPLOAD_INFO, kind, &found)) return -1;
  if (found != nullptr) {
    WBSUB_UPLOAD_RECORD record;
    // The list holds the record as plain bytes, so it is copied into a local one before its
    // members are read. Each entry of this list must hold a whole record.
    std::memcpy(&record, found->value, sizeof record);
    // A negative length gets a warning and leaves the directory length at the 0 set by the entry,
    // while a length of 0 passes without one.
    if (record.directory_length < 0) {
      report_code(work, WBSUB_UPLOAD_NO_DIRECTORY);
    } else {
      work->WBSUB_UPLOAD_DIRECTORY_LENGTH =
          copy_item(work, work->WBSUB_UPLOAD_DIRECTORY, 128, record.directory, record.directory_length, 0,
                    WBSUB_UPLOAD_DIRECTORY_CUT);
    }
    work->WBSUB_UPLOAD_FILENAME_LENGTH = copy_item(work, work->WBSUB_UPLOAD_FILENAME, 128, record.base_name,
                                                   record.base_name_length, WBSUB_UPLOAD_NO_FILENAME,
                                                   WBSUB_UPLOAD_FILENAME_CUT);
    work->WBSUB_UPLOAD_CONTENT_TYPE_LENGTH =
        copy_item(work, work->WBSUB_UPLOAD_CONTENT_TYPE, 64, record.content_type, record.content_type_length,
                  WBSUB_UPLOAD_NO_CONTENT_TYPE, WBSUB_UPLOAD_CONTENT_TYPE_CUT);
    if (record.data_length != 0) {
      // The size is given as two 32-bit halves, the low one first: 5,242,880 bytes are stored as
      // 5242880 and 0.
      const auto size = uint64_t(int64_t(record.data_length));
      work->WBSUB_UPLOAD_FILE_SIZE[0] = uint32_t(size);
      work->WBSUB_UPLOAD_FILE_SIZE[1] = uint32_t(size >> 32);
    } else {
      // For an empty file the flag set by find_part is taken back, although its name and type have
      // been filled in.
      work->WBSUB_SEARCH_FLAG = '0';
    }
  }
  work->WBSUB_RESULT = area->detailed_code;
  WBSUB_TRACE(work, "WBSUB_GET_UPLOADFILE_INFO_CMN end", 99);
  return 0;
}

// Writes every byte of `data` to the new file `path`: 0, or the code.
// A failed write removes the partial file, so no cut upload is left that
// looks whole.
int32_t write_new_file(WBSUB_WORK_AREA* work, const std::string& path, const char* data, int32_t size) {
  using namespace platform::os;
  FileHandle file = private_file_create(path);
  // The system error must be read right after the failed create, before another call can change
  // it. An existing file is not overwritten and has its own code.
  if (file == kInvalidFile) return last_error() == EEXIST ? WBSUB_UPLOAD_FILE_EXISTS : WBSUB_UPLOAD_NOT_CREATED;
  bool written = private_file_write_at(file, 0, data, size_t(size));
  // The file is closed even after a failed write, so the handle is released, and a failed close
  // counts as a failed write.
  bool closed = private_file_close(file);
  if (!written || !closed) {
    file_delete(path);
    return WBSUB_UPLOAD_NOT_CREATED;
  }
  WBSUB_TRACE(work, ("Searched data size is " + std::to_string(size)).c_str(), 3);
  return 0;
}

int32_t WBSUB_GEN_UPLOADFILE_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind) {
  WBSUB_TRACE(work, "WBSUB_GEN_UPLOADFILE_CMN start", 99);
  WBSUB_KEYED_ENTRY* found = nullptr;
  if (!find_part(work, area, area->WBSUB_UPLOAD_DATA, kind, &found)) return -1;
  // A part that is absent or empty is no failure: no file is made, the flag stays '0' and the
  // result is 0. The target name is not even looked at, so a blank one goes unreported here.
  if (found == nullptr || found->value_length == 0) {
    work->WBSUB_RESULT = area->detailed_code;
    return 0;
  }
  std::optional<std::string> target = target_name(work, area);
  if (!target) return -1;
  if (target->empty()) return entry_failure(work, area, WBSUB_UPLOAD_NO_FILE_NAME);
  if (int32_t code = write_new_file(work, *target, found->value, found->value_length); code != 0) {
    return entry_failure(work, area, code);
  }
  std::optional<std::string> path = lexical_absolute_path(*target);
  if (!path || path->size() > kLongestPath) return entry_failure(work, area, WBSUB_UPLOAD_PATH_NOT_RECORDED);
  // The reference makes the assignment below store the new list in the area, where later calls
  // find it.
  WBSUB_KEYED_LIST*& files = area->WBSUB_GENERATED_FILES;
  if (files == nullptr && (files = keyed_list_create()) == nullptr) {
    return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
  }
  // The path is the key and the value is empty, as the list only has to answer whether a path was
  // generated.
  if (keyed_list_append(files, path->data(), int32_t(path->size()), "", 0) != 0) {
    return entry_failure(work, area, WBSUB_UPLOAD_PATH_NOT_RECORDED);
  }
  work->WBSUB_RESULT = area->detailed_code;
  WBSUB_TRACE(work, "WBSUB_GEN_UPLOADFILE_CMN end", 99);
  return 0;
}

// The order of the checks decides which code the program sees: a blank name comes first, then the
// absence of generated files, and a name that failed to convert last.
int32_t delete_uploaded(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  std::optional<std::string> target = target_name(work, area);
  if (target && target->empty()) return entry_failure(work, area, WBSUB_UPLOAD_NO_FILE_NAME);
  if (target) WBSUB_TRACE(work, ("Specified filename is \"" + *target + "\"").c_str(), 3);
  WBSUB_KEYED_LIST*& files = area->WBSUB_GENERATED_FILES;
  if (files == nullptr) return entry_failure(work, area, WBSUB_UPLOAD_NOT_GENERATED);
  if (!target) return -1;
  // The path is built exactly as when it was recorded, so "a.bin" and "./a.bin" name the same
  // entry as long as the current directory is the same.
  std::optional<std::string> path = lexical_absolute_path(*target);
  if (!path || path->size() > kLongestPath) return entry_failure(work, area, WBSUB_UPLOAD_NOT_DELETED);
  if (keyed_list_find_key(files, path->data(), int32_t(path->size()), 1) == nullptr) {
    return entry_failure(work, area, WBSUB_UPLOAD_NOT_GENERATED);
  }
  // The file goes before its entry, so a failed deletion leaves the entry in place and the program
  // can try again.
  if (!platform::os::file_delete(*path)) {
    WBSUB_TRACE(work, ("GetLastError returns \"" + std::to_string(platform::os::last_error()) + "\"").c_str(), 99);
    WBSUB_TRACE(work, " 2 : File not exist , 32 : File is opend", 99);
    return entry_failure(work, area, WBSUB_UPLOAD_NOT_DELETED);
  }
  if (keyed_list_delete_key(files, path->data(), int32_t(path->size()), 1) != 0) {
    return entry_failure(work, area, WBSUB_UPLOAD_NOT_GENERATED);
  }
  if (keyed_list_has_entries(files) == 0) {
    WBSUB_TRACE(work, "Uploaded file PBlock is destroied", 99);
    keyed_list_destroy(files);
    // The pointer must be cleared with the list: a later deletion then stops at the null check,
    // and a later upload starts a new list.
    files = nullptr;
  }
  return 0;
}

}  // namespace

int32_t upload_info_entry(WBSUB_WORK_AREA* work, const char* name, bool national) {
  return run_entry(work, name, [national](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    // Lengths and flag are reset before the first check, so a program that reads them after a
    // failure does not see those of an earlier call.
    w->WBSUB_UPLOAD_DIRECTORY_LENGTH = 0;
    w->WBSUB_UPLOAD_FILENAME_LENGTH = 0;
    w->WBSUB_UPLOAD_CONTENT_TYPE_LENGTH = 0;
    w->WBSUB_SEARCH_FLAG = '0';
    if (area->WBSUB_UPLOAD_INFO == nullptr) return entry_failure(w, area, WBSUB_UPLOAD_NONE);
    std::memset(w->WBSUB_UPLOAD_DIRECTORY, ' ', sizeof w->WBSUB_UPLOAD_DIRECTORY);
    std::memset(w->WBSUB_UPLOAD_FILENAME, ' ', sizeof w->WBSUB_UPLOAD_FILENAME);
    std::memset(w->WBSUB_UPLOAD_CONTENT_TYPE, ' ', sizeof w->WBSUB_UPLOAD_CONTENT_TYPE);
    char kind = 0;
    if (name_kind(w, area, national, &kind) != 0) return -1;
    int32_t result = WBSUB_GET_UPLOADFILE_INFO_CMN(w, area, kind);
    if (result == 0) area->detailed_code = 0;  // warnings stay in WBSUB_RESULT
    return result;
  });
}

int32_t generate_upload_entry(WBSUB_WORK_AREA* work, const char* name, bool national) {
  return run_entry(work, name, [national](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    w->WBSUB_SEARCH_FLAG = '0';
    // With no upload list the entry fails, unlike a name that is missing from an existing list,
    // which returns 0 with flag '0'.
    if (area->WBSUB_UPLOAD_DATA == nullptr) return entry_failure(w, area, WBSUB_UPLOAD_NONE);
    char kind = 0;
    if (name_kind(w, area, national, &kind) != 0) return -1;
    int32_t result = WBSUB_GEN_UPLOADFILE_CMN(w, area, kind);
    if (result == 0) area->detailed_code = 0;
    return result;
  });
}

// The deletion does not write the search flag, so the program still sees the one left by the call
// before.
int32_t delete_uploaded_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_DEL_UPLOADEDFILE", &delete_uploaded);
}

}  // namespace websub
