// Typed access to the messages of the ClientesCadastro port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ClientesCadastro {

class info;
class clientes_cadastro;
class recomendacoes;
class tags;
class clientes_cadastro_chave;
class clientes_cadastro_resumido;
class clientesFiltro;
class clientes_list_request;
class clientesPorCodigo;
class clientes_list_response;
class clientes_listfull_response;
class clientes_lote_request;
class clientes_lote_response;
class clientes_status;

class info : public TypedMessage {
 public:
  static constexpr const char* kClassName = "info";
  // A new object, owned by this wrapper.
  info() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit info(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit info(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& dInc() const { return Msg().Text("dInc"); }
  void SetdInc(std::string value) { Msg().SetText("dInc", std::move(value)); }
  bool StoreddInc() const { return Msg().IsStored("dInc"); }
  const std::string& hInc() const { return Msg().Text("hInc"); }
  void SethInc(std::string value) { Msg().SetText("hInc", std::move(value)); }
  bool StoredhInc() const { return Msg().IsStored("hInc"); }
  const std::string& uInc() const { return Msg().Text("uInc"); }
  void SetuInc(std::string value) { Msg().SetText("uInc", std::move(value)); }
  bool StoreduInc() const { return Msg().IsStored("uInc"); }
  const std::string& dAlt() const { return Msg().Text("dAlt"); }
  void SetdAlt(std::string value) { Msg().SetText("dAlt", std::move(value)); }
  bool StoreddAlt() const { return Msg().IsStored("dAlt"); }
  const std::string& hAlt() const { return Msg().Text("hAlt"); }
  void SethAlt(std::string value) { Msg().SetText("hAlt", std::move(value)); }
  bool StoredhAlt() const { return Msg().IsStored("hAlt"); }
  const std::string& uAlt() const { return Msg().Text("uAlt"); }
  void SetuAlt(std::string value) { Msg().SetText("uAlt", std::move(value)); }
  bool StoreduAlt() const { return Msg().IsStored("uAlt"); }
  const std::string& cImpAPI() const { return Msg().Text("cImpAPI"); }
  void SetcImpAPI(std::string value) { Msg().SetText("cImpAPI", std::move(value)); }
  bool StoredcImpAPI() const { return Msg().IsStored("cImpAPI"); }
};

class clientes_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_cadastro";
  // A new object, owned by this wrapper.
  clientes_cadastro() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente_omie() const { return Msg().Int64("codigo_cliente_omie"); }
  void Setcodigo_cliente_omie(int64_t value) { Msg().SetInt64("codigo_cliente_omie", value); }
  bool Storedcodigo_cliente_omie() const { return Msg().IsStored("codigo_cliente_omie"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
  const std::string& razao_social() const { return Msg().Text("razao_social"); }
  void Setrazao_social(std::string value) { Msg().SetText("razao_social", std::move(value)); }
  bool Storedrazao_social() const { return Msg().IsStored("razao_social"); }
  const std::string& cnpj_cpf() const { return Msg().Text("cnpj_cpf"); }
  void Setcnpj_cpf(std::string value) { Msg().SetText("cnpj_cpf", std::move(value)); }
  bool Storedcnpj_cpf() const { return Msg().IsStored("cnpj_cpf"); }
  const std::string& nome_fantasia() const { return Msg().Text("nome_fantasia"); }
  void Setnome_fantasia(std::string value) { Msg().SetText("nome_fantasia", std::move(value)); }
  bool Storednome_fantasia() const { return Msg().IsStored("nome_fantasia"); }
  const std::string& telefone1_ddd() const { return Msg().Text("telefone1_ddd"); }
  void Settelefone1_ddd(std::string value) { Msg().SetText("telefone1_ddd", std::move(value)); }
  bool Storedtelefone1_ddd() const { return Msg().IsStored("telefone1_ddd"); }
  const std::string& telefone1_numero() const { return Msg().Text("telefone1_numero"); }
  void Settelefone1_numero(std::string value) { Msg().SetText("telefone1_numero", std::move(value)); }
  bool Storedtelefone1_numero() const { return Msg().IsStored("telefone1_numero"); }
  const std::string& contato() const { return Msg().Text("contato"); }
  void Setcontato(std::string value) { Msg().SetText("contato", std::move(value)); }
  bool Storedcontato() const { return Msg().IsStored("contato"); }
  const std::string& endereco() const { return Msg().Text("endereco"); }
  void Setendereco(std::string value) { Msg().SetText("endereco", std::move(value)); }
  bool Storedendereco() const { return Msg().IsStored("endereco"); }
  const std::string& endereco_numero() const { return Msg().Text("endereco_numero"); }
  void Setendereco_numero(std::string value) { Msg().SetText("endereco_numero", std::move(value)); }
  bool Storedendereco_numero() const { return Msg().IsStored("endereco_numero"); }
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
  const std::string& telefone2_ddd() const { return Msg().Text("telefone2_ddd"); }
  void Settelefone2_ddd(std::string value) { Msg().SetText("telefone2_ddd", std::move(value)); }
  bool Storedtelefone2_ddd() const { return Msg().IsStored("telefone2_ddd"); }
  const std::string& telefone2_numero() const { return Msg().Text("telefone2_numero"); }
  void Settelefone2_numero(std::string value) { Msg().SetText("telefone2_numero", std::move(value)); }
  bool Storedtelefone2_numero() const { return Msg().IsStored("telefone2_numero"); }
  const std::string& fax_ddd() const { return Msg().Text("fax_ddd"); }
  void Setfax_ddd(std::string value) { Msg().SetText("fax_ddd", std::move(value)); }
  bool Storedfax_ddd() const { return Msg().IsStored("fax_ddd"); }
  const std::string& fax_numero() const { return Msg().Text("fax_numero"); }
  void Setfax_numero(std::string value) { Msg().SetText("fax_numero", std::move(value)); }
  bool Storedfax_numero() const { return Msg().IsStored("fax_numero"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& homepage() const { return Msg().Text("homepage"); }
  void Sethomepage(std::string value) { Msg().SetText("homepage", std::move(value)); }
  bool Storedhomepage() const { return Msg().IsStored("homepage"); }
  const std::string& inscricao_estadual() const { return Msg().Text("inscricao_estadual"); }
  void Setinscricao_estadual(std::string value) { Msg().SetText("inscricao_estadual", std::move(value)); }
  bool Storedinscricao_estadual() const { return Msg().IsStored("inscricao_estadual"); }
  const std::string& inscricao_municipal() const { return Msg().Text("inscricao_municipal"); }
  void Setinscricao_municipal(std::string value) { Msg().SetText("inscricao_municipal", std::move(value)); }
  bool Storedinscricao_municipal() const { return Msg().IsStored("inscricao_municipal"); }
  const std::string& inscricao_suframa() const { return Msg().Text("inscricao_suframa"); }
  void Setinscricao_suframa(std::string value) { Msg().SetText("inscricao_suframa", std::move(value)); }
  bool Storedinscricao_suframa() const { return Msg().IsStored("inscricao_suframa"); }
  const std::string& optante_simples_nacional() const { return Msg().Text("optante_simples_nacional"); }
  void Setoptante_simples_nacional(std::string value) { Msg().SetText("optante_simples_nacional", std::move(value)); }
  bool Storedoptante_simples_nacional() const { return Msg().IsStored("optante_simples_nacional"); }
  const std::string& tipo_atividade() const { return Msg().Text("tipo_atividade"); }
  void Settipo_atividade(std::string value) { Msg().SetText("tipo_atividade", std::move(value)); }
  bool Storedtipo_atividade() const { return Msg().IsStored("tipo_atividade"); }
  const std::string& cnae() const { return Msg().Text("cnae"); }
  void Setcnae(std::string value) { Msg().SetText("cnae", std::move(value)); }
  bool Storedcnae() const { return Msg().IsStored("cnae"); }
  const std::string& produtor_rural() const { return Msg().Text("produtor_rural"); }
  void Setprodutor_rural(std::string value) { Msg().SetText("produtor_rural", std::move(value)); }
  bool Storedprodutor_rural() const { return Msg().IsStored("produtor_rural"); }
  const std::string& contribuinte() const { return Msg().Text("contribuinte"); }
  void Setcontribuinte(std::string value) { Msg().SetText("contribuinte", std::move(value)); }
  bool Storedcontribuinte() const { return Msg().IsStored("contribuinte"); }
  const std::string& observacao() const { return Msg().Text("observacao"); }
  void Setobservacao(std::string value) { Msg().SetText("observacao", std::move(value)); }
  bool Storedobservacao() const { return Msg().IsStored("observacao"); }
  const std::string& recomendacao_atraso() const { return Msg().Text("recomendacao_atraso"); }
  void Setrecomendacao_atraso(std::string value) { Msg().SetText("recomendacao_atraso", std::move(value)); }
  bool Storedrecomendacao_atraso() const { return Msg().IsStored("recomendacao_atraso"); }
  std::vector<::shared::omie::ClientesCadastro::tags> tags() const;
  ::shared::omie::ClientesCadastro::tags Addtags();
  void Settags() { Msg().SetList("tags"); }
  bool Storedtags() const { return Msg().IsStored("tags"); }
  std::optional<::shared::omie::ClientesCadastro::info> info() const;
  ::shared::omie::ClientesCadastro::info Newinfo();
  bool Storedinfo() const { return Msg().IsStored("info"); }
  const std::string& pessoa_fisica() const { return Msg().Text("pessoa_fisica"); }
  void Setpessoa_fisica(std::string value) { Msg().SetText("pessoa_fisica", std::move(value)); }
  bool Storedpessoa_fisica() const { return Msg().IsStored("pessoa_fisica"); }
  const std::string& exterior() const { return Msg().Text("exterior"); }
  void Setexterior(std::string value) { Msg().SetText("exterior", std::move(value)); }
  bool Storedexterior() const { return Msg().IsStored("exterior"); }
  const std::string& logradouro() const { return Msg().Text("logradouro"); }
  void Setlogradouro(std::string value) { Msg().SetText("logradouro", std::move(value)); }
  bool Storedlogradouro() const { return Msg().IsStored("logradouro"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
  const std::string& cidade_ibge() const { return Msg().Text("cidade_ibge"); }
  void Setcidade_ibge(std::string value) { Msg().SetText("cidade_ibge", std::move(value)); }
  bool Storedcidade_ibge() const { return Msg().IsStored("cidade_ibge"); }
  std::optional<std::string> valor_limite_credito() const { return Msg().Decimal("valor_limite_credito"); }
  void Setvalor_limite_credito(std::string digits) { Msg().SetDecimal("valor_limite_credito", std::move(digits)); }
  bool Storedvalor_limite_credito() const { return Msg().IsStored("valor_limite_credito"); }
  const std::string& bloquear_faturamento() const { return Msg().Text("bloquear_faturamento"); }
  void Setbloquear_faturamento(std::string value) { Msg().SetText("bloquear_faturamento", std::move(value)); }
  bool Storedbloquear_faturamento() const { return Msg().IsStored("bloquear_faturamento"); }
  std::optional<::shared::omie::ClientesCadastro::recomendacoes> recomendacoes() const;
  ::shared::omie::ClientesCadastro::recomendacoes Newrecomendacoes();
  bool Storedrecomendacoes() const { return Msg().IsStored("recomendacoes"); }
};

class recomendacoes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "recomendacoes";
  // A new object, owned by this wrapper.
  recomendacoes() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit recomendacoes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit recomendacoes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& numero_parcelas() const { return Msg().Text("numero_parcelas"); }
  void Setnumero_parcelas(std::string value) { Msg().SetText("numero_parcelas", std::move(value)); }
  bool Storednumero_parcelas() const { return Msg().IsStored("numero_parcelas"); }
  int64_t codigo_vendedor() const { return Msg().Int64("codigo_vendedor"); }
  void Setcodigo_vendedor(int64_t value) { Msg().SetInt64("codigo_vendedor", value); }
  bool Storedcodigo_vendedor() const { return Msg().IsStored("codigo_vendedor"); }
  const std::string& email_fatura() const { return Msg().Text("email_fatura"); }
  void Setemail_fatura(std::string value) { Msg().SetText("email_fatura", std::move(value)); }
  bool Storedemail_fatura() const { return Msg().IsStored("email_fatura"); }
  const std::string& gerar_boletos() const { return Msg().Text("gerar_boletos"); }
  void Setgerar_boletos(std::string value) { Msg().SetText("gerar_boletos", std::move(value)); }
  bool Storedgerar_boletos() const { return Msg().IsStored("gerar_boletos"); }
};

class tags : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tags";
  // A new object, owned by this wrapper.
  tags() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tags(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tags(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& tag() const { return Msg().Text("tag"); }
  void Settag(std::string value) { Msg().SetText("tag", std::move(value)); }
};

class clientes_cadastro_chave : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_cadastro_chave";
  // A new object, owned by this wrapper.
  clientes_cadastro_chave() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_cadastro_chave(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_cadastro_chave(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente_omie() const { return Msg().Int64("codigo_cliente_omie"); }
  void Setcodigo_cliente_omie(int64_t value) { Msg().SetInt64("codigo_cliente_omie", value); }
  bool Storedcodigo_cliente_omie() const { return Msg().IsStored("codigo_cliente_omie"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
};

class clientes_cadastro_resumido : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_cadastro_resumido";
  // A new object, owned by this wrapper.
  clientes_cadastro_resumido() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_cadastro_resumido(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_cadastro_resumido(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente() const { return Msg().Int64("codigo_cliente"); }
  void Setcodigo_cliente(int64_t value) { Msg().SetInt64("codigo_cliente", value); }
  bool Storedcodigo_cliente() const { return Msg().IsStored("codigo_cliente"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
  const std::string& razao_social() const { return Msg().Text("razao_social"); }
  void Setrazao_social(std::string value) { Msg().SetText("razao_social", std::move(value)); }
  bool Storedrazao_social() const { return Msg().IsStored("razao_social"); }
  const std::string& nome_fantasia() const { return Msg().Text("nome_fantasia"); }
  void Setnome_fantasia(std::string value) { Msg().SetText("nome_fantasia", std::move(value)); }
  bool Storednome_fantasia() const { return Msg().IsStored("nome_fantasia"); }
  const std::string& cnpj_cpf() const { return Msg().Text("cnpj_cpf"); }
  void Setcnpj_cpf(std::string value) { Msg().SetText("cnpj_cpf", std::move(value)); }
  bool Storedcnpj_cpf() const { return Msg().IsStored("cnpj_cpf"); }
};

class clientesFiltro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientesFiltro";
  // A new object, owned by this wrapper.
  clientesFiltro() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientesFiltro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientesFiltro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente_omie() const { return Msg().Int64("codigo_cliente_omie"); }
  void Setcodigo_cliente_omie(int64_t value) { Msg().SetInt64("codigo_cliente_omie", value); }
  bool Storedcodigo_cliente_omie() const { return Msg().IsStored("codigo_cliente_omie"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
  const std::string& cnpj_cpf() const { return Msg().Text("cnpj_cpf"); }
  void Setcnpj_cpf(std::string value) { Msg().SetText("cnpj_cpf", std::move(value)); }
  bool Storedcnpj_cpf() const { return Msg().IsStored("cnpj_cpf"); }
  const std::string& razao_social() const { return Msg().Text("razao_social"); }
  void Setrazao_social(std::string value) { Msg().SetText("razao_social", std::move(value)); }
  bool Storedrazao_social() const { return Msg().IsStored("razao_social"); }
  const std::string& nome_fantasia() const { return Msg().Text("nome_fantasia"); }
  void Setnome_fantasia(std::string value) { Msg().SetText("nome_fantasia", std::move(value)); }
  bool Storednome_fantasia() const { return Msg().IsStored("nome_fantasia"); }
  const std::string& endereco() const { return Msg().Text("endereco"); }
  void Setendereco(std::string value) { Msg().SetText("endereco", std::move(value)); }
  bool Storedendereco() const { return Msg().IsStored("endereco"); }
  const std::string& bairro() const { return Msg().Text("bairro"); }
  void Setbairro(std::string value) { Msg().SetText("bairro", std::move(value)); }
  bool Storedbairro() const { return Msg().IsStored("bairro"); }
  const std::string& cidade() const { return Msg().Text("cidade"); }
  void Setcidade(std::string value) { Msg().SetText("cidade", std::move(value)); }
  bool Storedcidade() const { return Msg().IsStored("cidade"); }
  const std::string& estado() const { return Msg().Text("estado"); }
  void Setestado(std::string value) { Msg().SetText("estado", std::move(value)); }
  bool Storedestado() const { return Msg().IsStored("estado"); }
  const std::string& cep() const { return Msg().Text("cep"); }
  void Setcep(std::string value) { Msg().SetText("cep", std::move(value)); }
  bool Storedcep() const { return Msg().IsStored("cep"); }
  const std::string& contato() const { return Msg().Text("contato"); }
  void Setcontato(std::string value) { Msg().SetText("contato", std::move(value)); }
  bool Storedcontato() const { return Msg().IsStored("contato"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& homepage() const { return Msg().Text("homepage"); }
  void Sethomepage(std::string value) { Msg().SetText("homepage", std::move(value)); }
  bool Storedhomepage() const { return Msg().IsStored("homepage"); }
  const std::string& inscricao_municipal() const { return Msg().Text("inscricao_municipal"); }
  void Setinscricao_municipal(std::string value) { Msg().SetText("inscricao_municipal", std::move(value)); }
  bool Storedinscricao_municipal() const { return Msg().IsStored("inscricao_municipal"); }
  const std::string& inscricao_estadual() const { return Msg().Text("inscricao_estadual"); }
  void Setinscricao_estadual(std::string value) { Msg().SetText("inscricao_estadual", std::move(value)); }
  bool Storedinscricao_estadual() const { return Msg().IsStored("inscricao_estadual"); }
  const std::string& inscricao_suframa() const { return Msg().Text("inscricao_suframa"); }
  void Setinscricao_suframa(std::string value) { Msg().SetText("inscricao_suframa", std::move(value)); }
  bool Storedinscricao_suframa() const { return Msg().IsStored("inscricao_suframa"); }
  const std::string& pessoa_fisica() const { return Msg().Text("pessoa_fisica"); }
  void Setpessoa_fisica(std::string value) { Msg().SetText("pessoa_fisica", std::move(value)); }
  bool Storedpessoa_fisica() const { return Msg().IsStored("pessoa_fisica"); }
  const std::string& optante_simples_nacional() const { return Msg().Text("optante_simples_nacional"); }
  void Setoptante_simples_nacional(std::string value) { Msg().SetText("optante_simples_nacional", std::move(value)); }
  bool Storedoptante_simples_nacional() const { return Msg().IsStored("optante_simples_nacional"); }
};

class clientes_list_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_list_request";
  // A new object, owned by this wrapper.
  clientes_list_request() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_list_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_list_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& ordem_decrescente() const { return Msg().Text("ordem_decrescente"); }
  void Setordem_decrescente(std::string value) { Msg().SetText("ordem_decrescente", std::move(value)); }
  bool Storedordem_decrescente() const { return Msg().IsStored("ordem_decrescente"); }
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_por_hora_de() const { return Msg().Text("filtrar_por_hora_de"); }
  void Setfiltrar_por_hora_de(std::string value) { Msg().SetText("filtrar_por_hora_de", std::move(value)); }
  bool Storedfiltrar_por_hora_de() const { return Msg().IsStored("filtrar_por_hora_de"); }
  const std::string& filtrar_por_hora_ate() const { return Msg().Text("filtrar_por_hora_ate"); }
  void Setfiltrar_por_hora_ate(std::string value) { Msg().SetText("filtrar_por_hora_ate", std::move(value)); }
  bool Storedfiltrar_por_hora_ate() const { return Msg().IsStored("filtrar_por_hora_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
  std::optional<::shared::omie::ClientesCadastro::clientesFiltro> clientesFiltro() const;
  ::shared::omie::ClientesCadastro::clientesFiltro NewclientesFiltro();
  std::vector<::shared::omie::ClientesCadastro::clientesPorCodigo> clientesPorCodigo() const;
  ::shared::omie::ClientesCadastro::clientesPorCodigo AddclientesPorCodigo();
  void SetclientesPorCodigo() { Msg().SetList("clientesPorCodigo"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
};

class clientesPorCodigo : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientesPorCodigo";
  // A new object, owned by this wrapper.
  clientesPorCodigo() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientesPorCodigo(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientesPorCodigo(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente_omie() const { return Msg().Int64("codigo_cliente_omie"); }
  void Setcodigo_cliente_omie(int64_t value) { Msg().SetInt64("codigo_cliente_omie", value); }
  bool Storedcodigo_cliente_omie() const { return Msg().IsStored("codigo_cliente_omie"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
};

class clientes_list_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_list_response";
  // A new object, owned by this wrapper.
  clientes_list_response() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_list_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_list_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ClientesCadastro::clientes_cadastro_resumido> clientes_cadastro_resumido() const;
  ::shared::omie::ClientesCadastro::clientes_cadastro_resumido Addclientes_cadastro_resumido();
  void Setclientes_cadastro_resumido() { Msg().SetList("clientes_cadastro_resumido"); }
};

class clientes_listfull_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_listfull_response";
  // A new object, owned by this wrapper.
  clientes_listfull_response() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_listfull_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_listfull_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ClientesCadastro::clientes_cadastro> clientes_cadastro() const;
  ::shared::omie::ClientesCadastro::clientes_cadastro Addclientes_cadastro();
  void Setclientes_cadastro() { Msg().SetList("clientes_cadastro"); }
};

class clientes_lote_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_lote_request";
  // A new object, owned by this wrapper.
  clientes_lote_request() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_lote_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_lote_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  std::vector<::shared::omie::ClientesCadastro::clientes_cadastro> clientes_cadastro() const;
  ::shared::omie::ClientesCadastro::clientes_cadastro Addclientes_cadastro();
  void Setclientes_cadastro() { Msg().SetList("clientes_cadastro"); }
};

class clientes_lote_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_lote_response";
  // A new object, owned by this wrapper.
  clientes_lote_response() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_lote_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_lote_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class clientes_status : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes_status";
  // A new object, owned by this wrapper.
  clientes_status() : TypedMessage(ClientesCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes_status(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes_status(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_cliente_omie() const { return Msg().Int64("codigo_cliente_omie"); }
  void Setcodigo_cliente_omie(int64_t value) { Msg().SetInt64("codigo_cliente_omie", value); }
  bool Storedcodigo_cliente_omie() const { return Msg().IsStored("codigo_cliente_omie"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::ClientesCadastro::tags> clientes_cadastro::tags() const { return Items<::shared::omie::ClientesCadastro::tags>("tags"); }
inline ::shared::omie::ClientesCadastro::tags clientes_cadastro::Addtags() { return ::shared::omie::ClientesCadastro::tags(Msg().AddItem("tags")); }
inline std::optional<::shared::omie::ClientesCadastro::info> clientes_cadastro::info() const { return Nested<::shared::omie::ClientesCadastro::info>("info"); }
inline ::shared::omie::ClientesCadastro::info clientes_cadastro::Newinfo() { return ::shared::omie::ClientesCadastro::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::ClientesCadastro::recomendacoes> clientes_cadastro::recomendacoes() const { return Nested<::shared::omie::ClientesCadastro::recomendacoes>("recomendacoes"); }
inline ::shared::omie::ClientesCadastro::recomendacoes clientes_cadastro::Newrecomendacoes() { return ::shared::omie::ClientesCadastro::recomendacoes(Msg().NewObject("recomendacoes")); }
inline std::optional<::shared::omie::ClientesCadastro::clientesFiltro> clientes_list_request::clientesFiltro() const { return Nested<::shared::omie::ClientesCadastro::clientesFiltro>("clientesFiltro"); }
inline ::shared::omie::ClientesCadastro::clientesFiltro clientes_list_request::NewclientesFiltro() { return ::shared::omie::ClientesCadastro::clientesFiltro(Msg().NewObject("clientesFiltro")); }
inline std::vector<::shared::omie::ClientesCadastro::clientesPorCodigo> clientes_list_request::clientesPorCodigo() const { return Items<::shared::omie::ClientesCadastro::clientesPorCodigo>("clientesPorCodigo"); }
inline ::shared::omie::ClientesCadastro::clientesPorCodigo clientes_list_request::AddclientesPorCodigo() { return ::shared::omie::ClientesCadastro::clientesPorCodigo(Msg().AddItem("clientesPorCodigo")); }
inline std::vector<::shared::omie::ClientesCadastro::clientes_cadastro_resumido> clientes_list_response::clientes_cadastro_resumido() const { return Items<::shared::omie::ClientesCadastro::clientes_cadastro_resumido>("clientes_cadastro_resumido"); }
inline ::shared::omie::ClientesCadastro::clientes_cadastro_resumido clientes_list_response::Addclientes_cadastro_resumido() { return ::shared::omie::ClientesCadastro::clientes_cadastro_resumido(Msg().AddItem("clientes_cadastro_resumido")); }
inline std::vector<::shared::omie::ClientesCadastro::clientes_cadastro> clientes_listfull_response::clientes_cadastro() const { return Items<::shared::omie::ClientesCadastro::clientes_cadastro>("clientes_cadastro"); }
inline ::shared::omie::ClientesCadastro::clientes_cadastro clientes_listfull_response::Addclientes_cadastro() { return ::shared::omie::ClientesCadastro::clientes_cadastro(Msg().AddItem("clientes_cadastro")); }
inline std::vector<::shared::omie::ClientesCadastro::clientes_cadastro> clientes_lote_request::clientes_cadastro() const { return Items<::shared::omie::ClientesCadastro::clientes_cadastro>("clientes_cadastro"); }
inline ::shared::omie::ClientesCadastro::clientes_cadastro clientes_lote_request::Addclientes_cadastro() { return ::shared::omie::ClientesCadastro::clientes_cadastro(Msg().AddItem("clientes_cadastro")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ClientesCadastro::clientes_status IncluirCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_status(client.Call(ClientesCadastroPort(), "IncluirCliente", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_status AlterarCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_status(client.Call(ClientesCadastroPort(), "AlterarCliente", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_status ExcluirCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_status(client.Call(ClientesCadastroPort(), "ExcluirCliente", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_cadastro ConsultarCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_cadastro(client.Call(ClientesCadastroPort(), "ConsultarCliente", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_listfull_response ListarClientes(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_list_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_listfull_response(client.Call(ClientesCadastroPort(), "ListarClientes", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_list_response ListarClientesResumido(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_list_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_list_response(client.Call(ClientesCadastroPort(), "ListarClientesResumido", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_lote_response IncluirClientesPorLote(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_lote_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_lote_response(client.Call(ClientesCadastroPort(), "IncluirClientesPorLote", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_status UpsertCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_status(client.Call(ClientesCadastroPort(), "UpsertCliente", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_lote_response UpsertClientesPorLote(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_lote_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_lote_response(client.Call(ClientesCadastroPort(), "UpsertClientesPorLote", request.Message(), credentials));
  }
  static ::shared::omie::ClientesCadastro::clientes_status AssociarCodIntCliente(OmieSoapClient& client, const ::shared::omie::ClientesCadastro::clientes_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ClientesCadastro::clientes_status(client.Call(ClientesCadastroPort(), "AssociarCodIntCliente", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ClientesCadastro
