// The batch client's texts and its two dialog templates.
#include <iterator>

#include "relaypost/send_dialog.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"

namespace {

// The dialogs fetch these texts by number, so a number must keep its meaning: the send dialog
// reads 17021, 17022 and 17023 in that order as its priority list. The %s in 17002 takes the
// document's name and the one in 17256 the server's entry; each is given exactly one argument, so
// a reworded text needs its single %s kept.
const TXTextEntry kTexts[] = {
    {17000, "Sending the document"},
    {17001, "Transferring the document to the batch server..."},
    {17002, "Send %s to a batch server"},
    {17003, "Server:"},
    {17004, "The document's data must be prepared before it is sent. Go on?"},
    {17005, "Users:"},
    {17006, "Actions:"},
    {17008, "Priority:"},
    {17009, "Add..."},
    {17010, "User"},
    {17011, "Description:"},
    {17012, "Scheduled"},
    {17013, "Schedule:"},
    {17014, "Send"},
    {17015, "Change server"},
    {17016, "Changing the server empties the list of users. Change it?"},
    {17017, "Refresh"},
    {17018, "Print"},
    {17019, "Send back to me"},
    {17020, "Publish on the web"},
    {17021, "Low"},
    {17022, "Normal"},
    {17023, "High"},
    {17024, "Send the document as it is on screen"},
    {17025, "BatchClient"},
    {17026, "SendMode"},
    {17027, "LastServer"},
    {17028, "ReferenceValue"},
    {17074, "Users of the server"},
    {17075, "Pick the users who receive the job:"},
    {17078, "User"},
    {17079, "OK"},
    {17080, "Cancel"},
    {17081, "Help"},
    {17082, "Send mode:"},
    {17083, "Batch client"},
    {17084, "The batch server refused the document."},
    {17085, "There is no document to send."},
    {17086, "The batch server's repository cannot be reached."},
    {17087, "The batch server's repository could not be released."},
    {17088, "The scripting engine cannot be reached."},
    {17089, "The scripting engine could not be released."},
    {17091, "The users could not be given the job."},
    {17093, "No batch server can be reached."},
    {17094, "The document could not be sent:"},
    {17095, "The document could not be saved for sending. Save it first, then send it."},
    {17096, "The document was sent to the batch server."},
    {17215, "Schedule..."},
    {17255, "Server off line"},
    {17256, "The server %s is off line. Send the document anyway?"},
    {17368, "The server has no room for the document."},
    {17369, "The server's document store is locked."},
    {17370, "The server's document store is damaged."},
    {17371, "The server refused the document's type."},
    {17372, "The server's session has ended."},
    {17373, "The batch server's spool refused the document."},
    {17375, "The server refused the user."},
    {17376, "The server is shutting down."},
    {17377, "The document could not be copied to the server."},
    {17378, "The server does not know the document."},
    {17379, "The server refused the document's name."},
    {17380, "The server ran out of memory."},
    {17381, "The server's disk is full."},
    {17382, "The transfer was interrupted."},
    {17383, "The server timed out."},
    {17384, "The server's version does not match."},
};

// Passes one colour for both of the pattern's colours, so the rectangle comes out plain. Each call
// sets them anew, so fills can follow one another without any setup.
void Fill(CGUIView& v, const RECT& r, COLORREF c) {
  v.SetPattern(2);
  v.SetColors(c, c);
  v.FillRect(r);
}

// A sheet of paper going to a server: the send dialog's picture (17000)
// and, with the server drawn alone, the users dialog's (22701).
void PaintSending(CGUIView& v, bool withPaper) {
  // The white ground covers the whole 48 by 48 picture and has to come first, since the shapes are
  // painted over it.
  Fill(v, RECT{0, 0, 48, 48}, RGB(255, 255, 255));
  Fill(v, RECT{26, 8, 44, 42}, RGB(96, 96, 112));
  for (int y : {14, 22, 30}) Fill(v, RECT{29, y, 41, y + 3}, RGB(160, 200, 160));
  if (!withPaper) {
    Fill(v, RECT{6, 18, 18, 30}, RGB(70, 110, 170));  // a user
    Fill(v, RECT{4, 32, 20, 42}, RGB(70, 110, 170));
    return;
  }
  Fill(v, RECT{4, 10, 20, 32}, RGB(230, 230, 230));
  // Set before the line that joins paper and server. That line runs from the paper's right edge, x
  // 20, to the server's left edge, x 26, and its y of 21 is the paper's middle, (10 + 32) / 2.
  v.SetLine(RGB(0, 0, 0), 0, 1);
  v.FrameRect(RECT{4, 10, 20, 32});
  v.DrawLine(POINT{20, 21}, POINT{26, 21});
}

// Hands over drawing functions, each with its number and size. The dialogs load 17000 and 22701 as
// their pictures and 22703 and 22756 as marks. A size given here has to agree with the area its
// function paints.
void RegisterPictures() {
  TXBitmapResources::Register(17000, 48, 48, [](CGUIView& v) { PaintSending(v, true); });
  TXBitmapResources::Register(22701, 48, 48, [](CGUIView& v) { PaintSending(v, false); });
  // 16-pixel marks: a user of the user lists, a server that is off line.
  TXBitmapResources::Register(22703, 16, 16, [](CGUIView& v) {
    Fill(v, RECT{0, 0, 16, 16}, RGB(255, 255, 255));
    Fill(v, RECT{5, 2, 11, 8}, RGB(70, 110, 170));
    Fill(v, RECT{3, 9, 13, 15}, RGB(70, 110, 170));
  });
  TXBitmapResources::Register(22756, 16, 16, [](CGUIView& v) {
    Fill(v, RECT{0, 0, 16, 16}, RGB(255, 255, 255));
    // One setting serves both strokes of the cross, which run between 3 and 13 and leave 3 pixels
    // free on each side.
    v.SetLine(RGB(200, 0, 0), 0, 2);
    v.DrawLine(POINT{3, 3}, POINT{13, 13});
    v.DrawLine(POINT{13, 3}, POINT{3, 13});
  });
}

}  // namespace

