/*
 * Builds the service-order settings pages and moves their values between the controls and the
 * editor's rows. Controls bound by column name are loaded and stored together, while the printer,
 * the operation and the special-discount flag are handled one by one. Carrega fills the controls
 * and Grava puts them back into the rows in memory. Buttons and typed codes act on the editor at
 * once, through AcaoNaTela. The page order matters: the first three pages are hidden by index and
 * the fourth is the one shown first.
 */
#include "packages/configuracoes/ui/aba_ordem_servico.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

// The edits whose text does not come from the bound row are registered in descricoes_ by column,
// and the caption edits in rotulos_ with their typing limit. Carrega depends on both, so a new
// field of either kind has to be added there too.
AbaOrdemServico::AbaOrdemServico(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  auto* page = Nomeado(new QTabWidget(this), "pageConfOS");
  paginas_ = page;
  layout->addWidget(page);
  // The three older pages stay hidden; their data is loaded and stored all the same.
  auto* rotulos = new QWidget(page);
  auto* rotina = new QWidget(page);
  auto* parametrosAntigos = new QWidget(page);
  auto* parametros = Nomeado(new QWidget(page), "tabParametrosOS");
  auto* campos = Nomeado(new QWidget(page), "tabNomenclaturaCampos");
  page->addTab(rotulos, Q("Nomenclatura dos Cam&pos"));
  page->addTab(rotina, Q("&Nomenclaturas da Rotina"));
  page->addTab(parametrosAntigos, Q("P&arametros O.S."));
  page->addTab(parametros, Q("Parametros O.S"));
  page->addTab(campos, Q("Nomenclatura dos Cam&pos"));
  // Hiding a page keeps its index, so the visible pages remain 3 and 4.
  for (int i = 0; i < 3; ++i) page->setTabVisible(i, false);

  auto* antigos = new QVBoxLayout(parametrosAntigos);
  const std::pair<const char*, const char*> caixasConf[] = {
      {"CSIS_PERMITE_AGENDAMENTO_OS", "Permite mais de um agendamento p/ mesmo equip."},
      {"CSIS_OBRIG_REAGENDAMENTO_OS", "Obriga Re-agendamento Equipamento"},
      {"CSIS_HABILITA_CHECK", "&Habilita CheckList"},
      {"CSIS_USAR_CENTRAL_IMPRESSAO", "&Usar concentrador de impressão"}};
  for (const auto& [campo, caption] : caixasConf) antigos->addWidget(new pui::DbCheckBox(campo, Q(caption), parametrosAntigos));
  // Special discounts on service-order quotes live in a flag row, not in the settings row.
  chkDescontoEspecial_ =
      Nomeado(new QCheckBox(Q("Permite desconto especial"), parametrosAntigos), "chkDescontoEspecial");
  antigos->addWidget(chkDescontoEspecial_);

  auto* vp = new QVBoxLayout(parametros);
  const std::pair<const char*, const char*> caixas[] = {
      {"CFOS_EFET_MANT_EQUIP", "Efetua manuteção em equipamentos"},
      {"CFOS_EMIT_LD_FINAL", "Emite Laudo Final"},
      {"CFOS_PERM_DESC_ITEM", "Permite desconto no item"},
      {"CFOS_PERM_CANCELAMENTO_OSS", "Permite Cancelamento da O.S"},
      {"CFOS_AGENDA_OSS", "Efetua agendamento"},
      {"CFOS_USAR_CENTRAL_IMPRESSA", "&Usar concentrador de impressão"}};
  for (const auto& [campo, caption] : caixas) vp->addWidget(new pui::DbCheckBox(campo, Q(caption), parametros));
  // The second text of each pair is the value kept in the column: "0" parts, "1" services, "2"
  // neither.
  vp->addWidget(new pui::DbRadioGroup("CFOS_AGRUPA_DESCONTO_NOTA", Q("Lançar desconto no rodape da nota"),
                                      {{Q("Peças"), "0"}, {Q("Serviços"), "1"}, {Q("Nenhuma"), "2"}},
                                      parametros));
  auto* impressora = new QGroupBox(Q("Impressora padrão"), parametros);
  auto* codImp = EditCodigo("edtCod_ImpOS", impressora);
  auto* btnImp = BotaoBusca("SpeedButton5", impressora);
  auto* nomeImp = EditSomenteLeitura(impressora);
  // Registered under the column that CampoOS is asked for, which need not be one of the bound
  // row's own.
  descricoes_["CFIM_NOME"] = nomeImp;
  auto* li = new QHBoxLayout(impressora);
  li->addWidget(codImp);
  li->addWidget(btnImp);
  li->addWidget(nomeImp, 1);
  vp->addWidget(impressora);
  auto* operacao = new QGroupBox(Q("Operação de faturamento padrão"), parametros);
  auto* codOp = EditCodigo("edtCod_Op_OS", operacao);
  auto* btnOp = BotaoBusca("btnPesq_Op_OS", operacao);
  auto* descOp = EditSomenteLeitura(operacao);
  descricoes_["OPFT_DESCRICAO"] = descOp;
  auto* lo = new QHBoxLayout(operacao);
  for (const char* caption : {"Código", "Descrição"}) {
    lo->addWidget(RotuloRotina(Q(caption), [this] { Protegido(editor_, [this] { editor_.AbreCadastroOperacao(); }); },
                                   operacao));
  }
  lo->addWidget(codOp);
  lo->addWidget(btnOp);
  lo->addWidget(descOp, 1);
  vp->addWidget(operacao);
  vp->addStretch();
  descricoes_["CFOS_CFIM_ID"] = codImp;
  descricoes_["CFOS_OPFT_ID"] = codOp;

  // Wraps an editor action so that it runs through AcaoNaTela. The function is copied into the
  // result, which outlives this constructor as a signal handler; for that reason the actions
  // capture pointers and indexes by value, never a local by reference.
  const auto acao = [this](auto&& fn) {
    return [this, fn] { AcaoNaTela(tela_, editor_, fn); };
  };
  connect(btnImp, &QPushButton::clicked, this, acao([this] { editor_.EscolheImpressoraOS(); }));
  connect(codImp, &QLineEdit::editingFinished, this, [this, codImp, acao] {
    // editingFinished also comes when the focus merely leaves, so an untouched code must not be
    // looked up again.
    if (!codImp->isModified()) return;
    // Cleared before the action runs: if the action opens a window, the edit loses focus and may
    // signal again, and that second signal then stops at the test above.
    codImp->setModified(false);
    acao([this, codImp] { editor_.DigitouImpressoraOS(codImp->text().toStdString()); })();
  });
  connect(btnOp, &QPushButton::clicked, this, acao([this] { editor_.EscolheOperacaoOS(); }));
  connect(codOp, &QLineEdit::editingFinished, this, [this, codOp, acao] {
    // Same order as for the printer code, for the same reason.
    if (!codOp->isModified()) return;
    codOp->setModified(false);
    acao([this, codOp] { editor_.DigitouOperacaoOS(codOp->text().toStdString()); })();
  });

  auto* vc = new QVBoxLayout(campos);
  auto* fc = new QFormLayout;
  const std::pair<const char*, const char*> rotulosOS[] = {
      {"CFOS_LBL_EQUIPAMENTO", "Equipamento"},         {"CFOS_LBL_TIPO_EQUIP", "Tipo"},
      {"CFOS_LBL_MARCA_EQUIP", "Marca"},               {"CFOS_LBL_MODELO_EQUIP", "Modelo"},
      {"CFOS_LBL_NREQUIP", "Número"},                  {"CFOS_LBL_DESC_EQUIP", "Descrição"},
      {"CFOS_LBL_PECAS", "Peças"},                     {"CFOS_LBL_SERVICOS", "Serviços"},
      {"CFOS_LBL_TECNICO", "Técnico"},                 {"CFOS_LBL_LAUDOFINAL", "Laudo Final"},
      {"CFOS_LBL_DEFEITOSINFORMADOS", "Defeitos Informados"}, {"CFOS_LBL_ACESSORIOS", "Acessórios"},
      {"CFOS_LBL_AGENDADOR", "Agendador"},             {"CFOS_LBL_CAMPO1_CAPA", "KM Entrada / Outros"}};
  for (const auto& [campo, caption] : rotulosOS) {
    // The object name is "edt" plus the column, for example edtCFOS_LBL_PECAS.
    auto* edit = Nomeado(new pui::DbEdit(campo, campos), (std::string("edt") + campo).c_str());
    const int limite = std::string(campo) == "CFOS_LBL_EQUIPAMENTO" ? 60 : 20;
    edit->setMaxLength(limite);
    // The limit is remembered because Carrega may widen the edit and needs the original value to
    // return to.
    rotulos_.push_back({edit, campo, limite});
    // Only typing asks for a restart; a caption set does not.
    connect(edit, &QLineEdit::textEdited, this, [this] { editor_.RotuloOSDigitado(); });
    if (std::string(campo) == "CFOS_LBL_CAMPO1_CAPA") {
      auto* linha = new QHBoxLayout;
      linha->addWidget(edit);
      linha->addWidget(new pui::DbCheckBox("CFOS_FLG_CAMPO1_CAPA", Q("Obrigatório"), campos));
      fc->addRow(Q(caption), linha);
    } else {
      fc->addRow(Q(caption), edit);
    }
  }
  vc->addLayout(fc);
  vc->addWidget(new QLabel(Q("** Deixar em branco para desabilitar"), campos));
  auto* padroes = new QGroupBox(Q("Padrões do sistema"), campos);
  auto* lp = new QHBoxLayout(padroes);
  for (size_t i = 0; i < EditorConfSistema::PadroesOS().size(); ++i) {
    const std::string caption = "Padrão para \"" + EditorConfSistema::PadroesOS()[i] + "\"";
    // Names count from 6: the first default is SpeedButton6, the second SpeedButton7. The index
    // captured below picks the same entry of PadroesOS.
    auto* botao = Nomeado(new QPushButton(QString::fromStdString(caption), padroes),
                          ("SpeedButton" + std::to_string(6 + i)).c_str());
    lp->addWidget(botao);
    connect(botao, &QPushButton::clicked, this, acao([this, i] { editor_.AplicaPadraoOS(i); }));
  }
  vc->addWidget(padroes);
  vc->addStretch();
}

