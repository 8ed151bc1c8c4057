/*
 * Checks the report through a real component: notes are built as XML, loaded into the list,
 * printed to PDF files in a temporary folder and read back as text. The printer path is tested
 * without a device, because the preparation callback turns the printer into a PDF writer. Both
 * tests need the pdftotext program on the machine.
 */
#include "nfe_component/danfe/ui/relatorio_danfe_qt.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <filesystem>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/notas_fiscais.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/ui/test_application.h"

namespace nfe {
namespace {

// Takes a plain function pointer, so only a free function or a lambda without captures fits. The
// code tables are set up before the note is filled and written.
std::string Xml(void (*preencher)(TNFe&)) {
  InicializarTabelasCodigos();
  TNFe nfe;
  preencher(nfe);
  TNFeW escritor(nfe);
  escritor.GerarXml();
  return escritor.Gerador().ArquivoFormatoXML();
}

std::string XmlTresItens() {
  return Xml([](TNFe& nfe) { fixtures::NFe400ComItens(nfe, 3); });
}

std::string TextoDoPdf(const std::string& pdf) {
  std::string saida;
  // The final "-" makes pdftotext write to its standard output, which lands in `saida`. EXPECT
  // does not stop the test, so the text is returned even after a failure.
  EXPECT_EQ(testes::Executar("pdftotext -enc UTF-8 '" + pdf + "' -", saida), 0) << saida;
  return saida;
}

TEST(RelatorioDanfeQtTeste, TheComponentsNotesPrintThroughItsDanfeLink) {
  platform::ui::TestApplication();
  testes::PastaTemporaria pasta;
  TFiscalNFe componente;
  RelatorioDanfeQt relatorio;
  componente.SetDANFE(&relatorio);
  ASSERT_TRUE(componente.NotasFiscais().LoadFromString(XmlTresItens(), false));
  const std::string chave = SomenteNumeros(componente.NotasFiscais().Items(0).NFe().infNFe.Id);
  ASSERT_EQ(chave.size(), 44u);

  // PDF into PathPDF, named after the key.
  relatorio.SetPathPDF(pasta.Caminho().string() + "/");
  relatorio.ImprimirDANFEPDF();
  EXPECT_EQ(relatorio.ArquivoPDF(), (pasta.Caminho() / (chave + "-nfe.pdf")).string());
  EXPECT_NE(TextoDoPdf(relatorio.ArquivoPDF()).find("PRODUTO ITEM3"), std::string::npos);

  // The note list's Imprimir reaches the printer with the report's settings.
  const std::string impresso = (pasta.Caminho() / "impressora.pdf").string();
  relatorio.MostraPreview = false;
  relatorio.Protocolo = "135180000007777 02/12/2018 09:00:00";
  // The printer is redirected to a file, so the printed page can be searched like the PDF export.
  // The lambda holds `impresso` by reference and runs again at each later print.
  relatorio.PrepararImpressora = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(impresso));
  };
  componente.NotasFiscais().Items(0).Imprimir();
  EXPECT_NE(TextoDoPdf(impresso).find("135180000007777 02/12/2018 09:00:00"), std::string::npos);

  // Printing as cancelled stamps this print only.
  relatorio.ImprimirDANFECancelado(&componente.NotasFiscais().Items(0).NFe());
  EXPECT_NE(TextoDoPdf(impresso).find("NF-e CANCELADA"), std::string::npos);
  // This print replaces the cancelled one in the same file, so the missing stamp shows that the
  // flag did not outlast its print.
  componente.NotasFiscais().Items(0).Imprimir();
  EXPECT_EQ(TextoDoPdf(impresso).find("NF-e CANCELADA"), std::string::npos);

  std::string bytes;
  relatorio.ImprimirDANFEPDF(bytes);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);

  // With the list empty and no note passed, nothing is left to print.
  componente.NotasFiscais().Clear();
  EXPECT_THROW(relatorio.ImprimirDANFEPDF(), EFiscalNFeException);
}

TEST(RelatorioDanfeQtTeste, TheNoteListPrintsEveryNoteAsItsOwnPdf) {
  platform::ui::TestApplication();
  testes::PastaTemporaria pasta;
  TFiscalNFe componente;
  ASSERT_TRUE(componente.NotasFiscais().LoadFromString(XmlTresItens(), false));
  ASSERT_TRUE(componente.NotasFiscais().LoadFromString(Xml(fixtures::NFCe400), false));
  ASSERT_EQ(componente.NotasFiscais().Count(), 2);
  // No report is linked yet, so the list has nothing to print with.
  EXPECT_THROW(componente.NotasFiscais().ImprimirPDF(), EFiscalNFeException);

  RelatorioDanfeQt relatorio;
  componente.SetDANFE(&relatorio);
  relatorio.SetPathPDF(pasta.Caminho().string() + "/");
  componente.NotasFiscais().ImprimirPDF();
  const std::string nfe = SomenteNumeros(componente.NotasFiscais().Items(0).NFe().infNFe.Id);
  const std::string nfce = SomenteNumeros(componente.NotasFiscais().Items(1).NFe().infNFe.Id);
  EXPECT_NE(TextoDoPdf((pasta.Caminho() / (nfe + "-nfe.pdf")).string()).find("DANFE"), std::string::npos);
  EXPECT_NE(TextoDoPdf((pasta.Caminho() / (nfce + "-nfe.pdf")).string()).find("DANFE NFC-e"),
            std::string::npos);
  EXPECT_EQ(relatorio.ArquivoPDF(), (pasta.Caminho() / (nfce + "-nfe.pdf")).string());

  // The file from the earlier run is removed first; otherwise its presence would not show that
  // printing a single note wrote it again.
  std::filesystem::remove(relatorio.ArquivoPDF());
  componente.NotasFiscais().Items(1).ImprimirPDF();
  EXPECT_TRUE(std::filesystem::exists(relatorio.ArquivoPDF()));
}

}  // namespace
}  // namespace nfe
