/*
 * Edits one customer: identity, address and three phone numbers, all held in the data sets of dm_.
 * FormShow builds dm_ and opens it on the customer named in the parameters, and MostraDados copies
 * its rows into the widgets. LeDados goes the other way and has to run before a save or a postal
 * code lookup, since both work on the data sets and not on the widgets. The city is the exception:
 * its code reaches the address row through PreencheCidade. Handlers that use dm_ return at once,
 * or skip that step, while it is still null.
 */
#include "packages/serviceorders/ui/data_opcional.h"
#include "packages/serviceorders/ui/tfcad_cliente_os.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/mascara_edicao.h"
#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

namespace {

// The document's mask follows the kind of person; the residential and mobile
// numbers take five digits, a hyphen and up to four; the postal code its
// dotted form. None stores its punctuation.
const packages::ui::MascaraEdicao kMascaraCpf = packages::ui::ConverteMascara("###.###.###-##;0;_");
// With the 0 field the literals stay out of the value: 12345678901234 is shown as
// 12.345.678/9012-34 and read back as the fourteen digits.
const packages::ui::MascaraEdicao kMascaraCnpj = packages::ui::ConverteMascara("##.###.###/####-##;0;_");
const packages::ui::MascaraEdicao kMascaraTelefone = packages::ui::ConverteMascara("00000\\-9999;0;_");
const packages::ui::MascaraEdicao kMascaraCep = packages::ui::ConverteMascara("##.###-###;0;_");

// The object name given here is the widget's identity for Qt lookups such as findChildren, so it
// is kept equal to the member's name without the trailing underscore.
QLineEdit* NovoCampo(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  return e;
}

std::string Texto(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// Text that is empty after trimming becomes a null Value, so a field holding just blanks is saved
// as null and not as an empty string.
Value TextoOuNulo(const QLineEdit* e) {
  const std::string t = Texto(e);
  return t.empty() ? Value() : Value(t);
}

// Upper-cases while the text is still a QString, so accented letters change too; on the UTF-8
// bytes of a std::string a plain toupper would miss them.
Value MaiusculoOuNulo(const QLineEdit* e) {
  const std::string t = e->text().trimmed().toUpper().toStdString();
  return t.empty() ? Value() : Value(t);
}

// Each pair is the text shown and the value stored as item data. Seleciona and LeDados work on the
// data alone, so a caption can change without touching saved rows. Qt selects the first item as
// soon as it is added, which makes it the initial choice.
QComboBox* Opcoes(QWidget* pai, const char* nome, std::initializer_list<std::pair<const char*, const char*>> itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  for (const auto& [texto, valor] : itens) c->addItem(QString::fromUtf8(texto), QString::fromUtf8(valor));
  return c;
}

// A value that matches no item, an empty one included, leaves the combo on its present choice
// instead of clearing it.
void Seleciona(QComboBox* c, const std::string& valor) {
  const int i = c->findData(QString::fromStdString(valor));
  if (i >= 0) c->setCurrentIndex(i);
}

}  // namespace

// Builds the widgets, then the layout, then the connections. The order matters: the findChildren
// loops near the end reach only widgets that already exist, and the closing rdTipoPessoaClick
// needs the labels and the document edit.
Tfcad_cliente_os::Tfcad_cliente_os(QWidget* mainForm)
    : TfCadastro(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("fcad_cliente_os");
  setWindowTitle("Cadastro de Cliente");
  // The base receives a pointer to f_, which is constructed after the base itself; that is why it
  // is passed here and not through the base constructor.
  SetFuncCadastro(&f_);
  QWidget* aba = tabCadastro();
  auto* form = new QFormLayout;
  edtParametros_ = NovoCampo(aba, "edtParametros");
  // Never shown to the user: it carries the parameter text from which FormShow takes the customer
  // id, and btnOKClick writes the saved id back into it.
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  rdTipoPessoa_ = Opcoes(aba, "rdTipoPessoa", {{"Físico", "F"}, {"Jurídico", "J"}});
  rdAtivo_ = Opcoes(aba, "rdAtivo", {{"Sim", "1"}, {"Não", "0"}});
  rdContribuinte_ = Opcoes(aba, "rdContribuinte", {{"Contrinuinte", "1"}, {"Não contribuinte", "9"}, {"Isento", "2"}});
  // The labels start without text because their wording depends on the kind of person;
  // rdTipoPessoaClick fills them in.
  auto rotulo = [aba](const char* nome) {
    auto* l = new QLabel(aba);
    l->setObjectName(nome);
    return l;
  };
  lblRazao_ = rotulo("lblRazao");
  lblFantasia_ = rotulo("lblFantasia");
  lblCPF_ = rotulo("lblCPF");
  lblIE_ = rotulo("lblIE");
  lblData_Nasc_ = rotulo("lblData_Nasc");
  edtRazao_ = NovoCampo(aba, "edtRazao");
  edtFantasia_ = NovoCampo(aba, "edtFantasia");
  edtEmail_ = NovoCampo(aba, "edtEmail");
  edtCPF_ = NovoCampo(aba, "edtCPF");
  edtIE_ = NovoCampo(aba, "edtIE");
  edtComplemento_ = NovoCampo(aba, "edtComplemento");
  edtObs_End_ = NovoCampo(aba, "edtObs_End");
  edtUF_ = NovoCampo(aba, "edtUF");
  // The state comes from the city record, as the city name does, so neither can be typed; both
  // change when PreencheCidade has run.
  edtUF_->setReadOnly(true);
  edtUF_->setMaximumWidth(48);
  btnPesq_Entrega_ = new QPushButton("...", aba);
  btnPesq_Entrega_->setObjectName("btnPesq_Entrega");
  edtRamal_Com_ = NovoCampo(aba, "edtRamal_Com");
  edtRamal_Com_->setMaxLength(4);
  edtData_Nasc_ = DataOpcional(aba, "edtData_Nasc");
  // The customer's registration day, shown only.
  edtDt_Cadastro_ = DataOpcional(aba, "edtDt_Cadastro");
  edtDt_Cadastro_->setReadOnly(true);
  edtDt_Cadastro_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edtDt_Cadastro_->setFocusPolicy(Qt::NoFocus);
  edtEndereco_ = NovoCampo(aba, "edtEndereco");
  edtBairro_ = NovoCampo(aba, "edtBairro");
  edtNumero_ = NovoCampo(aba, "edtNumero");
  edtCod_Cidade_ = NovoCampo(aba, "edtCod_Cidade");
  edtCidade_ = NovoCampo(aba, "edtCidade");
  edtCidade_->setReadOnly(true);
  edtDDD_Res_ = NovoCampo(aba, "edtDDD_Res");
  edtTel_Res_ = NovoCampo(aba, "edtTel_Res");
  edtDDD_Cel_ = NovoCampo(aba, "edtDDD_Cel");
  edtCel_ = NovoCampo(aba, "edtCel");
  edtDDD_Com_ = NovoCampo(aba, "edtDDD_Com");
  edtTel_Com_ = NovoCampo(aba, "edtTel_Com");
  edtCep_Pesquisa_ = NovoCampo(aba, "edtCep_Pesquisa");
  edtCep_ = NovoCampo(aba, "edtCep");
  edtCep_->setInputMask(kMascaraCep.inputMask);
  edtTel_Res_->setInputMask(kMascaraTelefone.inputMask);
  edtCel_->setInputMask(kMascaraTelefone.inputMask);
  // No edit takes more than its column holds.
  for (const auto& [edit, tamanho] : std::initializer_list<std::pair<QLineEdit*, int>>{
           {edtRazao_, 60}, {edtFantasia_, 60}, {edtEmail_, 100}, {edtIE_, 20}, {edtEndereco_, 60}, {edtBairro_, 30},
           {edtComplemento_, 50}, {edtObs_End_, 255}, {edtDDD_Res_, 2}, {edtDDD_Cel_, 2}, {edtDDD_Com_, 2},
           {edtTel_Com_, 9}}) {
    // Masked edits need no entry, as the mask already fixes their length. The commercial number
    // has no mask: nine characters leave room for 1234-5678 with its hyphen, and LeDados then
    // keeps the eight digits.
    edit->setMaxLength(tamanho);
  }
  btnPesquisar_ = new QPushButton("Pesquisar", aba);
  btnPesquisar_->setObjectName("btnPesquisar");
  // Wraps two widgets in one so that they can share a single form row. The wrapper keeps its
  // horizontal layout, which lets the commercial phone append its extension further down.
  auto par = [aba](QWidget* a, QWidget* b) {
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(a);
    linha->addWidget(b);
    auto* w = new QWidget(aba);
    w->setLayout(linha);
    return w;
  };
  form->addRow("Dt. Cadastro", edtDt_Cadastro_);
  form->addRow("Tipo Pessoa", rdTipoPessoa_);
  form->addRow("Ativo", rdAtivo_);
  form->addRow("Contribuinte", rdContribuinte_);
  // The customer and its phones on the left, the address on the right: the
  // whole register fits a shop's screen without scrolling.
  auto grupo = [aba](const char* titulo, const char* nome) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), aba);
    g->setObjectName(nome);
    return g;
  };
  QGroupBox* dados = grupo("Dados do Cliente", "grpDados_Cliente");
  auto* formDados = new QFormLayout(dados);
  formDados->addRow(lblRazao_, edtRazao_);
  formDados->addRow(lblFantasia_, edtFantasia_);
  formDados->addRow("e-mail", edtEmail_);
  formDados->addRow(lblCPF_, edtCPF_);
  formDados->addRow(lblIE_, edtIE_);
  formDados->addRow(lblData_Nasc_, edtData_Nasc_);
  QGroupBox* contatos = grupo("Contatos", "grpContatos");
  auto* formContatos = new QFormLayout(contatos);
  formContatos->addRow("Nº Tel. Residêncial", par(edtDDD_Res_, edtTel_Res_));
  formContatos->addRow("Nº Tel. Celular", par(edtDDD_Cel_, edtCel_));
  auto* comercial = par(edtDDD_Com_, edtTel_Com_);
  // Added through the wrapper's own layout, so the extension follows the area code and number on
  // the same line.
  comercial->layout()->addWidget(new QLabel("Ramal", comercial));
  comercial->layout()->addWidget(edtRamal_Com_);
  formContatos->addRow("Nº Tel. Comercial", comercial);
  QGroupBox* pesquisaCep = grupo(" Pesquisar CEP ", "grpPesquisa_Cep");
  auto* linhaCep = new QHBoxLayout(pesquisaCep);
  linhaCep->addWidget(edtCep_Pesquisa_);
  linhaCep->addWidget(btnPesquisar_);
  QGroupBox* endereco = grupo("", "grpEndereco");
  auto* formEndereco = new QFormLayout(endereco);
  // The ampersand marks the shortcut letter: addRow makes the edit the buddy of its label, so
  // Alt+P moves to the postal code.
  formEndereco->addRow("CE&P", edtCep_);
  formEndereco->addRow("&Endereço", edtEndereco_);
  formEndereco->addRow("&Nrº", edtNumero_);
  formEndereco->addRow("&Bairro", edtBairro_);
  formEndereco->addRow("Co&mplemento", edtComplemento_);
  auto* cidade = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{edtCod_Cidade_, btnPesq_Entrega_}) cidade->addWidget(w);
  formEndereco->addRow("Cód. Cid&ade", cidade);
  auto* nomeCidade = new QHBoxLayout;
  // The stretch of 1 gives the city name the width left over by the state, which is capped at 48
  // pixels.
  nomeCidade->addWidget(edtCidade_, 1);
  nomeCidade->addWidget(new QLabel("UF", endereco));
  nomeCidade->addWidget(edtUF_);
  formEndereco->addRow("Cidade", nomeCidade);
  formEndereco->addRow("Obs.", edtObs_End_);
  auto* esquerda = new QVBoxLayout;
  esquerda->addWidget(dados);
  esquerda->addWidget(contatos);
  esquerda->addStretch(1);
  auto* direita = new QVBoxLayout;
  direita->addWidget(pesquisaCep);
  direita->addWidget(endereco);
  direita->addStretch(1);
  auto* colunas = new QHBoxLayout;
  colunas->addLayout(esquerda, 1);
  colunas->addLayout(direita, 1);
  LayoutCadastro()->addLayout(form);
  LayoutCadastro()->addLayout(colunas);
  LayoutCadastro()->addWidget(edtParametros_);
  QObject::connect(btnPesquisar_, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
  // editingFinished comes with Enter or when the focus leaves, so the city is looked up once per
  // entry and not at each keystroke.
  QObject::connect(edtCod_Cidade_, &QLineEdit::editingFinished, this, [this] { edtCod_CidadeExit(); });
  QObject::connect(btnPesq_Entrega_, &QPushButton::clicked, this, [this] { btnPesq_EntregaClick(); });
  QObject::connect(rdTipoPessoa_, &QComboBox::currentIndexChanged, this, [this] { rdTipoPessoaClick(); });
  QObject::connect(rdContribuinte_, &QComboBox::currentIndexChanged, this, [this] { rdTipoPessoaClick(); });
  // Whatever the user types or picks is a change that leaving would lose.
  auto alterou = [this] {
    // Filling the form from the data sets also emits dateChanged. Without this test, just opening
    // a customer with a birth date could mark it as changed.
    if (!carregando_) SetboolAlteracoesLocal(true);
  };
  // textEdited and activated are emitted for user actions only, not for setText or
  // setCurrentIndex, so these two need no help from carregando_. The search is recursive and takes
  // in the postal code search field as well.
  for (QLineEdit* e : findChildren<QLineEdit*>()) QObject::connect(e, &QLineEdit::textEdited, this, alterou);
  for (QComboBox* c : findChildren<QComboBox*>()) QObject::connect(c, &QComboBox::activated, this, alterou);
  QObject::connect(edtData_Nasc_, &QDateEdit::dateChanged, this, alterou);
  // The combos got their first choice before the signals were connected, so this call sets the
  // initial captions and the first document mask.
  rdTipoPessoaClick();
}

