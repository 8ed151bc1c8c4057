// Notes seeded in a real database become signed NF-e and NFC-e documents that
// pass the published schemas and xmlsec1; the values are read back by XPath.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/informacao_adicional.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// The text of every node the XPath (local names) selects, joined by "|".
std::string XPath(const std::string& xml, const std::string& caminho) {
  ::nfe::testes::PastaTemporaria pasta;
  const std::string arquivo = pasta.Gravar("doc.xml", xml);
  pasta.Gravar("xpath.py", R"PY(
import sys, xml.etree.ElementTree as ET
raiz = ET.parse(sys.argv[1]).getroot()
def local(t): return t.split('}')[-1]
def anda(nos, partes):
    if not partes: return nos
    p = partes[0]
    prox = []
    for n in nos:
        for c in (n.iter() if p == '' else n):
            if c is n: continue
            if p == '' or local(c.tag) == p: prox.append(c)
    if p == '': return anda(prox, partes[1:]) if partes[1:] else prox
    return anda(prox, partes[1:])
partes = sys.argv[2].split('/')
nos = anda([raiz], partes)
print('|'.join((n.text or '') for n in nos), end='')
)PY");
  std::string saida;
  ::nfe::testes::Executar(platform::testing::Python3() + " " + (pasta.Caminho() / "xpath.py").string() + " " + arquivo + " '" + caminho + "'",
                          saida);
  return saida;
}

class MapeamentoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
  }
  void Executa(const std::string& sql, const db::Params& params = {}) {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    t.Commit();
  }

  void NotaRegimeNormal(int id) { exemplo_.NotaRegimeNormal(id); }

  // Fills, signs with the test certificate and validates the module's NF-e.
  std::string EmiteNFe(int id) {
    dm_->AbreNota(id);
    dm_->StatusNota("Editar");
    EXPECT_TRUE(dm_->PreencheDadosNFe()) << Alertas();
    ::nfe::teste::ConfigurarCertificado(dm_->FiscalNFe());
    auto& nota = dm_->FiscalNFe().NotasFiscais().Items(0);
    nota.Assinar();
    dm_->FiscalNFe().NotasFiscais().Validar();
    return nota.XMLAssinado();
  }
  std::string Alertas() {
    std::string texto;
    for (const auto& a : host_.Dialogs().Alertas()) texto += a.mensagem + "\n";
    return texto;
  }
  void ConfereAssinaturaESchema(const std::string& xml, const std::string& schema) {
    EXPECT_EQ(::nfe::testes::ErrosXmllint(xml, schema), "");
    std::string saida;
    EXPECT_TRUE(::nfe::teste::AssinaturaConfere(xml, "infNFe", saida)) << saida;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  std::unique_ptr<TdmNfe> dm_;
};

