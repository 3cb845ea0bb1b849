/*
 * Starts child programs for the tests through posix_spawn and collects their output and exit
 * status. RunProgram runs one child to its end: it wires three pipes, spawns, passes data both
 * ways in Exchange, then reaps the child. BackgroundChild keeps a child running instead, and its
 * calls share the process id, the stored exit status and the text read but not yet returned. Both
 * start through Spawn, which builds the environment, signal defaults and process group, and both
 * turn the raw wait status into one number with ExitStatus.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace tarvolin::test {
namespace {

// This process's environment with the overrides applied.
std::vector<std::string> ChildEnvironment(const ChildOptions& options) {
  // Compares the whole name before the first '=', so overriding PATH leaves an entry such as
  // PATH_EXTRA alone.
  auto overridden = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    return std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
           std::any_of(options.set.begin(), options.set.end(), [&](const auto& s) { return s.first == name; });
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) env.emplace_back(*e);
  }
  // Added after the inherited entries are filtered, so a name in both `unset` and `set` ends up
  // set, and no name taken from `set` is also there with its inherited value.
  for (const auto& [name, value] : options.set) env.push_back(name + "=" + value);
  return env;
}

// The result points into `strings`, which must outlive it and stay unchanged; the closing null is
// the end mark that posix_spawn needs for argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// posix_spawn with the given file actions; SIGPIPE back to default in the child
// even when this process ignores it. -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const ChildOptions& options, posix_spawn_file_actions_t* actions) {
  if (argv.empty()) return -1;
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  // An ignored signal stays ignored across exec, and RunProgram ignores SIGPIPE in this process
  // when it has input to send.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  // Group 0 means a new group whose id is the child's own pid, which is what lets ~BackgroundChild
  // address the group as -pid_.
  if (options.ownGroup) {
    ::posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  ::posix_spawnattr_setflags(&attr, flags);
  pid_t pid = -1;
  // The pointer arrays are temporaries that live until this call returns; the strings they point
  // to are held by `args` and `env`.
  if (::posix_spawn(&pid, args[0].c_str(), actions, &attr, Pointers(args).data(), Pointers(env).data()) != 0) {
    pid = -1;
  }
  ::posix_spawnattr_destroy(&attr);
  return pid;
}

// A child that exits with 3 gives 3; one killed by SIGKILL (9) gives 128 + 9 = 137.
int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// A pipe whose ends close themselves.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps the child from inheriting the parent's ends: holding the write end of
    // its own stdin, it would never see end of file there. The copies made by dup2 in the child
    // don't carry the flag.
    if (::pipe2(fd, O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
  }
  ~Pipe() {
    CloseEnd(0);
    CloseEnd(1);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return fd[0] >= 0; }
  void CloseEnd(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
};

// Feeds `input` to `in` and drains `out` and `err` (either may be -1) until
// both reach end of file; all at once, so no side waits on a full pipe.
void Exchange(Pipe& in, Pipe& out, Pipe* err, const std::string& input, ChildResult& result) {
  std::size_t written = 0;
  // Closing at once gives the child end of file on stdin. Otherwise the write end is made
  // non-blocking, so a write larger than the pipe's free room returns a partial count instead of
  // stalling while the child waits for its output to be read.
  if (input.empty()) in.CloseEnd(1);
  else ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
  for (;;) {
    // poll skips entries with a negative descriptor, so closed ends and an absent `err` can keep
    // their slots.
    pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err ? err->fd[0] : -1, POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    if (fds[0].fd < 0 && fds[1].fd < 0) break;
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up may come alone, and only the read
      // returning 0 closes the end and lets the loop finish.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      else if (i == 0) out.CloseEnd(0);
      else err->CloseEnd(0);
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t n = ::write(in.fd[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n <= 0 || written == input.size()) in.CloseEnd(1);  // done, or the child stopped reading
    }
  }
}

}  // namespace

// The input a 'b c' '' gives three words: a, b c and an empty one. `inWord` is separate from
// `word` being empty so that '' counts, while a run of spaces adds nothing. Quotes inside a word
// join it: x'y z' is xy z.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : line) {
    if (c == '\'') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

ChildResult RunProgram(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildResult result;
  Pipe in, out, err;
  if (!in.ok() || !out.ok() || !err.ok()) return result;
  // A child that leaves its input unread must not end this process.
  if (!options.input.empty()) ::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, options.mergeStderr ? out.fd[1] : err.fd[1], 2);
  const pid_t pid = Spawn(argv, options, &actions);
  ::posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies now. While this process still held the write ends of stdout and
  // stderr, Exchange would never reach end of file on them.
  in.CloseEnd(0);
  out.CloseEnd(1);
  err.CloseEnd(1);
  if (pid < 0) return result;
  if (options.mergeStderr) err.CloseEnd(0);
  Exchange(in, out, options.mergeStderr ? nullptr : &err, options.input, result);
  int raw = 0;
  pid_t waited = -1;
  while ((waited = ::waitpid(pid, &raw, 0)) < 0 && errno == EINTR) {
  }
  // Without a collected status nothing is known of how the child ended.
  result.exit = waited == pid ? ExitStatus(raw) : -1;
  return result;
}

BackgroundChild::BackgroundChild(const std::vector<std::string>& argv, const std::filesystem::path& out,
                                 const std::filesystem::path& err, const ChildOptions& options)
    : ownGroup_(options.ownGroup) {
  Pipe pipe;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out.empty()) {
    if (!pipe.ok()) return;
    ::posix_spawn_file_actions_adddup2(&actions, pipe.fd[1], 1);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (!err.empty()) ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_ = Spawn(argv, options, &actions);
  ::posix_spawn_file_actions_destroy(&actions);
  // The object takes over the read end, and -1 keeps Pipe's destructor from closing it. The write
  // end does close on return, so ReadLine can see end of file once no child process holds it.
  if (out.empty()) {
    out_ = pipe.fd[0];
    pipe.fd[0] = -1;
  }
}

BackgroundChild::~BackgroundChild() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // Done even when the child itself has already been reaped, since processes it left behind stay
  // in its group.
  if (pid_ > 0 && ownGroup_) ::kill(-pid_, SIGKILL);
  if (out_ >= 0) ::close(out_);
}

void BackgroundChild::Signal(int sig) {
  // Once the status is collected the system may give the pid to another process, so nothing is
  // sent after that.
  if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

std::optional<std::string> BackgroundChild::ReadLine(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Looked up before the deadline, so lines that arrived together in one read are handed out one
    // per call, even with a timeout of 0.
    if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0 || out_ < 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time is worked
    // out again and ends the wait.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[256];
    const auto n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

std::optional<int> BackgroundChild::Wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The status can be collected from the system just once, so it is kept and later calls return it
  // without waiting. The child is checked before the deadline, so a timeout of 0 is a single poll
  // for whether it has ended.
  while (!status_) {
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      status_ = ExitStatus(raw);
    } else if (r < 0 && errno != EINTR) {
      return -1;  // not ours to wait for (reaped elsewhere)
    } else if (std::chrono::steady_clock::now() >= until) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return status_;
}

int BackgroundChild::Wait() {
  if (pid_ <= 0) return -1;
  while (!status_) {
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, 0);
    if (r == pid_) status_ = ExitStatus(raw);
    else if (errno != EINTR) return -1;
  }
  return *status_;
}

}  // namespace tarvolin::test
