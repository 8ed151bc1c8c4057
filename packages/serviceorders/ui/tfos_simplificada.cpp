/*
 * Builds the service-order list window and turns its filter panel, buttons and menus into list
 * readings, edits, cancellations and invoice requests. The readings meet in Lista, which runs the
 * query through the data module, remembers the filter that was used and binds the grid again with
 * its columns. Actions on an order take the row given by Atual, hand its id to the cancellation or
 * invoice object and then list again, usually with that order alone. The constructor fills the
 * phase list and makes the first reading, so FormShow only has to choose between interactive use,
 * a caller's command and closing for want of a type 0 phase.
 */
#include "packages/serviceorders/ui/data_opcional.h"
#include "packages/serviceorders/ui/tfos_simplificada.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "packages/common/ui/alt_baixo.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/filtro_os.h"
#include "packages/serviceorders/ui/cores_os.h"
#include "packages/serviceorders/ui/tfcad_cliente_os.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"
#include "packages/serviceorders/ui/tfemissao_notafiscal.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/serviceorders/ui/tfencerramento.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;

namespace {

// Gives the four period fields one construction. Their values are later read with DataDigitada and
// emptied with LimpaData, so a date field added to the filter should go through here too.
QDateEdit* Data(QWidget* pai, const char* nome) {
  QDateEdit* d = DataOpcional(pai, nome);
  d->setCalendarPopup(true);
  return d;
}

}  // namespace

