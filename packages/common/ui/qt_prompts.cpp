/*
 * Asks the user for a text, a folder or a file through Qt's static dialogs. Each method holds an
 * AguardeOculto for its whole scope, so the wait box stays aside until the method returns, whether
 * the user answered or gave up.
 */
#include "packages/common/ui/qt_prompts.h"

#include <QFileDialog>
#include <QInputDialog>

#include "platform/ui/aguarde_oculto.h"

namespace packages::ui {

namespace {
// Passes the length along, since a string_view need not end in a NUL.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

std::optional<std::string> QtPrompts::InputBox(std::string_view titulo, std::string_view pergunta,
                                               std::string_view padrao) {
  // Questions: the wait box steps aside and comes back for the work after them.
  platform::AguardeOculto aguardeOculto(true);
  bool ok = false;
  QString texto = QInputDialog::getText(parent_, Q(titulo), Q(pergunta), QLineEdit::Normal, Q(padrao), &ok);
  // The flag, not the text, tells a cancel: an empty answer that was accepted returns an empty
  // string.
  if (!ok) return std::nullopt;
  return texto.toStdString();
}

std::optional<std::string> QtPrompts::EscolhePasta(std::string_view titulo, std::string_view inicial) {
  platform::AguardeOculto aguardeOculto(true);
  QString pasta = QFileDialog::getExistingDirectory(parent_, Q(titulo), Q(inicial));
  if (pasta.isEmpty()) return std::nullopt;
  return pasta.toStdString();
}

std::optional<std::string> QtPrompts::EscolheArquivo(std::string_view titulo, std::string_view inicial,
                                                     std::string_view filtro, bool salvar) {
  platform::AguardeOculto aguardeOculto(true);
  QString arquivo = salvar ? QFileDialog::getSaveFileName(parent_, Q(titulo), Q(inicial), Q(filtro))
                           : QFileDialog::getOpenFileName(parent_, Q(titulo), Q(inicial), Q(filtro));
  // Qt returns an empty name when the picker is cancelled.
  if (arquivo.isEmpty()) return std::nullopt;
  return arquivo.toStdString();
}

}  // namespace packages::ui
