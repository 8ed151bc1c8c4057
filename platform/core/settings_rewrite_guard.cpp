/*
 * Stops a rewrite by turning a denied read into a FileError, so callers must run the check before
 * their first write.
 */
#include "platform/core/settings_rewrite_guard.h"

#include "platform/core/error.h"
#include "platform/core/unreadable_file.h"

namespace platform {

std::string TextoArquivoIlegivel(const std::filesystem::path& arquivo, const std::string& motivo,
                                 const std::string& grupo) {
  std::string texto = "O arquivo " + arquivo.string() + " não pode ser lido por este usuário (" + motivo + ")";
  // An empty group drops this clause, leaving the reason and the closing sentence.
  if (!grupo.empty()) texto += "; quem o lê é o grupo " + grupo;
  return texto + ". Nada foi gravado nele.";
}

void ExigeLeituraAntesDeGravar(const std::filesystem::path& arquivo) {
  if (const auto negada = LeituraNegadaDe(arquivo)) throw FileError(TextoArquivoIlegivel(arquivo, negada->motivo, negada->grupo));
}

}  // namespace platform