// The order of construction matters: the data module comes before the objects that hold it, and
// the phase list is filled before the first reading, which takes its phase condition from the
// boxes checked there.
TfOs_Simplificada::TfOs_Simplificada(QWidget* mainForm)
    : TfBasico(nullptr),
      f_(packages::ui::FuncBasico(mainForm)),
      mainForm_(mainForm),
      cdsPesq_NrOS_("OS_SIMPLIFICADA", {"OSSP_ID", "OSSP_EMPR_ID"}) {
  cdsPesq_NrOS_.SetFieldDisplays({{"OSSP_NUMERO", "Nr. O.S"}, {"CLIE_RAZAO_SOCIAL", "Cliente"}});
  setObjectName("fOs_Simplificada");
  setWindowTitle("Ordem(ns) de Serviço");
  // Enter here clears the filter of a list not filtered yet (FormKeyPress).
  packages::ui::MarcaEnterProprio(this);
  SetFuncBasico(&f_);
  frmLocalizar().SetCaption("Localizar O.S");
  // The data module must exist first, since the next objects receive it by reference, and the
  // cancellation is built last because it receives all the others. The members are declared in
  // this same order, so destruction runs backwards and none of them outlives what it refers to.
  dm_ = std::make_unique<TdmOs_Simplificada>(f_);
  estoque_ = std::make_unique<EstoqueOS>(*dm_);
  pagamentos_ = std::make_unique<PagamentosOS>(*dm_);
  nota_ = std::make_unique<NotaFiscalOS>(f_);
  cancelamento_ = std::make_unique<CancelamentoOS>(*dm_, *estoque_, *pagamentos_, *nota_);
  // The hook is looked at when a phase has to be chosen, not here, so it can be set after
  // construction. Without it the dialog opens over this form.
  cancelamento_->OnEscolheFase = [this](TdmOs_Simplificada& dm) {
    if (OnEscolheFase) {
      OnEscolheFase(dm);
    } else {
      EscolheFaseComDialogo(dm, true, this);
    }
  };
  nota_->OnEmissao = [this, mainForm](const DadosNotaOS& dados, bool& forcar) {
    return MostraEmissao(mainForm, dados, forcar, &f_);
  };
  // Lets the invoice object narrow the grid to one order. Such a reading also replaces the
  // remembered filter, as every call to Lista does.
  nota_->OnFiltraOS = [this](int64_t id) { Lista(SoAOrdem(id)); };

  panelFiltro_ = new QWidget(this);
  panelFiltro_->setObjectName("panelFiltro");
  auto* painel = new QVBoxLayout(panelFiltro_);
  painel->setContentsMargins(2, 2, 2, 2);
  // Header: the toggle, its hint and the legend of the state colours.
  auto* cabecalho = new QHBoxLayout;
  btnFlat_ = new QToolButton(panelFiltro_);
  btnFlat_->setObjectName("btnFlat");
  lblTexto_ = new QLabel(panelFiltro_);
  lblTexto_->setObjectName("lblTexto");
  cabecalho->addWidget(btnFlat_);
  cabecalho->addWidget(lblTexto_);
  cabecalho->addStretch();
  // The states in the order an order lives them: scheduled, in progress,
  // at the till, closed, cancelled.
  const std::pair<int, const char*> legendas[] = {
      {4, "Agendamento"}, {0, "Andamento"}, {1, "Caixa"}, {2, "Encerrada"}, {3, "Cancelada"}};
  // The state number gives the label both its object name and its colour: 4 becomes lblLegenda4,
  // painted with CorEstadoOS(4). The grid's delegate is built apart from this table, so a new
  // state needs its own entry here.
  for (const auto& [estado, legenda] : legendas) {
    auto* l = new QLabel(legenda, panelFiltro_);
    l->setObjectName(QString("lblLegenda%1").arg(estado));
    l->setAutoFillBackground(true);
    l->setStyleSheet(QString("background-color: %1; color: black; padding: 0 4px;").arg(CorEstadoOS(estado).name()));
    cabecalho->addWidget(l);
  }
  painel->addLayout(cabecalho);
  corpoFiltro_ = new QWidget(panelFiltro_);
  painel->addWidget(corpoFiltro_);
  QWidget* filtro = corpoFiltro_;
  auto* linhas = new QVBoxLayout(filtro);
  linhas->setContentsMargins(0, 0, 0, 0);
  auto* l1 = new QHBoxLayout;
  edtParametros_ = new QLineEdit(filtro);
  edtParametros_->setObjectName("edtParametros");
  // Never shown: it carries the caller's command text, which FormShow acts on and btnFiltrarClick
  // reads for the order id.
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  edtNrOS_ = new QLineEdit(filtro);
  edtNrOS_->setObjectName("edtNrOS");
  edtCod_Clie_ = new QLineEdit(filtro);
  edtCod_Clie_->setObjectName("edtCod_Clie");
  edtCliente_ = new QLineEdit(filtro);
  edtCliente_->setObjectName("edtCliente");
  edtCliente_->setReadOnly(true);
  btnPesqNrOS_ = new QToolButton(filtro);
  btnPesqNrOS_->setObjectName("btnPesqNrOS");
  btnPesqNrOS_->setText("...");
  btnPesq_Clie_ = new QToolButton(filtro);
  btnPesq_Clie_->setObjectName("btnPesq_Clie");
  btnPesq_Clie_->setText("...");
  // Codes take digits; the order number also its "-".
  edtCod_Clie_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtCod_Clie_));
  // The star lets both fields be empty, which means no condition on them. A number such as "120-1"
  // is accepted here but could not be typed as a customer code.
  edtNrOS_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9-]*"), edtNrOS_));
  l1->addWidget(new QLabel("Nr. O.S", filtro));
  l1->addWidget(edtNrOS_);
  l1->addWidget(btnPesqNrOS_);
  l1->addWidget(new QLabel("Cód. Clie.", filtro));
  l1->addWidget(edtCod_Clie_);
  l1->addWidget(btnPesq_Clie_);
  l1->addWidget(edtCliente_, 1);
  linhas->addLayout(l1);
  auto* l2 = new QHBoxLayout;
  edtDt_Entr_Inicio_ = Data(filtro, "edtDt_Entr_Inicio");
  edtDt_Entr_Fim_ = Data(filtro, "edtDt_Entr_Fim");
  edtDt_Entreg_Inicio_ = Data(filtro, "edtDt_Entreg_Inicio");
  edtDt_Entreg_Fim_ = Data(filtro, "edtDt_Entreg_Fim");
  l2->addWidget(new QLabel("Dt. Entrada / Cadastro", filtro));
  l2->addWidget(edtDt_Entr_Inicio_);
  l2->addWidget(edtDt_Entr_Fim_);
  l2->addWidget(new QLabel("Dt. Saida / Finalização", filtro));
  l2->addWidget(edtDt_Entreg_Inicio_);
  l2->addWidget(edtDt_Entreg_Fim_);
  linhas->addLayout(l2);
  auto* l3 = new QHBoxLayout;
  chkFase_ = new QListWidget(filtro);
  chkFase_->setObjectName("chkFase");
  l3->addWidget(new QLabel("Exibir apenas", filtro));
  l3->addWidget(chkFase_);
  btnFiltrar_ = new QPushButton("&Filtrar", filtro);
  btnFiltrar_->setObjectName("btnFiltrar");
  btnLimpar_ = new QPushButton("&Limpar", filtro);
  btnLimpar_->setObjectName("btnLimpar");
  btnNotaFiscal_ = new QPushButton("Gerar Nota Fiscal Eletrônica...", filtro);
  // The menu entry built further down has the same object name and runs the same method; a search
  // by name has to give the type, QPushButton or QAction, to tell them apart.
  btnNotaFiscal_->setObjectName("GerarNotaFiscal1");
  btnNotaFiscal_->setVisible(false);
  l3->addWidget(btnFiltrar_);
  l3->addWidget(btnLimpar_);
  linhas->addLayout(l3);
  // Position 1 puts the panel right after the first item of the base form's layout.
  if (auto* raiz = qobject_cast<QVBoxLayout*>(layout())) raiz->insertWidget(1, panelFiltro_);
  // The tools menu.
  btnCadCadastros_ = new QPushButton("Ferramentas", Panel3());
  btnCadCadastros_->setObjectName("btnCadCadastros");
  if (Panel3()->layout() != nullptr) Panel3()->layout()->addWidget(btnCadCadastros_);
  menuFerramentas_ = new QMenu(this);
  // Adds one entry to the tools menu. The form is the context of the connection, so the action's
  // callback ends with it, and the action is returned because FormShow renames two of the entries.
  auto entrada = [this](const char* nome, const char* texto, std::function<void()> acao) {
    QAction* a = menuFerramentas_->addAction(QString::fromUtf8(texto));
    a->setObjectName(nome);
    QObject::connect(a, &QAction::triggered, this, std::move(acao));
    return a;
  };
  entrada("GerarNotaFiscal1", "Gerar Nota Fiscal Eletrônica...", [this] { GerarNotaFiscal1Click(); });
  menuFerramentas_->addSeparator();
  entrada("CadClientes1", "Cad. Clientes...", [this] { CadClientes1Click(); });
  // The first number is the right that is checked and the second the routine that is run; they are
  // separate codes and differ here, 1551 against "1541".
  QAction* equipamentos = entrada("CadEquipamentos1", "Cad. Equipamentos...", [this] { CadastroComDireito(1551, "1541"); });
  QAction* tecnico = entrada("CadT1", "Cad. Técnico...", [this] { CadastroComDireito(1552, "1515"); });
  entrada("CadFase1", "Cad. Fase...", [this] { CadastroComDireito(1564, "1516"); });
  cadEquipamentos_ = equipamentos;
  cadTecnico_ = tecnico;
  // The printing menu of the list stays hidden: none of its entries prints.
  btnImpressao_ = new QPushButton(QString::fromUtf8("Impressão"), Panel3());
  btnImpressao_->setObjectName("btnImpressao");
  btnImpressao_->setVisible(false);
  auto* menuImpressao = new QMenu(btnImpressao_);
  for (const char* entrada : {"Imprimir Nota de Entrega", "Imprimir O.S. Via Cliente", "Imprimir O.S. Completa",
                              "Imprimir Requisição de Material", "Imprimir CheckList", "Enviar Orçamento por e-mail",
                              "Auditoria de O.S."}) {
    menuImpressao->addAction(QString::fromUtf8(entrada));
  }
  btnImpressao_->setMenu(menuImpressao);
  QObject::connect(btnCadCadastros_, &QPushButton::clicked, this, [this] {
    // The menu opens at the button's lower right corner: for a button 80 wide and 24 high, the
    // point (80, 24) turned into screen coordinates.
    menuFerramentas_->popup(btnCadCadastros_->mapToGlobal(QPoint(btnCadCadastros_->width(), btnCadCadastros_->height())));
  });
  QObject::connect(btnFlat_, &QToolButton::clicked, this, [this] { btnFlatClick(); });
  QObject::connect(btnPesq_Clie_, &QToolButton::clicked, this, [this] { btnPesq_ClieClick(); });
  QObject::connect(btnPesqNrOS_, &QToolButton::clicked, this, [this] { btnPesqNrOSClick(); });
  packages::ui::LigaAltBaixo(edtCod_Clie_, btnPesq_Clie_);
  packages::ui::LigaAltBaixo(edtNrOS_, btnPesqNrOS_);
  QObject::connect(edtCod_Clie_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished comes on Enter and again on loss of focus. Only text the user typed counts
    // as modified, since setText clears that flag, so a code filled in by the chooser is not
    // looked up a second time.
    if (edtCod_Clie_->isModified()) edtCod_ClieExit();
  });
  // A view does not own its delegate, so the grid is also given as parent to have it deleted. The
  // delegate works on the same dataset object that the readings refill, which lives as long as
  // dm_.
  grdBasico()->setItemDelegate(new DelegadoCoresOS(dm_->cdsOs_Simplificada, grdBasico()));
  btnExcluir()->setText("&Cancelar O.S.");
  btnNovo()->setText("&Nova O.S");
  btnAlterar()->setText("&Editar O.S");
  btnPesquisar()->setText("&Pesquisar O.S");
  btnImprimir()->setText("&Imprimir O.S");
  QObject::connect(btnFiltrar_, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
  QObject::connect(btnLimpar_, &QPushButton::clicked, this, [this] { btnLimparClick(); });
  QObject::connect(btnNotaFiscal_, &QPushButton::clicked, this, [this] { GerarNotaFiscal1Click(); });
  TimerFechaForm_ = new QTimer(this);
  TimerFechaForm_->setObjectName("TimerFechaForm");
  TimerFechaForm_->setSingleShot(true);
  TimerFechaForm_->setInterval(50);
  // Closing goes through a 50 ms single shot so that FormShow can return first; calling reject()
  // from inside it would close the form in the middle of being shown.
  QObject::connect(TimerFechaForm_, &QTimer::timeout, this, [this] { reject(); });

  dm_->PreparaOS();
  temAndamento_ = PreencheFases();
  // Without a type 0 phase nothing is read, because FormShow will only warn and close. With one,
  // only the type 0 phases start checked, so the first list is filtered by them, "(0)" when there
  // is a single one.
  if (temAndamento_) {
    btnFiltrarClick();
  }
  // Starts collapsed.
  panelFiltro_->setFixedHeight(175);
  // The click reverses the state it finds: the height of 175 just set and a body not hidden count
  // as expanded, so this call collapses the panel to 27.
  btnFlatClick();
}

