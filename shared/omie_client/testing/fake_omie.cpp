/*
 * Plays the Omie SOAP service over a scripted HTTP server, so client code can run against known
 * data and chosen failures. Responder takes the operation from the request's SOAPAction header,
 * logs it, and tries the configured refusals and fixed replies before it builds a page from the
 * public vectors. LancamentoCC handles the two current-account operations on the stored entries.
 * Requests are read by text search for a tag, and replies are joined strings. mutex_ guards the
 * call log, the entries and the countdowns; the other data is read unlocked while calls are
 * served.
 */
#include "shared/omie_client/testing/fake_omie.h"

#include <algorithm>
#include <functional>

namespace shared::omie::testing {

namespace {

// Covers just the characters that matter inside element content; quotes stay as they are, so the
// result is not fit for an attribute value.
std::string Esc(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string E(const std::string& nome, const std::string& valor) { return "<" + nome + ">" + Esc(valor) + "</" + nome + ">"; }
std::string E(const std::string& nome, int64_t valor) { return E(nome, std::to_string(valor)); }

// The number inside the first <tag>...</tag> of the body, or `padrao`.
int64_t Numero(const std::string& corpo, const std::string& tag, int64_t padrao) {
  const std::string abre = "<" + tag + ">";
  size_t a = corpo.find(abre);
  if (a == std::string::npos) return padrao;
  a += abre.size();
  size_t b = corpo.find('<', a);
  // stoll skips leading white space and stops at the first character that is not a digit, so
  // "12abc" reads as 12. An empty element, a text without digits or a number beyond 64 bits throws
  // and gives the default.
  try {
    return std::stoll(corpo.substr(a, b - a));
  } catch (...) {
    return padrao;
  }
}

// A missing tag and an empty element both give "". The text is returned as it stands in the
// request, with entities left undecoded.
std::string Texto(const std::string& corpo, const std::string& tag) {
  const std::string abre = "<" + tag + ">";
  size_t a = corpo.find(abre);
  if (a == std::string::npos) return {};
  a += abre.size();
  return corpo.substr(a, corpo.find('<', a) - a);
}

// `resposta` is inserted as markup, so the values in it must already have gone through E or Esc.
std::string Envelope(const std::string& operacao, const std::string& resposta) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><ns1:" +
         operacao + "Response xmlns:ns1=\"urn:fake\">" + resposta + "</ns1:" + operacao +
         "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

platform::testing::ScriptedReply Xml(std::string corpo, int status = 200) {
  platform::testing::ScriptedReply r;
  r.status = status;
  r.body = std::move(corpo);
  r.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
  return r;
}

// SOAP 1.1 over HTTP sends a fault with status 500, so a client has to read the body of an error
// status to get `texto`.
platform::testing::ScriptedReply Falha(const std::string& texto) {
  return Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
             "<faultcode>SOAP-ENV:Client-5113</faultcode><faultstring>" +
                 Esc(texto) + "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
             500);
}

// One page of `n` items: [primeiro, fim) and the page count.
struct Pagina {
  size_t primeiro = 0;
  size_t fim = 0;
  int64_t total = 1;
};

// `pagina` counts from 1 and must not be lower, which Responder sees to. With n = 120 and a size
// of 50 there are 169 / 50 = 3 pages; page 3 is [100, 120), and page 4 starts at min(120, 150) =
// 120 and is empty.
Pagina Paginar(size_t n, int64_t pagina, int64_t tamanho) {
  if (tamanho <= 0) tamanho = 50;
  Pagina p;
  p.total = std::max<int64_t>(1, static_cast<int64_t>((n + tamanho - 1) / tamanho));
  p.primeiro = std::min(n, static_cast<size_t>((pagina - 1) * tamanho));
  p.fim = std::min(n, p.primeiro + static_cast<size_t>(tamanho));
  return p;
}

}  // namespace

FakeOmie::FakeOmie() {
  // The handler holds `this`, so the object must stay where it is while the server runs. The delay
  // is set on whatever Responder returns, faults and dropped connections included.
  server_.SetHandler([this](const platform::testing::RecordedRequest& r) {
    platform::testing::ScriptedReply resposta = Responder(r);
    resposta.delay = atraso;
    return resposta;
  });
}

// Stops the server while the members that its handler reads still exist.
FakeOmie::~FakeOmie() { server_.Stop(); }

// Calls are logged on arrival, so refused and dropped ones count too.
size_t FakeOmie::Chamadas(const std::string& operacao) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count(operacoes_.begin(), operacoes_.end(), operacao));
}

