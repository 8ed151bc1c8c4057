// The emitter block of the NF-e tab: copying the company register into the
// company's CONF_NFE row ("Copiar de empresa") and the row's shown values
// back into the logged company's register ("Copiar para empresa", bound
// values only), the emitter's city by its register id or by the official
// municipality code, and the contingency stamps that follow the form of
// emission. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace packages::configuracoes {

// What the emitter edits show (their texts, as typed).
struct DadosEmitente {
  std::string nomeFantasia, razaoSocial, cnpj, ie, endereco, bairro, cidade, uf, cep, telefone, fax, email;
  std::string codigoCidade;
};

// What the editor's OK refuses in the emitter block: the message naming the
// field and where to fix it, and the field's control.
struct RecusaEmitente {
  std::string mensagem;
  std::string controle;  // "edtCnpjEmitente" or "edtCep" (the standard page set's names)
};

// The emitter's CPF/CNPJ and CEP as row `linha` of CONF_NFE holds them:
// nullopt when they pass. A CPF/CNPJ passes when empty or with the check
// digits of a CPF (11 digits) or CNPJ (14); a CEP when empty or within
// 01000-000..99999-999 (the integer column zero-padded to 8 digits).
std::optional<RecusaEmitente> ValidaEmitente(const platform::db::DataSet& confNfe, size_t linha);

class EmitenteNfe {
 public:
  explicit EmitenteNfe(TdmConf_Sistema& dm) : dm_(dm) {}

  // Fills the emitter columns from the settings row's company (CNPJ, IE
  // and CEP without ".", "-", "/"; phones without "(", ")", "-"; the city
  // upper-cased; number "0"; no complement). False when the company has
  // no register row (nothing changes). Throws DbError.
  bool CopiarDeEmpresa();

  // Writes the non-empty shown values into the logged company's EMPRESA row
  // (Emp_ID), with the city triple when a city code is shown, the current
  // time and the user. The message the editor shows: "As informações da
  // empresa foram alteradas com sucesso!" or "Não foi possível alterar as
  // informações da empresa!" + two CR + the error.
  std::string CopiarParaEmpresa(const DadosEmitente& dados);

  // The emitter's city: `id` of the city list (company 0, type 501) fills
  // the triple, CIDADE and UF; nullopt or an unknown id clears all five.
  // True when a city was found. Throws DbError.
  bool EscolheCidade(std::optional<int64_t> id);

  // The register id of the city whose official code is `cMun`; nullopt when
  // none (or the code is no integer). Throws DbError.
  std::optional<int64_t> GetGen_IDCidade(std::string_view cMun);

  // The form of emission changed on the NF-e (false) or NFC-e (true) group:
  // "1" (normal) clears the contingency reason and start; another value
  // stamps the start with the server's date and time when it is empty (and
  // for NFC-e the reason "ESTABELECIMENTO SEM INTERNET" when the reason is
  // empty). True when the contingency group is to be enabled.
  bool MudaFormaEmissao(bool nfce, const std::string& valor);

 private:
  TdmConf_Sistema& dm_;
};

}  // namespace packages::configuracoes
