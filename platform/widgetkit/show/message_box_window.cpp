#include "widgetkit/show/message_box_window.h"

#include <algorithm>
#include <vector>

#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/dialog_layout.h"
#include "widgetkit/show/dialog_window.h"
#include "win32/gdi/paint.h"
#include "win32/message_box.h"

namespace {

// The box's template id: outside the program's own template ids.
constexpr int kBoxTemplate = -0x4D42;
constexpr int kTextId = 0xFFFF;
// The two labelled buttons of a two-button box.
constexpr int kFirstLabelled = 0x7F01;
constexpr int kSecondLabelled = 0x7F02;

const char* ButtonText(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "&Abort";
    case IDRETRY:
      return "&Retry";
    case IDIGNORE:
      return "&Ignore";
    case IDYES:
      return "&Yes";
    case IDNO:
      return "&No";
    default:
      return "?";
  }
}

struct Button {
  int id;
  TXString text;
  int answer;
};

class TXMessageBoxDialog : public TXShownOnlyDialog {
 public:
  TXMessageBoxDialog(HWND owner, std::vector<Button> buttons, int closedAnswer, int defaultAnswer)
      : TXShownOnlyDialog(owner, kBoxTemplate, 0, owner),
        m_buttons(std::move(buttons)),
        m_closed(closedAnswer),
        m_default(defaultAnswer) {}

  // Runs the box; a box left unanswered takes its close answer, else its default.
  int Run(int defaultId) { return RunShown(defaultId, m_closed >= 0 ? m_closed : m_default); }

 protected:
  void DefaultNotify(UINT id, UINT code, LPARAM) override {
    if (code != TXNotify::kButton) return;
    for (const Button& b : m_buttons)
      if (static_cast<UINT>(b.id) == id) {
        EndDialog(b.answer);
        return;
      }
    // Escape or the close button: only a box that can be closed closes.
    if (id == IDCANCEL && m_closed >= 0) EndDialog(m_closed);
  }

 private:
  std::vector<Button> m_buttons;
  int m_closed;
  int m_default;
};

}  // namespace

int TXShowMessageBox(const TXQuestion& q) {
  std::vector<Button> buttons;
  TXString text = q.text;
  int closed = -1;  // Yes/No and Abort/Retry/Ignore boxes cannot be closed
  int defaultId = q.defaultAnswer;
  const bool labelled = q.choices.size() == 3 && q.choices[0] == 1 && q.choices[1] == 2 && q.choices[2] == 0;
  const int open = text.ReverseFind('\n');
  if (labelled && open >= 0 && text.Mid(open + 1).Left(1) == "[") {
    // "text\n[first] [second]": the two labels go on the buttons.
    const TXString labels = text.Mid(open + 1);
    const int split = labels.Find("] [");
    text = text.Left(open);
    buttons.push_back({kFirstLabelled, split > 0 ? labels.Mid(1, split - 1) : TXString("1"), 1});
    buttons.push_back({kSecondLabelled,
                       split > 0 ? labels.Mid(split + 3, labels.GetLength() - split - 4) : TXString("2"), 2});
    closed = 0;
    defaultId = q.defaultAnswer == 2 ? kSecondLabelled : kFirstLabelled;
  } else {
    for (int id : q.choices.empty() ? TXMessageBoxButtons(q.style) : q.choices) {
      if (id == IDCANCEL) closed = IDCANCEL;
      if (id == IDOK && q.choices.size() == 1) closed = IDOK;
      buttons.push_back({id, ButtonText(id), id});
    }
  }
  // Places in dialog units: the text measured in the dialog font, wrapped
  // at a comfortable width, the buttons centred under it.
  HDC dc = GetDC(nullptr);
  SIZE base{};
  RECT textRect{0, 0, 320, 0};
  {
    TXDialogFontScope font(dc);
    base = TXDialogLayout::BaseUnits(dc);
    DrawText(dc, text.c_str(), text.GetLength(), &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  ReleaseDC(nullptr, dc);
  const int textW = std::max<int>(40, (textRect.right - textRect.left) * 4 / base.cx + 4);
  const int textH = std::max<int>(9, (textRect.bottom - textRect.top) * 8 / base.cy + 2);
  const int n = static_cast<int>(buttons.size());
  const int rowW = n * 50 + (n - 1) * 6;
  const int width = std::max(textW, rowW);
  TXDialogTemplate t;
  t.id = kBoxTemplate;
  t.caption = q.caption;
  t.controls.push_back(TXControlTemplate(kTextId, TXControlKind::Static, text).At(7 + (width - textW) / 2, 7, textW, textH));
  int x = 7 + (width - rowW) / 2;
  for (const Button& b : buttons) {
    t.controls.push_back(TXControlTemplate(b.id, TXControlKind::Button, b.text).At(x, 7 + textH + 8, 50, 14));
    x += 56;
  }
  TXDialogTemplates::Register(std::move(t));
  TXMessageBoxDialog box(q.owner, buttons, closed, q.defaultAnswer);
  box.SetCaption(q.caption.IsEmpty() ? TXString(" ") : q.caption);
  return box.Run(defaultId);
}
