// The customer and equipment entry of the service-order edit form: the
// customer by code or search with its address, phone and price table, and
// the equipment with its accessories and reported defects.
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "packages/serviceorders/ui/controles_os.h"

namespace packages::serviceorders::ui {

// Builds the customer box on the registration page and connects its handlers. tabCadastro() and
// btnCancelar() must exist by then, since the first becomes the parent of the box and the second
// is handed to the key filters. The handlers use dm_ and cliente_ only when they run, so the box
// can be built before an order is open.
void TfCad_Os_Simp::MontaCliente(QVBoxLayout* raiz) {
  gpbox_Cliente_Cad_ = new QGroupBox("&Dados do Cliente", tabCadastro());
  gpbox_Cliente_Cad_->setObjectName("gpbox_Cliente_Cad");
  auto* cliente = new QGridLayout(gpbox_Cliente_Cad_);
  edtClie_ID_ = Edit(gpbox_Cliente_Cad_, "edtClie_ID");
  // The edits created with true as their last argument get no handler here. They show what
  // MostraCliente reads from the order, and address and phone are changed through their search
  // buttons.
  edtCli_Desc_ = Edit(gpbox_Cliente_Cad_, "edtCli_Desc", true);
  btnLocalizaCliente_ = Pesquisa(gpbox_Cliente_Cad_, "btnLocalizaCliente");
  edtEndereco_ = Edit(gpbox_Cliente_Cad_, "edtEndereco", true);
  edtDDD_ = Edit(gpbox_Cliente_Cad_, "edtDDD", true);
  edtTel_ = Edit(gpbox_Cliente_Cad_, "edtTel", true);
  edtCodTabPreco_ = Edit(gpbox_Cliente_Cad_, "edtCodTabPreco");
  edtTabPreco_ = Edit(gpbox_Cliente_Cad_, "edtTabPreco", true);
  btnPesq_Tab_Preco_ = Pesquisa(gpbox_Cliente_Cad_, "btnPesq_Tab_Preco");
  auto* label1 = new QLabel("Cód&igo", gpbox_Cliente_Cad_);
  label1->setObjectName("Label1");
  label1->setBuddy(edtClie_ID_);
  auto* label2 = new QLabel("Cliente", gpbox_Cliente_Cad_);
  label2->setObjectName("Label2");
  btnLocalizarEndereco_ = Pesquisa(gpbox_Cliente_Cad_, "btnLocalizarEndereco");
  btnPesq_Telefone_ = Pesquisa(gpbox_Cliente_Cad_, "btnPesq_Telefone");
  cliente->addWidget(label1, 0, 0);
  cliente->addWidget(edtClie_ID_, 0, 1);
  cliente->addWidget(label2, 0, 2);
  cliente->addWidget(edtCli_Desc_, 0, 3);
  cliente->addWidget(btnLocalizaCliente_, 0, 4);
  cliente->addWidget(new QLabel("Endereço"), 1, 0);
  cliente->addWidget(edtEndereco_, 1, 1, 1, 3);
  cliente->addWidget(btnLocalizarEndereco_, 1, 4);
  auto* labelDdd = new QLabel("&DDD", gpbox_Cliente_Cad_);
  labelDdd->setBuddy(edtDDD_);
  auto* labelTel = new QLabel("Nrº &Telefone", gpbox_Cliente_Cad_);
  labelTel->setBuddy(edtTel_);
  cliente->addWidget(labelDdd, 2, 0);
  cliente->addWidget(edtDDD_, 2, 1);
  cliente->addWidget(labelTel, 2, 2);
  cliente->addWidget(edtTel_, 2, 3);
  cliente->addWidget(btnPesq_Telefone_, 2, 4);
  auto* label8 = new QLabel("Cód&igo", gpbox_Cliente_Cad_);
  label8->setObjectName("Label8");
  label8->setBuddy(edtCodTabPreco_);
  auto* label6 = new QLabel("Tab. de Preço", gpbox_Cliente_Cad_);
  label6->setObjectName("Label6");
  cliente->addWidget(label8, 3, 0);
  cliente->addWidget(edtCodTabPreco_, 3, 1);
  cliente->addWidget(label6, 3, 2);
  cliente->addWidget(edtTabPreco_, 3, 3);
  cliente->addWidget(btnPesq_Tab_Preco_, 3, 4);
  raiz->addWidget(gpbox_Cliente_Cad_);

  // installEventFilter takes no ownership, so each edit gets a filter object of its own. Qt calls
  // the filter installed last first, so on the customer code the form's own filter, added below,
  // sees an event before this one.
  for (QLineEdit* e : {edtClie_ID_, edtCodTabPreco_}) {
    e->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, btnCancelar(), {}, e));
  }
  // Entering the code remembers the customer a change is measured against.
  edtClie_ID_->installEventFilter(this);
  // editingFinished comes on Return as well as when the focus leaves, so one entry can reach the
  // exit handler twice. The exit handlers must bear that, here by testing isModified.
  connect(edtClie_ID_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtClie_IDExit(); }); });
  connect(btnLocalizaCliente_, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalizaClienteClick(); }); });
  connect(edtCodTabPreco_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCodTabPrecoExit(); }); });
  connect(btnPesq_Tab_Preco_, &QToolButton::clicked, this, [this] { Protegido([this] { btnPesq_Tab_PrecoClick(); }); });
  connect(btnLocalizarEndereco_, &QToolButton::clicked, this,
          [this] { Protegido([this] { btnLocalizarEnderecoClick(); }); });
  connect(btnPesq_Telefone_, &QToolButton::clicked, this, [this] { Protegido([this] { btnPesq_TelefoneClick(); }); });
  for (QLabel* legenda : {label1, label2}) LigaLegenda(legenda, [this] { LinkClienteClick(); });
  for (QLabel* legenda : {label8, label6}) LigaLegenda(legenda, [this] { LinkTabPrecoClick(); });
}

