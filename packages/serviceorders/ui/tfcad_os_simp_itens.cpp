// The services and parts of the service-order edit form: a line picked by
// code or search, its quantity and unit price checked and taken with "+",
// the technician of a service line, and the two grids.
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/serviceorders/ui/controles_os.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

// Builds the two tabs in a fixed order: first the widgets, then the captions placed beside them,
// then the key filters and the signals. The later steps use the members that montaItens fills
// through its pointer references, so none of them may move above the two calls. The page pageOS_
// must already exist.
void TfCad_Os_Simp::MontaItens() {
  // Services and parts share one layout.
  auto montaItens = [this](QWidget*& aba, const char* nomeAba, QGroupBox*& grupo, const char* nomeGrupo,
                           const char* tituloGrupo, QLineEdit*& codigo, const char* nomeCodigo, QLineEdit*& descricao,
                           const char* nomeDescricao, QLineEdit*& quantidade, const char* nomeQuantidade,
                           QLineEdit*& valor, const char* nomeValor, QToolButton*& busca, const char* nomeBusca,
                           QPushButton*& incluir, const char* nomeIncluir,
                           const char* dicaIncluir, QPushButton*& excluir, const char* nomeExcluir,
                           const char* dicaExcluir, QTableWidget*& grade, const char* nomeGrade, const char* titulo,
                           const char* nomeGrupoGrade, const char* tituloGrupoGrade) {
    aba = new QWidget(pageOS_);
    aba->setObjectName(nomeAba);
    auto* layout = new QVBoxLayout(aba);
    grupo = new QGroupBox(tituloGrupo, aba);
    grupo->setObjectName(nomeGrupo);
    auto* linha = new QHBoxLayout(grupo);
    busca = Pesquisa(grupo, nomeBusca);
    codigo = Edit(grupo, nomeCodigo);
    descricao = Edit(grupo, nomeDescricao, true);
    quantidade = Edit(grupo, nomeQuantidade);
    valor = Edit(grupo, nomeValor);
    incluir = new QPushButton("+", grupo);
    incluir->setObjectName(nomeIncluir);
    incluir->setToolTip(dicaIncluir);
    // Inside a dialog Qt makes push buttons auto-default, so Enter typed in an edit could press
    // "+" or "-". Both are taken out of that.
    incluir->setAutoDefault(false);
    excluir = new QPushButton("-", grupo);
    excluir->setObjectName(nomeExcluir);
    excluir->setToolTip(dicaExcluir);
    excluir->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{busca, codigo, descricao, quantidade, valor, incluir, excluir}) {
      // Only the description stretches; the other widgets of the row keep their natural width.
      linha->addWidget(w, w == descricao ? 1 : 0);
    }
    layout->addWidget(grupo);
    // The lines of the order, in a group of their own when it has a name.
    QWidget* donoGrade = aba;
    QVBoxLayout* layoutGrade = layout;
    // Services pass a group name and get a titled box around the grid; parts pass nullptr, so
    // their grid sits directly in the tab.
    if (nomeGrupoGrade != nullptr) {
      auto* grupoGrade = new QGroupBox(tituloGrupoGrade, aba);
      grupoGrade->setObjectName(nomeGrupoGrade);
      layoutGrade = new QVBoxLayout(grupoGrade);
      layout->addWidget(grupoGrade, 1);
      donoGrade = grupoGrade;
    }
    grade = GradeItens(donoGrade, nomeGrade);
    layoutGrade->addWidget(grade, 1);
    // The tabs are added before currentChanged is connected further down, so building the form
    // never runs the handler that presses "+".
    pageOS_->addTab(aba, titulo);
  };
  montaItens(tabServicos_, "tabServicos", gpboxDadosdoServicos_, "gpboxDadosdoServicos", "Dados  Serviços", edtCod_Serv_,
             "edtCod_Serv", edtDesc_Serv_, "edtDesc_Serv", edtQtd_Serv_, "edtQtd_Serv", edtValor_Serv_, "edtValor_Serv",
             btnLocaliza_Serv_Realizar_, "btnLocaliza_Serv_Realizar", btnIncluirService_, "btnIncluirService", "Incluir Novo Serviço", btnExcluirServico_, "btnExcluirServico",
             "Excluir o Serviço Selecionado", grdServicos_, "grdServicos", "&2-Serviços", "gbServico", "Serviços");
  {
    auto* linhaTecnico = new QHBoxLayout();
    auto* lblCodtecnico = new QLabel("Cód Técnico", gpboxDadosdoServicos_);
    lblCodtecnico->setObjectName("lblCodtecnico");
    auto* lblNometecnico = new QLabel("Nome Técnico", gpboxDadosdoServicos_);
    lblNometecnico->setObjectName("lblNometecnico");
    edtTec_ = Edit(gpboxDadosdoServicos_, "edtTec");
    DBEdit28_ = Edit(gpboxDadosdoServicos_, "DBEdit28", true);
    btnPesq_Tec_ = Pesquisa(gpboxDadosdoServicos_, "btnPesq_Tec");
    linhaTecnico->addWidget(lblCodtecnico);
    linhaTecnico->addWidget(edtTec_);
    linhaTecnico->addWidget(lblNometecnico);
    linhaTecnico->addWidget(DBEdit28_, 1);
    linhaTecnico->addWidget(btnPesq_Tec_);
    // Index 1 puts the technician row between the item group at 0 and the grid group, which moves
    // to 2. The cast holds because montaItens gave the tab a QVBoxLayout.
    static_cast<QVBoxLayout*>(tabServicos_->layout())->insertLayout(1, linhaTecnico);
  }
  montaItens(tabPecas_, "tabPecas", gpboxDados_Pecas_, "gpboxDados_Pecas", "Dados  Peças", edtCod_Pecas_, "edtCod_Pecas",
             edtDesc_Peca_, "edtDesc_Peca", edtQtd_Pecas_, "edtQtd_Pecas", edtValor_Pecas_, "edtValor_Pecas",
             btnLocaliza_Pecas_, "btnLocaliza_Pecas", btnIncluirPecas_, "btnIncluirPecas", "Incluir Nova Peça", btnExcluirPeca_, "btnExcluirPeca",
             "Excluir Peça Selecionada", grdTab_Preco_Produto_, "grdTab_Preco_Produto", "&3-Peças", nullptr, nullptr);
  // Captions before the line's edits; those of the item open the product register.
  auto rotula = [](QGroupBox* grupo, QWidget* antesDe, const char* nome, const char* texto) {
    auto* layout = static_cast<QHBoxLayout*>(grupo->layout());
    auto* rotulo = new QLabel(texto, grupo);
    rotulo->setObjectName(nome);
    // The position is asked again for each caption, because the ones already inserted push the
    // edits to the right. The code edit starts at 1 and the description at 2; once the code's
    // caption takes 1, the description stands at 3 and its caption goes there.
    layout->insertWidget(layout->indexOf(antesDe), rotulo);
    return rotulo;
  };
  QLabel* lblCodServ = rotula(gpboxDadosdoServicos_, edtCod_Serv_, "lblCodServ", "Cód. Serviço");
  QLabel* lblDescServ = rotula(gpboxDadosdoServicos_, edtDesc_Serv_, "lblDescServ", "Desc. Serviço");
  rotula(gpboxDadosdoServicos_, edtQtd_Serv_, "lblQtd_Serv", "Qtde");
  rotula(gpboxDadosdoServicos_, edtValor_Serv_, "lblValor_Serv", "Valor Unit. R$");
  QLabel* lblCod_Pecas = rotula(gpboxDados_Pecas_, edtCod_Pecas_, "lblCod_Pecas", "Cód. Peça");
  QLabel* lblDesc_Pecas = rotula(gpboxDados_Pecas_, edtDesc_Peca_, "lblDesc_Pecas", "Desc. Peça");
  rotula(gpboxDados_Pecas_, edtQtd_Pecas_, "lblQtd_Pecas", "Qtde");
  rotula(gpboxDados_Pecas_, edtValor_Pecas_, "lblValor_Pecas", "Valor Unit. R$");

  // Key filters: codes take digits only; quantities a comma for fractional
  // items; prices a comma; Esc in a code or quantity edit cancels the form.
  auto fracionadoServ = [this] {
    // Handed to the filter as a function, not as a value, because the answer depends on the line
    // picked at that moment. With no line under edit, or before the form has its data module, the
    // item counts as not fractional.
    return linhaServ_ && dm_ != nullptr && TdmOs_Simplificada::Inteiro(dm_->cdsOs_Servicos.Get(*linhaServ_, "PROD_FLG_FRACIONADO")) == 1;
  };
  auto fracionadoPeca = [this] {
    return linhaPeca_ && dm_ != nullptr && TdmOs_Simplificada::Inteiro(dm_->cdsOs_Pecas.Get(*linhaPeca_, "PROD_FLG_FRACIONADO")) == 1;
  };
  for (QLineEdit* e : {edtCod_Serv_, edtCod_Pecas_, edtTec_}) {
    e->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, btnCancelar(), {}, e));
  }
  edtQtd_Serv_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kQuantidade, btnCancelar(), fracionadoServ, edtQtd_Serv_));
  edtQtd_Pecas_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kQuantidade, btnCancelar(), fracionadoPeca, edtQtd_Pecas_));
  for (QLineEdit* e : {edtValor_Serv_, edtValor_Pecas_}) {
    e->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kPreco, nullptr, {}, e));
  }

  // The lambda drops the signal's arguments, such as the bool of clicked, so one handler type
  // without parameters serves both editingFinished and clicked. Handlers joined here run inside
  // Protegido.
  auto liga = [this](auto* emissor, auto sinal, void (TfCad_Os_Simp::*handler)()) {
    connect(emissor, sinal, this, [this, handler] { Protegido([this, handler] { (this->*handler)(); }); });
  };
  liga(edtTec_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtTecExit);
  liga(btnPesq_Tec_, &QToolButton::clicked, &TfCad_Os_Simp::btnPesq_TecClick);
  liga(btnLocaliza_Serv_Realizar_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocaliza_Serv_RealizarClick);
  liga(btnLocaliza_Pecas_, &QToolButton::clicked, &TfCad_Os_Simp::btnLocaliza_PecasClick);
  liga(edtCod_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_ServExit);
  liga(edtQtd_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtQtd_ServExit);
  liga(edtValor_Serv_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtValor_ServExit);
  liga(btnIncluirService_, &QPushButton::clicked, &TfCad_Os_Simp::btnIncluirServiceClick);
  liga(btnExcluirServico_, &QPushButton::clicked, &TfCad_Os_Simp::btnExcluirServicoClick);
  liga(edtCod_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtCod_PecasExit);
  liga(edtQtd_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtQtd_PecasExit);
  liga(edtValor_Pecas_, &QLineEdit::editingFinished, &TfCad_Os_Simp::edtValor_PecasExit);
  liga(btnIncluirPecas_, &QPushButton::clicked, &TfCad_Os_Simp::btnIncluirPecasClick);
  liga(btnExcluirPeca_, &QPushButton::clicked, &TfCad_Os_Simp::btnExcluirPecaClick);
  // Leaving the services or parts tab with a pending line presses its "+";
  // the tab changes only when the line was taken (or was empty).
  connect(pageOS_, &QTabWidget::currentChanged, this, [this](int indice) {
    // The signal brings only the index of the new tab, so the one being left has to be remembered
    // from the previous change. The memory is updated before the early return, so it stays right
    // even when nothing else is done.
    QWidget* deixada = abaAnterior_;
    abaAnterior_ = pageOS_->widget(indice);
    if (dm_ == nullptr || voltandoAba_) return;
    bool pendente = false;
    if (deixada == tabServicos_ && linhaServ_) {
      btnIncluirServiceClick();
      // The "+" handlers return nothing; they answer through boolItemIncluido_, which they set to
      // false on entry and to true only when the line was posted or was an empty one they dropped.
      pendente = !boolItemIncluido_;
    } else if (deixada == tabPecas_ && linhaPeca_) {
      btnIncluirPecasClick();
      pendente = !boolItemIncluido_;
    }
    if (!pendente) return;
    // Going back emits currentChanged at once and re-enters this handler. The flag makes that
    // inner pass stop after updating abaAnterior_; without it, a pending line on the tab just
    // refused would have its own "+" pressed.
    voltandoAba_ = true;
    pageOS_->setCurrentWidget(deixada);
    abaAnterior_ = deixada;
    voltandoAba_ = false;
  });
  for (const char* nome : {"lblCodtecnico", "lblNometecnico"}) {
    LigaLegenda(findChild<QLabel*>(nome), [this] { LinkTecnicoClick(); });
  }
  for (QLabel* legenda : {lblCodServ, lblDescServ}) LigaLegenda(legenda, [this] { LinkProdutoClick(true); });
  for (QLabel* legenda : {lblCod_Pecas, lblDesc_Pecas}) LigaLegenda(legenda, [this] { LinkProdutoClick(false); });
}

