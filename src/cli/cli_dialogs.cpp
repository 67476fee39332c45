// Boxes answered without a person: questions by --force, everything else printed.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_session.h"
#include "settings/mapping_file.h"
#include "settings/utf8_path.h"

namespace rkx::cli {
namespace {

bool IsNewerNotice(MessageId id) {
    return id == MessageId::ControllerNewer || id == MessageId::FileNewer;
}

}  // namespace

BoxAnswer CliDialogs::showBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    const char* label = kind == BoxKind::Error     ? "error"
                        : kind == BoxKind::Warning ? "warning"
                                                   : "note";
    err_ << label << ": " << PrintableLine(message.text) << '\n';
    // The details keep their lines: a command to copy stands on a line of its own.
    std::istringstream detail(message.detail);
    for (std::string line; std::getline(detail, line);) {
        err_ << "  " << PrintableLine(line) << '\n';
    }
    // A question to go on: Cancel stops, unless the operator asked to force.
    if (buttons == BoxButtons::CancelIgnore) return force_ ? BoxAnswer::Ignore : BoxAnswer::Cancel;
    // The "newer" notices go on only when closed from the title bar.
    if (IsNewerNotice(message.id)) return force_ ? BoxAnswer::ClosedFromTitleBar : BoxAnswer::Ok;
    return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

}  // namespace rkx::cli
