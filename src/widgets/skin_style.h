#pragma once
// The look of the platform controls that sit on a skin picture (drop-down lists,
// edits, list views): dark fields with the skin's blue for the selection, so they
// match the pictures around them.
#include <QString>

namespace tarvolin {

QString SkinControlStyleSheet();

}  // namespace tarvolin
