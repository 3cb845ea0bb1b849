#pragma once
// A wait's upper bound for this build: `ms` times TARVOLIN_TEST_PATIENCE (a whole
// number, 1 when unset). The sanitizer stages set it: there one paint of the
// skinned windows takes seconds, and every step of a window test waits behind one.
// It bounds waits for something to happen, never how fast it happens.
#include <algorithm>
#include <cstdlib>

namespace tarvolin::test {

inline int Patience(int ms) {
  const char* factor = std::getenv("TARVOLIN_TEST_PATIENCE");
  return ms * std::max(factor ? std::atoi(factor) : 1, 1);
}

}  // namespace tarvolin::test
