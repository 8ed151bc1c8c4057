// Report bases: settings rules, the two-way link with the component and the
// text helpers a concrete DANFE builds on.
#include <gtest/gtest.h>

#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/dfe_report.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/testing/componente_teste.h"

namespace nfe {
namespace {

// SetNumCopias drops a bad value, while the CasasDecimais setters pull it to the nearest limit.
// Folder and document name are two halves of one path, and either setter can update both.
TEST(DFeReportTest, SettingsAreCorrectedAsTheyAreSet) {
  TFiscalDFeDANFeReport r;
  r.SetNumCopias(3);
  // A negative count keeps the earlier 3; it is not turned into 0 or 1.
  r.SetNumCopias(-1);
  EXPECT_EQ(r.NumCopias(), 3);
  r.CasasDecimais.SetvUnCom(12);
  EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
  r.CasasDecimais.SetqCom(-2);
  EXPECT_EQ(r.CasasDecimais.qCom(), 0);

  // The folder setter receives a full file path: everything up to the last slash stays as the
  // folder and "danfe.pdf" becomes the document name.
  r.SetPathPDF("/tmp/relatorios/danfe.pdf");
  EXPECT_EQ(r.PathPDF(), "/tmp/relatorios/");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");
  // The reverse direction: the folder part replaces the one set above, and "nota", having no
  // extension, gains ".pdf".
  r.SetNomeDocumento("/tmp/outros/nota");
  EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
  EXPECT_EQ(r.PathPDF(), "/tmp/outros/");
}

// Both sides hold plain pointers, so each change or destruction on one side has to clear the
// pointer on the other. The report sits in a unique_ptr so that the test can destroy it while it
// is still linked.
TEST(DFeReportTest, ReportAndComponentLinkBothWaysAndForgetEachOther) {
  TFiscalNFe a, b;
  auto r = std::make_unique<TFiscalDFeDANFeReport>();
  a.SetDANFE(r.get());
  EXPECT_EQ(r->FiscalNFe(), &a);
  // Relinking from the report's side must also release the old component, or `a` would go on
  // pointing at a report that now belongs to `b`.
  r->SetFiscalNFe(&b);
  EXPECT_EQ(a.DANFE(), nullptr);
  EXPECT_EQ(b.DANFE(), r.get());
  // Another report linked to the same component: the first one forgets it.
  TFiscalDFeDANFeReport outro;
  b.SetDANFE(&outro);
  EXPECT_EQ(r->FiscalNFe(), nullptr);
  EXPECT_EQ(outro.FiscalNFe(), &b);
  EXPECT_EQ(b.DANFE(), &outro);
  b.SetDANFE(nullptr);
  EXPECT_EQ(outro.FiscalNFe(), nullptr);
  b.SetDANFE(r.get());
  // Destroying a linked report has to clear the component's pointer, which would otherwise dangle.
  r.reset();
  EXPECT_EQ(b.DANFE(), nullptr);

  // Declared outside the block so that it outlives `c`: this is the opposite order of destruction,
  // with the component going first.
  TFiscalDFeDANFeReport r2;
  {
    TFiscalNFe c;
    c.SetDANFE(&r2);
  }
  EXPECT_EQ(r2.FiscalNFe(), nullptr);
}

TEST(DFeReportTest, BasePrintOperationsAreNotImplemented) {
  TFiscalDFeDANFeReport r;
  EXPECT_EQ(teste::Mensagem([&] { r.ImprimirDANFE(); }), "ImprimirDANFE não implementado em: TFiscalDFeDANFeReport");
  EXPECT_EQ(teste::Mensagem([&] { r.ImprimirEVENTOPDF(); }),
            "ImprimirEVENTOPDF não implementado em: TFiscalDFeDANFeReport");
  // The message names ImprimirDANFE because the cancelled variant sets the flag and then calls
  // that method, so a concrete report only has to override the plain one.
  EXPECT_EQ(teste::Mensagem([&] { r.ImprimirDANFECancelado(); }),
            "ImprimirDANFE não implementado em: TFiscalDFeDANFeReport");

  // A printer that fails while printing as cancelled: the next print is not
  // marked cancelled.
  struct FalhaAoImprimir : TFiscalDFeDANFeReport {
    std::vector<bool> cancelada;
    void ImprimirDANFE(const TNFe* = nullptr) override {
      // The flag is recorded before the throw, so failing calls leave an entry as well.
      cancelada.push_back(imprimirCancelado_);
      throw EFiscalNFeException("impressora desligada");
    }
  } falha;
  EXPECT_EQ(teste::Mensagem([&] { falha.ImprimirDANFECancelado(); }), "impressora desligada");
  EXPECT_EQ(teste::Mensagem([&] { falha.ImprimirDANFE(); }), "impressora desligada");
  // True comes from the cancelled call and false from the plain one after it, which shows that the
  // flag was cleared while the exception was on its way out.
  EXPECT_EQ(falha.cancelada, (std::vector<bool>{true, false}));
}

// One report and one note serve the whole test, and the switches turned on along the way stay on,
// so the order of the checks matters.
TEST(DFeReportTest, TextHelpersFormatNoteData) {
  TFiscalDFeDANFeReport r;
  EXPECT_EQ(r.Documento("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(r.Documento("12345678909"), " CPF: 123.456.789-09");
  EXPECT_EQ(r.Documento(""), "");
  EXPECT_EQ(r.CodigoProduto("7891234567895", "P1"), "P1");
  r.ImprimeCodigoEan = true;
  EXPECT_EQ(r.CodigoProduto("7891234567895", "P1"), "7891234567895");
  EXPECT_EQ(r.CodigoProduto("SEM GTIN", "P1"), "P1");
  EXPECT_EQ(r.FormatarQuantidade(3), "3");
  // 3 is whole and is written without decimals; 1234.5 is not, so it takes the default two places.
  EXPECT_EQ(r.FormatarQuantidade(1234.5), "1.234,50");
  EXPECT_EQ(r.TotalLiquido(100, 10), "100,00");
  r.ImprimeTotalLiquido = true;
  EXPECT_EQ(r.TotalLiquido(100, 10), "90,00");
  // With no component linked the token is "|", and each one in the text becomes CR LF. The leading
  // break is the separator between details.
  EXPECT_EQ(r.InformacoesAdicionaisProduto("linha1|linha2"), "\r\nlinha1\r\nlinha2");
  r.ImprimeXPedNItemPed = true;
  // Without line breaks the separator between details becomes " - ", as the start of the next
  // result shows.
  r.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(r.ReferenciaPedido("PED1", "2"), " - N.Pedido = PED1  N.Item = 2");

  TNFe nfe;
  nfe.infAdic.infCpl = "Obrigado\r\n";
  auto& obs = nfe.infAdic.obsCont.Add();
  obs.xCampo = "Vendedor";
  obs.xTexto = "Ana";
  // The closing CR LF is turned into a single token, so that text added after it starts on a new
  // line.
  EXPECT_EQ(r.InformacoesComplementares(nfe), "Obrigado|");
  EXPECT_EQ(r.ObservacoesContribuinte(nfe), "Vendedor: Ana| ");
  nfe.infAdic.infCpl = "Obrigado|";
  EXPECT_EQ(r.InformacoesComplementares(nfe), "Obrigado|") << "the token is not doubled";

  // The helpers of the item lines and of the note's observations.
  r.QuebraLinhaEmDetalhamentos = true;
  EXPECT_EQ(r.DescricaoProduto("  Caneta ", " azul "), "Caneta\r\nazul");
  EXPECT_EQ(r.DescricaoProduto("  Caneta ", "  "), "Caneta");
  // The second quantity goes on its own line; when it is 0, as in the next check, the line is left
  // out.
  EXPECT_EQ(r.QuantidadeProduto(2, 24), "2\r\n24");
  EXPECT_EQ(r.QuantidadeProduto(2.5, 0), "2,50");
  EXPECT_EQ(r.ValorUnitario(1234.5, 0.1), "1.234,50\r\n0,10");
  EXPECT_EQ(r.ValorUnitario(2.5, 0), "2,50");
  nfe.emit.xNome = "Loja Razão Ltda";
  r.ImprimeNomeFantasia = true;
  EXPECT_EQ(r.NomeEmitente(nfe), "Loja Razão Ltda") << "no trade name";
  nfe.emit.xFant = "Loja da Esquina";
  EXPECT_EQ(r.NomeEmitente(nfe), "Loja da Esquina");
  auto& fisco = nfe.infAdic.obsFisco.Add();
  fisco.xCampo = "Regime";
  fisco.xTexto = "Especial";
  r.ImprimeInfContr = false;
  EXPECT_EQ(r.ObservacoesContribuinte(nfe), "");
  EXPECT_EQ(r.ObservacoesFisco(nfe), "Regime: Especial| ") << "printed whatever ImprimeInfContr says";
  auto& processo = nfe.infAdic.procRef.Add();
  processo.nProc = "123";
  processo.indProc = ipcSEFAZ;
  EXPECT_EQ(r.ProcessosReferenciados(nfe), "PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ| ");
  // While the switch is off the result is a formatted zero, not an empty text.
  EXPECT_EQ(r.TotalTributosItem(3.5), "0,00");
  r.ExibeTotalTributosItem = true;
  EXPECT_EQ(r.TotalTributosItem(1234.5), "1.234,50");

  // Linked, the line-break token is the component's.
  TFiscalNFe componente;
  componente.Configuracoes().WebServices().SetQuebradeLinha("~");
  // `componente` is declared after `r` and so is destroyed first, which unlinks the report before
  // its own destructor runs.
  r.SetFiscalNFe(&componente);
  EXPECT_EQ(r.ObservacoesFisco(nfe), "Regime: Especial~ ");
}

// The code a printed item shows is the one its XML carries: the CST under
// the regimes "2" and "3" and for the single-phase CSTs, the CSOSN under
// Simples Nacional and MEI.
TEST(DFeReportTest, ItemShowsTheCstOrCsosnItsNoteCarries) {
  TFiscalDFeDANFeReport r;
  TNFe nfe;
  auto& item = nfe.det.Add();
  struct Caso {
    TpcnCRT crt;
    TpcnCSTIcms cst;
    TpcnCSOSNIcms csosn;
    const char* esperado;
  };
  // The fourth row fills both codes to show that the regime decides, not which field is set. The
  // last four rows leave the CSOSN empty under Simples Nacional or MEI, where the CST has to be
  // shown instead.
  const Caso casos[] = {
      {crtSimplesNacional, cst00, csosn102, "102"},
      {crtMEI, cstVazio, csosn102, "102"},
      {crtSimplesExcessoReceita, cst00, csosnVazio, "00"},
      {crtRegimeNormal, cst00, csosn102, "00"},
      {crtSimplesNacional, cst02, csosnVazio, "02"},
      {crtSimplesNacional, cst15, csosnVazio, "15"},
      {crtMEI, cst53, csosnVazio, "53"},
      {crtSimplesNacional, cst61, csosnVazio, "61"},
  };
  // The same item is reused, so every round sets all three fields and nothing carries over from
  // the row before.
  for (const Caso& c : casos) {
    nfe.emit.CRT = c.crt;
    item.imposto.ICMS.CST = c.cst;
    item.imposto.ICMS.CSOSN = c.csosn;
    EXPECT_EQ(r.CSTCSOSN(nfe, item), c.esperado) << "CRT " << int(c.crt) << ", CST " << int(c.cst);
  }
}

// Quantities, unit values and rates by their places or, in the mask mode,
// by their masks: "," for the thousands mark, "0" places always written,
// "#" places only when not trailing zeros.
TEST(DFeReportTest, NumbersFollowTheirPlacesOrTheirMasks) {
  TFiscalDFeDANFeReport r;
  // Three different counts, so that a formatter reading another one's setting gives a visibly
  // wrong number of decimals.
  r.CasasDecimais.SetqCom(3);
  r.CasasDecimais.SetvUnCom(4);
  r.CasasDecimais.SetAliquota(1);
  EXPECT_EQ(r.FormatarQuantidade(1000), "1.000");
  EXPECT_EQ(r.FormatarQuantidade(1000, true), "1.000,000");
  EXPECT_EQ(r.FormatarQuantidade(1234.5), "1.234,500");
  EXPECT_EQ(r.FormatarValorUnitario(2.5), "2,5000");
  EXPECT_EQ(r.FormatarAliquota(17.5), "17,5");

  r.CasasDecimais.Formato = tdetMascara;
  struct Caso {
    const char* mascara;
    double valor;
    const char* esperado;
  };
  // In ",0.0##" one decimal is fixed and two are optional: 1.5 stays "1,5", while 1234.56789 is
  // rounded at the third place to "1.234,568". In "#.00" the whole part is optional too, so 0.5
  // loses its leading zero.
  const Caso casos[] = {
      {",0.00", 1234.5, "1.234,50"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"0.000", 1234.5, "1234,500"},
      {",0.0##", 1.5, "1,5"},
      {",0.0##", 1234.56789, "1.234,568"},
      {",0.0##", -1234.5, "-1.234,5"},
      {"0.##", 7, "7"},
      {"#.00", 0.5, ",50"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mascara);
    r.CasasDecimais.MaskqCom = c.mascara;
    r.CasasDecimais.MaskvUnCom = c.mascara;
    r.CasasDecimais.MaskAliquota = c.mascara;
    // Decimals are forced so that the whole value 7 also goes through the mask instead of the
    // plain form for whole quantities.
    EXPECT_EQ(r.FormatarQuantidade(c.valor, true), c.esperado);
    EXPECT_EQ(r.FormatarValorUnitario(c.valor), c.esperado);
    EXPECT_EQ(r.FormatarAliquota(c.valor), c.esperado);
  }
}

// A report that names itself and chooses its note position, as a concrete
// report does.
class RelatorioDeTeste : public TFiscalDFeDANFeReport {
 public:
  std::string nome = "RelatorioDeTeste";
  std::string NomeClasse() const override { return nome; }
  void Posicionar(int posicao) { posicaoNota_ = posicao; }
};

// With UsaSeparadorPathPDF the PDF folder is the component's folder of the
// note at the report's position (emitter, month and model), one note back
// for the two report classes that count from one.
TEST(DFeReportTest, PdfFolderFollowsTheNoteAtTheReportPosition) {
  const std::string pasta = teste::PastaTemporaria("relatorio_pdf");
  TFiscalNFe componente;
  teste::ConfigurarPastas(componente, pasta);
  RelatorioDeTeste r;
  r.SetFiscalNFe(&componente);
  // The leading blank and the trailing CR LF must be trimmed, and the missing final slash added.
  r.SetPathPDF(" " + pasta + "/pdf\r\n");
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/");
  r.UsaSeparadorPathPDF = true;
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/") << "no note: the folder as set";

  // The two notes differ in emitter, model and month, so each part of the resulting folder tells
  // which note was used.
  TNFe& nfce = componente.NotasFiscais().Add().NFe();
  nfce.ide.mod = 65;
  nfce.emit.CNPJCPF = "11222333000181";
  nfce.ide.dhEmi = platform::EncodeDateTime(2020, 5, 3);
  TNFe& nfe = componente.NotasFiscais().Add().NFe();
  nfe.ide.mod = 55;
  nfe.emit.CNPJCPF = "99888777000166";
  nfe.ide.dhEmi = platform::EncodeDateTime(2021, 6, 4);
  auto& arquivos = componente.Configuracoes().Arquivos();
  arquivos.SetSepararPorCNPJ(true);
  arquivos.SetSepararPorModelo(true);
  arquivos.SetSepararPorMes(true);
  arquivos.SetEmissaoPathNFe(true);

  r.Posicionar(0);
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/11222333000181/NFCe/202005/");
  r.Posicionar(1);
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/99888777000166/NFe/202106/");
  // Only the name changes here and the position stays 1, yet the folder is now that of the note at
  // index 0.
  r.nome = "TFiscalNFeDANFCEFR";
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/11222333000181/NFCe/202005/");
  // Switching the option off brings back the folder as set, so the folder worked out per note is
  // not stored over it.
  r.UsaSeparadorPathPDF = false;
  EXPECT_EQ(r.PathPDF(), pasta + "/pdf/");
}

}  // namespace
}  // namespace nfe
