/*
 * Turns the text of a dashboard service reply into the fields of a reply object. Each Ler parses
 * the text, takes the flag, message and error, then the payload its kind of reply carries; a wrong
 * shape is thrown inside and caught in the same Ler, which sets sucesso false and puts the reason
 * in erro. The plain reply then returns false, but the authorisation and the user list return
 * true, so their callers must test sucesso as well.
 */
#include "shared/dashboard/dashboard_replies.h"

#include <optional>

#include "shared/rest/json_values.h"

namespace shared::dashboard {

namespace {

using rest::Json;
using rest::JsonTextOf;
using rest::Member;
using rest::ReplyReadError;

bool Sucesso(const Json& objeto) {
  const Json* flag = Member(objeto, "sucesso");
  // An absent flag is a wrong shape, not a refusal: {"mensagem":"x"} ends in the catch of Ler with
  // this text as its reason.
  if (flag == nullptr) throw ReplyReadError("Resposta sem o membro \"sucesso\"");
  return rest::VariantToBool(flag);
}

std::string Str(const Json& objeto, std::string_view chave) { return rest::VariantToStr(Member(objeto, chave)); }

}  // namespace

bool TDashboardResp::Ler(std::string_view texto) {
  try {
    Json objeto = rest::ParseReplyObject(texto);
    sucesso = Sucesso(objeto);
    mensagem = Str(objeto, "mensagem");
    erro = JsonTextOf(objeto, "erro");
    dados = JsonTextOf(objeto, "dados");
    return true;
  } catch (const std::exception& e) {
    // sucesso may already be true when a later member throws, so it has to be set back.
    sucesso = false;
    mensagem = e.what();
    erro = e.what();
    dados.clear();
    return false;
  }
}

bool TDashboardAutorizarEmpresaResp::Ler(std::string_view texto) {
  std::optional<Json> objeto = rest::ParseObjectWithMembers(texto);
  if (!objeto) return false;
  try {
    sucesso = Sucesso(*objeto);
    mensagem = Str(*objeto, "mensagem");
    erro = JsonTextOf(*objeto, "erro");
    if (sucesso) {
      const Json* dadosObjeto = Member(*objeto, "dados");
      if (dadosObjeto == nullptr || !dadosObjeto->is_object()) {
        throw ReplyReadError("Resposta sem o objeto \"dados\"");
      }
      dados = JsonTextOf(*objeto, "dados");
      codigoEmpresa = rest::VariantToInt(Member(*dadosObjeto, "codigoEmpresa"));
      token = Str(*dadosObjeto, "token");
    } else {
      dados.clear();
      codigoEmpresa = -1;
      token.clear();
    }
  } catch (const std::exception& e) {
    // The throw can come after sucesso became true, hence the full reset. mensagem keeps what it
    // held, so the reason is in erro alone.
    sucesso = false;
    erro = e.what();
    dados.clear();
    codigoEmpresa = -1;
    token.clear();
  }
  return true;
}

bool TDashboardUsuariosListarResp::Ler(std::string_view texto) {
  std::optional<Json> objeto = rest::ParseObjectWithMembers(texto);
  if (!objeto) return false;
  try {
    sucesso = Sucesso(*objeto);
    mensagem = Str(*objeto, "mensagem");
    erro = JsonTextOf(*objeto, "erro");
    // push_back appends, so without this a second read into the same object would keep the earlier
    // users.
    dados.clear();
    if (sucesso) {
      const Json* lista = Member(*objeto, "dados");
      if (lista == nullptr || !lista->is_array()) throw ReplyReadError("Resposta sem a lista \"dados\"");
      for (const Json& elemento : *lista) {
        // One bad element drops the whole list: for [{"emus_id":1}, 5] the first user is stored,
        // the 5 throws and the catch empties dados.
        if (!elemento.is_object()) throw ReplyReadError("Usuário da lista não é um objeto JSON");
        TDashboardUsuariosListarDadoResp u;
        u.Emus_Id = rest::VariantToInt(Member(elemento, "emus_id"));
        u.Emus_Empr_Id = rest::VariantToInt(Member(elemento, "emus_empr_id"));
        u.Emus_Status_Id = rest::VariantToInt(Member(elemento, "emus_status_id"));
        u.Emus_Nome = Str(elemento, "emus_nome");
        u.Emus_Email = Str(elemento, "emus_email");
        u.Emus_Ddd = Str(elemento, "emus_ddd");
        u.Emus_Celular = Str(elemento, "emus_celular");
        u.Emus_Ultimo_Login = rest::VariantToDateTime(Member(elemento, "emus_ultimo_login"));
        u.Emus_Dta_Cadastro = rest::VariantToDateTime(Member(elemento, "emus_dta_cadastro"));
        u.Emus_Dta_Alteracao = rest::VariantToDateTime(Member(elemento, "emus_dta_alteracao"));
        dados.push_back(std::move(u));
      }
    }
  } catch (const std::exception& e) {
    sucesso = false;
    erro = e.what();
    dados.clear();
  }
  return true;
}

}  // namespace shared::dashboard
