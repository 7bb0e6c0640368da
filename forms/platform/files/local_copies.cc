// A plain local path for a file that may be remote: the file is found and,
// when it is a URL or the caller asks for it, downloaded into a local
// folder under a unique temporary name or under its own name.
#include <cstring>
#include <string>

#include "forms/platform/files/local_files.h"
#include "forms/platform/files/path_forms.h"
#include "forms/platform/files/work_folder.h"
#include "forms/platform/text_services.h"
#include "platform/os/errors/windows_error.h"

using namespace printplatform::files;

namespace {

constexpr uint32_t kShareWrite = 2;
// The Windows create-new disposition: the copy must not replace an existing file, so every path
// below has to free the target name before the download.
constexpr uint32_t kCreateNew = 1;
constexpr uint32_t kNormalFile = 0x80;
// A target that keeps appearing under new unique names, or a folder full of
// look-alikes, ends the copy rather than looping without end.
constexpr int kMostAttempts = 100;

// The fixed inputs of one copy, shared by the helpers below. Only download and temporary_name
// write to the caller's error word; exists and remove use a throwaway one, so clean-up cannot
// overwrite the error of a failed download.
struct Copy {
  ExZqTbl* context;
  std::string source;        // the found path
  std::string folder;        // where the copy goes
  std::string extension;     // of the requested name
  uint32_t* error;

  bool download(const std::string& target) const {
    return ExZqFilDownLoad(context, source.c_str(), kShareWrite, kCreateNew, kNormalFile, target.c_str(), error) == 0;
  }
  bool exists(const std::string& name) const {
    char found[kZqPathBuffer];
    uint32_t ignored = 0;
    return probe(context, name, found, false, &ignored);
  }
  void remove(const std::string& name) const {
    uint32_t ignored = 0;
    ExZqFilUrlDeleteFile(context, name.c_str(), 0, &ignored);
  }
  bool same_name(const std::string& a, const std::string& b) const {
    return ExZqStrCompi(context, a.c_str(), b.c_str()) == 0;
  }
  // A new empty file with a unique name; false with the error set.
  bool temporary_name(const char* prefix, std::string& name) const {
    char made[kZqPathBuffer];
    if (ExZqFilGetTempFile(folder.c_str(), prefix, made, error) != 0) return false;
    name = made;
    return true;
  }
  // The name with its extension replaced by the requested one.
  std::string with_extension(const std::string& name) const {
    PathParts parts;
    split_path(name.c_str(), 1, parts);
    // With the requested extension "prt", "/tmp/ab12.tmp" becomes "/tmp/ab12.prt"; with none it
    // becomes "/tmp/ab12".
    return join_path(parts.folder.c_str(), parts.name.c_str(), extension.c_str());
  }
};

// -1 on a failure, 0 when the target appeared meanwhile (try again), 1 done.
int copy_to_unique_name(const Copy& copy, const char* prefix, bool keep_extension, std::string& target) {
  std::string placeholder;
  if (!copy.temporary_name(prefix, placeholder)) return -1;
  if (!keep_extension) {
    // The temporary file only served to obtain a unique name; it goes so that the download can
    // create the target under that name.
    copy.remove(placeholder);
    target = placeholder;
  } else {
    target = copy.with_extension(placeholder);
    // The name comparison comes first: a target equal to the placeholder does exist, as the
    // placeholder itself, and must not count as a collision.
    for (int attempt = 0; !copy.same_name(target, placeholder) && copy.exists(target); ++attempt) {
      std::string next;
      if (attempt == kMostAttempts || !copy.temporary_name(prefix, next)) {
        copy.remove(placeholder);
        if (attempt == kMostAttempts) *copy.error = platform::os::kErrorFileExists;
        return -1;
      }
      // The old placeholder goes only after the next one is made, so its name is still taken while
      // the new one is chosen.
      copy.remove(placeholder);
      placeholder = next;
      target = copy.with_extension(placeholder);
    }
    if (copy.same_name(target, placeholder)) copy.remove(placeholder);
  }
  const bool copied = copy.download(target);
  // A placeholder that differs from the target stays through the download to keep its name
  // reserved, and is removed whether or not the download worked.
  if (keep_extension && !copy.same_name(target, placeholder)) copy.remove(placeholder);
  if (copied) return 1;
  return *copy.error == platform::os::kErrorFileExists ? 0 : -1;
}

int32_t copy_under_prefix(const Copy& copy, const char* prefix, bool keep_extension, std::string& target) {
  // Only step 0, a target that appeared between the check and the download, leads to another
  // round; success and other failures end the loop at once.
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    const int step = copy_to_unique_name(copy, prefix, keep_extension, target);
    if (step != 0) return step == 1 ? 1 : -1;
  }
  *copy.error = platform::os::kErrorFileExists;
  return -1;
}