// Safe to call without a settings row: the bound controls are then left as they are, and the
// codes, names and discount flag are still refreshed.
void AbaOrdemServico::Carrega() {
  const db::DataSet& ds = editor_.Dm().cdsConf_OS;
  if (ds.IsOpen() && ds.RowCount() > 0) {
    // A caption set or the first row's defaults may hold more than a user
    // types ("Descrição do Equipamento"): an edit shorter than its text would
    // cut it, and OK would store it cut.
    for (const Rotulo& r : rotulos_) {
      const QString texto = QString::fromStdString(db::FormatValue(ds.Get(0, r.coluna)));
      // Has to come before the texts are loaded. "Descrição do Equipamento" has 24 characters, so
      // an edit limited to 20 grows to 24; on a later load with a shorter text it goes back to 20.
      r.edit->setMaxLength(std::max(r.limite, static_cast<int>(texto.size())));
    }
    pui::CarregaControles(this, ds, 0);
  }
  // setText clears the modified flag, so leaving a code edit after a load does not start a lookup.
  for (auto& [coluna, edit] : descricoes_) edit->setText(QString::fromStdString(db::FormatValue(editor_.CampoOS(coluna))));
  chkDescontoEspecial_->setChecked(EditorConfSistema::Flag(editor_.Dm().cds515_1));
}

// Changes the rows in memory only. The printer and operation codes have already gone to the editor
// when their editing finished or a search button was used.
void AbaOrdemServico::Grava() {
  db::DataSet& ds = editor_.Dm().cdsConf_OS;
  if (ds.IsOpen() && ds.RowCount() > 0) pui::GravaControles(this, ds, ds.Edit(0));
  db::DataSet& desconto = editor_.Dm().cds515_1;
  // Written only when the box differs from the row, so an unchanged flag does not mark the data
  // set as edited. With no flag row the choice is not kept.
  if (desconto.RowCount() > 0 && EditorConfSistema::Flag(desconto) != chkDescontoEspecial_->isChecked()) {
    EditorConfSistema::SetFlag(desconto, chkDescontoEspecial_->isChecked());
  }
}

void AbaOrdemServico::MostraPrimeiraPagina() {
  for (int i = 0; i < 3; ++i) paginas_->setTabVisible(i, false);
  // Index 3 is the first page left visible, since the hidden ones still count.
  paginas_->setCurrentIndex(3);
}

}  // namespace packages::configuracoes::ui
