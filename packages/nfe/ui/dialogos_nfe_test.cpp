// The status, XML export and additional-information dialogs offscreen on a
// real embedded database: the status service against the fake authority
// over HTTPS on 127.0.0.1 (reply, the eight lines, colours, a dropped
// connection), the export dialog's keys and confirmation, and the memo that
// upper-cases, stores on "&Confirmar" and drops on cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/testing/notas_exportacao.h"
#include "packages/nfe/ui/tf_exporta_xml.h"
#include "packages/nfe/ui/tf_informacao_adicional.h"
#include "packages/nfe/ui/tf_status.h"
#include "platform/db/testing/isql.h"

namespace packages::nfe::ui {
namespace {

namespace db = platform::db;

// Colours the status panel is compared with: green once a reply has arrived, whatever its code,
// and red when the query brought none.
const QColor kVerde(0, 128, 0);
const QColor kVermelho(255, 0, 0);

class DialogosNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
  }
  // Finds a widget by object name and type. It uses EXPECT because ASSERT cannot be used in a
  // function that returns a value; the name goes to the log when nothing is found.
  template <typename T>
  static T* Filho(QWidget& form, const char* nome) {
    T* w = form.findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  // Builds the status window with its service pointed at the fake authority. The hook has to be in
  // place before show(), because the opening action "Status" queries as soon as the window opens.
  // It captures the fixture, so the window must not outlive the test.
  std::unique_ptr<TfStatus> Status(const std::string& acao) {
    auto form = std::make_unique<TfStatus>(*dm_);
    form->Servico().AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
    form->SetAcaoAbertura(acao);
    return form;
  }
  size_t PedidosStatus() {
    size_t n = 0;
    // Adds the comparison as 0 or 1, so requests to other services do not disturb the count.
    for (const auto& p : fake_.Pedidos()) n += p.servico == "NFeStatusServico4";
    return n;
  }

  // The order matters: the sample data is built on the host's connection, and the module, declared
  // last, is destroyed before the host and the fake authority it uses.
  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  std::unique_ptr<TdmNfe> dm_;
};

TEST_F(DialogosNfeTest, StatusOpenedByTheMainFormQueriesAtOnceAndShowsTheReplyInGreen) {
  auto form = Status("Status");
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Status de Serviço Nfe"));
  EXPECT_EQ(Filho<QPushButton>(*form, "btnOK")->text(), QString::fromUtf8("&Status Serviço"));
  EXPECT_EQ(Filho<QLabel>(*form, "pnlStatus")->text(), "Status");
  form->show();
  QApplication::processEvents();
  // Stops the test when no request arrived, as back() on the next line needs one. The empty error
  // text then says that the fake found nothing to object to in the request.
  ASSERT_EQ(PedidosStatus(), 1u);
  EXPECT_EQ(fake_.Pedidos().back().erros, "");

  const QString retorno = Filho<QPlainTextEdit>(*form, "mmoRetornoWS")->toPlainText();
  EXPECT_TRUE(retorno.startsWith("<retConsStatServ")) << retorno.toStdString();
  auto* xml = Filho<QPlainTextEdit>(*form, "WebBrowser1");
  EXPECT_TRUE(xml->isReadOnly());
  // Both memos hold the reply as plain text, one of them read-only; despite its name, WebBrowser1
  // is a QPlainTextEdit here.
  EXPECT_EQ(xml->toPlainText(), retorno);
  // The reply file lives in the module's private folder and is rewritten by each query.
  EXPECT_EQ(QString::fromStdString(shared::ReadFileBytes(dm_->GetTempDir() + "temp.xml")), retorno);

  const QStringList linhas = Filho<QPlainTextEdit>(*form, "mmoDados")->toPlainText().split('\n');
  // The lines are indexed below, so their number is settled first; on failure they are printed
  // joined by bars.
  ASSERT_EQ(linhas.size(), 8) << linhas.join('|').toStdString();
  const char* prefixos[] = {"Tipo Ambiente: ", "Versão Aplicativo: ", "Status: ", "Motivo: ", "UF: ",
                            "Data Hora Recebimento: ", "Data Hora Retorno: ", "Observação: "};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(linhas[i].startsWith(QString::fromUtf8(prefixos[i]))) << i;
  EXPECT_EQ(linhas[1], QString::fromUtf8("Versão Aplicativo: FAKE_1.0"));
  EXPECT_EQ(linhas[2], "Status: 107");
  EXPECT_EQ(linhas[3], QString::fromUtf8("Motivo: Serviço em Operação"));
  EXPECT_EQ(linhas[4], "UF: 35");
  // The time changes with every run, so only its shape is checked: day, month, four-digit year and
  // a time with seconds.
  EXPECT_TRUE(QRegularExpression("^Data Hora Recebimento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                  .match(linhas[5]).hasMatch()) << linhas[5].toStdString();

  auto* painel = Filho<QLabel>(*form, "pnlStatus");
  EXPECT_EQ(painel->text(), QString::fromUtf8("Serviço em Operação"));
  EXPECT_EQ(painel->palette().color(QPalette::WindowText), kVerde);

  // The reply is shown the same way whatever its code.
  fake_.ProximaResposta("NFeStatusServico4", {.cStat = 108, .xMotivo = "Serviço Paralisado Momentaneamente"});
  // Code 108 reports a paused service and the panel still turns green: the colour says that the
  // authority answered, and the text says what it answered.
  QTest::mouseClick(Filho<QPushButton>(*form, "btnOK"), Qt::LeftButton);
  EXPECT_EQ(PedidosStatus(), 2u);
  EXPECT_EQ(painel->text(), QString::fromUtf8("Serviço Paralisado Momentaneamente"));
  EXPECT_EQ(painel->palette().color(QPalette::WindowText), kVerde);
  EXPECT_TRUE(QString::fromStdString(shared::ReadFileBytes(dm_->GetTempDir() + "temp.xml")).contains("<cStat>108"));
}

TEST_F(DialogosNfeTest, StatusWithAnotherOpeningActionWaitsForTheButton) {
  auto form = Status("");
  form->show();
  QApplication::processEvents();
  // Showing the window and processing events send nothing, and the panel keeps its initial text;
  // the single request comes from the button's handler, called directly below.
  EXPECT_EQ(PedidosStatus(), 0u);
  EXPECT_EQ(Filho<QLabel>(*form, "pnlStatus")->text(), "Status");
  form->btnOKClick();
  EXPECT_EQ(PedidosStatus(), 1u);
}

TEST_F(DialogosNfeTest, ADroppedConnectionShowsServicoInoperanteInRed) {
  // Three drops are queued so that a repeated attempt, should the client make one, is dropped as
  // well and does not get the fake's normal reply.
  for (int i = 0; i < 3; ++i) fake_.ProximaResposta("NFeStatusServico4", {.derrubarConexao = true});
  auto form = Status("Status");
  form->show();
  QApplication::processEvents();
  auto* painel = Filho<QLabel>(*form, "pnlStatus");
  EXPECT_EQ(painel->text(), QString::fromUtf8("Serviço Inoperante"));
  EXPECT_EQ(painel->palette().color(QPalette::WindowText), kVermelho);
  // Without a reply the memo still carries text about the failure, the data memo holds only the
  // time in brackets, and the XML view stays empty.
  EXPECT_FALSE(Filho<QPlainTextEdit>(*form, "mmoRetornoWS")->toPlainText().isEmpty());
  EXPECT_TRUE(QRegularExpression("^\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\]$")
                  .match(Filho<QPlainTextEdit>(*form, "mmoDados")->toPlainText()).hasMatch());
  EXPECT_TRUE(Filho<QPlainTextEdit>(*form, "WebBrowser1")->toPlainText().isEmpty());
}

// A request that never left the machine says so, with the local cause and
// where to fix it; nothing reaches the authority.
TEST_F(DialogosNfeTest, StatusWithoutCertificateOrSchemasNamesTheLocalCause) {
  // One local failure: its name for the log, the configuration that causes it, and the words
  // expected after the common opening of the message.
  struct Caso {
    const char* nome;
    std::function<void(::nfe::TFiscalNFe&)> prepara;
    const char* causa;
  };
  const Caso casos[] = {
      {"sem certificado",
       [this](::nfe::TFiscalNFe& c) {
         fake_.Configurar(c);
         // Clears all four places a certificate could come from, since one left filled might still
         // supply it. This comes after the fake's configuration, so that nothing set there
         // survives.
         c.SSL().SetNumeroSerie("");
         c.SSL().SetArquivoPFX("");
         c.SSL().SetDadosPFX("");
         c.SSL().SetURLPFX("");
       },
       "o certificado digital não pôde ser carregado"},
      {"sem schemas",
       [this](::nfe::TFiscalNFe& c) {
         ::nfe::teste::ConfigurarCertificado(c);
         // The certificate is in order in this case, which leaves the schemas as the only cause.
         // Their path is changed last, so the calls before it cannot put a good one back.
         fake_.Configurar(c);
         c.Configuracoes().Arquivos().SetPathSchemas("/nao/existe/Schemas");
       },
       "os schemas da NF-e não foram encontrados"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case gets a new window, and its hook is set before show() because the query starts on
    // opening.
    auto form = std::make_unique<TfStatus>(*dm_);
    form->Servico().AposConfigurar = caso.prepara;
    form->SetAcaoAbertura("Status");
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(Filho<QLabel>(*form, "pnlStatus")->text(), QString::fromUtf8("Serviço Inoperante"));
    const QString retorno = Filho<QPlainTextEdit>(*form, "mmoRetornoWS")->toPlainText();
    EXPECT_TRUE(retorno.startsWith(QString::fromUtf8("A consulta não saiu deste computador: ") + QString::fromUtf8(caso.causa)))
        << retorno.toStdString();
    EXPECT_TRUE(retorno.contains(QString::fromUtf8("Configurações › 8.NF-e"))) << retorno.toStdString();
    // The fake is shared by both cases and its count is never reset, so zero here also covers the
    // case before.
    EXPECT_EQ(PedidosStatus(), 0u);
  }
}

TEST_F(DialogosNfeTest, ExportDialogPicksTheTabByKeyAndClosesOnlyAfterAnExport) {
  {
    // Committed before the window opens, so that the export's own reads find both notes.
    db::Transaction t(host_.Conexao());
    exemplo::InsereNotaExportacao(t, {8001, 10, 6, platform::EncodeDateTime(2025, 2, 3), 1, false});
    exemplo::InsereNotaExportacao(t, {8002, 20, 4, platform::EncodeDateTime(2025, 2, 4), 1, true});
    t.Commit();
  }
  ::nfe::testes::PastaTemporaria programa, destino;
  Tfexporta_xml form(*dm_);
  // Given before show(): the folder field starts with the "xml" folder under this one, as checked
  // below.
  form.SetPastaPrograma(programa.Caminho());
  form.show();
  QApplication::processEvents();
  auto* abas = Filho<QTabWidget>(form, "pgcExportacao");
  auto* pasta = Filho<QLineEdit>(form, "dirXML");
  EXPECT_EQ(abas->currentIndex(), 0);
  EXPECT_EQ(abas->tabText(0), QString::fromUtf8("F10 - Por Período"));
  EXPECT_EQ(abas->tabText(1), "F11 - Por intervalo de nota");
  EXPECT_EQ(pasta->text().toStdString(), (programa.Caminho() / "xml").string());

  // The keys go to the form itself, so the shortcuts have to work without the tabs having the
  // focus.
  QTest::keyClick(&form, Qt::Key_F11);
  EXPECT_EQ(abas->currentIndex(), 1);
  QTest::keyClick(&form, Qt::Key_F10);
  EXPECT_EQ(abas->currentIndex(), 0);

  // Enter moves from the first date to the last.
  auto* dataI = Filho<QLineEdit>(form, "edtDataI");
  dataI->setFocus();
  QTest::keyClicks(dataI, "03/02/2025");
  QTest::keyClick(dataI, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Filho<QLineEdit>(form, "edtDataF"));

  // A refused range keeps the dialog open.
  pasta->setText(QString::fromStdString(destino.Caminho().string()));
  // Only the first date was typed, so the period is incomplete. The window must stay open with its
  // alert, as the next steps go on using it.
  QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Informe um intervado de datas Válido !");

  // Changes to the tab of note numbers, so that the same button now exports by range.
  form.MostraNumeros();
  Filho<QLineEdit>(form, "edtRedIni")->setText("10");
  Filho<QLineEdit>(form, "EdtRedFim")->setText("20");
  QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  size_t arquivos = 0;
  // The subfolder is named after the range, 10 to 20. Only two notes exist, so three files mean
  // that one of them leaves more than one file.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(destino.Caminho() / "De_10_a_20")) ++arquivos;
  EXPECT_EQ(arquivos, 3u);
}

// Note containers holding a second entry beside the one the row names (the
// other one last, as the old reader kept the last): the export window
// writes the named entry only; a container without it writes nothing of it
// and the window says which note and which file.
class ExportacaoPelaJanelaTest : public DialogosNfeTest {
 protected:
  // Runs one export by note number in a window of its own. It checks nothing about the outcome:
  // the callers look at the folder and at the host's alerts, which remain after the window is
  // gone.
  void Exporta(const std::filesystem::path& pasta, int de, int ate) {
    Tfexporta_xml form(*dm_);
    form.show();
    QApplication::processEvents();
    Filho<QLineEdit>(form, "dirXML")->setText(QString::fromStdString(pasta.string()));
    form.MostraNumeros();
    Filho<QLineEdit>(form, "edtRedIni")->setText(QString::number(de));
    Filho<QLineEdit>(form, "EdtRedFim")->setText(QString::number(ate));
    QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  }
  // The error code makes a folder that was never created read as empty instead of throwing. The
  // names are sorted because directory order is not fixed.
  static std::vector<std::string> Arquivos(const std::filesystem::path& pasta) {
    std::vector<std::string> nomes;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pasta, ec)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }
};

TEST_F(ExportacaoPelaJanelaTest, WritesOnlyTheEntryTheRowNamesAndAMissingOneIsReported) {
  {
    db::Transaction t(host_.Conexao());
    exemplo::InsereNotaExportacao(t, {8101, 30, 3, platform::EncodeDateTime(2025, 2, 3), 1, false});
    exemplo::InsereNotaExportacao(t, {8102, 31, 3, platform::EncodeDateTime(2025, 2, 3), 1, false});
    // One prepared statement serves both notes: 8101 gets its own file followed by a stranger,
    // 8102 only the stranger.
    db::Statement s(t, "UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID");
    s.Set("XML", db::Binary{shared::ComprimirBytes(
                     {{exemplo::ArquivoExportacao(8101), exemplo::XmlExportacao(8101)}, {"outra-nfe.xml", "<outra/>"}})});
    s.Set("ID", 8101);
    s.Execute();
    s.Set("XML", db::Binary{shared::ComprimirBytes({{"outra-nfe.xml", "<outra/>"}})});
    s.Set("ID", 8102);
    s.Execute();
    t.Commit();
  }
  ::nfe::testes::PastaTemporaria destino;
  Exporta(destino.Caminho(), 30, 30);
  const auto pasta = destino.Caminho() / "De_30_a_30";
  // The last alert is printed on failure, since it is likely to tell why the file is absent.
  ASSERT_EQ(Arquivos(pasta), std::vector<std::string>{exemplo::ArquivoExportacao(8101)})
      << host_.Dialogs().Alertas().back().mensagem;
  std::ifstream arquivo(pasta / exemplo::ArquivoExportacao(8101), std::ios::binary);
  const std::string gravado((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  EXPECT_EQ(gravado, exemplo::XmlExportacao(8101));

  Exporta(destino.Caminho(), 31, 31);
  // Passes whether the folder is empty or was not created; what matters is that the stranger's
  // file was not written in place of the missing one.
  EXPECT_TRUE(Arquivos(destino.Caminho() / "De_31_a_31").empty());
  // The alert names the note by its number, 31, while the file name it quotes is the one belonging
  // to id 8102.
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Nota 31: O XML armazenado da nota não contém o arquivo \"" + exemplo::ArquivoExportacao(8102) + "\".");
}

// Leaves note 951 open and in edit mode before each test, the state in which the window is opened.
// The tests then check that every way out of the window ends that mode.
class InformacaoAdicionalTest : public DialogosNfeTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the module that the lines below use.
    DialogosNfeTest::SetUp();
    exemplo_.NotaRegimeNormal(951);
    dm_->AbreNota(951);
    dm_->StatusNota("Editar");
  }
  // Reads the text from the database file with isql, a separate program, so a value held only in
  // the module's memory cannot satisfy a test. The host lets go of the embedded database during
  // the reading and connects again before returning.
  std::string Gravado() {
    host_.Desconecta();
    // SET BLOB ALL makes isql print the text of the blob; by default it may show only the blob's
    // id.
    const std::string saida = db::testing::RunIsql(
        host_.Banco().File(),
        "SET BLOB ALL;\nSELECT NTFI_INFORMACAO_COMPL FROM NOTAS_FISCAIS WHERE NTFI_ID = 951;\n");
    host_.Reconecta();
    return saida;
  }
};

TEST_F(InformacaoAdicionalTest, TheMemoUpperCasesAndConfirmarStoresIt) {
  Tfinformacaoadicional form(*dm_);
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Informações Complementares"));
  EXPECT_EQ(Filho<QPushButton>(form, "btnOK")->text(), "&Confirmar");
  auto* memo = Filho<QPlainTextEdit>(form, "DBMemo1");
  // The stored text appears as it was saved, with lower case and accent: the cleaning waits for
  // the first change.
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Texto do usuário"));
  form.show();
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  // Typed keys and pasted text go through the same change handler.
  QTest::keyClicks(memo, " entrega ");
  memo->insertPlainText(QString::fromUtf8("às 8h"));
  QTest::keyClick(memo, Qt::Key_Return);
  memo->insertPlainText(QString::fromUtf8("pedido nº 12 <b>"));
  // The first change cleans the whole text, the stored part included. "às 8h" becomes "AS 8H",
  // "nº" becomes "NO", the angle brackets of "<b>" are dropped, and the line break stays.
  EXPECT_EQ(memo->toPlainText(), "TEXTO DO USUARIO ENTREGA AS 8H\nPEDIDO NO 12 B");
  // Rewriting a memo's text can send the cursor back to the start; it has to remain at the end, or
  // the next key would land in the wrong place.
  EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());

  QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(dm_->EmEdicao());
  const std::string gravado = Gravado();
  EXPECT_NE(gravado.find("TEXTO DO USUARIO ENTREGA AS 8H"), std::string::npos) << gravado;
  EXPECT_NE(gravado.find("PEDIDO NO 12 B"), std::string::npos) << gravado;
}

TEST_F(InformacaoAdicionalTest, CancelDropsTheChange) {
  Tfinformacaoadicional form(*dm_);
  form.show();
  auto* memo = Filho<QPlainTextEdit>(form, "DBMemo1");
  memo->setFocus();
  QTest::keyClicks(memo, "outro texto");
  QTest::mouseClick(Filho<QPushButton>(form, "btnCancelar"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(dm_->EmEdicao());
  // Cancelling also restores the row in memory, with its original case, and not only the memo on
  // the screen.
  EXPECT_EQ(dm_->cdsNotaFiscal.Get(0, "NTFI_INFORMACAO_COMPL").AsText(), "Texto do usuário");
  // A later save of the note does not carry the dropped text.
  dm_->StatusNota("Editar");
  dm_->StatusNota("Gravar");
  const std::string gravado = Gravado();
  // The search stops before the accented letter, so the result does not depend on the encoding
  // isql prints in.
  EXPECT_NE(gravado.find("Texto do usu"), std::string::npos) << gravado;
  // Looked for in upper case, because the memo would have changed the typed words before storing
  // them.
  EXPECT_EQ(gravado.find("OUTRO"), std::string::npos) << gravado;
}

TEST_F(InformacaoAdicionalTest, ANoteAuthorisedMeanwhileKeepsItsText) {
  Tfinformacaoadicional form(*dm_);
  form.show();
  auto* memo = Filho<QPlainTextEdit>(form, "DBMemo1");
  memo->setFocus();
  QTest::keyClicks(memo, "outro texto");
  // The transmitter authorises the note while the clerk types.
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3 WHERE NTFI_ID = 951");
  // The status was changed directly in the table, behind the row the module had already loaded, so
  // the refusal has to come from looking at the database again when storing.
  QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  // The confirm button ends in Rejected here, which tells the opener that nothing was stored; edit
  // mode is left all the same.
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(dm_->EmEdicao());
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, kNotaFinalizada);
  const std::string gravado = Gravado();
  EXPECT_NE(gravado.find("Texto do usu"), std::string::npos) << gravado;
  EXPECT_EQ(gravado.find("OUTRO"), std::string::npos) << gravado;
}

// The database refuses the store (a rule of another program's, here a
// trigger): the clerk sees the engine's text and the dialog does not close
// as if the text had been stored.
TEST_F(InformacaoAdicionalTest, ARefusedStoreIsNotReportedAsDone) {
  exemplo_.Executa("CREATE EXCEPTION TESTE_INFO_RECUSADA 'Informação recusada'");
  // Created after SetUp, so the fixture's own writes are not refused, and limited to note 951.
  exemplo_.Executa("CREATE TRIGGER TESTE_RECUSA_INFO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
                   "IF (NEW.NTFI_ID = 951) THEN EXCEPTION TESTE_INFO_RECUSADA; END");
  Tfinformacaoadicional form(*dm_);
  form.show();
  auto* memo = Filho<QPlainTextEdit>(form, "DBMemo1");
  memo->setFocus();
  QTest::keyClicks(memo, "outro texto");
  QTest::mouseClick(Filho<QPushButton>(form, "btnOK"), Qt::LeftButton);
  // The refusal still closes the edit: the result is Rejected and the module is out of edit mode,
  // so the refused text is not left pending.
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(dm_->EmEdicao());
  // Searched for as a part of the message, since the engine puts text of its own around that of
  // the exception.
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("Informação recusada"), std::string::npos)
      << host_.Dialogs().Alertas().back().mensagem;
  const std::string gravado = Gravado();
  EXPECT_EQ(gravado.find("OUTRO TEXTO"), std::string::npos) << gravado;
}

}  // namespace
}  // namespace packages::nfe::ui
