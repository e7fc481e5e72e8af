// The program's own texts: its title (8500), the open dialog's title
// (17503) and filter labels (8531 to 8535), the script tool window's title
// (8510) and the script file filters (8536 to 8538), and the status text of the
// domain import (8545).

#include "textpool/text_pool.h"

namespace {

const TXTextEntry kShellTexts[] = {
    {8500, "deskapp"},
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
    {17503, "Open"},
};

const bool kRegistered = TXTextPool::RegisterTable("deskshell", kShellTexts);

}  // namespace

bool TXShellTextsRegistered() { return kRegistered; }
