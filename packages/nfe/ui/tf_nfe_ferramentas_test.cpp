// The main form offscreen on a real embedded database: the note-number
// filter and its keys, the tool menu's rules and the frames its dialogs run
// in, the hidden "Xml"/"Pdf" buttons, and the DANFE on the printer path
// (with its preview) after a send against the fake authority.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "platform/core/ascii_text.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/destino_danfe_impressora.h"
#include "packages/nfe/ui/tf_cancelamento.h"
#include "packages/nfe/ui/tf_exclusao.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/testing/previa_impressao.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe::ui {
namespace {

// Closes the first visible dialog of type D once it shows; true when one did.
template <typename D>
bool FechaAoAbrir(const std::function<void()>& abre) {
  bool visto = false;
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = dynamic_cast<D*>(w); d != nullptr && d->isVisible()) {
        visto = true;
        d->reject();
      }
    }
  });
  QTimer guarda;
  guarda.setSingleShot(true);
  QObject::connect(&guarda, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
    }
  });
  guarda.start(10000);
  abre();
  return visto;
}

class TfNfeFerramentasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    form_ = std::make_unique<TfNfe>(host_.Funcoes());
    // A dialog nobody expected fails the test instead of waiting forever.
    QObject::connect(&vigia_, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) {
          ADD_FAILURE() << "dialog left open: " << d->metaObject()->className();
          d->reject();
        }
      }
    });
    vigia_.start(30000);
  }
  void Nota(int id, int numero, int situacao, const char* cliente = "Cliente") {
    exemplo_.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SITUACAO_NFE, "
                     "NTFI_DEST_NOME, NTFI_DTA_CADASTRO) VALUES (:ID, 1, :NUM, :SIT, :NOME, CURRENT_TIMESTAMP)",
                     {{"ID", id}, {"NUM", numero}, {"SIT", situacao}, {"NOME", cliente}});
  }
  // Lists exactly the given notes (all statuses).
  void Lista(std::initializer_list<const char*> numeros) {
    form_->LimparFiltro();
    for (const char* n : numeros) form_->AddListaNota(n, "x");
    Botao("btnFiltrar")->click();
  }
  QPushButton* Botao(const char* nome) { return form_->findChild<QPushButton*>(nome); }
  QLineEdit* Edit(const char* nome) { return form_->findChild<QLineEdit*>(nome); }
  std::vector<std::string> Entradas() {
    std::vector<std::string> e;
    auto* lista = form_->findChild<QListWidget*>("lstAgrupadoNota");
    for (int i = 0; i < lista->count(); ++i) e.push_back(lista->item(i)->text().toStdString());
    return e;
  }
  std::string UltimoAlerta() {
    const auto a = host_.Dialogs().Alertas();
    return a.empty() ? std::string() : a.back().mensagem;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  std::unique_ptr<TfNfe> form_;
  QTimer vigia_;
};