// Builds the equipment tab and appends it to pageOS_, which must already exist. Tabs stand in the
// order they are added, so the moment of this call decides the tab's place.
void TfCad_Os_Simp::MontaEquipamento() {
  tabsheetEquipamento_ = new QWidget(pageOS_);
  tabsheetEquipamento_->setObjectName("tabsheetEquipamento");
  auto* equip = new QVBoxLayout(tabsheetEquipamento_);
  gpEquipamento_ = new QGroupBox("Dados do &Equipamento", tabsheetEquipamento_);
  gpEquipamento_->setObjectName("gpEquipamento");
  auto* equipLinha = new QHBoxLayout(gpEquipamento_);
  auto* label100 = new QLabel("Código", gpEquipamento_);
  label100->setObjectName("Label100");
  lblTipo_Equip_ = new QLabel("Equipamento", gpEquipamento_);
  lblTipo_Equip_->setObjectName("lblTipo_Equip");
  edtCod_Equip_ = Edit(gpEquipamento_, "edtCod_Equip");
  edtDesc_Equip_ = Edit(gpEquipamento_, "edtDesc_Equip", true);
  btnLocaliza_Equip_ = Pesquisa(gpEquipamento_, "btnLocaliza_Equip");
  equipLinha->addWidget(label100);
  equipLinha->addWidget(edtCod_Equip_);
  equipLinha->addWidget(lblTipo_Equip_);
  equipLinha->addWidget(edtDesc_Equip_, 1);
  equipLinha->addWidget(btnLocaliza_Equip_);
  equip->addWidget(gpEquipamento_);
  // Accessories and reported defects, each in its group (whose caption the
  // company's words may replace).
  auto memo = [&](QGroupBox*& grupo, const char* nomeGrupo, const char* titulo, QPlainTextEdit*& texto,
                  const char* nomeTexto) {
    // grupo and texto are references to the member pointers, so each call of the lambda fills two
    // fields of the form as well as building the widgets.
    grupo = new QGroupBox(titulo, tabsheetEquipamento_);
    grupo->setObjectName(nomeGrupo);
    auto* dentro = new QVBoxLayout(grupo);
    texto = new QPlainTextEdit(grupo);
    texto->setObjectName(nomeTexto);
    dentro->addWidget(texto);
    // Both groups are added with stretch 1, so they share equally the height left under the
    // equipment line.
    equip->addWidget(grupo, 1);
  };
  memo(gpboxAcessorios_, "gpboxAcessorios", "Acessórios", memoAcessorios_, "memoAcessorios");
  memo(gpboxDefeitos_, "gpboxDefeitos", "Defeitos Informados", memoDefeito_, "memoDefeito");
  pageOS_->addTab(tabsheetEquipamento_, "&1-Equipamento");

  edtCod_Equip_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, btnCancelar(), {}, edtCod_Equip_));
  connect(edtCod_Equip_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtCod_EquipExit(); }); });
  connect(btnLocaliza_Equip_, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocaliza_EquipClick(); }); });
  for (QLabel* legenda : {label100, lblTipo_Equip_}) LigaLegenda(legenda, [this] { LinkEquipamentoClick(); });
}