// The remaining texts stay empty and the dates zero, so the id is the only condition handed to the
// query.
TfOs_Simplificada::FiltroLista TfOs_Simplificada::SoAOrdem(int64_t id) {
  FiltroLista filtro;
  filtro.osId = std::to_string(id);
  return filtro;
}

// The filter is remembered only after the query has returned. If it throws, filtrada_ and
// filtroLista_ still describe the last reading that worked, which is what a refused cancellation
// goes back to.
void TfOs_Simplificada::Lista(const FiltroLista& filtro) {
  filtrada_ = FiltrarOS_SQL(*dm_, filtro.osId, filtro.numero, filtro.cliente, filtro.fases, filtro.entradaDe,
                            filtro.entradaAte, filtro.saidaDe, filtro.saidaAte);
  filtroLista_ = filtro;
  MostraLista();
}

// Used after a new reading, which loses the current row. An id that is not in the list leaves the
// grid as it is.
void TfOs_Simplificada::SelecionaOS(int64_t id) {
  const db::DataSet& lista = dm_->cdsOs_Simplificada;
  if (!lista.IsOpen() || dsGrid() == nullptr) return;
  for (size_t i = 0; i < lista.RowCount(); ++i) {
    if (TdmOs_Simplificada::Inteiro(lista.Get(i, "OSSP_ID")) != id) continue;
    const int linha = static_cast<int>(i);
    // The column the user was on is kept; a grid without a current cell reports -1, which becomes
    // column 0 because an index with a negative column would be invalid.
    grdBasico()->setCurrentIndex(dsGrid()->index(linha, std::max(grdBasico()->currentIndex().column(), 0)));
    grdBasico()->selectRow(linha);
    return;
  }
}

