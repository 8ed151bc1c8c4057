/*
 * Checks typed numbers and reports the bad ones through a shared helper, Recusa, which warns,
 * returns the focus to the edit and gives false, so a check can return its result directly. Empty
 * edits pass the integer check.
 */
#include "packages/registers/common/ui/confere_campo.h"

#include <QLineEdit>

#include "packages/registers/common/busca_codigo.h"
#include "platform/core/dialogs.h"

namespace packages::registers::ui {

namespace {

bool Recusa(TFuncoes& funcoes, QLineEdit* edit, const QString& mensagem) {
  funcoes.Alerta(mensagem.toStdString(), platform::kAlertaAviso);
  edit->setFocus();
  return false;
}

}  // namespace

bool ConfereInteiro(TFuncoes& funcoes, QLineEdit* edit, const QString& legenda) {
  const std::string texto = edit->text().toStdString();
  const std::string_view numero = SemBrancos(texto);
  // Both tests ignore outer blanks, so " 12 " passes and the edit is rewritten as "12". The view
  // is not null-terminated at its trimmed end, hence the explicit length passed to fromUtf8.
  if (numero.empty() || CodigoInteiro(texto)) {
    // A paste leaves blanks, tabs or line breaks at the ends: the column
    // takes the number alone, so the edit keeps only that.
    if (numero.size() != texto.size()) edit->setText(QString::fromUtf8(numero.data(), static_cast<qsizetype>(numero.size())));
    return true;
  }
  return Recusa(funcoes, edit,
                legenda + QString::fromUtf8(": \"") + edit->text() +
                    QString::fromUtf8("\" não é um número inteiro.\rDigite só algarismos (como 12)."));
}

bool ConfereNumero(TFuncoes& funcoes, packages::ui::DbCalcEdit* edit, const QString& legenda) {
  // The control itself judges its text; this function only reports the refusal.
  if (edit->IsValido()) return true;
  return Recusa(funcoes, edit,
                legenda + QString::fromUtf8(": \"") + edit->text() +
                    QString::fromUtf8("\" não é um número.\rDigite o valor como 1,5."));
}

}  // namespace packages::registers::ui