// Copies customer, phone, table and equipment from the order to the edits. setText lowers the
// modified flag and does not emit editingFinished, so this refresh never passes for typing in
// edtClie_IDExit. The accessories and defects texts are not touched here.
void TfCad_Os_Simp::MostraCliente() {
  edtClie_ID_->setText(Q(T(dm_->Os("OSSP_CLIE_ID"))));
  edtCli_Desc_->setText(Q(T(dm_->Os("CLIE_RAZAO_SOCIAL"))));
  edtDDD_->setText(Q(T(dm_->Os("CLIT_DDD"))));
  edtTel_->setText(Q(T(dm_->Os("CLIT_NUMERO"))));
  edtCodTabPreco_->setText(Q(T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"))));
  edtTabPreco_->setText(Q(T(dm_->Os("TAB_PRECO"))));
  edtCod_Equip_->setText(Q(T(dm_->Os("OSSP_CLEQ_ID"))));
  edtDesc_Equip_->setText(Q(T(dm_->Os("CLEQ_DESCRICAO"))));
  // The address comes from a dataset of its own, which may be closed or have no row. Row 0 is read
  // only after both are ruled out, and otherwise the edit is emptied.
  edtEndereco_->setText(dm_->cdsEndereco.IsOpen() && dm_->cdsEndereco.RowCount() > 0
                            ? Q(T(dm_->cdsEndereco.Get(0, "ENDERECO")))
                            : QString());
}

// ---- Customer -------------------------------------------------------------------

void TfCad_Os_Simp::edtClie_IDEnter() {
  // An order without a customer leaves the remembered id as it was. That is why the handlers that
  // change the customer also store the id themselves when they finish.
  if (dm_ != nullptr && !dm_->OsVazio("OSSP_CLIE_ID")) dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
}

void TfCad_Os_Simp::LimpaCliente() { cliente_->Limpa(); }

// resposta holds the fields CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL in that order, whether it comes
// from the search or from a typed code. The table rule runs second because it depends on the
// customer just loaded.
void TfCad_Os_Simp::CarregaCliente(const std::string& resposta) {
  cliente_->Carrega(resposta);
  Regra_TbPr_Cli();
}

void TfCad_Os_Simp::RecarregaCliente(const std::string& id) {
  // The lookup asks for the same field list as the search dialog, so CarregaCliente can take
  // either answer. A code that matches nothing gives an empty answer and leaves the order without
  // a customer.
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "CLIE_ID", id);
  if (achado.empty()) {
    LimpaCliente();
  } else {
    CarregaCliente(achado);
  }
}

void TfCad_Os_Simp::edtClie_IDExit() {
  // Only typing counts as a change, so passing through the edit does not load the customer again.
  // The flag is lowered before any question is shown, because a dialog takes the focus and can
  // fire editingFinished again; that second call then returns here.
  if (!edtClie_ID_->isModified()) return;
  edtClie_ID_->setModified(false);
  // Taken before the question: its dialog gives the focus back to the edit.
  const std::string anterior = dm_->strClie_ID;
  // The snapshot must come before RecarregaCliente, which replaces the customer along with its
  // phone, address and table.
  const ClienteOS::Estado antes = cliente_->Guarda();
  RecarregaCliente(S(edtClie_ID_->text()));
  // The new customer is already in the order when the question is asked. With customer 10
  // remembered and 25 typed, 25 differs from 10 and the user is asked; typing 10 again reloads it
  // without a question. apagaTabela stays false because the table rule has just run for the new
  // customer, and clearing the table now would undo it.
  if (T(dm_->Os("OSSP_CLIE_ID")) != anterior && !GuardaTrocaCliente()) {
    // Declined: the order is left as it was, with the previous customer and
    // the phone, address and table it had (looking the customer up again
    // would replace a table, address or phone the user had chosen).
    cliente_->Restaura(antes);
    // Loading the refused customer may have changed the lock, so it is set again from the restored
    // order.
    TravaTabela(cliente_->TabelaDoCliente());
    edtClie_ID_->setFocus();
  }
  // Stored even when the order now has no customer, a case edtClie_IDEnter skips. The next change
  // is measured against this id.
  dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
  MostraOrdem();
}

void TfCad_Os_Simp::btnLocalizaClienteClick() {
  // Unlike the typed code, the search asks first and loads afterwards. After a Yes the previous
  // customer's data is already gone when the dialog opens, and closing it without a choice leaves
  // the order with no customer.
  if (!GuardaTrocaCliente(true)) {
    // A No can still have dropped an unfinished line under edit, so the screen is refreshed here
    // too.
    MostraOrdem();
    return;
  }
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "");
  if (escolha.empty()) {
    LimpaCliente();
  } else {
    CarregaCliente(escolha);
  }
  dm_->strClie_ID = T(dm_->Os("OSSP_CLIE_ID"));
  MostraOrdem();
  edtClie_ID_->setFocus();
}

