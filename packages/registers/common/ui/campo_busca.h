// One lookup field of a register's edit form: a caption, a code edit, a
// read-only description edit and a search button, all data-aware. The
// button (and, where the register gives them, Alt+Down in the code edit and
// any character typed in the description; Enter, Tab and Esc there move on
// or cancel as anywhere on the form) calls OnBotao; leaving the code edit
// after the user changed it calls OnSai with its text. The owner writes the
// result into the row and shows it again. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "packages/common/funcoes.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_cadastro.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace packages::registers::ui {

// Runs a lookup step on the edit form's current row: what the user typed is
// kept, the step writes its fields, and the controls show the row again. A
// failing step is shown as an error alert with its text.
void ExecutaBusca(packages::ui::TfCadastro& form, TFuncoes& funcoes, const std::function<void(size_t linha)>& passo);

class CampoBusca : public QObject {
 public:
  // The keys that search besides the button.
  enum class Teclas { kSoBotao, kAltBaixo, kAltBaixoEDescricao };
  struct Nomes {
    const char* codigo;     // objectName of the code edit
    const char* descricao;  // of the description edit
    const char* botao;      // of the button
  };
  CampoBusca(QWidget* form, QBoxLayout* layout, const QString& legenda, Nomes nomes, std::string campoCodigo,
             std::string campoDescricao, Teclas teclas);

  packages::ui::DbEdit* Codigo() const { return codigo_; }
  packages::ui::DbEdit* Descricao() const { return descricao_; }
  QPushButton* Botao() const { return botao_; }
  QLabel* Legenda() const { return legenda_; }

  // Runs OnSai when the code edit holds a change not yet looked up (the
  // leave step, also for a save pressed without leaving the edit).
  void ConfirmaCodigo();

  std::function<void()> OnBotao;
  std::function<void(const std::string& texto)> OnSai;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QLabel* legenda_;
  packages::ui::DbEdit* codigo_;
  packages::ui::DbEdit* descricao_;
  QPushButton* botao_;
  Teclas teclas_;
};

}  // namespace packages::registers::ui
