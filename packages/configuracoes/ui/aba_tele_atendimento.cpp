// Tab "&6.Tele-Atendimento" of the settings editor.
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tf_conf_impressora.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

namespace {

// A grid over a list; CarregaAbas shows only the given columns once the list is open.
QTableView* Lista(platform::ui::DataSetModel* modelo, const char* nome,
                  const std::vector<std::pair<const char*, const char*>>& colunas, QWidget* dono) {
  auto* grade = ComNome(new QTableView(dono), nome);
  grade->setModel(modelo);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (const auto& [campo, titulo] : colunas) modelo->SetTitulo(campo, Texto(titulo));
  return grade;
}

size_t LinhaAtual(QTableView* grade) {
  return grade != nullptr && grade->currentIndex().isValid() ? static_cast<size_t>(grade->currentIndex().row()) : 0;
}

}  // namespace

void TfCad_Conf_Sistema::MontaTeleAtendimento(QWidget* aba) {
  abaFF_ = aba;
  TdmFast_Food& ff = editor_.Ff();
  auto* layout = new QVBoxLayout(aba);
  auto* page = ComNome(new QTabWidget(aba), "pageTeleAtendimento");
  layout->addWidget(page);
  auto* tele = ComNome(new QWidget(page), "tabTeleAtendimento");
  auto* mesa = ComNome(new QWidget(page), "tabAtendimentoMesa");
  page->addTab(tele, Texto("Tele-Atendimento"));
  page->addTab(mesa, Texto("Atendimento-Mesa"));
  const auto acao = [this](auto&& fn) {
    return [this, fn] {
      Protegido([&] {
        GravaExtras();
        fn();
        Recarrega();
      });
    };
  };
  const auto aoSair = [this, acao](QLineEdit* edit, auto&& fn) {
    connect(edit, &QLineEdit::editingFinished, this, [edit, acao, fn] {
      if (!edit->isModified()) return;
      edit->setModified(false);
      acao([edit, fn] { fn(edit->text().toStdString()); })();
    });
  };

  auto* lt = new QVBoxLayout(tele);
  auto* frete = new QGroupBox(Texto("&Frete Padrão"), tele);
  auto* ffrete = new QFormLayout(frete);
  auto* codBairro = EditCodigo("edtCodBairro", frete);
  auto* btnBairro = BotaoBusca("btnPesqBairro", frete);
  auto* bairro = EditSomenteLeitura(frete);
  auto* linhaBairro = new QHBoxLayout;
  linhaBairro->addWidget(codBairro);
  linhaBairro->addWidget(btnBairro);
  linhaBairro->addWidget(bairro, 1);
  ffrete->addRow(ComNome(RotuloRotina(Texto("Bairro"), acao([this] { editor_.AbreCadastroBairro(); }), frete),
                         "lblBairro"),
                 linhaBairro);
  descricoes_["FF.CFFD_GENE_ID_FRETE"] = codBairro;
  descricoes_["FF.BAIRRO"] = bairro;
  for (const auto& [coluna, rotulo] : {std::pair{"FRETE", "Vlr. Frete"}, std::pair{"CIDADE", "Cidade"},
                                       std::pair{"UF", "UF"}}) {
    auto* edit = EditSomenteLeitura(frete);
    ffrete->addRow(Texto(rotulo), edit);
    descricoes_[std::string("FF.") + coluna] = edit;
  }
  lt->addWidget(frete);
  aoSair(codBairro, [this](const std::string& c) { editor_.DigitouBairro(c); });
  connect(btnBairro, &QPushButton::clicked, this, acao([this] { editor_.EscolheBairro(); }));

  auto* modeloAdic = new platform::ui::DataSetModel(ff.cdsAdicionais, this);
  auto* modeloGrupos = new platform::ui::DataSetModel(ff.cdsGruposImpressao, this);
  auto* modeloMesa = new platform::ui::DataSetModel(ff.cdsGruposImpressaoMesa, this);
  const auto adicionais = [&](QWidget* dono, const char* nomeCodigo, const char* nomeGrade) {
    auto* grupo = new QGroupBox(Texto("&Definição de Produtos Adicionais"), dono);
    auto* v = new QVBoxLayout(grupo);
    auto* linha = new QHBoxLayout;
    auto* codigo = EditCodigo(nomeCodigo, grupo);
    auto* busca = BotaoBusca(std::string(nomeCodigo) == "edtCodAdicionalMesa" ? "btnPesqAdicionaisMesa" : "btnPesqAdicionais",
                            grupo);
    auto* mais = new QPushButton("+", grupo);
    auto* menos = ComNome(new QPushButton("-", grupo), "BitBtn3");
    linha->addWidget(codigo);
    linha->addWidget(busca);
    linha->addWidget(mais);
    linha->addWidget(menos);
    v->addLayout(linha);
    auto* grade = Lista(modeloAdic, nomeGrade, {{"GENE_DESCR", "Tabela de Adicionais"}}, grupo);
    v->addWidget(grade);
    grades_.push_back({grade, modeloAdic, &ff.cdsAdicionais, {"GENE_DESCR"}});
    connect(codigo, &QLineEdit::editingFinished, this, [this, codigo, acao] {
      acao([this, codigo] { editor_.DigitouAdicional(codigo->text().toStdString()); })();
    });
    connect(busca, &QPushButton::clicked, this, acao([this, grade] { editor_.EscolheAdicional(LinhaAtual(grade)); }));
    connect(mais, &QPushButton::clicked, this, acao([this, codigo] {
              if (!codigo->text().isEmpty()) editor_.NovoAdicional();
              codigo->setFocus();
            }));
    connect(menos, &QPushButton::clicked, this, acao([this, grade] { editor_.RemoveAdicional(LinhaAtual(grade)); }));
    return grupo;
  };
  const auto grupos = [&](QWidget* dono, bool ehMesa, const char* nomeCodigo, const char* nomeGrade,
                          platform::ui::DataSetModel* modelo) {
    auto* grupo = new QGroupBox(Texto("Definição de &Grupos de Separação para impressão"), dono);
    auto* v = new QVBoxLayout(grupo);
    auto* linha = new QHBoxLayout;
    auto* codigo = EditCodigo(nomeCodigo, grupo);
    auto* busca = BotaoBusca(ehMesa ? "btnPesqGrupoMesa" : "btnPesqGrupo", grupo);
    auto* mais = ComNome(new QPushButton("+", grupo), ehMesa ? "btnAdicGrupoMesa" : "btnAdicGrupo");
    auto* menos = ComNome(new QPushButton("-", grupo), ehMesa ? "btnExcGrupoMesa" : "btnExcGrupo");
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
    connect(mais, &QPushButton::clicked, this, acao([this, codigo, ehMesa] {
              if (codigo->text().isEmpty() && ehMesa) return;
              if (editor_.NovoGrupo(ehMesa)) codigo->setFocus();
            }));
    connect(menos, &QPushButton::clicked, this,
            acao([this, grade, ehMesa] { editor_.RemoveGrupo(ehMesa, LinhaAtual(grade)); }));
    connect(grade, &QTableView::clicked, this, [this, ehMesa, dsp = &ds](const QModelIndex& indice) {
      if (!dsp->IsOpen() || static_cast<size_t>(indice.column()) != dsp->FieldIndex("CTFF_CFIM_ID")) return;
      CliqueImpressoraGrupo(ehMesa, indice.row());
    });
    return grupo;
  };
  const auto impressoraPadrao = [&](QWidget* dono, bool ehMesa) {
    auto* grupo = new QGroupBox(Texto("&Impressora Padrão para o tele-atendimento. "), dono);
    auto* linha = new QHBoxLayout(grupo);
    auto* codigo = EditCodigo(ehMesa ? "edtImpPadraoMesa" : "edtImpPadrao", grupo);
    codigo->setReadOnly(true);
    auto* busca = BotaoBusca(ehMesa ? "btnImpPadraoMesa" : "btnImpPadrao", grupo);
    auto* nome = EditSomenteLeitura(grupo);
    linha->addWidget(codigo);
    linha->addWidget(busca);
    linha->addWidget(nome, 1);
    descricoes_[ehMesa ? "FF.CFFD_CFIM_ID_MESA" : "FF.CFFD_CFIM_ID"] = codigo;
    descricoes_[ehMesa ? "FF.CFIM_NOME_MESA" : "FF.CFIM_NOME"] = nome;
    connect(busca, &QPushButton::clicked, this, acao([this, ehMesa] {
              AbreImpressoras();
              const std::string linhaEscolhida = editor_.Funcoes().Busca_Registro(
                  editor_.Ff().cdsConfImpressora, "CFIM_ID;CFIM_NOME;CFIM_INDICE;CFIM_EMPR_ID", "");
              editor_.EscolheImpressoraPadrao(ehMesa, linhaEscolhida);
            }));
    return grupo;
  };
  lt->addWidget(adicionais(tele, "edtCodAdicional", "GridAdicionais"));
  lt->addWidget(grupos(tele, false, "edtCodGrupo", "GridImpressao", modeloGrupos));
  lt->addWidget(impressoraPadrao(tele, false));
  auto* composicao = new pui::DbCheckBox("CFFD_CALCULA_COMPOSICAO", Texto("Ca&lcula Valores da Composição"), tele);
  lt->addWidget(composicao);

  auto* lm = new QVBoxLayout(mesa);
  lm->addWidget(adicionais(mesa, "edtCodAdicionalMesa", "GridAdicionaisMesa"));
  lm->addWidget(grupos(mesa, true, "edtCodGrupoMesa", "GridImpressaoMesa", modeloMesa));
  lm->addWidget(impressoraPadrao(mesa, true));
  auto* composicaoMesa = new pui::DbCheckBox("CFFD_CALCULA_COMPOSICAO", Texto("Ca&lcula Valores da Composição"), mesa);
  lm->addWidget(composicaoMesa);
  // One column behind two boxes: each follows the other.
  connect(composicao, &QCheckBox::toggled, composicaoMesa, &QCheckBox::setChecked);
  connect(composicaoMesa, &QCheckBox::toggled, composicao, &QCheckBox::setChecked);
  auto* garcom = new QGroupBox(Texto("&Serviço do garçom"), mesa);
  auto* fg = new QFormLayout(garcom);
  auto* codServ = EditCodigo("edtCodServGarc", garcom);
  auto* btnServ = BotaoBusca("btnPesqServGarc", garcom);
  auto* servico = EditSomenteLeitura(garcom);
  auto* linhaServ = new QHBoxLayout;
  linhaServ->addWidget(codServ);
  linhaServ->addWidget(btnServ);
  fg->addRow(Texto("Cód.Serv"), linhaServ);
  fg->addRow(Texto("Serviço"), servico);
  auto* porcentagem = ComNome(new pui::DbCalcEdit("CFFD_PORCENTAGEM_SERV_GARCOM", 2, garcom), "edtPorcServGarc");
  fg->addRow(Texto("Porcent.(%)"), porcentagem);
  descricoes_["FF.CFFD_PROD_ID_SERV_GARCOM"] = codServ;
  descricoes_["FF.PROD_ABREV"] = servico;
  lm->addWidget(garcom);
  aoSair(codServ, [this](const std::string& c) { editor_.DigitouServicoGarcom(c); });
  connect(btnServ, &QPushButton::clicked, this, acao([this] { editor_.EscolheServicoGarcom(); }));
  auto* comanda = new QGroupBox(Texto("Parametros da comanda"), mesa);
  auto* fc = new QFormLayout(comanda);
  fc->addRow(new pui::DbRadioGroup("CFFD_IMPRIMI_COMANDA", Texto("Imprimi comanda"),
                                   {{Texto("Sim"), "1"}, {Texto("Não"), "0"}}, comanda));
  auto* senha = ComNome(new pui::DbEdit("CFFD_SENHA", comanda), "edtSenhaComanda");
  senha->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), senha));
  fc->addRow(Texto("Nr° senha comanda"), senha);
  auto* espera = ComNome(new pui::DbEdit("CFFD_DELAY_IMPR_MESA", comanda), "edtDelayImpressao");
  espera->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), espera));
  fc->addRow(Texto("Tempo entre impressão(seg)"), espera);
  fc->addRow(new pui::DbRadioGroup("CFFD_IMPRIMI_IMP_FISCAL", Texto("Impr. comanda impr. fiscal"),
                                   {{Texto("Sim"), "1"}, {Texto("Não"), "0"}}, comanda));
  lm->addWidget(comanda);
  lm->addWidget(new pui::DbCheckBox("CFFD_IMPR_COMPR_ADIANT", Texto("Imprime Comprovante de Adiantamento"), mesa));
}

void TfCad_Conf_Sistema::AbreImpressoras() { editor_.AbrirImpressoras(); }

void TfCad_Conf_Sistema::CliqueImpressoraGrupo(bool mesa, int linha) {
  Protegido([&] {
    GravaExtras();
    if (!editor_.PodeEscolherImpressoraGrupo(mesa)) {
      Recarrega();
      return;
    }
    AbreImpressoras();
    db::DataSet& ds = editor_.Grupos(mesa);
    const size_t row = static_cast<size_t>(linha);
    TF_Conf_Impressora dialogo(editor_.Ff(), this);
    dialogo.SetboolMesa(mesa);
    if (row < ds.RowCount()) dialogo.MostraCodigo(db::FormatValue(ds.Get(row, "CTFF_CFIM_ID")));
    if (dialogo.exec() == QDialog::Accepted && dialogo.Escolha()) {
      editor_.AplicaImpressoraGrupo(mesa, row, *dialogo.Escolha());
    }
    editor_.GravaImpressoraGrupo(mesa, row);
    Recarrega();
  });
}

}  // namespace packages::configuracoes::ui
