// The main form offscreen on a real embedded database: its controls and
// texts, filtering and marking, sorting, the enabling rules, row colours,
// and a send from the button against the fake authority.
#include "packages/nfe/ui/tf_nfe.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe::ui {
namespace {

class TfNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    form_ = std::make_unique<TfNfe>(host_.Funcoes());
  }
  void Nota(int id, int numero, int situacao) {
    exemplo_.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SITUACAO_NFE, "
                     "NTFI_DEST_NOME) VALUES (:ID, 1, :NUM, :SIT, 'Cliente')",
                     {{"ID", id}, {"NUM", numero}, {"SIT", situacao}});
  }
  QPushButton* Botao(const char* nome) { return form_->findChild<QPushButton*>(nome); }
  // Sends go to the fake authority and DANFEs to PDFs.
  void EmiteContra(::nfe::teste::AutoridadeFiscalFake& fake, DestinoDanfePdf& pdf) {
    form_->Emissao().AposConfigurar = [&fake](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake.Configurar(c);
    };
    form_->Emissao().SetDestinoDanfe(&pdf);
  }
  // The grid's rows as NTFI_NUMERO_NOTA in view order.
  std::vector<int64_t> Numeros() {
    auto* grade = form_->findChild<QTableView*>("grdPedidos");
    std::vector<int64_t> numeros;
    const int coluna = static_cast<int>(form_->Dm().cdsNotaFiscal.FieldIndex("NTFI_NUMERO_NOTA"));
    for (int r = 0; r < grade->model()->rowCount(); ++r) {
      numeros.push_back(grade->model()->index(r, coluna).data().toLongLong());
    }
    return numeros;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  std::unique_ptr<TfNfe> form_;
};

TEST_F(TfNfeTest, ControlsCarryTheirNamesAndTexts) {
  EXPECT_EQ(form_->windowTitle(), "Zozerirorad NF-e");
  const std::pair<const char*, const char*> botoes[] = {
      {"btnEmailNFe", "E-&mail NF-e"},       {"btnSolicitacoes", "Ferramentas"},
      {"btnZozerirorad", "&Status Serviço"}, {"btnEnviarNfe", "&Enviar NF-e"},
      {"btnConsultaNFe", "Consul&ta NF-e"},  {"btnCancelarNfe", "&Cancelar NF-e"},
      {"btnExcluirNfe", "&Excluir NF-e"},    {"btnImprimirDanfe", "Imprimir &Danfe"},
      {"btnFiltrar", "&Filtrar"},            {"btnLimpar", "&Limpar"}};
  for (const auto& [nome, texto] : botoes) {
    ASSERT_NE(Botao(nome), nullptr) << nome;
    EXPECT_EQ(Botao(nome)->text().toStdString(), texto);
  }
  for (const char* nome : {"edtSelecionadas", "edtListaPedidos", "edtNotaFiscal", "edtDesc_Nota"}) {
    EXPECT_NE(form_->findChild<QLineEdit*>(nome), nullptr) << nome;
  }
  EXPECT_NE(form_->findChild<QTableView*>("grdPedidos"), nullptr);
  EXPECT_NE(form_->findChild<QWidget*>("mmoValidacao"), nullptr);
  for (const char* nome : {"tmrFoco", "tmrFechar", "tmrProcessaComandos"}) {
    auto* t = form_->findChild<QTimer*>(nome);
    ASSERT_NE(t, nullptr) << nome;
    EXPECT_EQ(t->interval(), 10);
    EXPECT_FALSE(t->isActive());
  }
  auto* menu = form_->findChild<QMenu*>("pmOpcoes_Notas");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions()[4]->text().toStdString(), "Exportar XML (Selecionados)");
}

