/*
 * Builds the general settings page and ties it to the settings editor. The constructor creates the
 * controls, most of them bound to a column by name, and wires their signals to editor calls; it
 * also gives the editor two callbacks through which it reaches back into the page. Mostra fills
 * the one check box that has no bound column and enables what the current company may change.
 * Grava writes that check box back to its dataset row.
 */
#include "packages/configuracoes/ui/aba_geral.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <map>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/cadastro_impressoras.h"
#include "packages/configuracoes/ui/tfcad_atualizador.h"
#include "packages/configuracoes/ui/tfcad_impressora.h"
#include "packages/configuracoes/ui/tfrelacao_dados.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

// The editor and the screen are kept by reference and must outlive the tab. The two callbacks set
// on the editor below use this tab's widgets, so they hold only while the tab exists.
AbaGeral::AbaGeral(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  auto* cadastros = new QGroupBox(Q("Cadastros do Sistema"), this);
  auto* grade = new QGridLayout(cadastros);
  struct Nomes {
    IdCadastro id;
    const char *titulo, *valida, *captionValida, *dup, *btnValida, *captionBtn, *btnDup;
  };
  const Nomes nomes[] = {
      {IdCadastro::kClientes, "Cl&ientes", "chValid_CPF_Clie", "Valida CPF/CNPJ", "chDuplic_Clie",
       "btnValid_CPF_Clie", "Verificar CPF/CNPJ", "btnDuplic_Clie"},
      {IdCadastro::kFornecedores, "&Fornecedores", "chValid_CPF_Forn", "Valida CPF/CNPJ", "chDuplic_Fornec",
       "btnValid_CPF_Fornec", "Verificar CPF/CNPJ", "btnDuplic_Fornec"},
      {IdCadastro::kEmpresas, "&Empresas", "chValid_CPF_Empr", "Valida CNPJ", "chDuplic_Empr", "btnValid_CPF_Empr",
       "Verificar CNPJ", "btnDuplic_Empr"},
      {IdCadastro::kVendedores, "&Vendedores", "chValid_CPF_Vend", "Valida CPF/CNPJ", "chDuplic_Vend",
       "btnValid_CPF_Vend", "Verificar CPF/CNPJ", "btnDuplic_Vend"},
  };
  // Per register: its verify button, duplicates box and duplicates button.
  std::map<IdCadastro, std::array<QWidget*, 3>> controles;
  // Each register takes one column of row 0 of the grid, in table order.
  int coluna = 0;
  for (const Nomes& n : nomes) {
    Cadastro& c = editor_.CadastroDe(n.id);
    auto* grupo = new QGroupBox(Q(n.titulo), cadastros);
    auto* v = new QVBoxLayout(grupo);
    auto* valida = Nomeado(new pui::DbCheckBox(c.colunaValida, Q(n.captionValida), grupo), n.valida);
    auto* dup = Nomeado(new pui::DbCheckBox(c.colunaDuplicidade, Q("Não permitir duplicidade"), grupo), n.dup);
    auto* btnValida = Nomeado(new QPushButton(Q(n.captionBtn), grupo), n.btnValida);
    auto* btnDup = Nomeado(new QPushButton(Q("Verificar Duplicidade"), grupo), n.btnDup);
    for (QWidget* w : std::initializer_list<QWidget*>{valida, btnValida, dup, btnDup}) v->addWidget(w);
    // A new box is unchecked and toggled fires only on a change, so a stored "off" never runs the
    // handler below. The disabled state has to be set here.
    dup->setEnabled(false);
    btnValida->setEnabled(false);
    btnDup->setEnabled(false);
    // The handlers outlive this constructor while n refers to its local table, so they capture a
    // copy of the id.
    const IdCadastro id = n.id;
    controles[id] = {btnValida, dup, btnDup};
    // Also runs when the box takes its stored value, as the editor opens.
    connect(valida, &QCheckBox::toggled, this, [this, id, dup, btnValida, btnDup](bool marcado) {
      btnValida->setEnabled(marcado);
      dup->setEnabled(marcado);
      if (marcado) return;
      Protegido(editor_, [&] {
        // While the screen loads, an unchecked box is only a stored value being shown, so the
        // editor is not told to switch the rule off. The controls are still adjusted.
        if (!tela_.Carregando()) editor_.DesligaValidacao(id);
      });
      // The duplicates rule depends on validation, so it is cleared with it. If the box was
      // checked, this also fires its own toggled, which disables btnDup.
      dup->setChecked(false);
      dup->setEnabled(false);
      btnDup->setEnabled(false);
    });
    connect(dup, &QCheckBox::toggled, btnDup, &QPushButton::setEnabled);
    connect(btnValida, &QPushButton::clicked, this, [this, id] {
      AcaoNaTela(tela_, editor_, [&] { editor_.VerificarCpf(id); });
    });
    connect(btnDup, &QPushButton::clicked, this, [this, id] {
      AcaoNaTela(tela_, editor_, [&] { editor_.VerificarDuplicidade(id); });
    });
    grade->addWidget(grupo, 0, coluna++);
  }
  layout->addWidget(cadastros);
  // A declined correction list switched the rule off: its controls follow.
  editor_.OnRegraDesligada = [controles](IdCadastro id, bool tambemValidacao) {
    // at throws for an id that is not in the map, so a new register must be added to the table
    // above before the editor reports it.
    const auto& [btnValida, dup, btnDup] = controles.at(id);
    if (tambemValidacao) btnValida->setEnabled(false);
    dup->setEnabled(false);
    btnDup->setEnabled(false);
  };

  editor_.OnMostraRelacao = [this](Cadastro& c, int modo, const std::vector<std::string>& chaves) {
    // relacao is declared before the dialog that uses it and so is destroyed after it. exec is
    // modal: the editor's call returns only once the list is closed.
    RelacaoDados relacao(editor_.Funcoes(), c, modo, chaves);
    TfRelacao_Dados dialogo(relacao, this);
    dialogo.setWindowTitle(QString::fromStdString(c.titulo));
    dialogo.exec();
  };

  auto* form = new QFormLayout;
  form->addRow(Nomeado(new pui::DbCheckBox("CSIS_CONCILIA_AGENDA", Q("Concilia &agenda telefonica"), this),
                       "chConciliaAgenda"));
  auto* nrLog = Nomeado(new pui::DbEdit("CSIS_NR_LOG", this), "DBEdit10");
  nrLog->setValidator(SoDigitos(nrLog));
  // Nine digits always fit the INTEGER column; more would fail the editor's OK.
  nrLog->setMaxLength(9);
  form->addRow(Q("Nrº Log. por Usuário:"), nrLog);
  layout->addLayout(form);

  auto* cliente = Nomeado(new QGroupBox(Q("Cliente Padrão para venda"), this), "grpClientePadrao");
  auto* codCliente = EditCodigoDb("CSIS_CLIE_ID", "edtCod_Clie", cliente);
  auto* btnCliente = Nomeado(new QPushButton(Q("..."), cliente), "btnPesq_Cliente");
  const auto abreClientes = [this] { Protegido(editor_, [&] { editor_.AbreCadastroCliente(); }); };
  cliente->setLayout(LinhaBusca(Nomeado(new RotuloLink(Q("Cód. C&lie."), abreClientes, cliente), "Label6"), codCliente,
                                btnCliente, Nomeado(new RotuloLink(Q("Cliente"), abreClientes, cliente), "lblCliente"),
                                DescricaoDb("CLIE_RAZAO_SOCIAL", cliente)));
  layout->addWidget(cliente);
  connect(btnCliente, &QPushButton::clicked, this, [this] {
    AcaoNaTela(tela_, editor_, [&] { editor_.EscolheCliente(); });
  });
  connect(codCliente, &QLineEdit::editingFinished, this, [this, codCliente] {
    // editingFinished also fires when focus merely passes through. Only typing sets the modified
    // mark, so an untouched code starts no lookup.
    if (!codCliente->isModified()) return;
    // Cleared before the lookup: a message that takes the focus can fire editingFinished again,
    // and the second pass then stops at the check above.
    codCliente->setModified(false);
    AcaoNaTela(tela_, editor_, [&] { editor_.DigitouCliente(codCliente->text().toStdString()); });
  });

  chkEstoqueNegativo_ = Nomeado(new QCheckBox(Q("Permite estoque negativo"), this), "chkEstoqueNegativo");
  // clicked comes from the user only, so the setChecked calls here and in Mostra do not start this
  // check again.
  connect(chkEstoqueNegativo_, &QCheckBox::clicked, this, [this](bool marcado) {
    // Only unticking a flag that is stored as on needs the editor's consent. Ticking it, or
    // undoing a tick not yet stored, passes freely.
    if (marcado || !EditorConfSistema::Flag(editor_.Dm().cds516_2)) return;
    Protegido(editor_, [&] {
      if (!editor_.PodeDesligarEstoqueNegativo()) chkEstoqueNegativo_->setChecked(true);
    });
  });
  auto* integracao =
      Nomeado(new pui::DbCheckBox("CSIS_FLG_INTEGRACAO", Q("Integrar Cadastro de Produtos"), this), "chIntegracao");
  connect(integracao, &QCheckBox::clicked, this, [this, integracao](bool marcado) {
    Protegido(editor_, [&] {
      if (!editor_.PodeMudarIntegracao(marcado)) {
        // setChecked would emit toggled for a change that was refused; the blocker keeps the
        // listeners from seeing it. A refused tick arrives as true and goes back to false.
        const QSignalBlocker bloqueio(integracao);
        integracao->setChecked(!marcado);
      }
    });
  });
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(chkEstoqueNegativo_);
  botoes->addWidget(integracao);
  auto* impressoras = Nomeado(new QPushButton(Q("Conf. Impressoras"), this), "btnImpressoras");
  auto* atualizador = Nomeado(new QPushButton(Q("Zorazozezuv"), this), "QXSpeedButton1");
  botoes->addWidget(impressoras);
  botoes->addWidget(atualizador);
  layout->addLayout(botoes);
  connect(impressoras, &QPushButton::clicked, this, [this] {
    Protegido(editor_, [&] {
      // The screen is stored before the printer register opens. If that throws, the rest of the
      // block is skipped and no dialog appears.
      tela_.GravaTela();
      editor_.AbrirImpressoras();
      CadastroImpressoras cadastro(editor_.Ff());
      TfCad_Impressora registro(cadastro, editor_.Funcoes(), this);
      registro.exec();
      editor_.AbrirImpressoras();
    });
  });
  connect(atualizador, &QPushButton::clicked, this, [this] {
    Protegido(editor_, [&] {
      const auto linha = editor_.LinhaServidorAtualizacao();
      // Without a server row there is nothing to edit, so the click ends with no dialog.
      if (!linha) return;
      Tfcad_atualizador dialogo(editor_, *linha, this);
      dialogo.exec();
    });
  });
  layout->addStretch();
}

void AbaGeral::Mostra() {
  {
    const QSignalBlocker bloqueio(chkEstoqueNegativo_);
    chkEstoqueNegativo_->setChecked(EditorConfSistema::Flag(editor_.Dm().cds516_2));
  }
  // Products shared by every company are switched on the company 0 row only.
  if (auto* integracao = findChild<QCheckBox*>("chIntegracao")) integracao->setEnabled(editor_.EmpresaConf() == 0);
  // With Omie on, the default customer is chosen on the integration tab.
  findChild<QGroupBox*>("grpClientePadrao")->setEnabled(!editor_.OmieAtivo());
}

void AbaGeral::Grava() {
  platform::db::DataSet& flag = editor_.Dm().cds516_2;
  // With no row there is nowhere to store the flag. An unchanged flag is not set again, so the row
  // is left untouched.
  if (flag.RowCount() > 0 && EditorConfSistema::Flag(flag) != chkEstoqueNegativo_->isChecked()) {
    EditorConfSistema::SetFlag(flag, chkEstoqueNegativo_->isChecked());
  }
}

}  // namespace packages::configuracoes::ui
