#include "packages/usuarios/ui/painel_permissoes.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace packages::usuarios::ui {

namespace {

// The module button and its box, and the rows of the panels.
constexpr int kLarguraBotao = 130;
constexpr int kAlturaBotao = 55;
constexpr int kCaixaTopo = 12;
constexpr int kAlturaLinha = 20;
constexpr int kAlturaPainelPorLinha = 21;
// The options panel stands this far below the module row.
constexpr int kAbaixoDosBotoes = 27;

// The widest option box met since the package was loaded.
int larguraMaximaOpcao = 0;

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

// The rows' step: 20 px, or what a bold box asks for in the panel's font.
int PassoDasLinhas(QWidget* conteudo) {
  QCheckBox amostra("Ag", conteudo);
  QFont fonte = amostra.font();
  fonte.setBold(true);
  amostra.setFont(fonte);
  return std::max(kAlturaLinha, amostra.sizeHint().height());
}

bool Cabe(const QToolButton* b) {
  const QSize pede = b->sizeHint();
  return pede.width() <= kLarguraBotao && pede.height() <= kAlturaBotao;
}

// The caption of a module button whole within 130×55: on one line, else
// broken at the space that leaves the narrower lines, in the bold small
// font the menu uses (Tahoma 7, or the one that stands in for it); a name
// that fits neither way gets a smaller font and a smaller picture.
void AjustaLegenda(QToolButton* b, const QString& texto, bool comFigura) {
  QFont fonte("Tahoma");
  fonte.setBold(true);
  QStringList linhas;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] == ' ') linhas << texto.left(i) + "\n" + texto.mid(i + 1);
  }
  for (const qreal pontos : {7.0, 6.5, 6.0, 5.5, 5.0}) {
    fonte.setPointSizeF(pontos);
    b->setFont(fonte);
    const QFontMetrics medidas(fonte);
    // The splits whose widest line is narrowest come first.
    std::stable_sort(linhas.begin(), linhas.end(), [&](const QString& a, const QString& c) {
      auto larga = [&](const QString& s) {
        const qsizetype quebra = s.indexOf('\n');
        return std::max(medidas.horizontalAdvance(s.left(quebra)), medidas.horizontalAdvance(s.mid(quebra + 1)));
      };
      return larga(a) < larga(c);
    });
    const std::vector<int> lados = comFigura ? std::vector<int>{32, 24, 16} : std::vector<int>{32};
    for (const int lado : lados) {
      b->setIconSize(QSize(lado, lado));
      b->setText(texto);
      if (Cabe(b)) return;
      for (const QString& duas : linhas) {
        b->setText(duas);
        if (Cabe(b)) return;
      }
    }
  }
  b->setText(texto);
}

}  // namespace

PainelPermissoes::PainelPermissoes(ArvorePermissoes& arvore, QWidget* parent) : QWidget(parent), arvore_(arvore) {
  setObjectName("PainelPermissoes");
  paginas_ = new QTabWidget(this);
  paginas_->setObjectName("pgcPermissoes");
  connect(paginas_, &QTabWidget::currentChanged, this, [this] { pgPrincipalChange(); });
  opcoes_ = NovoFlutuante("PainelOpcoes");
  filho_ = NovoFlutuante("PainelFilho");
  painelOpcoes_ = opcoes_.painel;
  painelFilho_ = filho_.painel;
  resize(sizeHint());
}

PainelPermissoes::Flutuante PainelPermissoes::NovoFlutuante(const char* nome) {
  Flutuante f;
  f.painel = new QFrame(this);
  f.painel->setObjectName(nome);
  f.painel->setFrameShape(QFrame::StyledPanel);
  f.painel->setAutoFillBackground(true);
  f.painel->setBackgroundRole(QPalette::Midlight);
  auto* layout = new QVBoxLayout(f.painel);
  layout->setContentsMargins(1, 1, 1, 1);
  f.rolagem = new QScrollArea(f.painel);
  f.rolagem->setFrameShape(QFrame::NoFrame);
  f.rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  f.rolagem->setWidgetResizable(false);
  // The room right of the rows reads as part of the list.
  f.rolagem->viewport()->setBackgroundRole(QPalette::Window);
  f.rolagem->viewport()->setAutoFillBackground(true);
  QFont fonte("Verdana");
  f.rolagem->setFont(fonte);
  layout->addWidget(f.rolagem);
  f.painel->hide();
  return f;
}

