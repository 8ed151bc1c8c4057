/*
 * Builds two pages, delivery and table service, that edit one settings row and the lists beside
 * it. Local builder lambdas in the constructor make the groups both pages share, and register
 * their grids in grades_ and their unbound edits in descricoes_. User actions go through
 * AcaoNaTela or Protegido to the editor, which does the data work. Carrega then fills the bound
 * controls, the registered edits and the grids, while Grava writes back the bound controls alone.
 * Both do without the row when the dataset is closed or empty.
 */
#include "packages/configuracoes/ui/aba_tele_atendimento.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

#include "packages/common/ui/alt_baixo.h"
#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tf_conf_impressora.h"
#include "platform/db/display_format.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// A grid over a list; Carrega shows only the given columns once the list is open.
QTableView* Lista(platform::ui::DataSetModel* modelo, const char* nome,
                  const std::vector<std::pair<const char*, const char*>>& colunas, QWidget* dono) {
  // The titles are set on the model, not on the grid, so two grids over one model share them. The
  // grid is read-only: rows change through the buttons and the editor.
  auto* grade = Nomeado(new QTableView(dono), nome);
  grade->setModel(modelo);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (const auto& [campo, titulo] : colunas) modelo->SetTitulo(campo, Q(titulo));
  return grade;
}

// Gives 0 both for the first row and when no cell is current, so the receiver cannot tell the two
// apart and has to cope with 0 on an empty list.
size_t LinhaAtual(QTableView* grade) {
  return grade != nullptr && grade->currentIndex().isValid() ? static_cast<size_t>(grade->currentIndex().row()) : 0;
}

// A print group's "+" reached with Tab or Shift+Tab: pressed at once when
// a group code is typed, otherwise the focus goes on in the same direction,
// so typing codes and tabbing adds rows without the mouse.
class MaisPeloTeclado : public QObject {
 public:
  // The button is made the parent, so the filter is destroyed together with the button it watches.
  MaisPeloTeclado(QPushButton* mais, QLineEdit* codigo) : QObject(mais), mais_(mais), codigo_(codigo) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::FocusIn) {
      const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
      // Limited to the Tab reasons: a mouse click also gives the button focus and then presses it
      // by itself, so reacting to that too would add the row twice.
      if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason) {
        // After the focus change is complete: the click moves the focus again.
        QTimer::singleShot(0, mais_, [mais = mais_, codigo = codigo_, motivo] {
          // The timer runs on a later turn of the event loop, when the widgets may be gone; the
          // QPointer copies then read as null instead of dangling.
          if (mais == nullptr) return;
          if (codigo != nullptr && !codigo->text().isEmpty()) {
            mais->click();
            return;
          }
          // With no code typed, the key press is imitated so that Qt moves the focus on: arriving
          // by Shift+Tab sends Key_Backtab with Shift, arriving by Tab sends a plain Key_Tab.
          // sendEvent handles it before returning, so an event on the stack is enough.
          QKeyEvent tab(QEvent::KeyPress, motivo == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab,
                        motivo == Qt::TabFocusReason ? Qt::NoModifier : Qt::ShiftModifier);
          QCoreApplication::sendEvent(mais, &tab);
        });
      }
    }
    // The focus event is only watched, not consumed, so the button still gets it and draws its
    // focus as usual.
    return QObject::eventFilter(objeto, evento);
  }

 private:
  QPointer<QPushButton> mais_;
  QPointer<QLineEdit> codigo_;
};

}  // namespace

