// The program's own texts: its title (8500), the open dialog's title
// (17503) and filter labels (8531 to 8535), the script tool window's title
// (8510) and the script file filters (8536 to 8538), and the status text of the
// domain import (8545).

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kShellTexts[] = {
    {8500, "deskapp"},
    {8504, "Standard"},
    {8505, "Formatting"},
    {8506, "Tools"},
    {8507, "Drawing"},
    {8510, "Scripts"},
    {8531, "Documents and version 3.1 reports"},
    {8532, "Version 3.1 reports"},
    {8533, "Documents"},
    {8534, "All files"},
    {8535, "Version 3.1 queries"},
    {8536, "Scripts"},
    {8537, "Script packages"},
    {8538, "Text scripts"},
    {8545, "Importing the semantic domains..."},
    {9000, "Options"},
    {9001, "General"},
    {9003, "The new language is used from the next start."},
    {9017, "Save"},
    {9029, "Confirm the password"},
    {9030, "Type the first password again:"},
    {9031, "Type the second password again:"},
    {9032, "The passwords do not match."},
    {9033, "Display"},
    {9057, "Drill down"},
    {9076, "Directories"},
    {9080, "New document"},
    {9096, "Scripts"},
    {9100, "mm"},
    {9101, "1/16 in"},
    {9102, "Documents"},
    {9103, "Templates"},
    {9104, "Data"},
    {9105, "Scripts"},
    {10304, ""},
    {17503, "Open"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
};

const bool kRegistered = TXTextPool::RegisterTable("deskshell", kShellTexts);

}  // namespace

bool TXShellTextsRegistered() { return kRegistered; }
