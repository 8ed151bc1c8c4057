#include "packages/usuarios/ui/painel_permissoes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace packages::usuarios::ui {

namespace {

QString Nome(const char* prefixo, int32_t id) { return QString(prefixo) + QString::number(id); }

// A menu picture: the image file itself, or a stored picture that starts
// with its graphic class name (a length byte and "TBitmap", "TPngImage"...).
// Unreadable pictures give none.
QPixmap Figura(const std::string& bytes) {
  QPixmap figura;
  if (bytes.empty()) return figura;
  if (figura.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()))) return figura;
  const size_t nome = static_cast<unsigned char>(bytes[0]);
  if (nome > 0 && nome + 1 < bytes.size() && bytes[1] == 'T') {
    figura.loadFromData(reinterpret_cast<const uchar*>(bytes.data() + nome + 1),
                        static_cast<uint>(bytes.size() - nome - 1));
  }
  return figura;
}

// Empties a panel. A box may be emptying its own panel from its click, so
// the boxes leave the panel at once and are deleted once the click is over.
QVBoxLayout* Limpa(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  return layout;
}

}  // namespace

PainelPermissoes::PainelPermissoes(ArvorePermissoes& arvore, QWidget* parent) : QWidget(parent), arvore_(arvore) {
  setObjectName("PainelPermissoes");
  auto* layout = new QVBoxLayout(this);
  paginas_ = new QTabWidget(this);
  paginas_->setObjectName("pgcPermissoes");
  painelOpcoes_ = new QWidget(this);
  painelOpcoes_->setObjectName("PainelOpcoes");
  layoutOpcoes_ = new QVBoxLayout(painelOpcoes_);
  painelFilho_ = new QWidget(this);
  painelFilho_->setObjectName("PainelFilho");
  layoutFilho_ = new QVBoxLayout(painelFilho_);
  painelFilho_->hide();
  auto* paineis = new QHBoxLayout();
  paineis->addWidget(painelOpcoes_, 1);
  paineis->addWidget(painelFilho_, 1);
  layout->addWidget(paginas_);
  layout->addLayout(paineis, 1);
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
      const QPixmap figura = Figura(m->imagem);
      if (!figura.isNull()) {
        btn->setIcon(figura);
        btn->setIconSize(QSize(32, 32));
      }
      connect(btn, &QToolButton::clicked, this, [this, modulo] { AbreOpcoes(modulo); });
      linha->addWidget(chk);
      linha->addWidget(btn);
    }
    linha->addStretch();
    paginas_->addTab(pagina, QString::fromStdString(entrada->descricao));
  }
  Atualiza();
}

QCheckBox* PainelPermissoes::Caixa(QWidget* dono, QLayout* layout, int32_t id, bool negrito, int recuo,
                                   bool dependente) {
  const EntradaMenu* e = arvore_.Entrada(id);
  auto* chk = new QCheckBox(QString::fromStdString(e->descricao), dono);
  chk->setObjectName(Nome("chk", id));
  QFont fonte = chk->font();
  fonte.setBold(negrito);
  chk->setFont(fonte);
  chk->setContentsMargins(recuo, 0, 0, 0);
  if (dependente) {
    connect(chk, &QCheckBox::toggled, this, [this, chk, id](bool v) { MarcaDependente(chk, id, v); });
  } else {
    connect(chk, &QCheckBox::toggled, this, [this, id](bool v) { Marca(id, v); });
  }
  layout->addWidget(chk);
  return chk;
}

void PainelPermissoes::AbreOpcoes(int32_t modulo) {
  Limpa(layoutOpcoes_);
  painelFilho_->hide();
  painelFilhoAtivo_.clear();
  const EntradaMenu* m = arvore_.Entrada(modulo);
  if (!m) return;
  auto* titulo = new QLabel(QString::fromUtf8("Marque as permissões"), painelOpcoes_);
  titulo->setStyleSheet("font-weight: bold;");
  layoutOpcoes_->addWidget(titulo);
  for (int32_t opcao : m->filhos) {
    Caixa(painelOpcoes_, layoutOpcoes_, opcao, true, 0, false);
    for (int32_t dependente : arvore_.Entrada(opcao)->filhos) {
      Caixa(painelOpcoes_, layoutOpcoes_, dependente, !arvore_.Entrada(dependente)->filhos.empty(), 16, true);
    }
  }
  layoutOpcoes_->addStretch();
  Atualiza();
}

void PainelPermissoes::AbreFilho(const QString& legenda, int32_t id) {
  Limpa(layoutFilho_);
  painelFilhoAtivo_ = legenda;
  auto* titulo = new QLabel(legenda, painelFilho_);
  titulo->setObjectName("lblFilho");
  titulo->setStyleSheet("font-weight: bold;");
  layoutFilho_->addWidget(titulo);
  for (int32_t filho : arvore_.Entrada(id)->filhos) Caixa(painelFilho_, layoutFilho_, filho, false, 0, true);
  layoutFilho_->addStretch();
  painelFilho_->setVisible(!arvore_.Entrada(id)->filhos.empty());
  Atualiza();
}

void PainelPermissoes::MarcaDependente(QCheckBox* caixa, int32_t id, bool marcado) {
  if (atualizando_) return;
  const EntradaMenu* e = arvore_.Entrada(id);
  const bool temFilhos = e != nullptr && !e->filhos.empty();
  if (temFilhos && (painelFilho_->isHidden() || caixa->text() != painelFilhoAtivo_)) {
    // The first click only shows what lies below the entry.
    atualizando_ = true;
    caixa->setChecked(!marcado);
    atualizando_ = false;
    AbreFilho(caixa->text(), id);
    return;
  }
  const QString legenda = caixa->text();
  const bool noFilho = caixa->parentWidget() == painelFilho_;
  arvore_.Marca(id, marcado);
  if (temFilhos) {
    AbreFilho(legenda, id);  // the box that was clicked is rebuilt with the panel
  } else if (!noFilho) {
    painelFilho_->hide();
    painelFilhoAtivo_.clear();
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
