/*
 * Remembers the latest failure of each sale and derives from it when to retry, what to log and
 * what to tell the user. Registrar replaces the sale's record and computes its next allowed time
 * through Espera; PodeEnviar only reads that record before a send. Esquecer and ManterSomente drop
 * records, which also ends a streak of refusals. Nothing here locks the shared map.
 */
#include "transmitter/workers/envia_omie/falhas_vendas.h"

#include <algorithm>

namespace transmitter {

std::chrono::seconds FalhasVendas::Espera(int recusas) {
  if (recusas <= 0) return std::chrono::seconds(0);
  constexpr std::chrono::seconds kMaxima = std::chrono::minutes(15);
  std::chrono::seconds espera = std::chrono::minutes(1);
  // Stopping at the cap keeps a long streak from overflowing: five refusals give 1, 2, 4, 8, 16
  // minutes, which the return cuts to 15.
  for (int i = 1; i < recusas && espera < kMaxima; ++i) espera *= 2;
  return std::min(espera, kMaxima);
}

bool FalhasVendas::Registrar(const Venda& venda, const std::string& leitura, const std::string& mensagem,
                             bool recusada, Relogio::time_point agora) {
  const auto achado = falhas_.find(venda);
  const bool repetida =
      achado != falhas_.end() && achado->second.leitura == leitura && achado->second.mensagem == mensagem;
  // Must be read before the record is overwritten below. A new reading, a new message or a failure
  // that was no refusal restarts the streak, so the next refusal waits one minute.
  const int anteriores = repetida && achado->second.recusada ? achado->second.seguidas : 0;
  const int seguidas = recusada ? anteriores + 1 : 0;
  falhas_[venda] = {leitura, mensagem, ++ultima_, recusada, seguidas, agora + Espera(seguidas)};
  return !repetida;
}

bool FalhasVendas::PodeEnviar(const Venda& venda, const std::string& leitura, Relogio::time_point agora) const {
  const auto achado = falhas_.find(venda);
  if (achado == falhas_.end() || !achado->second.recusada || achado->second.leitura != leitura) return true;
  return agora >= achado->second.proxima;
}

void FalhasVendas::Esquecer(const Venda& venda) { falhas_.erase(venda); }

void FalhasVendas::ManterSomente(const std::vector<Venda>& pendentes) {
  // An empty list of pending sales clears every record.
  std::erase_if(falhas_, [&](const auto& item) {
    return std::find(pendentes.begin(), pendentes.end(), item.first) == pendentes.end();
  });
}

std::string FalhasVendas::Aviso() const {
  const std::pair<const Venda, Registro>* ultima = nullptr;
  for (const auto& item : falhas_) {
    // The map is ordered by sale, not by time; ordem grows with each failure, so the highest is
    // the latest.
    if (ultima == nullptr || item.second.ordem > ultima->second.ordem) ultima = &item;
  }
  if (ultima == nullptr) return {};
  // The messages break lines with CR or CR LF; the windows with LF.
  std::string mensagem;
  const std::string& m = ultima->second.mensagem;
  for (size_t i = 0; i < m.size(); ++i) {
    // Drops the CR of a CR LF pair; a lone CR becomes LF below.
    if (m[i] == '\r' && i + 1 < m.size() && m[i + 1] == '\n') continue;
    mensagem += m[i] == '\r' ? '\n' : m[i];
  }
  std::string texto = "O Omie ainda não recebeu a venda do pedido " + std::to_string(ultima->first.pedido) + ":\n" +
                      mensagem +
                      (ultima->second.recusada
                           ? "\nEla é enviada de novo em até 15 minutos (logo, se a venda mudar); corrigido o motivo, "
                             "ela segue sozinha."
                           : "\nEla é enviada de novo a cada ciclo; corrigido o motivo, ela segue sozinha.");
  if (falhas_.size() > 1) {
    const size_t outras = falhas_.size() - 1;
    texto += "\nMais " + std::to_string(outras) + (outras == 1 ? " venda também aguarda" : " vendas também aguardam") +
             "; os motivos estão em \"Log transmissão e sincronismo\".";
  }
  return texto;
}

}  // namespace transmitter