TEST_F(TfNfeTest, FilterMarksSortsAndEnablesByStatus) {
  Nota(9001, 801, 0);
  Nota(9002, 803, 0);
  Nota(9003, 802, 3);
  // Waiting notes by default (the dates start empty): two rows, both marked.
  Botao("btnFiltrar")->click();
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.RowCount() >= 2, true);
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text().toInt(),
            static_cast<int>(form_->Dm().cdsNotaFiscal.RowCount()));

  // One chosen note, authorised: loaded alone and marked.
  form_->AddListaNota("802", "Cliente - Filial");
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  Botao("btnFiltrar")->click();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  EXPECT_EQ(form_->Marcadas(), std::vector<size_t>{0});
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text(), "1");
  const QColor cor = form_->CorLinha(0);
  EXPECT_EQ(cor, QColor(0x22, 0x91, 0xFF));  // 16748834 written as BGR

  // Toggling the mark applies the status rules: 3 cancels and prints.
  form_->AlternaMarca(0);
  form_->AlternaMarca(0);
  EXPECT_FALSE(Botao("btnEnviarNfe")->isEnabled());
  EXPECT_TRUE(Botao("btnCancelarNfe")->isEnabled());
  EXPECT_TRUE(Botao("btnImprimirDanfe")->isEnabled());
  form_->SetCertificadoVencido(true);
  form_->HabilitaBotoes(0);
  EXPECT_FALSE(Botao("btnEnviarNfe")->isEnabled());
  EXPECT_FALSE(Botao("btnConsultaNFe")->isEnabled());
  EXPECT_FALSE(Botao("btnZozerirorad")->isEnabled());

  // Three notes by number; title clicks sort ascending, descending, ascending.
  form_->AddListaNota("801", "A");
  form_->AddListaNota("803", "B");
  Botao("btnFiltrar")->click();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 3u);
  const int coluna = static_cast<int>(form_->Dm().cdsNotaFiscal.FieldIndex("NTFI_NUMERO_NOTA"));
  form_->OrdenaPorColuna(coluna);
  EXPECT_EQ(Numeros(), (std::vector<int64_t>{801, 802, 803}));
  form_->OrdenaPorColuna(coluna);
  EXPECT_EQ(Numeros(), (std::vector<int64_t>{803, 802, 801}));
  form_->OrdenaPorColuna(coluna);
  EXPECT_EQ(Numeros(), (std::vector<int64_t>{801, 802, 803}));

  // "Limpar" empties the list; the counter keeps its value.
  const QString contador = form_->findChild<QLineEdit*>("edtSelecionadas")->text();
  Botao("btnLimpar")->click();
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 0u);
  EXPECT_EQ(form_->findChild<QListWidget*>("lstAgrupadoNota")->count(), 0);
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text(), contador);

  // A reload the database refuses says so, and the form carries on.
  host_.Desconecta();
  Botao("btnFiltrar")->click();
  host_.Reconecta();
  const auto alertas = host_.Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  const auto& falha = alertas.back();
  EXPECT_EQ(falha.mensagem.rfind("Erro ao selecionar as notas.\r\n", 0), 0u) << falha.mensagem;
  EXPECT_EQ(falha.tipo, platform::kAlertaErro);
  Botao("btnFiltrar")->click();
  EXPECT_GE(form_->Dm().cdsNotaFiscal.RowCount(), 3u);
}

// The list as the clerk sees it: borderless and maximised, the visible fields
// in their order under their titles, values formatted, the check column first
// and toggled by a click, the legend beside the status choice.
class TfNfeListaTest : public TfNfeTest {};

