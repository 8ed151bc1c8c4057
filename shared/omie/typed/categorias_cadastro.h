// Typed access to the messages of the CategoriasCadastro port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::CategoriasCadastro {

class categoria_cadastro;
class categoria_consultar;
class categoria_list_request;
class categoria_listfull_response;

class categoria_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "categoria_cadastro";
  // A new object, owned by this wrapper.
  categoria_cadastro() : TypedMessage(CategoriasCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit categoria_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit categoria_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo() const { return Msg().Text("codigo"); }
  void Setcodigo(std::string value) { Msg().SetText("codigo", std::move(value)); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  const std::string& descricao_padrao() const { return Msg().Text("descricao_padrao"); }
  void Setdescricao_padrao(std::string value) { Msg().SetText("descricao_padrao", std::move(value)); }
  bool Storeddescricao_padrao() const { return Msg().IsStored("descricao_padrao"); }
  const std::string& conta_inativa() const { return Msg().Text("conta_inativa"); }
  void Setconta_inativa(std::string value) { Msg().SetText("conta_inativa", std::move(value)); }
  bool Storedconta_inativa() const { return Msg().IsStored("conta_inativa"); }
  const std::string& definida_pelo_usuario() const { return Msg().Text("definida_pelo_usuario"); }
  void Setdefinida_pelo_usuario(std::string value) { Msg().SetText("definida_pelo_usuario", std::move(value)); }
  bool Storeddefinida_pelo_usuario() const { return Msg().IsStored("definida_pelo_usuario"); }
  int64_t id_conta_contabil() const { return Msg().Int64("id_conta_contabil"); }
  void Setid_conta_contabil(int64_t value) { Msg().SetInt64("id_conta_contabil", value); }
  bool Storedid_conta_contabil() const { return Msg().IsStored("id_conta_contabil"); }
  const std::string& tag_conta_contabil() const { return Msg().Text("tag_conta_contabil"); }
  void Settag_conta_contabil(std::string value) { Msg().SetText("tag_conta_contabil", std::move(value)); }
  bool Storedtag_conta_contabil() const { return Msg().IsStored("tag_conta_contabil"); }
  const std::string& conta_despesa() const { return Msg().Text("conta_despesa"); }
  void Setconta_despesa(std::string value) { Msg().SetText("conta_despesa", std::move(value)); }
  bool Storedconta_despesa() const { return Msg().IsStored("conta_despesa"); }
  const std::string& nao_exibir() const { return Msg().Text("nao_exibir"); }
  void Setnao_exibir(std::string value) { Msg().SetText("nao_exibir", std::move(value)); }
  bool Storednao_exibir() const { return Msg().IsStored("nao_exibir"); }
  const std::string& natureza() const { return Msg().Text("natureza"); }
  void Setnatureza(std::string value) { Msg().SetText("natureza", std::move(value)); }
  bool Storednatureza() const { return Msg().IsStored("natureza"); }
  const std::string& conta_receita() const { return Msg().Text("conta_receita"); }
  void Setconta_receita(std::string value) { Msg().SetText("conta_receita", std::move(value)); }
  bool Storedconta_receita() const { return Msg().IsStored("conta_receita"); }
  const std::string& totalizadora() const { return Msg().Text("totalizadora"); }
  void Settotalizadora(std::string value) { Msg().SetText("totalizadora", std::move(value)); }
  bool Storedtotalizadora() const { return Msg().IsStored("totalizadora"); }
  const std::string& transferencia() const { return Msg().Text("transferencia"); }
  void Settransferencia(std::string value) { Msg().SetText("transferencia", std::move(value)); }
  bool Storedtransferencia() const { return Msg().IsStored("transferencia"); }
  const std::string& codigo_dre() const { return Msg().Text("codigo_dre"); }
  void Setcodigo_dre(std::string value) { Msg().SetText("codigo_dre", std::move(value)); }
  bool Storedcodigo_dre() const { return Msg().IsStored("codigo_dre"); }
};

class categoria_consultar : public TypedMessage {
 public:
  static constexpr const char* kClassName = "categoria_consultar";
  // A new object, owned by this wrapper.
  categoria_consultar() : TypedMessage(CategoriasCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit categoria_consultar(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit categoria_consultar(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo() const { return Msg().Text("codigo"); }
  void Setcodigo(std::string value) { Msg().SetText("codigo", std::move(value)); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
};

class categoria_list_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "categoria_list_request";
  // A new object, owned by this wrapper.
  categoria_list_request() : TypedMessage(CategoriasCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit categoria_list_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit categoria_list_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
};

class categoria_listfull_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "categoria_listfull_response";
  // A new object, owned by this wrapper.
  categoria_listfull_response() : TypedMessage(CategoriasCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit categoria_listfull_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit categoria_listfull_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::CategoriasCadastro::categoria_cadastro> categoria_cadastro() const;
  ::shared::omie::CategoriasCadastro::categoria_cadastro Addcategoria_cadastro();
  void Setcategoria_cadastro() { Msg().SetList("categoria_cadastro"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::CategoriasCadastro::categoria_cadastro> categoria_listfull_response::categoria_cadastro() const { return Items<::shared::omie::CategoriasCadastro::categoria_cadastro>("categoria_cadastro"); }
inline ::shared::omie::CategoriasCadastro::categoria_cadastro categoria_listfull_response::Addcategoria_cadastro() { return ::shared::omie::CategoriasCadastro::categoria_cadastro(Msg().AddItem("categoria_cadastro")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::CategoriasCadastro::categoria_cadastro ConsultarCategoria(OmieSoapClient& client, const ::shared::omie::CategoriasCadastro::categoria_consultar& request, const OmieCredentials& credentials) {
    return ::shared::omie::CategoriasCadastro::categoria_cadastro(client.Call(CategoriasCadastroPort(), "ConsultarCategoria", request.Message(), credentials));
  }
  static ::shared::omie::CategoriasCadastro::categoria_listfull_response ListarCategorias(OmieSoapClient& client, const ::shared::omie::CategoriasCadastro::categoria_list_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::CategoriasCadastro::categoria_listfull_response(client.Call(CategoriasCadastroPort(), "ListarCategorias", request.Message(), credentials));
  }
};

}  // namespace shared::omie::CategoriasCadastro
