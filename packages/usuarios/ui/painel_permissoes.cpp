#include "packages/usuarios/ui/painel_permissoes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace packages::usuarios::ui {

namespace {

QString Nome(const char* prefixo, int32_t id) { return QString(prefixo) + QString::number(id); }

}  // namespace

PainelPermissoes::PainelPermissoes(ArvorePermissoes& arvore, QWidget* parent) : QWidget(parent), arvore_(arvore) {
  setObjectName("PainelPermissoes");
  auto* layout = new QVBoxLayout(this);
  paginas_ = new QTabWidget(this);
  paginas_->setObjectName("pgcPermissoes");
  painelOpcoes_ = new QWidget(this);
  painelOpcoes_->setObjectName("PainelOpcoes");
  layoutOpcoes_ = new QVBoxLayout(painelOpcoes_);
  layout->addWidget(paginas_);
  layout->addWidget(painelOpcoes_, 1);
}

void PainelPermissoes::Monta() {
  while (paginas_->count() > 0) {
    QWidget* pagina = paginas_->widget(0);
    paginas_->removeTab(0);
    delete pagina;
  }
  for (int32_t aba : arvore_.Abas()) {
    const EntradaMenu* entrada = arvore_.Entrada(aba);
    auto* pagina = new QWidget;
    pagina->setObjectName(Nome("tab", aba));
    auto* linha = new QHBoxLayout(pagina);
    for (int32_t modulo : entrada->filhos) {
      const EntradaMenu* m = arvore_.Entrada(modulo);
      if (!m->temPacote) continue;
      auto* chk = new QCheckBox(pagina);
      chk->setObjectName(Nome("chk", modulo));
      chk->setFixedSize(12, 12);
      connect(chk, &QCheckBox::toggled, this, [this, modulo](bool v) { Marca(modulo, v); });
      auto* btn = new QToolButton(pagina);
      btn->setObjectName(Nome("btn", modulo));
      btn->setAutoRaise(true);
      btn->setFixedSize(130, 55);
      btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      btn->setText(QString::fromStdString(m->descricao));
      connect(btn, &QToolButton::clicked, this, [this, modulo] { AbreOpcoes(modulo); });
      linha->addWidget(chk);
      linha->addWidget(btn);
    }
    linha->addStretch();
    paginas_->addTab(pagina, QString::fromStdString(entrada->descricao));
  }
  Atualiza();
}

void PainelPermissoes::AbreOpcoes(int32_t modulo) {
  while (QLayoutItem* item = layoutOpcoes_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const EntradaMenu* m = arvore_.Entrada(modulo);
  if (!m) return;
  const auto caixa = [&](int32_t id, bool negrito, int recuo) {
    const EntradaMenu* e = arvore_.Entrada(id);
    auto* chk = new QCheckBox(QString::fromStdString(e->descricao), painelOpcoes_);
    chk->setObjectName(Nome("chk", id));
    QFont fonte = chk->font();
    fonte.setBold(negrito);
    chk->setFont(fonte);
    chk->setContentsMargins(recuo, 0, 0, 0);
    connect(chk, &QCheckBox::toggled, this, [this, id](bool v) { Marca(id, v); });
    layoutOpcoes_->addWidget(chk);
  };
  for (int32_t opcao : m->filhos) {
    caixa(opcao, true, 0);
    for (int32_t dependente : arvore_.Entrada(opcao)->filhos) {
      caixa(dependente, !arvore_.Entrada(dependente)->filhos.empty(), 16);
    }
  }
  Atualiza();
}

void PainelPermissoes::Marca(int32_t id, bool marcado) {
  if (atualizando_) return;
  arvore_.Marca(id, marcado);
  Atualiza();
}

void PainelPermissoes::Atualiza() {
  atualizando_ = true;
  for (QCheckBox* chk : findChildren<QCheckBox*>()) {
    bool ok = false;
    const int32_t id = chk->objectName().mid(3).toInt(&ok);
    if (ok) chk->setChecked(arvore_.CarregaPermissao(id));
  }
  atualizando_ = false;
}

}  // namespace packages::usuarios::ui
