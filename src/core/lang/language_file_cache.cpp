#include "core/lang/language_file_cache.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>

#include "core/platform/atomic_file.h"
#include "core/platform/ini_text.h"

namespace tarvolin {

namespace {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long mtimeSec = 0;
  long mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

struct CachedFile {
  FileStamp stamp;
  std::shared_ptr<const std::string> text;
};

// A leaf lock: nothing else is locked while it is held.
struct Cache {
  std::mutex mutex;
  std::map<std::string, CachedFile> files;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const std::string> CachedLanguageFileText(const std::string& path) {
  const auto stamp = StampOf(path);
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  if (stamp) {
    const auto it = cache.files.find(path);
    if (it != cache.files.end() && it->second.stamp == *stamp) return it->second.text;
    // The stamp is taken before the read: a file changed while it is read no
    // longer matches it, so the next lookup reads the file again.
    if (const auto bytes = ReadWholeFile(path)) {
      auto text = std::make_shared<const std::string>(DecodeIniBytes(*bytes).text);
      cache.files.insert_or_assign(path, CachedFile{*stamp, text});
      return text;
    }
  }
  cache.files.erase(path);
  return nullptr;
}

}  // namespace tarvolin
