#pragma once
// CBaseDialog: the base of every window. The window takes the size of its
// background picture, is cut to the outline of its mask (pure white is outside),
// paints the picture 1:1 instead of a dialog face, has no frame and is dragged
// from anywhere on its background. Pictures are named in section SCREEN of the
// window's skin INI file ("Main", and "Mask" which defaults to "Main") and lie in
// the skin folder. Closing through OK or Cancel (done) releases the pictures;
// a window that opens again loads its skin again in its initialisation. While
// the skin is loaded the window holds its INI file's text, so that its controls
// are laid out from one reading of the file.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/image_sheet.h"
#include "widgets/skin_ini_text.h"
#include "widgets/skin_prefetch.h"

namespace tarvolin {

class CBaseDialog : public QDialog {
  Q_OBJECT

 public:
  // skinFolder ends with '/'. The window icon is the skin's "icon128.png".
  CBaseDialog(QString skinIniPath, QString skinFolder, QWidget* parent = nullptr);
  ~CBaseDialog() override;

  // The pictures LoadSkin takes (background and mask) and the named sheets, as a
  // SkinPrefetch decodes them ahead for a screen of the given ratio.
  static std::vector<SkinPictureRequest> PicturesAhead(const QString& skinIniPath, const QString& skinFolder,
                                                       const QStringList& sheets, qreal ratio);

  // Loads background and mask, sizes and shapes the window. A picture that cannot
  // be loaded (or a skin file without "Main") ends the process (FailSkinPicture).
  void LoadSkin();
  void ReleaseSkin();
  // Follows a screen of another device pixel ratio: when the ratio calls for the
  // other picture set (plain or twice-size), the background and the shared
  // sheets are loaded again from it, replacing the first set.
  void UsePixelRatio(qreal ratio);

  const QString& SkinIniPath() const { return skinIniPath_; }
  const QString& SkinFolder() const { return skinFolder_; }
  // A value of the skin INI file (at most 2047 characters), the default when
  // the key or the file is missing. Read from the text the window holds while
  // its skin is loaded.
  std::string SkinString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  const QPixmap& Background() const { return background_; }
  bool HasSkin() const { return !background_.isNull(); }
  // The shared sheet of a picture of this skin for this window's client size.
  const ImageSheet* Sheet(const QString& pictureName) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  // Tab and Shift+Tab follow the controls as they are read, where they are at the
  // time (the skin, the flip and the tabs move and show them).
  bool focusNextPrevChild(bool next) override;
  // Hands the move over to the window system (X11 and Wayland alike); false when it refuses.
  virtual bool BeginSystemMove();

 private:
  QString skinIniPath_;
  QString skinFolder_;
  std::shared_ptr<const SkinIniText> skinText_;  // held while the skin is loaded
  QString mainPicture_;
  qreal pixelRatio_ = 1.0;
  bool screenWatched_ = false;
  QPixmap background_;
};

}  // namespace tarvolin