// Rebuilds both grids from the data sets instead of patching rows, so it can be called after any
// change to the lines. Services and parts differ only in their column names and in the quantity
// format.
void TfCad_Os_Simp::AtualizaGrades() {
  auto enche = [](QTableWidget* grade, const db::DataSet& ds, const char* codigo, const char* qtde, const char* venda,
                  const char* total, const char* formatoQtde) {
    // Emptying the grid also loses its current row, so a deletion after a refresh needs a row to
    // be chosen again.
    grade->setRowCount(0);
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      // A line just started has no item until one is picked, and it stays off the grid until then.
      // Both conditions are needed: an inserted line that has its item is shown, and so is a line
      // of the order whose code is blank.
      if (ds.State(i) == db::RowState::kInserted && T(ds.Get(i, codigo)).empty()) continue;
      const int r = grade->rowCount();
      grade->insertRow(r);
      grade->setItem(r, 0, new QTableWidgetItem(Q(T(ds.Get(i, codigo)))));
      grade->setItem(r, 1, new QTableWidgetItem(Q(T(ds.Get(i, "PROD_DESCRICAO")))));
      grade->setItem(r, 2, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, qtde)), formatoQtde)));
      grade->setItem(r, 3, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, venda)), kFormatoValorGrade)));
      grade->setItem(r, 4, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, total)), kFormatoValorGrade)));
    }
  };
  enche(grdServicos_, dm_->cdsOs_Servicos, "OSSR_TPRC_PROD_ID", "OSSR_QTDE", "OSSR_VALOR_VENDA", "OSSR_VALOR_TOTAL",
        kFormatoQtdeServico);
  enche(grdTab_Preco_Produto_, dm_->cdsOs_Pecas, "PRODUTO_ID", "OSPC_QTDE", "OSPC_VALOR_VENDA", "OSPC_VALOR_TOTAL",
        kFormatoQtdePeca);
}

