/*
 * Turns the choices held in a CommandRequest into an argument vector for one file command.
 * build_argument_vector writes the command name and each option into its own fixed area of the
 * request, then stores pointers to those areas in the request's argument list. AreaWriter guards
 * the option areas, and the helpers for sort keys and the input option write through it. Where a
 * text does not fit or a sort key is unusable, problem() empties the vector and hands back a
 * message number, a caption and sometimes the offending text.
 */
#include "files/tools/window/dialogs/argument_vectors.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/keys/sort_attributes.h"

namespace filetoolwin {
namespace {

// Caption texts of the fields a problem names.
constexpr int32_t kFileNameText = 165;
constexpr int32_t kIndexKeysText = 305;
constexpr int32_t kSortKeysText = 265;
constexpr int32_t kConversionItemsText = 329;
// This caption and the next two are compared with the request's choices or list entries, not
// reported as the field of a problem.
constexpr int32_t kDescendingText = 96;
constexpr int32_t kUnicodeText = 358;
constexpr int32_t kBigEndianText = 366;

// Text written into a fixed area: whatever does not fit leaves the area
// empty and the writer failed, so nothing is ever written past it.
class AreaWriter {
 public:
  // The area needs room for at least the terminator, which is written at once, so an unused writer
  // leaves an empty text.
  AreaWriter(char* area, size_t capacity) : area_(area), capacity_(capacity) { area_[0] = '\0'; }
  AreaWriter& add(std::string_view text) {
    // The extra 1 keeps room for the terminator: with a capacity of 8 and 5 characters used, 2
    // more fit (5+2+1 = 8) and 3 do not. Failure is lasting, so a later short piece cannot slip in
    // after a lost one, and a chain of add() calls needs one ok() at its end.
    if (failed_ || used_ + text.size() + 1 > capacity_) {
      failed_ = true;
      area_[0] = '\0';
      return *this;
    }
    std::memcpy(area_ + used_, text.data(), text.size());
    used_ += text.size();
    area_[used_] = '\0';
    return *this;
  }
  bool ok() const { return !failed_; }