TEST_F(TfNfeListaTest, GridShowsTheListsFieldsInOrderWithTitlesAndTheCheckColumn) {
  Nota(9101, 811, 0);
  Nota(9102, -1, 0);  // not numbered yet
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_VALOR_NOTA = 1234.5 WHERE NTFI_ID = 9101");
  form_->show();
  EXPECT_TRUE(form_->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(form_->windowFlags() & Qt::FramelessWindowHint);
  // The test notes have no dates: no date bound.
  for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  Botao("btnFiltrar")->click();
  QApplication::processEvents();
  auto* grade = form_->findChild<QTableView*>("grdPedidos");
  const QHeaderView* cab = grade->horizontalHeader();
  std::vector<std::string> titulos;
  for (int v = 0; v < cab->count(); ++v) {
    const int col = cab->logicalIndex(v);
    if (!grade->isColumnHidden(col)) titulos.push_back(grade->model()->headerData(col, Qt::Horizontal).toString().toStdString());
  }
  const std::vector<std::string> esperados = {
      "Selecione", "Situação Nfe", "Nº.  Nota", "Série", "Nº. do Pedido", "Cliente", "Valor Nota", "Data Cadastro",
      "Data Emissão", "Data Saída", "Tipo Nota", "CFOP", "Natureza", "Chave de Acesso", "Chave do Cancelamento",
      "Chave da Nota Devolvida", "Cupom Omie", "Cupom Omie Cancelado", "Lote Omie", "Protocolo do Cancelamento",
      "Recibo do Cancelamento", "Data/Hora do Cancelamento", "Justificativa do Cancelamento"};
  EXPECT_EQ(titulos, esperados);

  const auto& cds = form_->Dm().cdsNotaFiscal;
  size_t linha = 0;
  while (linha < cds.RowCount() && cds.Get(linha, "NTFI_ID").AsInteger() != 9101) ++linha;
  ASSERT_LT(linha, cds.RowCount());
  const int valor = static_cast<int>(cds.FieldIndex("NTFI_VALOR_NOTA"));
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(grade->model());
  const QModelIndex celula = proxy->mapFromSource(proxy->sourceModel()->index(static_cast<int>(linha), valor));
  EXPECT_EQ(celula.data().toString(), "1.234,50");
  // A note without a number yet shows none under "Nº.  Nota" (not "-1").
  const int numero = static_cast<int>(cds.FieldIndex("NTFI_NUMERO_NOTA"));
  for (size_t r = 0; r < cds.RowCount(); ++r) {
    const QModelIndex n = proxy->mapFromSource(proxy->sourceModel()->index(static_cast<int>(r), numero));
    const int64_t id = cds.Get(r, "NTFI_ID").AsInteger();
    EXPECT_EQ(n.data().toString().toStdString(), id == 9101 ? "811" : "") << id;
  }

  // The check column: marked rows show checked; a click on it toggles the mark.
  const int selecao = form_->ColunaSelecao();
  ASSERT_GE(selecao, 0);
  EXPECT_EQ(cab->visualIndex(selecao), 0);
  const QModelIndex marca = proxy->mapFromSource(proxy->sourceModel()->index(static_cast<int>(linha), selecao));
  EXPECT_EQ(marca.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(marca.data().toString(), "");
  grade->scrollTo(marca);
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(marca).center());
  EXPECT_EQ(marca.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // The grid takes the spare height; the legend stands beside the status choice.
  EXPECT_GT(grade->height(), form_->height() / 3);
  for (int i = 0; i < 7; ++i) {
    auto* cor = form_->findChild<QLabel*>(QString("lblCorSituacao%1").arg(i));
    ASSERT_NE(cor, nullptr) << i;
    EXPECT_TRUE(cor->isVisible());
  }
  // "&Nota Fiscal" is the number edit's accelerator, not a shown "&".
  for (QLabel* l : form_->findChildren<QLabel*>()) {
    if (l->text() == "&Nota Fiscal") {
      EXPECT_EQ(l->buddy(), form_->findChild<QLineEdit*>("edtNotaFiscal"));
    }
  }
  form_->close();
}

TEST_F(TfNfeTest, SendButtonAuthorisesTheMarkedNoteAndListsIt) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pasta;
  DestinoDanfePdf pdf(pasta.Caminho().string());
  EmiteContra(fake, pdf);
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 950");
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  form_->AddListaNota("1234", "Cliente Exportador Ltda");
  Botao("btnFiltrar")->click();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  Botao("btnEnviarNfe")->click();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  EXPECT_EQ(form_->Dm().cdsNotaFiscal.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 3);
  EXPECT_EQ(form_->findChild<QListWidget*>("lstAgrupadoNota")->count(), 1);
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtNotaFiscal")->text(), "1234");
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtDesc_Nota")->text(), "Cliente Exportador Ltda");
  EXPECT_EQ(pdf.Impressos().size(), 1u);
}

// The authority holds another version of the note under its key: the send
// and then the query from the window leave the note unauthorised, and the
// clerk reads in a warning and in the note's log that another version was
// authorised, with its protocol.
class OutraVersaoPelaJanelaTest : public TfNfeTest {};

TEST_F(OutraVersaoPelaJanelaTest, SendAndQueryTellTheClerkThatAnotherVersionWasAuthorised) {
  constexpr char kOutraVersao[] = "A SEFAZ autorizou outra versão desta nota";
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pasta;
  DestinoDanfePdf pdf(pasta.Caminho().string());
  EmiteContra(fake, pdf);
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 950");
  form_->show();
  for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  form_->AddListaNota("1234", "Cliente Exportador Ltda");
  Botao("btnFiltrar")->click();
  QApplication::processEvents();
  ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
  ::nfe::teste::Roteiro outra;
  outra.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  fake.ProximaResposta("NFeAutorizacao4", outra);
  Botao("btnEnviarNfe")->click();
  QApplication::processEvents();

  const auto& cds = form_->Dm().cdsNotaFiscal;
  ASSERT_EQ(cds.RowCount(), 1u);
  EXPECT_EQ(cds.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 1);
  const std::string chave = cds.Get(0, "NTFI_CHAVE_ACESSO_NFE").AsText();
  const std::string protocolo = fake.ProtocoloEmitido(chave);
  ASSERT_FALSE(protocolo.empty());
  auto alertas = host_.Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
  EXPECT_NE(alertas.back().mensagem.find(kOutraVersao), std::string::npos) << alertas.back().mensagem;
  EXPECT_NE(alertas.back().mensagem.find("Protocolo: " + protocolo), std::string::npos) << alertas.back().mensagem;
  EXPECT_TRUE(pdf.Impressos().empty());

  // The query meets the same protocol: told again, the note still waits.
  const size_t antes = alertas.size();
  ASSERT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text(), "1");
  ASSERT_TRUE(Botao("btnConsultaNFe")->isEnabled());
  Botao("btnConsultaNFe")->click();
  QApplication::processEvents();
  alertas = host_.Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), antes + 1);
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
  EXPECT_NE(alertas.back().mensagem.find(kOutraVersao), std::string::npos) << alertas.back().mensagem;
  EXPECT_NE(alertas.back().mensagem.find("Chave:     " + chave), std::string::npos) << alertas.back().mensagem;
  ASSERT_EQ(cds.RowCount(), 1u);
  EXPECT_EQ(cds.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 1);
  // The clerk picks the note: its log shows under the grid.
  auto* grade = form_->findChild<QTableView*>("grdPedidos");
  grade->setCurrentIndex(QModelIndex());
  grade->setCurrentIndex(grade->model()->index(0, static_cast<int>(cds.FieldIndex("NTFI_NUMERO_NOTA"))));
  const QString log = form_->findChild<QPlainTextEdit*>("mmoValidacao")->toPlainText();
  EXPECT_TRUE(log.contains(QString::fromUtf8(kOutraVersao))) << log.toStdString();
  EXPECT_TRUE(log.contains(QString::fromStdString(protocolo))) << log.toStdString();
  platform::db::Transaction t(host_.Conexao());
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(0).AsInteger(), 1);
  EXPECT_TRUE(s.Get(1).IsNull() || s.Get(1).AsText().empty());
  t.Commit();
  form_->close();
}