int PainelPermissoes::AlturaPaginas() const {
  // The module row with its scroll bar under the page tabs, and never
  // lower than the menu's own 95.
  const int barra = paginas_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, paginas_);
  return std::max(95, paginas_->tabBar()->sizeHint().height() + kAlturaBotao + barra + 8);
}

QSize PainelPermissoes::sizeHint() const {
  return {900, AlturaPaginas() + kAbaixoDosBotoes + 12 * kAlturaPainelPorLinha};
}

QSize PainelPermissoes::minimumSizeHint() const {
  return {600, AlturaPaginas() + kAbaixoDosBotoes + 6 * kAlturaPainelPorLinha};
}

void PainelPermissoes::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  paginas_->setGeometry(0, 0, width(), AlturaPaginas());
  if (opcoes_.painel->isVisible()) Posiciona(opcoes_, true);
  if (filho_.painel->isVisible()) Posiciona(filho_, false);
}

QToolButton* PainelPermissoes::CriaBotao(QWidget* dono, int32_t modulo) {
  const EntradaMenu* m = arvore_.Entrada(modulo);
  auto* btn = new QToolButton(dono);
  btn->setObjectName(Nome("btn", modulo));
  btn->setAutoRaise(true);
  btn->setFixedSize(kLarguraBotao, kAlturaBotao);
  btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btn->setToolTip(QString::fromStdString(m->descricao));
  const QPixmap figura = Figura(m->imagem);
  if (!figura.isNull()) btn->setIcon(figura);
  AjustaLegenda(btn, QString::fromStdString(m->descricao), !figura.isNull());
  connect(btn, &QToolButton::clicked, this, [this, modulo] { AbrePainelOpcoes(modulo); });
  return btn;
}

void PainelPermissoes::CriaControlePrincipal() {
  Libera();
  for (int32_t aba : arvore_.Abas()) {
    const EntradaMenu* entrada = arvore_.Entrada(aba);
    auto* pagina = new QWidget;
    pagina->setObjectName(Nome("tab", aba));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row scrolls sideways when the page is narrower than its modules.
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setObjectName(Nome("scb", aba));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* linha = new QWidget;
    int esquerda = 1;
    for (int32_t modulo : entrada->filhos) {
      if (!arvore_.Entrada(modulo)->temPacote) continue;
      CriaCheckTopo(linha, modulo, esquerda);
      esquerda += kCaixaTopo + 1;
      CriaBotao(linha, modulo)->move(esquerda, 0);
      esquerda += kLarguraBotao;
    }
    linha->resize(esquerda + 1, kAlturaBotao);
    rolagem->setWidget(linha);
    layout->addWidget(rolagem);
    paginas_->addTab(pagina, QString::fromStdString(entrada->descricao));
  }
  paginas_->setGeometry(0, 0, width(), AlturaPaginas());
  Atualiza();
}

void PainelPermissoes::Libera() {
  EscondePaineis();
  while (paginas_->count() > 0) {
    QWidget* pagina = paginas_->widget(0);
    paginas_->removeTab(0);
    delete pagina;
  }
}

QWidget* PainelPermissoes::Esvazia(Flutuante& f) {
  if (QWidget* antigo = f.rolagem->takeWidget()) {
    antigo->hide();
    antigo->setParent(nullptr);
    antigo->deleteLater();
  }
  // The boxes are measured as they are made: in the panel's font already.
  auto* conteudo = new QWidget;
  conteudo->setFont(f.rolagem->font());
  conteudo->setBackgroundRole(QPalette::Window);
  return conteudo;
}

void PainelPermissoes::Posiciona(Flutuante& f, bool moveParaDentro) {
  QRect r(f.canto, f.tamanho);
  // Cut to the screen, then to this panel; moved left when it passes the
  // panel's right edge.
  const QScreen* tela = screen();
  if (tela != nullptr && r.height() > tela->availableGeometry().height()) {
    r.setHeight(tela->availableGeometry().height() - r.top() - 60);
  }
  if (r.height() > height() - 10) r.setHeight(height() - r.top() - 10);
  if (r.bottom() > height() - 10) r.setHeight(height() - r.top() - 10);
  if (moveParaDentro && r.right() >= width()) r.moveLeft(std::max(0, width() - r.width() - 5));
  // A cut list scrolls: its scroll bar takes no room from the names.
  if (r.height() < f.tamanho.height()) {
    r.setWidth(r.width() + f.rolagem->verticalScrollBar()->sizeHint().width());
    if (moveParaDentro && r.right() >= width()) r.moveLeft(std::max(0, width() - r.width() - 5));
  }
  f.painel->setGeometry(r);
  f.painel->raise();
  f.painel->setVisible(r.height() >= 22);
}

