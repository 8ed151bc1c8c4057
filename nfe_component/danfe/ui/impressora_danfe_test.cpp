/*
 * Prints sample notes into PDF files through ImpressoraDanfe and inspects the results with the
 * command-line tools pdftotext, pdfinfo, pdftoppm and zbarimg, which must be installed. The notes
 * come from NotaLida, and ParaArquivo uses the PrepararImpressora hook to send the output to a
 * scratch folder instead of a real printer. Tests that go through the preview arrange its outcome
 * before calling Imprimir, since the dialog blocks until it is closed.
 */
#include "nfe_component/danfe/ui/impressora_danfe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/ui/test_application.h"
#include "platform/testing/previa_impressao.h"

namespace nfe {
namespace {

// Writes the sample to XML and reads it back, so the tests print a note as it looks after loading
// rather than as it was filled in. The code tables are initialised before any writing or reading.
std::unique_ptr<TNFe> NotaLida(void (*preencher)(TNFe&)) {
  InicializarTabelasCodigos();
  TNFe original;
  preencher(original);
  TNFeW escritor(original);
  escritor.GerarXml();
  auto nfe = std::make_unique<TNFe>();
  TNFeR leitor(*nfe);
  leitor.Leitor().SetArquivo(escritor.Gerador().ArquivoFormatoXML());
  leitor.LerXml();
  // Added after the reading, so the protocol does not depend on the XML written above.
  fixtures::ProtocoloAutorizacao(*nfe);
  return nfe;
}

// NotaLida takes a plain function pointer, so the item count has to be fixed in a function of its
// own.
void TresItens(TNFe& nfe) { fixtures::NFe400ComItens(nfe, 3); }

// The final "-" makes pdftotext write to standard output, which is captured. A failing tool is
// reported with its output but does not stop the calling test.
std::string TextoPdf(const std::string& pdf) {
  std::string saida;
  EXPECT_EQ(testes::Executar("pdftotext -enc UTF-8 '" + pdf + "' -", saida), 0) << saida;
  return saida;
}

class ImpressoraDanfeTeste : public ::testing::Test {
 protected:
  // Qt needs its application object before any printer or dialog is created.
  static void SetUpTestSuite() { platform::ui::TestApplication(); }

  // A printer that writes a PDF into the scratch folder.
  ImpressoraDanfe ParaArquivo(const std::string& nome) {
    ImpressoraDanfe impressora;
    arquivo_ = (pasta_.Caminho() / nome).string();
    // The hook captures `this` and reads arquivo_ only when printing starts. The printer must
    // therefore not outlive the fixture, and a second ParaArquivo call would redirect an earlier
    // printer as well.
    impressora.PrepararImpressora = [this](QPrinter& p) {
      copias_ = p.copyCount();
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(arquivo_));
    };
    return impressora;
  }

