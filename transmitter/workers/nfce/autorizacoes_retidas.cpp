/*
 * Holds in memory the authorisations waiting to be stored, one per note, and decides when each may
 * be tried again. Entregue or Restaurar enters a note, Falhou records a failed write and sets the
 * next attempt, and PodeGravar and AlgumaPodeGravar compare that time with the caller's clock.
 * Guardada records whether a copy exists on file, which changes the advice Aviso gives to the
 * operator. The caller passes in the current time, and no method here writes to the database or to
 * disk.
 */
#include "transmitter/workers/nfce/autorizacoes_retidas.h"

#include <algorithm>
#include <chrono>

#include "platform/core/ascii_text.h"

namespace transmitter {

void AutorizacoesRetidas::Entregue(const Nota& nota, int32_t numero, const std::string& documento,
                                   const std::string& arquivo, const Autorizacao& aut) {
  Retida& r = retidas_[nota];
  // Another document makes it a new case: failures, wait and file state start over. The same
  // document delivered again keeps them, so it does not cut a running wait short.
  if (r.documento != documento) r = Retida{};
  r.nota = nota;
  r.numero = numero;
  r.documento = documento;
  r.arquivo = arquivo;
  r.aut = aut;
}

bool AutorizacoesRetidas::Falhou(const Nota& nota, const std::string& motivo, Relogio::time_point agora) {
  const auto achada = retidas_.find(nota);
  if (achada == retidas_.end()) return false;
  Retida& r = achada->second;
  // Three failures with one reason count 1, 2, 3 and return true, false, false; a different reason
  // returns to 1 and true. The result thus tells the caller whether the failure is new.
  const bool repetida = r.falhas > 0 && r.motivo == motivo;
  r.motivo = motivo;
  r.falhas = repetida ? r.falhas + 1 : 1;
  r.quando = agora;
  r.proxima = agora + EsperaRecusas::Espera(r.falhas);
  return !repetida;
}

const AutorizacoesRetidas::Retida* AutorizacoesRetidas::Achar(const Nota& nota) const {
  const auto achada = retidas_.find(nota);
  return achada == retidas_.end() ? nullptr : &achada->second;
}

bool AutorizacoesRetidas::PodeGravar(const Nota& nota, Relogio::time_point agora) const {
  const Retida* r = Achar(nota);
  // An unknown note may not be written; one that has not failed may go at once, and a failed one
  // from the very moment of proxima.
  return r != nullptr && (r->falhas == 0 || agora >= r->proxima);
}

bool AutorizacoesRetidas::AlgumaPodeGravar(Relogio::time_point agora) const {
  return std::any_of(retidas_.begin(), retidas_.end(),
                     [&](const auto& item) { return item.second.falhas == 0 || agora >= item.second.proxima; });
}

void AutorizacoesRetidas::Restaurar(const Nota& nota, int32_t numero, const std::string& documento,
                                    const std::string& arquivo, const Autorizacao& aut) {
  Entregue(nota, numero, documento, arquivo, aut);
  // Set after Entregue, which resets the entry when the document differs and would clear the flag.
  retidas_[nota].guardada = true;
}

void AutorizacoesRetidas::Guardada(const Nota& nota, bool guardada, const std::string& erro) {
  const auto achada = retidas_.find(nota);
  if (achada == retidas_.end()) return;
  achada->second.guardada = guardada;
  achada->second.erroGuarda = guardada ? std::string() : erro;
}

std::vector<AutorizacoesRetidas::Nota> AutorizacoesRetidas::Notas() const {
  std::vector<Nota> notas;
  // Returns copies of the keys, so the caller can change the held notes while going through the
  // list.
  for (const auto& [nota, r] : retidas_) notas.push_back(nota);
  return notas;
}

std::string AutorizacoesRetidas::Aviso(Relogio::time_point agora, platform::TDateTime horaLocal) const {
  const Retida* ultima = nullptr;
  int falhadas = 0;
  for (const auto& [nota, r] : retidas_) {
    // Notes still waiting for their first attempt are not failures and stay out of both the text
    // and the count.
    if (r.falhas == 0) continue;
    ++falhadas;
    if (ultima == nullptr || r.quando >= ultima->quando) ultima = &r;
  }
  if (ultima == nullptr) return {};
  // TDateTime counts in days, hence the division: a wait of 1800 seconds is about 0.0208. Only the
  // difference is carried over to horaLocal, and an overdue attempt is shown as the current time.
  const double dias = std::chrono::duration<double>(ultima->proxima - agora).count() / 86400.0;
  // Kept in its file, a restart loses nothing; otherwise closing the
  // program would send the note again.
  const std::string guarda =
      ultima->guardada
          ? std::string("; a autorização fica guardada e a gravação continua depois de reiniciar o uplinker.")
          : "; a autorização não pôde ser guardada em arquivo (" + platform::OnOneLine(ultima->erroGuarda) +
                "): não feche o uplinker até a nota ser gravada.";
  std::string texto = "NFC-e " + std::to_string(ultima->numero) + " autorizada pela SEFAZ (protocolo " +
                      ultima->aut.protocolo + ") mas não gravada no banco de dados: " + platform::OnOneLine(ultima->motivo) +
                      "\nA nota não será enviada de novo; a gravação é tentada outra vez às " +
                      platform::FormatDateTime("hh:nn", horaLocal + std::max(dias, 0.0)) +
                      ". O que fazer: veja se há espaço em disco e se outro programa ou um gatilho do banco "
                      "impede a gravação da nota" + guarda;
  if (falhadas > 1) {
    // The note described above is left out of the count: three failed notes give "Mais 2".
    const int outras = falhadas - 1;
    texto += "\nMais " + std::to_string(outras) +
             (outras == 1 ? " NFC-e autorizada também aguarda a gravação." : " NFC-e autorizadas também aguardam a gravação.");
  }
  return texto;
}

}  // namespace transmitter
