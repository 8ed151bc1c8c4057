/*
 * Turns the service's reply texts into the result objects handed to callers. Failures are reported
 * in two ways: the status and probe readers catch errors and record them in their own fields,
 * while the listing readers let ReplyReadError reach the caller. Each listing reads its counters
 * first through one shared helper, which also returns the parsed object so that the rows can be
 * taken from it without parsing again. A listing reader that throws may leave its object partly
 * filled, so the object should not be used after that.
 */
#include "shared/saibweb/saib_web_replies.h"

#include "platform/core/ascii_text.h"
#include "shared/rest/json_values.h"

namespace shared::saibweb {

namespace {

using rest::Json;
using rest::JsonTextOf;
using rest::Member;
using rest::ReplyReadError;
using rest::VariantToBool;
using rest::VariantToDouble;
using rest::VariantToInt;
using rest::VariantToStr;

// "suesso" is looked up first and wins when both spellings are present:
// {"suesso":false,"sucesso":true} is a failure. With neither, the reply cannot be judged and the
// read stops.
bool Sucesso(const Json& objeto) {
  if (const Json* flag = Member(objeto, "suesso")) return VariantToBool(flag);
  const Json* flag = Member(objeto, "sucesso");
  if (flag == nullptr) throw ReplyReadError("Resposta sem o membro \"sucesso\"");
  return VariantToBool(flag);
}

// The reference points into objeto, which must outlive the loop over the list. A missing member
// and one that is not an array both throw; an empty array is a valid list with no rows.
const Json& Lista(const Json& objeto, std::string_view nome) {
  const Json* lista = Member(objeto, nome);
  if (lista == nullptr || !lista->is_array()) {
    throw ReplyReadError("Resposta sem a lista \"" + std::string(nome) + "\"");
  }
  return *lista;
}

// One element that is not an object ends the whole read, so a listing is never returned with rows
// silently skipped.
const Json& Item(const Json& elemento) {
  if (!elemento.is_object()) throw ReplyReadError("Item da lista não é um objeto JSON");
  return elemento;
}

// These three pass on whatever Member finds, a null pointer included, so a column missing from a
// row does not end the read the way a missing counter does.
std::string Str(const Json& item, std::string_view chave) { return VariantToStr(Member(item, chave)); }
int32_t Int(const Json& item, std::string_view chave) { return VariantToInt(Member(item, chave)); }
double Dbl(const Json& item, std::string_view chave) { return VariantToDouble(Member(item, chave)); }

// Counters and "error" of a listing; throws when a counter is missing.
Json LerPagina(std::string_view texto, TSaibWebPagina& pagina) {
  Json objeto = rest::ParseReplyObject(texto);
  // All four are checked before the first is stored, so a reply lacking one leaves the page fields
  // as they were.
  for (const char* contador : {"pagina", "totalDePaginas", "registros", "totalDeRegistros"}) {
    if (Member(objeto, contador) == nullptr) {
      throw ReplyReadError("Resposta sem o membro \"" + std::string(contador) + "\"");
    }
  }
  pagina.pagina = Int(objeto, "pagina");
  pagina.totalDePaginas = Int(objeto, "totalDePaginas");
  pagina.registros = Int(objeto, "registros");
  pagina.totalDeRegistros = Int(objeto, "totalDeRegistros");
  pagina.error = JsonTextOf(objeto, "error");
  return objeto;
}

}  // namespace

// The result tells whether an answer was read, not whether it was favourable. False leaves the
// fields untouched; true may still come with sucesso false, for a refusal or for a reply that
// lacks a required member.
bool TSaibWebStatusResp::Ler(std::string_view texto) {
  std::optional<Json> objeto = rest::ParseObjectWithMembers(texto);
  if (!objeto) return false;
  try {
    sucesso = Sucesso(*objeto);
    mensagem = Str(*objeto, "mensagem");
    if (sucesso) {
      // Kept as JSON text, since on success these members may be of any type; status is not
      // written on this path.
      erro = JsonTextOf(*objeto, "erro");
      dados = JsonTextOf(*objeto, "dados");
    } else {
      const Json* objetoErro = Member(*objeto, "erro");
      // A refusal has to explain itself with an object. If it does not, the throw goes to the
      // catch below and its text takes the place of the service's error.
      if (objetoErro == nullptr || !objetoErro->is_object()) {
        throw ReplyReadError("Resposta sem o objeto \"erro\"");
      }
      erro = Str(*objetoErro, "message");
      status = Int(*objetoErro, "status");
      dados.clear();
    }
  } catch (const std::exception& e) {
    // mensagem is not reset, so it keeps what was read before the throw.
    sucesso = false;
    erro = e.what();
    status = 0;
    dados.clear();
  }
  return true;
}

// Unlike the status reader, this one fills the text fields even when it returns false, so the
// caller has something to show. A refusal keeps erro as raw JSON text instead of taking the
// message out of it.
bool TSaibWebOnlineResp::Ler(std::string_view texto) {
  if (texto.empty()) {
    sucesso = false;
    mensagem = "Verificação SaibWeb Online!";
    erro = "Não foi possível verificar se o SaibWeb está online.";
    dados.clear();
    return false;
  }
  try {
    Json objeto = rest::ParseReplyObject(texto);
    sucesso = Sucesso(objeto);
    mensagem = Str(objeto, "mensagem");
    erro = JsonTextOf(objeto, "erro");
    dados = JsonTextOf(objeto, "dados");
    return true;
  } catch (const std::exception& e) {
    sucesso = false;
    mensagem = e.what();
    erro = e.what();
    dados.clear();
    return false;
  }
}

void TSaibWebListarEstoquesResp::Ler(std::string_view texto) {
  Json objeto = LerPagina(texto, *this);
  // Cleared after the counters are read and before the list is looked up, so a reused object holds
  // no old rows, even if the list turns out to be missing.
  estoques.clear();
  for (const Json& elemento : Lista(objeto, "estoques")) {
    const Json& item = Item(elemento);
    TSaibWebEstoque estoque;
    estoque.EST_ID = Int(item, "EST_ID");
    estoque.EST_NOME = Str(item, "EST_NOME");
    estoques.push_back(std::move(estoque));
  }
}

void TSaibWebListarVendedoresResp::Ler(std::string_view texto) {
  Json objeto = LerPagina(texto, *this);
  // The reply calls the list "vendedores", but callers find it in rotas.
  rotas.clear();
  for (const Json& elemento : Lista(objeto, "vendedores")) {
    const Json& item = Item(elemento);
    TSaibWebVendedor vendedor;
    vendedor.VEND_ID = Int(item, "VEND_ID");
    vendedor.VEND_NOME = Str(item, "VEND_NOME");
    rotas.push_back(std::move(vendedor));
  }
}

void TSaibWebListarClientesResp::Ler(std::string_view texto) {
  Json objeto = LerPagina(texto, *this);
  clientes.clear();
  for (const Json& elemento : Lista(objeto, "clientes")) {
    const Json& item = Item(elemento);
    TSaibWebCliente c;
    c.CODIGO = Int(item, "CODIGO");
    c.TIPO_PESSOA = Str(item, "TIPO_PESSOA");
    c.RAZAO_SOCIAL = Str(item, "RAZAO_SOCIAL");
    c.NOME_FANTASIA = Str(item, "NOME_FANTASIA");
    c.BAIRRO = Str(item, "BAIRRO");
    c.CNPJ = Str(item, "CNPJ");
    c.IE = Str(item, "IE");
    c.EMAIL = Str(item, "EMAIL");
    c.OBSERVACAO = Str(item, "OBSERVACAO");
    c.DATA_CADASTRO = Str(item, "DATA_CADASTRO");
    c.ENDERECO = Str(item, "ENDERECO");
    // COMPLEMENTO stays empty whatever the reply holds: the packages that
    // import these customers rely on that.
    c.CIDADE = Str(item, "CIDADE");
    c.UF = Str(item, "UF");
    c.CEP = Str(item, "CEP");
    c.DDD1 = Str(item, "DDD1");
    c.TELEFONE1 = Str(item, "TELEFONE1");
    c.DDD2 = Str(item, "DDD2");
    c.TELEFONE2 = Str(item, "TELEFONE2");
    c.DDD3 = Str(item, "DDD3");
    c.TELEFONE3 = Str(item, "TELEFONE3");
    clientes.push_back(std::move(c));
  }
}

void TSaibWebListarProdutosResp::Ler(std::string_view texto) {
  Json objeto = LerPagina(texto, *this);
  produtos.clear();
  for (const Json& elemento : Lista(objeto, "produtos")) {
    const Json& item = Item(elemento);
    TSaibWebProduto p;
    p.CODIGO = Int(item, "CODIGO");
    p.DESCRICAO = Str(item, "DESCRICAO");
    p.ABREVIATURA = Str(item, "ABREVIATURA");
    p.GTIN = Str(item, "GTIN");
    p.UND_VDA = Str(item, "UND_VDA");
    p.FLG_DECIMAL = Str(item, "FLG_DECIMAL");
    p.CEST = Str(item, "CEST");
    p.ORIGEM_MERCADORIA = Str(item, "ORIGEM_MERCADORIA");
    p.REFERENCIA = Str(item, "REFERENCIA");
    // Codes such as this one are read as text, so "09012100" keeps its leading zero.
    p.NCM = Str(item, "NCM");
    p.CFOP = Str(item, "CFOP");
    p.CST_ICMS = Str(item, "CST_ICMS");
    p.CST_PIS = Str(item, "CST_PIS");
    p.CST_COFINS = Str(item, "CST_COFINS");
    p.GRUPO = Str(item, "GRUPO");
    p.COD_EX_TIPI = Str(item, "COD_EX_TIPI");
    p.LEI13097 = Str(item, "LEI13097");
    // Numbers that arrive as text are read in the Brazilian form, where a dot groups thousands:
    // "12.50" becomes 1250, while the JSON number 12.5 stays 12.5.
    p.PRECO_FINAL = Dbl(item, "PRECO_FINAL");
    p.RED_ALIQ_ICM = Dbl(item, "RED_ALIQ_ICM");
    p.ALIQ_COFINS = Dbl(item, "ALIQ_COFINS");
    p.ALIQ_ICM = Dbl(item, "ALIQ_ICM");
    p.ALIQ_PIS = Dbl(item, "ALIQ_PIS");
    p.LITRAGEM = Dbl(item, "LITRAGEM");
    p.FATOR_CAIXA = Dbl(item, "FATOR_CAIXA");
    p.PAUTA_MIN_COFINS = Dbl(item, "PAUTA_MIN_COFINS");
    p.PAUTA_MIN_PIS = Dbl(item, "PAUTA_MIN_PIS");
    p.ESTOQUE = Dbl(item, "ESTOQUE");
    produtos.push_back(std::move(p));
  }
}

void TSaibWebListarSelectResp::Ler(std::string_view texto) {
  Json objeto = LerPagina(texto, *this);
  // No row structure is imposed, because the columns depend on the statement sent. The std::string
  // copies the trimmed text before the temporary it was cut from is destroyed.
  dados = std::string(platform::TrimSpace(JsonTextOf(objeto, "dados")));
}

}  // namespace shared::saibweb
