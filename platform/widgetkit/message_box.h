#pragma once
// widgetkit's message and question boxes, answered by the user agent
// (user_agent.h). A box by text id takes its text (and caption) from the
// resource texts (resource_texts.h) and records the id as the question's
// template id, so tests can script and assert boxes by id.
//
//   if (TXQuestionBox(TXResourceTexts::Get(20684), TXResourceTexts::Get(20685)) == kTXGoAhead) ...

#include "fndkit/tx_string.h"
#include "win32/win_messages.h"
#include "win32/win_types.h"

// Answers of a question box.
inline constexpr int kTXGoAhead = 2;
inline constexpr int kTXStay = 4;

// Answers the button (IDOK, IDYES, ...); the default is the style's default
// button.
int TXMessageBox(const TXString& text, const TXString& caption = {}, UINT style = MB_OK | MB_ICONERROR,
                 HWND owner = nullptr);
// captionId 0: no caption.
int TXMessageBoxById(UINT textId, UINT captionId = 0, UINT style = MB_OK | MB_ICONERROR, HWND owner = nullptr);
// A box of text id `textId` whose text was built from it (a detail added):
// shown as `text`, recorded under the id.
int TXMessageBoxByIdWithText(UINT textId, const TXString& text, UINT style = MB_OK | MB_ICONERROR,
                             HWND owner = nullptr);
// The same with a caption.
int TXMessageBoxByIdWithCaption(UINT textId, const TXString& text, const TXString& caption,
                                UINT style = MB_OK | MB_ICONERROR, HWND owner = nullptr);
// A box with two extra buttons labelled by the texts `button1` and
// `button2`: answers 1 or 2 for them, 0 when the box is closed otherwise;
// without a display, `defaultAnswer`. The text id is the question's
// template id.
inline constexpr int kTXFirstButton = 1;
inline constexpr int kTXSecondButton = 2;
int TXTwoButtonBox(const TXString& text, const TXString& button1, const TXString& button2, int defaultAnswer,
                   UINT textId = 0, const TXString& caption = {}, HWND owner = nullptr);
// Answers kTXGoAhead or kTXStay; without a display, `defaultAnswer`.
int TXQuestionBox(const TXString& text, const TXString& caption, int defaultAnswer = kTXGoAhead, UINT textId = 0,
                  HWND owner = nullptr);