QCheckBox* PainelPermissoes::CriaOpcaoCheck(QWidget* dono, int linha, int passo, int32_t id, const std::string& legenda,
                                   bool negrito, int esquerda, bool dependente, int& largura) {
  auto* chk = new QCheckBox(QString::fromStdString(legenda), dono);
  chk->setObjectName(Nome("chk", id));
  QFont fonte = chk->font();
  fonte.setBold(negrito);
  chk->setFont(fonte);
  chk->setCursor(Qt::PointingHandCursor);
  // The whole name, for a box the panel cuts.
  chk->setToolTip(chk->text());
  chk->installEventFilter(this);
  const QSize pede = chk->sizeHint();
  const int larguraDaLegenda = static_cast<int>(legenda.size()) * 8 + 15;
  chk->setGeometry(esquerda, linha * passo + 20, std::max(larguraDaLegenda, pede.width()), passo);
  largura = std::max(largura, esquerda + chk->width());
  connect(chk, &QCheckBox::toggled, this, [this, chk, id, dependente](bool v) { ClicaCheck(chk, id, v, dependente); });
  return chk;
}

void PainelPermissoes::MostraLegendas(int32_t modulo) {
  filho_.painel->hide();
  painelFilhoAtivo_.clear();
  const EntradaMenu* m = arvore_.Entrada(modulo);
  if (!m) {
    opcoes_.painel->hide();
    return;
  }
  QWidget* conteudo = Esvazia(opcoes_);
  auto* titulo = new QLabel(QString::fromUtf8("Marque as permissões"), conteudo);
  titulo->setObjectName("lblOpcoes");
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  titulo->move(4, 2);
  titulo->resize(titulo->sizeHint());
  const int passo = PassoDasLinhas(conteudo);
  int linha = 0;
  for (int32_t opcao : m->filhos) {
    CriaOpcaoCheck(conteudo, linha++, passo, opcao, arvore_.LegendaOpcao(opcao), true, 4, false, larguraMaximaOpcao);
    for (int32_t dependente : arvore_.Entrada(opcao)->filhos) {
      const EntradaMenu* d = arvore_.Entrada(dependente);
      CriaOpcaoCheck(conteudo, linha++, passo, dependente, d->descricao, !d->filhos.empty(), 21, true, larguraMaximaOpcao);
    }
  }
  larguraMaximaOpcao = std::max(larguraMaximaOpcao, titulo->x() + titulo->width());
  conteudo->resize(larguraMaximaOpcao + 8, linha * passo + 20 + passo);
  opcoes_.rolagem->setWidget(conteudo);
  // Under the button that was clicked, below the bottom of its row (and
  // never over the pages).
  QWidget* botao = findChild<QToolButton*>(Nome("btn", modulo));
  int esquerda = 0;
  int topo = paginas_->geometry().bottom() + 3;
  if (botao != nullptr && botao->parentWidget() != nullptr) {
    esquerda = botao->mapTo(this, QPoint(0, 0)).x();
    if (const QWidget* linhaDosBotoes = botao->parentWidget()->parentWidget()->parentWidget()) {
      topo = std::max(topo, linhaDosBotoes->geometry().bottom() + 1 + kAbaixoDosBotoes);
    }
  }
  opcoes_.canto = QPoint(esquerda, topo);
  const int moldura = 2 + 2 * opcoes_.painel->frameWidth();
  opcoes_.tamanho = QSize(larguraMaximaOpcao + 30, std::max((linha + 1) * (passo + 1), conteudo->height() + moldura));
  Posiciona(opcoes_, true);
  // A module without options shows no panel.
  if (linha == 0) opcoes_.painel->hide();
  Atualiza();
}

