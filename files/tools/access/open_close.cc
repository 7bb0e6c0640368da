// FU0FLOPN and FU0FLCLS: a file block opened and closed through the file
// manager. OPEN describes the file from the block: its organization and
// record lengths, and for a new indexed file the attributes of the header
// it was read from (FU0GETIX) or the keys of the command line.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/tools/access/file_request.h"
#include "platform/os/files/file.h"

namespace filetools {
namespace {

namespace os = platform::os;

constexpr uint8_t kHeaderFlagBlockRequest = 0x01;
constexpr uint8_t kHeaderFlagRecordsPerBlock = 0x02;
constexpr uint8_t kHeaderFlagWritePolicy = 0x80;
// Selects bits 3 to 6 of the header flags. The bit 0x80 only decides whether they are sent: flags
// 0x88 send 0x08.
constexpr uint32_t kWritePolicyBits = 0x78;
constexpr uint32_t kLongestPart = 254;
constexpr uint32_t kMostKeys = 126;
constexpr uint32_t kKeyPartError = 57;
constexpr uint32_t kTooManyKeysError = 65;
constexpr int32_t kUnicodeCodeSet = 4;
// Byte-order-mark kinds of a Unicode line sequential file.
constexpr uint32_t kNoMark = 0;
constexpr uint32_t kMarkUtf16Little = 4;
constexpr uint32_t kMarkUtf8 = 6;
constexpr uint32_t kMarkUtf16Big = 0x84;

// Any value other than these two counts as sequential, line sequential files included.
bool is_sequential(uint8_t organization) { return organization != kFileRelative && organization != kFileIndexed; }

// The low four bits of openMode hold the mode, the higher ones carry options. A fixed-length
// indexed file opened for input and not shared, with bit 0x08 clear in its organization, gets
// 0x0900, 0xC000, 0x80 and 0x80000, together 0x8C980.
uint32_t open_flags(const UtilityFileBlock* file) {
  uint8_t mode = file->openMode & 0x0F;
  uint32_t flags = 0;
  switch (mode) {
    case kOpenInput: flags = 0x0100 | 0x0800; break;
    // Exactly one of 0x10000 and 0x0200 goes with output, chosen by the replace option.
    case kOpenOutput: flags = 0x2000 | ((file->openMode & kOpenReplaceFile) ? 0x10000 : 0x0200); break;
    case kOpenExtend: flags = 0x2000 | 0x0100 | 0x0020; break;
    default:
      // Every remaining mode lands here; relative and indexed files get two more bits than
      // sequential ones.
      flags = 0x0100 | 0x0800 | 0x1000;
      if (!is_sequential(file->organization)) flags |= 0x0400 | 0x2000;
      break;
  }
  flags |= is_sequential(file->organization) ? 0x4000 : 0xC000;
  if ((file->organization & 0x08) || file->variableRecords == 1) flags |= 0x400000;
  if (!(file->openMode & kOpenShared)) flags |= 0x0080;
  return flags | 0x80000;
}

// The key parts of a new indexed file from the command line's key
// definitions; 0, or the utility error that stops the OPEN.
uint32_t parts_from_definitions(UtilityContext* context, UtilityFileBlock* file, std::vector<UtilityKeyPart>& parts) {
  uint32_t keys = 0;
  uint32_t parts_in_key = 0;
  // A negative count becomes 0, which yields no parts and no error; a count that is too large
  // stops at kMaxKeyParts.
  int32_t count = std::min(std::max(context->keyDefinitionCount, 0), kMaxKeyParts);
  auto refuse = [&](uint32_t error) {
    // Only the low four bits of the key's number are kept, so key 18 is reported as 2.
    file->errorKeyNumber = keys & 0x0F;
    return error;
  };
  for (int32_t i = 0; i < count; ++i) {
    const UtilityKeyDefinition& definition = context->keyDefinitions[i];
    // An offset beyond 16 bits would be cut to another, valid-looking place.
    if (definition.length > kLongestPart || definition.offset > 0xFFFF) return refuse(kKeyPartError);
    UtilityKeyPart part{};
    part.length = static_cast<uint8_t>(definition.length);
    if (definition.flags & kKeyDuplicates) part.flags |= kPartDuplicates;
    if (definition.flags & kKeyContinues) part.flags |= kPartContinues;
    // The national flag is dropped when the context's Unicode is big-endian.
    if ((definition.flags & kKeyNational) && context->unicodeBigEndian != 1) part.flags |= kPartNational;
    part.offsetLow = static_cast<uint8_t>(definition.offset);
    part.offsetHigh = static_cast<uint8_t>(definition.offset >> 8);
    parts.push_back(part);
    ++parts_in_key;
    // A part that continues leaves its key open; the first one that does not closes it and lets it
    // be counted.
    if (definition.flags & kKeyContinues) continue;
    if (parts_in_key > kLongestPart) return refuse(kKeyPartError);
    parts_in_key = 0;
    // The 127th key is refused, with 127 & 15 = 15 as the reported key number.
    if (++keys > kMostKeys) return refuse(kTooManyKeysError);
  }
  return 0;
}

// The byte-order mark the file manager is to expect of an existing
// Unicode line sequential file, read from its first bytes.
uint32_t mark_of_existing(const std::string& name, bool big_endian) {
  // The file is opened and closed again here, before the file manager opens it. If that fails, no
  // mark is returned and the OPEN that follows reports the trouble.
  os::FileHandle handle = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (handle == os::kInvalidFile) return kNoMark;
  uint8_t head[3] = {};
  uint32_t done = 0;
  bool read = os::file_read(handle, head, sizeof head, &done);
  os::file_close(handle);
  if (!read) return kMarkUtf16Little;
  // The UTF-8 mark is accepted in either byte order, but only when all three bytes were read.
  if (done == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return kMarkUtf8;
  // A UTF-16 mark counts only in the expected order: FF FE in a big-endian context gives kNoMark.
  if (done >= 2 && big_endian && head[0] == 0xFE && head[1] == 0xFF) return kMarkUtf16Big;
  if (done >= 2 && !big_endian && head[0] == 0xFF && head[1] == 0xFE) return kMarkUtf16Little;
  return kNoMark;
}

void describe_new_indexed_file(FileRequest& request, const UtilityFileBlock* file,
                               const std::vector<UtilityKeyPart>& parts) {
  request.number(kParmMaxRecord, file->headerMaxRecordLength);
  if (file->variableRecords == 1 && file->headerMinRecordLength != 0) {
    request.number(kParmMinRecord, file->headerMinRecordLength);
  }
  if (file->headerFlags & kHeaderFlagBlockRequest) {
    // One field holds either measure. A largeBlockSize of 10 means 10 records with flags 0x03, but
    // 10 bytes with flags 0x01.
    bool in_records = (file->headerFlags & kHeaderFlagRecordsPerBlock) != 0;
    request.number(in_records ? kParmBlockRecords : kParmBlockBytes, file->largeBlockSize);
  }
  if (file->headerBytes104[0] != 0) request.number(kParmModeOrCodeSet, file->headerBytes104[0]);
  if (file->headerBytes104[3] != 0) request.number(kParmCollating, file->headerBytes104[3]);
  // The parts go out as the raw array, so the layout of UtilityKeyPart is part of the request's
  // format and must not change by itself.
  request.bytes(kParmKeyList, static_cast<uint32_t>(parts.size() * sizeof(UtilityKeyPart)), parts.data());
  // For an organization of kFileIndexed, this and the growth value are never 0, because FU0FLOPN
  // has already filled in its defaults.
  request.number(kParmDefaultBlock, file->blockSize);
  request.number(kParmGrowth, file->headerWord40);
  // The header's own forms, both of them: the file manager keeps the last
  // form an OPEN gave as the default of the process, so a form left out
  // could be another file's.
  if (file->recordForm == 1 || file->recordForm == 2) request.number(kParmRecordCompression, file->recordForm);
  if (file->headerByte23 == 1 || file->headerByte23 == 2) request.number(kParmKeyCompression, file->headerByte23);
  if (file->headerFlags & kHeaderFlagWritePolicy)
    request.number(kParmHeaderFlags, file->headerFlags & kWritePolicyBits);
}

// The count is capped so that reading the parts stays inside the block's array.
uint32_t stored_part_count(const UtilityFileBlock* file) {
  return std::min<uint32_t>(file->keyPartCount, kMaxKeyParts);
}

}  // namespace
}  // namespace filetools

using namespace filetools;

// Returns 0 with the block marked open and its file id stored, or -1 with the reason in
// errorNumber. The steps build on each other: defaults, key parts, name, request, result, id.
int32_t FU0FLOPN(UtilityContext* context, UtilityFileBlock* file) {
  uint8_t organization = file->organization;
  bool output = (file->openMode & 0x0F) == kOpenOutput;
  if (organization == kFileRecordSequential || organization == kFileRelative || organization == kFileIndexed) {
    // Only zeros are replaced, so values read by FU0GETIX win. The defaults are written into the
    // block and remain there after the OPEN.
    if (file->headerMaxRecordLength == 0) file->headerMaxRecordLength = file->maxRecordLength;
    if (file->blockSize == 0) file->blockSize = 1024;
    if (file->headerWord40 == 0) file->headerWord40 = 16;
  }
  // Indexed, and any organization the block does not name otherwise.
  bool indexed_kind =
      organization != kFileRecordSequential && organization != kFileLineSequential && organization != kFileRelative;
  std::vector<UtilityKeyPart> parts;
  if (indexed_kind && output) {
    // Key parts already in the block take precedence; the command line's definitions serve only
    // when keyCount is 0.
    if (file->keyCount != 0) {
      parts.assign(file->keyParts, file->keyParts + stored_part_count(file));
    } else if (uint32_t error = parts_from_definitions(context, file, parts); error != 0) {
      file->errorNumber = error;
      return -1;
    }
  }
  int16_t length = file->fileNameLength;
  // The sign is tested first because a negative length would turn into a huge one in the cast. A
  // name as long as the whole field is refused too.
  if (length < 0 || static_cast<size_t>(length) >= sizeof file->fileName) {
    file->errorNumber = internal_failure(FileOperation::kOpen, kStepBuild);
    return -1;
  }
  std::string name(file->fileName, static_cast<size_t>(length));
  // The request carries the name in quotes, while mark_of_existing needs it without them.
  std::string quoted = "\"" + name + "\"";

  FileRequest request(context, kFnOpen);
  request.number(kParmOrganization, request_organization(file, true));
  request.bytes(kParmAssignName, static_cast<uint32_t>(quoted.size()), quoted.data());
  request.number(kParmOpenFlags, open_flags(file));
  switch (organization) {
    case kFileRecordSequential:
      request.number(kParmMaxRecord, file->maxRecordLength);
      request.number(kParmRecordForm, 2);
      break;
    case kFileRelative: request.number(kParmMaxRecord, file->maxRecordLength); break;
    case kFileLineSequential:
      request.number(kParmMaxRecord, file->maxRecordLength);
      request.number(kParmRecordForm, 1);
      break;
    default:
      if (output) {
        describe_new_indexed_file(request, file, parts);
      } else {
        // An indexed file that is not being created is described by the block's own parts; the
        // local `parts` is filled only for output.
        request.number(kParmMaxRecord, file->headerMaxRecordLength);
        request.bytes(kParmKeyList, stored_part_count(file) * sizeof(UtilityKeyPart), file->keyParts);
      }
      break;
  }
  if (context->codeSet == kUnicodeCodeSet && organization == kFileLineSequential) {
    // Output and an override skip the look at the file and always give kMarkUtf16Little.
    bool fixed_mark = file->bomOverride != 0 || output;
    request.number(kParmLineCodeSet,
                   fixed_mark ? kMarkUtf16Little : mark_of_existing(name, context->unicodeBigEndian == 1));
  }
  FmResultCode result = 0;
  FailedStep step{};
  // A request that could not be sent has a failed step instead of a result code, so only one that
  // was sent goes on to settle_result.
  if (!request.send(nullptr, result, step)) {
    file->errorNumber = internal_failure(FileOperation::kOpen, step);
    return -1;
  }
  if (settle_result(context, file, result, 0, FileOperation::kOpen, kStepUnmapped) != 0) return -1;
  uint32_t id_length = 0;
  uint8_t* id = nullptr;
  // The length is checked against the field before the id is copied and before its length is
  // narrowed to a byte.
  if (!request.answer_bytes(kParmFileId, id_length, id) || id_length > sizeof file->fileId) {
    file->errorNumber = internal_failure(FileOperation::kOpen, kStepAnswer);
    return -1;
  }
  // Assigned, not added, so an end-of-file mark from an earlier use of the block is cleared.
  file->openState = kStateOpen;
  file->fileIdLength = static_cast<uint8_t>(id_length);
  std::memcpy(file->fileId, id, id_length);
  return 0;
}

int32_t FU0FLCLS(UtilityContext* context, UtilityFileBlock* file) {
  FileRequest request(context, kFnClose);
  request.name_file(file, true);
  request.number(kParmCloseOptions, 0);
  FmResultCode result = 0;
  FailedStep step{};
  if (!request.send(nullptr, result, step)) {
    file->errorNumber = internal_failure(FileOperation::kClose, step);
    return -1;
  }
  // Saved first, because the next line overwrites the state that holds it.
  bool end_met = (file->openState & kStateEndMet) != 0;
  // Once the request was sent, the block counts as closed even if the result is an error; after a
  // failed send its state is unchanged.
  file->openState = kStateClosed;
  if (settle_result(context, file, result, 0, FileOperation::kClose, kStepKeyMemory) == 0) return 0;
  // Error 1 is what FU0FLERR gives for the end-of-file classes. When the end had already been met
  // by a record operation, the CLOSE counts as successful; otherwise the error stands.
  if (file->errorNumber == 1 && end_met) {
    file->errorNumber = 0;
    return 0;
  }
  return -1;
}