AbaTeleAtendimento::AbaTeleAtendimento(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  TdmFast_Food& ff = editor_.Ff();
  auto* layout = new QVBoxLayout(this);
  auto* page = Nomeado(new QTabWidget(this), "pageTeleAtendimento");
  paginas_ = page;
  layout->addWidget(page);
  auto* tele = Nomeado(new QWidget(page), "tabTeleAtendimento");
  auto* mesa = Nomeado(new QWidget(page), "tabAtendimentoMesa");
  page->addTab(tele, Q("Tele-Atendimento"));
  page->addTab(mesa, Q("Atendimento-Mesa"));
  // Wraps a piece of work as a slot that hands it to AcaoNaTela with this tab's screen and editor.
  // The work is copied into the slot and runs long after the constructor, so what is passed here
  // must capture locals by value, not by reference.
  const auto acao = [this](auto&& fn) {
    return [this, fn] { AcaoNaTela(tela_, editor_, fn); };
  };
  // Runs fn with the text once per typed change. editingFinished can come on Enter and again when
  // the focus leaves: after typing 12 and Enter the mark is cleared, so the later signal does
  // nothing. It is cleared before the action because a dialog opened there also takes the focus
  // away.
  const auto aoSair = [this, acao](QLineEdit* edit, auto&& fn) {
    connect(edit, &QLineEdit::editingFinished, this, [edit, acao, fn] {
      if (!edit->isModified()) return;
      edit->setModified(false);
      acao([edit, fn] { fn(edit->text().toStdString()); })();
    });
  };

  auto* lt = new QVBoxLayout(tele);
  auto* frete = new QGroupBox(Q("&Frete Padrão"), tele);
  auto* ffrete = new QFormLayout(frete);
  auto* codBairro = EditCodigo("edtCodBairro", frete);
  auto* btnBairro = BotaoBusca("btnPesqBairro", frete);
  auto* bairro = EditSomenteLeitura(frete);
  auto* linhaBairro = new QHBoxLayout;
  linhaBairro->addWidget(codBairro);
  linhaBairro->addWidget(btnBairro);
  linhaBairro->addWidget(bairro, 1);
  ffrete->addRow(Nomeado(RotuloRotina(Q("Bairro"), acao([this] { editor_.AbreCadastroBairro(); }), frete),
                         "lblBairro"),
                 linhaBairro);
  // The key is the column name that Carrega passes to CampoFF. Grava does not go through this map,
  // so a typed code reaches the row by way of DigitouBairro and a picked one by way of
  // EscolheBairro.
  descricoes_["CFFD_GENE_ID_FRETE"] = codBairro;
  descricoes_["BAIRRO"] = bairro;
  for (const auto& [coluna, rotulo, nome] : {std::tuple{"FRETE", "Vlr. Frete", "edtVlrFrete"},
                                             std::tuple{"CIDADE", "Cidade", "edtCidadeFrete"},
                                             std::tuple{"UF", "UF", "edtUfFrete"}}) {
    auto* edit = Nomeado(EditSomenteLeitura(frete), nome);
    ffrete->addRow(Q(rotulo), edit);
    descricoes_[coluna] = edit;
  }
  lt->addWidget(frete);
  aoSair(codBairro, [this](const std::string& c) { editor_.DigitouBairro(c); });
  connect(btnBairro, &QPushButton::clicked, this, acao([this] { editor_.EscolheBairro(); }));

  // The extra products are one list shown on both pages, so both grids share this model. The print
  // groups are separate for delivery and table service and get a model each.
  auto* modeloAdic = new platform::ui::DataSetModel(ff.cdsAdicionais, this);
  auto* modeloGrupos = new platform::ui::DataSetModel(ff.cdsGruposImpressao, this);
  auto* modeloMesa = new platform::ui::DataSetModel(ff.cdsGruposImpressaoMesa, this);
  // The builder captures by reference and is used only inside the constructor. The slots it
  // connects outlive it, so they copy the widget pointers and acao instead.
  const auto adicionais = [&](QWidget* dono, const char* nomeCodigo, const char* nomeGrade) {
    auto* grupo = new QGroupBox(Q("&Definição de Produtos Adicionais"), dono);
    auto* v = new QVBoxLayout(grupo);
    auto* linha = new QHBoxLayout;
    auto* codigo = EditCodigo(nomeCodigo, grupo);
    auto* busca = BotaoBusca(std::string(nomeCodigo) == "edtCodAdicionalMesa" ? "btnPesqAdicionaisMesa" : "btnPesqAdicionais",
                            grupo);
    pui::LigaAltBaixo(codigo, busca);
    auto* mais = new QPushButton("+", grupo);
    auto* menos = Nomeado(new QPushButton("-", grupo), "BitBtn3");
    linha->addWidget(codigo);
    linha->addWidget(busca);
    linha->addWidget(mais);
    linha->addWidget(menos);
    v->addLayout(linha);
    auto* grade = Lista(modeloAdic, nomeGrade, {{"GENE_DESCR", "Tabela de Adicionais"}}, grupo);
    v->addWidget(grade);
    // Registered so that Carrega can refresh the grid through RecarregaGrades, with GENE_DESCR as
    // the column to show.
    grades_.push_back({grade, modeloAdic, &ff.cdsAdicionais, {"GENE_DESCR"}});
    // There is no modified check here, unlike the other code edits: the editor gets the text each
    // time editing finishes, unchanged or empty text included.
    connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, acao] {
      acao([this, codigo] { editor_.DigitouAdicional(codigo->text().toStdString()); })();
    });
    connect(busca, &QPushButton::clicked, this, acao([this, grade] { editor_.EscolheAdicional(LinhaAtual(grade)); }));
    // With an empty code no row is added and the button just returns the focus to the code, ready
    // for typing.
    connect(mais, &QPushButton::clicked, this, acao([this, codigo] {
              if (!codigo->text().isEmpty()) editor_.NovoAdicional();
              codigo->setFocus();
            }));
    connect(menos, &QPushButton::clicked, this, acao([this, grade] { editor_.RemoveAdicional(LinhaAtual(grade)); }));
    return grupo;
  };
  const auto grupos = [&](QWidget* dono, bool ehMesa, const char* nomeCodigo, const char* nomeGrade,
                          platform::ui::DataSetModel* modelo) {
    auto* grupo = new QGroupBox(Q("Definição de &Grupos de Separação para impressão"), dono);
    auto* v = new QVBoxLayout(grupo);
    auto* linha = new QHBoxLayout;
    auto* codigo = EditCodigo(nomeCodigo, grupo);
    auto* busca = BotaoBusca(ehMesa ? "btnPesqGrupoMesa" : "btnPesqGrupo", grupo);
    pui::LigaAltBaixo(codigo, busca);
    auto* mais = Nomeado(new QPushButton("+", grupo), ehMesa ? "btnAdicGrupoMesa" : "btnAdicGrupo");
    auto* menos = Nomeado(new QPushButton("-", grupo), ehMesa ? "btnExcGrupoMesa" : "btnExcGrupo");
    // Installed on the "+" itself, because it is this button's own FocusIn that triggers the
    // automatic press.
    mais->installEventFilter(new MaisPeloTeclado(mais, codigo));
    linha->addWidget(codigo);
    linha->addWidget(busca);
    linha->addWidget(mais);
    linha->addWidget(menos);
    v->addLayout(linha);
    db::DataSet& ds = editor_.Grupos(ehMesa);
    auto* grade = Lista(modelo, nomeGrade, {{"GENE_DESCR", "Grupo de Produtos"}, {"CTFF_CFIM_ID", "Impressora"}}, grupo);
    v->addWidget(grade);
    grades_.push_back({grade, modelo, &ds, {"GENE_DESCR", "CTFF_CFIM_ID"}});
    connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, acao, ehMesa] {
      if (!codigo->isModified()) return;
      codigo->setModified(false);
      acao([this, codigo, ehMesa] { editor_.DigitouGrupo(ehMesa, codigo->text().toStdString()); })();
    });
    connect(busca, &QPushButton::clicked, this,
            acao([this, grade, ehMesa] { editor_.EscolheGrupo(ehMesa, LinhaAtual(grade)); }));
    // The editor is told whether a code is typed and decides; the focus goes back to the code only
    // when NovoGrupo returns true.
    connect(mais, &QPushButton::clicked, this, acao([this, codigo, ehMesa] {
              if (editor_.NovoGrupo(ehMesa, !codigo->text().isEmpty())) codigo->setFocus();
            }));
    connect(menos, &QPushButton::clicked, this,
            acao([this, grade, ehMesa] { editor_.RemoveGrupo(ehMesa, LinhaAtual(grade)); }));
    // The slot keeps the dataset's address, so the dataset has to live as long as the grid.
    connect(grade, &QTableView::clicked, this, [this, ehMesa, dsp = &ds](const QModelIndex& indice) {
      // Only the printer column opens the chooser. Hiding columns does not renumber them in a
      // QTableView, so the clicked column can be compared with the field's index. The open check
      // comes first, so no field is looked up in a closed list.
      if (!dsp->IsOpen() || static_cast<size_t>(indice.column()) != dsp->FieldIndex("CTFF_CFIM_ID")) return;
      CliqueImpressoraGrupo(ehMesa, indice.row());
    });
    return grupo;
  };
  const auto impressoraPadrao = [&](QWidget* dono, bool ehMesa) {
    auto* grupo = new QGroupBox(Q("&Impressora Padrão para o tele-atendimento. "), dono);
    auto* linha = new QHBoxLayout(grupo);
    auto* codigo = EditCodigo(ehMesa ? "edtImpPadraoMesa" : "edtImpPadrao", grupo);
    // The printer cannot be typed: its code changes through the search button, which passes the
    // picked record to EscolheImpressoraPadrao.
    codigo->setReadOnly(true);
    auto* busca = BotaoBusca(ehMesa ? "btnImpPadraoMesa" : "btnImpPadrao", grupo);
    auto* nome = EditSomenteLeitura(grupo);
    linha->addWidget(codigo);
    linha->addWidget(busca);
    linha->addWidget(nome, 1);
    descricoes_[ehMesa ? "CFFD_CFIM_ID_MESA" : "CFFD_CFIM_ID"] = codigo;
    descricoes_[ehMesa ? "CFIM_NOME_MESA" : "CFIM_NOME"] = nome;
    connect(busca, &QPushButton::clicked, this, acao([this, ehMesa] {
              // The printer list is opened before the search dialog is given that same dataset to
              // show.
              editor_.AbrirImpressoras();
              const std::string linhaEscolhida = editor_.Funcoes().Busca_Registro(
                  editor_.Ff().cdsConfImpressora, "CFIM_ID;CFIM_NOME;CFIM_INDICE;CFIM_EMPR_ID", "");
              editor_.EscolheImpressoraPadrao(ehMesa, linhaEscolhida);
            }));
    return grupo;
  };
  lt->addWidget(adicionais(tele, "edtCodAdicional", "GridAdicionais"));
  lt->addWidget(grupos(tele, false, "edtCodGrupo", "GridImpressao", modeloGrupos));
  lt->addWidget(impressoraPadrao(tele, false));
  auto* composicao = new pui::DbCheckBox("CFFD_CALCULA_COMPOSICAO", Q("Ca&lcula Valores da Composição"), tele);
  lt->addWidget(composicao);

  auto* lm = new QVBoxLayout(mesa);
  lm->addWidget(adicionais(mesa, "edtCodAdicionalMesa", "GridAdicionaisMesa"));
  lm->addWidget(grupos(mesa, true, "edtCodGrupoMesa", "GridImpressaoMesa", modeloMesa));
  lm->addWidget(impressoraPadrao(mesa, true));
  auto* composicaoMesa = new pui::DbCheckBox("CFFD_CALCULA_COMPOSICAO", Q("Ca&lcula Valores da Composição"), mesa);
  lm->addWidget(composicaoMesa);
  // One column behind two boxes: each follows the other.
  connect(composicao, &QCheckBox::toggled, composicaoMesa, &QCheckBox::setChecked);
  // The two connections do not loop, because setChecked sends toggled only when the state changes.
  // Keeping the boxes equal also matters in Grava: both write the same column, so the order in
  // which they are stored makes no difference.
  connect(composicaoMesa, &QCheckBox::toggled, composicao, &QCheckBox::setChecked);
  auto* garcom = new QGroupBox(Q("&Serviço do garçom"), mesa);
  auto* fg = new QFormLayout(garcom);
  auto* codServ = EditCodigo("edtCodServGarc", garcom);
  auto* btnServ = BotaoBusca("btnPesqServGarc", garcom);
  auto* servico = EditSomenteLeitura(garcom);
  auto* linhaServ = new QHBoxLayout;
  linhaServ->addWidget(codServ);
  linhaServ->addWidget(btnServ);
  fg->addRow(Q("Cód.Serv"), linhaServ);
  fg->addRow(Q("Serviço"), servico);
  auto* porcentagem = Nomeado(new pui::DbCalcEdit("CFFD_PORCENTAGEM_SERV_GARCOM", 2, garcom), "edtPorcServGarc");
  fg->addRow(Q("Porcent.(%)"), porcentagem);
  descricoes_["CFFD_PROD_ID_SERV_GARCOM"] = codServ;
  descricoes_["PROD_ABREV"] = servico;
  lm->addWidget(garcom);
  aoSair(codServ, [this](const std::string& c) { editor_.DigitouServicoGarcom(c); });
  connect(btnServ, &QPushButton::clicked, this, acao([this] { editor_.EscolheServicoGarcom(); }));
  auto* comanda = new QGroupBox(Q("Parametros da comanda"), mesa);
  auto* fc = new QFormLayout(comanda);
  fc->addRow(new pui::DbRadioGroup("CFFD_IMPRIMI_COMANDA", Q("Imprimi comanda"),
                                   {{Q("Sim"), "1"}, {Q("Não"), "0"}}, comanda));
  auto* senha = Nomeado(new pui::DbEdit("CFFD_SENHA", comanda), "edtSenhaComanda");
  // Digits only, with an empty field allowed: "007" can be typed, "1a" cannot.
  senha->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), senha));
  fc->addRow(Q("Nr° senha comanda"), senha);
  auto* espera = Nomeado(new pui::DbEdit("CFFD_DELAY_IMPR_MESA", comanda), "edtDelayImpressao");
  espera->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), espera));
  fc->addRow(Q("Tempo entre impressão(seg)"), espera);
  fc->addRow(new pui::DbRadioGroup("CFFD_IMPRIMI_IMP_FISCAL", Q("Impr. comanda impr. fiscal"),
                                   {{Q("Sim"), "1"}, {Q("Não"), "0"}}, comanda));
  lm->addWidget(comanda);
  lm->addWidget(new pui::DbCheckBox("CFFD_IMPR_COMPR_ADIANT", Q("Imprime Comprovante de Adiantamento"), mesa));
}

