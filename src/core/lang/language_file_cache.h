#pragma once
// The language files as last read, kept decoded in memory. A window refreshes a
// hundred captions at a time: each lookup costs one stat, and the file is read
// again only when its size, modification time or identity (device and inode, so
// a replacement by rename counts) differ from what was read. Safe from any
// thread; a text handed out stays valid while a newer one replaces it.
#include <memory>
#include <string>

namespace tarvolin {

// The decoded (UTF-8) text of the INI file at `path`; null when it is missing or
// cannot be read.
std::shared_ptr<const std::string> CachedLanguageFileText(const std::string& path);

}  // namespace tarvolin
