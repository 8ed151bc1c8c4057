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
  fixtures::ProtocoloAutorizacao(*nfe);
  return nfe;
}

void TresItens(TNFe& nfe) { fixtures::NFe400ComItens(nfe, 3); }

std::string TextoPdf(const std::string& pdf) {
  std::string saida;
  EXPECT_EQ(testes::Executar("pdftotext -enc UTF-8 '" + pdf + "' -", saida), 0) << saida;
  return saida;
}

class ImpressoraDanfeTeste : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::ui::TestApplication(); }

  // A printer that writes a PDF into the scratch folder.
  ImpressoraDanfe ParaArquivo(const std::string& nome) {
    ImpressoraDanfe impressora;
    arquivo_ = (pasta_.Caminho() / nome).string();
    impressora.PrepararImpressora = [this](QPrinter& p) {
      copias_ = p.copyCount();
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(arquivo_));
    };
    return impressora;
  }

  testes::PastaTemporaria pasta_;
  std::string arquivo_;
  int copias_ = 0;
};

TEST_F(ImpressoraDanfeTeste, PrintsWithoutPreviewAndIgnoresANegativeCopyCount) {
  auto nfe = NotaLida(TresItens);
  ImpressoraDanfe impressora = ParaArquivo("direto.pdf");
  impressora.MostraPreview = false;
  impressora.NumCopias = -1;
  EXPECT_TRUE(impressora.Imprimir(*nfe, OpcoesDanfe{}));
  EXPECT_EQ(copias_, 1);
  const std::string texto = TextoPdf(arquivo_);
  EXPECT_NE(texto.find("FOLHA 1/1"), std::string::npos) << texto;
  EXPECT_NE(texto.find("PRODUTO ITEM3"), std::string::npos);
}

TEST_F(ImpressoraDanfeTeste, PreviewPrintsWhenTheUserPrintsAndNothingWhenClosed) {
  auto nfce = NotaLida(fixtures::NFCe400);
  {
    ImpressoraDanfe impressora = ParaArquivo("previa.pdf");
    platform::testing::AoAbrirPrevia(true);
    EXPECT_TRUE(impressora.Imprimir(*nfce, OpcoesDanfe{}));
    EXPECT_NE(TextoPdf(arquivo_).find("DANFE NFC-e"), std::string::npos);
  }
  {
    ImpressoraDanfe impressora = ParaArquivo("fechada.pdf");
    platform::testing::AoAbrirPrevia(false);
    EXPECT_FALSE(impressora.Imprimir(*nfce, OpcoesDanfe{}));
    EXPECT_FALSE(std::filesystem::exists(arquivo_));
  }
}

TEST_F(ImpressoraDanfeTeste, AFailureInsideThePreviewReachesTheCaller) {
  auto nfce = NotaLida(fixtures::NFCe400);
  nfce->infNFeSupl.qrCode.clear();
  ImpressoraDanfe impressora = ParaArquivo("falha.pdf");
  platform::testing::AoAbrirPrevia(false);
  EXPECT_THROW(impressora.Imprimir(*nfce, OpcoesDanfe{}), EFiscalNFeException);
}

}  // namespace
}  // namespace nfe