void TfOs_Simplificada::MostraLista() {
  // Binding comes first because dsGrid() is the model the next lines connect to and set up. The
  // direct call to MostraColunas covers this binding, the connection the resets that follow.
  SetCdsBasico(&dm_->cdsOs_Simplificada);
  // Every reload shows the list's own columns again (a reset forgets them).
  QObject::connect(dsGrid(), &QAbstractItemModel::modelReset, this, [this] { MostraColunas(); });
  MostraColunas();
}

// Runs after each binding and each model reset, so it must cope with a missing model or a closed
// list, and it takes the titles from the settings anew each time.
void TfOs_Simplificada::MostraColunas() {
  if (dsGrid() == nullptr || !dm_->cdsOs_Simplificada.IsOpen()) return;
  using packages::ui::ColunaGrade;
  // The company's own words for equipment and technician, as on the edit form.
  const std::string equipamento = dm_->Conf("CFOS_LBL_EQUIPAMENTO");
  const std::string tecnico = dm_->Conf("CFOS_LBL_TECNICO");
  // The values' titles follow the company's words for services and parts
  // once it has its settings ("Vlr. " and the word); a word left empty takes
  // the one the messages use, so the two columns never share a title.
  QString valorServicos = QString::fromUtf8("Serviços");
  QString valorPecas = QString::fromUtf8("Peças/Acess.");
  // Without a settings row the titles stay "Serviços" and "Peças/Acess.". With one, a word "Mão de
  // obra" gives "Vlr. Mão de obra", and an empty word gives "Vlr. Serviço" or "Vlr. Peças".
  if (dm_->cdsConf_OS.IsOpen() && dm_->cdsConf_OS.RowCount() > 0) {
    const std::string servicos = dm_->Conf("CFOS_LBL_SERVICOS");
    const std::string pecas = dm_->Conf("CFOS_LBL_PECAS");
    valorServicos = QString::fromStdString("Vlr. " + (servicos.empty() ? std::string("Serviço") : servicos));
    valorPecas = QString::fromStdString("Vlr. " + (pecas.empty() ? std::string("Peças") : pecas));
  }
  const char* kData = "dd/mm/yyyy";
  const char* kValor = "#,##0.00";
  // Keys, ids and the fields only the code reads stay in the list, hidden.
  const std::vector<ColunaGrade> colunas = {
      {"OSSP_NUMERO", "Nr. O.S", "", ""},
      {"CLIE_RAZAO_SOCIAL", "Cliente", "", ""},
      {"CLEQ_DESCRICAO", equipamento.empty() ? QString("Equipamento") : QString::fromStdString(equipamento), "", ""},
      {"CLIT_DDD", "DDD", "", ""},
      {"CLIT_NUMERO", QString::fromUtf8("Nrº Telefone"), "", ""},
      {"OSTC_NOME", tecnico.empty() ? QString::fromUtf8("Técnico") : QString::fromStdString(tecnico), "", ""},
      {"OSSP_STATUS", "Fase", "", ""},  // painted with the phase's name
      {"OSSP_DTA_CADASTRO", "Dt. Entrada / Cadastro", kData, ""},
      {"OSSP_DTA_AGENDAMENTO", "Agendamento", kData, ""},
      {"OSSP_DTA_RECEBIMENTO", QString::fromUtf8("Dt. Saida / Finalização"), kData, ""},
      {"OSSP_VALOR_SERVICO", valorServicos, kValor, ""},
      {"OSSP_VALOR_PECAS", valorPecas, kValor, ""},
      {"OSSP_VALOR_DESCONTO", "Desconto", kValor, ""},
      {"OSSP_VALOR_OS", "Total O.S.", kValor, ""},
      {"OSSP_TOTAL_PAGO", "Total pago", kValor, ""},
      {"TEM_NF", "Nota Fiscal", "", ""},  // painted by the invoice's state
  };
  packages::ui::ConfiguraColunas(*grdBasico(), *dsGrid(), colunas);
  // The state column shows the phase's name, in bold: as wide as the longest.
  const platform::db::DataSet& lista = dm_->cdsOs_Simplificada;
  // The position of the field in the dataset serves as the header section to resize, so it is
  // searched by name; a result set without OSSP_STATUS ends the work here with the columns already
  // configured.
  int coluna = -1;
  for (size_t f = 0; f < lista.FieldCount(); ++f) {
    if (lista.FieldName(f) == "OSSP_STATUS") coluna = static_cast<int>(f);
  }
  if (coluna < 0 || lista.FieldCount() == 0) return;
  QFont negrito = grdBasico()->font();
  negrito.setBold(true);
  const QFontMetrics fm(negrito);
  // The width starts from the present one, so the column can grow but not shrink.
  int largura = grdBasico()->horizontalHeader()->sectionSize(coluna);
  // At most 200 rows are measured, so a long list does not slow each reset; a longer name further
  // down may be cut. The text measured is FASE, the name that is painted, not the number in
  // OSSP_STATUS.
  for (size_t r = 0; r < std::min<size_t>(lista.RowCount(), 200); ++r) {
    const QString fase = QString::fromStdString(platform::db::FormatValue(lista.Get(r, "FASE")));
    // The 16 leaves room around the text and 320 is the most a name can ask for: a name of 100
    // pixels asks for 116, one of 400 asks for 320.
    largura = std::max(largura, std::min(fm.horizontalAdvance(fase) + 16, 320));
  }
  grdBasico()->horizontalHeader()->resizeSection(coluna, largura);
}