void PainelPermissoes::CriaMenuSuspenso(QCheckBox* origem, int32_t id) {
  const QString legenda = origem->text();
  // The opening box's top as its list shows it now (scrolled lists count
  // from the first row in sight); read before a rebuild may free the box.
  const QWidget* lista = origem->parentWidget()->parentWidget();
  const int topoOrigem = origem->mapTo(lista, QPoint(0, 0)).y();
  QWidget* conteudo = Esvazia(filho_);
  painelFilhoAtivo_ = legenda;
  auto* titulo = new QLabel(legenda, conteudo);
  titulo->setObjectName("lblFilho");
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  titulo->move(4, 2);
  titulo->resize(titulo->sizeHint());
  const int passo = PassoDasLinhas(conteudo);
  int linha = 0;
  // Its boxes widen every options panel opened after it too.
  for (int32_t filho : arvore_.Entrada(id)->filhos) {
    CriaOpcaoCheck(conteudo, linha++, passo, filho, arvore_.Entrada(filho)->descricao, false, 4, true,
                   larguraMaximaOpcao);
  }
  const int largura = std::max(titulo->x() + titulo->width(), larguraMaximaOpcao);
  conteudo->resize(largura + 8, linha * passo + 20 + passo);
  filho_.rolagem->setWidget(conteudo);
  // Beside the options panel, 60 below the opening box's top in its list.
  filho_.canto = QPoint(opcoes_.painel->geometry().right() + 1 + 8, topoOrigem + 60);
  const int moldura = 2 + 2 * filho_.painel->frameWidth();
  filho_.tamanho = QSize(largura + 30, std::max((linha + 1) * (passo + 1), conteudo->height() + moldura));
  Posiciona(filho_, false);
  if (linha == 0) filho_.painel->hide();
  Atualiza();
}

void PainelPermissoes::MarcaDependente(QCheckBox* caixa, int32_t id, bool marcado) {
  if (atualizando_) return;
  const EntradaMenu* e = arvore_.Entrada(id);
  // Only children the panel can show count: a dependant whose children are
  // all inactive (or of another product) would open an empty panel at every
  // click and could never be ticked.
  const bool temFilhos = e != nullptr && !e->filhos.empty();
  if (temFilhos && (painelFilho_->isHidden() || caixa->text() != painelFilhoAtivo_)) {
    // The first click only shows what lies below the entry.
    atualizando_ = true;
    caixa->setChecked(!marcado);
    atualizando_ = false;
    CriaMenuSuspenso(caixa, id);
    return;
  }
  const bool noFilho = painelFilho_->isAncestorOf(caixa);
  arvore_.Marca(id, marcado);
  if (temFilhos) {
    CriaMenuSuspenso(caixa, id);  // the box that was clicked is rebuilt with the panel
  } else if (!noFilho) {
    painelFilho_->hide();
    painelFilhoAtivo_.clear();
  }
  Atualiza();
}

QCheckBox* PainelPermissoes::CriaCheckTopo(QWidget* dono, int32_t modulo, int esquerda) {
  auto* chk = new QCheckBox(dono);
  chk->setObjectName(Nome("chk", modulo));
  chk->setGeometry(esquerda, 25, kCaixaTopo, kCaixaTopo);
  connect(chk, &QCheckBox::toggled, this, [this, chk, modulo](bool v) { ClicaCheck(chk, modulo, v, false); });
  return chk;
}

void PainelPermissoes::AbrePainelOpcoes(int32_t modulo) { MostraLegendas(modulo); }

void PainelPermissoes::ClicaCheck(QCheckBox* caixa, int32_t id, bool marcado, bool dependente) {
  if (dependente) {
    MarcaDependente(caixa, id, marcado);
  } else {
    Marca(id, marcado);
  }
}

void PainelPermissoes::SublinhaCheck(QCheckBox* caixa) {
  QFont fonte = caixa->font();
  fonte.setUnderline(true);
  caixa->setFont(fonte);
}

void PainelPermissoes::desSublinhaCheck(QCheckBox* caixa) {
  QFont fonte = caixa->font();
  fonte.setUnderline(false);
  caixa->setFont(fonte);
}

void PainelPermissoes::Marca(int32_t id, bool marcado) {
  if (atualizando_) return;
  // A module or option box: an open sub-menu panel belongs to another
  // entry's list and goes.
  filho_.painel->hide();
  painelFilhoAtivo_.clear();
  arvore_.Marca(id, marcado);
  Atualiza();
}

void PainelPermissoes::EscondePaineis() {
  opcoes_.painel->hide();
  filho_.painel->hide();
  painelFilhoAtivo_.clear();
}

void PainelPermissoes::Panel1Click() { EscondePaineis(); }

void PainelPermissoes::pgPrincipalChange() { EscondePaineis(); }

void PainelPermissoes::mousePressEvent(QMouseEvent* evento) {
  Panel1Click();
  QWidget::mousePressEvent(evento);
}

bool PainelPermissoes::eventFilter(QObject* objeto, QEvent* evento) {
  // The box under the mouse reads as a link: underlined, bold kept.
  if (auto* caixa = qobject_cast<QCheckBox*>(objeto)) {
    if (evento->type() == QEvent::Enter) SublinhaCheck(caixa);
    if (evento->type() == QEvent::Leave) desSublinhaCheck(caixa);
  }
  return QWidget::eventFilter(objeto, evento);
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
