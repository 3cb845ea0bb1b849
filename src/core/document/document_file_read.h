#pragma once
// Reading a configuration file whole, with the outcomes the validation reports.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvolin {

// Reads the whole file into `data`. Returns kDocCheckOk (1); kDocCheckBad (0) for a
// path that does not exist, a file that is not regular, is 4 GiB or larger, shorter
// than a base block, or fails to read; kDocCheckCannotOpen (-2) when it cannot be
// opened; kDocCheckNoMemory (-3) when its bytes cannot be held.
int ReadDocumentBytes(const std::string& path, std::vector<std::uint8_t>& data);

}  // namespace tarvolin
