// Typed access to the messages of the Ncm port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::Ncm {

class listaNCM;
class ncmConsultarRequest;
class ncmConsultarResponse;
class ncmListarRequest;
class ncmListarResponse;

class listaNCM : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaNCM";
  // A new object, owned by this wrapper.
  listaNCM() : TypedMessage(NcmPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaNCM(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaNCM(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cEX() const { return Msg().Text("cEX"); }
  void SetcEX(std::string value) { Msg().SetText("cEX", std::move(value)); }
  bool StoredcEX() const { return Msg().IsStored("cEX"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
};

class ncmConsultarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ncmConsultarRequest";
  // A new object, owned by this wrapper.
  ncmConsultarRequest() : TypedMessage(NcmPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ncmConsultarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ncmConsultarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
};

class ncmConsultarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ncmConsultarResponse";
  // A new object, owned by this wrapper.
  ncmConsultarResponse() : TypedMessage(NcmPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ncmConsultarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ncmConsultarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cEX() const { return Msg().Text("cEX"); }
  void SetcEX(std::string value) { Msg().SetText("cEX", std::move(value)); }
  bool StoredcEX() const { return Msg().IsStored("cEX"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
};

class ncmListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ncmListarRequest";
  // A new object, owned by this wrapper.
  ncmListarRequest() : TypedMessage(NcmPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ncmListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ncmListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nRegPorPagina() const { return Msg().Int64("nRegPorPagina"); }
  void SetnRegPorPagina(int64_t value) { Msg().SetInt64("nRegPorPagina", value); }
  const std::string& cOrdenarPor() const { return Msg().Text("cOrdenarPor"); }
  void SetcOrdenarPor(std::string value) { Msg().SetText("cOrdenarPor", std::move(value)); }
  bool StoredcOrdenarPor() const { return Msg().IsStored("cOrdenarPor"); }
  const std::string& cOrdemDecrescente() const { return Msg().Text("cOrdemDecrescente"); }
  void SetcOrdemDecrescente(std::string value) { Msg().SetText("cOrdemDecrescente", std::move(value)); }
  bool StoredcOrdemDecrescente() const { return Msg().IsStored("cOrdemDecrescente"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
};

class ncmListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ncmListarResponse";
  // A new object, owned by this wrapper.
  ncmListarResponse() : TypedMessage(NcmPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ncmListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ncmListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::vector<::shared::omie::Ncm::listaNCM> listaNCM() const;
  ::shared::omie::Ncm::listaNCM AddlistaNCM();
  void SetlistaNCM() { Msg().SetList("listaNCM"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::Ncm::listaNCM> ncmListarResponse::listaNCM() const { return Items<::shared::omie::Ncm::listaNCM>("listaNCM"); }
inline ::shared::omie::Ncm::listaNCM ncmListarResponse::AddlistaNCM() { return ::shared::omie::Ncm::listaNCM(Msg().AddItem("listaNCM")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::Ncm::ncmConsultarResponse ConsultarNCM(OmieSoapClient& client, const ::shared::omie::Ncm::ncmConsultarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::Ncm::ncmConsultarResponse(client.Call(NcmPort(), "ConsultarNCM", request.Message(), credentials));
  }
  static ::shared::omie::Ncm::ncmListarResponse ListarNCM(OmieSoapClient& client, const ::shared::omie::Ncm::ncmListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::Ncm::ncmListarResponse(client.Call(NcmPort(), "ListarNCM", request.Message(), credentials));
  }
};

}  // namespace shared::omie::Ncm