// ---- The line under edit -------------------------------------------------------------

size_t TfCad_Os_Simp::LinhaServico() {
  // Gives the line under edit and starts one when there is none. An empty servOriginal_ marks the
  // line as started here, which later decides whether giving up deletes it or restores it.
  if (!linhaServ_) {
    linhaServ_ = dm_->NovoServico();
    servOriginal_.clear();
  }
  return *linhaServ_;
}

// The same for parts: an empty pecaOriginal_ means that the line was started here and may be
// deleted.
size_t TfCad_Os_Simp::LinhaPeca() {
  if (!linhaPeca_) {
    linhaPeca_ = dm_->NovaPeca();
    pecaOriginal_.clear();
  }
  return *linhaPeca_;
}

// Takes a line already on the order for editing. The copy has to be made before anything is typed,
// because quantity and price are written straight into the data set when their edits are left, and
// LimpaEdicaoServico can only undo them from this copy.
void TfCad_Os_Simp::EditaServico(size_t linha) {
  linhaServ_ = linha;
  servOriginal_ = LinhasOS::Copia(dm_->cdsOs_Servicos, linha);
}

// Keeps a copy of the part line for LimpaEdicaoPeca, for the same reason as EditaServico.
void TfCad_Os_Simp::EditaPeca(size_t linha) {
  linhaPeca_ = linha;
  pecaOriginal_ = LinhasOS::Copia(dm_->cdsOs_Pecas, linha);
}