TEST_F(TfNfeFerramentasTest, NumberEditTakesDigitsAddsFoundNotesLooksUpAndClosesOnEsc) {
  Nota(9001, 801, 0, "Cliente A - Filial");
  Nota(9002, 802, 3, "Cliente B");
  QLineEdit* numero = Edit("edtNotaFiscal");
  form_->show();
  numero->setFocus();

  QTest::keyClicks(numero, "8x0-1");
  EXPECT_EQ(numero->text(), "801");
  QTest::keyClick(numero, Qt::Key_Return);
  EXPECT_EQ(Entradas(), std::vector<std::string>{"801 - Cliente A - Filial"});
  EXPECT_EQ(numero->text(), "");
  EXPECT_EQ(Edit("edtDesc_Nota")->text(), "");

  // A number no note carries adds nothing; the edits are emptied.
  QTest::keyClicks(numero, "999");
  QTest::keyClick(numero, Qt::Key_Return);
  EXPECT_EQ(Entradas().size(), 1u);
  EXPECT_EQ(numero->text(), "");

  // Alt+Down: the clerk picks note 802 in the search window, which reads
  // each note's number, series, customer, registration day and situation.
  std::vector<std::string> titulos;
  std::string situacao802;
  host_.Funcoes().OnEscolheRegistro = [&](const platform::db::DataSet& ds) -> std::optional<size_t> {
    for (const auto& d : ds.FieldDisplays()) titulos.push_back(d.title);
    for (size_t r = 0; r < ds.RowCount(); ++r) {
      if (ds.Get(r, "NTFI_NUMERO_NOTA").AsInteger() != 802) continue;
      situacao802 = std::string(platform::TrimSpace(ds.Get(r, "SITUACAO_NOTA").AsText()));
      return r;
    }
    return std::nullopt;
  };
  QTest::keyClick(numero, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(numero->text(), "802");
  EXPECT_EQ(Edit("edtDesc_Nota")->text(), "Cliente B");
  EXPECT_EQ(titulos, (std::vector<std::string>{"Número", "Série", "Destinatário", "Data Cadastro", "Situação"}));
  EXPECT_EQ(situacao802, "Transmitida");
  EXPECT_TRUE(form_->BuscaNota().Modificado());
  Botao("btnAdic_Nota")->click();
  EXPECT_EQ(Entradas(), (std::vector<std::string>{"801 - Cliente A - Filial", "802 - Cliente B"}));
  // Entries already there are not repeated; "+" without a number warns.
  QTest::keyClicks(numero, "801");
  QTest::keyClick(numero, Qt::Key_Enter);
  EXPECT_EQ(Entradas().size(), 2u);
  Botao("btnAdic_Nota")->click();
  EXPECT_EQ(UltimoAlerta(), "Informe uma Nota a ser atribuido à lista.");

  // The chosen entries filter the list; a name holding "-" keeps its number.
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  Botao("btnFiltrar")->click();
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 2u);

  // Delete in the chosen-note list takes the selected entry out.
  auto* lista = form_->findChild<QListWidget*>("lstAgrupadoNota");
  lista->setCurrentRow(0);
  QTest::keyClick(lista, Qt::Key_Delete);
  EXPECT_EQ(Entradas(), std::vector<std::string>{"802 - Cliente B"});

  ASSERT_TRUE(form_->isVisible());
  QTest::keyClick(numero, Qt::Key_Escape);
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(TfNfeFerramentasTest, ToolMenuEnablesByStatusAndRunsEachDialogInItsFrame) {
  struct Regra {
    bool aberta, vazia;
    int situacao;
    EstadoFerramentas esperado;
  };
  const Regra regras[] = {
      {false, false, 0, {false, false}}, {true, true, -1, {false, false}}, {true, false, 0, {true, false}},
      {true, false, 1, {true, false}},   {true, false, 3, {false, true}},  {true, false, 4, {false, false}},
      {true, false, 5, {true, false}},   {true, false, 6, {true, true}},
  };
  for (const Regra& r : regras) {
    EXPECT_EQ(RegrasFerramentas(r.aberta, r.vazia, r.situacao), r.esperado) << r.aberta << r.vazia << r.situacao;
  }

  // The menu in order, with its separators.
  auto* menu = form_->findChild<QMenu*>("pmOpcoes_Notas");
  std::vector<std::string> textos;
  for (QAction* a : menu->actions()) textos.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(textos, (std::vector<std::string>{
                        "Ativar/Desativar Contingência", "Inutilização de Número de Notas", "-",
                        "Exportação de XML (Periodo/Número)", "Exportar XML (Selecionados)", "-",
                        "Nova Carta de Correção", "Imprimir Carta de Correção", "Exportar Xml Carta de Correção", "-",
                        "Consultar Notas Emitidas Para Meu CNPJ", "-", "Alterar Informações Adicionais", "-",
                        "Relatório Gerencial Nfe"}));

  MenuFerramentas& f = form_->Ferramentas();
  std::vector<std::string> abertos;
  const auto abre = [&](const char* nome) { return [&abertos, nome](TfNfe&) { abertos.push_back(nome); }; };
  for (const char* carta : {"Nova Carta de Correção", "Imprimir Carta de Correção", "Exportar Xml Carta de Correção"}) {
    f.Liga(carta, abre(carta));
  }
  const char* info = "Alterar Informações Adicionais";
  f.Liga(info, abre(info));

  // List closed: none of the note's entries.
  f.AplicaRegras();
  EXPECT_FALSE(f.Acao("Nova Carta de Correção")->isEnabled());
  EXPECT_FALSE(f.Acao(info)->isEnabled());

  Nota(9001, 801, 3);
  Nota(9002, 802, 0);
  Lista({"801"});
  f.AplicaRegras();
  EXPECT_TRUE(f.Acao("Exportar Xml Carta de Correção")->isEnabled());
  EXPECT_FALSE(f.Acao(info)->isEnabled());

  // Correction letters: up to nineteen a new one opens, at twenty the alert;
  // the twenty are still printed and saved.
  for (int i = 1; i <= 19; ++i) {
    exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID) "
                     "VALUES (:ID, 1, 9001, 1)",
                     {{"ID", i}});
  }
  f.Acao("Nova Carta de Correção")->trigger();
  EXPECT_EQ(abertos, std::vector<std::string>{"Nova Carta de Correção"});
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID) "
                   "VALUES (20, 1, 9001, 1)");
  const size_t alertasAntes = host_.Dialogs().Alertas().size();
  f.Acao("Imprimir Carta de Correção")->trigger();
  f.Acao("Exportar Xml Carta de Correção")->trigger();
  EXPECT_EQ(abertos, (std::vector<std::string>{"Nova Carta de Correção", "Imprimir Carta de Correção",
                                               "Exportar Xml Carta de Correção"}));
  EXPECT_EQ(host_.Dialogs().Alertas().size(), alertasAntes);
  f.Acao("Nova Carta de Correção")->trigger();
  EXPECT_EQ(abertos.size(), 3u);
  EXPECT_EQ(UltimoAlerta(), "Limite de vinte cartas de correção por nota fiscal atingido!");

  // Additional information: refused for an authorised note...
  f.Executa(info);
  EXPECT_EQ(UltimoAlerta(), "Não e possível alterar a mensagem para notas com status autorizadas ou canceladas. ");
  EXPECT_EQ(abertos.size(), 3u);
  // ...asked first for a waiting one: No keeps it closed, Yes opens it with
  // the note in edit, and the dialog's failure is swallowed.
  Lista({"802"});
  f.AplicaRegras();
  EXPECT_TRUE(f.Acao(info)->isEnabled());
  EXPECT_FALSE(f.Acao("Nova Carta de Correção")->isEnabled());
  host_.Dialogs().QueueAnswer(platform::kMrNo);
  f.Executa(info);
  EXPECT_EQ(UltimoAlerta(),
            "A alteração da mensagem padrão, em informações complementares, pode acarretar problemas com o "
            "fisco.\rDeseja Continuar ?");
  EXPECT_EQ(abertos.size(), 3u);
  bool emEdicao = false;
  f.Liga(info, [&](TfNfe& form) {
    emEdicao = form.Dm().EmEdicao();
    throw std::runtime_error("falhou");
  });
  const size_t alertas = host_.Dialogs().Alertas().size();
  f.Acao(info)->trigger();
  EXPECT_TRUE(emEdicao);
  EXPECT_EQ(host_.Dialogs().Alertas().size(), alertas + 1);  // the question only

  // A dialog that disables the panel (filters, both bars, the frozen list)
  // gets it back enabled, also when it fails; the period export reloads the
  // list afterwards, also when it fails.
  auto painelDesligado = [&](TfNfe& form) {
    for (const char* nome : {"pnlFiltro", "btnEnviarNfe", "btnEmailNFe", "btnFiltrar", "grdPedidos"}) {
      auto* w = form.findChild<QWidget*>(nome);
      if (w == nullptr || w->isEnabled()) return false;
    }
    return !form.grdBasico()->updatesEnabled();
  };
  bool desabilitado = false;
  f.Liga("Ativar/Desativar Contingência", [&](TfNfe& form) {
    {
      TfNfe::PainelDesabilitado dentro(form);  // a nested scope leaves it off
    }
    desabilitado = painelDesligado(form);
    throw std::runtime_error("falhou");
  });
  f.Acao("Ativar/Desativar Contingência")->trigger();
  EXPECT_TRUE(desabilitado);
  EXPECT_TRUE(form_->PainelHabilitado());
  EXPECT_TRUE(Botao("btnEnviarNfe")->isEnabled());
  EXPECT_TRUE(form_->grdBasico()->isEnabled());
  EXPECT_TRUE(form_->grdBasico()->updatesEnabled());
  f.Liga("Exportação de XML (Periodo/Número)", [&](TfNfe&) {
    Nota(9003, 802, 0);
    throw std::runtime_error("Falha na exportação");
  });
  f.Acao("Exportação de XML (Periodo/Número)")->trigger();
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 2u);
  EXPECT_EQ(UltimoAlerta(), "Falha na exportação");

  // "&Status Serviço" opens its dialog with the form disabled; an expired
  // certificate takes the voiding entry away even with its dialog there.
  desabilitado = false;
  f.Liga("&Status Serviço", [&](TfNfe& form) { desabilitado = painelDesligado(form); });
  Botao("btnZozerirorad")->click();
  EXPECT_TRUE(desabilitado);
  f.Liga("Inutilização de Número de Notas", abre("Inutilização"));
  form_->HabilitaBotoes(0);
  EXPECT_TRUE(f.Acao("Inutilização de Número de Notas")->isEnabled());
  form_->SetCertificadoVencido(true);
  form_->HabilitaBotoes(0);
  EXPECT_FALSE(f.Acao("Inutilização de Número de Notas")->isEnabled());
  EXPECT_FALSE(Botao("btnZozerirorad")->isEnabled());

  // "&Cancelar NF-e" opens the cancellation dialog over the marked notes;
  // without a mark it only says so.
  form_->SetCertificadoVencido(false);
  form_->HabilitaBotoes(3);
  Lista({"801"});
  EXPECT_TRUE(FechaAoAbrir<TfCancelamento>([&] { Botao("btnCancelarNfe")->click(); }));
  EXPECT_EQ(form_->Marcadas(), std::vector<size_t>{0});
  form_->AlternaMarca(0);
  Botao("btnCancelarNfe")->click();
  EXPECT_EQ(UltimoAlerta(), "Nenhuma Nota Fiscal foi selecionada");

  // The management report loads its package with the module's own loader
  // (opened, shown and unloaded in packages_nfe_ui_test); an installation
  // without it is told so.
  const size_t pedidas = host_.Funcoes().RotinasPedidas().size();
  form_->Relatorio().registro = &host_.Registry();
  form_->Relatorio().pastaInstalacao = std::filesystem::path(host_.Banco().File()).parent_path();
  f.Acao("Relatório Gerencial Nfe")->trigger();
  EXPECT_EQ(UltimoAlerta(), "Erro no processo de abertura do formulário.\r[arquivo " +
                                (form_->Relatorio().pastaInstalacao / "bpl" / "libnfesummary.so").string() +
                                " não encontrado]");
  EXPECT_EQ(host_.Funcoes().RotinasPedidas().size(), pedidas);
}