void TfOs_Simplificada::btnFlatClick() {
  // Either sign of being collapsed, the low height or the hidden body, makes the click expand, so
  // the two cannot stay out of step after it.
  const bool expandir = panelFiltro_->height() <= 27 || corpoFiltro_->isHidden();
  corpoFiltro_->setVisible(expandir);
  panelFiltro_->setFixedHeight(expandir ? 175 : 27);
  lblTexto_->setText(expandir ? "<< Clique aqui para recolher" : "<< Clique aqui para expandir");
  btnFlat_->setArrowType(expandir ? Qt::UpArrow : Qt::DownArrow);
  if (expandir) edtNrOS_->setFocus();
}

void TfOs_Simplificada::edtCod_ClieExit() {
  // Clearing the flag before the lookup keeps the next editingFinished from searching the same
  // text again.
  edtCod_Clie_->setModified(false);
  if (edtCod_Clie_->text().isEmpty()) return;
  dm_->Reabre(dm_->cdsPesq_Clientes);
  const std::string achado =
      dm_->BuscaPorCodigo(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_RAZAO_SOCIAL", "CLIE_ID", edtCod_Clie_->text().toStdString());
  // Buscar_Coluna counts from 1, in the order of the fields asked for: from "15;Nome" the code
  // field gets "15" and the name field "Nome". The typed code is overwritten by what the lookup
  // returned.
  edtCod_Clie_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(achado, 1)));
  edtCliente_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(achado, 2)));
}

void TfOs_Simplificada::btnPesq_ClieClick() {
  dm_->Reabre(dm_->cdsPesq_Clientes);
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_RAZAO_SOCIAL", "");
  edtCod_Clie_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(escolha, 1)));
  edtCliente_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(escolha, 2)));
  edtCod_Clie_->setFocus();
}