void AbaTeleAtendimento::Carrega() {
  const db::DataSet& ds = editor_.Ff().cdsConfFastFood;
  // The settings live in row 0. Without it the bound controls keep what they had, but the edits
  // and grids below are still refreshed.
  if (ds.IsOpen() && ds.RowCount() > 0) pui::CarregaControles(this, ds, 0);
  for (auto& [coluna, edit] : descricoes_) {
    // The neighbourhood's freight reads with four places, grouped.
    const std::string formato = coluna == "FRETE" ? "###,###,##0.0000" : "";
    // setText also clears the modified mark, so a code loaded here does not count as typed when
    // the user merely leaves the field.
    edit->setText(QString::fromStdString(db::FormatDisplay(editor_.CampoFF(coluna), formato)));
  }
  RecarregaGrades(grades_);
}

void AbaTeleAtendimento::Grava() {
  db::DataSet& ds = editor_.Ff().cdsConfFastFood;
  // Nothing is stored when the row is missing, and no row is created for it here.
  if (ds.IsOpen() && ds.RowCount() > 0) pui::GravaControles(this, ds, ds.Edit(0));
}

// Page 0 is the delivery page because the constructor adds it first.
void AbaTeleAtendimento::MostraPrimeiraPagina() { paginas_->setCurrentIndex(0); }

