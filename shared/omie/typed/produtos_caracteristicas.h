// Typed access to the messages of the ProdutosCaracteristicas port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ProdutosCaracteristicas {

class info;
class prcListarCaractRequest;
class prcListarCaractResponse;
class listaCaracteristicas;
class prcIncluirCaractRequest;
class prcIncluirCaractResponse;
class prcAlterarCaractRequest;
class prcAlterarCaractResponse;
class prcExcluirCaractRequest;
class prcExcluirCaractResponse;
class prcConsultarCaractRequest;
class prcConsultarCaractResponse;

class info : public TypedMessage {
 public:
  static constexpr const char* kClassName = "info";
  // A new object, owned by this wrapper.
  info() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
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

class prcListarCaractRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcListarCaractRequest";
  // A new object, owned by this wrapper.
  prcListarCaractRequest() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcListarCaractRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcListarCaractRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& dDtIncDe() const { return Msg().Text("dDtIncDe"); }
  void SetdDtIncDe(std::string value) { Msg().SetText("dDtIncDe", std::move(value)); }
  bool StoreddDtIncDe() const { return Msg().IsStored("dDtIncDe"); }
  const std::string& dDtIncAte() const { return Msg().Text("dDtIncAte"); }
  void SetdDtIncAte(std::string value) { Msg().SetText("dDtIncAte", std::move(value)); }
  bool StoreddDtIncAte() const { return Msg().IsStored("dDtIncAte"); }
  const std::string& dDtAltDe() const { return Msg().Text("dDtAltDe"); }
  void SetdDtAltDe(std::string value) { Msg().SetText("dDtAltDe", std::move(value)); }
  bool StoreddDtAltDe() const { return Msg().IsStored("dDtAltDe"); }
  const std::string& dDtAltAte() const { return Msg().Text("dDtAltAte"); }
  void SetdDtAltAte(std::string value) { Msg().SetText("dDtAltAte", std::move(value)); }
  bool StoreddDtAltAte() const { return Msg().IsStored("dDtAltAte"); }
  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
};

class prcListarCaractResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcListarCaractResponse";
  // A new object, owned by this wrapper.
  prcListarCaractResponse() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcListarCaractResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcListarCaractResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::vector<::shared::omie::ProdutosCaracteristicas::listaCaracteristicas> listaCaracteristicas() const;
  ::shared::omie::ProdutosCaracteristicas::listaCaracteristicas AddlistaCaracteristicas();
  void SetlistaCaracteristicas() { Msg().SetList("listaCaracteristicas"); }
};

class listaCaracteristicas : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaCaracteristicas";
  // A new object, owned by this wrapper.
  listaCaracteristicas() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaCaracteristicas(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaCaracteristicas(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cNomeCaract() const { return Msg().Text("cNomeCaract"); }
  void SetcNomeCaract(std::string value) { Msg().SetText("cNomeCaract", std::move(value)); }
  bool StoredcNomeCaract() const { return Msg().IsStored("cNomeCaract"); }
  const std::string& cConteudo() const { return Msg().Text("cConteudo"); }
  void SetcConteudo(std::string value) { Msg().SetText("cConteudo", std::move(value)); }
  bool StoredcConteudo() const { return Msg().IsStored("cConteudo"); }
  const std::string& cExibirItemNF() const { return Msg().Text("cExibirItemNF"); }
  void SetcExibirItemNF(std::string value) { Msg().SetText("cExibirItemNF", std::move(value)); }
  bool StoredcExibirItemNF() const { return Msg().IsStored("cExibirItemNF"); }
  const std::string& cExibirItemPedido() const { return Msg().Text("cExibirItemPedido"); }
  void SetcExibirItemPedido(std::string value) { Msg().SetText("cExibirItemPedido", std::move(value)); }
  bool StoredcExibirItemPedido() const { return Msg().IsStored("cExibirItemPedido"); }
  std::optional<::shared::omie::ProdutosCaracteristicas::info> info() const;
  ::shared::omie::ProdutosCaracteristicas::info Newinfo();
};

class prcIncluirCaractRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcIncluirCaractRequest";
  // A new object, owned by this wrapper.
  prcIncluirCaractRequest() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcIncluirCaractRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcIncluirCaractRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cConteudo() const { return Msg().Text("cConteudo"); }
  void SetcConteudo(std::string value) { Msg().SetText("cConteudo", std::move(value)); }
  bool StoredcConteudo() const { return Msg().IsStored("cConteudo"); }
  const std::string& cExibirItemNF() const { return Msg().Text("cExibirItemNF"); }
  void SetcExibirItemNF(std::string value) { Msg().SetText("cExibirItemNF", std::move(value)); }
  bool StoredcExibirItemNF() const { return Msg().IsStored("cExibirItemNF"); }
  const std::string& cExibirItemPedido() const { return Msg().Text("cExibirItemPedido"); }
  void SetcExibirItemPedido(std::string value) { Msg().SetText("cExibirItemPedido", std::move(value)); }
  bool StoredcExibirItemPedido() const { return Msg().IsStored("cExibirItemPedido"); }
};

class prcIncluirCaractResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcIncluirCaractResponse";
  // A new object, owned by this wrapper.
  prcIncluirCaractResponse() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcIncluirCaractResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcIncluirCaractResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class prcAlterarCaractRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcAlterarCaractRequest";
  // A new object, owned by this wrapper.
  prcAlterarCaractRequest() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcAlterarCaractRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcAlterarCaractRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cConteudo() const { return Msg().Text("cConteudo"); }
  void SetcConteudo(std::string value) { Msg().SetText("cConteudo", std::move(value)); }
  bool StoredcConteudo() const { return Msg().IsStored("cConteudo"); }
  const std::string& cExibirItemNF() const { return Msg().Text("cExibirItemNF"); }
  void SetcExibirItemNF(std::string value) { Msg().SetText("cExibirItemNF", std::move(value)); }
  bool StoredcExibirItemNF() const { return Msg().IsStored("cExibirItemNF"); }
  const std::string& cExibirItemPedido() const { return Msg().Text("cExibirItemPedido"); }
  void SetcExibirItemPedido(std::string value) { Msg().SetText("cExibirItemPedido", std::move(value)); }
  bool StoredcExibirItemPedido() const { return Msg().IsStored("cExibirItemPedido"); }
};

class prcAlterarCaractResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcAlterarCaractResponse";
  // A new object, owned by this wrapper.
  prcAlterarCaractResponse() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcAlterarCaractResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcAlterarCaractResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class prcExcluirCaractRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcExcluirCaractRequest";
  // A new object, owned by this wrapper.
  prcExcluirCaractRequest() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcExcluirCaractRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcExcluirCaractRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
};

class prcExcluirCaractResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcExcluirCaractResponse";
  // A new object, owned by this wrapper.
  prcExcluirCaractResponse() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcExcluirCaractResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcExcluirCaractResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class prcConsultarCaractRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcConsultarCaractRequest";
  // A new object, owned by this wrapper.
  prcConsultarCaractRequest() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcConsultarCaractRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcConsultarCaractRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
};

class prcConsultarCaractResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prcConsultarCaractResponse";
  // A new object, owned by this wrapper.
  prcConsultarCaractResponse() : TypedMessage(ProdutosCaracteristicasPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prcConsultarCaractResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prcConsultarCaractResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cCodIntCaract() const { return Msg().Text("cCodIntCaract"); }
  void SetcCodIntCaract(std::string value) { Msg().SetText("cCodIntCaract", std::move(value)); }
  bool StoredcCodIntCaract() const { return Msg().IsStored("cCodIntCaract"); }
  const std::string& cNomeCaract() const { return Msg().Text("cNomeCaract"); }
  void SetcNomeCaract(std::string value) { Msg().SetText("cNomeCaract", std::move(value)); }
  bool StoredcNomeCaract() const { return Msg().IsStored("cNomeCaract"); }
  const std::string& cConteudo() const { return Msg().Text("cConteudo"); }
  void SetcConteudo(std::string value) { Msg().SetText("cConteudo", std::move(value)); }
  bool StoredcConteudo() const { return Msg().IsStored("cConteudo"); }
  const std::string& cExibirItemNF() const { return Msg().Text("cExibirItemNF"); }
  void SetcExibirItemNF(std::string value) { Msg().SetText("cExibirItemNF", std::move(value)); }
  bool StoredcExibirItemNF() const { return Msg().IsStored("cExibirItemNF"); }
  const std::string& cExibirItemPedido() const { return Msg().Text("cExibirItemPedido"); }
  void SetcExibirItemPedido(std::string value) { Msg().SetText("cExibirItemPedido", std::move(value)); }
  bool StoredcExibirItemPedido() const { return Msg().IsStored("cExibirItemPedido"); }
  std::optional<::shared::omie::ProdutosCaracteristicas::info> info() const;
  ::shared::omie::ProdutosCaracteristicas::info Newinfo();
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::ProdutosCaracteristicas::listaCaracteristicas> prcListarCaractResponse::listaCaracteristicas() const { return Items<::shared::omie::ProdutosCaracteristicas::listaCaracteristicas>("listaCaracteristicas"); }
inline ::shared::omie::ProdutosCaracteristicas::listaCaracteristicas prcListarCaractResponse::AddlistaCaracteristicas() { return ::shared::omie::ProdutosCaracteristicas::listaCaracteristicas(Msg().AddItem("listaCaracteristicas")); }
inline std::optional<::shared::omie::ProdutosCaracteristicas::info> listaCaracteristicas::info() const { return Nested<::shared::omie::ProdutosCaracteristicas::info>("info"); }
inline ::shared::omie::ProdutosCaracteristicas::info listaCaracteristicas::Newinfo() { return ::shared::omie::ProdutosCaracteristicas::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::ProdutosCaracteristicas::info> prcConsultarCaractResponse::info() const { return Nested<::shared::omie::ProdutosCaracteristicas::info>("info"); }
inline ::shared::omie::ProdutosCaracteristicas::info prcConsultarCaractResponse::Newinfo() { return ::shared::omie::ProdutosCaracteristicas::info(Msg().NewObject("info")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ProdutosCaracteristicas::prcIncluirCaractResponse IncluirCaractProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCaracteristicas::prcIncluirCaractRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCaracteristicas::prcIncluirCaractResponse(client.Call(ProdutosCaracteristicasPort(), "IncluirCaractProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCaracteristicas::prcAlterarCaractResponse AlterarCaractProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCaracteristicas::prcAlterarCaractRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCaracteristicas::prcAlterarCaractResponse(client.Call(ProdutosCaracteristicasPort(), "AlterarCaractProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCaracteristicas::prcExcluirCaractResponse ExcluirCaractProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCaracteristicas::prcExcluirCaractRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCaracteristicas::prcExcluirCaractResponse(client.Call(ProdutosCaracteristicasPort(), "ExcluirCaractProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCaracteristicas::prcConsultarCaractResponse ConsultarCaractProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCaracteristicas::prcConsultarCaractRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCaracteristicas::prcConsultarCaractResponse(client.Call(ProdutosCaracteristicasPort(), "ConsultarCaractProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCaracteristicas::prcListarCaractResponse ListarCaractProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCaracteristicas::prcListarCaractRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCaracteristicas::prcListarCaractResponse(client.Call(ProdutosCaracteristicasPort(), "ListarCaractProduto", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ProdutosCaracteristicas
