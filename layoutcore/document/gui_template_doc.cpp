/*
 * Supplies the run-time class data and the out-of-line destructor of the template document.
 */
#include "layoutcore/document/gui_template_doc.h"

IMPLEMENT_DYNAMIC(CGUITemplateDoc, COleDocument)

CGUITemplateDoc::~CGUITemplateDoc() = default;