TEST_F(MapeamentoTest, RegimeNormalNoteBecomesASignedValidNfe) {
  NotaRegimeNormal(950);
  const std::string antes = platform::FormatDateTime("yyyy-mm-dd", platform::Now());
  const std::string xml = EmiteNFe(950);
  const std::string depois = platform::FormatDateTime("yyyy-mm-dd", platform::Now());
  ConfereAssinaturaESchema(xml, "nfe_v4.00.xsd");

  EXPECT_EQ(XPath(xml, "infNFe/ide/mod"), "55");
  EXPECT_EQ(XPath(xml, "infNFe/ide/serie"), "1");
  EXPECT_EQ(XPath(xml, "infNFe/ide/cNF"), "00009502");
  EXPECT_EQ(XPath(xml, "infNFe/ide/tpNF"), "1");
  EXPECT_EQ(XPath(xml, "infNFe/ide/idDest"), "3");
  EXPECT_EQ(XPath(xml, "infNFe/ide/indFinal"), "0");
  EXPECT_EQ(XPath(xml, "infNFe/ide/natOp"), "6102 - VENDA");
  EXPECT_EQ(XPath(xml, "infNFe/ide/NFref/refNFP/AAMM"), "2611");
  EXPECT_EQ(XPath(xml, "infNFe/ide/NFref/refNFP/mod"), "04");
  EXPECT_EQ(XPath(xml, "infNFe/ide/NFref/refNFP/CNPJ"), "11222333000181");
  EXPECT_EQ(XPath(xml, "infNFe/emit/CRT"), "3");
  EXPECT_EQ(XPath(xml, "infNFe/dest/IE"), "86528080");
  EXPECT_EQ(XPath(xml, "infNFe/dest/enderDest/nro"), ".");
  EXPECT_EQ(XPath(xml, "infNFe/autXML/CNPJ"), "11222333000181");
  EXPECT_EQ(XPath(xml, "infNFe/exporta/xLocExporta"), "Porto do Rio");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/cEAN"), "SEM GTIN|SEM GTIN|7891000315507");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/uCom"), "UN|UN|UN");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/qCom"), "2.0000|1.2346|4.0000");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/qTrib"), "2.0000|1.2340|4.0000");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/vProd"), "50.00|30.00|100.00");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/CEST"), "2803800|2803800|2803800");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/cBenef"), "RJ810001|RJ810001|RJ810001");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS20/pRedBC"), "33.3300");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS20/modBC"), "0");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS51/modBC"), "3");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS00/vICMS"), "1.50");
  // Items without approximate taxes carry no vTotTrib.
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/vTotTrib"), "13.00");
  EXPECT_EQ(XPath(xml, "infNFe/total/ICMSTot/vTotTrib"), "13.00");
  EXPECT_EQ(XPath(xml, "infNFe/total/ICMSTot/vNF"), "185.00");
  EXPECT_EQ(XPath(xml, "infNFe/transp/vol/qVol"), "2");
  EXPECT_EQ(XPath(xml, "infNFe/transp/vol/pesoB"), "12.500");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/fat/nFat"), "001");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/fat/vOrig"), "190.00");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/fat/vLiq"), "185.00");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/dup/nDup"), "001|002|003");
  // The installment without a due date falls due on the server's day.
  const std::string vencimentos = XPath(xml, "infNFe/cobr/dup/dVenc");
  EXPECT_TRUE(vencimentos == "2027-01-10|" + antes + "|2027-03-10" ||
              vencimentos == "2027-01-10|" + depois + "|2027-03-10")
      << vencimentos;
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/tPag"), "99|99|99");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/xPag"), "Paramento a prazo|Paramento a prazo|Paramento a prazo");
  EXPECT_EQ(XPath(xml, "infNFe/infAdic/infAdFisco"), "Informacao ao fisco");
  // The user's text stays; the benefit description joins it once, then the
  // tax sentence (the XML without accents, line breaks as "|").
  EXPECT_EQ(XPath(xml, "infNFe/infAdic/infCpl"),
            "Texto do usuario|Beneficio RJ,|Valor aproximado tributos R$13,00 (13,45%) Fonte: IBPT");
  const std::string infCpl = dm_->cdsNotaFiscal.Get(0, "NTFI_INFORMACAO_COMPL").AsText();
  EXPECT_EQ(infCpl, "Texto do usuário\rBeneficio RJ,\rValor aproximado tributos R$13,00 (13,45%) Fonte: IBPT");

  // The note row got the series, dates and text, not yet stored.
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(0, "NTFI_SERIE_NOTA").AsInteger(), 1);
  EXPECT_FALSE(dm_->cdsNotaFiscal.Get(0, "NTFI_DTA_EMISSAO").IsNull());
  dm_->StatusNota("Gravar");

  // A second preparation adds nothing to the text.
  dm_->StatusNota("Editar");
  ASSERT_TRUE(dm_->PreencheDadosNFe()) << Alertas();
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(0, "NTFI_INFORMACAO_COMPL").AsText(), infCpl);
  dm_->StatusNota("Gravar");

  // The user then doubles the third item: sent again, the note states the
  // approximate tax of its items as they are now, once.
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_VALOR_TOTAL = 200 WHERE NTIT_ID = 9503");
  const std::string corrigida = EmiteNFe(950);
  EXPECT_EQ(XPath(corrigida, "infNFe/total/ICMSTot/vTotTrib"), "27.00");
  EXPECT_EQ(XPath(corrigida, "infNFe/ide/verProc"), platform::VersaoCompilada());
  EXPECT_EQ(XPath(corrigida, "infNFe/infAdic/infCpl"),
            "Texto do usuario|Beneficio RJ,|Valor aproximado tributos R$27,00 (13,45%) Fonte: IBPT");

  // The complementary-information dialog stores the text in capitals, the
  // benefit and the tax sentence included: the note sent after that states
  // each once.
  dm_->StatusNota("Gravar");
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_INFORMACAO_COMPL = :TEXTO WHERE NTFI_ID = 950",
          {{"TEXTO", std::string("ENTREGA NO BALCAO\rBENEFICIO RJ,\rVALOR APROXIMADO TRIBUTOS R$27,00 (13,45%) "
                                 "FONTE: IBPT")}});
  const std::string editada = EmiteNFe(950);
  EXPECT_EQ(XPath(editada, "infNFe/infAdic/infCpl"),
            "ENTREGA NO BALCAO|BENEFICIO RJ,|Valor aproximado tributos R$27,00 (13,45%) Fonte: IBPT");

  // The dialog also takes accents, "º" and quotes out of a benefit
  // description it stores: the notes prepared after that edit still state
  // each description once, however many times they are prepared.
  dm_->StatusNota("Gravar");
  const std::pair<const char*, const char*> descricoes[] = {
      {"Benefício fiscal RJ", "BENEFICIO FISCAL RJ"},
      {"Isenção do ICMS", "ISENCAO DO ICMS"},
      {"Redução de BC - art. 1º", "REDUCAO DE BC - ART. 1O"},
      {"Diferimento \"parcial\" d'água", "DIFERIMENTO PARCIAL DAGUA"},
  };
  InformacaoAdicional dialogo(*dm_);
  for (const auto& [descricao, guardada] : descricoes) {
    SCOPED_TRACE(descricao);
    Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_BENEF_DESCRICAO_NFA = :DESCRICAO WHERE NTIT_NTFI_ID = 950",
            {{"DESCRICAO", std::string(descricao)}});
    Executa("UPDATE NOTAS_FISCAIS SET NTFI_INFORMACAO_COMPL = 'Entrega no balcão' WHERE NTFI_ID = 950");
    (void)EmiteNFe(950);
    dm_->StatusNota("Gravar");
    ASSERT_TRUE(dialogo.Confirmar(dialogo.Texto())) << Alertas();
    for (int vez = 1; vez <= 2; ++vez) {
      SCOPED_TRACE(vez);
      const std::string depois = EmiteNFe(950);
      dm_->StatusNota("Gravar");
      EXPECT_EQ(XPath(depois, "infNFe/infAdic/infCpl"), std::string("ENTREGA NO BALCAO|") + guardada +
                                                            ",|Valor aproximado tributos R$27,00 (13,45%) Fonte: IBPT");
    }
  }
}

