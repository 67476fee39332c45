// rkx-cli history: lists the restore points this computer keeps (and those the shared
// server brought), or writes one out as a mapping file, so that a restore is an export and
// a download.
//
//   rkx-cli history [--serial N] [--json]
//   rkx-cli history export POINT FILE.Rkx     (POINT: the id, or its first 8+ characters)
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "history/history_store.h"

namespace rkx::cli {

// `args` after "history"; the exit code.
int RunHistoryCommand(HistoryStore& store, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err);

std::string HistoryUsageText();

}  // namespace rkx::cli
