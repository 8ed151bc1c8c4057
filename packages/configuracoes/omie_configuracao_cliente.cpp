/*
 * Passes the settings package's Omie requests on to the host's client and reduces its different
 * ways of failing to one. The list and customer calls run inside Protegido, so a false answer, a
 * text in `erro` and a thrown exception all reach the caller as false. The stage list is also
 * unpacked from the reply message into plain EtapaOmie rows. The full pull goes straight through,
 * without that wrapping.
 */
#include "packages/configuracoes/omie_configuracao_cliente.h"

#include <charconv>
#include <exception>

#include "platform/core/ascii_text.h"

namespace packages::configuracoes {

namespace {

// An exception's text replaces whatever `erro` held. Output lists are not reset here, so their
// content means nothing after a false answer.
template <typename Chamada>
bool Protegido(std::string& erro, Chamada&& chamada) {
  try {
    return chamada();
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
}

}  // namespace

bool OmieConfiguracaoCliente::AtivoOmie() {
  try {
    // GetAtivoOmie is reached only once the client is initialised; before that the answer is
    // simply false.
    return omie_.Inicializado() && omie_.GetAtivoOmie();
  } catch (const std::exception&) {
    return false;
  }
}

bool OmieConfiguracaoCliente::GetContasCorrente(shared::omie::TipoContaCorrente tipo,
                                                std::vector<shared::omie::ContaCorrenteOmie>& lista,
                                                std::string& erro) {
  // A true answer with text in `erro` still counts as a failure, so callers should hand in an
  // empty `erro`.
  return Protegido(erro, [&] { return omie_.GetContasCorrente(tipo, lista, erro) && erro.empty(); });
}

bool OmieConfiguracaoCliente::GetCategoriasContasCorrente(shared::omie::TipoCategoria tipo,
                                                          std::vector<shared::omie::CategoriaOmie>& lista,
                                                          std::string& erro) {
  return Protegido(erro, [&] { return omie_.GetCategoriasContasCorrente(tipo, lista, erro) && erro.empty(); });
}

bool OmieConfiguracaoCliente::GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro) {
  return Protegido(erro, [&] { return omie_.GetClienteOmie_ID(clienteId, omieId, erro) && erro.empty(); });
}

bool OmieConfiguracaoCliente::IncluirCliente(const shared::omie::ClienteInclusaoOmie& cliente, std::string& omieId,
                                             std::string& erro) {
  return Protegido(erro, [&] { return omie_.IncluirCliente(cliente, omieId, erro) && erro.empty(); });
}

bool OmieConfiguracaoCliente::ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina,
                                                      std::vector<EtapaOmie>& etapas, std::string& erro) {
  etapas.clear();
  return Protegido(erro, [&] {
    std::unique_ptr<shared::omie::SoapMessage> resposta;
    if (!omie_.ListarEtapasFaturamento(pagina, registrosPorPagina, resposta, erro) || !erro.empty() ||
        resposta == nullptr) {
      // Covers a failure that brought no text, such as a true answer with a null reply.
      if (erro.empty()) erro = "O Omie não respondeu a lista de etapas de faturamento.";
      return false;
    }
    for (const auto& cadastro : resposta->List("cadastros")) {
      const std::string operacao(platform::TrimSpace(cadastro->Text("cCodOperacao")));
      for (const auto& etapa : cadastro->List("etapas")) {
        const std::string texto(platform::TrimSpace(etapa->Text("cCodigo")));
        int64_t codigo = 0;
        const auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), codigo);
        // The whole trimmed text must parse: "10" gives 10, while "10A" stops at the A and is
        // skipped, as is an empty or overflowing code.
        if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) continue;
        etapas.push_back({operacao, codigo, etapa->Text("cDescricao")});
      }
    }
    return true;
  });
}

shared::omie::ResultadoSincronismo OmieConfiguracaoCliente::SincronizarCadastros(
    shared::TFuncoes& funcoes, const shared::omie::OpcoesSincronismo& opcoes) {
  return shared::omie::SincronizarCadastrosOmie(funcoes, omie_, opcoes);
}

}  // namespace packages::configuracoes
