#pragma once
// The user agent's display front end: a question that no script answers is
// shown in windows and answered by the user. Dialogs and property sheets
// are shown as they run (dialog_window.h), message boxes as a box of their
// own (message_box_window.h), popup menus as a shown menu (menu_window.h)
// and file choosers as a plain dialog over the file system
// (file_chooser.h), colour choosers as a dialog of their own
// (color_chooser_window.h). The dialogs of other components, which have no
// shown form, take their default answer.
//
//   TXShownFrontEnd frontEnd;                     // a display is there
//   TXShownWindows::SetOwnDecorations(false);     // its window manager draws captions
//   TXUserAgent::Get().SetFrontEnd(&frontEnd);
//
// Without a front end set (no display, tests, batch runs) the user agent
// answers as before.

#include "widgetkit/user_agent.h"

class TXShownFrontEnd : public TXUserAgentFrontEnd {
 public:
  int Ask(const TXQuestion& question, TXDialogDriver* live, TXString* textAnswer) override;
};
