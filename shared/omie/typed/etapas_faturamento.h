// Typed access to the messages of the EtapasFaturamento port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::EtapasFaturamento {

class etaproListarRequest;
class etaproListarResponse;
class cadastros;
class etapas;

class etaproListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "etaproListarRequest";
  // A new object, owned by this wrapper.
  etaproListarRequest() : TypedMessage(EtapasFaturamentoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit etaproListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit etaproListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t registros_por_pagina() const { return Msg().Int64("registros_por_pagina"); }
  void Setregistros_por_pagina(int64_t value) { Msg().SetInt64("registros_por_pagina", value); }
  const std::string& ordenar_por() const { return Msg().Text("ordenar_por"); }
  void Setordenar_por(std::string value) { Msg().SetText("ordenar_por", std::move(value)); }
  bool Storedordenar_por() const { return Msg().IsStored("ordenar_por"); }
  const std::string& ordem_decrescente() const { return Msg().Text("ordem_decrescente"); }
  void Setordem_decrescente(std::string value) { Msg().SetText("ordem_decrescente", std::move(value)); }
  bool Storedordem_decrescente() const { return Msg().IsStored("ordem_decrescente"); }
};

class etaproListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "etaproListarResponse";
  // A new object, owned by this wrapper.
  etaproListarResponse() : TypedMessage(EtapasFaturamentoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit etaproListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit etaproListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::EtapasFaturamento::cadastros> cadastros() const;
  ::shared::omie::EtapasFaturamento::cadastros Addcadastros();
  void Setcadastros() { Msg().SetList("cadastros"); }
};

class cadastros : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cadastros";
  // A new object, owned by this wrapper.
  cadastros() : TypedMessage(EtapasFaturamentoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cadastros(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cadastros(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodOperacao() const { return Msg().Text("cCodOperacao"); }
  void SetcCodOperacao(std::string value) { Msg().SetText("cCodOperacao", std::move(value)); }
  bool StoredcCodOperacao() const { return Msg().IsStored("cCodOperacao"); }
  const std::string& cDescOperacao() const { return Msg().Text("cDescOperacao"); }
  void SetcDescOperacao(std::string value) { Msg().SetText("cDescOperacao", std::move(value)); }
  bool StoredcDescOperacao() const { return Msg().IsStored("cDescOperacao"); }
  std::vector<::shared::omie::EtapasFaturamento::etapas> etapas() const;
  ::shared::omie::EtapasFaturamento::etapas Addetapas();
  void Setetapas() { Msg().SetList("etapas"); }
  bool Storedetapas() const { return Msg().IsStored("etapas"); }
};

class etapas : public TypedMessage {
 public:
  static constexpr const char* kClassName = "etapas";
  // A new object, owned by this wrapper.
  etapas() : TypedMessage(EtapasFaturamentoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit etapas(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit etapas(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
  const std::string& cDescrPadrao() const { return Msg().Text("cDescrPadrao"); }
  void SetcDescrPadrao(std::string value) { Msg().SetText("cDescrPadrao", std::move(value)); }
  bool StoredcDescrPadrao() const { return Msg().IsStored("cDescrPadrao"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::EtapasFaturamento::cadastros> etaproListarResponse::cadastros() const { return Items<::shared::omie::EtapasFaturamento::cadastros>("cadastros"); }
inline ::shared::omie::EtapasFaturamento::cadastros etaproListarResponse::Addcadastros() { return ::shared::omie::EtapasFaturamento::cadastros(Msg().AddItem("cadastros")); }
inline std::vector<::shared::omie::EtapasFaturamento::etapas> cadastros::etapas() const { return Items<::shared::omie::EtapasFaturamento::etapas>("etapas"); }
inline ::shared::omie::EtapasFaturamento::etapas cadastros::Addetapas() { return ::shared::omie::EtapasFaturamento::etapas(Msg().AddItem("etapas")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::EtapasFaturamento::etaproListarResponse ListarEtapasFaturamento(OmieSoapClient& client, const ::shared::omie::EtapasFaturamento::etaproListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::EtapasFaturamento::etaproListarResponse(client.Call(EtapasFaturamentoPort(), "ListarEtapasFaturamento", request.Message(), credentials));
  }
};

}  // namespace shared::omie::EtapasFaturamento
