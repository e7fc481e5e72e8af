#pragma once
// The entries of the report views' context menus, by command id (0 a
// separator): the views build their menus of these, the program gives
// their texts (one mnemonic letter per entry of a menu), so both read the
// same lists. A placeholder entry (35101, 35104, 35105, 35233-35236, 35240,
// 35255, 34768 in a page caption) shows the command the view substitutes.
//
//   ShowCommandMenu(TXContextMenus::Entries(TXContextMenus::kBlockCells, embedded), at);

#include <cstdint>
#include <vector>

namespace TXContextMenus {

// Open Object: shown only when the one selected cell holds an embedded object.
inline constexpr uint32_t kOpenObject = 57872;

// A block layout (crosstab or table form) with the block itself or nothing selected.
inline const std::vector<uint32_t> kBlockWhole = {40801, 40803, 40805, 34813, 0, 35104, 0, 34912, 34914, 0, 35105};
// A block layout with cells selected.
inline const std::vector<uint32_t> kBlockCells = {40801, 40803, 40805, 0,     40809, 34813, 0,     kOpenObject,
                                                  34905, 0,     34880, 0,     35233, 35235, 35234, 35236,
                                                  35255, 0,     35244, 34916, 0,     35105};
// A free-form table with nothing selected, one object, several objects.
inline const std::vector<uint32_t> kFreeFormEmpty = {40805, 34813, 0, 34768, 0, 34912, 34914, 35253};
inline const std::vector<uint32_t> kFreeFormOne = {40801, 40803, 40805, 0,     40809, 34813,
                                                   0,     kOpenObject, 35240, 0, 35244, 34916};
inline const std::vector<uint32_t> kFreeFormMany = {40801, 40803, 40805, 0, 40809, 34813, 0, 35240, 34984};
// A page caption with its background selected; with objects (as kFreeFormOne).
inline const std::vector<uint32_t> kCaptionEmpty = {40805, 0, 34768};
// A chart with no part selected.
inline const std::vector<uint32_t> kChart = {40801, 40803, 40805, 34813, 0,     35129, 35131, 35130, 0,
                                             35068, 0,     35231, 34890, 0,     34912, 34914, 0,     35105};
// A selected chart part: the full menu and the short one (TXGraphPartCommands::fullMenu).
inline const std::vector<uint32_t> kChartPart = {34813, 0,     35129, 35131, 35130, 35133, 0,     35101, 0,
                                                 35231, 34890, 35134, 0,     35234, 35236, 0,     35105};
inline const std::vector<uint32_t> kChartPartShort = {34813, 0, 35101, 0, 35231, 34890, 35134, 0, 35105};

// The menu's entries, Open Object left out unless `embedded`.
inline std::vector<uint32_t> Entries(const std::vector<uint32_t>& menu, bool embedded) {
  std::vector<uint32_t> entries;
  for (uint32_t id : menu)
    if (id != kOpenObject || embedded) entries.push_back(id);
  return entries;
}

}  // namespace TXContextMenus
