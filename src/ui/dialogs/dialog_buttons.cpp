/*
 * Makes a caption button with its control id, then, as a separate step, places it and picks its
 * state sheets.
 */
#include "ui/dialogs/dialog_buttons.h"

#include "ui/common/control_ids.h"
#include "widgets/skin_layout.h"

namespace tarvolin::ui {

CPngButton* MakeDialogButton(CBaseDialog& dialog, int id) {
  auto* button = new CPngButton(&dialog);
  SetControlId(button, id);
  button->SetTextStyle(DialogCaptionStyle(10));
  return button;
}

void LayoutDialogButton(CBaseDialog& dialog, CPngButton& button, std::string_view layoutKey,
                        const DialogSheets& sheets) {
  const ImageSheet* normal = dialog.Sheet(sheets.normal);
  // An unnamed state borrows the one before it: with only normal and down named, over shows normal
  // and disabled shows down.
  const ImageSheet* over = sheets.over.isEmpty() ? normal : dialog.Sheet(sheets.over);
  const ImageSheet* down = sheets.down.isEmpty() ? over : dialog.Sheet(sheets.down);
  const ImageSheet* disabled = sheets.disabled.isEmpty() ? down : dialog.Sheet(sheets.disabled);
  LayoutImageButton(button, dialog.SkinIniPath().toStdString(), kLayoutSection, layoutKey, normal, over, down,
                    disabled, over);
}

}  // namespace tarvolin::ui
