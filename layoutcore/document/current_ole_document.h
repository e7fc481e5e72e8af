#pragma once
// TXCurrentOleDocument: the document that embedded OLE items belong to while
// a report or a template is read or written.
//
// A load or save sets it just before the tree is read or written, on the
// same thread; the OLE cells read it while they are read:
//
//   TXCurrentOleDocument = engine->GetOleDocument();
//   report->SerializeIn(ar);

class COleDocument;

extern COleDocument* TXCurrentOleDocument;