// The list brings only what the grid shows: the current note's log and a
// send still read every column of the note, when they use it.
class TfNfeListaSobDemandaTest : public TfNfeTest {};

TEST_F(TfNfeListaSobDemandaTest, SendFromTheWholeListBuildsTheNoteFromEveryColumn) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pasta;
  DestinoDanfePdf pdf(pasta.Caminho().string());
  EmiteContra(fake, pdf);
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_VALIDACAO = 'registro da nota' "
                   "WHERE NTFI_ID = 950");
  Nota(9301, 931, 3);
  Nota(9302, 932, 4);
  form_->show();
  for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  form_->AddListaNota("1234", "Cliente Exportador Ltda");
  form_->AddListaNota("931", "Cliente");
  form_->AddListaNota("932", "Cliente");
  Botao("btnFiltrar")->click();
  QApplication::processEvents();
  const auto& cds = form_->Dm().cdsNotaFiscal;
  ASSERT_EQ(cds.RowCount(), 3u);
  EXPECT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text(), "1");
  size_t linha = 0;
  while (linha < cds.RowCount() && cds.Get(linha, "NTFI_ID").AsInteger() != 950) ++linha;
  ASSERT_LT(linha, cds.RowCount());

  // Written after the list was read: the text the note is built with.
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_INFORMACAO_COMPL = 'Entrega pela doca 3' WHERE NTFI_ID = 950");
  auto* grade = form_->findChild<QTableView*>("grdPedidos");
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(grade->model());
  const int numero = static_cast<int>(cds.FieldIndex("NTFI_NUMERO_NOTA"));
  grade->setCurrentIndex(proxy->mapFromSource(proxy->sourceModel()->index(static_cast<int>(linha + 1) % 3, numero)));
  grade->setCurrentIndex(proxy->mapFromSource(proxy->sourceModel()->index(static_cast<int>(linha), numero)));
  EXPECT_EQ(form_->findChild<QPlainTextEdit*>("mmoValidacao")->toPlainText(), "registro da nota");

  Botao("btnEnviarNfe")->click();
  ASSERT_EQ(cds.RowCount(), 1u);
  EXPECT_EQ(cds.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 3);
  EXPECT_EQ(pdf.Impressos().size(), 1u);
  platform::db::Transaction t(host_.Conexao());
  platform::db::Statement s(t, "SELECT NTFI_XML, NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(1).AsInteger(), 3);
  const auto entradas = shared::DescomprimirBytes(s.Get(0).AsBinary().bytes);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("Entrega pela doca 3"), std::string::npos);
  EXPECT_NE(entradas[0].data.find("<dest>"), std::string::npos);
  t.Commit();
}


