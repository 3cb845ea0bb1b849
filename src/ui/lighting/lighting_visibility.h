#pragma once
// Which groups of the lighting panel an effect shows, where its direction choice
// sits and which pictures name its two directions. Plain functions over the effect
// id, so the whole table can be checked case by case.
#include <string_view>

namespace tarvolin::ui {

struct PanelGroups {
  bool effectList = false;   // 1146
  bool brightness = false;   // 1172, 1178
  bool speed = false;        // 1166, 1179
  bool direction = false;    // 1148, 1149, 1150
  bool perKeyTools = false;  // 1163-1165, 1198, 1207, 1208, 1156, 1173
  // The colours group: the effect table does not say which colour an effect
  // uses, so every effect the application knows shows all of them.
  bool colours = false;
  bool operator==(const PanelGroups&) const = default;
};

// The groups shown for `effect` (0: no effect known, after a failed read). A
// closed panel shows none. The effect list stays visible for an effect the
// application does not know, so the user can still leave it.
PanelGroups PanelVisibility(int effect, bool panelOpen);

// Suffix of the direction label's and pictures' layout keys: "2" for effects 5, 7
// and 8, "3" for effect 4, "" for every other.
std::string_view DirectionLayoutSuffix(int effect);

struct DirectionPictureNames {
  std::string_view firstUp, firstDown;    // variant 255: left, spread, up
  std::string_view secondUp, secondDown;  // variant 0: right, gather, down
  std::string_view firstText, secondText; // their names, keys of section LIGHT
};
DirectionPictureNames DirectionPictures(int effect);

}  // namespace tarvolin::ui