// Adapts captions and document mask to the kind of person. Anything but "J" counts as a natural
// person. It also runs when the contributor combo changes and from MostraDados, so it must stay
// harmless when repeated.
void Tfcad_cliente_os::rdTipoPessoaClick() {
  const bool fisica = rdTipoPessoa_->currentData().toString() != "J";
  lblRazao_->setText(fisica ? "Nome" : "Razão Social");
  lblFantasia_->setText(fisica ? "Apelido" : "Nome Fantasia");
  lblCPF_->setText(fisica ? "Cpf" : "CNPJ");
  lblIE_->setText(fisica ? "RG" : "I.E.");
  lblData_Nasc_->setText(fisica ? "Dt. Nascimento" : "Dt. Fundação");
  const auto& mascara = fisica ? kMascaraCpf : kMascaraCnpj;
  // The digits are taken before the new mask is set and put back after it. With 12345678901 typed
  // as a CPF, 123.456.789-01 turns into 12.345.678/901 with the last places still open. Going back
  // from a full CNPJ keeps just the eleven digits that the shorter mask can hold.
  if (edtCPF_->inputMask() != mascara.inputMask) {
    // The digits typed so far go over to the other mask.
    const QString digitos = QString::fromStdString(TFuncoes::SomenteNumeros(edtCPF_->displayText().toStdString()));
    edtCPF_->setInputMask(mascara.inputMask);
    edtCPF_->setText(digitos);
  }
}

