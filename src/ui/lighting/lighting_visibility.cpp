/*
 * Turns an effect id into what the lighting panel shows for it: the visible groups, the layout
 * suffix and the direction pictures. Groups and pictures follow the effect table through
 * FindEffect, while the suffix comes from a switch of its own, so a change to the table does not
 * move the direction controls. No state is kept between calls.
 */
#include "ui/lighting/lighting_visibility.h"

#include "core/lighting/effect_table.h"

namespace tarvolin::ui {

PanelGroups PanelVisibility(int effect, bool panelOpen) {
  PanelGroups g;
  if (!panelOpen) return g;
  g.effectList = true;
  const EffectInfo* info = FindEffect(effect);
  if (info == nullptr) return g;
  g.brightness = info->brightness;
  g.speed = info->speed;
  g.direction = info->direction != DirectionKind::None;
  g.perKeyTools = info->perKeyTools;
  g.colours = true;
  return g;
}

std::string_view DirectionLayoutSuffix(int effect) {
  switch (effect) {
    case 5:
    case 7:
    case 8: return "2";
    case 4: return "3";
    default: return "";
  }
}

DirectionPictureNames DirectionPictures(int effect) {
  const EffectInfo* info = FindEffect(effect);
  // An effect the table does not know counts as None and gets the left and right pair, so the
  // names are never empty.
  const DirectionKind kind = info ? info->direction : DirectionKind::None;
  switch (kind) {
    case DirectionKind::SpreadGather: return {"kuosan.bmp", "kuosandown.bmp", "julong.bmp", "julongdown.bmp", "DirSpread", "DirGather"};
    case DirectionKind::UpDown: return {"upup.bmp", "updown.bmp", "downup.bmp", "downdown.bmp", "DirUp", "DirDown"};
    case DirectionKind::LeftRight:
    case DirectionKind::None: break;
  }
  return {"leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp", "DirLeft", "DirRight"};
}

}  // namespace tarvolin::ui
