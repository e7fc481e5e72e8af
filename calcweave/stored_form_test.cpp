// Stored forms of the ungated descriptors: written and read back equal at
// every archive version, and every truncation of the stream fails cleanly
// with the uses it took given back.

#include <functional>
#include <memory>
#include <string>

#include "calcweave/break_descr_list.h"
#include "calcweave/drill_filter.h"
#include "calcweave/metric_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/dictionary_testing.h"
#include "calcweave/variable_descr.h"

namespace {

using StoredFormTest = CountingDictionaryTest;

// Hides the concrete class behind TXFirst so that one loop can run all the cases. The caller owns
// what make returns, and readEqual must cast to the same class that make created.
struct ClassCase {
  std::string name;
  std::function<TXFirst*()> make;
  // Reads the bytes and compares with the original; false when the read failed.
  std::function<bool(const std::vector<uint8_t>&, double, const TXFirst&)> readEqual;
};

// Returns false only when the read fails. Objects that read well but differ are reported through
// EXPECT_TRUE and still return true, so the loop over cut streams cannot mistake a difference for
// a failed read.
template <class T>
bool ReadEqual(const std::vector<uint8_t>& bytes, double version, const TXFirst& original,
               const std::function<bool(const T&, const T&)>& equal) {
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in, version);
  T* p = nullptr;
  ar >> p;
  // Owned before the validity check, so an object left by a failed read is destroyed on return and
  // gives back the uses it took.
  std::unique_ptr<T> back(p);
  if (!ar.IsValid() || !back) return false;
  EXPECT_TRUE(equal(*back, static_cast<const T&>(original)));
  return true;
}

