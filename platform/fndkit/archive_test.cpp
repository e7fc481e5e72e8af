/*
 * Exercises the archives by writing to memory, reading back and comparing, and by feeding in cut
 * or hand-made bytes that must fail. A small node class supplies the object graphs: it owns one
 * link, shares another, and counts its live instances so that leaks and double deletes show up.
 * The output archive sits in an inner block wherever its bytes are taken afterwards, because its
 * destructor hands the last buffered bytes to the stream.
 */
#include "fndkit/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "fndkit/containers.h"

namespace {

// At 1.014 the node's gated field is stored, since 1014 is above 1004.
const TXArchiveHeader kHeader("V1.01", "Test Format", 1.014);

// A small persistent class with a gated field and links to other objects.
class TXTestNode : public TXFirst {
  TX_DECLARE_DYNCREATE(TXTestNode)
 public:
  // Constructions minus destructions; tests compare it before and after to find nodes left over.
  static int s_live;
  TXTestNode() { ++s_live; }
  // Deletes down the chain of children but leaves the peer alone, so a test that reads a peer must
  // free it separately.
  ~TXTestNode() override {
    --s_live;
    delete m_child;
  }
  TXSuccess SerializeOut(TXArchiveOut& ar) override {
    ar << m_value << m_name;
    // The version comes from the archive's header and the gate must match the one in SerializeIn.
    // At 1.004 the field is absent, at 1.005 it takes two bytes.
    if (ar.VersionAbove(1.004)) ar << m_late;
    ar.WriteObject(m_child);  // owned
    ar.WriteObject(m_peer);   // shared
    return TXSuccess::Success();
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override {
    ar >> m_value >> m_name;
    if (ar.VersionAbove(1.004)) ar >> m_late;
    // Asked for as owned because the destructor deletes it: a back-reference here would lead to a
    // double delete. The cast holds since ReadObject has checked the class or answered null.
    m_child = static_cast<TXTestNode*>(ar.ReadObject(GetThisClass(), true));
    m_peer = static_cast<TXTestNode*>(ar.ReadObject(GetThisClass()));
    // One test at the end is enough, as reads after a failure give zeros and null.
    return TXSuccess::From(ar.IsValid());
  }
  int32_t m_value = 0;
  TXString m_name;
  int16_t m_late = 0;
  TXTestNode* m_child = nullptr;
  TXTestNode* m_peer = nullptr;
};
int TXTestNode::s_live = 0;
TX_IMPLEMENT_DYNCREATE(TXTestNode, TXFirst)

class TXOtherThing : public TXFirst {
  TX_DECLARE_DYNCREATE(TXOtherThing)
};
// Unrelated to TXTestNode except through the root class, so typed reads of a node must reject it.
TX_IMPLEMENT_DYNCREATE(TXOtherThing, TXFirst)

std::vector<uint8_t> Write(const TXArchiveHeader& h, const std::function<void(TXArchiveOut&)>& body) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, h);
    body(ar);
  }
  // Taken after the inner block has closed; until then the bytes may still sit in the archive's
  // buffer.
  return out.TakeData();
}

