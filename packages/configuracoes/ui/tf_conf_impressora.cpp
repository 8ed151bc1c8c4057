/*
 * Lets the user choose a printer by typed code or by the search button. Both end in Procura, which
 * keeps the found row in linha_ and shows its code and name. OK alone copies linha_ into escolha_,
 * so a new dialog that is cancelled still reads as nullopt, while OK with no row found gives an
 * empty string.
 */
#include "packages/configuracoes/ui/tf_conf_impressora.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/configuracoes/regras_conf.h"
#include "packages/configuracoes/ui/controles_conf.h"

namespace packages::configuracoes::ui {

TF_Conf_Impressora::TF_Conf_Impressora(TdmFast_Food& ff, QWidget* parent) : QDialog(parent), ff_(ff) {
  setObjectName("TF_Conf_Impressora");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(Q("Impressoras."));
  auto* layout = new QVBoxLayout(this);
  auto* linha = new QHBoxLayout;
  codigo_ = EditCodigo("edtCodigo", this);
  auto* busca = BotaoBusca("btnPesquisa", this);
  nome_ = EditSomenteLeitura(this);
  linha->addWidget(codigo_);
  linha->addWidget(busca);
  linha->addWidget(nome_, 1);
  layout->addLayout(linha);
  auto* botoes = new QHBoxLayout;
  auto* ok = Nomeado(new QPushButton(Q("&OK"), this), "btnOK");
  auto* cancelar = Nomeado(new QPushButton(Q("&Cancelar"), this), "btnCancelar");
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  layout->addLayout(botoes);
  connect(busca, &QPushButton::clicked, this, [this] { Procura(""); });
  connect(codigo_, &QLineEdit::editingFinished, this, [this] {
    if (!codigo_->isModified()) return;
    // Cleared before the search, so that a second editingFinished arriving while it runs finds
    // nothing to do.
    codigo_->setModified(false);
    // Digits become a condition, "7" giving CFIM_ID = 7; other text never enters it and searches
    // with an empty one.
    Procura(ApenasDigitos(codigo_->text().toStdString()) ? "CFIM_ID = " + codigo_->text().toStdString() : "");
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    escolha_ = linha_;
    accept();
  });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Conf_Impressora::MostraCodigo(const std::string& codigo) {
  codigo_->setText(QString::fromStdString(codigo));
  if (!ApenasDigitos(codigo)) return;
  Procura("CFIM_ID = " + codigo);
}

void TF_Conf_Impressora::Procura(const std::string& condicao) {
  const std::string linha =
      ff_.Funcoes().Busca_Registro(ff_.cdsConfImpressora, "CFIM_ID;CFIM_NOME;CFIM_INDICE;CFIM_EMPR_ID", condicao);
  linha_ = linha;
  // Columns count from 1 in the field list above: 1 is CFIM_ID, 2 is CFIM_NOME.
  codigo_->setText(QString::fromStdString(ff_.Funcoes().ColunaBuscada(linha, 1)));
  nome_->setText(QString::fromStdString(ff_.Funcoes().ColunaBuscada(linha, 2)));
}

void TF_Conf_Impressora::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::configuracoes::ui
