#pragma once
// CDC: the class library's device-context object, as thin as the system
// uses it: a holder of a device-context handle that views draw on (OnDraw)
// and that knows whether it prints. The drawing itself is the handle's
// (win32/gdi).
//
// A printer DC (CreatePrinterDC) owns what it draws on: a white raster
// surface of its device mode's paper at the mode's resolution (the
// printer's when the mode gives none). ResetDC gives it another paper
// before a page; StartPage blanks the page.

#include <memory>

#include "mfc/object.h"
#include "mfc/print_info.h"

class TXRasterSurface;

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  explicit CDC(HDC hdc);
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // FALSE when a handle is attached already.
  BOOL Attach(HDC hdc);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting ? TRUE : FALSE; }

  // A printer DC over a page of the mode's paper; FALSE when a handle is
  // attached already or the paper is empty. `resolution` stands for a
  // mode that gives none.
  BOOL CreatePrinterDC(const TXDeviceMode& mode, int resolution);
  // The mode's paper for the next pages (a new blank surface); FALSE for a
  // DC that is not a printer DC, or an empty paper (the DC is unchanged).
  BOOL ResetDC(const TXDeviceMode* mode);
  // Blanks the page.
  void StartPage();
  // The printer DC's page; null for other DCs.
  TXRasterSurface* GetPage() const { return m_page.get(); }
  const TXDeviceMode& GetDeviceMode() const { return m_mode; }
  int GetResolution() const;

  HDC m_hDC = nullptr;
  bool m_bPrinting = false;

 private:
  std::unique_ptr<TXRasterSurface> m_page;
  TXDeviceMode m_mode;
  int m_nDefaultResolution = 300;
};
