#pragma once
// The text buttons of the small skinned dialogs (profile manager, update dialog):
// image buttons cut from the dialog's state sheets, with a caption drawn in the
// caption colours every window uses.
#include <QString>

#include <string_view>

#include "widgets/base_dialog.h"
#include "widgets/caption_style.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {

// The pictures of one dialog's buttons; a missing picture leaves them blank.
struct DialogSheets {
  QString normal;
  QString over;
  QString down;
  QString disabled;  // empty: the down picture
};

// A new image button on `dialog` carrying control id `id`.
CPngButton* MakeDialogButton(CBaseDialog& dialog, int id);
// Places the button from the dialog's skin file under `layoutKey` with its sheets.
void LayoutDialogButton(CBaseDialog& dialog, CPngButton& button, std::string_view layoutKey,
                        const DialogSheets& sheets);
using ::tarvolin::DialogCaptionStyle;

}  // namespace tarvolin::ui