// The work sits in the initialiser of a static local, which C++ runs once, on the first call.
// Later calls find it done and register nothing twice.
void TXRegisterBatchClientResources() {
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("relaypost", kTexts);  // conflicts are recorded by the pool
    RegisterPictures();
    // The numbers have to match TXSendDlgIds, for instance 1004 for kAdd and 1016 for kActions.
    // The dialog's code works on these controls directly, so an entry cannot be taken out here
    // alone. The captions named in kSendCaptions are replaced from the text pool when the dialog
    // opens.
    TXDialogTemplates::Register({17000, "Send", {
        {1012, TXControlKind::Picture},
        {1013, TXControlKind::Static, "Server:"},
        {1014, TXControlKind::Combo},
        {1018, TXControlKind::Static, "Users:"},
        {1017, TXControlKind::ListView},
        {1005, TXControlKind::Edit},
        {1004, TXControlKind::Button, "Add..."},
        {1019, TXControlKind::Static, "Actions:"},
        {1016, TXControlKind::CheckList},
        {1003, TXControlKind::Combo},
        {1032, TXControlKind::Static, "Description:"},
        {1031, TXControlKind::Edit},
        {1002, TXControlKind::Check, "Send the document as it is on screen"},
        {1033, TXControlKind::Check, "Scheduled"},
        {1015, TXControlKind::Static},
        {1001, TXControlKind::Button, "Schedule..."},
        {1, TXControlKind::Button, "Send"},
        {2, TXControlKind::Button, "Cancel"},
        {57670, TXControlKind::Button, "Help"},
    }});
    // Control numbers count only within their own template: 1001 is the picture here but the
    // schedule button in the send dialog.
    TXDialogTemplates::Register({17001, "Users of the server", {
        {TXClientSrvUsersDlg::kPicture, TXControlKind::Picture},
        {1002, TXControlKind::Static, "Pick the users who receive the job:"},
        {TXClientSrvUsersDlg::kList, TXControlKind::ListView},
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {57670, TXControlKind::Button, "Help"},
    }});
    return true;
  }();
  (void)registered;
}
