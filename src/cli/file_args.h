#pragma once
// Files named on the command line: one rule for replacing them and one check
// before reading them, so every command says the same about the same mistake.
#include <string>

#include "cli/cli_context.h"

namespace tarvolin::cli {

// Whether a command may write `path`: false after Fail() (exit 1) when something
// already stands there and `force` was not given.
bool MayReplace(CliContext& ctx, const std::string& path, bool force);

// Whether `path` can be read as a file: false after Fail() (exit 1) naming the
// cause: no such file, no permission, or not a regular file (a FIFO or a device
// would block the reader or never end).
bool CheckInputFile(CliContext& ctx, const std::string& path);

}  // namespace tarvolin::cli
