// The steps of a whole medium: the access table, the tables converted from
// the definition, the positions; a failure releases everything built.
#include "forms/engine/media/medium_build.h"

#include "forms/engine/media/medium_scan.h"

namespace formengine::media {
namespace {

PMACSTBL* finish(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s, bool user, MediumError* error) {
  if (convert_definition(t, d, s, error) != 0) {
    release_medium(t, user);
    return nullptr;
  }
  if (convert_positions(t) != 0) {
    *error = {-1, kNoPositionMemory};
    release_medium(t, user);
    return nullptr;
  }
  reset_scan(t);
  return t;
}

}  // namespace

PMACSTBL* build_file_medium(ExZqTbl* context, const char* path, const ReadCodes& codes,
                            const ConversionSession& session, MediumError* error) {
  PMACSTBL* t = create_access_table();
  if (t == nullptr) {
    *error = {-1, kNoAccessTable};
    return nullptr;
  }
  DefinitionView definition(nullptr, 0);
  if (PMedFcRead(t, context, path, codes, &definition, error) != 0) {
    release_medium(t, true);
    return nullptr;
  }
  return finish(t, definition, session, false, error);
}

PMACSTBL* build_user_medium(const DefinitionView& definition, const ConversionSession& session, MediumError* error) {
  PMACSTBL* t = create_access_table();
  if (t == nullptr) {
    *error = {-1, kNoAccessTable};
    return nullptr;
  }
  return finish(t, definition, session, true, error);
}

}  // namespace formengine::media
