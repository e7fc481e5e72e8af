#pragma once
// The document template and the OLE server registration of the user
// document, made once per process when the program sends "USERDOCENG"
// command 5 (TXCreateDocTemplate).
//
// The template (resource 8503) makes a CGUIUserDoc in a CUserMDIChildWnd
// with a CGUIUserView; its menus (8503, the in-place container 8505, the
// embedding 8514 and in-place server 8515 menus) are prepared and their
// accelerators built from them. The process's template server connects it
// under the document class's GUID and writes the registration under
// "Classes": the first list only where a key has no value yet, the second
// always.
//
//   if (TXCreateDocTemplate().Failed()) ...   // only when the template cannot be made
//   COleTemplateServer* server = TXGetTemplateServer();

#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class COleTemplateServer;

// The GUID of the document class, fixed for the product.
inline constexpr const char* kTXUserDocClassId = "{6D5A3C21-4B1E-4F7A-9E2D-3C5B8A1F0D47}";

TXSuccess TXCreateDocTemplate();
// The process's template server (owned by the registry); none before.
COleTemplateServer* TXGetTemplateServer();
// Deletes the previous server when another is set.
void TXSetTemplateServer(COleTemplateServer* server);
// The template made here (none before or after).
class CDocTemplate* TXGetUserDocTemplate();
// The module's unload: the server goes, and the template leaves the
// application and goes.
void TXReleaseDocTemplate();

// One entry: the key, a zero byte, and the value in which each "%s" is the
// text.
TXString TXMakeRegistryEntry(const char* entryTemplate, const TXString& text);
// The two lists, with the verb names put in.
std::vector<TXString> TXMakeKeptRegistryEntries();
std::vector<TXString> TXMakeRewrittenRegistryEntries(const TXString& verb0, const TXString& verb1);
