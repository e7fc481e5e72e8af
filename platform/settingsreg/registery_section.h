#pragma once
// TXRegisterySection: a section of the preferences and registry values, with
// string, number and binary values and sub-sections.
//
// Three roots: the user preferences (TXPrf_GetRootSection), the
// configuration (TXCfg_GetRootSection) and the application's section
// (GetApplicationSection). A section object names a path; a null section
// (IsNull) is what a lookup of a missing sub-section answers, and every
// operation on it fails or answers nothing.
//
//   TXRegisterySection fmt = TXPrf_GetRootSection().GetSubSection("User Format", TXTrue);
//   fmt.SetBinaryValue("Format 1", bytes.data(), bytes.size());
//   uint32_t size = 0;
//   if (fmt.GetBinaryValue("Format 2", nullptr, size).Failed()) { /* no such value */ }
//
// Every change is written to the settings file at once (TXSettingsStore).
// Getters answer failure for a missing value or a value of another type.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXRegisterySection {
 public:
  // A null section.
  TXRegisterySection() = default;

  TXBool IsNull() const { return TXToBool(m_path.empty()); }
  // The path, components joined by '/' ("" for a null section).
  TXString GetPath() const;

  // The sub-section of that name; when it does not exist, a null section,
  // or with `create` a new empty one. Null on a null section, for an empty
  // name, beyond kTXMaxSectionDepth components and when a new section cannot
  // be written (TXSettingsStore::GetLastError says why).
  TXRegisterySection GetSubSection(const TXString& name, TXBool create = TXFalse) const;

  TXSuccess GetStringValue(const TXString& name, TXString& value) const;
  TXSuccess SetStringValue(const TXString& name, const TXString& value);

  // 32-bit numbers (a stored number outside the 32-bit range fails).
  TXSuccess GetLongValue(const TXString& name, int32_t& value) const;
  TXSuccess SetLongValue(const TXString& name, int32_t value);

  // With a null buffer, `size` receives the value's size (the size query).
  // With a buffer, `size` holds its capacity on entry and the count copied
  // on return; a buffer too small fails and sets `size` to what is needed.
  TXSuccess GetBinaryValue(const TXString& name, void* buffer, uint32_t& size) const;
  TXSuccess SetBinaryValue(const TXString& name, const void* data, uint32_t size);

  // Removes a value; failure when there is none.
  TXSuccess RemoveValue(const TXString& name);

  // The names of the values, in the order they were first set.
  std::vector<TXString> GetValueNames() const;

  // Used by the roots.
  explicit TXRegisterySection(std::vector<TXString> path) : m_path(std::move(path)) {}

 private:
  std::vector<TXString> m_path;
};

// The root of the user preferences.
TXRegisterySection TXPrf_GetRootSection();
// The root of the configuration.
TXRegisterySection TXCfg_GetRootSection();
// The application's section (registry values such as "NoThreads").
TXRegisterySection GetApplicationSection();

// Names of values that several callers share.
inline constexpr const char* kTXRegNoThreads = "NoThreads";
inline constexpr const char* kTXRegKeepScriptingLoaded = "KeepScriptingLoaded";
inline constexpr const char* kTXRegWindowPos = "WindowPos";
inline constexpr const char* kTXRegToolBarState = "ToolBarState";
inline constexpr const char* kTXRegUserFormat = "User Format";  // section of the user number formats
inline constexpr const char* kTXRegFormatPattern = "Format %u";  // one value per user format
