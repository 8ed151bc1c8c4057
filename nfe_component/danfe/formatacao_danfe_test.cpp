/*
 * Checks the formatters, the state evaluation and the derived texts against exact expected
 * strings. Notes are built in memory with just the fields a case needs, so defaults stand for
 * absent data; nothing is drawn or printed. The table-driven tests loop over local Caso rows and
 * name the row in SCOPED_TRACE, so a failure tells which one broke. Some tests change one note
 * step by step, so their assertions depend on the order of the assignments.
 */
#include "nfe_component/danfe/formatacao_danfe.h"

#include <gtest/gtest.h>

#include "nfe_component/danfe/situacao_danfe.h"
#include "nfe_component/danfe/textos_danfe.h"

namespace nfe {
namespace {

TEST(FormatacaoDanfe, DocumentTextsKeepTheirPunctuation) {
  // The "NFe" prefix is dropped and the 44 digits make eleven full groups.
  EXPECT_EQ(FormatarChaveAcesso("NFe35181211222333000181550010000040011202405170"),
            "3518 1211 2223 3300 0181 5500 1000 0040 0112 0240 5170");
  EXPECT_EQ(FormatarChaveAcesso(""), "");
  EXPECT_EQ(FormatarCNPJCPF("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(FormatarCNPJCPF("12345678909"), "123.456.789-09");
  // Four digits match neither length, so the text passes through, as does the already punctuated
  // one below.
  EXPECT_EQ(FormatarCNPJCPF("1234"), "1234");
  EXPECT_EQ(FormatarCNPJCPF("11.222.333/0001-81"), "11.222.333/0001-81");
  // The leading zero cannot exist in the int and has to come back from padding.
  EXPECT_EQ(FormatarCEP(1001000), "01001-000");
  EXPECT_EQ(FormatarCEP(0), "");
  EXPECT_EQ(FormatarFone("1133334444"), "(11) 3333-4444");
  EXPECT_EQ(FormatarFone("11933334444"), "(11) 93333-4444");
  EXPECT_EQ(FormatarFone("(11) 3333-4444"), "(11) 3333-4444");
  EXPECT_EQ(FormatarNumeroNota(4001), "000.004.001");
  // The largest number that nine digits can hold, so no padding takes part.
  EXPECT_EQ(FormatarNumeroNota(999999999), "999.999.999");
  EXPECT_EQ(FormatarSerie(1), "001");
}

TEST(FormatacaoDanfe, NumbersUseBrazilianSeparatorsWhateverTheLocale) {
  // The rows aim at the edges of grouping: "999.995" rounds up to a fourth integer digit and must
  // still get its dot, "-1234567.891" must not count the sign, and "3" with no places has no comma
  // to split at.
  struct Caso {
    const char* valor;
    int casas;
    const char* texto;
  } casos[] = {
      {"0", 2, "0,00"},          {"1234.5", 2, "1.234,50"},     {"-1234567.891", 2, "-1.234.567,89"},
      {"999.995", 2, "1.000,00"}, {"3", 0, "3"},                 {"0.1234", 4, "0,1234"},
      {"100", 2, "100,00"},      {"123456", 3, "123.456,000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(FormatarValor(Currency::ParseOrZero(c.valor), c.casas), c.texto);
  }
  EXPECT_EQ(FormatarValor(41.15, 2), "41,15");
  // Seven decimals are filled with zeros up to the ten asked for.
  EXPECT_EQ(FormatarValor(1234.5678901, 10), "1.234,5678901000");
  EXPECT_EQ(FormatarValor(Currency::Units(5), 9), "5,0000");  // at most four places
}

TEST(FormatacaoDanfe, DatesAndZeroDates) {
  // Day, month, hour, minute and second all differ and most have one digit, so swapped fields or
  // missing zero padding would show.
  const auto dh = platform::EncodeDateTime(2018, 12, 1, 10, 5, 7);
  EXPECT_EQ(FormatarData(dh), "01/12/2018");
  EXPECT_EQ(FormatarDataHora(dh), "01/12/2018 10:05:07");
  EXPECT_EQ(FormatarHora(dh), "10:05:07");
  EXPECT_EQ(FormatarData(0), "");
  EXPECT_EQ(FormatarDataHora(0), "");
}

TEST(SituacaoDanfe, StampsAndNoticesFollowTheNoteState) {
  // In these rows a cStat of 0 stands for a note without a protocol. The vector comparison also
  // fixes the order of the notices: for the note cancelled in homologation, the cancellation comes
  // first and the homologation notice second, while the stamp names only the cancellation.
  struct Caso {
    const char* nome;
    int modelo;
    TpcnTipoAmbiente ambiente;
    TpcnTipoEmissao emissao;
    int cStat;
    bool canceladaNasOpcoes;
    const char* marca;
    std::vector<std::string> avisos;
  } casos[] = {
      {"authorised", 55, taProducao, teNormal, 100, false, "", {}},
      {"homologation", 55, taHomologacao, teNormal, 100, false, "SEM VALOR FISCAL",
       {"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"}},
      {"cancelled by setting", 55, taProducao, teNormal, 100, true, "NF-e CANCELADA",
       {"NF-e CANCELADA"}},
      {"cancelled in homologation", 65, taHomologacao, teNormal, 101, false, "NFC-e CANCELADA",
       {"NFC-e CANCELADA", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"}},
      {"denied", 55, taProducao, teNormal, 302, false, "NF-e DENEGADA",
       {"NF-e DENEGADA - USO DENEGADO"}},
      {"not authorised", 55, taProducao, teNormal, 0, false, "", {"NF-e SEM AUTORIZAÇÃO DE USO"}},
      {"FS-DA", 55, taProducao, teFSDA, 0, false, "",
       {"DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS",
        "Pendente de autorização"}},
      {"EPEC", 55, taProducao, teDPEC, 0, false, "",
       {"DANFE IMPRESSO EM CONTINGÊNCIA - EPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL",
        "Pendente de autorização"}},
      {"NFC-e offline", 65, taProducao, teOffLine, 0, false, "",
       {"EMITIDA EM CONTINGÊNCIA", "Pendente de autorização"}},
      {"SVC authorised", 55, taProducao, teSVCAN, 100, false, "",
       {"NF-e EMITIDA EM CONTINGÊNCIA (SVC)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    nfe.ide.mod = c.modelo;
    nfe.ide.tpAmb = c.ambiente;
    nfe.ide.tpEmis = c.emissao;
    nfe.protNFe.cStat = c.cStat;
    // Number and receipt time are set only together with a status, so rows with 0 keep an empty
    // Protocolo, the condition for the pending or missing authorisation notice.
    if (c.cStat != 0) {
      nfe.protNFe.nProt = "135180000000001";
      nfe.protNFe.dhRecbto = platform::EncodeDateTime(2018, 12, 1, 10, 20, 30);
    }
    OpcoesDanfe opcoes;
    opcoes.Cancelada = c.canceladaNasOpcoes;
    const SituacaoDanfe s = AvaliarSituacao(nfe, opcoes);
    EXPECT_EQ(s.MarcaDagua, c.marca);
    EXPECT_EQ(s.Avisos, c.avisos);
    EXPECT_EQ(s.Protocolo, c.cStat != 0 ? "135180000000001 01/12/2018 10:20:30" : "");
  }
}

TEST(SituacaoDanfe, ProtocolTextOfTheSettingsWins) {
  TNFe nfe;
  nfe.protNFe.nProt = "135180000000001";
  nfe.protNFe.cStat = 100;
  OpcoesDanfe opcoes;
  // The note has a protocol number of its own, which must give way; the blanks around the
  // settings' text must be trimmed.
  opcoes.Protocolo = " 999 02/01/2019 08:00:00 ";
  EXPECT_EQ(AvaliarSituacao(nfe, opcoes).Protocolo, "999 02/01/2019 08:00:00");
}

TEST(TextosDanfe, ItemAndAdditionalTexts) {
  TNFe nfe;
  TDetCollectionItem& item = nfe.det.Add();
  item.prod.cProd = " P1 ";
  // "SEM GTIN" counts as no EAN, so the product code is printed even with ImprimeCodigoEan on.
  item.prod.cEAN = "SEM GTIN";
  item.prod.xProd = "CAMISETA";
  item.infAdProd = "Cor azul\r\nTamanho M";
  OpcoesDanfe opcoes;
  opcoes.ImprimeCodigoEan = true;
  EXPECT_EQ(CodigoProduto(item.prod, opcoes), "P1");
  item.prod.cEAN = "7891234567895";
  EXPECT_EQ(CodigoProduto(item.prod, opcoes), "7891234567895");
  EXPECT_EQ(DescricaoItem(item), "CAMISETA\nCor azul\nTamanho M");

  // CSOSN is still at its default here, so the CST follows the origin. Further down both are set
  // and the CSOSN must win: origin "1" and "102" give "1102".
  item.imposto.ICMS.CST = cst00;
  EXPECT_EQ(OrigemCST(item.imposto.ICMS), "000");
  item.imposto.ICMS.orig = oeEstrangeiraImportacaoDireta;
  item.imposto.ICMS.CSOSN = csosn102;
  EXPECT_EQ(OrigemCST(item.imposto.ICMS), "1102");

  // The trailing line break must not leave an empty line before the first observation.
  nfe.infAdic.infCpl = "Pedido 12\r\n";
  auto& obs = nfe.infAdic.obsCont.Add();
  obs.xCampo = "Vendedor";
  obs.xTexto = "Ana";
  // The contingency line needs both an emission type other than normal and an entry time; the
  // reason is then added after a colon.
  nfe.ide.tpEmis = teFSDA;
  nfe.ide.dhCont = platform::EncodeDateTime(2018, 12, 1, 9, 0, 0);
  nfe.ide.xJust = "Falha de comunicação com a SEFAZ";
  EXPECT_EQ(InformacoesComplementares(nfe),
            "Pedido 12\nVendedor: Ana\nContingência desde 01/12/2018 09:00:00: Falha de "
            "comunicação com a SEFAZ");
  nfe.infAdic.infAdFisco = "Regime especial";
  auto& fisco = nfe.infAdic.obsFisco.Add();
  fisco.xCampo = "Processo";
  fisco.xTexto = "123";
  EXPECT_EQ(InformacoesFisco(nfe), "Regime especial\nProcesso: 123");
}

TEST(TextosDanfe, ContingencyDataCarryRecipientValueTaxesDayAndCheckDigit) {
  TNFe nfe;
  nfe.ide.tpEmis = teNormal;
  EXPECT_EQ(DadosNFeContingencia(nfe), "");
  nfe.ide.tpEmis = teFSDA;
  nfe.ide.dhEmi = platform::EncodeDateTime(2018, 12, 7, 10, 0, 0);
  // An 11-digit CPF has to be filled with three zeros on the left to reach the 14-digit field.
  nfe.dest.CNPJCPF = "12345678909";
  nfe.dest.enderDest.UF = "RJ";
  nfe.total.ICMSTot.vNF = Currency::ParseOrZero("1234.56");
  // vST keeps its default, so the two tax flags are expected to differ: "1" for own ICMS, "2" for
  // ICMS-ST.
  nfe.total.ICMSTot.vICMS = Currency::ParseOrZero("10");
  const std::string dados = DadosNFeContingencia(nfe);
  ASSERT_EQ(dados.size(), 36u);
  // The literals are split by field: state code, tpEmis, document, value in cents, the two tax
  // flags and the day.
  EXPECT_EQ(dados.substr(0, 35), "33" "5" "00012345678909" "00000000123456" "1" "2" "07");
  // Weights 2..9 from the right over the 35 digits.
  int soma = 0;
  // Worked out here separately from the code under test. For these digits the sum is 501, the
  // remainder modulo 11 is 6 and the check digit is 5.
  for (int i = 34, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1) soma += (dados[i] - '0') * peso;
  const int resto = soma % 11;
  EXPECT_EQ(dados[35] - '0', resto < 2 ? 0 : 11 - resto);
  // The third character is tpEmis, after the two digits of the state code.
  nfe.ide.tpEmis = teContingencia;
  EXPECT_EQ(DadosNFeContingencia(nfe).substr(2, 1), "2");
}

}  // namespace
}  // namespace nfe
