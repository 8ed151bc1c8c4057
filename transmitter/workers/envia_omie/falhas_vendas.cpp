#include "transmitter/workers/envia_omie/falhas_vendas.h"

#include <algorithm>

namespace transmitter {

bool FalhasVendas::Registrar(const Venda& venda, const std::string& leitura, const std::string& mensagem) {
  const auto achado = falhas_.find(venda);
  const bool repetida =
      achado != falhas_.end() && achado->second.leitura == leitura && achado->second.mensagem == mensagem;
  falhas_[venda] = {leitura, mensagem, ++ultima_};
  return !repetida;
}

void FalhasVendas::Esquecer(const Venda& venda) { falhas_.erase(venda); }

void FalhasVendas::ManterSomente(const std::vector<Venda>& pendentes) {
  std::erase_if(falhas_, [&](const auto& item) {
    return std::find(pendentes.begin(), pendentes.end(), item.first) == pendentes.end();
  });
}

std::string FalhasVendas::Aviso() const {
  const std::pair<const Venda, Registro>* ultima = nullptr;
  for (const auto& item : falhas_) {
    if (ultima == nullptr || item.second.ordem > ultima->second.ordem) ultima = &item;
  }
  if (ultima == nullptr) return {};
  // The messages break lines with CR or CR LF; the windows with LF.
  std::string mensagem;
  const std::string& m = ultima->second.mensagem;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '\r' && i + 1 < m.size() && m[i + 1] == '\n') continue;
    mensagem += m[i] == '\r' ? '\n' : m[i];
  }
  std::string texto = "O Omie ainda não recebeu a venda do pedido " + std::to_string(ultima->first.pedido) + ":\n" +
                      mensagem + "\nEla é enviada de novo a cada ciclo; corrigido o motivo, ela segue sozinha.";
  if (falhas_.size() > 1) {
    const size_t outras = falhas_.size() - 1;
    texto += "\nMais " + std::to_string(outras) + (outras == 1 ? " venda também aguarda" : " vendas também aguardam") +
             "; os motivos estão em \"Log transmissão e sincronismo\".";
  }
  return texto;
}

}  // namespace transmitter
