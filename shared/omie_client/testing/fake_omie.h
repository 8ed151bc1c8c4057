// FakeOmie: an Omie peer on 127.0.0.1 for tests and benchmarks. It answers the
// list operations the master-data pull uses (clients, products, price tables
// and their items, stock, characteristics, sellers, NCM) from the data it
// holds, page by page with the page size the request asks for, and answers a
// page listed in `falhas` with a SOAP fault. It keeps the current account's
// entries it takes (guarded: read them through Lancamentos()). Set the other
// data before the calls; the server threads only read it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/fake_server.h"

namespace shared::omie::testing {

struct ClienteFake {
  int64_t codigo = 0;
  std::string cnpjCpf;
  std::string razaoSocial;
  std::string nomeFantasia;
  std::string cidade = "SAO PAULO (SP)";
  std::string cidadeIbge = "3550308";
  std::string ddd1, telefone1, ddd2, telefone2, dddFax, fax;
  std::string endereco, numero, bairro, complemento, cep, email, ie, observacao;
  std::vector<std::string> tags = {"Cliente"};
};

struct ProdutoFake {
  int64_t codigo = 0;
  std::string codigoPesquisa;
  std::string descricao;
  std::string ean;
  std::string ncm = "1006.30.21";
  std::string csosn = "102";
  std::string unidade = "UN";
  std::string valorUnitario = "10.00";
  std::string aliquotaIcms = "18";
  std::string cstPis = "49";
  std::string aliquotaPis = "0";
  std::string cstCofins = "49";
  std::string aliquotaCofins = "0";
  std::string cfop = "5.102";
  std::string origem = "0";
  std::string familia;
  std::string cest;
  std::string bloqueado = "N";
  std::string inativo = "N";
  std::string saldo = "5";
  std::string cmc = "4.5";
  std::vector<std::pair<std::string, std::string>> caracteristicas;  // name, value
};

struct ItemTabelaFake {
  int64_t produto = 0;
  std::string valor = "10";
  std::string temDesconto = "N";
  std::string descSugerido = "0";
  std::string descMaximo = "0";
  std::string arredonda = "N";
};

struct TabelaFake {
  int64_t codigo = 0;
  std::string nome;
  std::string ativa = "S";
  std::string dataInicial;  // dd/mm/yyyy or empty
  std::string dataFinal;
  std::string tagCliente;
  std::string ncm;         // the table's NCM filter, or empty
  std::string tagProduto;  // the table's product characteristic content, or empty
  std::vector<ItemTabelaFake> itens;
};

// One current-account entry Omie holds (IncluirLancCC took it).
struct LancamentoFake {
  int64_t nCodLanc = 0;
  std::string cCodIntLanc;
  int64_t nCodCC = 0;
  std::string dDtLanc;
  std::string nValorLanc;
  std::string cCodCateg;
  std::string cObs;
};

struct VendedorFake {
  int64_t codigo = 0;
  std::string nome;
  std::string email;
  std::string inativo = "N";
};

class FakeOmie {
 public:
  FakeOmie();
  ~FakeOmie();

  std::string BaseUrl() const { return server_.BaseUrl(); }
  platform::testing::FakeServer& Server() { return server_; }

  std::vector<ClienteFake> clientes;
  std::vector<ProdutoFake> produtos;
  std::vector<TabelaFake> tabelas;
  std::vector<VendedorFake> vendedores;
  std::vector<std::pair<std::string, std::string>> ncms;  // code, description
  // Fixed replies: operation -> the reply object's XML, answered in place of
  // what the data above would give.
  std::map<std::string, std::string> respostas;
  // Operations answered with a fault of this text instead of their reply.
  std::map<std::string, std::string> faltas;
  // How long every answer waits (a slow peer).
  std::chrono::milliseconds atraso{0};
  // Runs on the peer's thread as a call of that operation arrives, before its
  // answer: what the shop does while the call is on its way.
  std::function<void(const std::string& operacao)> aoReceber;
  // (operation, page) pairs answered with a fault.
  std::set<std::pair<std::string, int64_t>> falhas;
  // Operation -> how many of its next requests are carried out (an entry is
  // taken, or the fixed reply given) but answered by closing the connection:
  // the answer is lost.
  std::map<std::string, int> respostasPerdidas;
  // Operation -> how many of its next requests are refused with a fault of
  // the text in `faltas`, or a generic one (a peer that refuses, then takes).
  std::map<std::string, int> faltasContadas;

  // The current account's entries. Without a fixed reply, IncluirLancCC takes
  // an entry (refusing an integration code it already holds with a fault, as
  // Omie does) and ConsultaLancCC finds one by its integration code or id.
  std::vector<LancamentoFake> Lancamentos() const;
  void AdicionarLancamento(LancamentoFake lancamento);

  // Requests answered so far, by operation.
  size_t Chamadas(const std::string& operacao) const;
  size_t TotalChamadas() const;
  // The body of the last request of an operation ("" when none came).
  std::string UltimoPedido(const std::string& operacao) const;
  // Whether every request so far carried exactly this key and secret.
  bool TodasComCredenciais(const std::string& chave, const std::string& segredo) const;

 private:
  platform::testing::ScriptedReply Responder(const platform::testing::RecordedRequest& pedido);

  platform::testing::ScriptedReply LancamentoCC(const std::string& op, const std::string& corpo);

  mutable std::mutex mutex_;
  std::vector<std::string> operacoes_;
  std::vector<LancamentoFake> lancamentos_;
  platform::testing::FakeServer server_;
};

}  // namespace shared::omie::testing