TEST(Archive, PrimitivesRoundTripAtTheirWidths) {
  struct Case {
    const char* name;
    std::function<void(TXArchiveOut&)> write;
    std::function<bool(TXArchiveIn&)> readBack;
    // The exact stored size. A string counts its 4-byte length too, so the three UTF-8 bytes of
    // the sample make 7.
    size_t bytes;
  };
  auto cases = std::vector<Case>{
      {"u8", [](auto& a) { a << uint8_t{0xFE}; }, [](auto& a) { uint8_t v; a >> v; return v == 0xFE; }, 1},
      {"i8", [](auto& a) { a << int8_t{-3}; }, [](auto& a) { int8_t v; a >> v; return v == -3; }, 1},
      {"u16", [](auto& a) { a << uint16_t{0xBEEF}; }, [](auto& a) { uint16_t v; a >> v; return v == 0xBEEF; }, 2},
      {"i16", [](auto& a) { a << int16_t{-32768}; }, [](auto& a) { int16_t v; a >> v; return v == -32768; }, 2},
      {"u32", [](auto& a) { a << uint32_t{0xDEADBEEF}; }, [](auto& a) { uint32_t v; a >> v; return v == 0xDEADBEEF; }, 4},
      {"i32", [](auto& a) { a << int32_t{INT32_MIN}; }, [](auto& a) { int32_t v; a >> v; return v == INT32_MIN; }, 4},
      {"u64", [](auto& a) { a << (uint64_t{1} << 63); }, [](auto& a) { uint64_t v; a >> v; return v == uint64_t{1} << 63; }, 8},
      {"i64", [](auto& a) { a << int64_t{INT64_MIN}; }, [](auto& a) { int64_t v; a >> v; return v == INT64_MIN; }, 8},
      {"double", [](auto& a) { a << 0.1; }, [](auto& a) { double v; a >> v; return v == 0.1; }, 8},
      {"nan", [](auto& a) { a << std::nan(""); }, [](auto& a) { double v; a >> v; return std::isnan(v); }, 8},
      {"float", [](auto& a) { a << 1.5f; }, [](auto& a) { float v; a >> v; return v == 1.5f; }, 4},
      {"short", [](auto& a) { a.WriteShort(-2); }, [](auto& a) { return a.ReadShort() == -2; }, 2},
      {"string", [](auto& a) { a << TXString("h\xC3\xA9"); },
       [](auto& a) { TXString s; a >> s; return s == TXString("h\xC3\xA9"); }, 4 + 3},
      {"empty string", [](auto& a) { a << TXString(); }, [](auto& a) { TXString s("x"); a >> s; return s.IsEmpty(); }, 4},
      {"bytes", [](auto& a) { a.WriteBytes("\0\1\2", 3); },
       [](auto& a) { std::vector<uint8_t> b; return a.ReadBytes(b) && b == std::vector<uint8_t>{0, 1, 2}; }, 7},
  };
  for (const Case& c : cases) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, 1.0);  // header-less: the bytes are the field alone
      c.write(ar);
    }
    // A round trip alone would miss a width that is wrong in the same way on both sides; the size
    // catches it.
    EXPECT_EQ(out.GetData().size(), c.bytes) << c.name;
    TXMemoryInputStream in(out.TakeData());
    TXArchiveIn ar(in, 1.0);
    EXPECT_TRUE(c.readBack(ar)) << c.name;
    EXPECT_TRUE(ar.IsValid()) << c.name;
    EXPECT_EQ(ar.GetRemaining(), 0u) << c.name;
  }
}

TEST(Archive, LittleEndianEncoding) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, 1.0);
    ar << uint32_t{0x01020304} << TXString("ab");
  }
  // The integer comes low byte first, then the string's count of 2 in four bytes, then its
  // letters. Fixed bytes catch an order change that a round trip would hide.
  EXPECT_EQ(out.GetData(), (std::vector<uint8_t>{4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(Archive, HeaderIsWrittenFirstAndChecked) {
  // The body writes nothing, so the stream holds the header alone.
  auto bytes = Write(kHeader, [](TXArchiveOut&) {});
  struct Case {
    TXArchiveHeader expected;
    bool valid;
  } cases[] = {
      {kHeader, true},
      {TXArchiveHeader("V9", "Test Format", 1.014), true},  // the text is not compared
      {TXArchiveHeader("V1.01", "Test Format", 1.020), true},
      {TXArchiveHeader("V1.01", "Test Format", 1.013), false},  // stored is newer than the reader
      {TXArchiveHeader("V1.01", "Other Format", 1.014), false},
  };
  for (const Case& c : cases) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, c.expected);
    EXPECT_EQ(ar.IsValid(), c.valid) << c.expected.GetFormatName().c_str() << c.expected.GetVersionNumber();
    // Holds for the refused cases too, because the reader keeps the header before it judges it.
    EXPECT_EQ(ar.GetHeader().GetFormatName(), TXString("Test Format"));
    EXPECT_EQ(ar.GetHeader().GetVersionText(), TXString("V1.01"));
    EXPECT_DOUBLE_EQ(ar.GetVersion(), 1.014);
  }
  // Versions below 1.0 are not ours.
  auto old = Write(TXArchiveHeader("V0", "Test Format", 0.9), [](TXArchiveOut&) {});
  TXMemoryInputStream in(old);
  // 0.9 becomes 900 thousandths, under the floor of 1000.
  EXPECT_FALSE(TXArchiveIn(in, kHeader).IsValid());
}

TEST(Archive, GatesReadExactlyTheFieldsOfTheStoredVersion) {
  // Two versions on each side of the 1.004 gate, with 1.004 itself on the closed side.
  for (double v : {1.0, 1.004, 1.005, 1.014}) {
    TXTestNode node;
    node.m_value = 7;
    node.m_late = 9;
    auto bytes = Write(TXArchiveHeader("V", "Test Format", v), [&](TXArchiveOut& ar) { ar << &node; });
    TXMemoryInputStream in(bytes);
    // The reader expects 1.014 but reports the stored version, and the node's gate follows the
    // stored one.
    TXArchiveIn ar(in, kHeader);
    TXTestNode* back = nullptr;
    ar >> back;
    ASSERT_TRUE(ar.IsValid()) << v;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_value, 7);
    EXPECT_EQ(back->m_late, v > 1.004 ? 9 : 0) << v;
    // A gate that differed between writing and reading would leave bytes over or run past the end.
    EXPECT_EQ(ar.GetRemaining(), 0u) << v;
    delete back;
  }
}