// Tells whether the form may be left. It asks only when there are unsaved changes and the user has
// not yet agreed; the preselected button is No, and any answer other than 6 keeps the form open.
bool Tfcad_cliente_os::ValidaDataLocal() {
  if (!boolAlteracoes_ || boolSair_) return true;
  if (f_.Alerta("Deseja realmente sair ?\rOs dados não salvos serão perdidos.", platform::kAlertaAviso, true,
              platform::BotaoPadrao::kNao) != 6) {
    return false;
  }
  // Remembers the consent, so a further check while the form is closing does not ask again.
  boolSair_ = true;
  return true;
}

// Refusing the question returns before anything is undone, so the typed data stays. After consent,
// the pending changes of all five data sets are dropped before the base carries on with the
// cancel.
void Tfcad_cliente_os::btnCancelarClick() {
  if (!ValidaDataLocal()) return;
  if (dm_) {
    for (db::DataSet* ds : {&dm_->cdsCliente, &dm_->cdsEnderecoCliente, &dm_->cdsTel_Res, &dm_->cdsTel_Com,
                            &dm_->cdsTel_Cel}) {
      ds->CancelUpdates();
    }
  }
  TfCadastro::btnCancelarClick();
}

// Lets the user pick a city from a search list. GENE_ID is the first of the columns asked for, so
// column 1 of the chosen record is the city code handed to PreencheCidade, which updates the
// address row that MostraCidade then shows.
void Tfcad_cliente_os::btnPesq_EntregaClick() {
  if (!dm_) return;
  LeDados();
  const std::string escolha = f_.Busca_Registro(dm_->cdsPesq_Cidade, "GENE_ID;CIDADE;ESTADO;UF", "");
  dm_->PreencheCidade(TFuncoes::Buscar_Coluna(escolha, 1));
  MostraCidade();
  edtCod_Cidade_->setFocus();
}