// Offers all the company's orders, whatever the filter panel holds, and only fills in the number;
// the list changes when the user filters.
void TfOs_Simplificada::btnPesqNrOSClick() {
  f_.EmTransacao([&](db::Transaction& t) {
    // The left join keeps orders whose customer is not found. Customers are matched by id and
    // company together, as the id alone is not the join key.
    cdsPesq_NrOS_.Open(t,
                       "SELECT OS.OSSP_ID, OS.OSSP_EMPR_ID, OS.OSSP_NUMERO, C.CLIE_RAZAO_SOCIAL FROM OS_SIMPLIFICADA OS"
                       " LEFT JOIN CLIENTES C ON C.CLIE_ID = OS.OSSP_CLIE_ID AND C.CLIE_EMPR_ID = OS.OSSP_CLIE_EMPR_ID"
                       " WHERE OS.OSSP_EMPR_ID = :EMPR_ID ORDER BY OS.OSSP_ID",
                       {{"EMPR_ID", f_.Emp_ID()}});
  });
  const std::string escolha = f_.Busca_Registro(cdsPesq_NrOS_, "OSSP_NUMERO;CLIE_RAZAO_SOCIAL", "");
  edtNrOS_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(escolha, 1)));
}

void TfOs_Simplificada::CadClientes1Click() {
  Tfcad_cliente_os cadastro(mainForm_);
  cadastro.SetAbertoPelaLista(true);
  // The current window flags are passed again because setParent with a parent alone would turn the
  // dialog into a child widget drawn inside this form. It is a local object, so it is destroyed
  // before its parent.
  cadastro.setParent(this, cadastro.windowFlags());
  if (OnCadastroCliente) {
    OnCadastroCliente(cadastro);
  } else {
    cadastro.exec();
  }
}

// The right is asked first and a refusal ends the call without running the routine. The caption of
// the entry plays no part, so renaming it in FormShow changes nothing here.
void TfOs_Simplificada::CadastroComDireito(int32_t direito, const char* rotina) {
  if (!f_.BuscaPermissaoUsuario(direito)) return;
  f_.ExecutaRotina(rotina, "", "", true, "1000");
}

// The parameter is "dsInsert" for a new order or "dsEdit;" and the id for an existing one.
void TfOs_Simplificada::AbreCadastroOS(const std::string& parametro) {
  // Its own data module: the list stays as it is while the order is edited.
  TfCad_Os_Simp cadastro(mainForm_);
  // Opened by the list, not by a caller: the form answers nobody through the
  // mailbox, and a saved new order leaves it open on the next one.
  QLineEdit* parametros = cadastro.findChild<QLineEdit*>("edtParametros");
  // The text and the tag are set before the form is shown, so they are in place when it starts.
  // The form must have a line edit named edtParametros, as the pointer is used at once.
  parametros->setText(QString::fromStdString(parametro));
  packages::ui::SetTag(parametros, 0);
  if (OnCadastro) {
    cadastro.show();
    OnCadastro(cadastro);
    // A hook may return with the form still open; its own cancel button closes it before the local
    // object is destroyed.
    if (cadastro.isVisible()) cadastro.btnCancelar()->click();
  } else {
    cadastro.exec();
  }
  // Reads again even when the edit was cancelled, and with what the panel holds now, not with the
  // remembered filter: after a list narrowed to one order this brings back the panel's selection.
  btnFiltrarClick();
}

void TfOs_Simplificada::btnNovoClick() {
  dm_->Reabre(dm_->cdsFase);
  // A new order is refused while no phase is there for it; the phases are reopened just before so
  // that one registered since the form opened counts.
  if (dm_->cdsFase.RowCount() == 0) {
    f_.Alerta("Cadastre um fase do tipo andamento antes de continuar!", platform::kAlertaInformacao);
    return;
  }
  AbreCadastroOS("dsInsert");
}

void TfOs_Simplificada::btnAlterarClick() {
  const std::optional<size_t> linha = Atual();
  if (!linha) return;
  // For the order with id 57 the parameter is "dsEdit;57". The id is used, not the number shown in
  // the grid.
  AbreCadastroOS("dsEdit;" + TdmOs_Simplificada::Texto(dm_->cdsOs_Simplificada.Get(*linha, "OSSP_ID")));
}

TfOs_Simplificada::~TfOs_Simplificada() = default;

// Offers the company's active phases in their set order. Calling it again rebuilds the list, so
// the user's own checks are lost and the type 0 phases are checked once more.
bool TfOs_Simplificada::PreencheFases() {
  chkFase_->clear();
  bool andamento = false;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT OSS_FASE.OSFS_ID, OSS_FASE.OSFS_DESCRICAO, OSS_FASE.OSFS_GENE_ID_TP_FASE FROM OSS_FASE"
                    " WHERE OSFS_ATIVO = 1 AND OSFS_EMPR_ID = :EMPR ORDER BY OSS_FASE.OSFS_ORDEM");
    s.Set("EMPR", f_.Emp_ID());
    s.Execute();
    while (s.Fetch()) {
      // A phase without a type becomes -1, which keeps it from passing for type 0, the one that
      // lets the form be used.
      const int64_t tipo = s.GetInt64(2).value_or(-1);
      auto* item = new QListWidgetItem(QString::fromStdString(s.GetText(1).value_or("")), chkFase_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Fases reads the type kept under UserRole; the phase's own id sits under the next role.
      item->setData(Qt::UserRole, static_cast<qlonglong>(tipo));
      item->setData(Qt::UserRole + 1, static_cast<qlonglong>(s.GetInt64(0).value_or(0)));
      item->setCheckState(tipo == 0 ? Qt::Checked : Qt::Unchecked);
      andamento = andamento || tipo == 0;
    }
  });
  return andamento;
}

