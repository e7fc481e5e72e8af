#include "deskshell/command_texts.h"

#include <string>

#include "widgetkit/command_table.h"

namespace {

// The commands of the report view's context menus (cells, blocks, page
// captions, charts and their parts), as the program's menus name them. The
// wording is ours.
struct CommandText {
  UINT id;
  const char* menu;
};

constexpr CommandText kViewCommands[] = {
    {40801, "Cu&t"},
    {40803, "&Copy"},
    {40805, "&Paste"},
    {40809, "Clear Co&ntents"},
    {40811, "Select &All"},
    {34813, "&Delete"},
    {57872, "&Open Object"},
    {34768, "Format I&tems..."},
    {35238, "Format Page &Header..."},
    {35239, "Format Page &Footer..."},
    {34905, "&Format Cells..."},
    {34922, "&Format Table..."},
    {34844, "&Format Crosstab..."},
    {35030, "Format C&hart..."},
    {35068, "Format C&hart..."},
    {34984, "A&lign..."},
    {34880, "Apply Ca&lculation"},
    {34887, "Insert &Break"},
    {34910, "Edit &Breaks..."},
    {35020, "Bloc&k Options..."},
    {35237, "Bloc&k Options..."},
    {35241, "Bloc&k Options..."},
    {34888, "F&ilter..."},
    {34912, "Edit F&ilters..."},
    {34889, "&Sort"},
    {34914, "Edit &Sorts..."},
    {35252, "Add &Ranking..."},
    {35253, "Edit &Ranking..."},
    {35244, "C&hoose Variable..."},
    {34916, "Edit V&ariables..."},
    {34846, "Con&vert to Crosstab"},
    {34924, "Con&vert to Table"},
    {35070, "Con&vert to Chart"},
    {35072, "Con&vert to Chart"},
    {35129, "Sh&ow Title"},
    {35131, "Show Le&gend"},
    {35130, "&Axes..."},
    {35133, "Data &Labels..."},
    {35231, "&Edit Chart..."},
    {34890, "A&utoFormat..."},
    {35134, "&3-D View..."},
    {35078, "&Format Data Series..."},
    {35202, "&Format Data Labels..."},
    {35086, "&Format Drop Lines..."},
    {35087, "&Format High-Low Lines..."},
    {35194, "&Format Up/Down Bars..."},
    {35032, "&Format Axis..."},
    {35074, "&Format Walls..."},
    {35033, "&Format Legend..."},
    {35031, "&Format Legend Key..."},
    {35034, "&Format Legend Entry..."},
    {35076, "&Format Title..."},
    {34774, "&Format Plot Area..."},
    // Places a view fills with one of the commands above; shown as they
    // are when it does not (a disabled entry).
    {35101, "&Format..."},
    {35104, "&Format Block..."},
    {35105, "Con&vert"},
    {35233, "&Breaks..."},
    {35234, "F&ilter..."},
    {35235, "Bloc&k Options..."},
    {35236, "&Sort"},
    {35240, "&Format Cells..."},
    {35255, "&Ranking..."},
};

}  // namespace

void RegisterShellCommandTexts() {
  for (const CommandText& c : kViewCommands)
    if (TXCommandTable::GetText(c.id, 0).IsEmpty()) {
      // The tool tip is the menu text without its mnemonic mark.
      std::string tip;
      for (const char* p = c.menu; *p; ++p)
        if (*p != '&') tip += *p;
      if (tip.size() > 3 && tip.compare(tip.size() - 3, 3, "...") == 0) tip.resize(tip.size() - 3);
      TXCommandTable::Register(c.id, {TXString(c.menu), TXString(tip), TXString()});
    }
}
