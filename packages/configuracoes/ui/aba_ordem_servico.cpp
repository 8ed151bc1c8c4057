// Tab "&2.Ordem de Serviço" of the settings editor.
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

void TfCad_Conf_Sistema::MontaOrdemServico(QWidget* aba) {
  abaOS_ = aba;
  auto* layout = new QVBoxLayout(aba);
  auto* page = ComNome(new QTabWidget(aba), "pageConfOS");
  layout->addWidget(page);
  // The three older pages stay hidden; their data is loaded and stored all the same.
  auto* rotulos = new QWidget(page);
  auto* rotina = new QWidget(page);
  auto* parametrosAntigos = new QWidget(page);
  auto* parametros = ComNome(new QWidget(page), "tabParametrosOS");
  auto* campos = ComNome(new QWidget(page), "tabNomenclaturaCampos");
  page->addTab(rotulos, Texto("Nomenclatura dos Cam&pos"));
  page->addTab(rotina, Texto("&Nomenclaturas da Rotina"));
  page->addTab(parametrosAntigos, Texto("P&arametros O.S."));
  page->addTab(parametros, Texto("Parametros O.S"));
  page->addTab(campos, Texto("Nomenclatura dos Cam&pos"));
  for (int i = 0; i < 3; ++i) page->setTabVisible(i, false);

  auto* antigos = new QVBoxLayout(parametrosAntigos);
  const std::pair<const char*, const char*> caixasConf[] = {
      {"CSIS_PERMITE_AGENDAMENTO_OS", "Permite mais de um agendamento p/ mesmo equip."},
      {"CSIS_OBRIG_REAGENDAMENTO_OS", "Obriga Re-agendamento Equipamento"},
      {"CSIS_HABILITA_CHECK", "&Habilita CheckList"},
      {"CSIS_USAR_CENTRAL_IMPRESSAO", "&Usar concentrador de impressão"}};
  for (const auto& [campo, caption] : caixasConf) antigos->addWidget(new pui::DbCheckBox(campo, Texto(caption), parametrosAntigos));

  auto* vp = new QVBoxLayout(parametros);
  const std::pair<const char*, const char*> caixas[] = {
      {"CFOS_EFET_MANT_EQUIP", "Efetua manuteção em equipamentos"},
      {"CFOS_EMIT_LD_FINAL", "Emite Laudo Final"},
      {"CFOS_PERM_DESC_ITEM", "Permite desconto no item"},
      {"CFOS_PERM_CANCELAMENTO_OSS", "Permite Cancelamento da O.S"},
      {"CFOS_AGENDA_OSS", "Efetua agendamento"},
      {"CFOS_USAR_CENTRAL_IMPRESSA", "&Usar concentrador de impressão"}};
  for (const auto& [campo, caption] : caixas) vp->addWidget(new pui::DbCheckBox(campo, Texto(caption), parametros));
  vp->addWidget(new pui::DbRadioGroup("CFOS_AGRUPA_DESCONTO_NOTA", Texto("Lançar desconto no rodape da nota"),
                                      {{Texto("Peças"), "0"}, {Texto("Serviços"), "1"}, {Texto("Nenhuma"), "2"}},
                                      parametros));
  auto* impressora = new QGroupBox(Texto("Impressora padrão"), parametros);
  auto* codImp = EditCodigo("edtCod_ImpOS", impressora);
  auto* btnImp = BotaoBusca("SpeedButton5", impressora);
  auto* nomeImp = EditSomenteLeitura(impressora);
  descricoes_["OS.CFIM_NOME"] = nomeImp;
  auto* li = new QHBoxLayout(impressora);
  li->addWidget(codImp);
  li->addWidget(btnImp);
  li->addWidget(nomeImp, 1);
  vp->addWidget(impressora);
  auto* operacao = new QGroupBox(Texto("Operação de faturamento padrão"), parametros);
  auto* codOp = EditCodigo("edtCod_Op_OS", operacao);
  auto* btnOp = BotaoBusca("btnPesq_Op_OS", operacao);
  auto* descOp = EditSomenteLeitura(operacao);
  descricoes_["OS.OPFT_DESCRICAO"] = descOp;
  auto* lo = new QHBoxLayout(operacao);
  for (const char* caption : {"Código", "Descrição"}) {
    lo->addWidget(RotuloRotina(Texto(caption), [this] { Protegido([&] { editor_.AbreCadastroOperacao(); }); },
                                   operacao));
  }
  lo->addWidget(codOp);
  lo->addWidget(btnOp);
  lo->addWidget(descOp, 1);
  vp->addWidget(operacao);
  vp->addStretch();
  descricoes_["OS.CFOS_CFIM_ID"] = codImp;
  descricoes_["OS.CFOS_OPFT_ID"] = codOp;

  const auto acao = [this](auto&& fn) {
    return [this, fn] {
      Protegido([&] {
        GravaExtras();
        fn();
        Recarrega();
      });
    };
  };
  connect(btnImp, &QPushButton::clicked, this, acao([this] { editor_.EscolheImpressoraOS(); }));
  connect(codImp, &QLineEdit::editingFinished, this, [this, codImp, acao] {
    if (!codImp->isModified()) return;
    codImp->setModified(false);
    acao([this, codImp] { editor_.DigitouImpressoraOS(codImp->text().toStdString()); })();
  });
  connect(btnOp, &QPushButton::clicked, this, acao([this] { editor_.EscolheOperacaoOS(); }));
  connect(codOp, &QLineEdit::editingFinished, this, [this, codOp, acao] {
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
    auto* edit = ComNome(new pui::DbEdit(campo, campos), (std::string("edt") + campo).c_str());
    edit->setMaxLength(std::string(campo) == "CFOS_LBL_EQUIPAMENTO" ? 60 : 20);
    // Only typing asks for a restart; a caption set does not.
    connect(edit, &QLineEdit::textEdited, this, [this] { editor_.RotuloOSDigitado(); });
    if (std::string(campo) == "CFOS_LBL_CAMPO1_CAPA") {
      auto* linha = new QHBoxLayout;
      linha->addWidget(edit);
      linha->addWidget(new pui::DbCheckBox("CFOS_FLG_CAMPO1_CAPA", Texto("Obrigatório"), campos));
      fc->addRow(Texto(caption), linha);
    } else {
      fc->addRow(Texto(caption), edit);
    }
  }
  vc->addLayout(fc);
  vc->addWidget(new QLabel(Texto("** Deixar em branco para desabilitar"), campos));
  auto* padroes = new QGroupBox(Texto("Padrões do sistema"), campos);
  auto* lp = new QHBoxLayout(padroes);
  for (size_t i = 0; i < EditorConfSistema::PadroesOS().size(); ++i) {
    const std::string caption = "Padrão para \"" + EditorConfSistema::PadroesOS()[i] + "\"";
    auto* botao = ComNome(new QPushButton(QString::fromStdString(caption), padroes),
                          ("SpeedButton" + std::to_string(6 + i)).c_str());
    lp->addWidget(botao);
    connect(botao, &QPushButton::clicked, this, acao([this, i] { editor_.AplicaPadraoOS(i); }));
  }
  vc->addWidget(padroes);
  vc->addStretch();
}

}  // namespace packages::configuracoes::ui