// Gives up the edit in progress and empties the edits. It undoes whatever linhaServ_ points to, so
// a caller that wants to keep a posted line must reset linhaServ_ first.
void TfCad_Os_Simp::LimpaEdicaoServico() {
  if (linhaServ_) {
    // A line started here goes; a line of the order under edit is given back.
    if (servOriginal_.empty()) {
      // Only a line still in the inserted state is deleted here; one started here that has left
      // that state is not touched.
      if (dm_->cdsOs_Servicos.State(*linhaServ_) == db::RowState::kInserted) dm_->cdsOs_Servicos.Delete(*linhaServ_);
    } else {
      linhas_->Desfaz(true, *linhaServ_, servOriginal_);
    }
  }
  linhaServ_.reset();
  servOriginal_.clear();
  for (QLineEdit* e : {edtCod_Serv_, edtDesc_Serv_, edtQtd_Serv_, edtValor_Serv_, edtTec_, DBEdit28_}) e->clear();
}

// Works on linhaPeca_ and pecaOriginal_ as LimpaEdicaoServico does on its own pair: a started line
// is deleted, one of the order is restored, and with no line only the edits are emptied.
void TfCad_Os_Simp::LimpaEdicaoPeca() {
  if (linhaPeca_) {
    if (pecaOriginal_.empty()) {
      if (dm_->cdsOs_Pecas.State(*linhaPeca_) == db::RowState::kInserted) dm_->cdsOs_Pecas.Delete(*linhaPeca_);
    } else {
      linhas_->Desfaz(false, *linhaPeca_, pecaOriginal_);
    }
  }
  linhaPeca_.reset();
  pecaOriginal_.clear();
  for (QLineEdit* e : {edtCod_Pecas_, edtDesc_Peca_, edtQtd_Pecas_, edtValor_Pecas_}) e->clear();
}

bool TfCad_Os_Simp::TrocaDeItemRecusada(bool servico) {
  // A complete line of the order under edit keeps its item: to change it,
  // it is deleted and the other one added.
  const std::optional<size_t>& linha = servico ? linhaServ_ : linhaPeca_;
  // No line, or a line started here and therefore without a copy, may still change its item
  // freely.
  if (!linha || (servico ? servOriginal_ : pecaOriginal_).empty()) return false;
  // A line of the order that is not yet complete may also receive another item.
  if (!linhas_->Completa(servico, *linha)) return false;
  f_.Alerta(servico ? "ATENÇÃO\r\rNão é possível mudar o serviço, por favor apague e substitua pelo desejado."
                    : "ATENÇÃO\r\rNão é possível mudar a peça, por favor apague e substitua pela desejada.",
            platform::kAlertaErro);
  // Refusing also ends the edit: the line goes back to its copy, so a quantity or price already
  // typed is undone with it. That is why the totals are summed and shown again below.
  if (servico) {
    LimpaEdicaoServico();
  } else {
    LimpaEdicaoPeca();
  }
  dm_->SomaOS();
  MostraOrdem();
  return true;
}