TEST(Archive, VersionsCompareInThousandths) {
  EXPECT_EQ(TXVersionThousandths(1.014), 1014);
  EXPECT_EQ(TXVersionThousandths(1.01), 1010);
  TXMemoryInputStream in;
  // The sum may differ from the literal 1.011 in its last bits; both round to 1011, so the version
  // is at least 1.011 but not above it.
  TXArchiveIn ar(in, 1.0 + 0.01 + 0.001);  // 1.011 not exactly representable
  EXPECT_TRUE(ar.VersionAtLeast(1.011));
  EXPECT_FALSE(ar.VersionAbove(1.011));
  EXPECT_DOUBLE_EQ(TXArchiveIn(in).GetVersion(), kTXHeaderlessVersion);
}

TEST(Archive, SharedObjectReadsBackShared) {
  ASSERT_EQ(TXTestNode::s_live, 0);
  {
    auto* shared = new TXTestNode;
    shared->m_name = "shared";
    TXTestNode a, b;
    a.m_peer = shared;
    b.m_peer = shared;
    a.m_child = new TXTestNode;
    a.m_child->m_peer = &a;  // back pointer to the parent being written
    auto bytes = Write(kHeader, [&](TXArchiveOut& ar) {
      // The writer numbers shared 0, a 1, a's child 2 and b 3. The child's peer is stored as a
      // reference to 1 while a is still being written.
      ar << shared << &a << &b;
    });
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, kHeader);
    TXTestNode *s2 = nullptr, *a2 = nullptr, *b2 = nullptr;
    ar >> s2 >> a2 >> b2;
    ASSERT_TRUE(ar.IsValid()) << ar.GetError().c_str();
    EXPECT_EQ(a2->m_peer, s2);
    EXPECT_EQ(b2->m_peer, s2);
    EXPECT_EQ(a2->m_child->m_peer, a2);
    EXPECT_EQ(s2->m_name, TXString("shared"));
    // Frees a2's child as well. The shared node belongs to neither a2 nor b2 and is deleted on its
    // own, which brings the count back to zero.
    delete a2;
    delete b2;
    delete s2;
    delete shared;
    a.m_peer = b.m_peer = nullptr;
  }
  EXPECT_EQ(TXTestNode::s_live, 0);
}

TEST(Archive, TypedReadAndOwnedLinksAreChecked) {
  TXOtherThing other;
  TXTestNode node;
  auto bytes = Write(kHeader, [&](TXArchiveOut& ar) { ar << &other; });
  {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, kHeader);
    TXTestNode* p = nullptr;
    // The pointer's type supplies the expected class, and the mismatch is found before an object
    // is created.
    ar >> p;
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(ar.IsValid());
  }
  {  // a plain read accepts any class
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, kHeader);
    std::unique_ptr<TXFirst> p(ar.ReadObject());
    EXPECT_TRUE(p && p->IsKindOf(TX_RUNTIME_CLASS(TXOtherThing)));
  }
  {  // an owned link refuses a back-reference
    node.m_child = nullptr;
    auto twice = Write(kHeader, [&](TXArchiveOut& ar) { ar << &other << &other; });
    TXMemoryInputStream in(twice);
    TXArchiveIn ar(in, kHeader);
    std::unique_ptr<TXFirst> first(ar.ReadObject());
    // The second write of the same object was stored as a reference to index 0, which an owned
    // link may not take. The first object stays with its unique pointer.
    EXPECT_EQ(ar.ReadObject(nullptr, /*owned=*/true), nullptr);
    EXPECT_FALSE(ar.IsValid());
  }
  {  // a stored null is not a failure
    auto nul = Write(kHeader, [&](TXArchiveOut& ar) { ar << static_cast<TXFirst*>(nullptr); });
    TXMemoryInputStream in(nul);
    TXArchiveIn ar(in, kHeader);
    // Starts out non-null, so the check below proves that the stored null was written into it.
    TXTestNode* p = &node;
    ar >> p;
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(ar.IsValid());
    EXPECT_TRUE(ar.LastWasNull());
  }
}