size_t FakeOmie::TotalChamadas() const {
  std::lock_guard lock(mutex_);
  return operacoes_.size();
}

std::string FakeOmie::UltimoPedido(const std::string& operacao) const {
  std::string corpo;
  for (const auto& pedido : server_.Requests()) {
    const std::string acao = pedido.Header("SOAPAction").value_or("");
    // The closing quote is part of the search, so an operation whose name merely starts the same
    // does not match. Later matches overwrite earlier ones, which leaves the last body.
    if (acao.find("#" + operacao + "\"") != std::string::npos) corpo = pedido.body;
  }
  return corpo;
}

bool FakeOmie::TodasComCredenciais(const std::string& chave, const std::string& segredo) const {
  for (const auto& pedido : server_.Requests()) {
    // The attribute is part of the searched tag, so just this exact opening tag matches, prefix
    // and namespace declaration included. Another spelling reads as "" and fails a non-empty key.
    if (Texto(pedido.body, "NS1:APP_KEY xmlns:NS1=\"urn:uOmieInterface\"") != chave) return false;
    if (Texto(pedido.body, "NS2:APP_SECRET xmlns:NS2=\"urn:uOmieInterface\"") != segredo) return false;
  }
  // With no requests the loop has checked nothing, so the answer is false.
  return !server_.Requests().empty();
}

