// Writes a service report as an A4 PDF of one or two pages, laid out for printing in
// black and white. Needs a QGuiApplication (fonts).
#pragma once

#include <QString>
#include <string>

#include "connection/service_report.h"

namespace rkx {

struct ReportWrite {
    bool ok = false;
    std::string error;  // for the operator: what failed and where

    explicit operator bool() const { return ok; }
};

// The whole PDF goes to a temporary file beside `path` and replaces it only when
// complete; on a failure any earlier file at `path` stays as it was.
ReportWrite WriteServiceReportPdf(const ServiceReport& report, const QString& path);

// The pages the report takes (1 or 2); for the layout's own checks.
int ServiceReportPageCount(const ServiceReport& report);

}  // namespace rkx
