// PainelPermissoes: the "&3.Permissões do Sistema" tab's tree, built at run
// time from the menu: one page per top entry whose modules stand in a row
// inside a scroll box (a 12×12 module check box "chk" + id beside its
// 130×55 flat button "btn" + id, the menu picture as icon, the name whole
// on one or two lines), and the options panel ("PainelOpcoes") a button
// opens below the pages with the module's options and their dependants
// ("chk" + id; bold when they have children). A dependant with children of
// its own opens, at its first click, the sub-menu panel ("PainelFilho")
// with those children instead of being ticked; clicked again while its
// panel is open, it grants or withdraws its subtree. Both panels float over
// this widget, each a scroll box cut to the room left here, so a long list
// of options scrolls instead of growing the window. Ticks go to the
// permission tree; the boxes then show what the user holds. UI thread only.
#pragma once

#include <QTabWidget>
#include <QWidget>

#include "packages/usuarios/arvore_permissoes.h"

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace packages::usuarios::ui {

class PainelPermissoes : public QWidget {
 public:
  PainelPermissoes(ArvorePermissoes& arvore, QWidget* parent = nullptr);

  // Rebuilds the pages from the tree (after Carrega or a company switch).
  void CriaControlePrincipal();
  // Frees every page (the tab shows no company's modules).
  void Libera();
  // Hides the options panel and the sub-menu panel; a click on this panel
  // outside them (Panel1Click) and another page chosen (pgPrincipalChange)
  // do the same.
  void EscondePaineis();
  void Panel1Click();
  void pgPrincipalChange();
  // Fills the options panel with module `modulo`'s options.
  void MostraLegendas(int32_t modulo);
  QTabWidget* Paginas() const { return paginas_; }
  QWidget* PainelOpcoes() const { return painelOpcoes_; }
  QWidget* PainelFilho() const { return painelFilho_; }

  // Room for the pages and a few options below them.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // A floating panel: a frame holding a scroll box.
  struct Flutuante {
    QFrame* painel = nullptr;
    QScrollArea* rolagem = nullptr;
    QPoint canto;  // where it was asked to stand, before being cut to the room
    QSize tamanho;  // what its rows ask for
  };
  Flutuante NovoFlutuante(const char* nome);
  // A fresh content for the panel's scroll box, the old one (maybe holding
  // the box being clicked) dropped once the click is over.
  QWidget* Esvazia(Flutuante& f);
  // Places the panel at its corner, cut to this widget (and the screen),
  // and shows it when it has rows.
  void Posiciona(Flutuante& f, bool moveParaDentro);
  QToolButton* CriaBotao(QWidget* dono, int32_t modulo);
  // A module's 12×12 box at `esquerda` of its row.
  QCheckBox* CriaCheckTopo(QWidget* dono, int32_t modulo, int esquerda);
  // A module button's click: its options panel below it.
  void AbrePainelOpcoes(int32_t modulo);
  // The click of every box of the tab: a module's or an option's grants or
  // withdraws its entry; a dependant's or sub-menu entry's, see the class
  // comment.
  void ClicaCheck(QCheckBox* caixa, int32_t id, bool marcado, bool dependente);
  void Marca(int32_t id, bool marcado);
  void MarcaDependente(QCheckBox* caixa, int32_t id, bool marcado);
  // The mouse over an option or dependant box: underlined, bold kept; and
  // off again.
  void SublinhaCheck(QCheckBox* caixa);
  void desSublinhaCheck(QCheckBox* caixa);
  void CriaMenuSuspenso(QCheckBox* origem, int32_t id);
  // One check box at `linha` of a panel's content; widens `largura`.
  QCheckBox* CriaOpcaoCheck(QWidget* dono, int linha, int passo, int32_t id, const std::string& legenda, bool negrito,
                   int esquerda, bool dependente, int& largura);
  // Every box shows whether the user holds its entry.
  void Atualiza();
  int AlturaPaginas() const;

  ArvorePermissoes& arvore_;
  QTabWidget* paginas_;
  Flutuante opcoes_;
  Flutuante filho_;
  QWidget* painelOpcoes_;
  QWidget* painelFilho_;
  QString painelFilhoAtivo_;
  bool atualizando_ = false;
};

}  // namespace packages::usuarios::ui
