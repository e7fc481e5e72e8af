#pragma once
// Command targets: objects that carry out commands by 16-bit id and report
// each command's state (enabled, checked 0/1/2, text) for menus and tool
// bars. Message maps are virtual operations here: a class answers the
// commands it knows in OnCommand and their states in OnUpdateCommand, and
// hands the rest to the next target of its chain. A frame window routes a
// command to its active view (which hands it to its document), then takes
// it itself, then hands it to the application (frame_wnd.h).
//
//   BOOL CMyView::OnCommand(UINT id) override {
//     if (id == ID_EDIT_COPY) { Copy(); return TRUE; }
//     return FALSE;
//   }

#include "fndkit/tx_string.h"
#include "mfc/object.h"

// The state a target fills in for one command.
class CCmdUI {
 public:
  explicit CCmdUI(UINT id = 0) : m_nID(id) {}
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE) {
    m_bEnabled = on != FALSE;
    m_bHandled = true;
  }
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int check = 1) {
    m_nCheck = check;
    m_bHandled = true;
  }
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const TXString& text) {
    m_strText = text;
    m_bHandled = true;
  }

  // Asks `target` (OnCmdMsg with this record) for the state; when nobody
  // knows the command and `disableIfNoHandler` is set, the command is
  // disabled, as the class library disables commands without a handler.
  // Answers whether a target filled the record.
  BOOL DoUpdate(class CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID;
  bool m_bEnabled = true;
  int m_nCheck = 0;
  TXString m_strText;
  bool m_bHandled = false;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  // TRUE when the command was carried out (or deliberately swallowed).
  virtual BOOL OnCommand(UINT id);
  // TRUE when this target owns the command's state (and filled `ui`).
  virtual BOOL OnUpdateCommand(CCmdUI* ui);
  // The entry point of command routing: the command (ui null) or its state
  // (ui set) is offered to the targets this one routes to. A plain target
  // follows its chain (RouteCommand / RouteUpdateCommand); frames route to
  // their active view and document first (frame_wnd.h).
  virtual BOOL OnCmdMsg(UINT id, CCmdUI* ui) { return ui ? RouteUpdateCommand(ui) : RouteCommand(id); }

  // The next target asked when this one does not handle a command.
  virtual CCmdTarget* GetNextCommandTarget() const { return nullptr; }

  // Offers the command along the chain; FALSE when nobody handled it.
  BOOL RouteCommand(UINT id);
  // Asks the chain for the state; FALSE (and `ui` untouched) when nobody
  // knows the command: the caller then disables it, as the class library
  // disables commands without a handler.
  BOOL RouteUpdateCommand(CCmdUI* ui);
};
