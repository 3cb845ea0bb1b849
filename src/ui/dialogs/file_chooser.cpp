/*
 * Runs a QFileDialog for a FileQuestion and builds the filter texts such a dialog shows. OpenFile
 * and SaveFile differ only in the accept mode they pass to Ask, which blocks until the user is
 * done and returns one path or nothing. DescribedFilter writes each kind as "(*.ext)", the form
 * Ask reads back to find the suffix, so the two must change together.
 */
#include "ui/dialogs/file_chooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "ui/common/texts.h"

namespace tarvolin::ui {

namespace {

// Folders and the files this user may run; the dialog's own filters cannot say
// "executable only" (its permission flags also hide every readable file).
class ExecutableFiles : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  // Row and parent are the source model's, so the index is built there and not on this proxy.
  // Folders stay, or nobody could walk down to a program.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) || files->fileInfo(index).isExecutable();
  }
};

std::optional<QString> Ask(QWidget* owner, const FileQuestion& question, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, QString(), question.startPath, question.filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!question.defaultSuffix.isEmpty()) {
    dialog.setDefaultSuffix(question.defaultSuffix);
    // A name typed without an extension takes the one of the filter chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &question](const QString& filter) {
      // "Words (*.tvl)" gives "tvl"; "Words (*)" or a list of several patterns does not match and
      // falls back to the question's own suffix.
      const auto match = QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)\\)")).match(filter);
      dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : question.defaultSuffix);
    });
  }
  if (question.executablesOnly) {
    // Qt's own dialog: a platform dialog would ignore the filter.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Needs the option set first, since Qt ignores a proxy model on a native dialog. The dialog
    // owns the proxy as its parent.
    dialog.setProxyModel(new ExecutableFiles(&dialog));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

QString DescribedFilter(std::initializer_list<std::pair<const char*, const char*>> kinds, int languageIndex) {
  QStringList parts;
  for (const auto& [key, extension] : kinds) {
    parts << QStringLiteral("%1 (*.%2)").arg(LangText(key, languageIndex), QString::fromLatin1(extension));
  }
  parts << QStringLiteral("%1 (*)").arg(LangText("FILTER_ALL_FILES", languageIndex));
  return parts.join(QStringLiteral(";;"));
}

QString ConfigFileFilter(int languageIndex) { return DescribedFilter({{"FILTER_PROFILE_TVL", "tvl"}}, languageIndex); }

std::optional<QString> FileChooser::OpenFile(QWidget* owner, const FileQuestion& question) {
  return Ask(owner, question, QFileDialog::AcceptOpen);
}

std::optional<QString> FileChooser::SaveFile(QWidget* owner, const FileQuestion& question) {
  return Ask(owner, question, QFileDialog::AcceptSave);
}

}  // namespace tarvolin::ui
