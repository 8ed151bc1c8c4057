// Typed access to the messages of the VendedoresCadastro port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::VendedoresCadastro {

class cadastro;
class vendAlterarRequest;
class vendAlterarResponse;
class vendConsultarRequest;
class vendConsultarResponse;
class vendExcluirRequest;
class vendExcluirResponse;
class vendincluirRequest;
class vendIncluirResponse;
class vendListarRequest;
class vendListarResponse;
class vendUpsertRequest;
class vendUpsertResponse;

class cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cadastro";
  // A new object, owned by this wrapper.
  cadastro() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& nome() const { return Msg().Text("nome"); }
  void Setnome(std::string value) { Msg().SetText("nome", std::move(value)); }
  bool Storednome() const { return Msg().IsStored("nome"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& fatura_pedido() const { return Msg().Text("fatura_pedido"); }
  void Setfatura_pedido(std::string value) { Msg().SetText("fatura_pedido", std::move(value)); }
  bool Storedfatura_pedido() const { return Msg().IsStored("fatura_pedido"); }
  const std::string& visualiza_pedido() const { return Msg().Text("visualiza_pedido"); }
  void Setvisualiza_pedido(std::string value) { Msg().SetText("visualiza_pedido", std::move(value)); }
  bool Storedvisualiza_pedido() const { return Msg().IsStored("visualiza_pedido"); }
  std::optional<std::string> comissao() const { return Msg().Decimal("comissao"); }
  void Setcomissao(std::string digits) { Msg().SetDecimal("comissao", std::move(digits)); }
  bool Storedcomissao() const { return Msg().IsStored("comissao"); }
};

class vendAlterarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendAlterarRequest";
  // A new object, owned by this wrapper.
  vendAlterarRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendAlterarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendAlterarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& nome() const { return Msg().Text("nome"); }
  void Setnome(std::string value) { Msg().SetText("nome", std::move(value)); }
  bool Storednome() const { return Msg().IsStored("nome"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& fatura_pedido() const { return Msg().Text("fatura_pedido"); }
  void Setfatura_pedido(std::string value) { Msg().SetText("fatura_pedido", std::move(value)); }
  bool Storedfatura_pedido() const { return Msg().IsStored("fatura_pedido"); }
  const std::string& visualiza_pedido() const { return Msg().Text("visualiza_pedido"); }
  void Setvisualiza_pedido(std::string value) { Msg().SetText("visualiza_pedido", std::move(value)); }
  bool Storedvisualiza_pedido() const { return Msg().IsStored("visualiza_pedido"); }
  std::optional<std::string> comissao() const { return Msg().Decimal("comissao"); }
  void Setcomissao(std::string digits) { Msg().SetDecimal("comissao", std::move(digits)); }
  bool Storedcomissao() const { return Msg().IsStored("comissao"); }
};

class vendAlterarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendAlterarResponse";
  // A new object, owned by this wrapper.
  vendAlterarResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendAlterarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendAlterarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& status() const { return Msg().Text("status"); }
  void Setstatus(std::string value) { Msg().SetText("status", std::move(value)); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
};

class vendConsultarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendConsultarRequest";
  // A new object, owned by this wrapper.
  vendConsultarRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendConsultarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendConsultarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
};

class vendConsultarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendConsultarResponse";
  // A new object, owned by this wrapper.
  vendConsultarResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendConsultarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendConsultarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& nome() const { return Msg().Text("nome"); }
  void Setnome(std::string value) { Msg().SetText("nome", std::move(value)); }
  bool Storednome() const { return Msg().IsStored("nome"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& fatura_pedido() const { return Msg().Text("fatura_pedido"); }
  void Setfatura_pedido(std::string value) { Msg().SetText("fatura_pedido", std::move(value)); }
  bool Storedfatura_pedido() const { return Msg().IsStored("fatura_pedido"); }
  const std::string& visualiza_pedido() const { return Msg().Text("visualiza_pedido"); }
  void Setvisualiza_pedido(std::string value) { Msg().SetText("visualiza_pedido", std::move(value)); }
  bool Storedvisualiza_pedido() const { return Msg().IsStored("visualiza_pedido"); }
  std::optional<std::string> comissao() const { return Msg().Decimal("comissao"); }
  void Setcomissao(std::string digits) { Msg().SetDecimal("comissao", std::move(digits)); }
  bool Storedcomissao() const { return Msg().IsStored("comissao"); }
};

class vendExcluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendExcluirRequest";
  // A new object, owned by this wrapper.
  vendExcluirRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendExcluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendExcluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
};

class vendExcluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendExcluirResponse";
  // A new object, owned by this wrapper.
  vendExcluirResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendExcluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendExcluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& status() const { return Msg().Text("status"); }
  void Setstatus(std::string value) { Msg().SetText("status", std::move(value)); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
};

class vendincluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendincluirRequest";
  // A new object, owned by this wrapper.
  vendincluirRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendincluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendincluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& nome() const { return Msg().Text("nome"); }
  void Setnome(std::string value) { Msg().SetText("nome", std::move(value)); }
  bool Storednome() const { return Msg().IsStored("nome"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& fatura_pedido() const { return Msg().Text("fatura_pedido"); }
  void Setfatura_pedido(std::string value) { Msg().SetText("fatura_pedido", std::move(value)); }
  bool Storedfatura_pedido() const { return Msg().IsStored("fatura_pedido"); }
  const std::string& visualiza_pedido() const { return Msg().Text("visualiza_pedido"); }
  void Setvisualiza_pedido(std::string value) { Msg().SetText("visualiza_pedido", std::move(value)); }
  bool Storedvisualiza_pedido() const { return Msg().IsStored("visualiza_pedido"); }
  std::optional<std::string> comissao() const { return Msg().Decimal("comissao"); }
  void Setcomissao(std::string digits) { Msg().SetDecimal("comissao", std::move(digits)); }
  bool Storedcomissao() const { return Msg().IsStored("comissao"); }
};

class vendIncluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendIncluirResponse";
  // A new object, owned by this wrapper.
  vendIncluirResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendIncluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendIncluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& status() const { return Msg().Text("status"); }
  void Setstatus(std::string value) { Msg().SetText("status", std::move(value)); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
};

class vendListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendListarRequest";
  // A new object, owned by this wrapper.
  vendListarRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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

class vendListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendListarResponse";
  // A new object, owned by this wrapper.
  vendListarResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::VendedoresCadastro::cadastro> cadastro() const;
  ::shared::omie::VendedoresCadastro::cadastro Addcadastro();
  void Setcadastro() { Msg().SetList("cadastro"); }
};

class vendUpsertRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendUpsertRequest";
  // A new object, owned by this wrapper.
  vendUpsertRequest() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendUpsertRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendUpsertRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& nome() const { return Msg().Text("nome"); }
  void Setnome(std::string value) { Msg().SetText("nome", std::move(value)); }
  bool Storednome() const { return Msg().IsStored("nome"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  const std::string& email() const { return Msg().Text("email"); }
  void Setemail(std::string value) { Msg().SetText("email", std::move(value)); }
  bool Storedemail() const { return Msg().IsStored("email"); }
  const std::string& fatura_pedido() const { return Msg().Text("fatura_pedido"); }
  void Setfatura_pedido(std::string value) { Msg().SetText("fatura_pedido", std::move(value)); }
  bool Storedfatura_pedido() const { return Msg().IsStored("fatura_pedido"); }
  const std::string& visualiza_pedido() const { return Msg().Text("visualiza_pedido"); }
  void Setvisualiza_pedido(std::string value) { Msg().SetText("visualiza_pedido", std::move(value)); }
  bool Storedvisualiza_pedido() const { return Msg().IsStored("visualiza_pedido"); }
  std::optional<std::string> comissao() const { return Msg().Decimal("comissao"); }
  void Setcomissao(std::string digits) { Msg().SetDecimal("comissao", std::move(digits)); }
  bool Storedcomissao() const { return Msg().IsStored("comissao"); }
};

class vendUpsertResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "vendUpsertResponse";
  // A new object, owned by this wrapper.
  vendUpsertResponse() : TypedMessage(VendedoresCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit vendUpsertResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit vendUpsertResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo() const { return Msg().Int64("codigo"); }
  void Setcodigo(int64_t value) { Msg().SetInt64("codigo", value); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& codInt() const { return Msg().Text("codInt"); }
  void SetcodInt(std::string value) { Msg().SetText("codInt", std::move(value)); }
  bool StoredcodInt() const { return Msg().IsStored("codInt"); }
  const std::string& status() const { return Msg().Text("status"); }
  void Setstatus(std::string value) { Msg().SetText("status", std::move(value)); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::VendedoresCadastro::cadastro> vendListarResponse::cadastro() const { return Items<::shared::omie::VendedoresCadastro::cadastro>("cadastro"); }
inline ::shared::omie::VendedoresCadastro::cadastro vendListarResponse::Addcadastro() { return ::shared::omie::VendedoresCadastro::cadastro(Msg().AddItem("cadastro")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::VendedoresCadastro::vendIncluirResponse IncluirVendedor(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendincluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendIncluirResponse(client.Call(VendedoresCadastroPort(), "IncluirVendedor", request.Message(), credentials));
  }
  static ::shared::omie::VendedoresCadastro::vendAlterarResponse AlterarVendedor(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendAlterarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendAlterarResponse(client.Call(VendedoresCadastroPort(), "AlterarVendedor", request.Message(), credentials));
  }
  static ::shared::omie::VendedoresCadastro::vendUpsertResponse UpsertVendedor(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendUpsertRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendUpsertResponse(client.Call(VendedoresCadastroPort(), "UpsertVendedor", request.Message(), credentials));
  }
  static ::shared::omie::VendedoresCadastro::vendExcluirResponse ExcluirVendedor(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendExcluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendExcluirResponse(client.Call(VendedoresCadastroPort(), "ExcluirVendedor", request.Message(), credentials));
  }
  static ::shared::omie::VendedoresCadastro::vendConsultarResponse ConsultarVendedor(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendConsultarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendConsultarResponse(client.Call(VendedoresCadastroPort(), "ConsultarVendedor", request.Message(), credentials));
  }
  static ::shared::omie::VendedoresCadastro::vendListarResponse ListarVendedores(OmieSoapClient& client, const ::shared::omie::VendedoresCadastro::vendListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::VendedoresCadastro::vendListarResponse(client.Call(VendedoresCadastroPort(), "ListarVendedores", request.Message(), credentials));
  }
};

}  // namespace shared::omie::VendedoresCadastro
