#include "packages/nfe/informacao_adicional.h"

#include "platform/core/dialogs.h"
#include "shared/funcoes/texto_documento.h"

namespace packages::nfe {

namespace {

// Splits on CR LF, CR or LF: stored texts come with any of them.
std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas(1);
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      linhas.emplace_back();
    } else {
      linhas.back().push_back(c);
    }
  }
  return linhas;
}

std::string Junta(const std::vector<std::string>& linhas, std::string_view separador) {
  std::string saida;
  for (size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) saida += separador;
    saida += linhas[i];
  }
  return saida;
}

}  // namespace

std::string InformacaoAdicional::Texto() const {
  const auto& valor = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_INFORMACAO_COMPL");
  return valor.IsNull() ? std::string() : Junta(Linhas(valor.AsText()), "\n");
}

std::string InformacaoAdicional::Normaliza(std::string_view texto) {
  // The note's preparation looks for its own texts in what this stored
  // through the same function.
  return shared::InformacaoComplementarNormalizada(texto);
}

bool InformacaoAdicional::Confirmar(std::string_view texto) {
  dm_.StatusNota("Editar");
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_INFORMACAO_COMPL", Junta(Linhas(Normaliza(texto)), "\r\n"));
  // The list may be stale: the transmitter or another workstation may have
  // authorised the note since the dialog opened, and an authorised note's
  // text must stay the one its document carries.
  const TdmNfe::Gravacao gravacao = dm_.GravaSeNaoFinalizada();
  if (gravacao == TdmNfe::Gravacao::kGravada) return true;
  // A refused row has been told by the list's reconcile handler.
  if (gravacao == TdmNfe::Gravacao::kFinalizada) dm_.Funcoes().Alerta(kNotaFinalizada, platform::kAlertaAviso);
  return false;
}

void InformacaoAdicional::Cancelar() { dm_.CancelaEdicao(); }

}  // namespace packages::nfe