 private:
  char* area_;
  size_t capacity_;
  size_t used_ = 0;
  bool failed_ = false;
};

// Takes the capacity from the array type, so it cannot disagree with the area; a plain pointer
// does not compile here.
template <size_t N>
AreaWriter writer(char (&area)[N]) {
  return AreaWriter(area, N);
}

// One sort key list entry ("PIC X(),0,8,Ascending") as "(0,8,ASC,ACND)";
// false for an entry not of that form.
bool add_sort_key(AreaWriter& out, std::string_view entry, bool unicode, const std::string& descending) {
  std::string_view fields[4];
  // Cuts at the first three commas; whatever follows the third, further commas included, becomes
  // the fourth field. Fewer than three commas refuse the entry.
  for (int i = 0; i < 3; ++i) {
    size_t comma = entry.find(',');
    if (comma == std::string_view::npos) return false;
    fields[i] = entry.substr(0, comma);
    entry.remove_prefix(comma + 1);
  }
  fields[3] = entry;
  int row = sort_attribute_row(fields[0]);
  if (row < 0 || fields[1].empty() || fields[2].empty()) return false;
  std::string_view type = sort_attributes()[static_cast<size_t>(row)].type_word;
  // The UCS type word is passed on only with the Unicode code set; with another choice, or none,
  // the same key is sorted as ASC.
  if (type == "UCS" && !unicode) type = "ASC";
  out.add("(").add(fields[1]).add(",").add(fields[2]).add(",").add(type).add(",");
  // Only an exact match with the descending caption reverses the order; any other text, even an
  // empty one, gives ACND.
  out.add(fields[3] == descending ? "RVRS" : "ACND").add(")");
  // True means the entry was well formed, not that it fitted; the caller learns that from the
  // writer's ok().
  return true;
}

// Clears the count and the first pointer so that a failed request cannot be run with arguments
// left from an earlier build.
VectorResult problem(CommandRequest& request, int32_t message, int32_t caption_text, std::string detail = {}) {
  request.argument_count = 0;
  request.arguments[0] = nullptr;
  return VectorResult{false, VectorProblem{message, caption_text, std::move(detail)}};
}

}  // namespace

const char* command_name(CommandKind kind) {
  switch (kind) {
    case CommandKind::kRecover: return "FU1RCOV";
    case CommandKind::kLoad: return "FU1LOAD";
    case CommandKind::kUnload: return "FU1ULOAD";
    case CommandKind::kAttributes: return "FU1ATTR";
    case CommandKind::kBrowse: return "FU1BROWS";
    case CommandKind::kEdit: return "FU1EDIT";
    case CommandKind::kPrint: return "FU1PRINT";
    case CommandKind::kSort: return "FU1SORT";
    case CommandKind::kReorganize: return "FU1REORG";
    case CommandKind::kConvert: return "FU1CONV";
    case CommandKind::kCopy: return "FU1COPY";
    case CommandKind::kDelete: return "FU1DELET";
    case CommandKind::kMove: return "FU1MOVE";
    case CommandKind::kExtend: return "FU1EXTND";
  }
  return "";
}

// Null means the choice has no code set word, and the caller then leaves out the -k option
// altogether.
const char* code_set_word(int32_t code_set_text) {
  switch (code_set_text) {
    case 315: return "sjis";
    case 316: return "ebcdick";
    case 317: return "ebcdica";
    case kUnicodeText: return "unicode";
    default: return nullptr;
  }
}

// An indexed file gives just "-iI", without format or length. Otherwise organization "S", format
// "v" and length "80" give "-iSv(80)", and an empty length drops the parentheses.
bool build_input_option(CommandRequest& request) {
  AreaWriter out = writer(request.input_option);
  out.add("-i").add(request.input_organization);
  if (std::strcmp(request.input_organization, "I") != 0) {
    out.add(request.input_format);
    if (request.input_length[0] != '\0') out.add("(").add(request.input_length).add(")");
  }
  return out.ok();
}

VectorResult build_argument_vector(CommandKind kind, CommandRequest& request, const ConversionChoice& conversion) {
  // The letters and lengths are short areas of their own; a terminator is
  // put at their ends so that nothing is read past them.
  for (char* letters : {request.input_organization, request.input_format, request.input_length,
                        request.output_organization, request.output_format, request.output_length}) {
    letters[kLetterSize - 1] = '\0';
  }
  request.input_path[kPathSize - 1] = '\0';
  request.output_path[kPathSize - 1] = '\0';
  std::vector<char*> arguments;
  // The name goes into the work text, which holds nothing the command needs.
  std::strncpy(request.work_text, kind == CommandKind::kRecover ? "FU1RCVRY" : command_name(kind), kWorkTextSize - 1);
  // The vector points into the request itself, so the request must stay in place and unchanged for
  // as long as the arguments are used.
  arguments.push_back(request.work_text);

  bool takes_code_set = kind == CommandKind::kBrowse || kind == CommandKind::kEdit || kind == CommandKind::kExtend ||
                        kind == CommandKind::kPrint || kind == CommandKind::kSort || kind == CommandKind::kConvert ||
                        kind == CommandKind::kLoad;
  if (takes_code_set && code_set_word(request.code_set_text) != nullptr) {
    AreaWriter out = writer(request.code_set_option);
    out.add("-k").add(code_set_word(request.code_set_text));
    // Byte order counts only for Unicode, giving "-kunicode,BE"; any other order adds nothing.
    if (request.code_set_text == kUnicodeText && request.byte_order_text == kBigEndianText) out.add(",BE");
    arguments.push_back(request.code_set_option);
  }
  auto output_option = [&]() {
    AreaWriter out = writer(request.output_option);
    return out.add("-o").add(request.output_path).ok();
  };

  switch (kind) {
    case CommandKind::kBrowse:
    case CommandKind::kEdit:
    case CommandKind::kExtend:
    case CommandKind::kPrint:
      build_input_option(request);
      arguments.push_back(request.input_option);
      break;
    case CommandKind::kSort: {
      build_input_option(request);
      arguments.push_back(request.input_option);
      if (!output_option()) return problem(request, 1003, kFileNameText, request.output_path);
      arguments.push_back(request.output_option);
      AreaWriter out = writer(request.sort_option);
      out.add("-s");
      bool unicode = request.code_set_text == kUnicodeText;
      // List entries carry the order as caption text, so it is compared with the caption in its
      // ANSI form.
      std::string descending = caption_ansi(kDescendingText);
      std::vector<std::string> keys = read_key_list(request.sort_keys);
      // An empty list has its own message, 1002; a malformed entry or an overflow gives 1003.
      if (keys.empty()) return problem(request, 1002, kSortKeysText);
      for (const std::string& key : keys) {
        if (!add_sort_key(out, key, unicode, descending)) return problem(request, 1003, kSortKeysText, key);
      }
      // One check after the loop is enough, because a writer that failed on any key stays failed.
      if (!out.ok()) return problem(request, 1003, kSortKeysText);
      arguments.push_back(request.sort_option);
      break;
    }
    case CommandKind::kConvert: {
      if (!output_option()) return problem(request, 1003, kFileNameText, request.output_path);
      arguments.push_back(request.output_option);
      AreaWriter out = writer(request.conversion_option);
      out.add(conversion.text_to_sequential ? "-cb" : "-ct");
      switch (conversion.layout) {
        case ConversionLayout::kMixed: out.add(conversion.items); break;
        case ConversionLayout::kAllUcs2: out.add("allucs2"); break;
        case ConversionLayout::kAllUtf8: out.add("allutf8"); break;
        case ConversionLayout::kAllCharacters: out.add("allchar"); break;
        case ConversionLayout::kAllHexadecimal: out.add("alltxtbin"); break;
      }
      if (!out.ok()) return problem(request, 1003, kConversionItemsText);
      arguments.push_back(request.conversion_option);
      break;
    }
    case CommandKind::kLoad: {
      AreaWriter input = writer(request.input_option);
      // The sequential side of a load is fixed as "Sv"; only its length comes from the request.
      input.add("-iSv");
      if (request.input_length[0] != '\0') input.add("(").add(request.input_length).add(")");
      arguments.push_back(request.input_option);
      AreaWriter out = writer(request.output_description);
      // Extending an indexed file keeps its own format: the dialog disables
      // and clears the format controls then, so no letter goes with it.
      bool indexed = std::strcmp(request.output_organization, "I") == 0;
      out.add("-d").add(request.output_organization);
      if (!(indexed && request.extend != 0)) out.add(request.output_format);
      if (request.output_length[0] != '\0') out.add("(").add(request.output_length).add(")");
      if (indexed && request.extend == 0) {
        // Each key follows its own "k", with no other separator, and only when the indexed file is
        // not being extended.
        for (const std::string& key : read_key_list(request.index_keys)) out.add("k").add(key);
      }
      if (!out.ok()) return problem(request, 1003, kIndexKeysText);
      arguments.push_back(request.output_description);
      if (!output_option()) return problem(request, 1003, kFileNameText, request.output_path);
      arguments.push_back(request.output_option);
      if (request.extend != 0) {
        // Static because the vector still points to it after the return, and an array because the
        // arguments are char*, not const char*.
        static char extend_option[] = "-e";
        arguments.push_back(extend_option);
      }
      break;
    }
    case CommandKind::kUnload: {
      build_input_option(request);
      arguments.push_back(request.input_option);
      AreaWriter out = writer(request.output_description);
      out.add("-dSv");
      if (request.output_length[0] != '\0') out.add("(").add(request.output_length).add(")");
      arguments.push_back(request.output_description);
      if (!output_option()) return problem(request, 1003, kFileNameText, request.output_path);
      arguments.push_back(request.output_option);
      break;
    }
    case CommandKind::kReorganize:
    case CommandKind::kCopy:
    case CommandKind::kMove:
      if (!output_option()) return problem(request, 1003, kFileNameText, request.output_path);
      arguments.push_back(request.output_option);
      break;
    case CommandKind::kRecover:
    case CommandKind::kAttributes:
    case CommandKind::kDelete:
      break;
  }
  // The input path follows all options.
  arguments.push_back(request.input_path);
  // The recovery takes its indexed file first and its sequential file last.
  if (kind == CommandKind::kRecover) arguments.push_back(request.output_path);
  request.argument_count = static_cast<int32_t>(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) request.arguments[i] = arguments[i];
  // The null entry is not counted. The longest vector, an extending load with a code set, has
  // seven arguments, so the array needs at least eight places.
  request.arguments[arguments.size()] = nullptr;
  return VectorResult{true, {}};
}

}  // namespace filetoolwin