int32_t copy_under_own_name(const Copy& copy, const std::string& file_name, bool keep_extension,
                            std::string& target) {
  // file_name still carries its own extension, since the caller splits the found path with mode 0.
  target = join_path(copy.folder.c_str(), file_name.c_str(), nullptr);
  if (copy.exists(target)) copy.remove(target);
  if (keep_extension) target = copy.with_extension(target);
  return copy.download(target) ? 1 : -1;
}

// kCopyAlways overrides everything else. Under kCopyRemote a URL is copied, and so is a plain name
// when the context has a non-empty cgi_path, unless kFindWithoutParameters kept the parameters out
// of the search.
bool should_copy(ExZqTbl* context, const char* found, uint32_t options) {
  if (options & kCopyAlways) return true;
  if ((options & kCopyRemote) == 0) return false;
  if (ExZqFilUrlCheck(found) > 0) return true;
  if (options & kFindWithoutParameters) return false;
  const VuxPara* block = context->vux_para;
  return block != nullptr && block->cgi_path != nullptr && *block->cgi_path != '\0';
}

}  // namespace

// Gives 1 when a copy was made and `local` names it, 0 when `local` is simply the found path, and
// -1 on failure. Callers that delete the copy afterwards must do so only for 1, as for 0 the name
// is the found file itself.
PRINTPLATFORM_API int32_t ZqGetLocalFile(ExZqTbl* context, const char* const* folders, const char* name,
                                         const char* default_extension, char* found, const char* download_folder,
                                         const char* prefix, char* local, uint32_t options, uint32_t* error) {
  *error = 0;
  if (context == nullptr || name == nullptr || found == nullptr || local == nullptr) {
    *error = platform::os::kErrorInvalidParameter;
    return -1;
  }
  PathParts requested;
  if (!split_path(name, 1, requested)) {
    *error = platform::os::kErrorFilenameTooLong;
    return -1;
  }
  std::string to_find = name;
  // The default extension is added only to a name that has none: "form" with "prt" is searched as
  // "form.prt", while "form.txt" stays as it is. A name ending in a separator has an empty name
  // part and is left alone.
  if (!requested.name.empty() && requested.extension.empty() && default_extension != nullptr &&
      *default_extension != '\0')
    to_find += std::string(".") + default_extension;
  std::string list;
  for (const char* const* entry = folders; entry != nullptr && *entry != nullptr && **folders != '\0'; ++entry) {
    // The array, ended by a null pointer, becomes the single list ZqFindFile takes: "/a" and "/b"
    // give "/a;/b".
    if (!list.empty()) list += ExZqFilGetPathCode();
    list += *entry;
  }
  // ZqFindFile reports success as 1, not as the 0 used by most of the file services.
  if (ZqFindFile(context, list.c_str(), to_find.c_str(), found, options & ~kCopyWithExtension, error) != 1) return -1;
  if (!should_copy(context, found, options)) {
    // memmove allows `found` and `local` to be the same or overlapping buffers; the extra byte is
    // the terminator.
    std::memmove(local, found, std::strlen(found) + 1);
    return 0;
  }
  PathParts source;
  split_path(found, 0, source);
  PathParts wanted;
  // The extension comes from the name searched for, default included, and not from the found path.
  split_path(to_find.c_str(), 1, wanted);
  const Copy copy{context, found,
                  download_folder != nullptr && *download_folder != '\0' ? download_folder : system_temporary_folder(),
                  wanted.extension, error};
  const bool keep_extension = (options & kCopyWithExtension) != 0;
  std::string target;
  const int32_t result = prefix != nullptr && *prefix != '\0'
                             ? copy_under_prefix(copy, prefix, keep_extension, target)
                             : copy_under_own_name(copy, source.name, keep_extension, target);
  if (result != 1) return -1;
  if (!copy_text(target, local, kZqPathBuffer)) {
    *error = platform::os::kErrorFilenameTooLong;
    return -1;
  }
  return 1;
}