// The purpose, payments and transport of the other kinds of note, each a
// variant of the sample passing the schema: a return note (purpose 4, the
// returned key referenced, "no payment" and no installments), a sale without
// installments (paid at once for the note's value), a vehicle named in the
// transport, and a CFOP that is no number (the note type decides entry or exit);
// and what the recipient's columns hold at their edges: an address of 60
// letters with accents goes out whole, and a producer state emptied to blanks
// references no producer's note.
TEST_F(MapeamentoTest, ReturnsSalesWithoutInstallmentsAndVehiclesMapTheirGroups) {
  const std::string devolvida = "33261111222333000181550010000012341000095029";
  struct Caso {
    const char* nome;
    int id;
    std::string mudanca;
    std::vector<std::pair<std::string, std::string>> esperado;
    std::string itens = {};  // a change to the note's items
  };
  const Caso casos[] = {
      {"devolução", 952,
       "NTFI_TIPO_NOTA = 'D', NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE = '" + devolvida + "'",
       {{"infNFe/ide/finNFe", "4"},
        {"infNFe/ide/NFref/refNFe", devolvida},
        {"infNFe/ide/NFref/refNFP/AAMM", ""},
        {"infNFe/pag/detPag/tPag", "90"},
        {"infNFe/cobr/dup/nDup", ""}}},
      {"venda sem parcelas", 953, "NTFI_VALOR_NOTA = 185",
       {{"infNFe/ide/finNFe", "1"}, {"infNFe/pag/detPag/tPag", "01"}, {"infNFe/pag/detPag/vPag", "185.00"},
        {"infNFe/cobr/dup/nDup", ""}}},
      {"veículo e CFOP que não é número", 954,
       "NTFI_TRAN_VEIC_PLACA = 'ABC1D23', NTFI_TRAN_VEIC_UF = 'RJ', NTFI_CFOP = 'X', NTFI_TIPO_NOTA = 'E', "
       "NTFI_ORIGEM_NOTA = 0",
       {{"infNFe/transp/veicTransp/placa", "ABC1D23"}, {"infNFe/transp/veicTransp/UF", "RJ"},
        {"infNFe/ide/tpNF", "0"}, {"infNFe/ide/natOp", "X - VENDA"}}},
      // A note typed by hand to the company itself brings goods in.
      {"digitada para o próprio CNPJ", 955, "NTFI_DEST_CNPJ = '12.345.678/0001-95'", {{"infNFe/ide/tpNF", "0"}}},
      {"CFOP de entrada", 956, "NTFI_ORIGEM_NOTA = 0, NTFI_CFOP = '1102'", {{"infNFe/ide/tpNF", "0"}}},
      {"CPF não contribuinte", 957, "NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9",
       {{"infNFe/dest/CPF", "12345678909"}, {"infNFe/dest/indIEDest", "9"}, {"infNFe/dest/IE", ""},
        {"infNFe/ide/indFinal", "1"}}},
      {"CNPJ válido guarda a IE", 958, "NTFI_DEST_TP_IE = 9", {{"infNFe/dest/indIEDest", "9"}, {"infNFe/dest/IE", "86528080"}}},
      {"endereço de 60 letras acentuadas", 959,
       "NTFI_DEST_ENDERECO = 'Rua Professora Conceição Antônia de São João, Vila Itajubá 1'",
       {{"infNFe/dest/enderDest/xLgr", "Rua Professora Conceicao Antonia de Sao Joao, Vila Itajuba 1"}}},
      {"UF do produtor em branco", 961, "NTFI_PRODUTOR_UF = '', NTFI_PRODUTOR_UF_CODIGO = NULL",
       {{"infNFe/ide/finNFe", "1"}, {"infNFe/ide/NFref/refNFP/AAMM", ""}}},
      // A company stays a company (not a final consumer) however its CNPJ is stored.
      {"CNPJ com pontuação", 980, "NTFI_DEST_CNPJ = '11.222.333/0001-81'",
       {{"infNFe/ide/indFinal", "0"}, {"infNFe/dest/CNPJ", "11222333000181"}}},
      {"CNPJ entre brancos", 981, "NTFI_DEST_CNPJ = ' 11222333000181 '",
       {{"infNFe/ide/indFinal", "0"}, {"infNFe/dest/CNPJ", "11222333000181"}}},
      // The count of volumes is the recorded quantity rounded: from half a
      // volume, one goes out, with or without weight.
      {"meio volume sem peso", 983, "NTFI_TRAN_QUANTIDADE = 0.5, NTFI_TRAN_PESO_BRUTO = 0, NTFI_TRAN_PESO_LIQUIDO = 0",
       {{"infNFe/transp/vol/qVol", "1"}}},
      {"menos de meio volume sem peso", 984,
       "NTFI_TRAN_QUANTIDADE = 0.4, NTFI_TRAN_PESO_BRUTO = 0, NTFI_TRAN_PESO_LIQUIDO = 0",
       {{"infNFe/transp/vol/qVol", ""}}},
      // The sharing of ICMS with the recipient's state goes with the item that has a base for it.
      {"partilha do ICMS", 982, "NTFI_VFCPUFDEST = 1, NTFI_VICMSUFDEST = 6, NTFI_VICMSUFREMET = 0",
       {{"infNFe/det/imposto/ICMSUFDest/vBCUFDest", "100.00"},
        {"infNFe/det/imposto/ICMSUFDest/pICMSUFDest", "18.0000"},
        {"infNFe/det/imposto/ICMSUFDest/pICMSInter", "12.00"},
        {"infNFe/det/imposto/ICMSUFDest/vICMSUFDest", "6.00"},
        {"infNFe/total/ICMSTot/vICMSUFDest", "6.00"}},
       "NTIT_VBCUFDEST = 100, NTIT_VBCFCPUFDEST = 100, NTIT_PFCPUFDEST = 1, NTIT_PICMSUFDEST = 18, "
       "NTIT_PICMSINTER = 12, NTIT_PICMSINTERPART = 100, NTIT_VFCPUFDEST = 1, NTIT_VICMSUFDEST = 6, "
       "NTIT_VICMSUFREMET = 0 WHERE NTIT_ID = 9823"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaRegimeNormal(c.id);
    Executa("UPDATE NOTAS_FISCAIS SET " + c.mudanca + " WHERE NTFI_ID = " + std::to_string(c.id));
    if (c.id == 953) Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 953");
    if (!c.itens.empty()) Executa("UPDATE NOTAS_FISCAIS_ITENS SET " + c.itens);
    const std::string xml = EmiteNFe(c.id);
    ConfereAssinaturaESchema(xml, "nfe_v4.00.xsd");
    for (const auto& [caminho, valor] : c.esperado) EXPECT_EQ(XPath(xml, caminho), valor) << caminho;
  }
}

TEST_F(MapeamentoTest, TheThreeTenLayoutPassesItsSchema) {
  if (!std::filesystem::exists(::nfe::testes::CaminhoSchema("nfe_v3.10.xsd"))) {
    GTEST_SKIP() << "the 3.10 schema is not in the tree";
  }
  Executa("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = 0 WHERE CNFE_EMPR_ID = 1");
  // The sample's items are CST 00, 20 and 51; the 51 item defers nothing.
  NotaRegimeNormal(951);
  const std::string xml = EmiteNFe(951);
  ConfereAssinaturaESchema(xml, "nfe_v3.10.xsd");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS51/CST"), "51");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMS51/pDif"), "");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/cEAN"), "||7891000315507");

  // Without installments that layout has no payment group at all.
  NotaRegimeNormal(962);
  Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 962");
  const std::string avista = EmiteNFe(962);
  ConfereAssinaturaESchema(avista, "nfe_v3.10.xsd");
  EXPECT_EQ(XPath(avista, "infNFe//tPag"), "");
  EXPECT_EQ(XPath(avista, "infNFe/cobr/dup/nDup"), "");
}