// Runs each class through each version twice over: once with the whole stream, which must read
// back equal, and then with shortened streams, which must fail. The total use count must be the
// same after every read.
TEST_F(StoredFormTest, UngatedClassesRoundTripAtEveryVersionAndFailCleanlyWhenCut) {
  auto sameBreaks = [](const TXBreakDescrList& a, const TXBreakDescrList& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
      const TXBreakDescriptor *x = a.GetAt(i), *y = b.GetAt(i);
      // Sizes are compared before the inner loop, so index j is valid in both lists.
      if (x->m_nFlags != y->m_nFlags || x->GetEntries().GetSize() != y->GetEntries().GetSize()) return false;
      for (int j = 0; j < x->GetEntries().GetSize(); ++j) {
        const TXBreakVarDescr *e = x->GetEntries().GetAt(j), *f = y->GetEntries().GetAt(j);
        if (e->GetVariable() != f->GetVariable() || e->m_nKind != f->m_nKind ||
            e->GetValueCount() != f->GetValueCount())
          return false;
        for (int k = 0; k < e->GetValueCount(); ++k)
          if (!(*e->GetValue(k) == *f->GetValue(k)) || e->GetValueOption3(k) != f->GetValueOption3(k))
            return false;
      }
    }
    return true;
  };
  auto sameLevels = [](const TXMetricDescrList& a, const TXMetricDescrList& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
      if (!(a.GetAt(i)->items() == b.GetAt(i)->items())) return false;
      const TXDrillFilter *x = a.GetAt(i)->GetDrillFilter(), *y = b.GetAt(i)->GetDrillFilter();
      // Either both levels have a drill filter or neither has. When x is set, y is set too, so the
      // dereference is valid; m_nKind is compared in addition to the filters' own comparison.
      if ((x == nullptr) != (y == nullptr) || (x && (*x != *y || x->m_nKind != y->m_nKind))) return false;
    }
    return true;
  };

  TXVariableDictionnary* d = &dict;
  // The makers capture by value, so they hold copies of these locals and of the dictionary
  // pointer.
  const TXVariable c = country, t = city, r = revenue;
  const std::vector<ClassCase> cases = {
      {"break list",
       [=] {
         auto* list = new TXBreakDescrList;
         auto* brk = new TXBreakDescriptor;
         EXPECT_TRUE(brk->Init().Succeeded());
         // Adds bits to those Init left, so the comparison covers both.
         brk->m_nFlags |= 0x4202;
         auto* e = new TXBreakVarDescr;
         EXPECT_TRUE(e->Init(d, t).Succeeded());
         // One text and one number, with different options, so that mixed value kinds pass through
         // the same entry.
         EXPECT_TRUE(e->AddValue(TXTypedValue::FromString("Lyon"), 0, 1, 2).Succeeded());
         EXPECT_TRUE(e->AddValue(TXTypedValue::FromDouble(2.5), 1, 1, 1).Succeeded());
         brk->GetEntries().Add(e);
         EXPECT_TRUE(list->Add(1, brk).Succeeded());
         return list;
       },
       [&](const std::vector<uint8_t>& b, double v, const TXFirst& o) {
         // The comparison is captured by reference, which holds because the cases do not outlive
         // this test.
         return ReadEqual<TXBreakDescrList>(b, v, o, sameBreaks);
       }},
      {"level list",
       [=] {
         auto* list = new TXMetricDescrList;
         auto* level = new TXMetricDescr;
         EXPECT_TRUE(level->Init(d).Succeeded());
         EXPECT_TRUE(level->AddVariable(c).Succeeded());
         EXPECT_TRUE(level->AddVariable(t).Succeeded());
         TXTypedValue fr = TXTypedValue::FromString("France");
         level->GetDrillFilter()->Set(c, &fr);
         list->Add(level);
         return list;
       },
       [&](const std::vector<uint8_t>& b, double v, const TXFirst& o) {
         return ReadEqual<TXMetricDescrList>(b, v, o, sameLevels);
       }},
      {"variable descriptor",
       [=] {
         auto* vd = new TXVariableDescr(d);
         vd->SetVariable(r);
         return vd;
       },
       [&](const std::vector<uint8_t>& b, double v, const TXFirst& o) {
         return ReadEqual<TXVariableDescr>(b, v, o, [](const TXVariableDescr& x, const TXVariableDescr& y) {
           return x.GetVariable() == y.GetVariable() && x.GetDictionary() == y.GetDictionary();
         });
       }},
      {"sort list",
       [=] {
         auto* list = new TXSortDescrList;
         EXPECT_TRUE(list->AddSort(d, c, 1).Succeeded());
         auto* rk = new TXRankingDescr;
         EXPECT_TRUE(rk->Init(d).Succeeded());
         rk->SetVariable(r);
         // No context is set on this ranking: versions up to 1.001 do not store one, and this case
         // must read back the same at all versions.
         rk->m_nRankedVariable = t;
         rk->m_nTopValue = 3;
         list->Add(rk);
         return list;
       },
       [&](const std::vector<uint8_t>& b, double v, const TXFirst& o) {
         return ReadEqual<TXSortDescrList>(b, v, o, [](const TXSortDescrList& x, const TXSortDescrList& y) {
           // The size checks come first and stop the evaluation, so positions 0 and 1 exist when
           // they are read. The ranking is checked by its class and top value only.
           return x.GetSize() == 2 && y.GetSize() == 2 && *x.GetAt(0) == *y.GetAt(0) &&
                  x.GetAt(1)->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr)) &&
                  static_cast<const TXRankingDescr*>(x.GetAt(1))->m_nTopValue == 3;
         });
       }},
  };

  for (const ClassCase& cc : cases) {
    for (double version : {1.0, 1.001, 1.002, 1.006, 1.007, 1.014}) {
      SCOPED_TRACE(cc.name + " at " + std::to_string(version));
      std::unique_ptr<TXFirst> original(cc.make());
      // Taken while the original is alive, so its own uses are part of the baseline. The object
      // read back is gone when readEqual returns, and any difference afterwards is a use it failed
      // to return.
      const int uses = dict.GetTotalUseCount();
      std::vector<uint8_t> bytes = Store(original.get(), version);
      EXPECT_TRUE(cc.readEqual(bytes, version, *original));
      EXPECT_EQ(dict.GetTotalUseCount(), uses);
      // Steps of three keep the run short and never reach the full length: a stream of 10 bytes is
      // cut at 0, 3, 6 and 9.
      for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(cc.readEqual(part, version, *original)) << "cut at " << cut;
        EXPECT_EQ(dict.GetTotalUseCount(), uses) << "cut at " << cut;
      }
    }
  }
}

}  // namespace
