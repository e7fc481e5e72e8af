/*
 * Turns each box into a TXQuestion and returns the user agent's answer. The plain message boxes
 * share AskBox, which derives the choices and the default from the style. The two-button and
 * question boxes fill in their own question, since they answer with their own codes.
 */
#include "widgetkit/message_box.h"

#include "widgetkit/resource_texts.h"
#include "widgetkit/user_agent.h"
#include "win32/message_box.h"

namespace {

int AskBox(UINT textId, const TXString& text, const TXString& caption, UINT style, HWND owner) {
  TXQuestion q;
  q.owner = owner;
  q.kind = TXQuestionKind::MessageBox;
  q.templateId = static_cast<int>(textId);
  q.text = text;
  q.caption = caption;
  q.style = style;
  q.defaultAnswer = TXMessageBoxDefaultAnswer(style);
  q.choices = TXMessageBoxButtons(style);
  return TXUserAgent::Get().Ask(q);
}

}  // namespace

int TXMessageBox(const TXString& text, const TXString& caption, UINT style, HWND owner) {
  return AskBox(0, text, caption, style, owner);
}

int TXMessageBoxById(UINT textId, UINT captionId, UINT style, HWND owner) {
  // Caption id 0 skips the lookup and leaves the caption empty.
  return AskBox(textId, TXResourceTexts::Get(textId), captionId ? TXResourceTexts::Get(captionId) : TXString(),
                style, owner);
}

int TXMessageBoxByIdWithText(UINT textId, const TXString& text, UINT style, HWND owner) {
  return AskBox(textId, text, {}, style, owner);
}

int TXMessageBoxByIdWithCaption(UINT textId, const TXString& text, const TXString& caption, UINT style, HWND owner) {
  return AskBox(textId, text, caption, style, owner);
}

int TXTwoButtonBox(const TXString& text, const TXString& button1, const TXString& button2, int defaultAnswer,
                   UINT textId, const TXString& caption, HWND owner) {
  TXQuestion q;
  q.owner = owner;
  q.kind = TXQuestionKind::MessageBox;
  q.templateId = static_cast<int>(textId);
  // The buttons' labels go with the text, so a front end can show them.
  q.text = text + "\n[" + button1 + "] [" + button2 + "]";
  q.caption = caption;
  // The answers come from the choices below, not from this style: 2 means the second button here,
  // although IDCANCEL has the same value.
  q.style = MB_OKCANCEL | MB_ICONQUESTION;
  q.defaultAnswer = defaultAnswer;
  q.choices = {kTXFirstButton, kTXSecondButton, 0};  // 0: the box closed without a button
  return TXUserAgent::Get().Ask(q);
}

int TXQuestionBox(const TXString& text, const TXString& caption, int defaultAnswer, UINT textId, HWND owner) {
  TXQuestion q;
  q.owner = owner;
  q.kind = TXQuestionKind::MessageBox;
  q.templateId = static_cast<int>(textId);
  q.text = text;
  q.caption = caption;
  q.style = MB_YESNO | MB_ICONQUESTION;
  // Any default other than kTXStay becomes kTXGoAhead, so the default is one of the two choices:
  // passing IDYES (6) gives 2.
  q.defaultAnswer = defaultAnswer == kTXStay ? kTXStay : kTXGoAhead;
  q.choices = {kTXGoAhead, kTXStay};
  return TXUserAgent::Get().Ask(q);
}
