// PainelPermissoes: the "&3.Permissões do Sistema" tab's tree, built at run
// time from the menu: one page per top entry, a module check box ("chk" +
// id) with its flat button ("btn" + id, the menu picture as icon) per
// module, and the options panel ("PainelOpcoes") the button fills with the
// module's options and their dependants ("chk" + id; bold when they have
// children). A dependant with children of its own opens, at its first click,
// the sub-menu panel ("PainelFilho") with those children instead of being
// ticked; clicked again while its panel is open, it grants or withdraws its
// subtree. Ticks go to the permission tree; the boxes then show what the
// user holds. UI thread only.
#pragma once

#include <QTabWidget>
#include <QWidget>

#include "packages/usuarios/arvore_permissoes.h"

class QCheckBox;
class QLayout;
class QVBoxLayout;

namespace packages::usuarios::ui {

class PainelPermissoes : public QWidget {
 public:
  PainelPermissoes(ArvorePermissoes& arvore, QWidget* parent = nullptr);

  // Rebuilds the pages from the tree (after Carrega or a company switch).
  void Monta();
  // Fills the options panel with module `modulo`'s options.
  void AbreOpcoes(int32_t modulo);
  QTabWidget* Paginas() const { return paginas_; }
  QWidget* PainelOpcoes() const { return painelOpcoes_; }
  QWidget* PainelFilho() const { return painelFilho_; }

 private:
  void Marca(int32_t id, bool marcado);
  // A click on a dependant or sub-menu entry: see the class comment.
  void MarcaDependente(QCheckBox* caixa, int32_t id, bool marcado);
  void AbreFilho(const QString& legenda, int32_t id);
  QCheckBox* Caixa(QWidget* dono, QLayout* layout, int32_t id, bool negrito, int recuo, bool dependente);
  // Every box shows whether the user holds its entry.
  void Atualiza();

  ArvorePermissoes& arvore_;
  QTabWidget* paginas_;
  QWidget* painelOpcoes_;
  QVBoxLayout* layoutOpcoes_;
  QWidget* painelFilho_;
  QVBoxLayout* layoutFilho_;
  QString painelFilhoAtivo_;
  bool atualizando_ = false;
};

}  // namespace packages::usuarios::ui
