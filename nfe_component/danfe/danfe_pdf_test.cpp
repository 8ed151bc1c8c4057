/*
 * Prints sample notes as PDF and checks what a reader of the sheet would get, mostly through
 * command-line tools that must be installed: pdftotext for words and positions, pdftoppm with
 * zbarimg for the codes, pdfinfo and pdffonts for the sheet and its fonts. Carregar builds a note,
 * the test changes its fields, Gerar writes the PDF into the fixture's folder, and helpers turn it
 * back into text or decoded codes. The PDF is named by the note's key and the rendered page has
 * one fixed name, so a later print or render replaces the earlier one. Drawing needs the GUI
 * application, which the suite setup creates.
 */
#include "nfe_component/danfe/danfe_pdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/danfe/textos_danfe.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"

namespace nfe {
namespace {

using testes::Executar;
using testes::PastaTemporaria;

// Fonts and the PDF writer need the GUI application; one per process.
void GarantirAplicacao() {
  // The suites derived from DanfePdf run the same setup again; from the second call on, the
  // application exists and nothing is done.
  if (QCoreApplication::instance() != nullptr) return;
  // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
  // and not locals of this call.
  static int argc = 1;
  static char nome[] = "danfe_test";
  static char* argv[] = {nome, nullptr};
  // Never deleted: the suites that follow in the same process go on using it.
  new QGuiApplication(argc, argv);
}

// A note the way the printouts get it: written as XML and read back.
// `ajustar` may change the XML text before it is read.
std::unique_ptr<TNFe> Carregar(void (*preencher)(TNFe&),
                               const std::function<void(std::string&)>& ajustar = {}) {
  InicializarTabelasCodigos();
  TNFe original;
  preencher(original);
  TNFeW escritor(original);
  escritor.GerarXml();
  std::string xml = escritor.Gerador().ArquivoFormatoXML();
  // The default argument is an empty function, which tests false; calling it would throw
  // std::bad_function_call.
  if (ajustar) ajustar(xml);
  // Tests assign to fields of this note after it is read. The XML is not written again, so such a
  // change does not by itself renew the key in infNFe.Id or the QR code text.
  auto nfe = std::make_unique<TNFe>();
  TNFeR leitor(*nfe);
  leitor.Leitor().SetArquivo(xml);
  leitor.LerXml();
  return nfe;
}

std::string Chave(const TNFe& nfe) { return SomenteNumeros(nfe.infNFe.Id); }

// Runs a command that has to succeed. A non-zero status fails the test and shows the command with
// its output, but the text is still returned and the test goes on: gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::string Rodar(const std::string& comando) {
  std::string saida;
  const int status = Executar(comando, saida);
  EXPECT_EQ(status, 0) << comando << "\n" << saida;
  return saida;
}

// The text of every page of a PDF, in reading order, with each run of blanks
// and line breaks made one blank (wrapped lines read as one text).
std::vector<std::string> PaginasTexto(const std::string& pdf) {
  const std::string texto = Rodar("pdftotext -enc UTF-8 '" + pdf + "' -");
  std::vector<std::string> paginas;
  std::string atual;
  for (char c : texto) {
    // pdftotext ends each page with a form feed. A page is pushed even when it has no text, so the
    // size of the result is the number of sheets and index 0 is sheet 1.
    if (c == '\f') {
      paginas.push_back(atual);
      atual.clear();
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      // A blank is added only after a non-blank character, so a phrase wrapped as "SEM VALOR",
      // line break, "FISCAL" is found as "SEM VALOR FISCAL", and no page starts with a blank.
      if (!atual.empty() && atual.back() != ' ') atual += ' ';
    } else {
      atual += c;
    }
  }
  // After the last form feed nothing but blanks is expected; real text there still counts as a
  // page instead of being lost.
  if (!Trim(atual).empty()) paginas.push_back(atual);
  return paginas;
}

// The line break put after each page keeps a phrase from matching half on one sheet and half on
// the next.
std::string TextoTodo(const std::string& pdf) {
  std::string todo;
  for (const std::string& p : PaginasTexto(pdf)) todo += p + "\n";
  return todo;
}

// What zbarimg reads on a page rendered at `dpi` ("CODE-128:...").
std::string CodigosLidos(const std::string& pdf, const std::string& pasta, int pagina = 1,
                         int dpi = 300) {
  const std::string png = pasta + "/pagina";
  const std::string n = std::to_string(pagina);
  // With -singlefile the image is named exactly "pagina.png", without a page number, so the next
  // command knows its name. Giving the same number to -f and -l picks the one page.
  Rodar("pdftoppm -r " + std::to_string(dpi) + " -png -f " + n + " -l " + n + " -singlefile '" +
        pdf + "' '" + png + "'");
  std::string saida;
  // Called without Rodar because zbarimg exits with an error when it finds no code. The status is
  // left aside and the caller's own search in the returned text fails instead, with a clearer
  // message.
  Executar("zbarimg -q '" + png + ".png'", saida);
  return saida;
}

// Splits at blanks so that words can be compared whole: a plain search for "ITEM1" would also hit
// "ITEM10" and "ITEM100".
std::vector<std::string> Palavras(const std::string& texto) {
  std::istringstream in(texto);
  std::vector<std::string> palavras;
  for (std::string p; in >> p;) palavras.push_back(p);
  return palavras;
}

// gtest builds a new fixture object for each test, so `pasta_` is not shared between tests. Files
// made inside one test do share it, which matters to tests that count its entries.
class DanfePdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GarantirAplicacao(); }

  // Returns the path of the written file. Printing a note again, even with other settings, gives
  // the same path and replaces the file, so read one result before asking for the next.
  std::string Gerar(const TNFe& nfe, const OpcoesDanfe& opcoes = {}) {
    return ImprimirDANFEPDF(nfe, opcoes, pasta_.Caminho().string());
  }

  PastaTemporaria pasta_;
};

// Carregar takes a plain function pointer with the note as its sole argument, so the number of
// items is fixed in small functions like these two. The tests that use the second one count from
// ITEM1 to ITEM990.
void TresItens(TNFe& nfe) { fixtures::NFe400ComItens(nfe, 3); }
void NoventaENoveItens(TNFe& nfe) { fixtures::NFe400ComItens(nfe, 990); }

