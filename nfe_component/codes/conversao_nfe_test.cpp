/*
 * Checks the code conversions in both directions against literal values: field text to enum
 * member, member back to text, plus version numbers, service and schema names, event codes and the
 * rule for forced tags. The lenient readers report through an ok flag and fall back to a member on
 * unknown text, while the strict ones throw EFiscalException. Ler flattens readers of different
 * enum types to one signature so that a single table can hold them. Several expectations are bare
 * ordinals, so inserting or reordering enum members breaks them even when the texts stay right.
 */
#include "nfe_component/codes/conversao_nfe.h"

#include <gtest/gtest.h>

#include <functional>

#include "nfe_component/codes/caso_leitura_teste.h"
#include "nfe_component/codes/exceptions.h"

namespace nfe {
namespace {

using teste::CasoLeitura;

// F is a template argument, so each reader gets its own plain function returning int, and rows for
// unrelated enums fit in one array. Its signature also selects the overload taking the ok flag
// where a strict one-argument form of the same name exists, as with StrToIndicadorPagamento.
template <typename E, E (*F)(bool&, std::string_view)>
int Ler(bool& ok, std::string_view s) {
  // The cast exposes the ordinal, which lets a row expect either a member name or a number such as
  // 20 for tPag "22".
  return static_cast<int>(F(ok, s));
}

TEST(ConversaoNFe, ReadsFieldCodes) {
  // A row holds a label, the reader, the input, the expected ordinal and the expected ok flag.
  // Ordinals need not follow the codes: indTot "1" is 0 and "0" is 1, and tPag "99" is 17 while
  // "22" is 20. Empty text is a valid code for some enums, with 255 expected for modBCST, motDes
  // and tBand. Unknown text still gives a real member, so the flag alone separates event "110113"
  // from "-99999", both ordinal 0.
  const CasoLeitura casos[] = {
      {"CRT empty reads as regime normal", Ler<TpcnCRT, StrToCRT>, "", crtRegimeNormal, true},
      {"CRT 4", Ler<TpcnCRT, StrToCRT>, "4", crtMEI, true},
      {"CRT unknown falls back to first row", Ler<TpcnCRT, StrToCRT>, "5", crtRegimeNormal, false},
      {"indTot 1", Ler<TpcnIndicadorTotal, StrToIndicadorTotal>, "1", 0, true},
      {"indTot 0", Ler<TpcnIndicadorTotal, StrToIndicadorTotal>, "0", 1, true},
      {"indTot unknown", Ler<TpcnIndicadorTotal, StrToIndicadorTotal>, "2", 1, false},
      {"indEscala lower case", Ler<TpcnIndEscala, StrToIndEscala>, "s", ieRelevante, true},
      {"ECF 2d", Ler<TpcnModeloECF, StrToModeloECF>, "2d", ECFModRef2D, true},
      {"ECF unknown", Ler<TpcnModeloECF, StrToModeloECF>, "2E", ECFModRefVazio, false},
      {"tPag 07", Ler<TpcnFormaPagamento, StrToFormaPagamento>, "07", fpDinheiro, false},
      {"tPag 1", Ler<TpcnFormaPagamento, StrToFormaPagamento>, "1", fpDinheiro, false},
      {"tPag 22", Ler<TpcnFormaPagamento, StrToFormaPagamento>, "22", 20, true},
      {"tPag 99", Ler<TpcnFormaPagamento, StrToFormaPagamento>, "99", 17, true},
      {"modBCST empty", Ler<TpcnModalidadeBCST, StrToModalidadeBCST>, "", 255, true},
      {"modBCST 6", Ler<TpcnModalidadeBCST, StrToModalidadeBCST>, "6", 6, true},
      {"modBCST unknown", Ler<TpcnModalidadeBCST, StrToModalidadeBCST>, "7", 0, false},
      {"motDes empty", Ler<TpcnMotivoDesoneracaoICMS, StrToMotivoDesoneracaoICMS>, "", 255, true},
      {"motDes 90", Ler<TpcnMotivoDesoneracaoICMS, StrToMotivoDesoneracaoICMS>, "90", 13, true},
      {"motDes 16", Ler<TpcnMotivoDesoneracaoICMS, StrToMotivoDesoneracaoICMS>, "16", 12, true},
      {"tBand empty", Ler<TpcnBandeiraCartao, StrToBandeiraCartao>, "", 255, true},
      {"tBand 99", Ler<TpcnBandeiraCartao, StrToBandeiraCartao>, "99", 27, true},
      {"tBand 27", Ler<TpcnBandeiraCartao, StrToBandeiraCartao>, "27", 26, true},
      {"tpAutor 4", Ler<TpcnTipoAutor, StrToTipoAutor>, "4", tautEmpresaEmitente, false},
      {"tpAutor 5", Ler<TpcnTipoAutor, StrToTipoAutor>, "5", 3, true},
      {"tpAutor 9", Ler<TpcnTipoAutor, StrToTipoAutor>, "9", tautOutros, true},
      {"indOperacao 3", Ler<TpcnIndOperacaoCSC, StrToIndOperacaoCSC>, "3", iocRevogar, true},
      {"autorizacao 1", Ler<TpcnAutorizacao, StrToAutorizacao>, "1", auPermite, true},
      {"autorizacao empty", Ler<TpcnAutorizacao, StrToAutorizacao>, "", auNenhum, true},
      {"tpMotivo 4", Ler<TpcnTipoMotivo, StrToTipoMotivo>, "4", tmOutro, true},
      {"tpMotivo 5", Ler<TpcnTipoMotivo, StrToTipoMotivo>, "5", tmNaoRecebido, false},
      {"idDest 3", Ler<TpcnDestinoOperacao, StrToDestinoOperacao>, "3", doExterior, true},
      {"idDest 4", Ler<TpcnDestinoOperacao, StrToDestinoOperacao>, "4", doInterna, false},
      {"modBC unknown", Ler<TpcnModalidadeBC, StrToModalidadeBC>, "x", dbiMargemValorAgregado, false},
      {"modBC empty", Ler<TpcnModalidadeBC, StrToModalidadeBC>, "", dbiNenhum, true},
      {"CST IPI 55", Ler<TpcnCSTIPI, StrToCSTIPI>, "55", ipi55, true},
      {"CST IPI 01", Ler<TpcnCSTIPI, StrToCSTIPI>, "01", ipi01, true},
      {"tpOp 0", Ler<TpcnTipoOperacaoVeiculo, StrToTipoOperacaoVeiculo>, "0", toOutros, true},
      {"tpAto 15", Ler<TpcnTipoAtoConcessorio, StrToTipoAtoConcessorio>, "15", tac15, true},
      {"indIntermed empty", Ler<TpcnIndIntermed, StrToIndIntermed>, "", iitNenhum, true},
      {"modFrete 9", Ler<TpcnModalidadeFrete, StrToModalidadeFrete>, "9", mfSemFrete, true},
      {"cSitTrib i", Ler<TpcnISSQNcSitTrib, StrToISSQNcSitTrib>, "i", ISSQNcSitTribISENTA, true},
      {"indPres 9", Ler<TpcnPresencaConsumidor, StrToPresencaConsumidor>, "9", pcOutros, true},
      {"tpViaTransp 13", Ler<TpcnViaTransporte, StrToViaTransporte>, "13", tvPorReboque, true},
      {"indPag empty", Ler<TpcnIndicadorPagamento, StrToIndicadorPagamento>, "", ipNenhum, true},
      {"mod 65", Ler<TpcnModeloDF, StrToModeloDF>, "65", moNFCe, true},
      {"mod 57", Ler<TpcnModeloDF, StrToModeloDF>, "57", moNFe, false},
      {"service nferecepcao", Ler<TLayOutNFe, ServicoToLayOut>, "nferecepcao", 0, true},
      {"service RecepcaoEvento", Ler<TLayOutNFe, ServicoToLayOut>, "RecepcaoEvento", 9, true},
      {"service unknown", Ler<TLayOutNFe, ServicoToLayOut>, "Nada", 0, false},
      {"event 110112", Ler<TpcnTpEvento, StrToTpEventoNFe>, "110112", 53, true},
      {"event 110113", Ler<TpcnTpEvento, StrToTpEventoNFe>, "110113", 0, false},
      {"event 510630", Ler<TpcnTpEvento, StrToTpEventoNFe>, "510630", 78, true},
      {"event -99999", Ler<TpcnTpEvento, StrToTpEventoNFe>, "-99999", 0, true},
  };
  teste::ConferirLeituras(casos);
}

TEST(ConversaoNFe, WritesFieldCodes) {
  // The reader also takes empty text for this member, so reading "" and writing the result back
  // gives "3", not "".
  EXPECT_EQ(CRTToStr(crtRegimeNormal), "3");
  EXPECT_EQ(IndicadorTotalToStr(itNaoSomaTotalNFe), "0");
  EXPECT_EQ(IndicadorTotalToStr(itSomaTotalNFe), "1");
  EXPECT_EQ(ModalidadeBCSTToStr(dbisNenhum), "");
  EXPECT_EQ(MotivoDesoneracaoICMSToStr(mdiNenhum), "");
  EXPECT_EQ(BandeiraCartaoToStr(bcNenhum), "");
  EXPECT_EQ(BandeiraCartaoToStr(bcOutros), "99");
  // Ordinal 18 writes "20" and 17 writes "99", so member order is not code order. Ordinal 21 has
  // no text and gives an empty string instead of an exception.
  EXPECT_EQ(FormaPagamentoToStr(static_cast<TpcnFormaPagamento>(18)), "20");
  EXPECT_EQ(FormaPagamentoToStr(static_cast<TpcnFormaPagamento>(17)), "99");
  EXPECT_EQ(FormaPagamentoToStr(static_cast<TpcnFormaPagamento>(21)), "");
  EXPECT_EQ(MotivoDesoneracaoICMSToStr(mdiSolicitadoFisco), "90");
  EXPECT_EQ(IndEscalaToStr(ieNenhum), "");
  EXPECT_EQ(TipoAtoConcessorioToStr(tac08), "08");
  EXPECT_EQ(IndSomaCOFINSSTToStr(iscCOFINSSTCompoe), "1");
  EXPECT_EQ(ModeloECFToStr(ECFModRef2C), "2C");
  // The description is separate from the code: ipcOutros is "OUTROS" here and "9" from
  // IndProcToStr. The comparison is on bytes, so Ç must be encoded the same way on both sides.
  EXPECT_EQ(IndProcToDescricao(ipcJusticaFederal), "JUSTIÇA FEDERAL");
  EXPECT_EQ(IndProcToDescricao(ipcSecexRFB), "SECEX / RFB");
  EXPECT_EQ(IndProcToDescricao(ipcOutros), "OUTROS");
  EXPECT_EQ(IndProcToStr(ipcOutros), "9");
  EXPECT_EQ(TpGuiaToStr(tpgNenhum), "");
  EXPECT_EQ(TpGuiaToStr(tpgGuiaFlorestal), "7");
  EXPECT_EQ(TipoAutorToStr(tautOutros), "9");
  EXPECT_EQ(IndOperacaoCSCToStr(iocNovo), "2");
  EXPECT_EQ(AutorizacaoToStr(auNenhum), "");
  EXPECT_EQ(TipoMotivoToStr(tmRecusado), "2");
}

TEST(ConversaoNFe, StrictReadFormsRaiseWithExactMessages) {
  // Empty text is an accepted code for the strict form as well, so it must not throw.
  EXPECT_EQ(StrToIndicadorPagamento(""), ipNenhum);
  EXPECT_EQ(StrToIndicadorPagamento("2"), ipOutras);
  struct Caso {
    std::function<void()> ler;
    const char* mensagem;
  };
  // The message ends with the input exactly as received. For " 1" that leaves two blanks after the
  // colon, which also shows that the reader does not trim.
  const Caso casos[] = {
      {[] { StrToIndicadorPagamento("3"); },
       "Valor string inválido para TpcnIndicadorPagamento: 3"},
      {[] { StrToIndicadorPagamento(" 1"); },
       "Valor string inválido para TpcnIndicadorPagamento:  1"},
      {[] { StrToTpGuia("8"); }, "Valor string inválido para TtpGuia: 8"},
      {[] { StrToTpGuia("a"); }, "Valor string inválido para TtpGuia: a"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    try {
      c.ler();
      // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "expected EFiscalException";
    } catch (const EFiscalException& e) {
      // Compares the characters; EXPECT_EQ on two const char* would compare addresses.
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
  EXPECT_EQ(StrToTpGuia(""), tpgNenhum);
  EXPECT_EQ(StrToTpGuia("7"), tpgGuiaFlorestal);
}

TEST(ConversaoNFe, VersionThresholds) {
  struct Caso {
    double versao;
    TpcnVersaoDF esperado;
  };
  // A version takes the highest threshold it reaches, so 3.05 stays ve300 and 3.99 stays ve310,
  // while values under 3.0, even -1.0, give ve200. The last value is the double just below 3.1 and
  // must give ve300, which rules out rounding or a tolerance in the comparison.
  const Caso casos[] = {{2.0, ve200},  {2.5, ve200},  {3.0, ve300}, {3.05, ve300},
                        {3.1, ve310},  {3.99, ve310}, {4.0, ve400}, {4.01, ve400},
                        {0.0, ve200},  {-1.0, ve200}, {3.0999999999999996, ve300}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.versao);
    // Starts false so that the true expected below has to come from the call.
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, c.versao), c.esperado);
    EXPECT_TRUE(ok);
  }
  // Member to number and back holds only if VersaoDFToDbl yields a value that reaches its own
  // threshold; a 3.1 that came out one step low would read as ve300.
  for (TpcnVersaoDF v : {ve200, ve300, ve310, ve400}) {
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, VersaoDFToDbl(v)), v);
  }
  EXPECT_EQ(VersaoDFToStr(ve310), "3.10");
  // A value with no version gives 0.0. For the QR code versions veqr000 gives 0.0 too, so that
  // result alone does not tell the two apart.
  EXPECT_EQ(VersaoDFToDbl(static_cast<TpcnVersaoDF>(9)), 0.0);
  EXPECT_EQ(VersaoQrCodeToDbl(veqr000), 0.0);
  EXPECT_EQ(VersaoQrCodeToDbl(veqr100), 1.0);
  EXPECT_EQ(VersaoQrCodeToDbl(veqr200), 2.0);
  EXPECT_EQ(VersaoQrCodeToDbl(veqr300), 3.0);
  EXPECT_EQ(VersaoQrCodeToDbl(static_cast<TpcnVersaoQrCode>(9)), 0.0);
}