// Says why a search can't start yet and returns false. The customer is asked for before the price
// table, so with both blank only the customer message appears.
bool TfCad_Os_Simp::PodeBuscarItem() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente !", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return false;
  }
  if (dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) {
    f_.Alerta("Selecione um tabela de preço!", platform::kAlertaInformacao);
    return false;
  }
  return true;
}

// ---- Services ------------------------------------------------------------------------

void TfCad_Os_Simp::edtCod_ServExit() {
  // Qt sends editingFinished when the focus leaves, even if nothing was typed. The modified flag
  // limits the search to a code the user changed, and it is lowered before any message can take
  // the focus and bring the signal again. A code written with setText is not modified, so
  // UsaServico does not cause a second search.
  if (!edtCod_Serv_->isModified()) return;
  edtCod_Serv_->setModified(false);
  if (edtCod_Serv_->text().isEmpty()) {
    (void)TrocaDeItemRecusada(true);
    return;
  }
  // The refusal is tested first because it may end the edit; the customer and the price table
  // matter only when a search will really follow.
  if (TrocaDeItemRecusada(true) || !PodeBuscarItem()) return;
  UsaServico(
      dm_->BuscaPorCodigo(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID", S(edtCod_Serv_->text())));
}

void TfCad_Os_Simp::btnLocaliza_Serv_RealizarClick() {
  if (TrocaDeItemRecusada(true)) return;
  edtCod_Serv_->setFocus();
  if (!PodeBuscarItem()) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "");
  // Closing the search without a choice drops the edit in progress: a started line is deleted and
  // one of the order is restored.
  if (escolha.empty()) {
    LimpaEdicaoServico();
    return;
  }
  UsaServico(escolha);
}

// Puts a found record on the line under edit, whether it came from a typed code or from the search
// window. Column 1 of the record is the code and column 2 the description. A service already on
// the order is not added twice: the user is offered its existing line instead.
void TfCad_Os_Simp::UsaServico(const std::string& achado) {
  db::DataSet& ds = dm_->cdsOs_Servicos;
  // The typed code is left in its edit. The line then exists without an item while the code is not
  // blank, so "+" does not take it and leaving the tab brings the user back.
  if (achado.empty()) {
    // Not in the table: the line's item is cleared, without a message.
    linhas_->LimpaItem(true, LinhaServico());
    edtDesc_Serv_->clear();
    edtValor_Serv_->clear();
    return;
  }
  const std::string chave = TFuncoes::Buscar_Coluna(achado, 1);
  if (dm_->TemPeca(chave)) {
    const std::string pergunta = "ATENÇÃO\r\rO serviço " + chave + " - " + TFuncoes::Buscar_Coluna(achado, 2) +
                                 " já foi lançado nesta O.S.\rDeseja alterá-lo?";
    if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) {
      LimpaEdicaoServico();
      edtCod_Serv_->setFocus();
      return;
    }
    // The line in progress is given up before the existing one is taken, since EditaServico
    // overwrites linhaServ_ and a started line would stay behind with nothing pointing to it. The
    // existing line is located only afterwards, because the clearing may have deleted a row.
    LimpaEdicaoServico();
    if (auto existente = ds.Locate("OSSR_TPRC_PROD_ID", {Value(TdmOs_Simplificada::Inteiro(Value(chave)))})) {
      EditaServico(*existente);
    }
  }
  // This is the existing line when EditaServico has just taken it, the line already under edit
  // otherwise, or a new one when there is none.
  const size_t linha = LinhaServico();
  ds.Edit(linha);
  dm_->PreencheServico(linha, achado);
  edtCod_Serv_->setText(Q(chave));
  // The edits are filled from the line after PreencheServico, not from the record, so they show
  // what the data set really holds.
  edtDesc_Serv_->setText(Q(T(ds.Get(linha, "PROD_DESCRICAO"))));
  edtQtd_Serv_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_QTDE")), kFormatoQtdeServico));
  edtValor_Serv_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_VALOR_VENDA")), kFormatoValor));
}

// Writes the typed quantity to the line and refuses nothing; a zero is only turned away at "+".
void TfCad_Os_Simp::edtQtd_ServExit() {
  if (!linhaServ_) return;
  linhas_->AplicaQuantidade(true, *linhaServ_, TFuncoes::ConverteStrToFloat(S(edtQtd_Serv_->text())));
}

// Applies the typed price and shows the one accepted. With a table price of 50, a typed 45 comes
// back as 50, differs from what was typed and replaces it in the edit; a typed 60 that comes back
// as 60 leaves the text alone.
void TfCad_Os_Simp::edtValor_ServExit() {
  if (!linhaServ_) return;
  const double digitado = TFuncoes::ConverteStrToFloat(S(edtValor_Serv_->text()));
  // Raised to the table price: the edit shows the price taken.
  const double preco = linhas_->AplicaPreco(true, *linhaServ_, digitado);
  if (preco != digitado) edtValor_Serv_->setText(Formata(preco, kFormatoValor));
  edtQtd_ServExit();
}

