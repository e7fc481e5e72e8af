/*
 * Routes one question to the window that can ask it and waits for the user's answer. Whatever
 * arrives without the object needed to show it gets its own default answer back, so a caller need
 * not check first.
 */
#include "widgetkit/show/shown_front_end.h"

#include "widgetkit/dialog_driver.h"
#include "widgetkit/show/color_chooser_window.h"
#include "widgetkit/show/dialog_window.h"
#include "widgetkit/show/file_chooser.h"
#include "widgetkit/show/menu_window.h"
#include "widgetkit/show/message_box_window.h"

int TXShownFrontEnd::Ask(const TXQuestion& q, TXDialogDriver* live, TXString* textAnswer) {
  switch (q.kind) {
    case TXQuestionKind::Dialog:
    case TXQuestionKind::PropertySheet: {
      if (!live) return q.defaultAnswer;
      // The window lives on the stack only for the modal run. kDriven then stands in for a button
      // answer.
      TXDialogWindow shown(*live);
      shown.RunModal();
      return TXUserAgent::kDriven;
    }
    case TXQuestionKind::MessageBox:
      return TXShowMessageBox(q);
    case TXQuestionKind::PopupMenu:
      return q.menu ? TXTrackMenu(*q.menu, q.owner, q.at) : q.defaultAnswer;
    case TXQuestionKind::FileDialog: {
      if (!q.fileDialog) return q.defaultAnswer;
      TXString path;
      const int answer = TXChooseFile(*q.fileDialog, q.owner, &path);
      // The path is copied out whatever the answer was.
      if (textAnswer) *textAnswer = path;
      return answer;
    }
    case TXQuestionKind::ColorChooser: {
      TXString colour;
      const int answer = TXShowColorChooser(q, &colour);
      if (textAnswer) *textAnswer = colour;
      return answer;
    }
    default:
      return q.defaultAnswer;
  }
}