// Regime normal: the item's ICMS code decides the code sent, the base mode and
// whether the item's values go with it; an unknown code goes out empty with
// the values (the schema then names the item).
TEST_F(MapeamentoTest, RegimeNormalIcmsCodesSetTheModeAndTheValues) {
  struct Caso {
    const char* cst;
    ::nfe::TpcnCSTIcms enviado;
    ::nfe::TpcnModalidadeBC modBC;
    bool valores;
  };
  const Caso casos[] = {
      {"45", ::nfe::cstVazio, ::nfe::dbiValorOperacao, true},
      {"0", ::nfe::cst00, ::nfe::dbiValorOperacao, true},
      {"40", ::nfe::cst40, ::nfe::dbiMargemValorAgregado, false},
      {"90", ::nfe::cst90, ::nfe::dbiValorOperacao, true},
  };
  NotaRegimeNormal(963);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cst);
    Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CST_ICMS = :CST WHERE NTIT_ID = 9633",
            {{"CST", std::string(c.cst)}});
    dm_->AbreNota(963);
    dm_->StatusNota("Editar");
    ASSERT_TRUE(dm_->PreencheDadosNFe()) << Alertas();
    const auto& icms = dm_->FiscalNFe().NotasFiscais().Items(0).NFe().det.Items(2).imposto.ICMS;
    EXPECT_EQ(icms.CST, c.enviado);
    EXPECT_EQ(icms.modBC, c.modBC);
    EXPECT_EQ(icms.vBC, c.valores ? *::nfe::Currency::Parse("100") : ::nfe::Currency());
    EXPECT_EQ(icms.vICMS, c.valores ? *::nfe::Currency::Parse("1.5") : ::nfe::Currency());
    EXPECT_EQ(icms.pICMS, c.valores ? *::nfe::Currency::Parse("12") : ::nfe::Currency());
    dm_->StatusNota("Cancelar");
  }
}

TEST_F(MapeamentoTest, SimplesNacionalItemsMapTheirCodes) {
  Executa("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1 WHERE CNFE_EMPR_ID = 1");
  NotaRegimeNormal(952);
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CST_ICMS = '102', NTIT_PROD_CST_PIS = '05', "
          "NTIT_PROD_CST_COFINS = '67' WHERE NTIT_NTFI_ID = 952");
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_VALOR_IPI = 3, NTIT_PROD_ALIQ_IPI = 10, NTIT_PROD_CST_IPI = '50' "
          "WHERE NTIT_ID = 9523");
  const std::string xml = EmiteNFe(952);
  ConfereAssinaturaESchema(xml, "nfe_v4.00.xsd");
  EXPECT_EQ(XPath(xml, "infNFe/emit/CRT"), "1");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMSSN102/CSOSN"), "102|102|102");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/PIS//CST"), "01|01|01");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/COFINS//CST"), "67|67|67");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/IPI/IPITrib/vIPI"), "3.00");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/cBenef"), "");
  // Under Simples the user's text is kept as it was, plus the tax sentence.
  EXPECT_EQ(XPath(xml, "infNFe/infAdic/infCpl"), "Texto do usuario|Valor aproximado tributos R$13,00 (13,45%) Fonte: IBPT");
}