// Refreshes just the three city widgets, leaving the others as typed. It reads row 0 without
// checking dm_ or the row count, so callers must have the data module open.
void Tfcad_cliente_os::MostraCidade() {
  const db::DataSet& e = dm_->cdsEnderecoCliente;
  auto t = [&](const char* campo) { return QString::fromStdString(TdmOs_Simplificada::Texto(e.Get(0, campo))); };
  edtCod_Cidade_->setText(t("CLEN_GENE_ID_CIDADE"));
  edtCidade_->setText(t("CIDADE"));
  edtUF_->setText(t("UF"));
}

Tfcad_cliente_os::~Tfcad_cliente_os() = default;

// True when the form was not opened from the customer list; btnOKClick then returns the saved id
// to the caller.
bool Tfcad_cliente_os::Chamado() const { return !abertoPelaLista_; }

// Prepares everything the other handlers rely on. The data module is created anew at each showing,
// so no rows or pending changes survive from an earlier one, while the postal code settings are
// read once and kept.
void Tfcad_cliente_os::FormShow() {
  // With no window parameters, the text already in the edit stays and decides which customer is
  // opened.
  if (!f_.WindowsParams().empty()) edtParametros_->setText(QString::fromStdString(f_.WindowsParams()));
  if (!cep_) cep_ = LeConfiguracaoCep(f_.Registro());
  dm_ = std::make_unique<Tdmcad_cliente>(f_);
  const std::string campo1 = TFuncoes::Buscar_Coluna(edtParametros_->text().toStdString(), 1);
  // The id must be set before Abre, which opens the data sets for it. An id of 0 is what
  // btnOKClick uses to start a new customer.
  dm_->SetintClie_ID(TdmOs_Simplificada::Inteiro(Value(campo1)));
  // A failed opening is reported and the form still appears; MostraDados copes with data sets that
  // have no rows by showing empty fields.
  try {
    dm_->Abre();
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
  SetPrimeiroControle(edtRazao_);
  TfCadastro::FormShow();
  MostraDados();
}

// Refills every widget from the data sets, overwriting whatever was typed. A caller that wants to
// keep the user's input runs LeDados first, as btnPesquisarClick does.
void Tfcad_cliente_os::MostraDados() {
  // Held true for the whole fill so that the alterou handler does not take it for a change made by
  // the user.
  carregando_ = true;
  auto t = [](const db::DataSet& ds, const char* campo) {
    return QString::fromStdString(ds.RowCount() ? TdmOs_Simplificada::Texto(ds.Get(0, campo)) : "");
  };
  // The person kind comes first, because the document's mask depends on it and has to be in place
  // before the number is set.
  Seleciona(rdTipoPessoa_, t(dm_->cdsCliente, "CLIE_TIPO_PESSOA").toStdString());
  Seleciona(rdAtivo_, t(dm_->cdsCliente, "CLIE_ATIVO").toStdString());
  Seleciona(rdContribuinte_, t(dm_->cdsCliente, "CLIE_TP_IE").toStdString());
  edtRazao_->setText(t(dm_->cdsCliente, "CLIE_RAZAO_SOCIAL"));
  edtFantasia_->setText(t(dm_->cdsCliente, "CLIE_NOME_FANTASIA"));
  edtEmail_->setText(t(dm_->cdsCliente, "CLIE_EMAIL"));
  // Under the mask of the person kind chosen above; read without
  // punctuation, which some older rows carry.
  rdTipoPessoaClick();
  edtCPF_->setText(QString::fromStdString(TFuncoes::SomenteNumeros(t(dm_->cdsCliente, "CLIE_CNPJ").toStdString())));
  edtIE_->setText(t(dm_->cdsCliente, "CLIE_IE"));
  const db::DataSet& c = dm_->cdsCliente;
  MostraData(edtData_Nasc_, c.RowCount() > 0 ? c.Get(0, "CLIE_DTA_ANIVERSARIO") : Value());
  MostraData(edtDt_Cadastro_, c.RowCount() > 0 ? c.Get(0, "CLIE_DTA_CADASTRO") : Value());
  edtComplemento_->setText(t(dm_->cdsEnderecoCliente, "CLEN_COMPLEMENTO"));
  edtObs_End_->setText(t(dm_->cdsEnderecoCliente, "CLEN_OBS"));
  edtUF_->setText(t(dm_->cdsEnderecoCliente, "UF"));
  edtRamal_Com_->setText(t(dm_->cdsTel_Com, "CLIT_RAMAL"));
  edtEndereco_->setText(t(dm_->cdsEnderecoCliente, "CLEN_ENDERECO"));
  edtBairro_->setText(t(dm_->cdsEnderecoCliente, "CLEN_BAIRRO"));
  // Reduced to digits so the mask can place its own punctuation: a stored 12345-678 becomes
  // 12345678 and is shown as 12.345-678.
  edtCep_->setText(QString::fromStdString(TFuncoes::SomenteNumeros(t(dm_->cdsEnderecoCliente, "CLEN_CEP").toStdString())));
  edtNumero_->setText(t(dm_->cdsEnderecoCliente, "CLEN_NUMERO"));
  edtCod_Cidade_->setText(t(dm_->cdsEnderecoCliente, "CLEN_GENE_ID_CIDADE"));
  edtCidade_->setText(t(dm_->cdsEnderecoCliente, "CIDADE"));
  edtDDD_Res_->setText(t(dm_->cdsTel_Res, "CLIT_DDD"));
  edtTel_Res_->setText(t(dm_->cdsTel_Res, "CLIT_NUMERO"));
  edtDDD_Cel_->setText(t(dm_->cdsTel_Cel, "CLIT_DDD"));
  edtCel_->setText(t(dm_->cdsTel_Cel, "CLIT_NUMERO"));
  edtDDD_Com_->setText(t(dm_->cdsTel_Com, "CLIT_DDD"));
  edtTel_Com_->setText(t(dm_->cdsTel_Com, "CLIT_NUMERO"));
  carregando_ = false;
}

// Copies the widgets into row 0 of the five data sets without saving. Names and the state
// registration go in upper case and the e-mail in lower case, while the address keeps the case
// typed. The city code is not copied here: it reaches the row through PreencheCidade, when its
// field is left or a city is picked.
void Tfcad_cliente_os::LeDados() {
  auto& c = dm_->cdsCliente;
  const size_t l = c.Edit(0);
  c.Set(l, "CLIE_TIPO_PESSOA", rdTipoPessoa_->currentData().toString().toStdString());
  // The combos hold their values as text, and this column and the next take integers, hence the
  // conversion; the person kind above stays a letter.
  c.Set(l, "CLIE_ATIVO", TdmOs_Simplificada::Inteiro(Value(rdAtivo_->currentData().toString().toStdString())));
  c.Set(l, "CLIE_TP_IE", TdmOs_Simplificada::Inteiro(Value(rdContribuinte_->currentData().toString().toStdString())));
  c.Set(l, "CLIE_RAZAO_SOCIAL", MaiusculoOuNulo(edtRazao_));
  c.Set(l, "CLIE_NOME_FANTASIA", MaiusculoOuNulo(edtFantasia_));
  const std::string email = edtEmail_->text().trimmed().toLower().toStdString();
  c.Set(l, "CLIE_EMAIL", email.empty() ? Value() : Value(email));
  // The mask given here must be the one rdTipoPessoaClick put on the edit, so both choose by the
  // same "J". An untouched document yields empty text and is stored as null.
  const QString documento =
      packages::ui::TextoMascarado(*edtCPF_, rdTipoPessoa_->currentData().toString() == "J" ? kMascaraCnpj : kMascaraCpf);
  c.Set(l, "CLIE_CNPJ", documento.isEmpty() ? Value() : Value(documento.toStdString()));
  c.Set(l, "CLIE_IE", MaiusculoOuNulo(edtIE_));
  const platform::TDateTime nasc = DataDigitada(edtData_Nasc_);
  // A result of 0 from DataDigitada stands for no date and is written as null, not as a real day.
  c.Set(l, "CLIE_DTA_ANIVERSARIO", nasc == 0 ? Value() : Value(db::Timestamp{nasc}));
  auto& e = dm_->cdsEnderecoCliente;
  const size_t le = e.Edit(0);
  e.Set(le, "CLEN_ENDERECO", TextoOuNulo(edtEndereco_));
  e.Set(le, "CLEN_BAIRRO", TextoOuNulo(edtBairro_));
  const QString cep = packages::ui::TextoMascarado(*edtCep_, kMascaraCep);
  e.Set(le, "CLEN_CEP", cep.isEmpty() ? Value() : Value(cep.toStdString()));
  // The column takes an integer, so only digits count: "12 B" is stored as 12, and "S/N", which
  // has none, as null.
  const std::string numero = TFuncoes::SomenteNumeros(Texto(edtNumero_));
  e.Set(le, "CLEN_NUMERO", numero.empty() ? Value() : Value(TdmOs_Simplificada::Inteiro(Value(numero))));
  e.Set(le, "CLEN_COMPLEMENTO", TextoOuNulo(edtComplemento_));
  e.Set(le, "CLEN_OBS", TextoOuNulo(edtObs_End_));
  struct Tel {
    db::DataSet* ds;
    QLineEdit* ddd;
    QLineEdit* numero;
  };
  // The three phones are separate data sets with the same columns, so one loop serves them all.
  // Numbers lose their hyphen: 12345-6789 is stored as 123456789.
  for (const Tel& tel : {Tel{&dm_->cdsTel_Res, edtDDD_Res_, edtTel_Res_}, Tel{&dm_->cdsTel_Cel, edtDDD_Cel_, edtCel_},
                         Tel{&dm_->cdsTel_Com, edtDDD_Com_, edtTel_Com_}}) {
    const size_t lt = tel.ds->Edit(0);
    tel.ds->Set(lt, "CLIT_DDD", TextoOuNulo(tel.ddd));
    const std::string n = TFuncoes::SomenteNumeros(Texto(tel.numero));
    tel.ds->Set(lt, "CLIT_NUMERO", n.empty() ? Value() : Value(n));
  }
  // Only the commercial phone has an extension; it goes into the same row 0 the loop has just
  // filled.
  const std::string ramal = TFuncoes::SomenteNumeros(Texto(edtRamal_Com_));
  dm_->cdsTel_Com.Set(dm_->cdsTel_Com.Edit(0), "CLIT_RAMAL", ramal.empty() ? Value() : Value(ramal));
}

// Looks up the address for the postal code in the search field. LeDados runs first because
// MostraDados rewrites the whole form and would otherwise discard unsaved typing. As a result,
// names come back in upper case after a successful lookup. When the lookup fails, the widgets keep
// their contents.
void Tfcad_cliente_os::btnPesquisarClick() {
  if (!dm_ || !cep_) return;
  LeDados();
  if (dm_->PesquisaCep(TFiscalCEP(*cep_), Texto(edtCep_Pesquisa_))) {
    MostraDados();
    edtCep_Pesquisa_->clear();
    // On to the number, the first thing of the address the lookup leaves to type.
    edtNumero_->setFocus();
  }
}

// Finds the widget for a column that Grava refused, so the user lands on the field to correct. The
// CLIE_ and CLEN_ prefixes keep customer and address columns apart in one table. A column not
// listed gives null, and the focus then stays where it was.
QWidget* Tfcad_cliente_os::EditDe(const std::string& coluna) const {
  const std::pair<const char*, QWidget*> edits[] = {
      {"CLIE_RAZAO_SOCIAL", edtRazao_},  {"CLIE_CNPJ", edtCPF_},     {"CLIE_DTA_ANIVERSARIO", edtData_Nasc_},
      {"CLEN_ENDERECO", edtEndereco_},   {"CLEN_BAIRRO", edtBairro_}, {"CLEN_GENE_ID_CIDADE", edtCod_Cidade_}};
  for (const auto& [nome, edit] : edits) {
    if (coluna == nome) return edit;
  }
  return nullptr;
}

// Looks up the city for the typed code and shows the name and state that PreencheCidade left in
// the address row. The code edit itself is not rewritten, unlike in MostraCidade.
void Tfcad_cliente_os::edtCod_CidadeExit() {
  if (!dm_) return;
  dm_->PreencheCidade(Texto(edtCod_Cidade_));
  edtCidade_->setText(QString::fromStdString(TdmOs_Simplificada::Texto(dm_->cdsEnderecoCliente.Get(0, "CIDADE"))));
  edtUF_->setText(QString::fromStdString(TdmOs_Simplificada::Texto(dm_->cdsEnderecoCliente.Get(0, "UF"))));
}

// Saves, then takes one of three ways out: return the id to the calling form, stay open for
// another new customer, or close after editing an existing one.
void Tfcad_cliente_os::btnOKClick() {
  if (!dm_) return;
  LeDados();
  // Asked before Grava, while the record still has the state it had when opened; the answer is
  // needed after the save.
  const bool novo = dm_->Novo();
  // A refused save leaves the form open with the change flag still set, so leaving it will still
  // ask for confirmation.
  if (!dm_->Grava()) {
    if (QWidget* edit = EditDe(dm_->CampoRecusado())) edit->setFocus();
    return;
  }
  // Cleared only once the save has succeeded and before the form closes, so ValidaDataLocal finds
  // nothing left to lose.
  SetboolAlteracoesLocal(false);
  const std::string id = TdmOs_Simplificada::Texto(dm_->cdsCliente.Get(0, "CLIE_ID"));
  if (Chamado()) {
    edtParametros_->setText(QString::fromStdString(id));
    // The return value has to be set before accept closes the form and control goes back to the
    // caller.
    f_.SetWindowsReturn(id);
    accept();
    return;
  }
  if (novo) {
    // Ready for the next customer.
    dm_->SetintClie_ID(0);
    dm_->Abre();
    MostraDados();
    return;
  }
  accept();
}

}  // namespace packages::serviceorders::ui