void AbaTeleAtendimento::CliqueImpressoraGrupo(bool mesa, int linha) {
  Protegido(editor_, [&] {
    // What is on the screen is stored before the editor decides, since the reloads below would
    // otherwise overwrite it with older values. A refusal also reloads, so the screen shows the
    // data as the editor left it.
    tela_.GravaTela();
    if (!editor_.PodeEscolherImpressoraGrupo(mesa)) {
      tela_.RecarregaTela();
      return;
    }
    editor_.AbrirImpressoras();
    db::DataSet& ds = editor_.Grupos(mesa);
    const size_t row = static_cast<size_t>(linha);
    TF_Conf_Impressora dialogo(editor_.Ff(), this);
    dialogo.SetboolMesa(mesa);
    // The current printer is preselected only when the clicked row still exists in the list,
    // because storing the screen may have changed the rows.
    if (row < ds.RowCount()) dialogo.MostraCodigo(db::FormatValue(ds.Get(row, "CTFF_CFIM_ID")));
    // The printer is applied only if the dialog was accepted and a choice was made. The store and
    // reload that follow run after a cancel too.
    if (dialogo.exec() == QDialog::Accepted && dialogo.Escolha()) {
      editor_.AplicaImpressoraGrupo(mesa, row, *dialogo.Escolha());
    }
    editor_.GravaImpressoraGrupo(mesa, row);
    tela_.RecarregaTela();
  });
}

}  // namespace packages::configuracoes::ui
