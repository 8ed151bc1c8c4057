// Report bases: settings rules, the two-way link with the component and the
// text helpers a concrete DANFE builds on.
#include <gtest/gtest.h>

#include "nfe_component/component/dfe_report.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"

namespace nfe {
namespace {

TEST(DFeReportTest, SettingsAreCorrectedAsTheyAreSet) {
  TFiscalDFeDANFeReport r;
  r.SetNumCopias(3);
  r.SetNumCopias(-1);
  EXPECT_EQ(r.NumCopias(), 3);
  r.CasasDecimais.SetvUnCom(12);
  EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
  r.CasasDecimais.SetqCom(-2);
  EXPECT_EQ(r.CasasDecimais.qCom(), 0);

  r.SetPathPDF("/tmp/relatorios/danfe.pdf");
  EXPECT_EQ(r.PathPDF(), "/tmp/relatorios/");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");
  r.SetNomeDocumento("/tmp/outros/nota");
  EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
  EXPECT_EQ(r.PathPDF(), "/tmp/outros/");
}

TEST(DFeReportTest, ReportAndComponentLinkBothWaysAndForgetEachOther) {
  TFiscalNFe a, b;
  auto r = std::make_unique<TFiscalDFeDANFeReport>();
  a.SetDANFE(r.get());
  EXPECT_EQ(r->FiscalNFe(), &a);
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
  r.reset();
  EXPECT_EQ(b.DANFE(), nullptr);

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
  EXPECT_EQ(teste::Mensagem([&] { r.ImprimirDANFECancelado(); }),
            "ImprimirDANFE não implementado em: TFiscalDFeDANFeReport");
}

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
  EXPECT_EQ(r.FormatarQuantidade(1234.5), "1.234,50");
  EXPECT_EQ(r.TotalLiquido(100, 10), "100,00");
  r.ImprimeTotalLiquido = true;
  EXPECT_EQ(r.TotalLiquido(100, 10), "90,00");
  EXPECT_EQ(r.InformacoesAdicionaisProduto("linha1|linha2"), "\r\nlinha1\r\nlinha2");
  r.ImprimeXPedNItemPed = true;
  r.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(r.ReferenciaPedido("PED1", "2"), " - N.Pedido = PED1  N.Item = 2");

  TNFe nfe;
  nfe.infAdic.infCpl = "Obrigado\r\n";
  auto& obs = nfe.infAdic.obsCont.Add();
  obs.xCampo = "Vendedor";
  obs.xTexto = "Ana";
  EXPECT_EQ(r.InformacoesComplementares(nfe), "Obrigado|");
  EXPECT_EQ(r.ObservacoesContribuinte(nfe), "Vendedor: Ana| ");

  auto& item = nfe.det.Add();
  item.imposto.ICMS.CSOSN = csosn102;
  item.imposto.ICMS.CST = cst00;
  nfe.emit.CRT = crtSimplesNacional;
  EXPECT_EQ(r.CSTCSOSN(nfe, item), "102");
  nfe.emit.CRT = crtRegimeNormal;
  EXPECT_EQ(r.CSTCSOSN(nfe, item), "00");
}

}  // namespace
}  // namespace nfe