// The order of the checks decides: counted refusals, standing faults, failing pages, fixed
// replies, then the data. An operation set up in several maps gets the first that applies.
platform::testing::ScriptedReply FakeOmie::Responder(const platform::testing::RecordedRequest& pedido) {
  const std::string acao = pedido.Header("SOAPAction").value_or("");
  const size_t hash = acao.find('#');
  // A header ending in #ListarNCM and a quote gives "ListarNCM". Without a # the operation is "",
  // which ends in the unknown-operation fault unless a map has an entry for it.
  std::string op = hash == std::string::npos ? std::string() : acao.substr(hash + 1);
  if (!op.empty() && op.back() == '"') op.pop_back();
  {
    std::lock_guard lock(mutex_);
    operacoes_.push_back(op);
  }
  // Runs after the call is logged and outside the lock, so the hook can call Chamadas, Lancamentos
  // or AdicionarLancamento; each of them locks mutex_, which is not recursive.
  if (aoReceber) aoReceber(op);
  const std::string& corpo = pedido.body;
  // The register lists name their paging fields differently from the rest. A request without a
  // page field counts as page 1, so an (operation, 1) pair in `falhas` also refuses operations
  // that have no pages.
  const int64_t pagina = std::max<int64_t>(1, Numero(corpo, op == "ListarClientes" || op == "ListarProdutos" ||
                                                                op == "ListarVendedores"
                                                            ? "pagina"
                                                            : "nPagina",
                                                    1));
  const int64_t tamanho = Numero(corpo, op == "ListarClientes" || op == "ListarProdutos" || op == "ListarVendedores"
                                            ? "registros_por_pagina"
                                            : "nRegPorPagina",
                                 50);
  {
    std::lock_guard lock(mutex_);
    // With a count of 2, the first two calls are refused and the third goes on to the checks
    // below, with the count left at 0 in the map.
    if (auto contada = faltasContadas.find(op); contada != faltasContadas.end() && contada->second > 0) {
      --contada->second;
      const auto texto = faltas.find(op);
      return Falha(texto != faltas.end() ? texto->second : "Recusa simulada em " + op);
    }
  }
  // An entry in faltasContadas, even one that has run down to 0, reduces `faltas` to the text of
  // the counted refusals. Without such an entry the fault stands for every call.
  if (auto it = faltas.find(op); it != faltas.end() && faltasContadas.count(op) == 0) return Falha(it->second);
  if (falhas.count({op, pagina})) return Falha("Falha simulada em " + op + " página " + std::to_string(pagina));
  // A fixed reply is chosen before the data is looked at, so a fixed IncluirLancCC reply stores no
  // entry.
  if (auto it = respostas.find(op); it != respostas.end()) {
    std::lock_guard lock(mutex_);
    if (auto perdida = respostasPerdidas.find(op); perdida != respostasPerdidas.end() && perdida->second > 0) {
      --perdida->second;
      platform::testing::ScriptedReply sem;
      sem.dropConnection = true;
      return sem;
    }
    return Xml(Envelope(op, it->second));
  }

  // The same four numbers under two naming styles, the first for the operations that ask with
  // "pagina". For page 3 of 120 items by 50, the record count is 120 - 100 = 20 and the total is
  // 120.
  auto cabecalho = [](bool omie, int64_t pagina, const Pagina& p, size_t n) {
    if (omie) {
      return E("pagina", pagina) + E("total_de_paginas", p.total) + E("registros", static_cast<int64_t>(p.fim - p.primeiro)) +
             E("total_de_registros", static_cast<int64_t>(n));
    }
    return E("nPagina", pagina) + E("nTotPaginas", p.total) + E("nRegistros", static_cast<int64_t>(p.fim - p.primeiro)) +
           E("nTotRegistros", static_cast<int64_t>(n));
  };
  // An empty list is answered with this fault and not with an empty page. A page past the end of a
  // list that has items is a normal reply with zero records.
  const std::string nenhum = "ERROR: Nenhum registro foi encontrado!";

  if (op == "ListarClientes") {
    if (clientes.empty()) return Falha(nenhum);
    Pagina p = Paginar(clientes.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      const ClienteFake& c = clientes[i];
      std::string tags;
      // An array is a wrapper holding items of the same name, so each tag gets its own `tags`
      // element inside an outer `tags`. The client records below follow the same pattern.
      for (const auto& t : c.tags) tags += "<tags>" + E("tag", t) + "</tags>";
      itens += "<clientes_cadastro>" + E("codigo_cliente_omie", c.codigo) + E("razao_social", c.razaoSocial) +
               E("cnpj_cpf", c.cnpjCpf) + E("nome_fantasia", c.nomeFantasia) + E("telefone1_ddd", c.ddd1) +
               E("telefone1_numero", c.telefone1) + E("endereco", c.endereco) + E("endereco_numero", c.numero) +
               E("bairro", c.bairro) + E("complemento", c.complemento) + E("cidade", c.cidade) + E("cep", c.cep) +
               E("telefone2_ddd", c.ddd2) + E("telefone2_numero", c.telefone2) + E("fax_ddd", c.dddFax) +
               E("fax_numero", c.fax) + E("email", c.email) + E("inscricao_estadual", c.ie) +
               E("observacao", c.observacao) + "<tags>" + tags + "</tags>" + E("cidade_ibge", c.cidadeIbge) +
               "</clientes_cadastro>";
    }
    return Xml(Envelope(op, "<clientes_listfull_response>" + cabecalho(true, pagina, p, clientes.size()) +
                                "<clientes_cadastro>" + itens + "</clientes_cadastro></clientes_listfull_response>"));
  }
  if (op == "ListarProdutos") {
    if (produtos.empty()) return Falha(nenhum);
    Pagina p = Paginar(produtos.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      const ProdutoFake& x = produtos[i];
      itens += "<produto_servico_cadastro>" + E("codigo_produto", x.codigo) + E("codigo", x.codigoPesquisa) +
               E("descricao", x.descricao) + E("ean", x.ean) + E("ncm", x.ncm) + E("csosn_icms", x.csosn) +
               E("unidade", x.unidade) + E("valor_unitario", x.valorUnitario) + E("aliquota_icms", x.aliquotaIcms) +
               E("cst_pis", x.cstPis) + E("aliquota_pis", x.aliquotaPis) + E("cst_cofins", x.cstCofins) +
               E("aliquota_cofins", x.aliquotaCofins) + E("bloqueado", x.bloqueado) +
               E("descricao_familia", x.familia) + E("inativo", x.inativo) + E("cest", x.cest) + E("cfop", x.cfop) +
               "<recomendacoes_fiscais>" + E("origem_mercadoria", x.origem) + "</recomendacoes_fiscais>" +
               "</produto_servico_cadastro>";
    }
    return Xml(Envelope(op, "<produto_servico_listfull_response>" + cabecalho(true, pagina, p, produtos.size()) +
                                "<produto_servico_cadastro>" + itens +
                                "</produto_servico_cadastro></produto_servico_listfull_response>"));
  }
  if (op == "ListarVendedores") {
    if (vendedores.empty()) return Falha(nenhum);
    Pagina p = Paginar(vendedores.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      const VendedorFake& v = vendedores[i];
      itens += "<cadastro>" + E("codigo", v.codigo) + E("nome", v.nome) + E("inativo", v.inativo) +
               E("email", v.email) + "</cadastro>";
    }
    return Xml(Envelope(op, "<vendListarResponse>" + cabecalho(true, pagina, p, vendedores.size()) + "<cadastro>" +
                                itens + "</cadastro></vendListarResponse>"));
  }
  if (op == "ListarTabelasPreco") {
    if (tabelas.empty()) return Falha(nenhum);
    Pagina p = Paginar(tabelas.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      const TabelaFake& t = tabelas[i];
      // The flags for all products and all customers stay S even when a tag or NCM is set, so the
      // filters have to be read themselves. cTemValidade follows dataFinal alone: a table with
      // just a start date answers N but still carries dDtInicial.
      itens += "<listaTabelasPreco>" + E("nCodTabPreco", t.codigo) + E("cNome", t.nome) + E("cAtiva", t.ativa) +
               "<produtos>" + E("cTodosProdutos", "S") + E("cNCM", t.ncm) + E("nCodCaract", int64_t{77}) +
               E("cConteudo", t.tagProduto) + "</produtos><clientes>" + E("cTodosClientes", "S") +
               E("cTag", t.tagCliente) + "</clientes><outrasInfo>" + E("nPercAcrescimo", "0") +
               E("nPercDesconto", "0") + "</outrasInfo><caracteristicas>" +
               E("cTemValidade", t.dataFinal.empty() ? "N" : "S") + E("dDtInicial", t.dataInicial) +
               E("dDtFinal", t.dataFinal) + E("cTemDesconto", "N") + E("nDescSugerido", "0") +
               E("nPercDescMax", "0") + E("cArredPreco", "N") + "</caracteristicas><info/></listaTabelasPreco>";
    }
    return Xml(Envelope(op, "<tprListarResponse>" + cabecalho(false, pagina, p, tabelas.size()) +
                                "<listaTabelasPreco>" + itens + "</listaTabelasPreco></tprListarResponse>"));
  }
  if (op == "ListarTabelaItens") {
    const int64_t codigo = Numero(corpo, "nCodTabPreco", 0);
    const TabelaFake* tabela = nullptr;
    // The loop runs to the end, so the last table wins if a code is repeated. The pointer stays
    // valid because the vector must not change while calls are served.
    for (const auto& t : tabelas) {
      if (t.codigo == codigo) tabela = &t;
    }
    if (tabela == nullptr || tabela->itens.empty()) return Falha(nenhum);
    Pagina p = Paginar(tabela->itens.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      const ItemTabelaFake& it = tabela->itens[i];
      itens += "<itensTabela>" + E("nCodProd", it.produto) + E("cArredPreco", it.arredonda) +
               E("cTemDesconto", it.temDesconto) + E("nDescMaximo", it.descMaximo) +
               E("nDescSugerido", it.descSugerido) + E("nValorTabela", it.valor) + "<itemInfo/></itensTabela>";
    }
    return Xml(Envelope(op, "<tprItensListarResponse>" + cabecalho(false, pagina, p, tabela->itens.size()) +
                                "<listaTabelaPreco>" + E("nCodTabPreco", codigo) + "<itensTabela>" + itens +
                                "</itensTabela></listaTabelaPreco></tprItensListarResponse>"));
  }
  // Stock comes from `produtos` too, one record per product in the same order, so its pages line
  // up with those of ListarProdutos when the page size is the same.
  if (op == "ListarPosEstoque") {
    if (produtos.empty()) return Falha(nenhum);
    Pagina p = Paginar(produtos.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      itens += "<produtos>" + E("nCodProd", produtos[i].codigo) + E("nSaldo", produtos[i].saldo) +
               E("nCMC", produtos[i].cmc) + "</produtos>";
    }
    return Xml(Envelope(op, "<ListarEstPosResponse>" + cabecalho(false, pagina, p, produtos.size()) + "<produtos>" +
                                itens + "</produtos></ListarEstPosResponse>"));
  }
  if (op == "ListarCaractProduto") {
    const int64_t codigo = Numero(corpo, "nCodProd", 0);
    const ProdutoFake* produto = nullptr;
    for (const auto& x : produtos) {
      if (x.codigo == codigo) produto = &x;
    }
    // A product without characteristics gets the same fault as an unknown code.
    if (produto == nullptr || produto->caracteristicas.empty()) return Falha(nenhum);
    Pagina p = Paginar(produto->caracteristicas.size(), pagina, tamanho);
    std::string itens;
    for (size_t i = p.primeiro; i < p.fim; ++i) {
      itens += "<listaCaracteristicas>" + E("nCodProd", codigo) + E("cNomeCaract", produto->caracteristicas[i].first) +
               E("cConteudo", produto->caracteristicas[i].second) + "<info/></listaCaracteristicas>";
    }
    return Xml(Envelope(op, "<prcListarCaractResponse>" +
                                cabecalho(false, pagina, p, produto->caracteristicas.size()) +
                                "<listaCaracteristicas>" + itens + "</listaCaracteristicas></prcListarCaractResponse>"));
  }
  if (op == "ListarNCM") {
    const std::string codigo = Texto(corpo, "cCodigo");
    for (const auto& [ncm, descricao] : ncms) {
      // The code must match character for character, dots included. Paging does not apply: the
      // reply is one record on one page.
      if (ncm == codigo) {
        return Xml(Envelope(op, "<ncmListarResponse>" + E("nPagina", 1) + E("nTotPaginas", 1) + E("nRegistros", 1) +
                                    E("nTotRegistros", 1) + "<listaNCM><listaNCM>" + E("cCodigo", ncm) +
                                    E("cDescricao", descricao) + "</listaNCM></listaNCM></ncmListarResponse>"));
      }
    }
    return Falha(nenhum);
  }
  // LancamentoCC locks mutex_ itself, so it must be called with the lock released.
  if (op == "IncluirLancCC" || op == "ConsultaLancCC") return LancamentoCC(op, corpo);
  return Falha("Operação desconhecida: " + op);
}

