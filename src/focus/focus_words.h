#pragma once
// Why a focus watcher cannot run, and what turns a desktop's script on, in the
// words of the language files: a key of their TEXT section and the text put in
// place of its "%s". The window says it in the program's language, tarvolinctl
// in English.
#include <string>

namespace tarvolin::focus {

struct FocusWords {
  std::string key;  // "" for nothing to say
  std::string arg;
  bool Empty() const { return key.empty(); }
  friend bool operator==(const FocusWords&, const FocusWords&) = default;
};

// The words as text of the language `languageIndex` (0 English).
std::string FocusText(const FocusWords& words, int languageIndex);

}  // namespace tarvolin::focus
