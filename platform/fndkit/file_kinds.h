#pragma once
// The program's folders by kind, its file types, the script locator, the
// platform's name test and the memory counters.
//
// Folders of a kind lie under the data root (file_descriptor.h) unless a
// caller set one (the Options sheet's directories, tests):
//
//   TXString exports = TXGetDirectoryOfKind(kTXDirExports);   // <root>/Exports
//   int32_t rtf = TXGetFileTypeFromExtension("rtf");
//   TXString script = TXLocateFile("sales.rep_AR", kTXDirScripts, kTXFileTypeScript);
//
// File types are numbers with an extension each; "rtf" and "htm" have
// numbers of their own here, given by TXGetFileTypeFromExtension.

#include <cstdint>

#include "fndkit/tx_string.h"

inline constexpr int32_t kTXDirLogs = 22;
inline constexpr int32_t kTXDirData = 26;
inline constexpr int32_t kTXDirDocuments = 27;
inline constexpr int32_t kTXDirTemplates = 30;
inline constexpr int32_t kTXDirScripts = 31;
inline constexpr int32_t kTXDirExports = 34;

inline constexpr int32_t kTXFileTypeScript = 71;
inline constexpr int32_t kTXFileTypeDocument = 72;
inline constexpr int32_t kTXFileTypeTemplate = 59;
inline constexpr int32_t kTXFileTypeText = 121;

// The folder of a kind; empty for an unknown kind.
TXString TXGetDirectoryOfKind(int32_t kind);
// Sets the folder of a kind (an empty folder returns to the default).
void TXSetDirectoryOfKind(int32_t kind, const TXString& folder);

// The extension of a type ("rep", "txt"), empty for an unknown type.
TXString TXGetFileTypeExtension(int32_t type);
// The type of an extension (case is ignored); -1 for an unknown one. The
// document extension answers the document type 72.
int32_t TXGetFileTypeFromExtension(const TXString& extension);
// The type of a path by its extension; -1 without a known one.
int32_t TXGetFileTypeOfPath(const TXString& path);

// The path of the file `name` in the folder of `kind`, as given or with the
// extension of `type`; empty when neither is a regular file there, or when
// the name would leave the folder (a separator, "." or "..").
TXString TXLocateFile(const TXString& name, int32_t kind, int32_t type);

// 1 when file names are limited to 8 characters (never here, unless a test
// says so).
int TXIsShortNamePlatform();
void TXSetShortNamePlatformForTests(int limited);

// The allocator's counters: 1 the bytes taken from the system, 2 the bytes
// of those that are free, 3 the bytes in use.
uint64_t TXGetMemoryCounter(int which);

// Back to the default folders and platform.
void TXResetFileKindsForTests();