TEST_F(TfNfeFerramentasTest, DeleteButtonRefusesWhatItCannotDeleteAndOpensTheDialogForOneWaitingNote) {
  Nota(9001, 801, 0);
  Nota(9002, 802, 0);
  Nota(9003, 803, 3);
  QPushButton* excluir = Botao("btnExcluirNfe");
  struct Caso {
    std::initializer_list<const char*> notas;
    int formaEmissao;
    const char* alerta;
  };
  const Caso casos[] = {
      {{"801", "802"}, 1, "Selecione apenas uma nota para excluir."},
      {{"803"}, 1, "Não é possível excluir notas Canceladas, Transmitidas ou Rejeitadas."},
      {{"802"}, 6, "O Sistema esta em modo contingência"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.alerta);
    exemplo_.Executa("UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = " + std::to_string(c.formaEmissao) +
                     " WHERE CNFE_EMPR_ID = 1");
    Lista(c.notas);
    excluir->click();
    EXPECT_EQ(UltimoAlerta(), c.alerta);
  }
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = 1 WHERE CNFE_EMPR_ID = 1");
  EXPECT_TRUE(FechaAoAbrir<Tfexclusao>([&] { excluir->click(); }));
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  form_->AlternaMarca(0);
  excluir->click();
  EXPECT_EQ(UltimoAlerta(), "Nenhuma Nota Fiscal foi selecionada.");
}