TEST(ConversaoNFe, ModelServiceAndSchemaNames) {
  EXPECT_EQ(ModeloDFToPrefixo(moNFe), "NFe");
  EXPECT_EQ(ModeloDFToPrefixo(moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFToStr(moNFCe), "65");
  // Three layouts share one service name, so the way back cannot recover which one was meant: the
  // reading table expects 9, the last of them, for "RecepcaoEvento".
  for (int p : {7, 8, 9}) {
    EXPECT_EQ(LayOutToServico(static_cast<TLayOutNFe>(p)), "RecepcaoEvento");
  }
  EXPECT_EQ(LayOutToServico(LayNFCeEPEC), "EventoEPEC");
  EXPECT_EQ(LayOutToSchema(static_cast<TLayOutNFe>(0)), schNfe);
  EXPECT_EQ(LayOutToSchema(static_cast<TLayOutNFe>(12)), schNfe);
  EXPECT_EQ(LayOutToSchema(LayDistDFeInt), schdistDFeInt);
  EXPECT_EQ(LayOutToSchema(static_cast<TLayOutNFe>(17)), schErro);
  // schNfe has no event schema and gives empty text. The two event schemas below give "e" followed
  // by the event code.
  EXPECT_EQ(TpEventoToSchemaEvento(schNfe), "");
  EXPECT_EQ(TpEventoToSchemaEvento(schEnvCCe), "e110110");
  EXPECT_EQ(TpEventoToSchemaEvento(schCancConcFinanceira), "e110751");
  EXPECT_EQ(SchemaNFeToStr(schInsucessoEntregaNFe), "InsucessoEntregaNFe");
  EXPECT_EQ(SchemaNFeToStr(schconsReciNFe), "consReciNFe");
  EXPECT_EQ(SchemaNFeToStr(schNfe), "Nfe");
  EXPECT_EQ(SchemaNFeToStr(schErro), "Erro");
  EXPECT_EQ(ServicoToSchema("NfeStatusServico"), "consStatServ");
  EXPECT_EQ(ServicoToSchema("NfeAutorizacao"), "Nfe");
  // An unknown service gives empty text here, with no flag and no exception.
  EXPECT_EQ(ServicoToSchema("Qualquer"), "");
}

TEST(ConversaoNFe, EveryNFeEventCodeYieldsTheMemberOfTheSameCode) {
  // Position in this list says nothing about the ordinal: "110112" stands fourth, while the
  // reading table expects 53 for it.
  const char* codigos[] = {"-99999", "110110", "110111", "110112", "110140", "111500",
                           "111501", "111502", "111503", "210200", "210210", "210220",
                           "210240", "610600", "610614", "790700", "990900", "990910",
                           "110180", "610554", "610510", "610615", "610610", "110130",
                           "110131", "110150", "610130", "610131", "610601", "110192",
                           "110193", "610514", "610500", "110750", "110751", "510630"};
  for (const char* codigo : codigos) {
    SCOPED_TRACE(codigo);
    bool ok = false;
    const TpcnTpEvento e = StrToTpEventoNFe(ok, codigo);
    EXPECT_TRUE(ok);
    // A code paired with the wrong member would still set ok; it shows only when the member is
    // written back as a different text.
    EXPECT_EQ(TpEventoToStr(e), codigo);
  }
}

TEST(ConversaoNFe, ForcedTagsFollowEnvironment) {
  EXPECT_TRUE(DeveForcarGeracaoTag(fgtSempre, taHomologacao));
  EXPECT_FALSE(DeveForcarGeracaoTag(fgtNunca, taProducao));
  // Asked in both environments because the answer flips: true in taProducao, false in
  // taHomologacao.
  EXPECT_TRUE(DeveForcarGeracaoTag(fgtSomenteProducao, taProducao));
  EXPECT_FALSE(DeveForcarGeracaoTag(fgtSomenteProducao, taHomologacao));
  EXPECT_TRUE(DeveForcarGeracaoTag(fgtSomenteHomologacao, taHomologacao));
}

}  // namespace
}  // namespace nfe
