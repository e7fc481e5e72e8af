#pragma once
// TXDeleteFormatsReadSince: what a failed read of report formats made.
//
// When a format's read fails, the objects the archive made for it since a
// mark (TXArchiveIn::GetObjectMark) belong to no one: the readers that
// failed dropped their links, and objects met first through references (a
// band through its zone, a section through its band) may sit among them
// before their owners. A reader that fails calls this with the mark it took
// before its first object read:
//
//   const size_t mark = ar.GetObjectMark();
//   ar.ReadObjectAs(m_pZones);
//   ...
//   if (failed) TXDeleteFormatsReadSince(ar, mark);

#include <cstddef>

class TXArchiveIn;

// Forgets every link between those objects first, so that deleting each in
// turn deletes only what it owns outright; the archive skips what died with
// another. Readers further out may call it again with an earlier mark.
void TXDeleteFormatsReadSince(TXArchiveIn& ar, size_t mark);
