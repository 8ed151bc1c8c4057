/*
 * Sends one correction letter through the printer destination into a PDF in a temporary folder,
 * then reads the text back with pdftotext, which must be installed.
 */
#include "packages/nfe/ui/destino_evento_impressora.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <memory>

#include "nfe_component/testing/conferencia_xml.h"

namespace packages::nfe::ui {
namespace {

TEST(DestinoEventoImpressoraTest, TheLetterGoesToThePrinterWithItsCorrectionAndProtocol) {
  static int argc = 1;
  static char nome[] = "teste";
  static char* argv[] = {nome, nullptr};
  std::unique_ptr<QApplication> app;
  // Qt allows one application object per process, so one is made only when none exists.
  // QApplication keeps references to argc and argv, hence the statics.
  if (QCoreApplication::instance() == nullptr) app = std::make_unique<QApplication>(argc, argv);
  ::nfe::testes::PastaTemporaria pasta;
  const std::string arquivo = (pasta.Caminho() / "impressora.pdf").string();
  DestinoEventoImpressora destino;
  // The output file name also makes the destination skip its printer check, so the test runs on a
  // machine without printers.
  destino.PrepararImpressora = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(arquivo));
  };
  DadosCartaCorrecao dados;
  dados.chave = "35190111222333000181550010000012341000012345";
  dados.sequencia = 2;
  dados.correcao = "ONDE SE LE CAIXA 12 LEIA-SE CAIXA 21";
  dados.condicaoUso = "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o";
  dados.protocolo = "135190000004321";
  destino.ImprimirEvento(dados);
  std::string texto;
  ASSERT_EQ(::nfe::testes::Executar("pdftotext -layout '" + arquivo + "' -", texto), 0);
  EXPECT_NE(texto.find("ONDE SE LE CAIXA 12 LEIA-SE CAIXA 21"), std::string::npos) << texto;
  EXPECT_NE(texto.find("135190000004321"), std::string::npos) << texto;
}

}  // namespace
}  // namespace packages::nfe::ui
