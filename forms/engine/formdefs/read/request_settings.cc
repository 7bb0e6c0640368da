// The conversion settings of a read or write, built from the request and
// the header values the reader stored in it; the substitution characters
// are converted into the target code when the request asks for it.
#include <cstring>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"

namespace formdefs {
namespace {

// Checks the request and turns it into the settings that the conversion runs with: the code pair,
// the number forms, the substitution characters and the options. For a read it has to run after
// the header was read, because the file's code kind, number form, class and version are taken from
// there. The iconv context must already be set in the settings, since converting a substitution
// character uses it. Refusals are returned without being recorded, and may leave the settings
// partly filled.
constexpr uint8_t kOwnCodeKind = 128;
constexpr uint8_t kShiftJis = 4;
constexpr int32_t kIconvForbidden = -109;
constexpr int32_t kSjisToEucSingleShifts = 14;  // the iconv binding's type for Shift JIS to kind 7

// Converts one substitution character (1 or 2 Shift JIS bytes) into the
// target code kind: true when exactly `width` bytes come out.
bool convert_substitute(const FormDefRequest* request, ConvSettings* settings, const char* source, uint32_t width,
                        uint8_t* target, int32_t* refusal) {
  auto* context = static_cast<MiconvContext*>(settings->iconv_context);
  const auto* in = reinterpret_cast<const uint8_t*>(source);
  const uint8_t option = request->converter_option & 0x0F;
  const uint8_t mode = width == 1 ? 1 : 2;
  uint8_t out[8] = {};
  uint32_t produced = 0;
  int32_t result = -1;
  switch (request->target_code_kind) {
    case 0: result = sjistoebymk(in, width, out, sizeof out, &produced, 1, mode, nullptr, nullptr, option, context); break;
    case 1:
    case 2: result = sjistoebymk(in, width, out, sizeof out, &produced, 3, mode, nullptr, nullptr, option, context); break;
    case 3: result = sjistoeuc(in, width, out, sizeof out, &produced, 1, mode, nullptr, nullptr, option, context); break;
    case 5:
    // For these two kinds a single byte is taken over unchanged; only the two-byte character goes
    // through the converter.
    case 6:
      if (width == 1) {
        out[0] = in[0];
        produced = 1;
        result = 0;
      } else {
        result = sjistoucs2(in, width, out, sizeof out, &produced, mode, nullptr, nullptr,
                            request->target_code_kind == 5 ? 9 : 12);
      }
      break;
    case 7:
      if (option == 2) {
        *refusal = kIconvForbidden;
        return false;
      }
      result = miconv_conv(in, width, out, sizeof out, &produced, 1, mode, nullptr, nullptr, option,
                           kSjisToEucSingleShifts, context);
      break;
    default: return true;  // nothing converted
  }
  // The character must keep its width: a two-byte one that comes out as one or three bytes is
  // refused, and the target stays untouched.
  if (result < 0 || produced != width) return false;
  std::memcpy(target, out, width);
  return true;
}

}  // namespace

int32_t fcbuildsettings(const FormDefRequest* request, ConvSettings* settings, uint8_t direction, uint8_t parts) {
  const FormDefRequest& r = *request;
  if (r.skip_section25 > 1 || r.skip_section26 > 1 || direction > 3 || parts > 3 || r.keep_big_endian > 1)
    return kInvalidRequest;
  settings->skip_section25 = r.skip_section25;
  settings->skip_section26 = r.skip_section26;
  // Class 17 skips both sections whatever the request says.
  if (r.definition_class == 17) settings->skip_section25 = settings->skip_section26 = 1;
  settings->direction = direction;
  settings->parts = parts;
  settings->keep_big_endian = r.keep_big_endian;

  const bool own = r.target_code_kind == kOwnCodeKind;
  // Kind 7 is accepted as a target but not as the kind of a file.
  if (r.file_code_kind > 8 || r.file_code_kind == 7) return kInvalidRequest;
  if (!own && r.target_code_kind > 8) return kInvalidRequest;
  const uint8_t target = own ? r.file_code_kind : r.target_code_kind;
  // The file's kind is in the high four bits and the target in the low four: file kind 4 to target
  // 3 gives 0x43. With target 128 the file's kind stands in both halves, as in 0x44.
  settings->code_pair = static_cast<uint8_t>(r.file_code_kind << 4 | target);

  // Form 1 and kinds 0 to 2 require each other: kind 4 with form 1 is refused, and so is kind 1
  // with form 2.
  if ((r.file_number_form == 1) != (r.file_code_kind < 3) || r.file_number_form < 1 || r.file_number_form > 3)
    return kInvalidRequest;
  settings->source_number_form = r.file_number_form;
  if (r.target_number_form == 0) {
    if (direction == kWriteDirection) return kInvalidRequest;
    // Form 0 leaves the choice to this code. File kind 4 with form 3 gives 1 for target 1 and
    // stays 3 for target 5; file kind 1 has no form to carry over, so target 4 gets 2.
    settings->target_number_form = own                      ? r.file_number_form
                                   : r.target_code_kind < 3 ? 1
                                   : r.file_code_kind < 3   ? 2
                                                            : r.file_number_form;
  } else if (own) {
    // When the kind is kept, the file's form wins over the one requested.
    settings->target_number_form = r.file_number_form;
  } else {
    if (r.target_number_form > 3 || (r.target_number_form == 1) != (r.target_code_kind < 3)) return kInvalidRequest;
    settings->target_number_form = r.target_number_form;
  }

  if (r.single_substitute == nullptr || r.double_substitute == nullptr) return kInvalidRequest;
  // These pointers are borrowed from the request, so its strings must stay valid as long as the
  // settings are used.
  settings->single_substitute = r.single_substitute;
  settings->double_substitute = r.double_substitute;
  // The request gives the substitutes in Shift JIS, so a Shift JIS target needs no conversion.
  if ((r.option_flags & 2) != 0 && (settings->code_pair & 0x0F) != kShiftJis) {
    std::memset(settings->single_substitute_converted, 0, 4);
    std::memset(settings->double_substitute_converted, 0, 4);
    // This is the answer for a failed conversion; convert_substitute replaces it only when the
    // iconv binding is forbidden.
    int32_t refusal = kInvalidRequest;
    if (!convert_substitute(request, settings, r.single_substitute, 1, settings->single_substitute_converted,
                            &refusal) ||
        !convert_substitute(request, settings, r.double_substitute, 2, settings->double_substitute_converted,
                            &refusal)) {
      return refusal;
    }
    settings->single_substitute = reinterpret_cast<const char*>(settings->single_substitute_converted);
    settings->double_substitute = reinterpret_cast<const char*>(settings->double_substitute_converted);
  }
  settings->definition_class = r.definition_class;
  settings->version = r.version;
  settings->list_text_class = r.list_text_class;
  // The request's flags go into the high four bits and the converter option into the low four:
  // flags 2 and option 0x13 give 0x23. Flag bits above the lowest four are lost in the cast.
  settings->converter_options = static_cast<uint8_t>(r.option_flags << 4 | (r.converter_option & 0x0F));
  return 0;
}

}  // namespace formdefs
