#pragma once
// Whole-file reads and atomic whole-file writes. A write goes to a temporary file
// in the target's folder, is flushed to disk and then renamed over the target, so
// a failed or interrupted write leaves the old file as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

// The whole file, or nothing when it cannot be opened or read, is not a regular
// file, or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         std::size_t maxBytes = 64u * 1024u * 1024u);

// Replaces (or creates) `path` with `bytes`. An existing file keeps its
// permission bits, a new one gets `newFileMode`; a symbolic link is followed and
// its target replaced. Returns false, with the old file untouched, on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         unsigned newFileMode = 0600);

}  // namespace tarvolin
