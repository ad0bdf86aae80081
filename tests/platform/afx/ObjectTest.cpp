/*
 * Checks the run-time class records that the DECLARE_ and IMPLEMENT_ macros give to CObject
 * classes: what a record holds, how it leads to its base, and how objects are made from it or from
 * a class name. Three of the small classes form a chain under CObject and the fourth stands beside
 * it, so a base walk has both something to find and something to miss. The classes live in a named
 * namespace, yet the records carry their bare names.
 */
#include "Object.h"

#include "CString.h"

#include <gtest/gtest.h>

#include <memory>

namespace objecttest {

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
 public:
  virtual int Corners() const = 0;
};

class CSquare : public CShape {
  DECLARE_DYNCREATE(CSquare)
 public:
  int Corners() const override { return 4; }
};

// Answers 0 corners where its base answers 4, so a call through CShape shows which class was
// really made.
class CRoundSquare : public CSquare {
  DECLARE_DYNCREATE(CRoundSquare)
 public:
  int Corners() const override { return 0; }
};

class CUnrelated : public CObject {
  DECLARE_DYNAMIC(CUnrelated)
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CSquare, CShape)
IMPLEMENT_DYNCREATE(CRoundSquare, CSquare)
IMPLEMENT_DYNAMIC(CUnrelated, CObject)

}  // namespace objecttest

namespace {

using namespace objecttest;

TEST(ObjectTest, RuntimeClassDescribesTheClass) {
  const CRuntimeClass* c = RUNTIME_CLASS(CSquare);
  EXPECT_STREQ(c->m_lpszClassName, "CSquare");
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CSquare)));
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_EQ(c->m_wSchema, kNoSchema);
  EXPECT_FALSE(c->IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
}

TEST(ObjectTest, IsKindOfFollowsTheBases) {
  CRoundSquare round;
  // The object is seen only as a CObject, so the answers below must come from the virtual run-time
  // class and not from the static type.
  const CObject& o = round;
  struct Case {
    const CRuntimeClass* c;
    bool kind;
  } cases[] = {
      {RUNTIME_CLASS(CRoundSquare), true}, {RUNTIME_CLASS(CSquare), true},     {RUNTIME_CLASS(CShape), true},
      {RUNTIME_CLASS(CObject), true},      {RUNTIME_CLASS(CUnrelated), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c->m_lpszClassName);
    EXPECT_EQ(o.IsKindOf(c.c), c.kind ? TRUE : FALSE);
  }
  EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CRoundSquare));
  // Derivation runs one way: CRoundSquare derives from CSquare, but CSquare does not derive from
  // CRoundSquare.
  EXPECT_FALSE(RUNTIME_CLASS(CSquare)->IsDerivedFrom(RUNTIME_CLASS(CRoundSquare)));
}

TEST(ObjectTest, CreatesByRuntimeClassAndByName) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CRoundSquare)->CreateObject());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CRoundSquare));
  EXPECT_EQ(static_cast<CShape*>(made.get())->Corners(), 0);

  struct Case {
    const char* name;
    const CRuntimeClass* found;
    bool creatable;
  } cases[] = {
      {"CSquare", RUNTIME_CLASS(CSquare), true},
      {"CRoundSquare", RUNTIME_CLASS(CRoundSquare), true},
      {"CShape", RUNTIME_CLASS(CShape), false},  // abstract, dynamic only
      {"CObject", RUNTIME_CLASS(CObject), false},
      {"csquare", nullptr, false},  // names are case-sensitive
      {"CCircle", nullptr, false},
      {"", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CRuntimeClass::FromName(c.name), c.found);
    // The same name as UTF-16 text must find the same record as the narrow name does.
    EXPECT_EQ(CRuntimeClass::FromName(CString(c.name).GetString()), c.found);
    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject(c.name));
    // Being found and being creatable are separate: CShape has a record but yields a null object.
    EXPECT_EQ(byName != nullptr, c.creatable);
    if (byName) {
      EXPECT_EQ(byName->GetRuntimeClass(), c.found);
    }
  }
  EXPECT_EQ(CRuntimeClass::FromName(static_cast<const char*>(nullptr)), nullptr);
}

}  // namespace