// The answer to a send is lost on its way back, the authority having
// authorised the note, and the clerk sends it again (what the note's log
// invites) once the failed attempt has moved the note's emission time on.
// The note is asked about by its key first and stored as authorised from
// that answer, with the very version the authority holds: it is neither
// built nor stored over nor sent a second time.
class RespostaPerdidaPelaJanelaTest : public TfNfeTest {
 protected:
  // The stored container's note and the digest it was signed with.
  std::pair<std::string, std::string> NotaGuardada() {
    platform::db::Transaction t(host_.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    const auto entradas = shared::DescomprimirBytes(s.Get(0).AsBinary().bytes);
    t.Commit();
    if (entradas.size() != 1) return {};
    const std::string& xml = entradas[0].data;
    const size_t abre = xml.find("<DigestValue>");
    const size_t fecha = xml.find("</DigestValue>");
    if (abre == std::string::npos || fecha == std::string::npos) return {xml, {}};
    return {xml, xml.substr(abre + 13, fecha - abre - 13)};
  }
  size_t Autorizacoes(const ::nfe::teste::AutoridadeFiscalFake& fake) {
    size_t n = 0;
    for (const auto& p : fake.Pedidos()) n += p.servico == "NFeAutorizacao4";
    return n;
  }
};

TEST_F(RespostaPerdidaPelaJanelaTest, SendingAgainStoresTheAuthorisationTheAuthorityHoldsWithoutResending) {
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pasta;
  DestinoDanfePdf pdf(pasta.Caminho().string());
  EmiteContra(fake, pdf);
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1 WHERE NTFI_ID = 950");
  form_->show();
  for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  form_->findChild<QButtonGroup*>()->button(7)->setChecked(true);
  form_->AddListaNota("1234", "Cliente Exportador Ltda");
  Botao("btnFiltrar")->click();
  QApplication::processEvents();
  const auto& cds = form_->Dm().cdsNotaFiscal;
  ASSERT_EQ(cds.RowCount(), 1u);
  // Authorised, its answer lost after a while (a slow network that gives up):
  // the attempt ends in a later second than the note's emission time.
  ::nfe::teste::Roteiro perdida;
  perdida.perderResposta = true;
  perdida.atraso = std::chrono::milliseconds(1500);
  fake.ProximaResposta("NFeAutorizacao4", perdida);
  Botao("btnEnviarNfe")->click();
  QApplication::processEvents();
  ASSERT_EQ(cds.RowCount(), 1u);
  EXPECT_EQ(cds.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 1);
  const std::string chave = cds.Get(0, "NTFI_CHAVE_ACESSO_NFE").AsText();
  const std::string protocolo = fake.ProtocoloEmitido(chave);
  ASSERT_FALSE(protocolo.empty()) << "the authority holds the note";
  const std::string enviada = NotaGuardada().second;
  ASSERT_FALSE(enviada.empty());
  ASSERT_EQ(Autorizacoes(fake), 1u);
  EXPECT_TRUE(pdf.Impressos().empty());

  ASSERT_EQ(form_->findChild<QLineEdit*>("edtSelecionadas")->text(), "1");
  Botao("btnEnviarNfe")->click();
  QApplication::processEvents();
  ASSERT_EQ(cds.RowCount(), 1u);
  EXPECT_EQ(cds.Get(0, "NTFI_SITUACAO_NFE").AsInteger(), 3);
  EXPECT_EQ(Autorizacoes(fake), 1u) << "the note was sent a second time";
  platform::db::Transaction t(host_.Conexao());
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(0).AsInteger(), 3);
  EXPECT_EQ(platform::TrimSpaceCopy(s.Get(1).IsNull() ? std::string() : s.Get(1).AsText()), protocolo);
  t.Commit();
  // The stored note is the version the authority authorised, with its protocol.
  const auto [xml, digest] = NotaGuardada();
  EXPECT_EQ(digest, enviada);
  EXPECT_NE(xml.find("<nfeProc"), std::string::npos);
  EXPECT_NE(xml.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
  EXPECT_EQ(pdf.Impressos().size(), 1u);
  form_->close();
}

}  // namespace
}  // namespace packages::nfe::ui