// A stream with a list, a tree of nodes and strings, cut at every byte: each
// cut fails cleanly and leaks nothing.
TEST(Archive, TruncatedAtEveryByteFailsCleanly) {
  TXTestNode root;
  root.m_name = "root";
  root.m_child = new TXTestNode;
  root.m_child->m_child = new TXTestNode;
  root.m_child->m_name = "child";
  TXArrayULong ul;
  ul.Add(1);
  ul.Add(2);
  TXListTXString texts;
  texts.AddTail("one");
  auto bytes = Write(kHeader, [&](TXArchiveOut& ar) {
    ar << &root;
    ul.SerializeOut(ar);
    texts.SerializeOut(ar);
  });
  // Stops one short of the full length, so each input lacks at least one byte. Small cuts fail in
  // the header, later ones in the nodes or the containers.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TXMemoryInputStream in(std::span<const uint8_t>(bytes.data(), cut));
    TXArchiveIn ar(in, kHeader);
    TXTestNode* back = nullptr;
    ar >> back;
    TXArrayULong ul2;
    TXListTXString t2;
    // Reading goes on without a check in between, since a failed archive must tolerate further
    // reads.
    ul2.SerializeIn(ar);
    t2.SerializeIn(ar);
    EXPECT_FALSE(ar.IsValid()) << "cut at " << cut;
    // Null when the cut fell inside the nodes, the complete tree when it fell in the containers
    // after them.
    delete back;
  }
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in, kHeader);
  TXTestNode* back = nullptr;
  ar >> back;
  TXArrayULong ul2;
  TXListTXString t2;
  EXPECT_TRUE(ul2.SerializeIn(ar) && t2.SerializeIn(ar));
  EXPECT_EQ(ul2, ul);
  EXPECT_EQ(t2, texts);
  delete back;
  EXPECT_EQ(TXTestNode::s_live, 3);  // only root and its two children
}

// A reader that drops its links after a failure hands the objects created
// for it back: each is deleted once, also those that die with another.
TEST(Archive, ObjectsCreatedSinceAMarkAreDeletedOnce) {
  // root -> child (owned) -> grandchild (owned); root's peer is a fourth
  // node met first through a plain link; a node that fails to read follows.
  auto bytes = Write(kHeader, [&](TXArchiveOut& ar) {
    TXTestNode root, peer;
    root.m_child = new TXTestNode;
    root.m_child->m_child = new TXTestNode;
    root.m_peer = &peer;
    ar << &root;
  });
  // Taken after Write returns, when the source nodes have died with the lambda, so only nodes made
  // by the reader add to it.
  const int before = TXTestNode::s_live;
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in, kHeader);
  const size_t mark = ar.GetObjectMark();
  TXTestNode* root = nullptr;
  ar >> root;
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(TXTestNode::s_live, before + 4);
  // The plain link made the peer: nobody owns it. Dropping the links the
  // reader holds, then deleting what was created since the mark, frees all
  // four: the child and grandchild die with the root and are skipped.
  TXTestNode* peer = root->m_peer;
  root->m_peer = nullptr;
  (void)peer;
  // The slots hold root, child, grandchild and peer in that order. Deleting the root empties the
  // next two, so the loop deletes directly just twice.
  EXPECT_EQ(ar.DeleteObjectsCreatedSince(mark), 2u);  // root, then peer
  EXPECT_EQ(TXTestNode::s_live, before);
  // The slots remain but are empty, so a second call finds nothing.
  EXPECT_EQ(ar.DeleteObjectsCreatedSince(mark), 0u);

  // Objects that die are forgotten: a reference to one fails, not crashes.
  auto twice = Write(kHeader, [&](TXArchiveOut& ar2) {
    TXTestNode a;
    ar2 << &a << &a;
  });
  TXMemoryInputStream in2(twice);
  TXArchiveIn ar2(in2, kHeader);
  TXTestNode* a = nullptr;
  ar2 >> a;
  ASSERT_NE(a, nullptr);
  // Empties slot 0, to which the second stored entry refers.
  delete a;
  TXTestNode* again = nullptr;
  ar2 >> again;
  EXPECT_EQ(again, nullptr);
  EXPECT_FALSE(ar2.IsValid());
}