  testes::PastaTemporaria pasta_;
  std::string arquivo_;
  // Starts at 0, a count Imprimir never sets, so reading 1 later also shows that the hook ran.
  int copias_ = 0;
};

TEST_F(ImpressoraDanfeTeste, PrintsWithoutPreviewAndIgnoresANegativeCopyCount) {
  auto nfe = NotaLida(TresItens);
  ImpressoraDanfe impressora = ParaArquivo("direto.pdf");
  // The preview is on by default and would block the test.
  impressora.MostraPreview = false;
  impressora.NumCopias = -1;
  EXPECT_TRUE(impressora.Imprimir(*nfe, OpcoesDanfe{}));
  EXPECT_EQ(copias_, 1);
  const std::string texto = TextoPdf(arquivo_);
  // Three items must fit on a single sheet, and the last of them must be on it.
  EXPECT_NE(texto.find("FOLHA 1/1"), std::string::npos) << texto;
  EXPECT_NE(texto.find("PRODUTO ITEM3"), std::string::npos);
}

TEST_F(ImpressoraDanfeTeste, PreviewPrintsWhenTheUserPrintsAndNothingWhenClosed) {
  auto nfce = NotaLida(fixtures::NFCe400);
  {
    ImpressoraDanfe impressora = ParaArquivo("previa.pdf");
    // Has to come before Imprimir, which does not return while the preview is open.
    platform::testing::AoAbrirPrevia(true);
    EXPECT_TRUE(impressora.Imprimir(*nfce, OpcoesDanfe{}));
    EXPECT_NE(TextoPdf(arquivo_).find("DANFE NFC-e"), std::string::npos);
  }
  {
    // Uses a file name of its own; the PDF left by the block above would otherwise defeat the
    // check that nothing was written.
    ImpressoraDanfe impressora = ParaArquivo("fechada.pdf");
    platform::testing::AoAbrirPrevia(false);
    EXPECT_FALSE(impressora.Imprimir(*nfce, OpcoesDanfe{}));
    EXPECT_FALSE(std::filesystem::exists(arquivo_));
  }
}

TEST_F(ImpressoraDanfeTeste, AFailureInsideThePreviewReachesTheCaller) {
  auto nfce = NotaLida(fixtures::NFCe400);
  // Without the QR code text the receipt cannot be drawn. The exception arises while the preview
  // paints, is held until the dialog closes and is then raised again by Imprimir, ahead of its
  // false result.
  nfce->infNFeSupl.qrCode.clear();
  ImpressoraDanfe impressora = ParaArquivo("falha.pdf");
  platform::testing::AoAbrirPrevia(false);
  EXPECT_THROW(impressora.Imprimir(*nfce, OpcoesDanfe{}), EFiscalNFeException);
}

// Short receipts on the printer, shaped like the demo's (no complementary
// text, no taxes line: the QR code ends them): each one page as long as the
// receipt, its QR code read on it, under "Consulta via leitor de QR Code".
class ImpressoraDanfce : public ImpressoraDanfeTeste {};

void ReciboDaDemonstracao(TNFe& nfce) {
  fixtures::NFCe400(nfce);
  nfce.infAdic.infCpl.clear();
  nfce.total.ICMSTot.vTotTrib = Currency();
}

TEST_F(ImpressoraDanfce, EachReceiptIsOnePageWithItsQrCode) {
  for (int itens = 1; itens <= 3; ++itens) {
    for (int pagamentos = 1; pagamentos <= 2; ++pagamentos) {
      for (const bool homologacao : {false, true}) {
        SCOPED_TRACE(testing::Message() << itens << " items, " << pagamentos << " payments, homologation "
                                        << homologacao);
        // Each combination needs a fresh note, because the loops below delete items and payments
        // from it.
        auto nfce = NotaLida(ReciboDaDemonstracao);
        while (nfce->det.Count() > itens) nfce->det.Delete(nfce->det.Count() - 1);
        while (nfce->pag.Count() > pagamentos) nfce->pag.Delete(nfce->pag.Count() - 1);
        if (homologacao) nfce->ide.tpAmb = taHomologacao;
        // Counts and flag go into the name so that no combination overwrites another: two items,
        // one payment and no homologation give "recibo210".
        const std::string nome = "recibo" + std::to_string(itens) + std::to_string(pagamentos) +
                                 std::to_string(homologacao);
        ImpressoraDanfe impressora = ParaArquivo(nome + ".pdf");
        impressora.MostraPreview = false;
        ASSERT_TRUE(impressora.Imprimir(*nfce, OpcoesDanfe{}));
        std::string saida;
        ASSERT_EQ(testes::Executar("pdfinfo '" + arquivo_ + "'", saida), 0) << saida;
        // The line break after the 1 rules out counts such as 10.
        EXPECT_NE(saida.find("Pages:           1\n"), std::string::npos) << saida;
        EXPECT_NE(TextoPdf(arquivo_).find("Consulta via leitor de QR Code"), std::string::npos);
        // Has no extension because pdftoppm adds ".png" itself.
        const std::string png = (pasta_.Caminho() / nome).string();
        ASSERT_EQ(testes::Executar("pdftoppm -r 200 -png -f 1 -l 1 -singlefile '" + arquivo_ + "' '" + png +
                                       "'",
                                   saida),
                  0)
            << saida;
        // The exit code is not tested; the decoded text below decides. Its prefix and closing line
        // break make the comparison cover the whole QR code content, not just a part of it.
        testes::Executar("zbarimg -q '" + png + ".png'", saida);
        EXPECT_NE(saida.find("QR-Code:" + nfce->infNFeSupl.qrCode + "\n"), std::string::npos) << saida;
      }
    }
  }
}

}  // namespace
}  // namespace nfe
