/*
 * Gives both record classes their runtime class data and serialization support.
 */
#include "ReflectTestRecords.h"

namespace datatest {
IMPLEMENT_SERIAL(CTestRecord, CDataMid, 1)
IMPLEMENT_SERIAL(CTestRecordEx, CTestRecord, 1)
}  // namespace datatest