TEST_F(MapeamentoTest, PreparationFailuresAreShownWithTheirTexts) {
  NotaRegimeNormal(953);
  // No ICMS nor FCP row for the pair: stopped before the items.
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_UF = 'ZZ' WHERE NTFI_ID = 953");
  dm_->AbreNota(953);
  dm_->StatusNota("Editar");
  EXPECT_FALSE(dm_->PreencheDadosNFe());
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host_.Dialogs().Alertas()[0].mensagem,
            "Não é possivel emitir a nota fiscal.\rVerifique se as configurações de ICMS e FCP.");
  EXPECT_EQ(host_.Dialogs().Alertas()[0].tipo, 2);
  EXPECT_EQ(dm_->FiscalNFe().NotasFiscais().Items(0).NFe().det.Count(), 0);

  // A destination city code that is not a number.
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_UF = 'RJ', NTFI_DEST_MUNICIPIO_CODIGO = NULL WHERE NTFI_ID = 953");
  dm_->AbreNota(953);
  dm_->StatusNota("Editar");
  EXPECT_FALSE(dm_->PreencheDadosNFe());
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 2u);
  EXPECT_EQ(host_.Dialogs().Alertas()[1].mensagem,
            "Não foi possível preparar a nota para o envio.\rO campo NTFI_DEST_MUNICIPIO_CODIGO está vazio: informe um número inteiro.");
  EXPECT_EQ(host_.Dialogs().Alertas()[1].tipo, 0);

  // The FCP rate text "2,00" is only tested for existence.
  double a = 0, b = 0, d = 0, e = 0;
  std::string fcp;
  EXPECT_TRUE(dm_->GetIcmsUf(true, "SP", "RJ", a, b, fcp, d, e));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(fcp, "2,00");
  EXPECT_EQ(e, 100);
  EXPECT_TRUE(dm_->GetIcmsUf(true, "SP", "MG", a, b, fcp, d, e));
  EXPECT_FALSE(dm_->GetIcmsUf(true, "SP", "ZZ", a, b, fcp, d, e));
  // Bar codes with quotes are looked up as values.
  EXPECT_FALSE(dm_->CodigoBarrasInterno("78' OR '1'='1"));
  EXPECT_TRUE(dm_->CodigoBarrasInterno("7895550005550"));
  EXPECT_EQ(dm_->GetReducaoBaseCalculo(555, 1), *::nfe::Currency::Parse("33.33"));
}

// The lookups the mapping makes per item and per note, on rows that are not
// the sample's: NCM rates of any company, written with a point or a comma, a
// product without a base reduction, a state pair with no row at all.
TEST_F(MapeamentoTest, TaxLookupsOnUnusualRows) {
  const auto C = [](const char* texto) { return *::nfe::Currency::Parse(texto); };
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) "
          "VALUES (2, 534, 2, '87654321', '13.45')");
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO) VALUES (556, 1, 'Sem reducao')");
  const struct {
    const char* ncm;
    const char* aliquota;
    const char* tributos;
  } ncms[] = {{"\t12345678\r\n", "13,45", "13.45"},
              {"1234.56.78", "", "0"},
              // Another company's rate is read too; a point on a comma machine is no rate.
              {"87654321", "13.45", "0"},
              {"99999999", "", "0"}};
  for (const auto& n : ncms) {
    EXPECT_EQ(dm_->RetornaAliqTributos(n.ncm), n.aliquota) << n.ncm;
    EXPECT_EQ(dm_->CalculaTransparenciaDosImpostos(n.ncm, C("100")), C(n.tributos)) << n.ncm;
  }
  EXPECT_EQ(dm_->GetReducaoBaseCalculo(556, 1), ::nfe::Currency());
  EXPECT_EQ(dm_->GetReducaoBaseCalculo(555, 2), ::nfe::Currency());

  double inter = -1, interna = -1, origem = -1, destino = -1;
  std::string fcp = "antes";
  EXPECT_FALSE(dm_->GetIcmsUf(false, "SP", "ZZ", inter, interna, fcp, origem, destino));
  EXPECT_FALSE(dm_->GetIcmsUf(false, "SP", "MG' OR '1'='1", inter, interna, fcp, origem, destino));
  EXPECT_EQ(std::make_tuple(inter, interna, fcp, origem, destino), std::make_tuple(-1.0, -1.0, std::string("antes"), -1.0, -1.0));
}

// A code the company made up is internal whichever of a product's codes it is;
// a product with variants is known by its variants' codes only.
TEST_F(MapeamentoTest, InternalBarCodesAreFoundOnEveryCodeOfProductsAndVariants) {
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO) VALUES (600, 1, 'Dois codigos')");
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO) VALUES (601, 1, 'Com grade')");
  const char* const barras[][3] = {{"600", "7891000315507", "0"}, {"600", "96385074", "1"}, {"601", "7891000315514", "1"}};
  int id = 9200;
  for (const auto& b : barras) {
    Executa("INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, PRBA_COD_BARRA_INTERNO) "
            "VALUES (:ID, :PROD, 1, :COD, :INTERNO)",
            {{"ID", ++id}, {"PROD", std::string(b[0])}, {"COD", std::string(b[1])}, {"INTERNO", std::string(b[2])}});
  }
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID) VALUES (61, 601, 1, 1)");
  Executa("INSERT INTO PRODUTO_CODBARRA_GRADE (PRCB_ID, PRCB_PROG_ID, PRCB_PROG_PROD_EMPR_ID, PRCB_COD_BARRA, "
          "PRCB_COD_BARRA_INTERNO, PRCB_PROG_PROD_ID) VALUES (1, 61, 1, '7891000315521', NULL, 601)");
  Executa("INSERT INTO PRODUTO_CODBARRA_GRADE (PRCB_ID, PRCB_PROG_ID, PRCB_PROG_PROD_EMPR_ID, PRCB_COD_BARRA, "
          "PRCB_COD_BARRA_INTERNO, PRCB_PROG_PROD_ID) VALUES (2, 61, 1, '7891000315538', '1', 601)");
  const std::pair<const char*, bool> casos[] = {{"7891000315507", false}, {"96385074", true}, {"7891000315514", false},
                                                {"7891000315521", false}, {"7891000315538", true}, {"7891000315545", false}};
  for (const auto& [codigo, interno] : casos) EXPECT_EQ(dm_->CodigoBarrasInterno(codigo), interno) << codigo;
}

