#pragma once
// TXNumberFormatContext: the process's number formats: the 24 built-in
// formats (built from the formatting service's texts 20559-20582), then the
// user's own formats kept in the preferences (section "User Format", one
// binary value "Format %u" per format), with the positions of the default
// format of each kind. One per process, registered with
// Set_GblNumberFormatContext by the first number-format manager and deleted
// when the REPORT component is released.
//
// A cell style names a format by a TXNumberFormatIndex: with its built-in
// flag, a position in this context; without it, a position in the document's
// number-format list. FormatValueByIndex resolves the index and formats:
//
//   TXString text; TXColor colour; int hasColour = 0;
//   FormatValueByIndex(Get_GblNumberFormatContext(), value, style.GetNumberFormat(),
//                      report->GetNumberFormatList(), text, colour, hasColour);
//
// An index outside its list, on a null entry, or without a document list
// formats with the general format (context position 0).

#include <cstdint>

#include "cubestore/typed_value.h"
#include "layoutaid/number_format_index.h"
#include "layoutcore/document/number_format.h"
#include "utilkit/ptr_array.h"

class TXNumberFormatContext : public TXFirst {
 public:
  // Positions of the built-in formats that serve as defaults.
  static constexpr int kGeneralPosition = 0;
  static constexpr int kBuiltinFormatCount = 24;

  // An empty list; built-in count 0 (Init builds the formats).
  TXNumberFormatContext();
  // Deletes the formats still listed.
  ~TXNumberFormatContext() override;
  TXNumberFormatContext(const TXNumberFormatContext&) = delete;
  TXNumberFormatContext& operator=(const TXNumberFormatContext&) = delete;

  // BuildBuiltinFormats, then the user's formats from the preferences.
  void Init();
  // Empties the list (without deleting) and appends the 24 built-in formats,
  // each parsed under the separators of text 20558; the service's settings
  // are given back afterwards.
  void BuildBuiltinFormats();
  // Appends a format (the context takes it); a user format (built-in flag 0)
  // is also saved into the preferences, which gives it its user number.
  void AddFormat(TXNumberFormat* format);
  // Removes the format (by identity), drops its preference value when it is
  // a user format, and deletes it; nothing when it is not listed.
  void RemoveFormat(TXNumberFormat* format);
  // The format at a built-in index inside the list; null otherwise.
  TXNumberFormat* GetBuiltinAt(const TXNumberFormatIndex& index) const;
  TXNumberFormat* GetDefaultBooleanFormat() const { return GetAt(m_defaultBoolean); }
  // Deletes every format and empties the list.
  void DeleteFormats();

  int GetCount() const { return m_formats.GetSize(); }
  TXNumberFormat* GetAt(int i) const { return m_formats.GetAt(i); }
  const TXPtrArrayOf<TXNumberFormat>& GetList() const { return m_formats; }
  int GetBuiltinCount() const { return m_builtinCount; }

  // Default positions (1, 9, 22, 18, 5, 21, 8, 6, 23 once built).
  int GetDefaultNumber() const { return m_defaultNumber; }
  int GetDefaultDate() const { return m_defaultDate; }
  int GetDefaultBoolean() const { return m_defaultBoolean; }
  int GetSecondDate() const { return m_secondDate; }
  int GetDefaultPercent() const { return m_defaultPercent; }
  int GetDefaultText() const { return m_defaultText; }
  int GetDefaultKind6() const { return m_defaultKind6; }
  int GetDefaultKind4() const { return m_defaultKind4; }
  int GetDefaultPicture() const { return m_defaultPicture; }

 private:
  friend void LoadUserNumberFormats(TXNumberFormatContext& context);

  TXPtrArrayOf<TXNumberFormat> m_formats;
  int16_t m_defaultNumber = 0;
  int16_t m_defaultDate = 0;
  int16_t m_defaultBoolean = 0;
  int16_t m_secondDate = 0;
  int16_t m_defaultPercent = 0;
  int16_t m_defaultText = 0;
  int16_t m_defaultKind6 = 0;
  int16_t m_defaultKind4 = 0;
  int16_t m_defaultPicture = 0;
  int16_t m_builtinCount = 0;
};

// Appends every readable "Format %u" value of the preference section "User
// Format" as a user format; values that cannot be read are skipped.
void LoadUserNumberFormats(TXNumberFormatContext& context);
// Writes the format as the value "Format %u" with the smallest free N >= 1
// and sets its user number to N. False when the preferences cannot be
// written (the format then keeps user number 0).
bool SaveUserNumberFormat(TXNumberFormatContext& context, TXNumberFormat& format);
// Removes the format's preference value.
void RemoveUserNumberFormat(TXNumberFormatContext& context, const TXNumberFormat& format);

// Deletes the process's context (its formats first) and registers null;
// nothing without one.
void TXReleaseNumberFormatContext();

// Resolves the index (the context's list with the built-in flag, else the
// document list, which may be null) and formats the value with the format
// found, or the general format.
void FormatValueByIndex(const TXNumberFormatContext* context, const TXTypedValue& value,
                        const TXNumberFormatIndex& index, const TXPtrArray* documentList, TXString& out,
                        TXColor& colour, int& colourFlag);
