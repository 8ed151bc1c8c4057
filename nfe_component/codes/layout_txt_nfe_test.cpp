/*
 * Checks the text that LayoutTXTNFe returns for each NF-e version, by searching it for literal
 * records. The first test settles which version texts give a layout at all, the second pins the
 * opening lines and some records of 4.00, and the third runs a table of version, record and
 * expected presence. The tests share no state, so each one asks for its layouts anew.
 */
#include "nfe_component/codes/layout_txt_nfe.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(LayoutTXTNFe, OnlyTheFourVersionTextsHaveLayouts) {
  // Near misses such as "4.0" and "4.00 " show that the version is neither trimmed nor completed
  // before it is compared.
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
  // With start position 0, rfind can match only at the very beginning, so this is a starts-with
  // check.
  EXPECT_EQ(layout.rfind("<B>       NOTA FISCAL|1\n<B01>     A|4.00|^ID^\n", 0), 0u);
  EXPECT_NE(layout.find("<B01>     B|CUF¨|CNF¨|NATOP¨|"), std::string::npos);
  // The leading line break ties the record to the start of a line, so a match further inside
  // another line does not count.
  EXPECT_NE(layout.find("\n<C01>  C02A|CPF¨\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<I05C> I05C|CEST¨\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<N01>     N|\n"), std::string::npos);
  EXPECT_NE(layout.find("\n<ZD07> ZD07|IDCSRT¨|HASHCSRT¨\n"), std::string::npos);
  EXPECT_EQ(LayoutTXTNFe("2.00").rfind("<B01>     NOTA FISCAL|1\n", 0), 0u);
}

// Each layout carries the fields the writer writes for its version, and no
// record of a group the writer does not open there.
TEST(LayoutTXTNFe, RecordsAndFieldsFollowTheVersion) {
  struct Caso {
    const char* versao;
    const char* linha;
    bool presente;
  };
  // The rows expecting absence name only the start of a record, so they fail whatever fields
  // follow it. Rows expecting presence give the record to its end: "CNAE¨" for 1.10 must not be
  // followed by "|CRT¨".
  const Caso casos[] = {
      {"4.00",
       "<B01>     B|CUF¨|CNF¨|NATOP¨|MOD¨|SERIE¨|NNF¨|DHEMI¨|DHSAIENT¨|TPNF¨|IDDEST¨|CMUNFG¨|"
       "TPIMP¨|TPEMIS¨|CDV¨|TPAMB¨|FINNFE¨|INDFINAL¨|INDPRES¨|PROCEMI¨|VERPROC¨|DHCONT¨|XJUST¨",
       true},
      {"4.00", "<C01>     C|XNOME¨|XFANT¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨", true},
      {"4.00", "<C01>   C02|CNPJ¨", true},
      {"1.10", "<N06>   N06|ORIG¨|CST¨|VICMS¨|MOTDESICMS¨", true},
      {"2.00", "<N06>   N06|ORIG¨|CST¨|VICMS¨|MOTDESICMS¨", true},
      {"3.10", "<N06>   N06|ORIG¨|CST¨|VICMSDESON¨|MOTDESICMS¨", true},
      {"4.00", "<N06>   N06|ORIG¨|CST¨|VICMSDESON¨|MOTDESICMS¨|INDDEDUZDESON¨", true},
      {"1.10", "<C01>     C|XNOME¨|XFANT¨|IE¨|IEST¨|IM¨|CNAE¨", true},
      {"2.00", "<C01>     C|XNOME¨|XFANT¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨", true},
      {"1.10", "<O01>   O01|CLENQ¨|CNPJPROD¨|CSELO¨|QSELO¨|CENQ¨", true},
      {"4.00", "<O01>   O01|CNPJPROD¨|CSELO¨|QSELO¨|CENQ¨", true},
      {"2.00", "<ZA01> ZA01|UFEMBARQ¨|XLOCEMBARQ¨", true},
      {"3.10", "<ZA01> ZA01|UFSAIDAPAIS¨|XLOCEXPORTA¨|XLOCDESPACHO¨", true},
      {"2.00", "<U01>   U01|VBC¨|VALIQ¨|VISSQN¨|CMUNFG¨|CLISTSERV¨|CSITTRIB¨", true},
      {"1.10", "<U01>   U01|VBC¨|VALIQ¨|VISSQN¨|CMUNFG¨|CLISTSERV¨", true},
      {"1.10", "<L109> L109|VBCICMS¨|VICMS¨|VBCICMSST¨|VICMSST¨", true},
      {"2.00", "<L109> L109|", false},
      {"3.10", "<YA01>   YA|TPAG¨|XPAG¨|VPAG¨|DPAG¨|CNPJPAG¨|UFPAG¨", true},
      {"4.00", "<YA01>   YA|VTROCO¨", true},
      {"2.00", "<YA04>", false},
      {"3.10", "<YA04> YA04|TPINTEGRA¨|CNPJ¨|TBAND¨|CAUT¨|CNPJRECEB¨|IDTERMPAG¨", true},
      {"3.10", "<YA01A>", false},
      {"3.10", "<I80>", false},
      {"4.00", "<I80>   I80|NLOTE¨|QLOTE¨|DFAB¨|DVAL¨|CAGREG¨", true},
      {"3.10", "<#081>", false},
      {"2.00", "<E01>  E03A|", false},
      {"1.10", "<N01>     N\n", true},
      {"3.10", "<N01>     N\n", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.versao) + " " + c.linha);
    // The search text starts with a line break, so a case cannot name the first line of a layout.
    // "<YA04>" is searched as it stands after that break, while a record ending in a field gets a
    // closing break too.
    const std::string layout = LayoutTXTNFe(c.versao);
    // A whole line, unless the case names only the start of one.
    const std::string procurada = std::string("\n") + c.linha +
                                  (std::string(c.linha).back() == '\n' ||
                                           std::string(c.linha).back() == '|' ||
                                           std::string(c.linha).back() == '>'
                                       ? ""
                                       : "\n");
    EXPECT_EQ(layout.find(procurada) != std::string::npos, c.presente) << layout;
  }
}

}  // namespace
}  // namespace nfe
