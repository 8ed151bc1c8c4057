/*
 * Checks the code tables in both directions, the lookups by position and the parser registry,
 * through the public functions only. Readings run as rows of one table through ConferirLeituras,
 * while writings are compared one by one, because several members share a code and the two
 * directions do not mirror each other. The registry is shared by the whole process and has no way
 * to remove an entry, so what its test registers stays for the rest of the run.
 */
#include "nfe_component/codes/conversao_dfe.h"

#include <gtest/gtest.h>

#include <set>

#include "nfe_component/codes/caso_leitura_teste.h"
#include "nfe_component/codes/exceptions.h"

namespace nfe {
namespace {

using teste::CasoLeitura;

// Each lambda casts its enum to int, which lets readers of different enums share one row type.
// Every row checks both the member and ok, since a failed read also returns a valid member.
TEST(ConversaoDFe, ReadsCodesWithFallbackAndCaseRules) {
  auto tpAmb = [](bool& ok, std::string_view s) { return static_cast<int>(StrToTpAmb(ok, s)); };
  auto csosn = [](bool& ok, std::string_view s) { return static_cast<int>(StrToCSOSNIcms(ok, s)); };
  auto orig = [](bool& ok, std::string_view s) { return static_cast<int>(StrToOrig(ok, s)); };
  auto icms = [](bool& ok, std::string_view s) { return static_cast<int>(StrToCSTICMS(ok, s)); };
  auto regTrib = [](bool& ok, std::string_view s) {
    return static_cast<int>(StrToRegTribISSQN(ok, s));
  };
  auto tpEmis = [](bool& ok, std::string_view s) { return static_cast<int>(StrToTpEmis(ok, s)); };
  auto cstPis = [](bool& ok, std::string_view s) { return static_cast<int>(StrToCSTPIS(ok, s)); };
  auto modal = [](bool& ok, std::string_view s) { return static_cast<int>(StrToTpModal(ok, s)); };
  auto ieDest = [](bool& ok, std::string_view s) { return static_cast<int>(StrToindIEDest(ok, s)); };
  auto situacao = [](bool& ok, std::string_view s) {
    return static_cast<int>(StrToSituacaoDFe(ok, s));
  };
  // Rows come in contrasting pairs: "90" gives 13 but "90part" gives 15, and "41" gives 5 but
  // "41rep" gives 16. "90PART" shows that case is ignored, and " 1" that blanks are not trimmed.
  // Failed rows expect the first row's member, which for "99" in ICMS is 17, cstVazio, and not
  // ordinal 0.
  const CasoLeitura casos[] = {
      {"TpAmb 3 unknown", tpAmb, "3", taProducao, false},
      {"TpAmb 2", tpAmb, "2", taHomologacao, true},
      {"CSOSN empty is a row", csosn, "", csosnVazio, true},
      {"CSOSN 900", csosn, "900", csosn900, true},
      {"CSOSN unknown", csosn, "999", csosnVazio, false},
      {"Orig empty is ordinal 10", orig, "", 10, true},
      {"CST 90", icms, "90", 13, true},
      {"CST 91", icms, "91", 18, true},
      {"CST 90part", icms, "90part", 15, true},
      {"CST 90PART case", icms, "90PART", 15, true},
      {"CST 10part", icms, "10part", 14, true},
      {"CST 41rep", icms, "41rep", 16, true},
      {"CST 60rep", icms, "60rep", 20, true},
      {"CST plain 41", icms, "41", 5, true},
      {"CST plain 60", icms, "60", 9, true},
      {"CST sn lower case", icms, "sn", 19, true},
      {"CST empty", icms, "", 17, true},
      {"CST unknown gives first row", icms, "99", 17, false},
      {"RegTrib 0 is last member", regTrib, "0", 6, true},
      {"RegTrib 1", regTrib, "1", 0, true},
      {"TpEmis 9", tpEmis, "9", teOffLine, true},
      {"TpEmis leading blank", tpEmis, " 1", teNormal, false},
      {"CST PIS 99", cstPis, "99", pis99, true},
      {"CST PIS 49", cstPis, "49", pis49, true},
      {"Modal 06", modal, "06", mdMultimodal, true},
      {"indIEDest 9", ieDest, "9", inNaoContribuinte, true},
      {"indIEDest unknown", ieDest, "3", inContribuinte, false},
      {"cSitNFe 4", situacao, "4", snEncerrado, true},
      {"cSitNFe unknown", situacao, "5", snAutorizado, false},
  };
  teste::ConferirLeituras(casos);
}

TEST(ConversaoDFe, WritesCodesLastRowWins) {
  // Ordinals 13, 15 and 18 are cst90, cstPart90 and cstICMSOutraUF: three members, one written
  // code.
  EXPECT_EQ(CSTICMSToStr(static_cast<TpcnCSTIcms>(13)), "90");
  EXPECT_EQ(CSTICMSToStr(static_cast<TpcnCSTIcms>(15)), "90");
  EXPECT_EQ(CSTICMSToStr(static_cast<TpcnCSTIcms>(18)), "90");
  EXPECT_EQ(CSTICMSToStr(cstPart10), "10");
  EXPECT_EQ(CSTICMSToStr(cstRep41), "41");
  EXPECT_EQ(CSTICMSToStr(cstRep60), "60");
  EXPECT_EQ(CSTICMSToStr(cstVazio), "");
  EXPECT_EQ(CSTICMSToStr(cst61), "61");
  EXPECT_EQ(RegTribISSQNToStr(RTISSNenhum), "0");
  EXPECT_EQ(RegTribISSQNToStr(RTISSMicroempresaMunicipal), "1");
  EXPECT_EQ(TpEmisToStr(teOffLine), "9");
  EXPECT_EQ(TpImpToStr(tiMsgEletronica), "5");
  // Guards the unusual order of this enum, where "0" belongs to the last member and the first one
  // is written empty.
  EXPECT_EQ(indDeduzDesonToStr(iddNao), "0");
  EXPECT_EQ(indDeduzDesonToStr(iddNenhum), "");
  EXPECT_EQ(CSTCOFINSToStr(cof75), "75");
  EXPECT_EQ(tpIntegraToStr(tinNaoIntegrado), "2");
  EXPECT_EQ(OrigToStr(oeVazio), "");
  // The enum has a fixed underlying type, so 7 is a valid value to cast even though no member has
  // it; having no row, it is written as an empty string.
  EXPECT_EQ(TpAmbToStr(static_cast<TpcnTipoAmbiente>(7)), "");
}

// Picks members that share a suffix with another one, such as csosn103 with csosn102, and members
// that have none and must give an empty string.
TEST(ConversaoDFe, GroupAndTxtSuffixes) {
  EXPECT_EQ(CSOSNIcmsToGrupo(csosn103), "102");
  EXPECT_EQ(CSOSNIcmsToGrupo(csosn203), "202");
  EXPECT_EQ(CSOSNIcmsToGrupo(csosnVazio), "");
  EXPECT_EQ(CSOSNIcmsToIdTXT(csosn400), "10d");
  EXPECT_EQ(CSOSNIcmsToIdTXT(csosn900), "10h");
  EXPECT_EQ(CSTICMSToIdTXT(cst50), "06");
  EXPECT_EQ(CSTICMSToIdTXT(cstPart90), "10a");
  EXPECT_EQ(CSTICMSToIdTXT(cstRep60), "10b");
  EXPECT_EQ(CSTICMSToIdTXT(cst45), "");
  EXPECT_EQ(CSTICMSToIdTXT(cstICMSSN), "");
  EXPECT_EQ(CSTICMSToIdTXT(cst61), "16");
}

TEST(ConversaoDFe, StateTables) {
  EXPECT_EQ(CodigoUFToUF(99), "");
  EXPECT_EQ(CodigoUFToUF(35), "SP");
  EXPECT_EQ(CodigoUFToUF(11), "RO");
  EXPECT_EQ(UFToCodigoUF("RS"), 43);
  EXPECT_EQ(UFToCodigoUF("rs"), 0);
  // A set drops duplicates, so a size of 27 proves that no state code repeats and that
  // CodigoUFToUF has only one row to find.
  std::set<int> codigos(std::begin(TabelaCodigoUF), std::end(TabelaCodigoUF));
  EXPECT_EQ(codigos.size(), 27u);
}

TEST(ConversaoDFe, EventCodesAndNames) {
  EXPECT_EQ(TpEventoToStr(teNaoMapeado), "-99999");
  EXPECT_EQ(TpEventoToStr(teCancelamento), "110111");
  // The last ordinal, 78, is checked in both the code and the name table, because a row lost or
  // added earlier would shift it.
  EXPECT_EQ(TpEventoToStr(teRegistroPassagemMDFe), "510630");
  EXPECT_EQ(TpEventoToStr(teCancelamentoPorSubstituicao), "110112");
  EXPECT_EQ(TpEventoToNome(static_cast<TpcnTpEvento>(55)), "");
  EXPECT_EQ(TpEventoToNome(teCCe), "CCe");
  EXPECT_EQ(TpEventoToNome(teCancelamentoPorSubstituicao), "CancelamentoPorSubstituicao");
  EXPECT_EQ(TpEventoToNome(teRegistroPassagemMDFe), "RegistroPassagemMDFe");
  int semNome = 0;
  for (int i = 0; i < kQuantidadeTpEvento; ++i) {
    if (TpEventoToNome(static_cast<TpcnTpEvento>(i)).empty()) ++semNome;
  }
  // The unnamed ordinals are 55 to 61, 69, 70, 74 and 75, which makes 7 + 2 + 2 = 11. Naming one
  // of these events means lowering this count.
  EXPECT_EQ(semNome, 11);
}

TEST(ConversaoDFe, SchemaNamesFromFileNames) {
  EXPECT_EQ(StrToSchemaDFe("procEventoNFe_v1.00"), schprocEventoNFe);
  EXPECT_EQ(StrToSchemaDFe("resNFe"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("schprocCTeOS_v3.00.xsd"), schprocCTeOS);
  // Becomes "schPROCnfe", which matches because the name comparison ignores case; only the "sch"
  // prefix test is strict.
  EXPECT_EQ(StrToSchemaDFe("PROCnfe_v4"), schprocNFe);
  try {
    StrToSchemaDFe("resXYZ_v1.00");
    FAIL() << "expected platform::Error";
  } catch (const EFiscalException&) {
    FAIL() << "a general error, not a fiscal one";
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "\"schresXYZ\" não é um valor TSchemaDFe válido.");
  }
  // "Sch" is not the "sch" prefix, so it is prefixed again.
  EXPECT_THROW(StrToSchemaDFe("SchresNFe"), platform::Error);
  EXPECT_EQ(SchemaDFeToNome(schprocGTVe), "schprocGTVe");
}

// Accepts any code and answers teGTV, a result the test can tell from teCancelamento, so it shows
// at once which parser ran.
TpcnTpEvento ParserFalso(bool& ok, std::string_view) {
  ok = true;
  return teGTV;
}

TEST(ConversaoDFe, RegistryKeepsFirstParserAndComparesUpperCase) {
  // The tables registered the NF-e parser when the program started (the test
  // main registers nothing); a second registration is ignored.
  RegistrarStrToTpEventoDFe(&ParserFalso, "nfe");
  bool ok = false;
  // The fake parser would have answered teGTV, so teCancelamento proves the earlier registration
  // was kept. The kind is spelled differently from the registration above to exercise the
  // upper-casing.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "nFe"), teCancelamento);
  EXPECT_TRUE(ok);
  // "110112" is also the code of teEncerramento, ordinal 7; the NF-e parser has to choose ordinal
  // 53.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110112", "NFE"), teCancelamentoPorSubstituicao);

  RegistrarStrToTpEventoDFe(&ParserFalso, "Falso");
  ok = false;
  EXPECT_EQ(StrToTpEventoDFe(ok, "x", "FALSO"), teGTV);
  EXPECT_TRUE(ok);

  // Run with both starting values of ok, since a single run could not tell an untouched flag from
  // one set to that same value. It relies on no CTe parser being registered in this test program.
  ok = true;
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "CTe"), teNaoMapeado);
  EXPECT_TRUE(ok);  // left as the caller set it
  ok = false;
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "CTe"), teNaoMapeado);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace nfe