TEST_F(TfNfeFerramentasTest, DanfeGoesToThePrinterThroughThePreviewAndTheHiddenButtonsWriteTheFiles) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  form_->Emissao().AposConfigurar = [&](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake.Configurar(c);
  };
  ::nfe::testes::PastaTemporaria pasta;
  const std::string pdf = (pasta.Caminho() / "impressora.pdf").string();
  int impressoras = 0;
  DestinoDanfeImpressora impressora(true);
  impressora.PrepararImpressora = [&](QPrinter& p) {
    ++impressoras;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
  };
  form_->Emissao().SetDestinoDanfe(&impressora);
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 950");
  Lista({"1234"});
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);

  // The send pass prints on the printer; the clerk closes the preview.
  platform::testing::AoAbrirPrevia(false);
  Botao("btnEnviarNfe")->click();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 3);
  EXPECT_EQ(impressoras, 1);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  const auto log = [&] { return form_->Dm().cdsNotaFiscal.Get(0, "NTFI_VALIDACAO").AsText(); };
  EXPECT_NE(log().find("Danfe não impresso\r\nImpressão cancelada pelo usuário."), std::string::npos) << log();

  // "Imprimir Danfe": printed from the preview.
  platform::testing::AoAbrirPrevia(true);
  Botao("btnImprimirDanfe")->click();
  EXPECT_EQ(impressoras, 2);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  Botao("btnFiltrar")->click();
  EXPECT_EQ(log().find("\r\nDanfe impresso\r\n"), log().find("\r\n")) << log();

  // "Selecionadas" double-clicked shows "Xml" and "Pdf"; each writes the
  // note's file into the temporary folder and shows that folder.
  auto* xml = Botao("btnXML");
  EXPECT_TRUE(xml->isHidden());
  QTest::mouseDClick(form_->findChild<QLabel*>("lblSelecao"), Qt::LeftButton);
  EXPECT_FALSE(xml->isHidden());
  EXPECT_FALSE(Botao("btnPDF")->isHidden());
  const std::string chave = form_->Dm().cdsNotaFiscal.Get(0, "NTFI_CHAVE_ACESSO_NFE").AsText();
  host_.Perguntas().QueueAnswer(std::nullopt);
  xml->click();
  host_.Perguntas().QueueAnswer(std::nullopt);
  Botao("btnPDF")->click();
  const auto perguntas = host_.Perguntas().Perguntas();
  ASSERT_EQ(perguntas.size(), 2u);
  EXPECT_EQ(perguntas[0].titulo, "XML gerado");
  EXPECT_EQ(perguntas[1].titulo, "PDF gerado");
  EXPECT_EQ(perguntas[1].texto, "Local");
  const std::string temp = form_->Dm().GetTempDir();
  EXPECT_TRUE(std::filesystem::exists(temp + chave + "-nfe.xml"));
  EXPECT_TRUE(std::filesystem::exists(temp + chave + "-nfe.pdf"));
  QTest::mouseDClick(form_->findChild<QLabel*>("lblSelecao"), Qt::LeftButton);
  EXPECT_TRUE(xml->isHidden());

  // Without a marked note the buttons only say so.
  form_->AlternaMarca(0);
  xml->click();
  EXPECT_EQ(UltimoAlerta(), "Nenhuma Nota Fiscal foi selecionada");
}

