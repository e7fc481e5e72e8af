// The texts of the report views' context menus: every entry a menu can
// show has a text with a mnemonic, and no two entries of one menu share
// its letter (a letter typed in an open menu picks a single entry).
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "deskshell/command_texts.h"
#include "tx/context_menus.h"
#include "widgetkit/command_table.h"

namespace {

using StandIns = std::map<uint32_t, std::vector<uint32_t>>;

struct Menu {
  const char* name;
  std::vector<uint32_t> entries;
  // What the menu's view may put in place of a placeholder entry.
  StandIns standIns;
};

// The mnemonic letter (lower case), 0 when the text has none.
char Mnemonic(const std::string& text) {
  const size_t mark = text.find('&');
  return mark + 1 < text.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[mark + 1]))) : 0;
}

TEST(CommandTextsTest, NoTwoEntriesOfAContextMenuShareAMnemonic) {
  namespace M = TXContextMenus;
  const std::vector<uint32_t> toChart = {35072, 35070};  // crosstab, table form
  const std::vector<uint32_t> toBlock = {34846, 34924};
  const StandIns formatCells = {{35240, {34905}}};
  const std::vector<Menu> menus = {
      {"block", M::kBlockWhole, {{35104, {34844, 34922}}, {35105, toChart}}},
      {"block cells", M::kBlockCells,
       {{35233, {34887, 34910}}, {35235, {35237, 35241}}, {35234, {34912, 34888}}, {35236, {34914, 34889}},
        {35255, {35253, 35252}}, {35105, toChart}}},
      {"free-form table", M::kFreeFormEmpty, {}},
      {"free-form object", M::kFreeFormOne, formatCells},
      {"free-form objects", M::kFreeFormMany, formatCells},
      {"page caption", M::kCaptionEmpty, {{34768, {35238, 35239}}}},
      {"chart", M::kChart, {{35105, toBlock}}},
      // The full menu's parts: series, data labels, walls, legend, title, plot area.
      {"chart part", M::kChartPart,
       {{35101, {35078, 35202, 35074, 35033, 35076, 34774}},
        {35234, {34912, 34888}},
        {35236, {34914, 34889}},
        {35105, toBlock}}},
      // Drop lines, high-low lines, up/down bars, axis, legend key, legend entry.
      {"chart part (short)", M::kChartPartShort,
       {{35101, {35086, 35087, 35194, 35032, 35031, 35034}}, {35105, toBlock}}},
  };
  TXCommandTable::ResetForTests();
  RegisterShellCommandTexts();
  for (const Menu& menu : menus) {
    // Letter -> the entry (its position) and text that took it.
    std::map<char, std::pair<size_t, std::string>> taken;
    for (size_t i = 0; i < menu.entries.size(); ++i) {
      const uint32_t entry = menu.entries[i];
      if (entry == 0) continue;
      std::vector<uint32_t> shown = {entry};
      if (auto it = menu.standIns.find(entry); it != menu.standIns.end())
        shown.insert(shown.end(), it->second.begin(), it->second.end());
      for (uint32_t id : shown) {
        const std::string text = TXCommandTable::GetText(id, 0).str();
        const char letter = Mnemonic(text);
        ASSERT_NE(letter, 0) << menu.name << ": command " << id << " \"" << text << "\"";
        auto [it, fresh] = taken.emplace(letter, std::make_pair(i, text));
        EXPECT_TRUE(fresh || it->second.first == i)
            << menu.name << ": \"" << text << "\" and \"" << it->second.second << "\" share '" << letter << "'";
      }
    }
  }
  TXCommandTable::ResetForTests();
}

}  // namespace
