// Current accounts, categories, customers and billing stages: the members the
// host's packages call around till sessions and in the settings editor.
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

const char* CodigoTipoContaCorrente(TipoContaCorrente tipo) {
  switch (tipo) {
    case TipoContaCorrente::kCaixa: return "CX";
    case TipoContaCorrente::kBanco: return "CC";
    case TipoContaCorrente::kCartao: return "AC";
    case TipoContaCorrente::kCrediario: return "CR";
  }
  return "";
}

int64_t TOmieInterface::GetCodCCCaixa() {
  if (!inicializado_) return codCCCaixa_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COOM_COD_CC_CAIXA", kJuncaoConfOmie, ";", erro, lista, "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    codCCCaixa_ = LerInteiro(Buscar_Coluna(lista[0], 1), codCCCaixa_);
  }
  return codCCCaixa_;
}

std::string TOmieInterface::GetCategoriaSuprimento() {
  if (!inicializado_ || !categoriaSuprimento_.empty()) return categoriaSuprimento_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COOM_COD_CATEGORIA_SUPRIMENTO", kJuncaoConfOmie, ";", erro, lista,
                "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    categoriaSuprimento_ = Buscar_Coluna(lista[0], 1);
  }
  return categoriaSuprimento_;
}

std::string TOmieInterface::GetCategoriaSangria() {
  if (!inicializado_) return categoriaSangria_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COMM_COD_CATEGORIA_SANGRIA", kJuncaoConfOmie, ";", erro, lista,
                "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    categoriaSangria_ = Buscar_Coluna(lista[0], 1);
  }
  return categoriaSangria_;
}

bool TOmieInterface::MovimentaContaCorrente(int64_t codCC, const std::string& categoria, const std::string& obs,
                                            double valor, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  try {
    const std::string data = platform::FormatDateTime("dd/mm/yyyy", DataServidor(false));
    const std::string numero = GetProximoGenerator("OMIE_SEQCAIXA", std::to_string(emprId_));
    SoapMessage pedido(ContaCorrenteLancamentosPort(), "lanccIncluirRequest");
    pedido.SetText("cCodIntLanc", numero);
    SoapMessage& cabecalho = pedido.NewObject("cabecalho");
    cabecalho.SetText("dDtLanc", data);
    cabecalho.SetInt64("nCodCC", codCC);
    cabecalho.SetDecimal("nValorLanc", TextoDecimal(valor));
    SoapMessage& detalhes = pedido.NewObject("detalhes");
    detalhes.SetText("cCodCateg", categoria);
    detalhes.SetText("cObs", obs);
    detalhes.SetText("cTipo", "DIN");
    auto resposta = Chamar("httpSaqueCC", ContaCorrenteLancamentosPort(), "IncluirLancCC", pedido,
                           "SaqueContaCorrente", erro);
    return resposta && resposta->Text("cCodStatus") == "0";
  } catch (const std::exception& e) {
    erro = MontaMensagemErro(bplAtiva_, "SaqueContaCorrente", e.what());
    return false;
  }
}

double TOmieInterface::SaldoContaCorrente(int64_t codCC, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SoapMessage pedido(ExtratoContaCorrentePort(), "eccListarExtratoRequest");
  pedido.SetInt64("nCodCC", codCC);
  auto resposta =
      Chamar("httpExtratoCC", ExtratoContaCorrentePort(), "ListarExtrato", pedido, "SaldoContaCorrente", erro);
  if (!resposta) {
    if (erro.empty()) erro = "Saldo da conta corrente não informado pelo Omie";
    return 0;
  }
  const std::optional<std::string> saldo = resposta->Decimal("nSaldoAtual");
  if (!saldo || saldo->empty()) {
    erro = "Saldo da conta corrente não informado pelo Omie";
    return 0;
  }
  return LerDecimal(*saldo);
}

bool TOmieInterface::GetContasCorrente(TipoContaCorrente tipo, std::vector<ContaCorrenteOmie>& lista,
                                       std::string& erro) {
  erro.clear();
  lista.clear();
  VerificaInicializado();
  int64_t total = 1;
  for (int64_t pagina = 1; pagina <= total; ++pagina) {
    SoapMessage pedido(ContaCorrenteCadastroPort(), "fin_conta_corrente_listar_request");
    pedido.SetInt64("pagina", pagina);
    pedido.SetInt64("registros_por_pagina", 100);
    auto resposta = Chamar("httpListarContasCorrentes", ContaCorrenteCadastroPort(), "ListarContasCorrentes", pedido,
                           "GetContasCorrente", erro);
    if (!resposta) return false;
    total = resposta->Int64("total_de_paginas");
    for (const auto& conta : resposta->List("ListarContasCorrentes")) {
      if (conta->Text("tipo_conta_corrente") != CodigoTipoContaCorrente(tipo)) continue;
      lista.push_back({conta->Int64("nCodCC"), conta->Text("descricao"), conta->Text("pdv_categoria")});
    }
  }
  return true;
}

