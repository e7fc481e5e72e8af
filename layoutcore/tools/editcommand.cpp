// editcommand: runs one editing command of a report view on the body cell
// of a variable in the first table of a document's first sheet, as a user
// who clicked that cell and chose the command, and saves the document.
// Without a display the command's dialogs are worked from the answer file
// named by TX_ANSWERS (widgetkit/answer_file.h); without one they are
// cancelled.
//
//   TX_ANSWERS=samples/sort-revenue.answers editcommand out/sample.rep Revenue 34914
//
// Commands: 34910 the breaks sheet, 34912 the filters dialog, 34914 the
// sorts dialog, 34918 the alerters dialog, 33250 and 35247 the new-variable
// dialog of the cell's label.
//
// Exit codes: 0 done and saved, 1 the document could not be opened, the
// command failed or the document could not be saved, 2 bad arguments or a
// malformed answer file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/tools/answered_tool.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace {

struct Command {
  uint32_t id;
  TXSuccess (TXEditCommands::*run)();
};
constexpr Command kCommands[] = {
    {34910, &TXEditCommands::EditBreaks},
    {34912, &TXEditCommands::EditFilterValues},
    {34914, &TXEditCommands::EditSorts},
    {34918, &TXEditCommands::EditAlerters},
    {33250, &TXEditCommands::EditLabel},
    {35247, &TXEditCommands::EditLabel},
};

int Fail(const std::string& what, const TXString& why = {}) {
  std::fprintf(stderr, "editcommand: %s%s%s\n", what.c_str(), why.IsEmpty() ? "" : ": ", why.c_str());
  return 1;
}

// The table's last cell showing the variable: its body cell (the header
// shows names, a footer comes before the body in no table).
TXCellFmt* BodyCell(TXWOBTableBlockFmt& table, uint32_t variable) {
  std::vector<TXCellFmt*> cells;
  table.CollectCells(cells, false);
  TXCellFmt* found = nullptr;
  for (TXCellFmt* cell : cells)
    if (uint32_t shown = 0; cell->TryGetVariable(shown) && shown == variable) found = cell;
  return found;
}

int Run(const std::string& document, const std::string& variableName, const Command& command) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document, why);
  if (!opened) return Fail("cannot open " + document, why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  TXReportSheet* sheet = doc && doc->GetSheetCount() > 0 ? doc->GetSheetByIndex(0) : nullptr;
  auto* report = sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
  TXWOBTableBlockFmt* table = TXFirstTable(report);
  const TXVariableDictionnary* dict = table ? table->GetDictionary() : nullptr;
  const uint32_t variable = dict ? dict->FindByName(variableName) : 0;
  TXCellFmt* cell = table && variable ? BodyCell(*table, variable) : nullptr;
  TXReportController* controller = nullptr;
  TXEditCommands edit;
  int result = 0;
  if (!table) {
    result = Fail("the first sheet of " + document + " has no table");
  } else if (!cell) {
    result = Fail("the table shows no variable \"" + variableName + "\"");
  } else if (report->CreateController(&controller, 0, 0, 0).Failed() ||
             edit.Attach(controller->GetSelection()).Failed()) {
    result = Fail("cannot make a view of the report");
  } else {
    (void)report->UpdateLayout(nullptr);  // the dialogs offer what the computed table holds
    controller->GetSelection()->Add(cell, RECT{});
    const bool done = (edit.*command.run)().Succeeded();
    std::printf("editcommand: %s, %s, command %u: %s\n", sheet->GetName().c_str(), variableName.c_str(), command.id,
                done ? "done" : "not done");
    if (!done) result = 1;
    else if (opened->Save().Failed()) result = Fail("cannot save " + document);
  }
  if (app.CloseDocument(opened, why).Failed() && result == 0) result = Fail("cannot close the document", why);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const Command* command = nullptr;
  if (argc == 4)
    for (const Command& c : kCommands)
      if (std::to_string(c.id) == argv[3]) command = &c;
  if (!command) {
    std::fprintf(stderr, "usage: editcommand document.rep variable command (34910, 34912, 34914, 34918, 33250, 35247)\n");
    return 2;
  }
  if (!TXLoadToolAnswers("editcommand")) return 2;
  TXModuleLoader loader;
  if (!TXStartDocumentTool("editcommand", loader)) return 1;
  const int result = Run(argv[1], argv[2], *command);
  loader.Stop();
  return result;
}
