/*
 * Keeps one record per failed note in a map and derives from it both when the note may go out and
 * the text the user sees. Registrar writes the record and fixes its next try, which PodeEnviar
 * later compares with the caller's clock. Esquecer and ManterSomente drop records, so a dropped
 * note that fails again starts counting at one. Both text functions build on UltimaFalha and
 * return an empty string when the map is empty.
 */
#include "transmitter/workers/nfce/espera_recusas.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace transmitter {

std::chrono::seconds EsperaRecusas::Espera(int recusas) {
  if (recusas <= 0) return std::chrono::seconds(0);
  constexpr std::chrono::seconds kMaxima = std::chrono::minutes(15);
  std::chrono::seconds espera = std::chrono::minutes(1);
  // Five refusals give 1, 2, 4, 8, 16 minutes, which the return cuts to 15. Testing against the
  // maximum ends the doubling there, so a count of 1000 cannot overflow.
  for (int i = 1; i < recusas && espera < kMaxima; ++i) espera *= 2;
  return std::min(espera, kMaxima);
}

bool EsperaRecusas::PodeEnviar(const Nota& nota, const std::string& documento, Relogio::time_point agora) const {
  const auto achado = falhas_.find(nota);
  if (achado == falhas_.end()) return true;
  const Registro& r = achado->second;
  return r.documento != documento || !r.falha.recusada || agora >= r.falha.proxima;
}

bool EsperaRecusas::Registrar(const Nota& nota, int32_t numero, const std::string& documento,
                              const std::string& mensagem, bool recusada, Relogio::time_point agora,
                              std::string aviso) {
  // A note without a record gets an empty one here; its count of 0 makes the failure below count
  // as new.
  Registro& r = falhas_[nota];
  // Must be worked out before the assignments below overwrite the previous document and message.
  const bool repetida = r.falha.seguidas > 0 && r.documento == documento && r.falha.mensagem == mensagem;
  r.documento = documento;
  r.falha.numero = numero;
  r.falha.mensagem = mensagem;
  r.falha.recusada = recusada;
  r.falha.aviso = std::move(aviso);
  r.falha.seguidas = repetida ? r.falha.seguidas + 1 : 1;
  r.falha.quando = agora;
  // Uses the count just updated: a first refusal at 10:00 allows a try at 10:01, and the same
  // refusal at 10:01 moves it to 10:03.
  r.falha.proxima = recusada ? agora + Espera(r.falha.seguidas) : agora;
  return !repetida;
}

void EsperaRecusas::Esquecer(const Nota& nota) { falhas_.erase(nota); }

void EsperaRecusas::ManterSomente(const std::vector<Nota>& fila) {
  std::erase_if(falhas_, [&](const auto& item) { return std::find(fila.begin(), fila.end(), item.first) == fila.end(); });
}

std::optional<EsperaRecusas::Falha> EsperaRecusas::UltimaFalha() const {
  const Falha* ultima = nullptr;
  for (const auto& [nota, r] : falhas_) {
    // On equal times the note later in map order (id, then empresa) wins.
    if (ultima == nullptr || r.falha.quando >= ultima->quando) ultima = &r.falha;
  }
  if (ultima == nullptr) return std::nullopt;
  return *ultima;
}

std::string EsperaRecusas::Aviso(Relogio::time_point agora, platform::TDateTime horaLocal) const {
  const std::optional<Falha> falha = UltimaFalha();
  if (!falha) return {};
  // The messages break lines with CR or CR LF; the windows with LF.
  std::string mensagem;
  for (size_t i = 0; i < falha->mensagem.size(); ++i) {
    const char c = falha->mensagem[i];
    // Drops the CR of a CR LF pair, since its LF is copied next; a lone CR becomes an LF below.
    if (c == '\r' && i + 1 < falha->mensagem.size() && falha->mensagem[i + 1] == '\n') continue;
    mensagem += c == '\r' ? '\n' : c;
  }
  const std::string numero = std::to_string(falha->numero);
  std::string texto;
  if (!falha->aviso.empty()) {
    texto = falha->aviso;
  } else if (falha->recusada) {
    // Local time is counted in days, hence the division by 86400. The max below keeps an overdue
    // try from showing an hour already past.
    const double dias = std::chrono::duration<double>(falha->proxima - agora).count() / 86400.0;
    texto = "A SEFAZ recusou a NFC-e " + numero + ":\n" + mensagem + "\nNova tentativa às " +
            platform::FormatDateTime("hh:nn", horaLocal + std::max(dias, 0.0)) +
            ", ou logo que a nota for corrigida e assinada de novo.";
  } else {
    texto = "As NFC-e não estão indo para a SEFAZ. A NFC-e " + numero + " não pôde ser enviada:\n" + mensagem;
  }
  if (falhas_.size() > 1) {
    // The note described above is not counted among the others.
    const size_t outras = falhas_.size() - 1;
    texto += "\nMais " + std::to_string(outras) + (outras == 1 ? " NFC-e também aguarda" : " NFC-e também aguardam") +
             "; os motivos estão em \"Log transmissão e sincronismo\".";
  }
  return texto;
}

std::string EsperaRecusas::AvisoComTentativa(Relogio::time_point agora, platform::TDateTime horaLocal,
                                             std::string_view oQue) const {
  const std::optional<Falha> falha = UltimaFalha();
  if (!falha) return {};
  const double dias = std::chrono::duration<double>(falha->proxima - agora).count() / 86400.0;
  std::string texto = falha->aviso + "\nNova tentativa às " +
                      platform::FormatDateTime("hh:nn", horaLocal + std::max(dias, 0.0)) + ".";
  if (falhas_.size() > 1) {
    const size_t outras = falhas_.size() - 1;
    texto += "\nMais " + std::to_string(outras) +
             (outras == 1 ? " NFC-e também aguarda " : " NFC-e também aguardam ") + std::string(oQue) +
             "; os motivos estão no log de cada nota (módulo NF-e).";
  }
  return texto;
}

}  // namespace transmitter
