#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolin::test {

// How a child is started: environment changes on top of this process's own
// (which holds the test's private XDG folders), and text for its stdin.
struct ChildOptions {
  std::vector<std::pair<std::string, std::string>> set;  // name, value
  std::vector<std::string> unset;
  std::string input;          // written to stdin, then closed
  bool mergeStderr = false;   // stderr joins stdout in `out`, interleaved
  // A process group of its own, killed whole at the end: for a command that
  // leaves a child running (that child would keep the test's stderr open, and
  // ctest waits for it).
  bool ownGroup = false;
};

struct ChildResult {
  int exit = -1;  // exit code; 128 + signal number when killed; -1 when not started or not collected
  std::string out;
  std::string err;
};

// A command line written as one string, split at its spaces; single quotes
// group ('print screen') and may give an empty word (''). Nothing else is special.
std::vector<std::string> Words(const std::string& line);

// Runs argv[0] (a path, no shell, no PATH search) to its end.
ChildResult RunProgram(const std::vector<std::string>& argv, const ChildOptions& options = {});

// A child left running while the test talks to it; killed and reaped when the
// object goes away. stdout goes to `out` (empty: a pipe read with ReadLine),
// stderr to `err` (empty: inherited).
class BackgroundChild {
 public:
  explicit BackgroundChild(const std::vector<std::string>& argv, const std::filesystem::path& out = {},
                           const std::filesystem::path& err = {}, const ChildOptions& options = {});
  ~BackgroundChild();
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int sig);
  // The next line of stdout (pipe mode), or nothing when none comes in time.
  std::optional<std::string> ReadLine(int timeoutMs);
  // Exit status as in ChildResult (-1 when it cannot be collected); nothing while
  // it still runs after timeoutMs.
  std::optional<int> Wait(int timeoutMs);
  // Blocks until the child ends.
  int Wait();

 private:
  bool ownGroup_ = false;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace tarvolin::test