bool TfCad_Os_Simp::GuardaTrocaCliente(bool apagaTabela) {
  // A line under edit without its item is dropped; one with it is a line of
  // the order, asked about and kept by No like the others.
  if (linhaServ_ && T(dm_->cdsOs_Servicos.Get(*linhaServ_, "OSSR_TPRC_PROD_ID")).empty()) LimpaEdicaoServico();
  if (linhaPeca_ && edtCod_Pecas_->text().trimmed().isEmpty()) LimpaEdicaoPeca();
  // An empty question means that nothing needs confirming. The change then goes ahead at once, and
  // none of the deletions below run, not even the one of the price table.
  const std::string pergunta = cliente_->PerguntaTrocaCliente();
  if (pergunta.empty()) return true;
  // No is the default button and anything other than kSim counts as a refusal. Nothing the
  // question asks about has been deleted at this point.
  if (f_.Alerta(pergunta, platform::kAlertaAviso, true, platform::BotaoPadrao::kNao) != kSim) return false;
  // The lines under edit are given back first, so the deletions undo what was stored.
  LimpaEdicaoServico();
  LimpaEdicaoPeca();
  cliente_->ApagaDoClienteAnterior();
  // The two texts live in the widgets and MostraCliente does not refill them, so they are emptied
  // by hand. Otherwise they would go on describing the previous customer's equipment.
  memoAcessorios_->clear();
  memoDefeito_->clear();
  if (apagaTabela) {
    // The customer about to be picked starts from no table: the search
    // gives the order that customer's own table or the default one.
    cliente_->DefineTabela({}, 1, 2, 3, 4);
    // The searches for parts and services are opened again after the table has been set, as the
    // price table handlers below also do.
    dm_->AbrePesq_Pecas();
    dm_->AbrePesq_Serv();
  }
  return true;
}