// Works by type, not by phase: checking one phase brings the orders of its type, and two checked
// phases of type 0 give "(0,0)".
std::string TfOs_Simplificada::Fases() const {
  std::string fases;
  for (int i = 0; i < chkFase_->count(); ++i) {
    const QListWidgetItem* item = chkFase_->item(i);
    if (item->checkState() != Qt::Checked) continue;
    // The first type opens the parenthesis and the others add a comma: types 0 and 2 grow from
    // "(0" to "(0,2", and the return closes it. With nothing checked the text stays empty instead
    // of becoming "()".
    fases += (fases.empty() ? "(" : ",") + std::to_string(item->data(Qt::UserRole).toLongLong());
  }
  return fases.empty() ? fases : fases + ")";
}

void TfOs_Simplificada::btnFiltrarClick() {
  // The waiting message is taken down on both ways out, and before the alert on failure, so it
  // does not stay up behind the error.
  f_.MSGAguarde("", true);
  try {
    std::string id;
    if (modoComando_) {
      // In command mode the id is the second part of the parameter: "x;57" gives "57". The
      // helper's parameter is preferred to the hidden field's text. In normal use the id stays
      // empty and sets no condition.
      id = TFuncoes::Buscar_Coluna(f_.WindowsParams().empty() ? edtParametros_->text().toStdString() : f_.WindowsParams(), 2);
    }
    // The values are matched to FiltroLista by position, so a change in the order of its fields
    // must be repeated here; four texts and four dates in a row would compile in the wrong order.
    Lista(FiltroLista{id, edtNrOS_->text().toStdString(), edtCod_Clie_->text().toStdString(), Fases(),
                      DataDigitada(edtDt_Entr_Inicio_), DataDigitada(edtDt_Entr_Fim_), DataDigitada(edtDt_Entreg_Inicio_),
                      DataDigitada(edtDt_Entreg_Fim_)});
  } catch (const std::exception& e) {
    f_.MSGAguarde("", false);
    f_.Alerta(e.what(), platform::kAlertaErro);
    return;
  }
  f_.MSGAguarde("", false);
}

void TfOs_Simplificada::btnLimparClick() {
  if (limpou_) return;
  edtNrOS_->clear();
  edtCod_Clie_->clear();
  edtCliente_->clear();
  for (QDateEdit* d : {edtDt_Entr_Inicio_, edtDt_Entr_Fim_, edtDt_Entreg_Inicio_, edtDt_Entreg_Fim_}) LimpaData(d);
  // With no phase checked Fases gives an empty text, so the type condition falls away too and
  // orders of every type can be listed.
  for (int i = 0; i < chkFase_->count(); ++i) chkFase_->item(i)->setCheckState(Qt::Unchecked);
  limpou_ = true;
  btnFiltrarClick();
}

// Gives no row only when the list is closed or empty; a filled list without a current row counts
// as standing on the first one, so the actions have an order to work on.
std::optional<size_t> TfOs_Simplificada::Atual() const {
  if (!dm_->cdsOs_Simplificada.IsOpen() || dm_->cdsOs_Simplificada.RowCount() == 0) return std::nullopt;
  std::optional<size_t> linha = LinhaAtual();
  return linha ? linha : std::optional<size_t>(0);
}

void TfOs_Simplificada::ProcessarCancelamento() {
  std::optional<size_t> linha = Atual();
  if (!linha) return;
  // The id is taken before the cancellation, which reopens the list; the row number may point to
  // another order afterwards.
  const int64_t id = TdmOs_Simplificada::Inteiro(dm_->cdsOs_Simplificada.Get(*linha, "OSSP_ID"));
  cancelamento_->ProcessarCancelamento(id);
  if (!cancelamento_->EscolheuFase()) {
    // Refused (or sent back to work): the list as it was, read with the
    // filter it was read with, not with what the panel may hold since; the
    // cancellation opened the one order in its place.
    Lista(filtroLista_);
    SelecionaOS(id);
    return;
  }
  // A chosen phase means the cancellation went on, so the list shows the order alone in its new
  // state. That becomes the remembered filter.
  Lista(SoAOrdem(id));
}

void TfOs_Simplificada::btnExcluirClick() { ProcessarCancelamento(); }

void TfOs_Simplificada::btnImprimirClick() {
  const std::optional<size_t> linha = Atual();
  if (!linha) {
    // Nothing listed, so nothing to print: said as such, not as a routine of
    // the host's menu that the clerk never asked for.
    f_.Alerta(kNenhumaOrdemParaImprimir, platform::kAlertaInformacao);
  } else {
    // The report is asked for by the order's number, unlike the edit form, which gets the id: for
    // number 120 the parameter is "0;120".
    nota_->LoadDynaPackageLocal(kPacoteRelatoriosOS, "TfRel_OS_Simplificada", 0, true,
                                "0;" + TdmOs_Simplificada::Texto(dm_->cdsOs_Simplificada.Get(*linha, "OSSP_NUMERO")));
  }
  activateWindow();
}

