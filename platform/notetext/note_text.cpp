// notetext's table. The wording is ours: short and plain; "%s" marks where a
// caller puts a name.

#include "notetext/note_text.h"

namespace {

const TXTextEntry kMessageTexts[] = {
    // Closing a document while its engine works.
    {8528, "The document \"%s\" is busy. Wait until the current operation ends, then close it again."},
    {8529, "Document busy"},
    // The sheets of a document window: deleting, drilling, a report that
    // cannot be made.
    {8522, "Delete the sheet \"%s\"?"},
    {8523, "Delete the selected sheets?"},
    {8524, "Delete sheets"},
    {8525, "Delete"},
    {8526, "Drill in a copy of the sheet, or in the sheet itself?"},
    {8527, "Drill mode"},
    {8546, "The sheet's report cannot be opened."},
    // The document GUI: properties, Save As and its file types.
    {8530, "Document properties"},
    // The document template: window title, document name, new-file name,
    // filter, extension, registry type id and name; the two verbs.
    {8503, "Report\nReport\nReport\nDocuments (*.rep)\n.rep\nDeskapp.Document\nDeskapp Document"},
    {8548, "&Edit"},
    {8549, "&Open"},
    {8532, "Documents"},
    {8539, "Report templates"},
    {8540, "Rich text (RTF)"},
    {8541, "Text (tab-separated)"},
    {8542, "Web pages (HTML)"},
    {8543, "Publish to the web"},
    {8544, "Web page title"},
    {17506, "The file \"%s\" is open in another document. Close that document or choose another name."},
    {17508, "The file is read-only. Choose another name."},
    {17510, "The document could not be saved as \"%s\". The previous file is unchanged."},
    {17517, "Save As"},
    // Formula evaluation.
    {28652, "The dictionary cannot take a temporary variable."},
};

const bool kRegistered = TXTextPool::RegisterTable(TXNoteText::kOwner, kMessageTexts);

}  // namespace

bool TXNoteText::IsRegistered() { return kRegistered; }