void TfCad_Os_Simp::btnLocalizarEnderecoClick() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    // The registration page is brought to the front first, so that the focus lands on an edit the
    // user can see.
    pageCadastro()->setCurrentWidget(tabCadastro());
    edtClie_ID_->setFocus();
    return;
  }
  // The query is tied to the order's customer by both parts of its key, the id and the company id,
  // so both must be set in the order.
  dm_->Reabre(dm_->cdsPesq_End, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}, {"EMPR_ID", dm_->Os("OSSP_CLIE_EMPR_ID")}});
  cliente_->DefineEndereco(f_.Busca_Registro(dm_->cdsPesq_End, "CLEN_ID;CLEN_CLIE_ID;CLEN_CLIE_EMPR_ID", ""));
  MostraOrdem();
  pageCadastro()->setCurrentWidget(tabCadastro());
  edtDDD_->setFocus();
}

void TfCad_Os_Simp::btnPesq_TelefoneClick() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return;
  }
  dm_->Reabre(dm_->cdsPesq_Telefone, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  // The field list fixes the order of the values in the answer, so it must change together with
  // what DefineTelefone reads. Cancelling passes an empty answer on to it.
  cliente_->DefineTelefone(
      f_.Busca_Registro(dm_->cdsPesq_Telefone, "CLIT_ID;CLIT_CLIE_ID;CLIT_DDD;CLIT_NUMERO;CLIT_CLIE_EMPR_ID", ""));
  MostraOrdem();
  edtDDD_->setFocus();
}

// ---- Price table ------------------------------------------------------------------

void TfCad_Os_Simp::Regra_TbPr_Cli() {
  // A customer with a table of its own is always priced from it: the
  // table controls are locked.
  TravaTabela(cliente_->AplicaTabelaDoCliente() == ClienteOS::Tabela::kDoCliente);
}

// Changes the controls only, never the order's table. It works both ways, so a call with false
// gives the controls back after a customer who had locked them.
void TfCad_Os_Simp::TravaTabela(bool propria) {
  edtCodTabPreco_->setEnabled(!propria);
  edtTabPreco_->setEnabled(!propria);
  // The table's name is a Tab stop only while the table may be changed.
  edtTabPreco_->setFocusPolicy(propria ? Qt::NoFocus : Qt::TabFocus);
  btnPesq_Tab_Preco_->setVisible(!propria);
}

bool TfCad_Os_Simp::MsgApagaServEPecas() {
  // This always asks, even when the order has no lines, so callers test for that first. On
  // anything but Yes the lines stay and the caller must leave the table alone.
  if (f_.Alerta(cliente_->PerguntaTrocaTabela(), platform::kAlertaAviso, true, platform::BotaoPadrao::kNao) != kSim) return false;
  cliente_->ApagaLinhas();
  return true;
}

void TfCad_Os_Simp::edtCodTabPrecoExit() {
  const std::string anterior = T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  // The table in force is put in the data module before anything can change it.
  dm_->TabPreco_ID = anterior;
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro!", platform::kAlertaInformacao);
    edtCodTabPreco_->clear();
    edtClie_ID_->setFocus();
    return;
  }
  const std::string codigo = S(edtCodTabPreco_->text().trimmed());
  // Spaces around the code are ignored, so " 3 " on an order with table 3 ends here. This also
  // absorbs a repeated editingFinished once the new table is in the order.
  if (codigo == anterior) return;
  // The lines under edit are given back before the rows are counted, so a line started without an
  // item does not lead to a question about deleting lines.
  LimpaEdicaoServico();
  LimpaEdicaoPeca();
  const bool vazias = dm_->cdsOs_Servicos.RowCount() == 0 && dm_->cdsOs_Pecas.RowCount() == 0;
  // With no lines the table changes without a question. With table 3, two parts and 5 typed, No
  // keeps table 3 and the parts, and the refresh at the end shows the order's own code again; Yes
  // deletes the parts before table 5 is looked up.
  if (vazias || MsgApagaServEPecas()) Busca_Tab_Preco_EdtCodTabPreco(codigo);
  dm_->AbrePesq_Pecas();
  dm_->AbrePesq_Serv();
  MostraOrdem();
}

