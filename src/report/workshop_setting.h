// The workshop's name printed on every service report: the "Workshop" key of the "[Report]"
// section of workshop.ini, a text file in the folder that holds com.ini, written by hand or
// by the workshop's set-up:
//
//     [Report]
//     Workshop="Garage Smit, Utrecht"
#pragma once

#include <QString>

namespace rkx {

inline constexpr const char* kWorkshopFileName = "workshop.ini";

// The name, or an empty text when the file or the key is missing or unreadable: a report
// without the workshop's name is still a report.
QString ReadWorkshopName(const QString& folder);

}  // namespace rkx
