/*
 * Builds the bodies of the service's requests, each from two passes over the same properties. A
 * request's _Json() writes its keys as a JSON text of their own; Corpo() sets the members again on
 * a fresh object and hands both to Escrever, which embeds the text as a string and serializes the
 * whole. Nothing is checked or cached, so a body reflects the fields at the moment of the call.
 */
#include "shared/saibweb/saib_web_requests.h"

#include "shared/rest/json_values.h"

namespace shared::saibweb {

namespace {

using rest::OrderedJson;
using rest::WriteJson;

std::string Escrever(OrderedJson corpo, const std::string& json) {
  corpo["_Json"] = json;
  return WriteJson(corpo, /*asciiOnly=*/true);
}

OrderedJson ListagemJson(int32_t pagina, int32_t registrosPorPagina, const std::string& ordenarPor,
                         const std::string& filtroSql) {
  OrderedJson j = OrderedJson::object();
  j["pagina"] = pagina;
  j["registrosPorPagina"] = registrosPorPagina;
  j["ordenarPor"] = ordenarPor;
  j["fitroSql"] = filtroSql;
  return j;
}

// Differs from ListagemJson only in the filter's key, so the two cannot be merged without changing
// one of the copies.
OrderedJson ListagemMembros(int32_t pagina, int32_t registrosPorPagina, const std::string& ordenarPor,
                            const std::string& filtroSql) {
  OrderedJson j = OrderedJson::object();
  j["pagina"] = pagina;
  j["registrosPorPagina"] = registrosPorPagina;
  j["ordenarPor"] = ordenarPor;
  j["filtroSql"] = filtroSql;
  return j;
}

}  // namespace

std::string TSaibWebCaixasReq::_Json() const {
  OrderedJson j = OrderedJson::object();
  j["numeroCaixa"] = numeroCaixa;
  return WriteJson(j, false);
}

// With numeroCaixa "5" the body is {"numeroCaixa":"5","_Json":"{\"numeroCaixa\":\"5\"}"}.
std::string TSaibWebCaixasReq::Corpo() const {
  OrderedJson j = OrderedJson::object();
  j["numeroCaixa"] = numeroCaixa;
  return Escrever(std::move(j), _Json());
}

std::string TSaibWebListarReq::_Json() const {
  return WriteJson(ListagemJson(pagina, registrosPorPagina, ordenarPor, filtroSql), false);
}

std::string TSaibWebListarReq::Corpo() const {
  return Escrever(ListagemMembros(pagina, registrosPorPagina, ordenarPor, filtroSql), _Json());
}

// Requests that differ only in idEstoque produce the same text here.
std::string TSaibWebListarProdutosReq::_Json() const {
  return WriteJson(ListagemJson(pagina, registrosPorPagina, ordenarPor, filtroSql), false);
}

std::string TSaibWebListarProdutosReq::Corpo() const {
  OrderedJson j = ListagemMembros(pagina, registrosPorPagina, ordenarPor, filtroSql);
  j["idEstoque"] = idEstoque;
  return Escrever(std::move(j), _Json());
}

std::string TSaibWebListarSelectReq::_Json() const {
  OrderedJson j = OrderedJson::object();
  j["pagina"] = pagina;
  j["registrosPorPagina"] = registrosPorPagina;
  j["sql"] = sql;
  return WriteJson(j, false);
}

std::string TSaibWebListarSelectReq::Corpo() const {
  OrderedJson j = OrderedJson::object();
  j["pagina"] = pagina;
  j["registrosPorPagina"] = registrosPorPagina;
  j["sql"] = sql;
  return Escrever(std::move(j), _Json());
}

std::string TSaibWebCupomFiscal4Req::_Json() const {
  OrderedJson j = OrderedJson::object();
  j["numeroChaveNf"] = numeroChaveNf;
  j["numeroNf"] = numeroNf;
  j["xmlNf"] = xmlNf;
  j["rotaId"] = rotaId;
  j["caixaId"] = caixaId;
  j["codigoOriginal"] = codigoOriginal;
  j["estoqueId"] = estoqueId;
  return WriteJson(j, false);
}

// The keys are listed separately from those in _Json() and in another order, so a new property
// that must travel twice has to be added to both.
std::string TSaibWebCupomFiscal4Req::Corpo() const {
  OrderedJson j = OrderedJson::object();
  j["rotaId"] = rotaId;
  j["caixaId"] = caixaId;
  j["numeroChaveNf"] = numeroChaveNf;
  j["numeroNf"] = numeroNf;
  j["estoqueId"] = estoqueId;
  j["codigoOriginal"] = codigoOriginal;
  j["xmlNf"] = xmlNf;
  j["cancelada"] = cancelada;
  return Escrever(std::move(j), _Json());
}

}  // namespace shared::saibweb
