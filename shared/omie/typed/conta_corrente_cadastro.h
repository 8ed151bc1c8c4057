// Typed access to the messages of the ContaCorrenteCadastro port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ContaCorrenteCadastro {

class ListarContasCorrentes;
class fin_conta_corrente_cadastro;
class conta_corrente_lista;
class fin_conta_corrente_chave;
class fin_conta_corrente_cadastro_response;
class fin_conta_corrente_lote_request;
class fin_conta_corrente_lote_response;
class fin_conta_corrente_listar_request;
class fin_conta_corrente_pesquisar;
class fin_conta_corrente_resumo_request;
class fin_conta_corrente_listar_response;
class fin_conta_corrente_pesquisar_resposta;
class fin_conta_corrente_resumo_response;

class ListarContasCorrentes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ListarContasCorrentes";
  // A new object, owned by this wrapper.
  ListarContasCorrentes() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ListarContasCorrentes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ListarContasCorrentes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodCCInt() const { return Msg().Text("cCodCCInt"); }
  void SetcCodCCInt(std::string value) { Msg().SetText("cCodCCInt", std::move(value)); }
  bool StoredcCodCCInt() const { return Msg().IsStored("cCodCCInt"); }
  const std::string& tipo_conta_corrente() const { return Msg().Text("tipo_conta_corrente"); }
  void Settipo_conta_corrente(std::string value) { Msg().SetText("tipo_conta_corrente", std::move(value)); }
  bool Storedtipo_conta_corrente() const { return Msg().IsStored("tipo_conta_corrente"); }
  const std::string& codigo_banco() const { return Msg().Text("codigo_banco"); }
  void Setcodigo_banco(std::string value) { Msg().SetText("codigo_banco", std::move(value)); }
  bool Storedcodigo_banco() const { return Msg().IsStored("codigo_banco"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  const std::string& codigo_agencia() const { return Msg().Text("codigo_agencia"); }
  void Setcodigo_agencia(std::string value) { Msg().SetText("codigo_agencia", std::move(value)); }
  bool Storedcodigo_agencia() const { return Msg().IsStored("codigo_agencia"); }
  const std::string& numero_conta_corrente() const { return Msg().Text("numero_conta_corrente"); }
  void Setnumero_conta_corrente(std::string value) { Msg().SetText("numero_conta_corrente", std::move(value)); }
  bool Storednumero_conta_corrente() const { return Msg().IsStored("numero_conta_corrente"); }
  std::optional<std::string> saldo_inicial() const { return Msg().Decimal("saldo_inicial"); }
  void Setsaldo_inicial(std::string digits) { Msg().SetDecimal("saldo_inicial", std::move(digits)); }
  bool Storedsaldo_inicial() const { return Msg().IsStored("saldo_inicial"); }
  const std::string& saldo_data() const { return Msg().Text("saldo_data"); }
  void Setsaldo_data(std::string value) { Msg().SetText("saldo_data", std::move(value)); }
  bool Storedsaldo_data() const { return Msg().IsStored("saldo_data"); }
  std::optional<std::string> valor_limite() const { return Msg().Decimal("valor_limite"); }
  void Setvalor_limite(std::string digits) { Msg().SetDecimal("valor_limite", std::move(digits)); }
  bool Storedvalor_limite() const { return Msg().IsStored("valor_limite"); }
  const std::string& nao_fluxo() const { return Msg().Text("nao_fluxo"); }
  void Setnao_fluxo(std::string value) { Msg().SetText("nao_fluxo", std::move(value)); }
  bool Storednao_fluxo() const { return Msg().IsStored("nao_fluxo"); }
  const std::string& nao_resumo() const { return Msg().Text("nao_resumo"); }
  void Setnao_resumo(std::string value) { Msg().SetText("nao_resumo", std::move(value)); }
  bool Storednao_resumo() const { return Msg().IsStored("nao_resumo"); }
  const std::string& observacao() const { return Msg().Text("observacao"); }
  void Setobservacao(std::string value) { Msg().SetText("observacao", std::move(value)); }
  bool Storedobservacao() const { return Msg().IsStored("observacao"); }
  const std::string& cobr_sn() const { return Msg().Text("cobr_sn"); }
  void Setcobr_sn(std::string value) { Msg().SetText("cobr_sn", std::move(value)); }
  bool Storedcobr_sn() const { return Msg().IsStored("cobr_sn"); }
  std::optional<std::string> per_juros() const { return Msg().Decimal("per_juros"); }
  void Setper_juros(std::string digits) { Msg().SetDecimal("per_juros", std::move(digits)); }
  bool Storedper_juros() const { return Msg().IsStored("per_juros"); }
  std::optional<std::string> per_multa() const { return Msg().Decimal("per_multa"); }
  void Setper_multa(std::string digits) { Msg().SetDecimal("per_multa", std::move(digits)); }
  bool Storedper_multa() const { return Msg().IsStored("per_multa"); }
  const std::string& bol_instr1() const { return Msg().Text("bol_instr1"); }
  void Setbol_instr1(std::string value) { Msg().SetText("bol_instr1", std::move(value)); }
  bool Storedbol_instr1() const { return Msg().IsStored("bol_instr1"); }
  const std::string& bol_instr2() const { return Msg().Text("bol_instr2"); }
  void Setbol_instr2(std::string value) { Msg().SetText("bol_instr2", std::move(value)); }
  bool Storedbol_instr2() const { return Msg().IsStored("bol_instr2"); }
  const std::string& bol_instr3() const { return Msg().Text("bol_instr3"); }
  void Setbol_instr3(std::string value) { Msg().SetText("bol_instr3", std::move(value)); }
  bool Storedbol_instr3() const { return Msg().IsStored("bol_instr3"); }
  const std::string& bol_instr4() const { return Msg().Text("bol_instr4"); }
  void Setbol_instr4(std::string value) { Msg().SetText("bol_instr4", std::move(value)); }
  bool Storedbol_instr4() const { return Msg().IsStored("bol_instr4"); }
  const std::string& bol_sn() const { return Msg().Text("bol_sn"); }
  void Setbol_sn(std::string value) { Msg().SetText("bol_sn", std::move(value)); }
  bool Storedbol_sn() const { return Msg().IsStored("bol_sn"); }
  const std::string& cnab_esp() const { return Msg().Text("cnab_esp"); }
  void Setcnab_esp(std::string value) { Msg().SetText("cnab_esp", std::move(value)); }
  bool Storedcnab_esp() const { return Msg().IsStored("cnab_esp"); }
  const std::string& cobr_esp() const { return Msg().Text("cobr_esp"); }
  void Setcobr_esp(std::string value) { Msg().SetText("cobr_esp", std::move(value)); }
  bool Storedcobr_esp() const { return Msg().IsStored("cobr_esp"); }
  int64_t dias_rcomp() const { return Msg().Int64("dias_rcomp"); }
  void Setdias_rcomp(int64_t value) { Msg().SetInt64("dias_rcomp", value); }
  bool Storeddias_rcomp() const { return Msg().IsStored("dias_rcomp"); }
  const std::string& modalidade() const { return Msg().Text("modalidade"); }
  void Setmodalidade(std::string value) { Msg().SetText("modalidade", std::move(value)); }
  bool Storedmodalidade() const { return Msg().IsStored("modalidade"); }
  const std::string& cancinstr() const { return Msg().Text("cancinstr"); }
  void Setcancinstr(std::string value) { Msg().SetText("cancinstr", std::move(value)); }
  bool Storedcancinstr() const { return Msg().IsStored("cancinstr"); }
  const std::string& pdv_enviar() const { return Msg().Text("pdv_enviar"); }
  void Setpdv_enviar(std::string value) { Msg().SetText("pdv_enviar", std::move(value)); }
  bool Storedpdv_enviar() const { return Msg().IsStored("pdv_enviar"); }
  const std::string& pdv_sincr_analitica() const { return Msg().Text("pdv_sincr_analitica"); }
  void Setpdv_sincr_analitica(std::string value) { Msg().SetText("pdv_sincr_analitica", std::move(value)); }
  bool Storedpdv_sincr_analitica() const { return Msg().IsStored("pdv_sincr_analitica"); }
  int64_t pdv_dias_venc() const { return Msg().Int64("pdv_dias_venc"); }
  void Setpdv_dias_venc(int64_t value) { Msg().SetInt64("pdv_dias_venc", value); }
  bool Storedpdv_dias_venc() const { return Msg().IsStored("pdv_dias_venc"); }
  int64_t pdv_num_parcelas() const { return Msg().Int64("pdv_num_parcelas"); }
  void Setpdv_num_parcelas(int64_t value) { Msg().SetInt64("pdv_num_parcelas", value); }
  bool Storedpdv_num_parcelas() const { return Msg().IsStored("pdv_num_parcelas"); }
  int64_t pdv_tipo_tef() const { return Msg().Int64("pdv_tipo_tef"); }
  void Setpdv_tipo_tef(int64_t value) { Msg().SetInt64("pdv_tipo_tef", value); }
  bool Storedpdv_tipo_tef() const { return Msg().IsStored("pdv_tipo_tef"); }
  int64_t pdv_cod_adm() const { return Msg().Int64("pdv_cod_adm"); }
  void Setpdv_cod_adm(int64_t value) { Msg().SetInt64("pdv_cod_adm", value); }
  bool Storedpdv_cod_adm() const { return Msg().IsStored("pdv_cod_adm"); }
  int64_t pdv_limite_pacelas() const { return Msg().Int64("pdv_limite_pacelas"); }
  void Setpdv_limite_pacelas(int64_t value) { Msg().SetInt64("pdv_limite_pacelas", value); }
  bool Storedpdv_limite_pacelas() const { return Msg().IsStored("pdv_limite_pacelas"); }
  std::optional<std::string> pdv_taxa_loja() const { return Msg().Decimal("pdv_taxa_loja"); }
  void Setpdv_taxa_loja(std::string digits) { Msg().SetDecimal("pdv_taxa_loja", std::move(digits)); }
  bool Storedpdv_taxa_loja() const { return Msg().IsStored("pdv_taxa_loja"); }
  std::optional<std::string> pdv_taxa_adm() const { return Msg().Decimal("pdv_taxa_adm"); }
  void Setpdv_taxa_adm(std::string digits) { Msg().SetDecimal("pdv_taxa_adm", std::move(digits)); }
  bool Storedpdv_taxa_adm() const { return Msg().IsStored("pdv_taxa_adm"); }
  const std::string& pdv_categoria() const { return Msg().Text("pdv_categoria"); }
  void Setpdv_categoria(std::string value) { Msg().SetText("pdv_categoria", std::move(value)); }
  bool Storedpdv_categoria() const { return Msg().IsStored("pdv_categoria"); }
  const std::string& cTipoCartao() const { return Msg().Text("cTipoCartao"); }
  void SetcTipoCartao(std::string value) { Msg().SetText("cTipoCartao", std::move(value)); }
  bool StoredcTipoCartao() const { return Msg().IsStored("cTipoCartao"); }
  const std::string& nome_gerente() const { return Msg().Text("nome_gerente"); }
  void Setnome_gerente(std::string value) { Msg().SetText("nome_gerente", std::move(value)); }
  bool Storednome_gerente() const { return Msg().IsStored("nome_gerente"); }
  const std::string& ddd() const { return Msg().Text("ddd"); }
  void Setddd(std::string value) { Msg().SetText("ddd", std::move(value)); }
  bool Storedddd() const { return Msg().IsStored("ddd"); }
  const std::string& telefone() const { return Msg().Text("telefone"); }
  void Settelefone(std::string value) { Msg().SetText("telefone", std::move(value)); }
  bool Storedtelefone() const { return Msg().IsStored("telefone"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& endereco() const { return Msg().Text("endereco"); }
  void Setendereco(std::string value) { Msg().SetText("endereco", std::move(value)); }
  bool Storedendereco() const { return Msg().IsStored("endereco"); }
  const std::string& numero() const { return Msg().Text("numero"); }
  void Setnumero(std::string value) { Msg().SetText("numero", std::move(value)); }
  bool Storednumero() const { return Msg().IsStored("numero"); }
  const std::string& bairro() const { return Msg().Text("bairro"); }
  void Setbairro(std::string value) { Msg().SetText("bairro", std::move(value)); }
  bool Storedbairro() const { return Msg().IsStored("bairro"); }
  const std::string& complemento() const { return Msg().Text("complemento"); }
  void Setcomplemento(std::string value) { Msg().SetText("complemento", std::move(value)); }
  bool Storedcomplemento() const { return Msg().IsStored("complemento"); }
  const std::string& estado() const { return Msg().Text("estado"); }
  void Setestado(std::string value) { Msg().SetText("estado", std::move(value)); }
  bool Storedestado() const { return Msg().IsStored("estado"); }
  const std::string& cidade() const { return Msg().Text("cidade"); }
  void Setcidade(std::string value) { Msg().SetText("cidade", std::move(value)); }
  bool Storedcidade() const { return Msg().IsStored("cidade"); }
  const std::string& cep() const { return Msg().Text("cep"); }
  void Setcep(std::string value) { Msg().SetText("cep", std::move(value)); }
  bool Storedcep() const { return Msg().IsStored("cep"); }
  const std::string& codigo_pais() const { return Msg().Text("codigo_pais"); }
  void Setcodigo_pais(std::string value) { Msg().SetText("codigo_pais", std::move(value)); }
  bool Storedcodigo_pais() const { return Msg().IsStored("codigo_pais"); }
  const std::string& data_inc() const { return Msg().Text("data_inc"); }
  void Setdata_inc(std::string value) { Msg().SetText("data_inc", std::move(value)); }
  bool Storeddata_inc() const { return Msg().IsStored("data_inc"); }
  const std::string& hora_inc() const { return Msg().Text("hora_inc"); }
  void Sethora_inc(std::string value) { Msg().SetText("hora_inc", std::move(value)); }
  bool Storedhora_inc() const { return Msg().IsStored("hora_inc"); }
  const std::string& user_inc() const { return Msg().Text("user_inc"); }
  void Setuser_inc(std::string value) { Msg().SetText("user_inc", std::move(value)); }
  bool Storeduser_inc() const { return Msg().IsStored("user_inc"); }
  const std::string& data_alt() const { return Msg().Text("data_alt"); }
  void Setdata_alt(std::string value) { Msg().SetText("data_alt", std::move(value)); }
  bool Storeddata_alt() const { return Msg().IsStored("data_alt"); }
  const std::string& hora_alt() const { return Msg().Text("hora_alt"); }
  void Sethora_alt(std::string value) { Msg().SetText("hora_alt", std::move(value)); }
  bool Storedhora_alt() const { return Msg().IsStored("hora_alt"); }
  const std::string& user_alt() const { return Msg().Text("user_alt"); }
  void Setuser_alt(std::string value) { Msg().SetText("user_alt", std::move(value)); }
  bool Storeduser_alt() const { return Msg().IsStored("user_alt"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
};

class fin_conta_corrente_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_cadastro";
  // A new object, owned by this wrapper.
  fin_conta_corrente_cadastro() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodCCInt() const { return Msg().Text("cCodCCInt"); }
  void SetcCodCCInt(std::string value) { Msg().SetText("cCodCCInt", std::move(value)); }
  bool StoredcCodCCInt() const { return Msg().IsStored("cCodCCInt"); }
  const std::string& tipo_conta_corrente() const { return Msg().Text("tipo_conta_corrente"); }
  void Settipo_conta_corrente(std::string value) { Msg().SetText("tipo_conta_corrente", std::move(value)); }
  bool Storedtipo_conta_corrente() const { return Msg().IsStored("tipo_conta_corrente"); }
  const std::string& codigo_banco() const { return Msg().Text("codigo_banco"); }
  void Setcodigo_banco(std::string value) { Msg().SetText("codigo_banco", std::move(value)); }
  bool Storedcodigo_banco() const { return Msg().IsStored("codigo_banco"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  const std::string& codigo_agencia() const { return Msg().Text("codigo_agencia"); }
  void Setcodigo_agencia(std::string value) { Msg().SetText("codigo_agencia", std::move(value)); }
  bool Storedcodigo_agencia() const { return Msg().IsStored("codigo_agencia"); }
  const std::string& numero_conta_corrente() const { return Msg().Text("numero_conta_corrente"); }
  void Setnumero_conta_corrente(std::string value) { Msg().SetText("numero_conta_corrente", std::move(value)); }
  bool Storednumero_conta_corrente() const { return Msg().IsStored("numero_conta_corrente"); }
  std::optional<std::string> saldo_inicial() const { return Msg().Decimal("saldo_inicial"); }
  void Setsaldo_inicial(std::string digits) { Msg().SetDecimal("saldo_inicial", std::move(digits)); }
  bool Storedsaldo_inicial() const { return Msg().IsStored("saldo_inicial"); }
  const std::string& saldo_data() const { return Msg().Text("saldo_data"); }
  void Setsaldo_data(std::string value) { Msg().SetText("saldo_data", std::move(value)); }
  bool Storedsaldo_data() const { return Msg().IsStored("saldo_data"); }
  std::optional<std::string> valor_limite() const { return Msg().Decimal("valor_limite"); }
  void Setvalor_limite(std::string digits) { Msg().SetDecimal("valor_limite", std::move(digits)); }
  bool Storedvalor_limite() const { return Msg().IsStored("valor_limite"); }
  const std::string& nao_fluxo() const { return Msg().Text("nao_fluxo"); }
  void Setnao_fluxo(std::string value) { Msg().SetText("nao_fluxo", std::move(value)); }
  bool Storednao_fluxo() const { return Msg().IsStored("nao_fluxo"); }
  const std::string& nao_resumo() const { return Msg().Text("nao_resumo"); }
  void Setnao_resumo(std::string value) { Msg().SetText("nao_resumo", std::move(value)); }
  bool Storednao_resumo() const { return Msg().IsStored("nao_resumo"); }
  const std::string& observacao() const { return Msg().Text("observacao"); }
  void Setobservacao(std::string value) { Msg().SetText("observacao", std::move(value)); }
  bool Storedobservacao() const { return Msg().IsStored("observacao"); }
  const std::string& cobr_sn() const { return Msg().Text("cobr_sn"); }
  void Setcobr_sn(std::string value) { Msg().SetText("cobr_sn", std::move(value)); }
  bool Storedcobr_sn() const { return Msg().IsStored("cobr_sn"); }
  std::optional<std::string> per_juros() const { return Msg().Decimal("per_juros"); }
  void Setper_juros(std::string digits) { Msg().SetDecimal("per_juros", std::move(digits)); }
  bool Storedper_juros() const { return Msg().IsStored("per_juros"); }
  std::optional<std::string> per_multa() const { return Msg().Decimal("per_multa"); }
  void Setper_multa(std::string digits) { Msg().SetDecimal("per_multa", std::move(digits)); }
  bool Storedper_multa() const { return Msg().IsStored("per_multa"); }
  const std::string& bol_instr1() const { return Msg().Text("bol_instr1"); }
  void Setbol_instr1(std::string value) { Msg().SetText("bol_instr1", std::move(value)); }
  bool Storedbol_instr1() const { return Msg().IsStored("bol_instr1"); }
  const std::string& bol_instr2() const { return Msg().Text("bol_instr2"); }
  void Setbol_instr2(std::string value) { Msg().SetText("bol_instr2", std::move(value)); }
  bool Storedbol_instr2() const { return Msg().IsStored("bol_instr2"); }
  const std::string& bol_instr3() const { return Msg().Text("bol_instr3"); }
  void Setbol_instr3(std::string value) { Msg().SetText("bol_instr3", std::move(value)); }
  bool Storedbol_instr3() const { return Msg().IsStored("bol_instr3"); }
  const std::string& bol_instr4() const { return Msg().Text("bol_instr4"); }
  void Setbol_instr4(std::string value) { Msg().SetText("bol_instr4", std::move(value)); }
  bool Storedbol_instr4() const { return Msg().IsStored("bol_instr4"); }
  const std::string& bol_sn() const { return Msg().Text("bol_sn"); }
  void Setbol_sn(std::string value) { Msg().SetText("bol_sn", std::move(value)); }
  bool Storedbol_sn() const { return Msg().IsStored("bol_sn"); }
  const std::string& cnab_esp() const { return Msg().Text("cnab_esp"); }
  void Setcnab_esp(std::string value) { Msg().SetText("cnab_esp", std::move(value)); }
  bool Storedcnab_esp() const { return Msg().IsStored("cnab_esp"); }
  const std::string& cobr_esp() const { return Msg().Text("cobr_esp"); }
  void Setcobr_esp(std::string value) { Msg().SetText("cobr_esp", std::move(value)); }
  bool Storedcobr_esp() const { return Msg().IsStored("cobr_esp"); }
  int64_t dias_rcomp() const { return Msg().Int64("dias_rcomp"); }
  void Setdias_rcomp(int64_t value) { Msg().SetInt64("dias_rcomp", value); }
  bool Storeddias_rcomp() const { return Msg().IsStored("dias_rcomp"); }
  const std::string& modalidade() const { return Msg().Text("modalidade"); }
  void Setmodalidade(std::string value) { Msg().SetText("modalidade", std::move(value)); }
  bool Storedmodalidade() const { return Msg().IsStored("modalidade"); }
  const std::string& cancinstr() const { return Msg().Text("cancinstr"); }
  void Setcancinstr(std::string value) { Msg().SetText("cancinstr", std::move(value)); }
  bool Storedcancinstr() const { return Msg().IsStored("cancinstr"); }
  const std::string& pdv_enviar() const { return Msg().Text("pdv_enviar"); }
  void Setpdv_enviar(std::string value) { Msg().SetText("pdv_enviar", std::move(value)); }
  bool Storedpdv_enviar() const { return Msg().IsStored("pdv_enviar"); }
  const std::string& pdv_sincr_analitica() const { return Msg().Text("pdv_sincr_analitica"); }
  void Setpdv_sincr_analitica(std::string value) { Msg().SetText("pdv_sincr_analitica", std::move(value)); }
  bool Storedpdv_sincr_analitica() const { return Msg().IsStored("pdv_sincr_analitica"); }
  int64_t pdv_dias_venc() const { return Msg().Int64("pdv_dias_venc"); }
  void Setpdv_dias_venc(int64_t value) { Msg().SetInt64("pdv_dias_venc", value); }
  bool Storedpdv_dias_venc() const { return Msg().IsStored("pdv_dias_venc"); }
  int64_t pdv_num_parcelas() const { return Msg().Int64("pdv_num_parcelas"); }
  void Setpdv_num_parcelas(int64_t value) { Msg().SetInt64("pdv_num_parcelas", value); }
  bool Storedpdv_num_parcelas() const { return Msg().IsStored("pdv_num_parcelas"); }
  int64_t pdv_tipo_tef() const { return Msg().Int64("pdv_tipo_tef"); }
  void Setpdv_tipo_tef(int64_t value) { Msg().SetInt64("pdv_tipo_tef", value); }
  bool Storedpdv_tipo_tef() const { return Msg().IsStored("pdv_tipo_tef"); }
  int64_t pdv_cod_adm() const { return Msg().Int64("pdv_cod_adm"); }
  void Setpdv_cod_adm(int64_t value) { Msg().SetInt64("pdv_cod_adm", value); }
  bool Storedpdv_cod_adm() const { return Msg().IsStored("pdv_cod_adm"); }
  int64_t pdv_limite_pacelas() const { return Msg().Int64("pdv_limite_pacelas"); }
  void Setpdv_limite_pacelas(int64_t value) { Msg().SetInt64("pdv_limite_pacelas", value); }
  bool Storedpdv_limite_pacelas() const { return Msg().IsStored("pdv_limite_pacelas"); }
  std::optional<std::string> pdv_taxa_loja() const { return Msg().Decimal("pdv_taxa_loja"); }
  void Setpdv_taxa_loja(std::string digits) { Msg().SetDecimal("pdv_taxa_loja", std::move(digits)); }
  bool Storedpdv_taxa_loja() const { return Msg().IsStored("pdv_taxa_loja"); }
  std::optional<std::string> pdv_taxa_adm() const { return Msg().Decimal("pdv_taxa_adm"); }
  void Setpdv_taxa_adm(std::string digits) { Msg().SetDecimal("pdv_taxa_adm", std::move(digits)); }
  bool Storedpdv_taxa_adm() const { return Msg().IsStored("pdv_taxa_adm"); }
  const std::string& pdv_categoria() const { return Msg().Text("pdv_categoria"); }
  void Setpdv_categoria(std::string value) { Msg().SetText("pdv_categoria", std::move(value)); }
  bool Storedpdv_categoria() const { return Msg().IsStored("pdv_categoria"); }
  const std::string& cTipoCartao() const { return Msg().Text("cTipoCartao"); }
  void SetcTipoCartao(std::string value) { Msg().SetText("cTipoCartao", std::move(value)); }
  bool StoredcTipoCartao() const { return Msg().IsStored("cTipoCartao"); }
  const std::string& nome_gerente() const { return Msg().Text("nome_gerente"); }
  void Setnome_gerente(std::string value) { Msg().SetText("nome_gerente", std::move(value)); }
  bool Storednome_gerente() const { return Msg().IsStored("nome_gerente"); }
  const std::string& ddd() const { return Msg().Text("ddd"); }
  void Setddd(std::string value) { Msg().SetText("ddd", std::move(value)); }
  bool Storedddd() const { return Msg().IsStored("ddd"); }
  const std::string& telefone() const { return Msg().Text("telefone"); }
  void Settelefone(std::string value) { Msg().SetText("telefone", std::move(value)); }
  bool Storedtelefone() const { return Msg().IsStored("telefone"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& endereco() const { return Msg().Text("endereco"); }
  void Setendereco(std::string value) { Msg().SetText("endereco", std::move(value)); }
  bool Storedendereco() const { return Msg().IsStored("endereco"); }
  const std::string& numero() const { return Msg().Text("numero"); }
  void Setnumero(std::string value) { Msg().SetText("numero", std::move(value)); }
  bool Storednumero() const { return Msg().IsStored("numero"); }
  const std::string& bairro() const { return Msg().Text("bairro"); }
  void Setbairro(std::string value) { Msg().SetText("bairro", std::move(value)); }
  bool Storedbairro() const { return Msg().IsStored("bairro"); }
  const std::string& complemento() const { return Msg().Text("complemento"); }
  void Setcomplemento(std::string value) { Msg().SetText("complemento", std::move(value)); }
  bool Storedcomplemento() const { return Msg().IsStored("complemento"); }
  const std::string& estado() const { return Msg().Text("estado"); }
  void Setestado(std::string value) { Msg().SetText("estado", std::move(value)); }
  bool Storedestado() const { return Msg().IsStored("estado"); }
  const std::string& cidade() const { return Msg().Text("cidade"); }
  void Setcidade(std::string value) { Msg().SetText("cidade", std::move(value)); }
  bool Storedcidade() const { return Msg().IsStored("cidade"); }
  const std::string& cep() const { return Msg().Text("cep"); }
  void Setcep(std::string value) { Msg().SetText("cep", std::move(value)); }
  bool Storedcep() const { return Msg().IsStored("cep"); }
  const std::string& codigo_pais() const { return Msg().Text("codigo_pais"); }
  void Setcodigo_pais(std::string value) { Msg().SetText("codigo_pais", std::move(value)); }
  bool Storedcodigo_pais() const { return Msg().IsStored("codigo_pais"); }
  const std::string& data_inc() const { return Msg().Text("data_inc"); }
  void Setdata_inc(std::string value) { Msg().SetText("data_inc", std::move(value)); }
  bool Storeddata_inc() const { return Msg().IsStored("data_inc"); }
  const std::string& hora_inc() const { return Msg().Text("hora_inc"); }
  void Sethora_inc(std::string value) { Msg().SetText("hora_inc", std::move(value)); }
  bool Storedhora_inc() const { return Msg().IsStored("hora_inc"); }
  const std::string& user_inc() const { return Msg().Text("user_inc"); }
  void Setuser_inc(std::string value) { Msg().SetText("user_inc", std::move(value)); }
  bool Storeduser_inc() const { return Msg().IsStored("user_inc"); }
  const std::string& data_alt() const { return Msg().Text("data_alt"); }
  void Setdata_alt(std::string value) { Msg().SetText("data_alt", std::move(value)); }
  bool Storeddata_alt() const { return Msg().IsStored("data_alt"); }
  const std::string& hora_alt() const { return Msg().Text("hora_alt"); }
  void Sethora_alt(std::string value) { Msg().SetText("hora_alt", std::move(value)); }
  bool Storedhora_alt() const { return Msg().IsStored("hora_alt"); }
  const std::string& user_alt() const { return Msg().Text("user_alt"); }
  void Setuser_alt(std::string value) { Msg().SetText("user_alt", std::move(value)); }
  bool Storeduser_alt() const { return Msg().IsStored("user_alt"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
};

class conta_corrente_lista : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_corrente_lista";
  // A new object, owned by this wrapper.
  conta_corrente_lista() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_corrente_lista(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_corrente_lista(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodCCInt() const { return Msg().Text("cCodCCInt"); }
  void SetcCodCCInt(std::string value) { Msg().SetText("cCodCCInt", std::move(value)); }
  bool StoredcCodCCInt() const { return Msg().IsStored("cCodCCInt"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  const std::string& codigo_banco() const { return Msg().Text("codigo_banco"); }
  void Setcodigo_banco(std::string value) { Msg().SetText("codigo_banco", std::move(value)); }
  bool Storedcodigo_banco() const { return Msg().IsStored("codigo_banco"); }
  const std::string& codigo_agencia() const { return Msg().Text("codigo_agencia"); }
  void Setcodigo_agencia(std::string value) { Msg().SetText("codigo_agencia", std::move(value)); }
  bool Storedcodigo_agencia() const { return Msg().IsStored("codigo_agencia"); }
  const std::string& conta_corrente() const { return Msg().Text("conta_corrente"); }
  void Setconta_corrente(std::string value) { Msg().SetText("conta_corrente", std::move(value)); }
  bool Storedconta_corrente() const { return Msg().IsStored("conta_corrente"); }
  const std::string& nome_gerente() const { return Msg().Text("nome_gerente"); }
  void Setnome_gerente(std::string value) { Msg().SetText("nome_gerente", std::move(value)); }
  bool Storednome_gerente() const { return Msg().IsStored("nome_gerente"); }
  const std::string& tipo() const { return Msg().Text("tipo"); }
  void Settipo(std::string value) { Msg().SetText("tipo", std::move(value)); }
  bool Storedtipo() const { return Msg().IsStored("tipo"); }
  const std::string& tipo_comunicacao() const { return Msg().Text("tipo_comunicacao"); }
  void Settipo_comunicacao(std::string value) { Msg().SetText("tipo_comunicacao", std::move(value)); }
  bool Storedtipo_comunicacao() const { return Msg().IsStored("tipo_comunicacao"); }
  const std::string& cSincrAnalitica() const { return Msg().Text("cSincrAnalitica"); }
  void SetcSincrAnalitica(std::string value) { Msg().SetText("cSincrAnalitica", std::move(value)); }
  bool StoredcSincrAnalitica() const { return Msg().IsStored("cSincrAnalitica"); }
  int64_t nTpTef() const { return Msg().Int64("nTpTef"); }
  void SetnTpTef(int64_t value) { Msg().SetInt64("nTpTef", value); }
  bool StorednTpTef() const { return Msg().IsStored("nTpTef"); }
  std::optional<std::string> nTaxaAdm() const { return Msg().Decimal("nTaxaAdm"); }
  void SetnTaxaAdm(std::string digits) { Msg().SetDecimal("nTaxaAdm", std::move(digits)); }
  bool StorednTaxaAdm() const { return Msg().IsStored("nTaxaAdm"); }
  int64_t nDiasVenc() const { return Msg().Int64("nDiasVenc"); }
  void SetnDiasVenc(int64_t value) { Msg().SetInt64("nDiasVenc", value); }
  bool StorednDiasVenc() const { return Msg().IsStored("nDiasVenc"); }
  int64_t nNumParc() const { return Msg().Int64("nNumParc"); }
  void SetnNumParc(int64_t value) { Msg().SetInt64("nNumParc", value); }
  bool StorednNumParc() const { return Msg().IsStored("nNumParc"); }
  int64_t nCodAdm() const { return Msg().Int64("nCodAdm"); }
  void SetnCodAdm(int64_t value) { Msg().SetInt64("nCodAdm", value); }
  bool StorednCodAdm() const { return Msg().IsStored("nCodAdm"); }
  const std::string& cUtilPDV() const { return Msg().Text("cUtilPDV"); }
  void SetcUtilPDV(std::string value) { Msg().SetText("cUtilPDV", std::move(value)); }
  bool StoredcUtilPDV() const { return Msg().IsStored("cUtilPDV"); }
  const std::string& cCategoria() const { return Msg().Text("cCategoria"); }
  void SetcCategoria(std::string value) { Msg().SetText("cCategoria", std::move(value)); }
  bool StoredcCategoria() const { return Msg().IsStored("cCategoria"); }
  const std::string& cModalidade() const { return Msg().Text("cModalidade"); }
  void SetcModalidade(std::string value) { Msg().SetText("cModalidade", std::move(value)); }
  bool StoredcModalidade() const { return Msg().IsStored("cModalidade"); }
  std::optional<std::string> saldo_inicial() const { return Msg().Decimal("saldo_inicial"); }
  void Setsaldo_inicial(std::string digits) { Msg().SetDecimal("saldo_inicial", std::move(digits)); }
  bool Storedsaldo_inicial() const { return Msg().IsStored("saldo_inicial"); }
  const std::string& saldo_data() const { return Msg().Text("saldo_data"); }
  void Setsaldo_data(std::string value) { Msg().SetText("saldo_data", std::move(value)); }
  bool Storedsaldo_data() const { return Msg().IsStored("saldo_data"); }
  std::optional<std::string> valor_limite() const { return Msg().Decimal("valor_limite"); }
  void Setvalor_limite(std::string digits) { Msg().SetDecimal("valor_limite", std::move(digits)); }
  bool Storedvalor_limite() const { return Msg().IsStored("valor_limite"); }
  const std::string& cTipoCartao() const { return Msg().Text("cTipoCartao"); }
  void SetcTipoCartao(std::string value) { Msg().SetText("cTipoCartao", std::move(value)); }
  bool StoredcTipoCartao() const { return Msg().IsStored("cTipoCartao"); }
};

class fin_conta_corrente_chave : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_chave";
  // A new object, owned by this wrapper.
  fin_conta_corrente_chave() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_chave(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_chave(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodCCInt() const { return Msg().Text("cCodCCInt"); }
  void SetcCodCCInt(std::string value) { Msg().SetText("cCodCCInt", std::move(value)); }
  bool StoredcCodCCInt() const { return Msg().IsStored("cCodCCInt"); }
};

class fin_conta_corrente_cadastro_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_cadastro_response";
  // A new object, owned by this wrapper.
  fin_conta_corrente_cadastro_response() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_cadastro_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_cadastro_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodCCInt() const { return Msg().Text("cCodCCInt"); }
  void SetcCodCCInt(std::string value) { Msg().SetText("cCodCCInt", std::move(value)); }
  bool StoredcCodCCInt() const { return Msg().IsStored("cCodCCInt"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class fin_conta_corrente_lote_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_lote_request";
  // A new object, owned by this wrapper.
  fin_conta_corrente_lote_request() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_lote_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_lote_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  bool Storedlote() const { return Msg().IsStored("lote"); }
  std::vector<::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro> fin_conta_corrente_cadastro() const;
  ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro Addfin_conta_corrente_cadastro();
  void Setfin_conta_corrente_cadastro() { Msg().SetList("fin_conta_corrente_cadastro"); }
};

class fin_conta_corrente_lote_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_lote_response";
  // A new object, owned by this wrapper.
  fin_conta_corrente_lote_response() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_lote_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_lote_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  bool Storedlote() const { return Msg().IsStored("lote"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class fin_conta_corrente_listar_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_listar_request";
  // A new object, owned by this wrapper.
  fin_conta_corrente_listar_request() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_listar_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_listar_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codigo_integracao() const { return Msg().Text("codigo_integracao"); }
  void Setcodigo_integracao(std::string value) { Msg().SetText("codigo_integracao", std::move(value)); }
  bool Storedcodigo_integracao() const { return Msg().IsStored("codigo_integracao"); }
  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t registros_por_pagina() const { return Msg().Int64("registros_por_pagina"); }
  void Setregistros_por_pagina(int64_t value) { Msg().SetInt64("registros_por_pagina", value); }
  const std::string& apenas_importado_api() const { return Msg().Text("apenas_importado_api"); }
  void Setapenas_importado_api(std::string value) { Msg().SetText("apenas_importado_api", std::move(value)); }
  bool Storedapenas_importado_api() const { return Msg().IsStored("apenas_importado_api"); }
  const std::string& ordenar_por() const { return Msg().Text("ordenar_por"); }
  void Setordenar_por(std::string value) { Msg().SetText("ordenar_por", std::move(value)); }
  bool Storedordenar_por() const { return Msg().IsStored("ordenar_por"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
};

class fin_conta_corrente_pesquisar : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_pesquisar";
  // A new object, owned by this wrapper.
  fin_conta_corrente_pesquisar() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_pesquisar(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_pesquisar(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codigo_integracao() const { return Msg().Text("codigo_integracao"); }
  void Setcodigo_integracao(std::string value) { Msg().SetText("codigo_integracao", std::move(value)); }
  bool Storedcodigo_integracao() const { return Msg().IsStored("codigo_integracao"); }
  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t registros_por_pagina() const { return Msg().Int64("registros_por_pagina"); }
  void Setregistros_por_pagina(int64_t value) { Msg().SetInt64("registros_por_pagina", value); }
  const std::string& apenas_importado_api() const { return Msg().Text("apenas_importado_api"); }
  void Setapenas_importado_api(std::string value) { Msg().SetText("apenas_importado_api", std::move(value)); }
  bool Storedapenas_importado_api() const { return Msg().IsStored("apenas_importado_api"); }
  const std::string& ordenar_por() const { return Msg().Text("ordenar_por"); }
  void Setordenar_por(std::string value) { Msg().SetText("ordenar_por", std::move(value)); }
  bool Storedordenar_por() const { return Msg().IsStored("ordenar_por"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
};

class fin_conta_corrente_resumo_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_resumo_request";
  // A new object, owned by this wrapper.
  fin_conta_corrente_resumo_request() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_resumo_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_resumo_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codigo_integracao() const { return Msg().Text("codigo_integracao"); }
  void Setcodigo_integracao(std::string value) { Msg().SetText("codigo_integracao", std::move(value)); }
  bool Storedcodigo_integracao() const { return Msg().IsStored("codigo_integracao"); }
  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t registros_por_pagina() const { return Msg().Int64("registros_por_pagina"); }
  void Setregistros_por_pagina(int64_t value) { Msg().SetInt64("registros_por_pagina", value); }
  const std::string& apenas_importado_api() const { return Msg().Text("apenas_importado_api"); }
  void Setapenas_importado_api(std::string value) { Msg().SetText("apenas_importado_api", std::move(value)); }
  bool Storedapenas_importado_api() const { return Msg().IsStored("apenas_importado_api"); }
  const std::string& ordenar_por() const { return Msg().Text("ordenar_por"); }
  void Setordenar_por(std::string value) { Msg().SetText("ordenar_por", std::move(value)); }
  bool Storedordenar_por() const { return Msg().IsStored("ordenar_por"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
};

class fin_conta_corrente_listar_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_listar_response";
  // A new object, owned by this wrapper.
  fin_conta_corrente_listar_response() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_listar_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_listar_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes> ListarContasCorrentes() const;
  ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes AddListarContasCorrentes();
  void SetListarContasCorrentes() { Msg().SetList("ListarContasCorrentes"); }
};

class fin_conta_corrente_pesquisar_resposta : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_pesquisar_resposta";
  // A new object, owned by this wrapper.
  fin_conta_corrente_pesquisar_resposta() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_pesquisar_resposta(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_pesquisar_resposta(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista> conta_corrente_lista() const;
  ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista Addconta_corrente_lista();
  void Setconta_corrente_lista() { Msg().SetList("conta_corrente_lista"); }
};

class fin_conta_corrente_resumo_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fin_conta_corrente_resumo_response";
  // A new object, owned by this wrapper.
  fin_conta_corrente_resumo_response() : TypedMessage(ContaCorrenteCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fin_conta_corrente_resumo_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fin_conta_corrente_resumo_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista> conta_corrente_lista() const;
  ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista Addconta_corrente_lista();
  void Setconta_corrente_lista() { Msg().SetList("conta_corrente_lista"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro> fin_conta_corrente_lote_request::fin_conta_corrente_cadastro() const { return Items<::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro>("fin_conta_corrente_cadastro"); }
inline ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro fin_conta_corrente_lote_request::Addfin_conta_corrente_cadastro() { return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro(Msg().AddItem("fin_conta_corrente_cadastro")); }
inline std::vector<::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes> fin_conta_corrente_listar_response::ListarContasCorrentes() const { return Items<::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes>("ListarContasCorrentes"); }
inline ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes fin_conta_corrente_listar_response::AddListarContasCorrentes() { return ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes(Msg().AddItem("ListarContasCorrentes")); }
inline std::vector<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista> fin_conta_corrente_pesquisar_resposta::conta_corrente_lista() const { return Items<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista>("conta_corrente_lista"); }
inline ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista fin_conta_corrente_pesquisar_resposta::Addconta_corrente_lista() { return ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista(Msg().AddItem("conta_corrente_lista")); }
inline std::vector<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista> fin_conta_corrente_resumo_response::conta_corrente_lista() const { return Items<::shared::omie::ContaCorrenteCadastro::conta_corrente_lista>("conta_corrente_lista"); }
inline ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista fin_conta_corrente_resumo_response::Addconta_corrente_lista() { return ::shared::omie::ContaCorrenteCadastro::conta_corrente_lista(Msg().AddItem("conta_corrente_lista")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response IncluirContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response(client.Call(ContaCorrenteCadastroPort(), "IncluirContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response AlterarContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response(client.Call(ContaCorrenteCadastroPort(), "AlterarContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response ExcluirContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response(client.Call(ContaCorrenteCadastroPort(), "ExcluirContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes ConsultarContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes(client.Call(ContaCorrenteCadastroPort(), "ConsultarContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_pesquisar_resposta PesquisarContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_pesquisar& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_pesquisar_resposta(client.Call(ContaCorrenteCadastroPort(), "PesquisarContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response UpsertContaCorrente(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::ListarContasCorrentes& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_cadastro_response(client.Call(ContaCorrenteCadastroPort(), "UpsertContaCorrente", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_lote_response UpsertContaCorrentePorLote(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_lote_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_lote_response(client.Call(ContaCorrenteCadastroPort(), "UpsertContaCorrentePorLote", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_listar_response ListarContasCorrentes(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_listar_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_listar_response(client.Call(ContaCorrenteCadastroPort(), "ListarContasCorrentes", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_resumo_response ListarResumoContasCorrentes(OmieSoapClient& client, const ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_resumo_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteCadastro::fin_conta_corrente_resumo_response(client.Call(ContaCorrenteCadastroPort(), "ListarResumoContasCorrentes", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ContaCorrenteCadastro
