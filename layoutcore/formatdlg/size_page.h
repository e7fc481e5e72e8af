#pragma once
// TXSizePage: the Format sheet's page of the width and height of the
// selected items and of their position relative to other items (an item
// each axis is attached to, and the offset from it), in the user's
// measurement units (TXReportUserPreferences::GetMeasurementUnits):
//
//   units | shown as              | model (1/1440 in) -> shown | shown -> model | width, height
//   1     | millimetres           | x 25.4/1440, rounded        | x 1440/25.4    | 2 to 500
//   0     | sixteenths of an inch | x 16/1440, rounded          | x 90           | 1 to 315
//   other | model units           | unchanged                   | unchanged      | 0 to 5000
//
// (offsets always 0 to 5000). So 1440 twips shows 25 mm, 25 mm writes 1417,
// and 16 sixteenths write 1440. Width and height show only when the target
// has cells (HasCells); a value that does not apply is disabled, a mixed
// one shows an empty field. OK and Apply write what the user changed.

#include <cstdint>
#include <memory>

#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/picture_control.h"

class TXSizePage : public TXFormatPage {
 public:
  explicit TXSizePage(TXFormatSheet* sheet);
  ~TXSizePage() override;

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The user's measurement units (1 where the preferences cannot be read).
  static int MeasurementUnits();
  // The conversions of the table above.
  static int ToShown(int units, int model);
  static int ToModel(int units, int shown);
  int GetUnits() const { return m_units; }
  // The anchoring picture's bitmap id (0: none shown).
  int GetAnchorPictureId() const { return m_pictureId; }

 private:
  // A length field: its stored value in display units, whether it was read.
  struct Field {
    int id;
    int value = 0;
    int read = 0;
  };
  // The field's value when it shows one.
  bool FieldValue(const Field& field, int* value);
  void ShowValue(Field& field, int model);
  void UpdateAnchorPicture();
  void ApplyAnchor(int comboId, int& stored, bool horizontal);

  int m_initialised = 0;
  int m_units = 1;
  Field m_width{1016}, m_height{1009}, m_hOffset{1041}, m_vOffset{1055};
  int m_hAnchor = -1, m_vAnchor = -1;
  int m_optionState = 0;
  TXString m_optionText;
  int m_pictureId = 0;
  TXPictureControl m_picture;
};