// Takes the line under edit into the order. It is called by the button and also by the change of
// tab, which reads the result in boolItemIncluido_. A refused check leaves the line under edit, so
// the user can correct it and press again.
void TfCad_Os_Simp::btnIncluirServiceClick() {
  boolItemIncluido_ = false;
  // Quantity and price are read again here, so the checks below see the present text even if an
  // edit has not been left yet.
  edtQtd_ServExit();
  edtValor_ServExit();
  // With nothing under edit, "+" only starts a line and waits for its code; nothing was taken, so
  // the flag stays false.
  if (!linhaServ_) {
    LinhaServico();
    edtCod_Serv_->setFocus();
    return;
  }
  db::DataSet& ds = dm_->cdsOs_Servicos;
  const size_t linha = *linhaServ_;
  // Without an item there are three outcomes. A line of the order brings a message and stays; a
  // started line with a blank code is dropped and counts as settled; a started line whose code was
  // not found stays pending without a message.
  if (T(ds.Get(linha, "OSSR_TPRC_PROD_ID")).empty()) {
    if (!servOriginal_.empty()) {
      // A line of the order under edit is never dropped for a missing value.
      f_.Alerta("Informe todos os dados do " + dm_->NomeServicos() + " antes de tentar inserí-lo.",
                platform::kAlertaInformacao);
      if (edtCod_Serv_->text().isEmpty()) FocarCampo(edtCod_Serv_);
    } else if (edtCod_Serv_->text().isEmpty()) {
      LimpaEdicaoServico();
      boolItemIncluido_ = true;
    }
    return;
  }
  // Testing for "not above zero" refuses a negative stored quantity as well as a zero.
  if (edtQtd_Serv_->text() == "0" || !(TdmOs_Simplificada::Numero(ds.Get(linha, "OSSR_QTDE")) > 0)) {
    f_.Alerta("Quantida não pode ser zero.", platform::kAlertaInformacao);
    return;
  }
  // The lambda lets the price check ask for a supervisor by the number of the right. On a refusal
  // the line stays under edit with the cursor on its price.
  if (!precos_->AutorizaPrecoItem(kItemServico, linha, [this](int32_t d) { return AutorizaSupervisor(d); })) {
    edtValor_Serv_->setFocus();
    return;
  }
  linhas_->AplicaDesconto(true, linha);
  if (dm_->PostServico(linha)) {
    // The line is forgotten before the clearing, so LimpaEdicaoServico only empties the edits.
    // With linhaServ_ still set, a changed line of the order would be put back to its old copy
    // right after being posted. If the post fails, the edit stays open and the flag stays false.
    linhaServ_.reset();
    LimpaEdicaoServico();
    boolItemIncluido_ = true;
    edtCod_Serv_->setFocus();
  }
  // Summed even when the post failed, because quantity, price and discount have already been
  // written to the line.
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnExcluirServicoClick() {
  LimpaEdicaoServico();
  // The edit in progress is settled first, then the row is read; currentRow is -1 with no row
  // chosen. The grid row is used directly as the data set row, which requires that AtualizaGrades
  // left out no line before it.
  const int linha = grdServicos_->currentRow();
  if (linha >= 0 && static_cast<size_t>(linha) < dm_->cdsOs_Servicos.RowCount()) dm_->ExcluiServico(static_cast<size_t>(linha));
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::edtTecExit() {
  if (edtTec_->text().isEmpty()) return;
  // The technician is written to the service line itself, so there must be a line and it must
  // already have its service.
  if (!linhaServ_ || T(dm_->cdsOs_Servicos.Get(*linhaServ_, "OSSR_TPRC_PROD_ID")).empty()) {
    f_.Alerta("Selecione um servico primeiro!", platform::kAlertaInformacao);
    edtCod_Serv_->setFocus();
    return;
  }
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "OSTC_ID", S(edtTec_->text()));
  linhas_->DefineTecnico(dm_->cdsOs_Servicos, *linhaServ_, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", achado);
  // The columns were asked for as OSTC_ID;OSTC_EMPR_ID;OSTC_NOME, so column 3 is the name shown
  // beside the code.
  DBEdit28_->setText(Q(TFuncoes::Buscar_Coluna(achado, 3)));
}

void TfCad_Os_Simp::btnPesq_TecClick() {
  if (!linhaServ_ || T(dm_->cdsOs_Servicos.Get(*linhaServ_, "OSSR_TPRC_PROD_ID")).empty()) {
    f_.Alerta("Selecione um servico primeiro!", platform::kAlertaInformacao);
    edtCod_Serv_->setFocus();
    return;
  }
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Tec, "OSTC_ID;OSTC_EMPR_ID;OSTC_NOME", "");
  linhas_->DefineTecnico(dm_->cdsOs_Servicos, *linhaServ_, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", escolha);
  edtTec_->setText(Q(TFuncoes::Buscar_Coluna(escolha, 1)));
  DBEdit28_->setText(Q(TFuncoes::Buscar_Coluna(escolha, 3)));
}

// ---- Parts ---------------------------------------------------------------------------

void TfCad_Os_Simp::edtCod_PecasExit() {
  // Same guard as for services: only a code the user changed is searched, and the flag is lowered
  // before a message can bring the signal back.
  if (!edtCod_Pecas_->isModified()) return;
  edtCod_Pecas_->setModified(false);
  if (edtCod_Pecas_->text().isEmpty()) {
    (void)TrocaDeItemRecusada(false);
    return;
  }
  if (TrocaDeItemRecusada(false) || !PodeBuscarItem()) return;
  UsaPeca(dm_->BuscaPorCodigo(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID",
                              S(edtCod_Pecas_->text())));
}

void TfCad_Os_Simp::btnLocaliza_PecasClick() {
  if (TrocaDeItemRecusada(false)) return;
  edtCod_Pecas_->setFocus();
  if (!PodeBuscarItem()) return;
  const std::string escolha = f_.Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "");
  if (escolha.empty()) {
    LimpaEdicaoPeca();
    return;
  }
  UsaPeca(escolha);
}

// Puts a found part on the line under edit. Column 1 tells a plain product, "P", from a variant.
// The product's code is in column 2 for a plain one and in column 3 for a variant, and column 4 is
// the description. Trailing blanks are cut from the code before it is compared and shown.
void TfCad_Os_Simp::UsaPeca(const std::string& achado) {
  db::DataSet& ds = dm_->cdsOs_Pecas;
  if (achado.empty()) {
    linhas_->LimpaItem(false, LinhaPeca());
    edtDesc_Peca_->clear();
    edtValor_Pecas_->clear();
    return;
  }
  const bool variante = TFuncoes::Buscar_Coluna(achado, 1) != "P";
  // A variant counts as present when its product is on the order.
  std::string chave = TFuncoes::Buscar_Coluna(achado, variante ? 3 : 2);
  while (!chave.empty() && chave.back() == ' ') chave.pop_back();
  if (dm_->TemPeca(chave)) {
    const std::string pergunta = "ATENÇÃO\r\rA peça " + chave + " - " + TFuncoes::Buscar_Coluna(achado, 4) +
                                 " já foi lançada nesta O.S.\rDeseja alterá-la?";
    if (f_.Alerta(pergunta, platform::kAlertaAviso, true) != kSim) {
      LimpaEdicaoPeca();
      edtCod_Pecas_->setFocus();
      return;
    }
    // Given up before the variant test, so a line started for this search does not remain after
    // the refusal, and before Locate, so the row found is still the right one.
    LimpaEdicaoPeca();
    if (variante) {
      // The line found is its product's plain line: it keeps its item and
      // what it reserves; a variant goes on a line of its own.
      f_.Alerta("ATENÇÃO\r\rNão é possível mudar a peça, por favor apague e substitua pela desejada.",
                platform::kAlertaErro);
      edtCod_Pecas_->setFocus();
      return;
    }
    if (auto existente = ds.Locate("PRODUTO_ID", {Value(TdmOs_Simplificada::Inteiro(Value(chave)))})) EditaPeca(*existente);
  }
  const size_t linha = LinhaPeca();
  ds.Edit(linha);
  dm_->PreenchePeca(linha, achado);
  // The code shown is read from the line's PRODUTO_ID, the same column a typed code is searched
  // by. For a variant, chave holds the code of its product instead.
  edtCod_Pecas_->setText(Q(T(ds.Get(linha, "PRODUTO_ID"))));
  edtDesc_Peca_->setText(Q(T(ds.Get(linha, "PROD_DESCRICAO"))));
  edtQtd_Pecas_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")), kFormatoQtdePeca));
  edtValor_Pecas_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_VALOR_VENDA")), kFormatoValor));
}

void TfCad_Os_Simp::edtQtd_PecasExit() {
  if (!linhaPeca_) return;
  linhas_->AplicaQuantidade(false, *linhaPeca_, TFuncoes::ConverteStrToFloat(S(edtQtd_Pecas_->text())));
}

// Mirrors edtValor_ServExit: the accepted price replaces the typed one when they differ, and the
// quantity is then applied again.
void TfCad_Os_Simp::edtValor_PecasExit() {
  if (!linhaPeca_) return;
  const double digitado = TFuncoes::ConverteStrToFloat(S(edtValor_Pecas_->text()));
  // Raised to the table price: the edit shows the price taken.
  const double preco = linhas_->AplicaPreco(false, *linhaPeca_, digitado);
  if (preco != digitado) edtValor_Pecas_->setText(Formata(preco, kFormatoValor));
  edtQtd_PecasExit();
}

// Follows the same course as btnIncluirServiceClick, with two more demands: the three edits must
// be filled, and there must be stock. The order of the checks matters: a supervisor is asked about
// the price only for a line that has passed quantity and stock.
void TfCad_Os_Simp::btnIncluirPecasClick() {
  boolItemIncluido_ = false;
  edtQtd_PecasExit();
  edtValor_PecasExit();
  if (!linhaPeca_) {
    LinhaPeca();
    // If another tab is on show, this switch runs the tab handler, which may press the "+" of a
    // pending service.
    pageOS_->setCurrentWidget(tabPecas_);
    edtCod_Pecas_->setFocus();
    return;
  }
  db::DataSet& ds = dm_->cdsOs_Pecas;
  const size_t linha = *linhaPeca_;
  // A part is taken only with its code, quantity and unit price all typed:
  // an emptied quantity never falls back to the line's earlier one.
  if (edtCod_Pecas_->text().isEmpty() || edtQtd_Pecas_->text().isEmpty() || edtValor_Pecas_->text().isEmpty() ||
      T(ds.Get(linha, "OSPC_TPRC_ID")).empty()) {
    // As with services, only a started line with a blank code is dropped here. A started line that
    // has its code but lacks a quantity or price stays pending, without a message.
    if (!pecaOriginal_.empty()) {
      f_.Alerta("Informe todos os dados dos(as) " + dm_->NomePecas() + " antes de tentar inserí-lo(a).",
                platform::kAlertaInformacao);
      if (edtCod_Pecas_->text().isEmpty()) FocarCampo(edtCod_Pecas_);
    } else if (edtCod_Pecas_->text().isEmpty()) {
      LimpaEdicaoPeca();
      boolItemIncluido_ = true;
    }
    return;
  }
  if (edtQtd_Pecas_->text() == "0" || !(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")) > 0)) {
    f_.Alerta("Quantida não pode ser zero.", platform::kAlertaInformacao);
    edtQtd_Pecas_->setFocus();
    return;
  }
  if (!estoque_->TemEstoqueProdutos(linha)) {
    // Only the wording depends on this. A line with a plain product that does not control its own
    // stock is short of the products it is made of; in the other cases the shortage is of the
    // product itself.
    const bool plano = !T(ds.Get(linha, "OSPC_TPRC_PROD_ID")).empty();
    const bool composicao = plano && !f_.ProdutoControlaEstoque(T(ds.Get(linha, "OSPC_TPRC_PROD_ID")));
    f_.Alerta(composicao ? "Não há estoque suficiente dos produtos que compõem este produto!"
                         : "Não há estoque suficiente para este produto!",
              platform::kAlertaInformacao);
    // The edit is filled again from the line, so the text and the stored quantity agree after the
    // refusal.
    edtQtd_Pecas_->setText(Formata(TdmOs_Simplificada::Numero(ds.Get(linha, "OSPC_QTDE")), kFormatoQtdePeca));
    edtCod_Pecas_->setFocus();
    return;
  }
  if (!precos_->AutorizaPrecoItem(kItemPeca, linha, [this](int32_t d) { return AutorizaSupervisor(d); })) {
    edtValor_Pecas_->setFocus();
    dm_->SomaOS();
    return;
  }
  linhas_->AplicaDesconto(false, linha);
  if (dm_->PostPeca(linha)) {
    // Forgotten before the clearing for the same reason as the service line: otherwise the posted
    // part would be restored or deleted.
    linhaPeca_.reset();
    LimpaEdicaoPeca();
    boolItemIncluido_ = true;
    edtCod_Pecas_->setFocus();
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnExcluirPecaClick() {
  // The edit is ended before the deletion, so linhaPeca_ can't go on pointing to the row about to
  // be removed.
  LimpaEdicaoPeca();
  const int linha = grdTab_Preco_Produto_->currentRow();
  if (linha >= 0 && static_cast<size_t>(linha) < dm_->cdsOs_Pecas.RowCount()) dm_->ExcluiPeca(static_cast<size_t>(linha));
  dm_->SomaOS();
  MostraOrdem();
}

// The sum comes first because MostraOrdem shows the order as it stands.
void TfCad_Os_Simp::ValoresOS() {
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::RecalcularOS() {
  // A line under edit whose "+" was not pressed is given back as it was: its
  // price never passed its band. A code typed and not yet left stays in its
  // edit for the closing to settle.
  if (linhaPeca_) LimpaEdicaoPeca();
  // The test for a line is needed because the clearing empties the edits even when there is none,
  // and would wipe a code just typed. Both edits are given back before the discounts are worked
  // out again, so unconfirmed values don't enter them.
  if (linhaServ_) LimpaEdicaoServico();
  linhas_->RecalculaDescontos();
  MostraOrdem();
}

}  // namespace packages::serviceorders::ui
