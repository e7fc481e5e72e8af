#pragma once
// TXOwnerDrawnControl: the dialog services' host of an owner-drawn control.
// A page binds a placeholder control of its template and attaches an
// owner-drawn object to it; the object paints itself on a drawing surface
// and takes the pointer: press or move, leave and click at a point of its
// client area (the dialog driver delivers them, dialog_driver.h).
//
//   class TXSwatch : public TXOwnerDrawnControl {
//     void OnPaint(CGUIView& view) override { view.FillRect(GetClientRect()); }
//     void OnClick(POINT) override { NotifyParent(TXNotify::kPictureRelease); }
//   };
//   swatch.Attach(page, 1131);          // binds control 1131 of the page
//   swatch.AttachSurface(&recording);    // paints now, and on every redraw
//
// Drawing goes to the surface attached (in pixels, the control's top-left
// at the surface's origin); without one, nothing is drawn, as a control
// that is not on screen. Drawing outside a paint (marks, partial redraws)
// goes through Draw.

#include <functional>

#include "widgetkit/control.h"
#include "widgetkit/draw/gui_view.h"

class TXDialog;
class TXGdiSurface;

class TXOwnerDrawnControl : public TXControlHook {
 public:
  TXOwnerDrawnControl() = default;

  // Binds the parent's control `id` as the host and hooks it; false (and
  // nothing bound) when the binding fails.
  bool Attach(TXDialog* parent, int id);
  // The host while it exists.
  TXControl* GetHost() const { return GetHookedControl(); }
  TXDialog* GetParentDialog() const { return m_parent; }
  int GetControlId() const { return m_id; }
  // (0, 0, host width, host height).
  RECT GetClientRect() const;

  // The surface to draw on (not owned; null: none). Attaching paints.
  void AttachSurface(TXGdiSurface* surface);
  TXGdiSurface* GetSurface() const { return m_surface; }
  // Paints the whole control on the attached surface.
  void Redraw();
  // Runs `draw` over the attached surface; nothing without one.
  void Draw(const std::function<void(CGUIView&)>& draw);
  // Paints the control on another surface (a picture of the control).
  void PaintOn(TXGdiSurface& surface);

  // TXControlHook.
  bool IsOwnerDrawn() const override { return true; }
  void OnPointerPress(TXControl&, POINT at) override { OnPressOrMove(at); }
  void OnPointerMove(TXControl&, POINT at) override { OnPressOrMove(at); }
  void OnPointerLeave(TXControl&) override { OnLeave(); }
  void OnPointerClick(TXControl&, POINT at) override;

 protected:
  virtual void OnPaint(CGUIView& view) = 0;
  virtual void OnPressOrMove(POINT /*at*/) {}
  virtual void OnLeave() {}
  virtual void OnClick(POINT /*at*/) {}
  // Fills the client rectangle with the dialog background.
  void EraseBackground(CGUIView& view);
  // Sends the parent's notification with the control's id.
  void NotifyParent(UINT code);

 private:
  TXDialog* m_parent = nullptr;
  int m_id = 0;
  TXGdiSurface* m_surface = nullptr;
};

// The dialog background and the button face of disabled controls.
COLORREF TXDialogBackground();
