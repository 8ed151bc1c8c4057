#include "nfe_component/codes/layout_txt_nfe.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(LayoutTXTNFe, OnlyTheFourVersionTextsHaveLayouts) {
  for (const char* v : {"3.00", "4.0", "", "4.00 ", "1.1"}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(LayoutTXTNFe(v), "");
  }
  for (const char* v : {"1.10", "2.00", "3.10", "4.00"}) {
    SCOPED_TRACE(v);
    EXPECT_NE(LayoutTXTNFe(v).find(std::string("A|") + v + "|^ID^\n"), std::string::npos);
  }
}

TEST(LayoutTXTNFe, Version400StartsWithHeaderAndUpperCasedPlaceholders) {
  const std::string layout = LayoutTXTNFe("4.00");
  EXPECT_EQ(layout.rfind("<B>       NOTA FISCAL|1\n<B01>     A|4.00|^ID^\n", 0), 0u);
  EXPECT_NE(layout.find("<B01>     B|CUF¨|CNF¨|NATOP¨|"), std::string::npos);
  EXPECT_NE(layout.find("\n<C01>  C02A|CPF¨\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<I05C> I05C|CEST¨\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<N01>     N|\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<ZD07> ZD07|IDCSRT¨|HASHCSRT¨\n"), std::string::npos);
  EXPECT_EQ(LayoutTXTNFe("2.00").rfind("<B01>     NOTA FISCAL|1\n", 0), 0u);
}

}  // namespace
}  // namespace nfe