TEST_F(MapeamentoTest, SalesOrderNfceGetsTheOrdersSettlementsAndAQrCode) {
  Executa("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1 WHERE CNFE_EMPR_ID = 1");
  NotaRegimeNormal(960);
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_ORIGEM_NOTA = 0, NTFI_PEDIDO = 7701, NTFI_PEDIDO_EMPRESA = 1, "
          "NTFI_TIPO_NFE = 1, NTFI_DEST_OPERACAO = 1, NTFI_CFOP = '5102', NTFI_PRODUTOR_UF = NULL, "
          "NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9, NTFI_DEST_UF = 'SP', NTFI_DEST_MUNICIPIO_CODIGO = "
          "3550308, NTFI_DEST_MUNICIPIO = 'Sao Paulo' WHERE NTFI_ID = 960");
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CST_ICMS = '102', NTIT_PROD_CFOP = '5102', NTIT_PROD_ORIGEM = 5, "
          "NTIT_VALOR_UNITARIO = 1.999 WHERE NTIT_NTFI_ID = 960");
  Executa("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_DTA_CADASTRO) "
          "VALUES (7701, 1, 3, '2026-12-20 00:00:00')");
  Executa("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
          "ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO, ACPF_VALOR_DOC, ACPF_NR_DOC) "
          "VALUES (901, 1, 7701, 1, 3, '2027-01-01 00:00:00', 100, 'DOC-901')");
  Executa("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
          "ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO, ACPF_VALOR_DOC) VALUES (902, 1, 7701, 1, 8, '2027-02-01 00:00:00', 85)");

  ::nfe::TFiscalNFe nfce;
  dm_->AtualizaConfigFiscalNFCE(nfce);
  ::nfe::teste::ConfigurarCertificado(nfce);
  dm_->AbreNota(960);
  dm_->StatusNota("Editar");
  std::string falha;
  ASSERT_TRUE(dm_->PreencheDadosNFCe(nfce, falha)) << falha << Alertas();
  // The settlements as read: document number and the order's registration date beside them.
  ASSERT_EQ(dm_->cdsAcertos.RowCount(), 2u);
  EXPECT_EQ(db::FormatValue(dm_->cdsAcertos.Get(0, "ACPF_NR_DOC")), "DOC-901");
  EXPECT_FALSE(dm_->cdsAcertos.Get(1, "PDFT_DTA_CADASTRO").IsNull());
  auto& nota = nfce.NotasFiscais().Items(0);
  nota.Assinar();
  nfce.NotasFiscais().Validar();
  const std::string xml = nota.XMLAssinado();
  ConfereAssinaturaESchema(xml, "nfe_v4.00.xsd");
  EXPECT_EQ(XPath(xml, "infNFe/ide/mod"), "65");
  EXPECT_EQ(XPath(xml, "infNFe/ide/tpImp"), "4");
  EXPECT_EQ(XPath(xml, "infNFe/ide/cNF"), "00077010");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/tPag"), "04|99");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/card/tpIntegra"), "2");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/xPag"), "Pagamento a prazo - Cupom Fiscal");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/dup/nDup"), "001|002");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/fat/nFat"), "001");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/qCom"), "2.0000|1.2340|4.0000");
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/vUnCom"), "1.9900000000|1.9900000000|1.9900000000");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS/ICMSSN102/orig"), "0|0|0");
  const std::string qrCode = XPath(xml, "infNFeSupl/qrCode");
  EXPECT_NE(qrCode.find("?p="), std::string::npos) << qrCode;
  EXPECT_NE(qrCode.find(nota.NumID()), std::string::npos) << qrCode;

  // Rebuilt from a row in browse state: nothing of the row changes; when the
  // tax sentence would have to be added the preparation fails with the text.
  dm_->AbreNota(960);
  EXPECT_FALSE(dm_->PreencheDadosNFCe(nfce, falha));
  EXPECT_EQ(falha.rfind("Não foi possível preparar a nota para o envio.\r", 0), 0u) << falha;
  EXPECT_FALSE(dm_->cdsNotaFiscal.HasChanges());

  // Without installments on the note the receipt is paid in cash for its
  // total, whatever the order's settlements say.
  Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = 960");
  dm_->AbreNota(960);
  dm_->StatusNota("Editar");
  ASSERT_TRUE(dm_->PreencheDadosNFCe(nfce, falha)) << falha << Alertas();
  const std::string avista = nfce.NotasFiscais().Items(0).GerarXML();
  EXPECT_EQ(XPath(avista, "infNFe/pag/detPag/tPag"), "01");
  EXPECT_EQ(XPath(avista, "infNFe/pag/detPag/vPag"), "185.00");
  EXPECT_EQ(XPath(avista, "infNFe/cobr/dup/nDup"), "");
}

