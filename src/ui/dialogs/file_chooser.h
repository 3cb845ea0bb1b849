#pragma once
// The open and save dialogs of the profile manager and the update dialog, behind
// an interface so that tests answer them instead of a user.
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QWidget;

namespace tarvolin::ui {

struct FileQuestion {
  QString startPath;      // folder, or folder + proposed file name
  QString filter;         // Qt filter text: "Words (*.tvl);;Words (*)"
  QString defaultSuffix;  // added to a name typed without one ("tvl")
  bool executablesOnly = false;  // list only files that may be run (and folders)
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path; nothing when the user cancels. Save asks before overwriting.
  virtual std::optional<QString> OpenFile(QWidget* owner, const FileQuestion& question);
  virtual std::optional<QString> SaveFile(QWidget* owner, const FileQuestion& question);
};

// A filter of the kinds given as (language text key, extension) pairs, then all
// files, each described in the language: "Tarvolin profiles (*.tvl);;All files (*)".
QString DescribedFilter(std::initializer_list<std::pair<const char*, const char*>> kinds, int languageIndex);
// The binary configuration files (*.tvl), then all files.
QString ConfigFileFilter(int languageIndex);

}  // namespace tarvolin::ui
