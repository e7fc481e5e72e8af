#pragma once
// The menu texts of the report view's commands (its context menus: cells,
// blocks, page captions, charts and their parts), registered in the command
// table (widgetkit/command_table.h) when the main frame builds its menus
// and bars. A text registered before stays.
//
//   RegisterShellCommandTexts();
//   TXCommandTable::GetText(34905, 0);   // "&Format Cells..."

void RegisterShellCommandTexts();