// A sent note worked on from the buttons: printing says what did not come
// out (no printer on the workstation, nothing authorised among the marked)
// and where the PDF files went; the query keeps the note current with what
// it found; the e-mail refuses incomplete settings, sends nothing on Cancel
// and cuts the record's texts by characters.
TEST_F(TfNfeFerramentasTest, ButtonsOnASentNoteSayWhatTheyDidAndKeepItCurrent) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  form_->Emissao().AposConfigurar = [&](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake.Configurar(c);
  };
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 950");
  Nota(951, 1235, 0);
  Lista({"1234"});
  Botao("btnEnviarNfe")->click();
  Lista({"1234", "1235"});
  const auto& notas = form_->Dm().cdsNotaFiscal;
  ASSERT_EQ(notas.RowCount(), 2u);
  const size_t enviada = notas.Get(0, "NTFI_ID").AsInteger() == 950 ? 0 : 1;
  ASSERT_EQ(notas.Get(enviada, "NTFI_SITUACAO_NFE").AsInteger(), 3);
  const size_t aguardando = 1 - enviada;
  // The list marks the waiting note; the buttons follow the last row clicked.
  ASSERT_EQ(form_->Marcadas(), std::vector<size_t>{aguardando});

  // No printer and no PDF folder: said, with where to fix it.
  form_->AlternaMarca(aguardando);
  form_->AlternaMarca(enviada);
  Botao("btnImprimirDanfe")->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, platform::kAlertaAviso);
  EXPECT_EQ(UltimoAlerta().rfind("Danfe não impresso:\r\nNota 1234: Nenhuma impressora instalada neste computador.", 0),
            0u)
      << UltimoAlerta();
  // Only a waiting note marked: nothing to print, and said so.
  form_->AlternaMarca(aguardando);
  form_->AlternaMarca(enviada);
  Botao("btnImprimirDanfe")->click();
  EXPECT_EQ(UltimoAlerta(), "Nenhuma das notas selecionadas foi impressa: o Danfe é impresso só para notas "
                            "autorizadas ou em contingência.");
  // A workstation printing to PDF is told where the file is.
  ::nfe::testes::PastaTemporaria pasta;
  form_->UsaPastaPdf(pasta.Caminho().string() + "/");
  form_->AlternaMarca(enviada);
  Botao("btnImprimirDanfe")->click();
  const std::string chave = notas.Get(enviada, "NTFI_CHAVE_ACESSO_NFE").AsText();
  const std::string pdf = (pasta.Caminho() / (chave + "-nfe.pdf")).string();
  EXPECT_EQ(UltimoAlerta(), "Danfe gravado em PDF:\r\n" + pdf);
  EXPECT_TRUE(std::filesystem::exists(pdf));

  // The query: the note the clerk was on stays current, its memo showing
  // the result.
  form_->AlternaMarca(aguardando);
  form_->MostraLogDaNota(950);
  Botao("btnConsultaNFe")->click();
  const QString memo = form_->findChild<QPlainTextEdit*>("mmoValidacao")->toPlainText();
  EXPECT_TRUE(memo.startsWith(QString::fromUtf8("["))) << memo.toStdString();
  EXPECT_TRUE(memo.contains("Consulta NF-e Realizada com Sucesso")) << memo.toStdString();
  const QModelIndex atual = form_->grdBasico()->currentIndex();
  ASSERT_TRUE(atual.isValid());

  // E-mail: incomplete settings refused with the field to fill.
  form_->LimparFiltro();
  form_->AddListaNota("1234", "x");
  Botao("btnFiltrar")->click();
  ASSERT_EQ(form_->Marcadas(), std::vector<size_t>{0});
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_SMTP = '  ', CNFE_EMAIL_PORTA = 25, CNFE_EMAIL_USUARIO = 'nfe', "
                   "CNFE_EMAIL_SENHA = 'segredo', CNFE_EMAIL = 'emitente@loja.com.br', CNFE_EMAIL_COPIA_EMITENTE = 0, "
                   "CNFE_EMAIL_TIPO_ANEXO = 0 WHERE CNFE_EMPR_ID = 1");
  std::vector<mailreport::PedidoEmail> pedidos;
  form_->Email().EnviaPedido = [&](const mailreport::PedidoEmail& p) { pedidos.push_back(p); };
  Botao("btnEmailNFe")->click();
  EXPECT_EQ(UltimoAlerta(), "Não é possível enviar e-mail\r\nConfigurações de E-mail incompletos");
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_SMTP = 'smtp.loja.com.br', CNFE_EMAIL = ' ' WHERE CNFE_EMPR_ID = 1");
  Botao("btnEmailNFe")->click();
  EXPECT_EQ(UltimoAlerta(),
            "Não é possível enviar e-mail\r\nPreencha nas configurações da nota fiscal o e-mail do emitente.");
  // Cancel in the prompt: nothing sent, nothing said.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL = 'emitente@loja.com.br' WHERE CNFE_EMPR_ID = 1");
  const size_t alertas = host_.Dialogs().Alertas().size();
  host_.Perguntas().QueueAnswer(std::nullopt);
  Botao("btnEmailNFe")->click();
  EXPECT_TRUE(pedidos.empty());
  EXPECT_EQ(host_.Dialogs().Alertas().size(), alertas);
  // Texts at the record's limits keep whole characters: 150 in the
  // subject, 100 in the recipients.
  std::string acentos;
  for (int i = 0; i < 90; ++i) acentos += "ã";
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_EMAIL_ASSUNTO = :A WHERE CNFE_EMPR_ID = 1",
                   {{"A", acentos + std::string(65, 'a')}});
  const std::string para = std::string(99, 'a') + "é@loja.com.br";
  host_.Perguntas().QueueAnswer(para);
  Botao("btnEmailNFe")->click();
  ASSERT_EQ(pedidos.size(), 1u) << UltimoAlerta();
  EXPECT_EQ(pedidos[0].assunto, acentos + std::string(60, 'a'));
  EXPECT_EQ(pedidos[0].destinatarios, std::string(99, 'a') + "é");

  // "Exportar XML (Selecionados)" writes the stored XML into the folder the
  // clerk picks, named with or without the final "/".
  const std::string guardado = [&] {
    const auto entradas = shared::DescomprimirBytes(notas.Get(0, "NTFI_XML").AsBinary().bytes);
    return entradas.empty() ? std::string() : entradas[0].data;
  }();
  for (const char* barra : {"", "/"}) {
    SCOPED_TRACE(barra);
    ::nfe::testes::PastaTemporaria destino;
    host_.Perguntas().QueueAnswer(destino.Caminho().string() + barra);
    form_->Ferramentas().Executa("Exportar XML (Selecionados)");
    EXPECT_EQ(UltimoAlerta(), "XML Exportado com sucesso!");
    EXPECT_EQ(shared::ReadFileBytes(destino.Caminho() / (chave + "-nfe.xml")), guardado);
  }
}

}  // namespace
}  // namespace packages::nfe::ui
