// Structured append: one request's data spread over 2 to 16 QR Code symbols
// of one version, each carrying its position, the total and the parity.
#pragma once

#include <string>
#include <vector>

#include "forms/barcode/frame/request.h"

namespace barsymbols {

struct SeriesPlan {
  int32_t version = 0;               // of every member, as written in their descriptions
  std::vector<std::string> members;  // descriptions without the series field
};

// Plans the series: 0, or 17 when no version holds it, a fixed version is
// too small or there are fewer characters than members.
uint16_t SplitSeries(const TwoDCodeRequest& request, SeriesPlan& plan);
// The series version (1-based) for the request, or -1.
int32_t ChooseSeriesVersion(const TwoDCodeRequest& request);
// Member k's full description: the series field, then its own description.
std::string BuildSeriesDescription(const TwoDCodeRequest& request, const SeriesPlan& plan,
                                   int32_t k);

}  // namespace barsymbols