TEST(Archive, DamagedInputFailsWithoutHugeAllocations) {
  auto header = Write(kHeader, [](TXArchiveOut&) {});
  // Puts the damaged bytes behind a good header, so the failure comes from the tail and not from
  // the header check.
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> b = header;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  // In the object cases the first byte is the tag (1 new class, 2 known class, 3 back-reference, 9
  // none of these) and a little-endian number follows the first three. The count 0x000F0000 is
  // 983040, under the cap of 1000000 but far beyond the two bytes behind it; 0x7F000000 is over
  // the cap.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(TXArchiveIn&)> read;
  } cases[] = {
      {"empty stream", {}, [](TXArchiveIn&) {}},
      {"format name longer than the stream", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, [](TXArchiveIn&) {}},
      {"string longer than the stream", with({0xFF, 0xFF, 0xFF, 0xFF}), [](TXArchiveIn& a) { TXString s; a >> s; }},
      {"count larger than the stream", with({0x00, 0x00, 0x0F, 0x00, 1, 2}),
       [](TXArchiveIn& a) { TXArrayULong u; u.SerializeIn(a); }},
      {"count over the cap", with({0x00, 0x00, 0x00, 0x7F}), [](TXArchiveIn& a) { a.ReadCount(0); }},
      {"bytes longer than the stream", with({9, 0, 0, 0, 1}),
       [](TXArchiveIn& a) { std::vector<uint8_t> v; a.ReadBytes(v); }},
      {"unknown class", with({1, 3, 0, 0, 0, 'X', 'Y', 'Z'}), [](TXArchiveIn& a) { delete a.ReadObject(); }},
      {"bad object tag", with({9}), [](TXArchiveIn& a) { delete a.ReadObject(); }},
      {"back-reference to nothing", with({3, 5, 0, 0, 0}), [](TXArchiveIn& a) { delete a.ReadObject(); }},
      {"class index to nothing", with({2, 0, 0, 0, 0}), [](TXArchiveIn& a) { delete a.ReadObject(); }},
  };
  for (const Case& c : cases) {
    TXMemoryInputStream in(c.bytes);
    TXArchiveIn ar(in, kHeader);
    c.read(ar);
    EXPECT_FALSE(ar.IsValid()) << c.name;
    EXPECT_FALSE(ar.GetError().IsEmpty()) << c.name;
    // Starts at 1 so that the zero below must come from the failed read.
    uint32_t after = 1;
    ar >> after;  // a failed archive answers zeros
    EXPECT_EQ(after, 0u) << c.name;
  }
}

TEST(Archive, DeepNestingIsRefused) {
  // A chain of owned children deeper than the reader allows.
  TXTestNode root;
  TXTestNode* n = &root;
  // Makes 261 children, 262 levels with the root, against the 256 the reader allows.
  for (int i = 0; i < TXArchive::kMaxDepth + 5; ++i) n = n->m_child = new TXTestNode;
  auto bytes = Write(kHeader, [&](TXArchiveOut& ar) { ar << &root; });
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in, kHeader);
  TXTestNode* back = nullptr;
  ar >> back;
  // The refusal at the deepest level fails each enclosing read in turn, and each deletes its own
  // node, so not even the root comes back.
  EXPECT_EQ(back, nullptr);
  EXPECT_FALSE(ar.IsValid());
}

TEST(Archive, FailedWriteIsReported) {
  struct Refusing : TXVirtualOutputStream {
    bool Write(const void*, size_t) override { return false; }
  } sink;
  TXArchiveOut ar(sink, kHeader);
  // Header and value are merely buffered at this point; the refusal shows when Flush calls the
  // stream.
  ar << uint32_t{1};
  EXPECT_FALSE(ar.Flush());
  // The failure stays set after Flush has returned.
  EXPECT_FALSE(ar.IsOk());
}

TEST(RuntimeClass, CreateByNameAndKinds) {
  const TXRuntimeClass* rc = TXRuntimeClass::FromName("TXTestNode");
  ASSERT_NE(rc, nullptr);
  std::unique_ptr<TXFirst> p(rc->CreateObject());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->m_bFlag, 1);
  EXPECT_TRUE(p->IsKindOf(TX_RUNTIME_CLASS(TXFirst)));
  EXPECT_FALSE(p->IsKindOf(TX_RUNTIME_CLASS(TXOtherThing)));
  // An unknown name answers null, which ReadObject turns into a failed archive.
  EXPECT_EQ(TXRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(TXRuntimeClass::FromName("TXFirst")->CreateObject(), nullptr);  // abstract root
}

}  // namespace
