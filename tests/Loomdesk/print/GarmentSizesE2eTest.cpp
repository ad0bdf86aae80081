// The garment sizes a print orders its size columns by, from loomserve's dictionary.
#include "HttpsE2eSupport.h"
#include "PrintDataSet.h"

namespace {

class GarmentSizesE2e : public httpstest::HttpsE2eTest {};

TEST_F(GarmentSizesE2e, SizesComeInTheDictionarysOrderAndAFailedRequestLeavesNone) {
  std::list<CString> sizes{u"旧的"};
  LoadGarmentSizeNames(sizes);
  EXPECT_EQ(sizes, (std::list<CString>{u"S", u"M", u"L", u"XL", u"XXL"}));

  UsePort(9);  // nothing listens there
  UseTimeouts(300, 300);
  LoadGarmentSizeNames(sizes);
  EXPECT_TRUE(sizes.empty());
}

}  // namespace