// Every payment form of an order's settlements gives its code on the receipt,
// in the order of their due dates (a settlement without one comes first and
// falls due today), with the duplicates numbered from "001".
TEST_F(MapeamentoTest, SettlementFormsOfAnOrderGiveTheirPaymentCodes) {
  Executa("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1 WHERE CNFE_EMPR_ID = 1");
  NotaRegimeNormal(964);
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_ORIGEM_NOTA = 0, NTFI_PEDIDO = 7702, NTFI_PEDIDO_EMPRESA = 1, "
          "NTFI_TIPO_NFE = 1, NTFI_DEST_OPERACAO = 1, NTFI_CFOP = '5102', NTFI_PRODUTOR_UF = NULL, "
          "NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9, NTFI_DEST_UF = 'SP', NTFI_DEST_MUNICIPIO_CODIGO = "
          "3550308, NTFI_DEST_MUNICIPIO = 'Sao Paulo' WHERE NTFI_ID = 964");
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CST_ICMS = '102', NTIT_PROD_CFOP = '5102' WHERE NTIT_NTFI_ID = 964");
  Executa("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID) VALUES (7702, 1, 3)");
  // Forms 1 to 10 fall due on days 1 to 10; an unknown form (11) has no date.
  for (int forma = 1; forma <= 11; ++forma) {
    Executa("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
            "ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO, ACPF_VALOR_DOC) VALUES (:ID, 1, 7702, 1, :FORMA, "
            "CAST(:VCTO AS TIMESTAMP), :VALOR)",
            {{"ID", 910 + forma}, {"FORMA", forma},
             {"VCTO", forma == 11 ? db::Value() : db::Value("2027-01-" + std::string(forma < 10 ? "0" : "") +
                                                            std::to_string(forma) + " 00:00:00")},
             {"VALOR", forma == 11 ? 35 : 15}});
  }
  ::nfe::TFiscalNFe nfce;
  dm_->AtualizaConfigFiscalNFCE(nfce);
  dm_->AbreNota(964);
  dm_->StatusNota("Editar");
  std::string falha;
  const std::string hoje = platform::FormatDateTime("yyyy-mm-dd", platform::Now());
  ASSERT_TRUE(dm_->PreencheDadosNFCe(nfce, falha)) << falha << Alertas();
  const std::string xml = nfce.NotasFiscais().Items(0).GerarXML();
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/tPag"), "01|01|02|04|03|05|14|14|99|99|02");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/vPag"), "35.00|15.00|15.00|15.00|15.00|15.00|15.00|15.00|15.00|15.00|15.00");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/card/tpIntegra"), "2|2");
  EXPECT_EQ(XPath(xml, "infNFe/pag/detPag/xPag"), "Pagamento a prazo - Cupom Fiscal|Pagamento a prazo - Nota Fiscal");
  EXPECT_EQ(XPath(xml, "infNFe/cobr/dup/nDup"), "001|002|003|004|005|006|007|008|009|010|011");
  const std::string vencimentos = XPath(xml, "infNFe/cobr/dup/dVenc");
  EXPECT_EQ(vencimentos.substr(vencimentos.find('|')), "|2027-01-01|2027-01-02|2027-01-03|2027-01-04|2027-01-05"
                                                       "|2027-01-06|2027-01-07|2027-01-08|2027-01-09|2027-01-10");
  const std::string primeiro = vencimentos.substr(0, vencimentos.find('|'));
  EXPECT_TRUE(primeiro == hoje || primeiro == platform::FormatDateTime("yyyy-mm-dd", platform::Now())) << primeiro;
  EXPECT_EQ(nfce.NotasFiscais().Items(0).NFe().ide.indPag, ::nfe::ipVista);
  EXPECT_EQ(XPath(xml, "infNFe/cobr/fat/vLiq"), "185.00");
  // The emitting program is the running one, named by its own version.
  EXPECT_EQ(XPath(xml, "infNFe/ide/verProc"), platform::VersaoCompilada());
}

