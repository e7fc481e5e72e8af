/*
 * Checks three small pieces on their own: the starting values of a wizard key, a calculator object
 * that leaves nothing in an archive, and a variable dictionary looked up by process. The
 * dictionary test changes process-wide state, so it resets the process id and the entry before it
 * ends.
 */
#include <gtest/gtest.h>

#include "calcweave/block_descr.h"
#include "calcweave/calc_object.h"
#include "calcweave/quad_value.h"
#include "calcweave/variable_dictionary_registry.h"
#include "calcweave/wizard_key.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"

namespace {

TEST(WizardKey, ConstructorsSetKindAndZeroValues) {
  TXWizardKey empty;
  TXWizardKey named("Sales 2026");
  EXPECT_TRUE(empty.m_strKey.IsEmpty());
  EXPECT_EQ(named.m_strKey, "Sales 2026");
  for (const TXWizardKey* k : {&empty, &named}) {
    EXPECT_EQ(k->m_strKind, "WIZ_DP");
    EXPECT_EQ(k->m_nValue1, 0u);
    EXPECT_EQ(k->m_nValue2, 0u);
    EXPECT_EQ(k->m_nValue3, 0u);
  }
}

TEST(CalcObject, StoresNothingAndReportsSuccess) {
  TXQuadValue q;
  EXPECT_TRUE(q.Init(-1, 2, 3, 0x7fffffff).Succeeded());
  EXPECT_EQ(q.GetValue1(), -1);
  EXPECT_EQ(q.GetValue4(), 0x7fffffff);

  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(q.SerializeOut(ar).Succeeded());
    EXPECT_TRUE(ar.Flush());
  }
  EXPECT_TRUE(out.GetData().empty());  // header-less archive: only what the object wrote
  // The empty input matches what was written, so a read that asked for even one byte would run out
  // of data.
  TXMemoryInputStream in(std::vector<uint8_t>{});
  TXArchiveIn ar(in);
  EXPECT_TRUE(q.SerializeIn(ar).Succeeded());
  EXPECT_TRUE(q.Common().Succeeded());
  EXPECT_EQ(q.GetValue3(), 3);  // reading changed nothing
}

TEST(VariableDictionaryRegistry, IsKeyedByProcess) {
  // A made-up address is enough because the test only compares it and never follows it.
  auto* dict = reinterpret_cast<TXVariableDictionnary*>(0x1000);
  TXSetVariableDictionary(nullptr);
  EXPECT_EQ(TXGetVariableDictionary(), nullptr);
  TXSetVariableDictionary(dict);
  EXPECT_EQ(TXGetVariableDictionary(), dict);
  TXSetProcessIdForTests(424242);
  EXPECT_EQ(TXGetVariableDictionary(), nullptr);  // another process sees none
  // Going back to the first id finds the entry again, so the lookup under 424242 neither moved nor
  // dropped it.
  TXSetProcessIdForTests(0);
  EXPECT_EQ(TXGetVariableDictionary(), dict);
  TXSetVariableDictionary(nullptr);
}

}  // namespace