void TfOs_Simplificada::FormKeyPress(int key) {
  // The base form handles the key first, so moving on with Enter still works; clearing comes after
  // it and only while the last reading had no condition.
  TfBasico::FormKeyPress(key);
  // Enter, which the base form takes to move on, clears an unfiltered list's
  // filter once.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dm_ && !filtrada_) btnLimparClick();
}

void TfOs_Simplificada::GerarNotaFiscal1Click() {
  std::optional<size_t> linha = Atual();
  if (!linha) return;
  const db::DataSet& l = dm_->cdsOs_Simplificada;
  const int64_t id = TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_ID"));
  const int32_t empresa = static_cast<int32_t>(TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_EMPR_ID")));
  // The order as stored now: another workstation may have cancelled,
  // reopened or invoiced it since the list was read.
  const std::optional<DadosNotaOS> gravada = nota_->AtualizarGerarNfe(id, empresa);
  // When no stored order comes back, the values of the listed row decide. All four follow the same
  // rule, so stored and listed values are not mixed.
  const int64_t estado = gravada ? gravada->estado : TdmOs_Simplificada::Inteiro(l.Get(*linha, "OSSP_STATUS"));
  const double pecas = gravada ? gravada->valorPecas : TdmOs_Simplificada::Numero(l.Get(*linha, "OSSP_VALOR_PECAS"));
  const int64_t temNf = gravada ? gravada->temNf : TdmOs_Simplificada::Inteiro(l.Get(*linha, "TEM_NF"));
  const int64_t situacaoNf = gravada ? gravada->situacao : TdmOs_Simplificada::Inteiro(l.Get(*linha, "SITUACAO_NF"));
  auto aviso = [this](const char* texto) { f_.Alerta(texto, platform::kAlertaAviso); };
  // The checks run in this order and the first that applies gives the message: an order without
  // parts is told so even when it is also cancelled.
  if (pecas == 0) {
    return aviso("Esta Ordem de Serviço não possui peças para emissão de nota fiscal!");
  }
  if (estado == 1) return aviso("Não é possível emitir a Nota Fiscal desta Ordem de Serviço, encerre-a antes!");
  if (estado == 3) return aviso("Não é possível emitir a Nota Fiscal de uma Ordem de Serviço cancelada!");
  // Both conditions are needed: an invoice in situation 3 or lower lets the order through, to be
  // generated or viewed, while one in situation 4 stops it.
  if (temNf > 0 && situacaoNf > 3) {
    return aviso("Já foi processada uma nota para esta O.S..");
  }
  // Only state 2, closed, goes on. States 0 and 4 end here without a message.
  if (estado != 2) return;
  try {
    nota_->GerarOuVisualizarNotaFiscal(id, empresa);
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
  // Reached after a failure as well, so the grid shows what is stored now and not what was there
  // before the attempt.
  Lista(SoAOrdem(id));
}

void TfOs_Simplificada::FormShow() {
  // The answer comes from the phase list filled in the constructor. The form closes once the alert
  // is dismissed, before any command is looked at.
  if (!temAndamento_) {
    f_.Alerta("ATENÇÃO\r\n\r\nÉ necessário pelo menos uma Fase do tipo ANDAMENTO cadastrada para usar a Ordem de "
              "Serviço.",
              platform::kAlertaErro);
    TimerFechaForm_->start();
    return;
  }
  // Parameters from the helper replace the text already in the field; an empty one leaves it, so a
  // caller can also fill the field directly.
  if (!f_.WindowsParams().empty()) edtParametros_->setText(QString::fromStdString(f_.WindowsParams()));
  if (!edtParametros_->text().isEmpty()) {
    // A caller's command: cancel the one order and close.
    modoComando_ = true;
    limpou_ = false;
    // The form takes no input while the command runs, so the user cannot start a second action on
    // the same objects. The base FormShow is skipped on this path.
    setEnabled(false);
    cancelamento_->ExecutaComando(edtParametros_->text().toStdString());
    setEnabled(true);
    TimerFechaForm_->start();
    return;
  }
  TfBasico::FormShow();
  // The company's words for equipment and technician.
  const std::string equip = dm_->Conf("CFOS_LBL_EQUIPAMENTO");
  // An empty word keeps the caption set in the constructor; a word such as "Veículos" gives "Cad.
  // Veículos...".
  if (!equip.empty()) cadEquipamentos_->setText(QString::fromStdString("Cad. " + equip + "..."));
  const std::string tec = dm_->Conf("CFOS_LBL_TECNICO");
  if (!tec.empty()) cadTecnico_->setText(QString::fromStdString("Cad. " + tec + "..."));
}

}  // namespace packages::serviceorders::ui
