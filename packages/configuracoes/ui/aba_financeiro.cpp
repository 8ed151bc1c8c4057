/*
 * Lays out the finance settings in five group boxes and copies the plain check boxes to and from
 * the editor. The Db controls are tied to a column by name and have no part in the copying here.
 * The three till and price flags and the slip alerts go through Mostra and Grava. Mostra has to
 * run before Grava: the boxes start unchecked, and Grava would store that state over the settings.
 */
#include "packages/configuracoes/ui/aba_financeiro.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;
namespace db = platform::db;

AbaFinanceiro::AbaFinanceiro(EditorConfSistema& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* layout = new QGridLayout(this);
  auto* juros = new QGroupBox(Q("&Juros/Taxas"), this);
  auto* fj = new QFormLayout(juros);
  fj->addRow(Q("Juro dia (%)"), Nomeado(new pui::DbCalcEdit("CSIS_JURO", 4, juros), "edtJuro"));
  fj->addRow(Q("Multa (%)"), Nomeado(new pui::DbCalcEdit("CSIS_MORA", 4, juros), "edtMora"));
  layout->addWidget(juros, 0, 0);

  auto* vendas = new QGroupBox(Q("&Vendas"), this);
  auto* vv = new QVBoxLayout(vendas);
  chkReabreCaixa_ = Nomeado(new QCheckBox(Q("Permite reabertura do caixa"), vendas), "chkReabreCaixa");
  chkReabreOutroTerminal_ = Nomeado(new QCheckBox(Q("Permite reabertura do caixa em outro terminal"), vendas),
                                    "chkReabreCaixaOutroTerminal");
  vv->addWidget(chkReabreCaixa_);
  vv->addWidget(chkReabreOutroTerminal_);
  layout->addWidget(vendas, 0, 1);

  auto* caixas = new QGroupBox(Q("Cai&xa(s) da Empresa"), this);
  auto* vc = new QVBoxLayout(caixas);
  auto* caixaEmpresarial =
      Nomeado(new pui::DbCheckBox("CSIS_CAIXA_EMPRESARIAL", Q("Caixa Empresarial"), caixas), "chkCaixaEmpresarial");
  vc->addWidget(caixaEmpresarial);
  vc->addWidget(new pui::DbCheckBox("CSIS_PERM_BAIXA_CPAGAR_LANC", Q("Permite Baixa de C. Pagar no Lançamento"), caixas));
  vc->addWidget(
      new pui::DbCheckBox("CSIS_PERM_BAIXA_CRECEBER_LANC", Q("Permite Baixa de C. Receber no Lançamento"), caixas));
  layout->addWidget(caixas, 1, 0);
  // By the time clicked arrives the box has already changed, so a refusal has to put the old state
  // back, read from Caixa_Empr(). The blocker keeps that correction from sending out signals as if
  // it were another change.
  connect(caixaEmpresarial, &QCheckBox::clicked, this, [this, caixaEmpresarial](bool marcado) {
    Protegido(editor_, [&] {
      if (!editor_.PodeMudarCaixaEmpresarial(marcado)) {
        const QSignalBlocker bloqueio(caixaEmpresarial);
        caixaEmpresarial->setChecked(editor_.Funcoes().Caixa_Empr());
      }
    });
  });

  auto* tabela = new QGroupBox(Q("&Tabela de Preço"), this);
  auto* vt = new QVBoxLayout(tabela);
  chkMotivoPreco_ = Nomeado(new QCheckBox(Q("Solicita motivo alt. preço"), tabela), "chkMotivoAltPreco");
  vt->addWidget(chkMotivoPreco_);
  vt->addWidget(new pui::DbCheckBox("CSIS_TPRC_VLR_ZERO", Q("Permite valor de venda igual a R$ 0,00  ( Zero )"), tabela));
  layout->addWidget(tabela, 1, 1);

  auto* alertas = new QGroupBox(Q(" Alerta para Boletos com Integração Bancária Direta "), this);
  auto* ga = new QGridLayout(alertas);
  // The position of a caption is the index of its alert in the editor's Alertas(), so reordering
  // the texts would attach them to other stored flags.
  const char* captions[kAlertas] = {"15 dias antes Vcto",  "10 dias antes Vcto",  "07 dias antes Vcto",
                                    "05 dias antes Vcto",  "02 dias antes Vcto",  "02 dias depois Vcto",
                                    "05 dias depois Vcto", "07 dias depois Vcto", "10 dias depois Vcto",
                                    "15 dias depois Vcto", "No dia do Vcto",      "Quanto for Pago"};
  // Six alerts go down each column. Index 7, "07 dias depois Vcto", becomes chkAlerta8 at row 7 %
  // 6 = 1, column 7 / 6 = 1.
  for (size_t i = 0; i < kAlertas; ++i) {
    alertas_[i] = Nomeado(new QCheckBox(Q(captions[i]), alertas), ("chkAlerta" + std::to_string(i + 1)).c_str());
    ga->addWidget(alertas_[i], static_cast<int>(i % 6), static_cast<int>(i / 6));
  }
  layout->addWidget(alertas, 2, 0, 1, 2);
  // The empty row 3 takes the spare height, so the groups above stay together at the top.
  layout->setRowStretch(3, 1);
}

void AbaFinanceiro::Mostra() {
  auto& dm = editor_.Dm();
  // Filling the boxes is not a user's change, so their signals stay blocked until the method
  // returns.
  const QSignalBlocker b1(chkReabreCaixa_), b2(chkReabreOutroTerminal_), b3(chkMotivoPreco_);
  chkReabreCaixa_->setChecked(EditorConfSistema::Flag(dm.cds517_1));
  chkReabreOutroTerminal_->setChecked(EditorConfSistema::Flag(dm.cds517_2));
  chkMotivoPreco_->setChecked(EditorConfSistema::Flag(dm.cds518_1));
  for (size_t i = 0; i < kAlertas; ++i) alertas_[i]->setChecked(editor_.Alertas()[i]);
}

void AbaFinanceiro::Grava() {
  auto& dm = editor_.Dm();
  const std::pair<db::DataSet*, QCheckBox*> flags[] = {
      {&dm.cds517_1, chkReabreCaixa_}, {&dm.cds517_2, chkReabreOutroTerminal_}, {&dm.cds518_1, chkMotivoPreco_}};
  for (const auto& [ds, caixa] : flags) {
    // A set without rows has nowhere to keep the flag and is passed over. An equal value is not
    // written, which leaves an unchanged row untouched.
    if (ds->RowCount() > 0 && EditorConfSistema::Flag(*ds) != caixa->isChecked()) {
      EditorConfSistema::SetFlag(*ds, caixa->isChecked());
    }
  }
  for (size_t i = 0; i < kAlertas; ++i) editor_.Alertas()[i] = alertas_[i]->isChecked();
}

}  // namespace packages::configuracoes::ui