std::vector<LancamentoFake> FakeOmie::Lancamentos() const {
  std::lock_guard lock(mutex_);
  return lancamentos_;
}

void FakeOmie::AdicionarLancamento(LancamentoFake lancamento) {
  std::lock_guard lock(mutex_);
  // Id 0 asks for a generated one: 8001 for the first entry, 8003 when two are held. Another id is
  // kept.
  if (lancamento.nCodLanc == 0) lancamento.nCodLanc = 8000 + static_cast<int64_t>(lancamentos_.size()) + 1;
  lancamentos_.push_back(std::move(lancamento));
}

platform::testing::ScriptedReply FakeOmie::LancamentoCC(const std::string& op, const std::string& corpo) {
  const std::string codigo = Texto(corpo, "cCodIntLanc");
  // Held to the end, so the search and the insertion are one step and two calls with the same
  // integration code cannot both be taken.
  std::lock_guard lock(mutex_);
  const auto achado = std::find_if(lancamentos_.begin(), lancamentos_.end(), [&](const LancamentoFake& l) {
    // The integration code decides when it is given, and the id is used just when the code is
    // empty. The default -1 matches no generated id, so an inclusion with neither field is taken
    // as new.
    return (!codigo.empty() && l.cCodIntLanc == codigo) || (codigo.empty() && l.nCodLanc == Numero(corpo, "nCodLanc", -1));
  });
  if (op == "ConsultaLancCC") {
    if (achado == lancamentos_.end()) {
      return Falha("ERROR: Lançamento não cadastrado para o Código de Integração [" + codigo + "] !");
    }
    return Xml(Envelope(op, "<lanccConsultarResponse>" + E("nCodLanc", achado->nCodLanc) +
                                E("cCodIntLanc", achado->cCodIntLanc) + "<cabecalho>" + E("nCodCC", achado->nCodCC) +
                                E("dDtLanc", achado->dDtLanc) + E("nValorLanc", achado->nValorLanc) +
                                "</cabecalho><detalhes>" + E("cCodCateg", achado->cCodCateg) + E("cTipo", "DIN") +
                                E("cObs", achado->cObs) + "</detalhes></lanccConsultarResponse>"));
  }
  if (achado != lancamentos_.end()) {
    return Falha("ERROR: Lançamento já cadastrado para o Código de Integração [" + codigo + "] !");
  }
  LancamentoFake novo;
  novo.nCodLanc = 8000 + static_cast<int64_t>(lancamentos_.size()) + 1;
  novo.cCodIntLanc = codigo;
  novo.nCodCC = Numero(corpo, "nCodCC", 0);
  novo.dDtLanc = Texto(corpo, "dDtLanc");
  novo.nValorLanc = Texto(corpo, "nValorLanc");
  novo.cCodCateg = Texto(corpo, "cCodCateg");
  novo.cObs = Texto(corpo, "cObs");
  lancamentos_.push_back(novo);
  // The entry is already stored when the connection is dropped. With a count of 1, the first
  // IncluirLancCC gets no answer, a retry with the same non-empty code gets the already-registered
  // fault, and ConsultaLancCC finds the entry.
  if (auto perdida = respostasPerdidas.find(op); perdida != respostasPerdidas.end() && perdida->second > 0) {
    --perdida->second;
    platform::testing::ScriptedReply sem;
    sem.dropConnection = true;
    return sem;
  }
  return Xml(Envelope(op, "<lanccIncluirResponse>" + E("nCodLanc", novo.nCodLanc) + E("cCodIntLanc", codigo) +
                              E("cCodStatus", "0") + E("cDesStatus", "Lançamento incluído com sucesso!") +
                              "</lanccIncluirResponse>"));
}

}  // namespace shared::omie::testing
