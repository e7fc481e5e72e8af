#pragma once
// The HTML frameset export of a whole document (_TXUserDocEngine::ExportHtml)
// and its page texts. For the target web/sales.htm of a document with the
// sheets Q1 and "Q 2", frameset and download on:
//
//   web/sales.htm                 the frameset: the report area over the links
//   web/sales/DocLinks.htm        a link per sheet
//   web/sales/Download.htm        the link to the copy of the document
//   web/sales/Q1/Q1.htm           each sheet's page (with its pictures)
//   web/sales/Q_2/Q_2.htm
//   web/sales/sales.rep           the copy of the document
//
// Without the frameset flag the target is an index page linking the same
// files. Names and the title are written escaped (as cell text is, the
// attribute values too), and the links percent-encode what a file name may
// hold that a link would read otherwise ("%", "#").

#include <vector>

#include "fndkit/tx_string.h"

// Replaces every blank, "&", "/", "\", ":", "*", "?", double quote, "<", ">"
// and "|" by "_"; a name that is then empty or only dots has each dot
// replaced too ("" becomes "_"), so that it names a folder inside the
// export's folder.
void TXMakeHtmlFileName(TXString& name);

// The page texts, as written.
struct TXHtmlFramesetPages {
  // S of each sheet (TXMakeHtmlFileName) and its name as it is.
  struct Sheet {
    TXString file;
    TXString name;
  };
  TXString base;   // the target's name without folder and extension
  TXString title;  // the document's name
  TXString first;  // S of the sheet the report area shows first
  std::vector<Sheet> sheets;
  bool download = false;

  TXString Frameset() const;
  TXString Links() const;
  TXString Download() const;
  TXString Index() const;
};