// A receipt typed by hand: its access-key code comes from the order number
// and its operation from the CFOP, as for every NFC-e; in contingency it
// carries the NFC-e's own start and reason; each preparation issues it now
// while the exit date stays; its installments keep their due dates as stored
// (none stays none). An empty city code fails with the preparation text and
// no message.
TEST_F(MapeamentoTest, TypedNfceTakesTheOrderCodeItsContingencyAndTodaysIssueDate) {
  Executa("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1, CNFE_NFCE_DATA_INICIO_CONTI = '2026-05-01 10:00:00', "
          "CNFE_NFCE_MOTIVO_CONTI = '  SEM INTERNET NA LOJA DESDE CEDO  ', "
          "CNFE_DATA_INICIO_CONTINGENCIA = '2020-01-01 00:00:00', CNFE_MOTIVO_CONTINGENCIA = 'MOTIVO DA NF-E' "
          "WHERE CNFE_EMPR_ID = 1");
  NotaRegimeNormal(965);
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 1, NTFI_ORIGEM_NOTA = 2, NTFI_PEDIDO = 77, NTFI_TIPO_NOTA = 'E', "
          "NTFI_CFOP = '5102', NTFI_DTA_EMISSAO = '2020-01-01 08:00:00', NTFI_DTA_SAIDA = '2020-01-02 09:30:00', "
          "NTFI_PRODUTOR_UF = NULL WHERE NTFI_ID = 965");
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CST_ICMS = '102' WHERE NTIT_NTFI_ID = 965");
  ::nfe::TFiscalNFe nfce;
  dm_->AtualizaConfigFiscalNFCE(nfce);
  nfce.Configuracoes().Geral().SetFormaEmissao(::nfe::teOffLine);
  dm_->AbreNota(965);
  dm_->StatusNota("Editar");
  std::string falha;
  const std::string antes = platform::FormatDateTime("yyyy-mm-dd", platform::Now());
  ASSERT_TRUE(dm_->PreencheDadosNFCe(nfce, falha)) << falha << Alertas();
  const std::string depois = platform::FormatDateTime("yyyy-mm-dd", platform::Now());
  const auto& nfe = nfce.NotasFiscais().Items(0).NFe();
  EXPECT_EQ(nfe.ide.cNF, 772);
  EXPECT_EQ(nfe.ide.tpNF, ::nfe::tnSaida);
  EXPECT_EQ(nfe.ide.tpEmis, ::nfe::teOffLine);
  EXPECT_EQ(platform::FormatDateTime("yyyy-mm-dd hh:nn", nfe.ide.dhCont), "2026-05-01 10:00");
  EXPECT_EQ(nfe.ide.xJust, "SEM INTERNET NA LOJA DESDE CEDO");
  const std::string emissao = platform::FormatDateTime("yyyy-mm-dd", nfe.ide.dhEmi);
  EXPECT_TRUE(emissao == antes || emissao == depois) << emissao;
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(0, "NTFI_DTA_EMISSAO").AsTimestamp().value, nfe.ide.dhEmi);
  EXPECT_EQ(platform::FormatDateTime("yyyy-mm-dd hh:nn", nfe.ide.dhSaiEnt), "2020-01-02 09:30");
  EXPECT_EQ(nfe.ide.indPag, ::nfe::ipPrazo);
  ASSERT_EQ(nfe.pag.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nfe.pag.Items(i).xPag, "Pagamento a prazo");
  ASSERT_EQ(nfe.cobr.dup.Count(), 3);
  EXPECT_EQ(nfe.cobr.dup.Items(0).nDup, "001");
  EXPECT_EQ(platform::FormatDateTime("yyyy-mm-dd", nfe.cobr.dup.Items(0).dVenc), "2027-01-10");
  EXPECT_EQ(nfe.cobr.dup.Items(1).dVenc, 0);
  EXPECT_EQ(nfe.cobr.fat.nFat, "001");
  dm_->StatusNota("Cancelar");

  Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_MUNICIPIO_CODIGO = NULL WHERE NTFI_ID = 965");
  dm_->AbreNota(965);
  dm_->StatusNota("Editar");
  const size_t alertas = host_.Dialogs().Alertas().size();
  EXPECT_FALSE(dm_->PreencheDadosNFCe(nfce, falha));
  EXPECT_EQ(falha, "Não foi possível preparar a nota para o envio.\rO campo NTFI_DEST_MUNICIPIO_CODIGO está vazio: informe um número inteiro.");
  EXPECT_EQ(host_.Dialogs().Alertas().size(), alertas);
}

// A receipt under regime normal: its items' tax-benefit codes stay off the
// receipt and their descriptions out of the note's text (the approximate-tax
// sentence joins what the user typed); only origins 0 to 2 are kept. Without
// ICMS rates for the state pair it stops with the error alert and no
// failure text of its own.
TEST_F(MapeamentoTest, RegimeNormalNfceCarriesNoBenefitAndStopsWithoutIcmsRates) {
  NotaRegimeNormal(966);
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 1, NTFI_ORIGEM_NOTA = 1, NTFI_DEST_OPERACAO = 1, "
          "NTFI_CFOP = '5102', NTFI_PRODUTOR_UF = NULL, NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9 "
          "WHERE NTFI_ID = 966");
  // Items 9661, 9662 and 9663 come from origins 1, 2 and 3.
  Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_ORIGEM = MOD(NTIT_ID, 10), NTIT_PROD_CFOP = '5102' "
          "WHERE NTIT_NTFI_ID = 966");
  ::nfe::TFiscalNFe nfce;
  dm_->AtualizaConfigFiscalNFCE(nfce);
  dm_->AbreNota(966);
  dm_->StatusNota("Editar");
  std::string falha;
  ASSERT_TRUE(dm_->PreencheDadosNFCe(nfce, falha)) << falha << Alertas();
  const std::string xml = nfce.NotasFiscais().Items(0).GerarXML();
  EXPECT_EQ(XPath(xml, "infNFe/det/prod/cBenef"), "");
  EXPECT_EQ(XPath(xml, "infNFe/det/imposto/ICMS//orig"), "1|2|0");
  const std::string texto = "Texto do usuário\rValor aproximado tributos R$13,00 (13,45%) Fonte: IBPT";
  EXPECT_EQ(db::FormatValue(dm_->cdsNotaFiscal.Get(0, "NTFI_INFORMACAO_COMPL")), texto);
  EXPECT_EQ(nfce.NotasFiscais().Items(0).NFe().infAdic.infCpl, texto);
  dm_->StatusNota("Cancelar");

  Executa("UPDATE NOTAS_FISCAIS SET NTFI_DEST_UF = 'ZZ' WHERE NTFI_ID = 966");
  dm_->AbreNota(966);
  dm_->StatusNota("Editar");
  const size_t alertas = host_.Dialogs().Alertas().size();
  falha = "de antes";
  EXPECT_FALSE(dm_->PreencheDadosNFCe(nfce, falha));
  EXPECT_EQ(falha, "");
  ASSERT_EQ(host_.Dialogs().Alertas().size(), alertas + 1);
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Não é possivel emitir a nota fiscal.\rVerifique se as configurações de ICMS e FCP.");
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, 2);
}

}  // namespace
}  // namespace packages::nfe
