/*
 * Turns slips and change requests into JSON text and reads the service's replies back into
 * TBoletosResp. Writing and reading a slip walk the same member list in CadaMembro, with Escritor
 * or Leitor as the visitor that does the work for each field. Broken replies end in a
 * ReplyReadError, so a caller gets either a whole reply or none.
 */
#include "packages/customerslips/client/boletos_json.h"

#include "shared/rest/json_values.h"

namespace packages::customerslips {

namespace {

using shared::rest::Json;
using shared::rest::Member;
using shared::rest::OrderedJson;
using shared::rest::ReplyReadError;
using shared::rest::VariantToBool;
using shared::rest::VariantToDouble;
using shared::rest::VariantToInt;
using shared::rest::VariantToStr;

// The member list once, so that writing and reading cannot drift apart.
template <typename Boleto, typename Visit>
void CadaMembro(Boleto& b, Visit&& v) {
  // Boleto is a const TBoleto when writing and a plain one when reading, so one list serves both
  // visitors. A field left out here would be neither sent nor read.
  v("Id", b.Id);
  v("CrecId", b.CrecId);
  v("EmprId", b.EmprId);
  v("ClieId", b.ClieId);
  v("CecuId", b.CecuId);
  v("PlctId", b.PlctId);
  v("NossoNumero", b.NossoNumero);
  v("DataVencimento", b.DataVencimento);
  v("DataPagamento", b.DataPagamento);
  v("DataEmissao", b.DataEmissao);
  v("ValorCobrado", b.ValorCobrado);
  v("ValorPago", b.ValorPago);
  v("Pago", b.Pago);
  v("JurosReal", b.JurosReal);
  v("Juros", b.Juros);
  v("Multa", b.Multa);
  v("Demostrativo1", b.Demostrativo1);
  v("Demostrativo2", b.Demostrativo2);
  v("Demostrativo3", b.Demostrativo3);
  v("Instrucao1", b.Instrucao1);
  v("Instrucao2", b.Instrucao2);
  v("Instrucao3", b.Instrucao3);
  v("Instrucao4", b.Instrucao4);
  v("Assunto", b.Assunto);
  v("Email_Copia", b.Email_Copia);
  v("Email", b.Email);
  v("NomeCliente", b.NomeCliente);
  v("Endereco", b.Endereco);
  v("CidadeUfCep", b.CidadeUfCep);
  v("Cidade", b.Cidade);
  v("Uf", b.Uf);
  v("Cep", b.Cep);
  v("Cnpj", b.Cnpj);
  v("Iid", b.Iid);
  v("Url", b.Url);
}

// Keeps a reference to the object it fills, which must outlive the visitor.
struct Escritor {
  OrderedJson& objeto;
  template <typename T>
  void operator()(const char* nome, const T& valor) {
    objeto[nome] = valor;
  }
};

// The type of the field picks the overload, and with it the conversion applied to the member. A
// new field type in TBoleto needs an overload here.
struct Leitor {
  const Json& objeto;
  void operator()(const char* nome, int32_t& valor) { valor = VariantToInt(Member(objeto, nome)); }
  void operator()(const char* nome, double& valor) { valor = VariantToDouble(Member(objeto, nome)); }
  void operator()(const char* nome, std::string& valor) { valor = VariantToStr(Member(objeto, nome)); }
};

}  // namespace

std::string BoletoParaJson(const TBoleto& boleto) {
  OrderedJson objeto = OrderedJson::object();
  CadaMembro(boleto, Escritor{objeto});
  return shared::rest::WriteJson(objeto, false);
}

// The company comes from the parameter; boleto.EmprId is not looked at.
std::string AlteracaoParaJson(const TBoleto& boleto, int32_t empresa) {
  OrderedJson objeto = OrderedJson::object();
  objeto["CrecId"] = boleto.CrecId;
  objeto["EmprId"] = empresa;
  objeto["Demostrativo1"] = boleto.Demostrativo1;
  objeto["Demostrativo2"] = boleto.Demostrativo2;
  objeto["Demostrativo3"] = boleto.Demostrativo3;
  objeto["Instrucao1"] = boleto.Instrucao1;
  objeto["Instrucao2"] = boleto.Instrucao2;
  objeto["Instrucao3"] = boleto.Instrucao3;
  objeto["Instrucao4"] = boleto.Instrucao4;
  objeto["Assunto"] = boleto.Assunto;
  objeto["Email_Copia"] = boleto.Email_Copia;
  return shared::rest::WriteJson(objeto, false);
}

TBoletosResp LerRespostaBoletos(std::string_view texto) {
  const Json objeto = shared::rest::ParseReplyObject(texto);
  const Json* sucesso = Member(objeto, "Sucesso");
  if (sucesso == nullptr) throw ReplyReadError("Resposta do serviço de boletos sem o membro \"Sucesso\"");
  TBoletosResp resposta;
  resposta.sucesso = VariantToBool(sucesso);
  resposta.mensagem = VariantToStr(Member(objeto, "Mensagem"));
  resposta.detalhe = VariantToStr(Member(objeto, "Detalhe"));
  const Json* lista = Member(objeto, "Boletos");
  // A reply without a list, or with a null one, is complete: resposta.boletos stays empty.
  if (lista == nullptr || lista->is_null()) return resposta;
  if (!lista->is_array()) throw ReplyReadError("Resposta do serviço de boletos com \"Boletos\" que não é uma lista");
  // Checked before the reserve below, so an oversized list is refused before memory is set aside
  // for it.
  if (lista->size() > kMaxBoletosResposta) throw ReplyReadError("Resposta do serviço de boletos longa demais");
  resposta.boletos.reserve(lista->size());
  for (const Json& item : *lista) {
    // One bad item refuses the whole reply, so a caller does not get a list with slips silently
    // left out.
    if (!item.is_object()) throw ReplyReadError("Boleto da resposta não é um objeto JSON");
    TBoleto boleto;
    CadaMembro(boleto, Leitor{item});
    resposta.boletos.push_back(std::move(boleto));
  }
  return resposta;
}

}  // namespace packages::customerslips
