#pragma once
// tarvolinctl run as the user runs it: the built program as a child process
// against an emulated keyboard kept in a state file, checked by reading the
// keyboard back into a configuration file and by the trace file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/keys/key_assignment.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin::test {

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

inline int CountLines(const std::string& text, const std::string& part) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

class ConfigCommandTest : public ::testing::Test {
 protected:
  ChildResult Ctl(const std::string& args) {
    std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string(), "--device",
                                     "emulate:" + (dir / "kbd.state").string(), "--trace", Trace()};
    for (auto& word : Words(args)) argv.push_back(std::move(word));
    return RunProgram(argv);
  }
  std::string Trace() const { return (dir / "trace.txt").string(); }

  // The keyboard's contents, read back by the program into a file.
  Document ReadBack() {
    const std::string file = (dir / "back.tvl").string();
    const ChildResult r = Ctl("read-back --force " + Quote(file));
    EXPECT_EQ(r.exit, 0) << r.err;
    Document doc;
    EXPECT_EQ(ReadDocumentFile(file, doc), 1);
    return doc;
  }

  // Key-page writes (command 8) in the trace: the page of each first frame.
  std::vector<int> PagesWritten() {
    std::vector<int> pages;
    std::istringstream lines(ReadFile(Trace()));
    for (std::string line; std::getline(lines, line);) {
      // "OUT " then the frame in hex: byte 3 command, bytes 5-6 the offset.
      if (line.rfind("OUT ", 0) != 0 || line.size() < 4 + 14) continue;
      const std::string hex = line.substr(4);
      const int command = std::stoi(hex.substr(6, 2), nullptr, 16);
      const int offset = std::stoi(hex.substr(10, 2), nullptr, 16) | (std::stoi(hex.substr(12, 2), nullptr, 16) << 8);
      if (command == 8 && offset % 512 == 0) pages.push_back(offset / 512);
    }
    return pages;
  }
  bool TraceHasOutput() { return ReadFile(Trace()).find("OUT ") != std::string::npos; }
  void ClearTrace() { std::filesystem::remove(Trace()); }

  static const KeyAssignment& At(const Document& doc, int table, int index) {
    return *KeyAssignmentAt(doc, table, index);
  }

  TempDir dir;
};

}  // namespace tarvolin::test