bool TOmieInterface::GetCategoriasContasCorrente(TipoCategoria tipo, std::vector<CategoriaOmie>& lista,
                                                 std::string& erro) {
  erro.clear();
  lista.clear();
  VerificaInicializado();
  int64_t total = 1;
  for (int64_t pagina = 1; pagina <= total; ++pagina) {
    SoapMessage pedido(CategoriasCadastroPort(), "categoria_list_request");
    pedido.SetInt64("pagina", pagina);
    pedido.SetInt64("registros_por_pagina", 100);
    auto resposta = Chamar("httpCategoriasContasCorrente", CategoriasCadastroPort(), "ListarCategorias", pedido,
                           "GetCategoriasContasCorrente", erro);
    if (!resposta) return false;
    total = resposta->Int64("total_de_paginas");
    for (const auto& c : resposta->List("categoria_cadastro")) {
      const bool receita = c->Text("conta_receita") == "S";
      const bool despesa = c->Text("conta_despesa") == "S";
      if ((tipo == TipoCategoria::kCredito && !receita) || (tipo == TipoCategoria::kDebito && !despesa)) continue;
      lista.push_back({c->Text("natureza"), c->Text("descricao"), c->Text("codigo"), c->Text("conta_despesa"),
                       c->Text("conta_receita")});
    }
  }
  return true;
}

bool TOmieInterface::GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro) {
  erro.clear();
  omieId.clear();
  VerificaInicializado();
  SoapMessage pedido(ClientesCadastroPort(), "clientes_cadastro_chave");
  pedido.SetText("codigo_cliente_integracao", std::to_string(clienteId));
  auto resposta = Chamar("httpClienteGet", ClientesCadastroPort(), "ConsultarCliente", pedido, "GetClienteOmie_ID", erro);
  if (!resposta) {
    // Not registered in Omie: an empty id, not a failure.
    if (erro.find("não cadastrado") != std::string::npos || erro.find("Nenhum registro") != std::string::npos) {
      erro.clear();
      return true;
    }
    return false;
  }
  if (resposta->Int64("codigo_cliente_omie") != 0) omieId = std::to_string(resposta->Int64("codigo_cliente_omie"));
  return true;
}

bool TOmieInterface::IncluirCliente(const ClienteInclusaoOmie& cliente, std::string& omieId, std::string& erro) {
  erro.clear();
  omieId.clear();
  VerificaInicializado();
  SoapMessage pedido(ClientesCadastroPort(), "clientes_cadastro");
  pedido.SetText("codigo_cliente_integracao", std::to_string(cliente.id));
  pedido.SetText("razao_social", cliente.razaoSocial);
  pedido.SetText("cnpj_cpf", SomenteNumeros(cliente.cnpjCpf));
  pedido.SetText("cidade", cliente.cidade);
  pedido.SetText("estado", cliente.estado);
  pedido.SetList("tags");
  size_t inicio = 0;
  while (inicio <= cliente.tags.size()) {
    size_t fim = cliente.tags.find(';', inicio);
    if (fim == std::string::npos) fim = cliente.tags.size();
    const std::string tag = cliente.tags.substr(inicio, fim - inicio);
    if (!tag.empty()) pedido.AddItem("tags").SetText("tag", tag);
    inicio = fim + 1;
  }
  auto resposta = Chamar("httpClienteAdd", ClientesCadastroPort(), "IncluirCliente", pedido, "IncluirCliente", erro);
  if (!resposta) return false;
  if (resposta->Int64("codigo_cliente_omie") == 0) {
    erro = resposta->Text("descricao_status");
    return false;
  }
  omieId = std::to_string(resposta->Int64("codigo_cliente_omie"));
  return true;
}

bool TOmieInterface::ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina,
                                             std::unique_ptr<SoapMessage>& resposta, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SoapMessage pedido(EtapasFaturamentoPort(), "etaproListarRequest");
  pedido.SetInt64("pagina", pagina);
  pedido.SetInt64("registros_por_pagina", registrosPorPagina);
  resposta = Chamar("httpEtapas", EtapasFaturamentoPort(), "ListarEtapasFaturamento", pedido,
                    "ListarEtapasFaturamento", erro);
  return resposta != nullptr;
}

}  // namespace shared::omie