void TfCad_Os_Simp::btnPesq_Tab_PrecoClick() {
  dm_->TabPreco_ID = T(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC"));
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro!", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
  } else {
    LimpaEdicaoServico();
    LimpaEdicaoPeca();
    const bool vazias = dm_->cdsOs_Servicos.RowCount() == 0 && dm_->cdsOs_Pecas.RowCount() == 0;
    // The question comes before the search, so the lines are already deleted when the list opens,
    // and closing it without a choice does not bring them back.
    if (vazias || MsgApagaServEPecas()) Busca_Tab_Preco();
  }
  // These run on every path, also when the customer is missing or the user said No, so the item
  // searches are reopened for whatever table the order ends up with.
  dm_->AbrePesq_Pecas();
  dm_->AbrePesq_Serv();
  MostraOrdem();
}

void TfCad_Os_Simp::Busca_Tab_Preco() {
  // The search and the typed code use the same field list, so DefineTabela reads a single layout
  // from both. Change the list in both places.
  cliente_->DefineTabela(
      f_.Busca_Registro(dm_->cdsPesq_Tab_Preco, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", ""), 1, 2, 3, 4);
}

void TfCad_Os_Simp::Busca_Tab_Preco_EdtCodTabPreco(const std::string& codigo) {
  // No table with the code, or no code: the order has no table.
  const std::string achada =
      codigo.empty() ? std::string()
                     : dm_->BuscaPorCodigo(dm_->cdsPesq_Tab_Preco, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR",
                                           "GENE_ID", codigo);
  cliente_->DefineTabela(achada, 1, 2, 3, 4);
}

// ---- Equipment ----------------------------------------------------------------------

void TfCad_Os_Simp::btnLocaliza_EquipClick() {
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    edtClie_ID_->setFocus();
    return;
  }
  // The list is reopened for the order's current customer each time, because the customer may have
  // changed since the last search.
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  const std::string escolha =
      f_.Busca_Registro(dm_->cdsPesqEquip, "CLEQ_ID;CLEQ_EMPR_ID;CLEQ_CLIE_ID;CLEQ_CLIE_EMPR_ID;CLEQ_DESCRICAO", "");
  cliente_->DefineEquipamento(escolha);
  // Only an equipment chosen here asks for the intake receipt.
  if (!escolha.empty()) dm_->boolInseriuEquip = true;
  MostraOrdem();
  edtCod_Equip_->setFocus();
}

void TfCad_Os_Simp::edtCod_EquipExit() {
  // An empty edit is left without a message, so the user can tab through it before a customer has
  // been chosen.
  if (edtCod_Equip_->text().isEmpty()) return;
  if (dm_->OsVazio("OSSP_CLIE_ID")) {
    f_.Alerta("Selecione um cliente primeiro", platform::kAlertaInformacao);
    // The typed code is dropped and the screen refreshed before the focus moves, so the
    // editingFinished caused by that move finds the edit empty and returns at once.
    cliente_->DefineEquipamento({});
    MostraOrdem();
    edtClie_ID_->setFocus();
    return;
  }
  // Only the current customer's equipment can be taken.
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
  // The lookup runs on the list just limited to this customer. If equipment 7 belongs to customer
  // 12 and the order is for customer 10, the code is not found and DefineEquipamento gets an empty
  // answer, as it does for a code that does not exist.
  const std::string achado = dm_->BuscaPorCodigo(dm_->cdsPesqEquip, "CLEQ_ID;CLEQ_EMPR_ID;CLEQ_CLIE_ID;CLEQ_CLIE_EMPR_ID;CLEQ_DESCRICAO",
                                                 "CLEQ_ID", S(edtCod_Equip_->text()));
  cliente_->DefineEquipamento(achado);
  MostraOrdem();
}

}  // namespace packages::serviceorders::ui
