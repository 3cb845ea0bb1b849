#pragma once
// The --trace file: one "OUT <hex>" or "IN <hex>" line per report of the command
// channel, lowercase, appended and flushed line by line.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/common/le_bytes.h"

namespace tarvolin {

class TraceFile {
 public:
  // Opens path for appending; "" closes. False when the file cannot be opened
  // (tracing is then off).
  bool Open(const std::string& path);
  void Log(std::string_view direction, Bytes report);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::mutex mutex_;
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace tarvolin