TEST_F(DanfePdf, NFeShowsEveryFieldAndItsBarCodeReadsTheKey) {
  auto nfe = Carregar(TresItens);
  // Needed for the checks at the end: a note without a protocol prints "NF-e SEM AUTORIZAÇÃO DE
  // USO", which this test refuses to find.
  fixtures::ProtocoloAutorizacao(*nfe);
  const std::string chave = Chave(*nfe);
  ASSERT_EQ(chave.size(), 44u);
  const std::string pdf = Gerar(*nfe);
  EXPECT_EQ(std::filesystem::path(pdf).filename().string(), chave + "-nfe.pdf");

  const std::vector<std::string> paginas = PaginasTexto(pdf);
  ASSERT_EQ(paginas.size(), 1u);
  const std::string& texto = paginas[0];
  std::string grupos;
  // Rebuilds the key as printed: eleven groups of four digits, with a blank before each group but
  // the first, 54 characters in all. The length is asserted above because substr throws when its
  // start lies past the end.
  for (size_t i = 0; i < 44; i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
  // The amounts hang together: 3 x 41,15 = 123,45, then 3 x 123,45 = 370,35, and 370,35 + 18,51 =
  // 388,86. Another price or item count in the sample would move several of these strings at once.
  for (const std::string& esperado : std::vector<std::string>{
           grupos, "DANFE", "Nº 000.004.001", "SÉRIE 001", "FOLHA 1/1", "LOJA EXEMPLO LTDA",
           "11.222.333/0001-81", "110042490114", "CLIENTE EXEMPLO SA", "11.444.777/0001-61",
           "RIO DE JANEIRO", "VENDA", "01/12/2018", "PRODUTO ITEM1", "PRODUTO ITEM2",
           "PRODUTO ITEM3", "Lote 1002", "61091000", "6102", "41,15", "123,45", "370,35",
           "18,51", "388,86", "135180000000001 01/12/2018 10:20:30",
           "0 - Por conta do Emitente", "PROTOCOLO DE AUTORIZAÇÃO DE USO"}) {
    EXPECT_NE(texto.find(esperado), std::string::npos) << "missing: " << esperado;
  }
  EXPECT_EQ(texto.find("SEM VALOR FISCAL"), std::string::npos);
  EXPECT_EQ(texto.find("SEM AUTORIZAÇÃO"), std::string::npos);
  // The line break after the key makes the match end with the code, so a bar code holding the key
  // and further digits would not pass.
  EXPECT_NE(CodigosLidos(pdf, pasta_.Caminho().string()).find("CODE-128:" + chave + "\n"),
            std::string::npos);
}

TEST_F(DanfePdf, SecurityFormContingencyPrintsTheNoteDataAsASecondBarCode) {
  auto nfe = Carregar(TresItens);
  nfe->ide.tpEmis = teFSDA;
  // Taken after tpEmis is set, from the same state of the note that Gerar prints below. Its 36
  // digits make nine groups of four in the text check.
  const std::string dados = DadosNFeContingencia(*nfe);
  ASSERT_EQ(dados.size(), 36u);
  const std::string pdf = Gerar(*nfe);
  const std::string lidos = CodigosLidos(pdf, pasta_.Caminho().string());
  // zbarimg writes one line for each code it finds, so both are looked up in a single reading of
  // the page, in whatever order they come.
  EXPECT_NE(lidos.find("CODE-128:" + Chave(*nfe) + "\n"), std::string::npos) << lidos;
  EXPECT_NE(lidos.find("CODE-128:" + dados + "\n"), std::string::npos) << lidos;
  std::string grupos;
  for (size_t i = 0; i < 36; i += 4) grupos += (i ? " " : "") + dados.substr(i, 4);
  EXPECT_NE(TextoTodo(pdf).find(grupos), std::string::npos);
}

// Layout of the sheets: where the blocks stand.
class DanfeLeiaute : public DanfePdf {};

// The additional data box stands at the foot of the first sheet, under the
// items; what does not fit there continues on the next sheet, every word once.
TEST_F(DanfeLeiaute, AdditionalDataStartsAtTheFootOfTheFirstSheetAndContinues) {
  auto nfe = Carregar(TresItens);
  std::string texto;
  // The words run from OBS1001 to OBS1450, all of seven characters, so none is the beginning of
  // another and each can be counted on its own.
  for (int i = 1; i <= 450; ++i) texto += "OBS" + std::to_string(1000 + i) + " ";
  nfe->infAdic.infCpl = texto;  // about 4 500 characters
  nfe->infAdic.infAdFisco = "Reservado ao fisco: regime especial 123";
  const std::vector<std::string> paginas = PaginasTexto(Gerar(*nfe));
  // Stops the test here when the count differs, since `paginas[1]` is read below.
  ASSERT_EQ(paginas.size(), 2u);
  const std::string& primeira = paginas[0];
  EXPECT_NE(primeira.find("FOLHA 1/2"), std::string::npos);
  const size_t itens = primeira.find("DADOS DOS PRODUTOS / SERVIÇOS");
  const size_t ultimoItem = primeira.find("PRODUTO ITEM3");
  const size_t adicionais = primeira.find("DADOS ADICIONAIS");
  // Only this position needs its own check. A text that is not found gives npos, the largest
  // size_t: a missing items heading fails the first comparison below, and a missing last item
  // fails the second.
  ASSERT_NE(adicionais, std::string::npos);
  EXPECT_LT(itens, ultimoItem);
  EXPECT_LT(ultimoItem, adicionais) << "the box stands under the items";
  EXPECT_NE(primeira.find("OBS1001"), std::string::npos) << "the text starts on the first sheet";
  EXPECT_NE(primeira.find("regime especial 123"), std::string::npos);
  EXPECT_NE(paginas[1].find("FOLHA 2/2"), std::string::npos);
  EXPECT_NE(paginas[1].find("DADOS ADICIONAIS (CONTINUAÇÃO)"), std::string::npos);
  std::map<std::string, int> vezes;
  for (const std::string& pagina : paginas) {
    for (const std::string& palavra : Palavras(pagina)) {
      if (palavra.rfind("OBS", 0) == 0) ++vezes[palavra];
    }
  }
  // A count of 1 proves that the word was neither lost nor repeated at the sheet break. Asking the
  // map for an absent word creates it with 0, so a lost word fails here too.
  for (int i = 1; i <= 450; ++i) EXPECT_EQ(vezes["OBS" + std::to_string(1000 + i)], 1) << i;
  EXPECT_EQ(vezes["OBS1450"], 1);
  // The box's foot: nothing but the footer under it on the first sheet.
  const std::string rodape = Rodar("pdftotext -f 1 -l 1 -enc UTF-8 -x 0 -y " + std::to_string(int(250 * 72 / 25.4)) +
                                   " -W 595 -H 200 '" + Gerar(*nfe) + "' -");
  // The crop starts at 250 mm, which is 708 points of the 842 on an A4 page, so it covers the
  // lowest 47 mm. Finding the text there shows that the box reaches down to the foot instead of
  // ending right under the three items.
  EXPECT_NE(rodape.find("OBS"), std::string::npos) << rodape;
}

// Landscape: the receipt stub stands along the left edge; the first sheet
// takes items down to its additional data box.
TEST_F(DanfeLeiaute, LandscapeStubOnTheLeftEdgeAndTheFirstSheetFull) {
  auto nfe = Carregar(NoventaENoveItens);
  fixtures::ProtocoloAutorizacao(*nfe);
  OpcoesDanfe opcoes;
  opcoes.TipoDANFE = tiPaisagem;
  const std::string pdf = Gerar(*nfe, opcoes);
  // The left 20 mm of the first sheet hold the stub and nothing else.
  const std::string esquerda = Rodar("pdftotext -f 1 -l 1 -enc UTF-8 -x 0 -y 0 -W " +
                                     std::to_string(int(20 * 72 / 25.4)) + " -H 595 '" + pdf + "' -");
  // The strip is int(20 x 72 / 25.4) = 56 points wide. It must hold the stub's words and must not
  // hold "DANFE", which would mean that the main part of the sheet had slid under the stub.
  EXPECT_NE(esquerda.find("RECEBEMOS DE"), std::string::npos) << esquerda;
  EXPECT_NE(esquerda.find("DATA DE RECEBIMENTO"), std::string::npos) << esquerda;
  EXPECT_EQ(esquerda.find("DANFE"), std::string::npos) << esquerda;
  const std::vector<std::string> paginas = PaginasTexto(pdf);
  // The second sheet is read below, and a note that ended there would not show the first one
  // filled up with items following after it.
  ASSERT_GT(paginas.size(), 2u);
  int naPrimeira = 0;
  for (const std::string& palavra : Palavras(paginas[0])) {
    if (palavra.rfind("ITEM", 0) == 0) ++naPrimeira;
  }
  // Each item puts two words starting with "ITEM" on the sheet, so 18 words are nine items and
  // pass the check below, while 17 are cut to eight and fail.
  naPrimeira /= 2;  // code column and description
  EXPECT_GT(naPrimeira, 8) << "the stub no longer takes a band across the sheet";
  EXPECT_EQ(paginas[1].find("RECEBEMOS DE"), std::string::npos) << "the stub is on the first sheet only";
  EXPECT_LT(paginas[0].find("DADOS DOS PRODUTOS / SERVIÇOS"), paginas[0].find("DADOS ADICIONAIS"));
}

// The homologation stamp of a receipt stays above the key block: no pixel of
// its grey below the top of "Consulte pela Chave de Acesso"; the QR code
// still reads; the item lines are in the fixed-pitch family.
TEST_F(DanfeLeiaute, ReceiptStampNeverCrossesTheKeyOrTheQrCode) {
  // Two receipt lengths, because the room above the key block grows with the item lines and the
  // stamp has to stay inside it in both cases.
  for (int itens : {1, 12}) {
    SCOPED_TRACE(itens);
    auto nfe = Carregar(fixtures::NFCe400);
    nfe->ide.tpAmb = taHomologacao;
    fixtures::ProtocoloAutorizacao(*nfe);
    while (nfe->det.Count() < itens) {
      TProd& p = nfe->det.Add().prod;
      // The count already includes the item just added, so an item added to a note of three gets
      // the code X4.
      p.cProd = "X" + std::to_string(nfe->det.Count());
      p.xProd = "PRODUTO EXTRA";
      p.uCom = "UN";
      p.qCom = Currency::Units(1);
      p.vUnCom = 1.5;
      p.vProd = Currency::FromScaled(150, 2);
    }
    const std::string pdf = Gerar(*nfe);
    EXPECT_NE(CodigosLidos(pdf, pasta_.Caminho().string()).find("QR-Code:" + nfe->infNFeSupl.qrCode),
              std::string::npos);
    // Searched as part of the output, because a font embedded as a subset is listed with a prefix
    // before its name.
    EXPECT_NE(Rodar("pdffonts '" + pdf + "'").find("DejaVuSansMono"), std::string::npos);
    // Top of the key block, in points, from the word boxes.
    const std::string caixas = Rodar("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    // The signs around the word make it match whole, so "Consulta" is passed over. The search then
    // goes back to the nearest yMin, which belongs to the same word box, skips its six characters
    // and reads the number up to the closing quote.
    const size_t palavra = caixas.find(">Consulte<");
    ASSERT_NE(palavra, std::string::npos);
    const size_t yMin = caixas.rfind("yMin=\"", palavra);
    const double topoKey = std::stod(caixas.substr(yMin + 6));
    const std::string png = pasta_.Caminho().string() + "/carimbo";
    // At 72 dots an inch one pixel is one point, so the row `y` of the image compares directly
    // with `topoKey`. Smoothing is off because blurred edges of black text would give greys that
    // count as the stamp.
    Rodar("pdftoppm -r 72 -aa no -aaVector no -png -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
    QImage imagem(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(imagem.isNull());
    int carimbo = 0;
    int carimboAbaixo = 0;
    for (int y = 0; y < imagem.height(); ++y) {
      for (int x = 0; x < imagem.width(); ++x) {
        const QRgb c = imagem.pixel(x, y);
        // The stamp's light grey (anti-aliased edges aside).
        if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 200 && qRed(c) <= 220) {
          ++carimbo;
          if (y >= topoKey) ++carimboAbaixo;
        }
      }
    }
    // Without this lower bound, a receipt printed with no stamp at all would pass the zero check
    // that follows.
    EXPECT_GT(carimbo, 50) << "the stamp is printed";
    EXPECT_EQ(carimboAbaixo, 0) << "the stamp reaches the key block";
  }
}

TEST_F(DanfePdf, LongCodesAndValuesPrintWhole) {
  auto nfe = Carregar(TresItens);
  TProd& p = nfe->det[1].prod;
  p.cProd = "CODIGO-DE-PRODUTO-MUITO-LONGO-0123456789-ABCDEFGHIJ";
  p.vUnCom = 1234567.12345678;
  p.qCom = Currency::ParseOrZero("1234567.1234");
  OpcoesDanfe opcoes;
  // Ten decimals for a value with eight: 1234567.12345678 has to come out as 1.234.567,1234567800,
  // zeros included. The quantity keeps its four.
  opcoes.CasasValorUnitario = 10;
  opcoes.CasasQuantidade = 4;
  const std::string pdf = Gerar(*nfe, opcoes);
  // Each column read alone (pdftotext crops in points), joined over its
  // wrapped lines; pdftotext drops the hyphen at a line's end.
  auto coluna = [&](double xMm, double larguraMm) {
    // Millimetres become whole points, cut and not rounded: 113 mm is 320 and 13.5 mm is 38. The
    // height of 842 points takes in the whole portrait page, so the column is read from top to
    // bottom.
    const std::string texto = Rodar("pdftotext -enc UTF-8 -x " + std::to_string(int(xMm * 72 / 25.4)) +
                                    " -y 0 -W " + std::to_string(int(larguraMm * 72 / 25.4)) +
                                    " -H 842 '" + pdf + "' -");
    std::string junto;
    for (char c : texto) {
      if (c != ' ' && c != '\n' && c != '-' && c != '\f') junto += c;
    }
    return junto;
  };
  std::string codigo = p.cProd;
  // `coluna` drops every hyphen, those of the code as well as those at a line's end, so the
  // expected text has to lose them too before the two can match.
  std::erase(codigo, '-');
  EXPECT_NE(coluna(6, 15).find(codigo), std::string::npos) << coluna(6, 15);
  const std::string texto = TextoTodo(pdf);
  EXPECT_NE(texto.find("1.234.567,1234"), std::string::npos);
  // The unit-value column of the portrait page starts 113 mm from the left.
  EXPECT_NE(coluna(113, 13.5).find("1.234.567,1234567800"), std::string::npos) << coluna(113, 13.5);
}

TEST_F(DanfePdf, EveryItemOfA990ItemNoteAppearsOnceWithTheHeaderOnEveryPage) {
  auto nfe = Carregar(NoventaENoveItens);
  fixtures::ProtocoloAutorizacao(*nfe);
  const std::string chave = Chave(*nfe);
  std::string grupos;
  for (size_t i = 0; i < 44; i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
  // Both orientations print the same note under the same file name; each pass reads its own PDF
  // completely before the next one replaces it.
  for (TpcnTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    SCOPED_TRACE(tipo == tiRetrato ? "portrait" : "landscape");
    OpcoesDanfe opcoes;
    opcoes.TipoDANFE = tipo;
    const std::string pdf = Gerar(*nfe, opcoes);
    const std::vector<std::string> paginas = PaginasTexto(pdf);
    const int n = static_cast<int>(paginas.size());
    ASSERT_GT(n, 5);
    // Where each item's code word appears: code column and description.
    std::map<std::string, std::vector<int>> ondeItem;
    for (int p = 0; p < n; ++p) {
      const std::string& texto = paginas[static_cast<size_t>(p)];
      EXPECT_NE(texto.find("FOLHA " + std::to_string(p + 1) + "/" + std::to_string(n)),
                std::string::npos)
          << "page " << p + 1;
      EXPECT_NE(texto.find(grupos), std::string::npos) << "page " << p + 1;
      EXPECT_NE(texto.find("LOJA EXEMPLO LTDA"), std::string::npos) << "page " << p + 1;
      EXPECT_NE(texto.find("DADOS DOS PRODUTOS / SERVIÇOS"), std::string::npos) << "page " << p + 1;
      for (const std::string& palavra : Palavras(texto)) {
        // Records the sheet of each appearance, in sheet order. An item that stands whole on the
        // third sheet ends up as {2, 2}; one whose code and description were separated would give
        // {2, 3}.
        if (palavra.rfind("ITEM", 0) == 0) ondeItem[palavra].push_back(p);
      }
    }
    for (int i = 1; i <= 990; ++i) {
      const auto& paginasItem = ondeItem["ITEM" + std::to_string(i)];
      // Asserted, because the next line reads both entries. Fewer than two means a lost word, more
      // means an item printed again on another sheet.
      ASSERT_EQ(paginasItem.size(), 2u) << "ITEM" << i;
      EXPECT_EQ(paginasItem[0], paginasItem[1]) << "ITEM" << i << " split over two pages";
    }
    // Catches what the loop cannot see: a further word starting with "ITEM", such as a code cut in
    // two by wrapping, would make a 991st entry.
    EXPECT_EQ(ondeItem.size(), 990u);
    EXPECT_EQ(paginas[0].find("CLIENTE EXEMPLO SA") != std::string::npos, true);
    EXPECT_NE(paginas[0].find("DADOS ADICIONAIS"), std::string::npos) << "at the foot of the first sheet";
  }
}

TEST_F(DanfePdf, NFCeReceiptIs80mmWideAndItsQrCodeReadsTheNoteText) {
  auto nfe = Carregar(fixtures::NFCe400);
  fixtures::ProtocoloAutorizacao(*nfe);
  // The renderer refuses an NFC-e without this text, so an empty field is reported here as a fault
  // of the sample and not as an exception from Gerar.
  ASSERT_FALSE(nfe->infNFeSupl.qrCode.empty());
  const std::string pdf = Gerar(*nfe);
  const std::string info = Rodar("pdfinfo '" + pdf + "'");
  // 80 mm is 226.77 pt; PDF page sizes are written in whole points.
  double largura = 0;
  double altura = 0;
  ASSERT_EQ(std::sscanf(info.substr(info.find("Page size:")).c_str(), "Page size: %lf x %lf",
                        &largura, &altura),
            2)
      << info;
  // In whole points the width is 227, and 227 x 25.4 / 72 = 80.08 mm, so the tolerance of 0.2 mm
  // covers the rounding and little more.
  EXPECT_NEAR(largura * 25.4 / 72, 80.0, 0.2) << info;
  EXPECT_GT(altura, largura);
  // Matches pdfinfo's own column padding. The line break after the 1 keeps counts such as 10 or 12
  // from passing.
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const std::string lidos = CodigosLidos(pdf, pasta_.Caminho().string());
  EXPECT_NE(lidos.find("QR-Code:" + nfe->infNFeSupl.qrCode + "\n"), std::string::npos) << lidos;

  const std::string texto = TextoTodo(pdf);
  const std::string chave = Chave(*nfe);
  std::string grupos;
  for (size_t i = 0; i < 44; i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
  for (const std::string& esperado : std::vector<std::string>{
           grupos, "DANFE NFC-e", "LOJA EXEMPLO LTDA", "CNPJ: 11.222.333/0001-81", "PRODUTO P001",
           "PRODUTO P002", "PRODUTO P003", "40,25", "Dinheiro", "20,25", "Cartão de Crédito",
           "CONSUMIDOR NÃO IDENTIFICADO", "NFC-e nº 000001001 Série 001", "135180000000001",
           "https://www.nfce.fazenda.sp.gov.br/consulta", "Obrigado pela preferencia",
           "Consulta via leitor de QR Code"}) {
    EXPECT_NE(texto.find(esperado), std::string::npos) << "missing: " << esperado;
  }
}

TEST_F(DanfePdf, NarrowRollKeepsTheQrCodeReadable) {
  auto nfce = Carregar(fixtures::NFCe400);
  OpcoesDanfe opcoes;
  opcoes.LarguraBobina = 58;
  const std::string pdf = Gerar(*nfce, opcoes);
  const std::string info = Rodar("pdfinfo '" + pdf + "'");
  double largura = 0;
  double altura = 0;
  ASSERT_EQ(std::sscanf(info.substr(info.find("Page size:")).c_str(), "Page size: %lf x %lf",
                        &largura, &altura),
            2);
  // 58 mm is 164.41 points; written as 164 it reads back as 57.86 mm, still within 0.2.
  EXPECT_NEAR(largura * 25.4 / 72, 58.0, 0.2);
  EXPECT_NE(CodigosLidos(pdf, pasta_.Caminho().string()).find("QR-Code:" + nfce->infNFeSupl.qrCode),
            std::string::npos);
  EXPECT_NE(TextoTodo(pdf).find("PRODUTO P003"), std::string::npos);
}

// Items "ARTIGO n" of R$ 1,00 added to the note until it has `itens`.
void AcrescentaItens(TNFe& nota, int itens) {
  // Starts after the items already there, so a sample with three gets C4 first, and a note that
  // already has `itens` or more is left unchanged. Only the items change: the note's totals and
  // payments stay as they were.
  for (int i = nota.det.Count() + 1; i <= itens; ++i) {
    TProd& p = nota.det.Add().prod;
    p.nItem = i;
    p.cProd = "C" + std::to_string(i);
    p.xProd = "ARTIGO " + std::to_string(i);
    p.uCom = "UN";
    p.qCom = Currency::Units(1);
    p.vUnCom = 1;
    p.vProd = Currency::Units(1);
  }
}

TEST_F(DanfePdf, LongReceiptGoesOnSeveralSheetsWithEveryItemOnce) {
  auto nfce = Carregar(fixtures::NFCe400);
  AcrescentaItens(*nfce, 990);
  const std::string pdf = Gerar(*nfce);
  const std::vector<std::string> paginas = PaginasTexto(pdf);
  ASSERT_GT(paginas.size(), 1u);
  std::map<std::string, int> vezes;
  for (const std::string& pagina : paginas) {
    for (const std::string& palavra : Palavras(pagina)) {
      // Counts only a C followed by nothing but digits, so "C12" is taken and "CNPJ:" is not. The
      // size check keeps a lone "C" from being tested with an empty rest.
      if (palavra.size() > 1 && palavra[0] == 'C' && EhNumerico(palavra.substr(1))) ++vezes[palavra];
    }
  }
  // Counting starts at 4 because the sample's own three items do not carry codes of this form.
  for (int i = 4; i <= 990; ++i) EXPECT_EQ(vezes["C" + std::to_string(i)], 1) << i;
  EXPECT_NE(paginas.back().find("Consulta via leitor de QR Code"), std::string::npos);
}

// A receipt printer cuts per page: the QR code must stand on the page that
// announces it, "Consulta via leitor de QR Code", and the receipt is one page
// as long as it needs (several only past two metres, or on a printer's own
// shorter paper).
class DanfceQrCode : public DanfePdf {
 protected:
  // Checks the pages of `pdf` one by one; returns the number of pages.
  int ConferirQrNaPaginaDoAnuncio(const std::string& pdf, const TNFe& nfce) {
    const std::string info = Rodar("pdfinfo '" + pdf + "'");
    // stoi skips the padding after the six characters of "Pages:" and stops at the end of the
    // line.
    const int paginas = std::stoi(info.substr(info.find("Pages:") + 6));
    int anuncios = 0;
    for (int n = 1; n <= paginas; ++n) {
      const std::string texto =
          Rodar("pdftotext -enc UTF-8 -f " + std::to_string(n) + " -l " + std::to_string(n) +
                " '" + pdf + "' -");
      // Sheets without the announcement need no code check, so they are not rendered either; on
      // the one that has it, the QR code and the key block must both be present.
      if (texto.find("Consulta via leitor de QR Code") == std::string::npos) continue;
      ++anuncios;
      const std::string lidos = CodigosLidos(pdf, pasta_.Caminho().string(), n, 200);
      EXPECT_NE(lidos.find("QR-Code:" + nfce.infNFeSupl.qrCode + "\n"), std::string::npos)
          << "page " << n << " of " << paginas << " reads: " << lidos;
      EXPECT_NE(texto.find("Consulte pela Chave de Acesso em"), std::string::npos)
          << "the key block left the QR code's page";
    }
    // Exactly one: with none, the loop would have checked nothing and still passed, and with two
    // the closing block would be printed twice.
    EXPECT_EQ(anuncios, 1);
    return paginas;
  }
};

// The demo's receipts: homologation, no complementary text, no taxes line,
// no system name, so the QR code is the last thing on the receipt.
void ComoNaDemonstracao(TNFe& nfce, int itens) {
  nfce.ide.tpAmb = taHomologacao;
  nfce.infAdic.infCpl.clear();
  nfce.total.ICMSTot.vTotTrib = Currency();
  AcrescentaItens(nfce, itens);
}

TEST_F(DanfceQrCode, TheQrCodeReadsOnThePageThatAnnouncesIt) {
  const struct {
    const char* caso;
    int itens;
    bool protocolo;
    bool complemento;
    int paginas;  // 0: more than one
  } casos[] = {
      {"demo receipt, authorised", 3, true, false, 1},
      {"demo receipt, not yet authorised", 1, false, false, 1},
      {"60 items", 60, true, false, 1},
      {"60 items with complementary text", 60, true, true, 1},
      {"990 items", 990, true, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto nfce = Carregar(fixtures::NFCe400);
    // Copied before ComoNaDemonstracao clears the field, so that the case with complementary text
    // can put the sample's own text back.
    const std::string complemento = nfce->infAdic.infCpl;
    ComoNaDemonstracao(*nfce, c.itens);
    if (c.complemento) nfce->infAdic.infCpl = complemento;
    if (c.protocolo) fixtures::ProtocoloAutorizacao(*nfce);
    const int paginas = ConferirQrNaPaginaDoAnuncio(Gerar(*nfce), *nfce);
    if (c.paginas) {
      EXPECT_EQ(paginas, c.paginas);
    } else {
      EXPECT_GT(paginas, 1);
    }
  }
}

// Whatever the receipt holds, when the QR code is its last block the page
// still ends under it: one page for every receipt up to some 60 items, with
// one to three payments, an identified consumer or none, in homologation or
// production, authorised or not (sums of line heights that give every
// rounding of the page's length).
TEST_F(DanfceQrCode, AReceiptEndingWithItsQrCodeIsOnePage) {
  // 11 lengths x 3 payment counts x 2 x 2 x 2 give 264 receipts. They are drawn into memory and
  // judged by the returned page count alone, because running the outside tools on each would take
  // far longer.
  for (const int itens : {1, 2, 3, 4, 49, 50, 51, 52, 53, 54, 60}) {
    for (int pagamentos = 1; pagamentos <= 3; ++pagamentos) {
      for (const bool consumidor : {false, true}) {
        for (const bool homologacao : {false, true}) {
          for (const bool protocolo : {false, true}) {
            SCOPED_TRACE(testing::Message() << itens << " items, " << pagamentos << " payments, consumer "
                                            << consumidor << ", homologation " << homologacao
                                            << ", protocol " << protocolo);
            auto nfce = Carregar(fixtures::NFCe400);
            ComoNaDemonstracao(*nfce, itens);
            while (nfce->pag.Count() > pagamentos) nfce->pag.Delete(nfce->pag.Count() - 1);
            // At most one of the two loops runs: the one above removes payments from the end, this
            // one adds debit card payments of 1,00 until the count is right. The receipt's total
            // is not adjusted to them.
            while (nfce->pag.Count() < pagamentos) {
              TpagCollectionItem& pag = nfce->pag.Add();
              pag.tPag = fpCartaoDebito;
              pag.vPag = Currency::Units(1);
            }
            if (consumidor) {
              nfce->dest.CNPJCPF = "12345678909";
              nfce->dest.xNome = "CONSUMIDOR DE TESTE";
            }
            // Has to come after ComoNaDemonstracao, which sets homologation on every note it is
            // given.
            if (!homologacao) nfce->ide.tpAmb = taProducao;
            if (protocolo) fixtures::ProtocoloAutorizacao(*nfce);
            QBuffer pdf;
            ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
            EXPECT_EQ(GerarPdfDanfe(*nfce, OpcoesDanfe{}, pdf), 1);
          }
        }
      }
    }
  }
}

// A printer that keeps its own paper, 80 x 150 mm with margins, whatever
// page the drawing asks for.
class PapelDaImpressora : public QPdfWriter {
 public:
  explicit PapelDaImpressora(QIODevice* saida) : QPdfWriter(saida) {
    setResolution(600);
    // The qualified call goes to the base class. This class's own override refuses every layout,
    // so it could not be used to set the paper.
    QPdfWriter::setPageLayout(Papel());
  }
  // Answers false, Qt's sign that a layout was not applied, and keeps the paper set in the
  // constructor.
  bool setPageLayout(const QPageLayout&) override { return false; }
  // The margins of 3 mm at the top and bottom leave 144 of the 150 mm for drawing; at the sides
  // there are none.
  static QPageLayout Papel() {
    return QPageLayout(QPageSize(QSizeF(80, 150), QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 3, 0, 3), QPageLayout::Millimeter);
  }
};

// On such a paper the sheets break where they must, every item printed once,
// and wherever the break falls the QR code keeps its announcement.
TEST_F(DanfceQrCode, OnAPrintersOwnPaperTheQrCodeKeepsItsAnnouncement) {
  // Each step adds one item, which pushes the closing block further down, so over fifteen lengths
  // the sheet break meets it at different places.
  for (int itens = 10; itens <= 24; ++itens) {
    SCOPED_TRACE(itens);
    auto nfce = Carregar(fixtures::NFCe400);
    ComoNaDemonstracao(*nfce, itens);
    fixtures::ProtocoloAutorizacao(*nfce);
    const std::string pdf = (pasta_.Caminho() / ("papel" + std::to_string(itens) + ".pdf")).string();
    {
      // The inner block ends the lives of the writer and then of the file, in that order, so the
      // PDF is complete and closed on disk before the tools below open it.
      QFile arquivo(QString::fromStdString(pdf));
      ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
      PapelDaImpressora impressora(&arquivo);
      EXPECT_GT(DesenharDanfe(*nfce, OpcoesDanfe{}, impressora), 1);
    }
    EXPECT_GT(ConferirQrNaPaginaDoAnuncio(pdf, *nfce), 1);
    std::map<std::string, int> vezes;
    for (const std::string& pagina : PaginasTexto(pdf)) {
      for (const std::string& palavra : Palavras(pagina)) {
        if (palavra.size() > 1 && palavra[0] == 'C' && EhNumerico(palavra.substr(1))) ++vezes[palavra];
      }
    }
    for (int i = 4; i <= itens; ++i) EXPECT_EQ(vezes["C" + std::to_string(i)], 1) << i;
  }
}

TEST_F(DanfePdf, AccentsAndAmpersandsPrintAsWritten) {
  auto ajustar = [](std::string& xml) {
    // The replacements are XML text, so the signs are written as entities; the reader must turn
    // them back, and the sheet must show the plain characters. One function serves both notes: the
    // second product is "PRODUTO ITEM2" in one and "PRODUTO P002" in the other.
    SubstituirTodos(xml, "<xNome>LOJA EXEMPLO LTDA</xNome>",
                    "<xNome>PADARIA SÃO JOÃO &amp; FILHOS LTDA</xNome>");
    SubstituirTodos(xml, "<xProd>PRODUTO ITEM2</xProd>",
                    "<xProd>PÃO FRANCÊS &amp; MANTEIGA &lt;500g&gt;</xProd>");
    SubstituirTodos(xml, "<xProd>PRODUTO P002</xProd>", "<xProd>AÇAÍ &amp; GUARANÁ</xProd>");
  };
  auto nfe = Carregar(TresItens, ajustar);
  auto nfce = Carregar(fixtures::NFCe400, ajustar);
  for (const TNFe* nota : {nfe.get(), nfce.get()}) {
    const std::string texto = TextoTodo(Gerar(*nota));
    EXPECT_NE(texto.find("PADARIA SÃO JOÃO & FILHOS LTDA"), std::string::npos) << texto;
  }
  EXPECT_NE(TextoTodo(Gerar(*nfe)).find("PÃO FRANCÊS & MANTEIGA <500g>"), std::string::npos);
  EXPECT_NE(TextoTodo(Gerar(*nfce)).find("AÇAÍ & GUARANÁ"), std::string::npos);
}

TEST_F(DanfePdf, NoteStatesPrintTheirNotices) {
  // One state of a note: `preencher` makes the sample, `estado` then changes the loaded note or
  // the settings, and each of `textos` must be found somewhere on the sheets. A new state needs
  // only a new row.
  struct Caso {
    const char* nome;
    void (*preencher)(TNFe&);
    std::function<void(TNFe&, OpcoesDanfe&)> estado;
    std::vector<std::string> textos;
  } casos[] = {
      {"NF-e in homologation", TresItens,
       [](TNFe& n, OpcoesDanfe&) { n.ide.tpAmb = taHomologacao; fixtures::ProtocoloAutorizacao(n); },
       {"SEM VALOR FISCAL", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"}},
      {"NF-e cancelled", TresItens,
       [](TNFe& n, OpcoesDanfe& o) { fixtures::ProtocoloAutorizacao(n); o.Cancelada = true; },
       {"NF-e CANCELADA", "135180000000001"}},
      {"NF-e in FS-DA contingency without protocol", TresItens,
       [](TNFe& n, OpcoesDanfe&) {
         // The notice needs all three fields: the emission type selects the contingency, and the
         // date and reason belong to its text, as the expected "desde 01/12/2018 09:00:00" shows
         // for the date.
         n.ide.tpEmis = teFSDA;
         n.ide.dhCont = platform::EncodeDateTime(2018, 12, 1, 9, 0, 0);
         n.ide.xJust = "Falha de comunicação com a SEFAZ autorizadora";
       },
       {"DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS",
        "Contingência desde 01/12/2018 09:00:00", "DADOS DA NF-e"}},
      {"NF-e without protocol", TresItens, [](TNFe&, OpcoesDanfe&) {},
       {"NF-e SEM AUTORIZAÇÃO DE USO"}},
      {"NF-e with services", TresItens,
       [](TNFe& n, OpcoesDanfe&) {
         fixtures::ProtocoloAutorizacao(n);
         n.emit.IM = "7654321";
         n.total.ISSQNtot.vServ = Currency::ParseOrZero("1500");
         n.total.ISSQNtot.vBC = Currency::ParseOrZero("1500");
         n.total.ISSQNtot.vISS = Currency::ParseOrZero("75");
       },
       {"CÁLCULO DO ISSQN", "7654321", "1.500,00", "75,00"}},
      {"NFC-e in homologation", fixtures::NFCe400,
       [](TNFe& n, OpcoesDanfe&) { n.ide.tpAmb = taHomologacao; fixtures::ProtocoloAutorizacao(n); },
       {"SEM VALOR FISCAL", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"}},
      {"NFC-e offline contingency", fixtures::NFCe400,
       [](TNFe& n, OpcoesDanfe&) { n.ide.tpEmis = teOffLine; },
       {"EMITIDA EM CONTINGÊNCIA", "Pendente de autorização"}},
      {"NFC-e cancelled", fixtures::NFCe400,
       [](TNFe& n, OpcoesDanfe& o) { fixtures::ProtocoloAutorizacao(n); o.Cancelada = true; },
       {"NFC-e CANCELADA"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto nfe = Carregar(c.preencher);
    OpcoesDanfe opcoes;
    // Runs between loading and printing. Cancellation is set in the settings and not in the note,
    // which is why `estado` receives both.
    c.estado(*nfe, opcoes);
    const std::string pdf = Gerar(*nfe, opcoes);
    const std::string texto = TextoTodo(pdf);
    for (const std::string& esperado : c.textos) {
      EXPECT_NE(texto.find(esperado), std::string::npos) << "missing: " << esperado;
    }
    // Stamps never cover the codes.
    const std::string codigo = nfe->ide.mod == 65 ? "QR-Code:" + nfe->infNFeSupl.qrCode
                                                  : "CODE-128:" + Chave(*nfe);
    EXPECT_NE(CodigosLidos(pdf, pasta_.Caminho().string()).find(codigo + "\n"), std::string::npos);
  }
}

TEST_F(DanfePdf, LogoAndSettingsDoNotDisturbTheCodes) {
  const std::string logo = (pasta_.Caminho() / "logo.png").string();
  QImage imagem(120, 60, QImage::Format_RGB32);
  imagem.fill(Qt::darkBlue);
  // Saved into the test's own folder and asserted, because the image sizes measured below mean
  // nothing without the file.
  ASSERT_TRUE(imagem.save(QString::fromStdString(logo)));
  // The logo keeps its own size (120 pixels at 96 an inch: about 100 pixels
  // an inch once fitted), or, expanded, fills the NF-e issuer's box in place
  // of its texts and spans the receipt's width (far fewer pixels an inch).
  struct Caso {
    const char* nome;
    void (*preencher)(TNFe&);
    bool expande;
    bool enderecoEmitente;
    double ppiMinimo, ppiMaximo;
  };
  const Caso casos[] = {
      {"NF-e", TresItens, false, true, 100, 140},
      {"NF-e expanded", TresItens, true, false, 30, 100},
      {"NFC-e", fixtures::NFCe400, false, true, 95, 110},
      {"NFC-e expanded", fixtures::NFCe400, true, true, 30, 60},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    OpcoesDanfe opcoes;
    opcoes.Logo = logo;
    opcoes.LogoLargura = 120;
    opcoes.LogoAltura = 60;
    opcoes.ExpandeLogoMarca = c.expande;
    opcoes.Sistema = "Varejon";
    opcoes.Usuario = "caixa1";
    opcoes.ImprimeNomeFantasia = true;
    // No protocol is added to the notes in this test, so the text looked for on the NF-e below can
    // come only from this setting.
    opcoes.Protocolo = "135180000009999 02/12/2018 08:00:00";
    auto nfe = Carregar(c.preencher);
    const std::string pdf = Gerar(*nfe, opcoes);
    const std::string texto = TextoTodo(pdf);
    EXPECT_NE(texto.find("LOJA EXEMPLO"), std::string::npos);
    // With ImprimeNomeFantasia the trade name stands in for the company name: "LOJA EXEMPLO" has
    // to be there, but not followed by "LTDA".
    EXPECT_EQ(texto.find("LOJA EXEMPLO LTDA"), std::string::npos);
    // Compares presence with the row's flag, so the address must be absent where the expanded logo
    // takes the issuer's box and present in the other cases.
    EXPECT_EQ(texto.find("RUA DAS FLORES") != std::string::npos, c.enderecoEmitente);
    if (nfe->ide.mod == 55) {
      EXPECT_NE(texto.find("135180000009999 02/12/2018 08:00:00"), std::string::npos);
      EXPECT_NE(texto.find("Usuário: caixa1"), std::string::npos);
    }
    // Pixels an inch tell the printed width: 120 pixels stretched over an 80 mm roll, or 3.15
    // inches, give about 38, inside the 30 to 60 of the expanded receipt, while at its own size
    // the logo gives 96.
    const double xPpi = testes::PpiPrimeiraImagem(pdf);
    EXPECT_GE(xPpi, c.ppiMinimo);
    EXPECT_LE(xPpi, c.ppiMaximo);
    const std::string codigo = nfe->ide.mod == 65 ? "QR-Code:" + nfe->infNFeSupl.qrCode : "CODE-128:" + Chave(*nfe);
    EXPECT_NE(CodigosLidos(pdf, pasta_.Caminho().string()).find(codigo), std::string::npos);
  }
}

TEST_F(DanfePdf, RefusesNotesItCannotPrintAndKeepsTheOldFile) {
  auto semChave = std::make_unique<TNFe>();
  // Holds no digit, so the key comes out empty and NomeArquivoPdfDanfe throws before the path is
  // used for anything.
  semChave->infNFe.Id = "NFe../../etc/passwd";
  EXPECT_THROW(Gerar(*semChave), EFiscalNFeException);

  auto nfce = Carregar(fixtures::NFCe400);
  const std::string pdf = Gerar(*nfce);
  const auto tamanho = std::filesystem::file_size(pdf);
  // The key is unchanged, so the second print aims at the same file. The renderer throws while the
  // document is still in memory, and the first PDF keeps its size.
  nfce->infNFeSupl.qrCode.clear();
  EXPECT_THROW(Gerar(*nfce), EFiscalNFeException);
  EXPECT_EQ(std::filesystem::file_size(pdf), tamanho);
  // One entry in the folder: the failed print left no partial or temporary file beside the first
  // PDF. No code is read in this test, since the rendered page would add an entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta_.Caminho()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DanfePdf, PdfGoesToAnyDevice) {
  auto nfe = Carregar(TresItens);
  QBuffer buffer;
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  EXPECT_EQ(GerarPdfDanfe(*nfe, OpcoesDanfe{}, buffer), 1);
  // Every PDF document begins with this mark, so the buffer holds the document from its first
  // byte.
  EXPECT_TRUE(buffer.data().startsWith("%PDF-"));
}


// Volume counts of the layout's full 15 digits print whole, also summed over
// several vol groups beyond what 64 bits hold.
class DanfeVolumes : public DanfePdf {};

void VolumesDeOnzeDigitos(TNFe& nfe) {
  fixtures::NFe400ComItens(nfe, 3);
  nfe.transp.vol.Clear();
  // Eleven digits, far beyond the 2147483647 that a 32-bit integer can hold.
  nfe.transp.vol.Add().qVol = 99999999999;
}

void VolumesQueSomamAlemDe64Bits(TNFe& nfe) {
  fixtures::NFe400ComItens(nfe, 3);
  nfe.transp.vol.Clear();
  for (int i = 0; i < 2; ++i) nfe.transp.vol.Add().qVol = 999999999999999;
  // The largest signed 64-bit value. Together with 2 x 999999999999999 = 1999999999999998 it makes
  // 9225372036854775805, which a signed 64-bit sum could not hold.
  nfe.transp.vol.Add().qVol = 9223372036854775807;
}

TEST_F(DanfeVolumes, WideVolumeCountsPrintWhole) {
  const struct {
    const char* caso;
    void (*preencher)(TNFe&);
    const char* quantidade;
  } casos[] = {
      {"onze dígitos", VolumesDeOnzeDigitos, "99999999999"},
      {"soma além de 64 bits", VolumesQueSomamAlemDe64Bits, "9225372036854775805"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto nfe = Carregar(c.preencher);
    ASSERT_FALSE(nfe->transp.vol.Empty());
    // Checks the first volume as read from the XML, so a count damaged by the writer or the reader
    // is told apart from one damaged in printing. The row is recognised by comparing its function
    // pointer.
    EXPECT_EQ(nfe->transp.vol[0].qVol, c.preencher == VolumesDeOnzeDigitos ? 99999999999 : 999999999999999);
    const std::string texto = TextoTodo(Gerar(*nfe));
    EXPECT_NE(texto.find(c.quantidade), std::string::npos) << texto;
  }
}

}  // namespace
}  // namespace nfe
