// Typed access to the messages of the ContaCorrenteLancamentos port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ContaCorrenteLancamentos {

class cabecalho;
class departamentos;
class detalhes;
class diversos;
class info;
class lanccAlterarRequest;
class transferencia;
class lanccAlterarResponse;
class lanccConsultarRequest;
class lanccConsultarResponse;
class lanccExcluirRequest;
class lanccExcluirResponse;
class lanccIncluirRequest;
class lanccIncluirResponse;
class lanccListarRequest;
class lanccListarResponse;
class listaLancamentos;

class cabecalho : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cabecalho";
  // A new object, owned by this wrapper.
  cabecalho() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cabecalho(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cabecalho(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& dDtLanc() const { return Msg().Text("dDtLanc"); }
  void SetdDtLanc(std::string value) { Msg().SetText("dDtLanc", std::move(value)); }
  bool StoreddDtLanc() const { return Msg().IsStored("dDtLanc"); }
  std::optional<std::string> nValorLanc() const { return Msg().Decimal("nValorLanc"); }
  void SetnValorLanc(std::string digits) { Msg().SetDecimal("nValorLanc", std::move(digits)); }
  bool StorednValorLanc() const { return Msg().IsStored("nValorLanc"); }
};

class departamentos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "departamentos";
  // A new object, owned by this wrapper.
  departamentos() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit departamentos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit departamentos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodDep() const { return Msg().Text("cCodDep"); }
  void SetcCodDep(std::string value) { Msg().SetText("cCodDep", std::move(value)); }
  bool StoredcCodDep() const { return Msg().IsStored("cCodDep"); }
  std::optional<std::string> nValDep() const { return Msg().Decimal("nValDep"); }
  void SetnValDep(std::string digits) { Msg().SetDecimal("nValDep", std::move(digits)); }
  bool StorednValDep() const { return Msg().IsStored("nValDep"); }
  std::optional<std::string> nPerDep() const { return Msg().Decimal("nPerDep"); }
  void SetnPerDep(std::string digits) { Msg().SetDecimal("nPerDep", std::move(digits)); }
  bool StorednPerDep() const { return Msg().IsStored("nPerDep"); }
};

class detalhes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "detalhes";
  // A new object, owned by this wrapper.
  detalhes() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit detalhes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit detalhes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodCateg() const { return Msg().Text("cCodCateg"); }
  void SetcCodCateg(std::string value) { Msg().SetText("cCodCateg", std::move(value)); }
  bool StoredcCodCateg() const { return Msg().IsStored("cCodCateg"); }
  const std::string& cTipo() const { return Msg().Text("cTipo"); }
  void SetcTipo(std::string value) { Msg().SetText("cTipo", std::move(value)); }
  bool StoredcTipo() const { return Msg().IsStored("cTipo"); }
  const std::string& cNumDoc() const { return Msg().Text("cNumDoc"); }
  void SetcNumDoc(std::string value) { Msg().SetText("cNumDoc", std::move(value)); }
  bool StoredcNumDoc() const { return Msg().IsStored("cNumDoc"); }
  int64_t nCodCliente() const { return Msg().Int64("nCodCliente"); }
  void SetnCodCliente(int64_t value) { Msg().SetInt64("nCodCliente", value); }
  bool StorednCodCliente() const { return Msg().IsStored("nCodCliente"); }
  int64_t nCodProjeto() const { return Msg().Int64("nCodProjeto"); }
  void SetnCodProjeto(int64_t value) { Msg().SetInt64("nCodProjeto", value); }
  bool StorednCodProjeto() const { return Msg().IsStored("nCodProjeto"); }
  const std::string& cObs() const { return Msg().Text("cObs"); }
  void SetcObs(std::string value) { Msg().SetText("cObs", std::move(value)); }
  bool StoredcObs() const { return Msg().IsStored("cObs"); }
};

class diversos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "diversos";
  // A new object, owned by this wrapper.
  diversos() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit diversos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit diversos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
  const std::string& dDtConc() const { return Msg().Text("dDtConc"); }
  void SetdDtConc(std::string value) { Msg().SetText("dDtConc", std::move(value)); }
  bool StoreddDtConc() const { return Msg().IsStored("dDtConc"); }
  const std::string& cHrConc() const { return Msg().Text("cHrConc"); }
  void SetcHrConc(std::string value) { Msg().SetText("cHrConc", std::move(value)); }
  bool StoredcHrConc() const { return Msg().IsStored("cHrConc"); }
  const std::string& cUsConc() const { return Msg().Text("cUsConc"); }
  void SetcUsConc(std::string value) { Msg().SetText("cUsConc", std::move(value)); }
  bool StoredcUsConc() const { return Msg().IsStored("cUsConc"); }
  int64_t nCodVendedor() const { return Msg().Int64("nCodVendedor"); }
  void SetnCodVendedor(int64_t value) { Msg().SetInt64("nCodVendedor", value); }
  bool StorednCodVendedor() const { return Msg().IsStored("nCodVendedor"); }
  int64_t nCodComprador() const { return Msg().Int64("nCodComprador"); }
  void SetnCodComprador(int64_t value) { Msg().SetInt64("nCodComprador", value); }
  bool StorednCodComprador() const { return Msg().IsStored("nCodComprador"); }
  const std::string& cNatureza() const { return Msg().Text("cNatureza"); }
  void SetcNatureza(std::string value) { Msg().SetText("cNatureza", std::move(value)); }
  bool StoredcNatureza() const { return Msg().IsStored("cNatureza"); }
  const std::string& cIdentLanc() const { return Msg().Text("cIdentLanc"); }
  void SetcIdentLanc(std::string value) { Msg().SetText("cIdentLanc", std::move(value)); }
  bool StoredcIdentLanc() const { return Msg().IsStored("cIdentLanc"); }
  int64_t nCodLancCP() const { return Msg().Int64("nCodLancCP"); }
  void SetnCodLancCP(int64_t value) { Msg().SetInt64("nCodLancCP", value); }
  bool StorednCodLancCP() const { return Msg().IsStored("nCodLancCP"); }
  int64_t nCodLancCR() const { return Msg().Int64("nCodLancCR"); }
  void SetnCodLancCR(int64_t value) { Msg().SetInt64("nCodLancCR", value); }
  bool StorednCodLancCR() const { return Msg().IsStored("nCodLancCR"); }
};

class info : public TypedMessage {
 public:
  static constexpr const char* kClassName = "info";
  // A new object, owned by this wrapper.
  info() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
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

class lanccAlterarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccAlterarRequest";
  // A new object, owned by this wrapper.
  lanccAlterarRequest() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccAlterarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccAlterarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> cabecalho() const;
  ::shared::omie::ContaCorrenteLancamentos::cabecalho Newcabecalho();
  std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> detalhes() const;
  ::shared::omie::ContaCorrenteLancamentos::detalhes Newdetalhes();
  std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> transferencia() const;
  ::shared::omie::ContaCorrenteLancamentos::transferencia Newtransferencia();
  std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> departamentos() const;
  ::shared::omie::ContaCorrenteLancamentos::departamentos Adddepartamentos();
  void Setdepartamentos() { Msg().SetList("departamentos"); }
};

class transferencia : public TypedMessage {
 public:
  static constexpr const char* kClassName = "transferencia";
  // A new object, owned by this wrapper.
  transferencia() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit transferencia(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit transferencia(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCCDestino() const { return Msg().Int64("nCodCCDestino"); }
  void SetnCodCCDestino(int64_t value) { Msg().SetInt64("nCodCCDestino", value); }
  bool StorednCodCCDestino() const { return Msg().IsStored("nCodCCDestino"); }
};

class lanccAlterarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccAlterarResponse";
  // A new object, owned by this wrapper.
  lanccAlterarResponse() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccAlterarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccAlterarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class lanccConsultarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccConsultarRequest";
  // A new object, owned by this wrapper.
  lanccConsultarRequest() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccConsultarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccConsultarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
};

class lanccConsultarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccConsultarResponse";
  // A new object, owned by this wrapper.
  lanccConsultarResponse() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccConsultarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccConsultarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  int64_t nCodAgrup() const { return Msg().Int64("nCodAgrup"); }
  void SetnCodAgrup(int64_t value) { Msg().SetInt64("nCodAgrup", value); }
  bool StorednCodAgrup() const { return Msg().IsStored("nCodAgrup"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> cabecalho() const;
  ::shared::omie::ContaCorrenteLancamentos::cabecalho Newcabecalho();
  std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> detalhes() const;
  ::shared::omie::ContaCorrenteLancamentos::detalhes Newdetalhes();
  std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> transferencia() const;
  ::shared::omie::ContaCorrenteLancamentos::transferencia Newtransferencia();
  std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> departamentos() const;
  ::shared::omie::ContaCorrenteLancamentos::departamentos Adddepartamentos();
  void Setdepartamentos() { Msg().SetList("departamentos"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::diversos> diversos() const;
  ::shared::omie::ContaCorrenteLancamentos::diversos Newdiversos();
  std::optional<::shared::omie::ContaCorrenteLancamentos::info> info() const;
  ::shared::omie::ContaCorrenteLancamentos::info Newinfo();
};

class lanccExcluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccExcluirRequest";
  // A new object, owned by this wrapper.
  lanccExcluirRequest() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccExcluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccExcluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
};

class lanccExcluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccExcluirResponse";
  // A new object, owned by this wrapper.
  lanccExcluirResponse() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccExcluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccExcluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class lanccIncluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccIncluirRequest";
  // A new object, owned by this wrapper.
  lanccIncluirRequest() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccIncluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccIncluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> cabecalho() const;
  ::shared::omie::ContaCorrenteLancamentos::cabecalho Newcabecalho();
  std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> detalhes() const;
  ::shared::omie::ContaCorrenteLancamentos::detalhes Newdetalhes();
  std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> transferencia() const;
  ::shared::omie::ContaCorrenteLancamentos::transferencia Newtransferencia();
  std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> departamentos() const;
  ::shared::omie::ContaCorrenteLancamentos::departamentos Adddepartamentos();
  void Setdepartamentos() { Msg().SetList("departamentos"); }
};

class lanccIncluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccIncluirResponse";
  // A new object, owned by this wrapper.
  lanccIncluirResponse() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccIncluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccIncluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class lanccListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccListarRequest";
  // A new object, owned by this wrapper.
  lanccListarRequest() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
};

class lanccListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lanccListarResponse";
  // A new object, owned by this wrapper.
  lanccListarResponse() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lanccListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lanccListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::vector<::shared::omie::ContaCorrenteLancamentos::listaLancamentos> listaLancamentos() const;
  ::shared::omie::ContaCorrenteLancamentos::listaLancamentos AddlistaLancamentos();
  void SetlistaLancamentos() { Msg().SetList("listaLancamentos"); }
};

class listaLancamentos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaLancamentos";
  // A new object, owned by this wrapper.
  listaLancamentos() : TypedMessage(ContaCorrenteLancamentosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaLancamentos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaLancamentos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLanc() const { return Msg().Int64("nCodLanc"); }
  void SetnCodLanc(int64_t value) { Msg().SetInt64("nCodLanc", value); }
  bool StorednCodLanc() const { return Msg().IsStored("nCodLanc"); }
  const std::string& cCodIntLanc() const { return Msg().Text("cCodIntLanc"); }
  void SetcCodIntLanc(std::string value) { Msg().SetText("cCodIntLanc", std::move(value)); }
  bool StoredcCodIntLanc() const { return Msg().IsStored("cCodIntLanc"); }
  int64_t nCodAgrup() const { return Msg().Int64("nCodAgrup"); }
  void SetnCodAgrup(int64_t value) { Msg().SetInt64("nCodAgrup", value); }
  bool StorednCodAgrup() const { return Msg().IsStored("nCodAgrup"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> cabecalho() const;
  ::shared::omie::ContaCorrenteLancamentos::cabecalho Newcabecalho();
  std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> detalhes() const;
  ::shared::omie::ContaCorrenteLancamentos::detalhes Newdetalhes();
  std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> transferencia() const;
  ::shared::omie::ContaCorrenteLancamentos::transferencia Newtransferencia();
  std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> departamentos() const;
  ::shared::omie::ContaCorrenteLancamentos::departamentos Adddepartamentos();
  void Setdepartamentos() { Msg().SetList("departamentos"); }
  std::optional<::shared::omie::ContaCorrenteLancamentos::diversos> diversos() const;
  ::shared::omie::ContaCorrenteLancamentos::diversos Newdiversos();
  std::optional<::shared::omie::ContaCorrenteLancamentos::info> info() const;
  ::shared::omie::ContaCorrenteLancamentos::info Newinfo();
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> lanccAlterarRequest::cabecalho() const { return Nested<::shared::omie::ContaCorrenteLancamentos::cabecalho>("cabecalho"); }
inline ::shared::omie::ContaCorrenteLancamentos::cabecalho lanccAlterarRequest::Newcabecalho() { return ::shared::omie::ContaCorrenteLancamentos::cabecalho(Msg().NewObject("cabecalho")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> lanccAlterarRequest::detalhes() const { return Nested<::shared::omie::ContaCorrenteLancamentos::detalhes>("detalhes"); }
inline ::shared::omie::ContaCorrenteLancamentos::detalhes lanccAlterarRequest::Newdetalhes() { return ::shared::omie::ContaCorrenteLancamentos::detalhes(Msg().NewObject("detalhes")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> lanccAlterarRequest::transferencia() const { return Nested<::shared::omie::ContaCorrenteLancamentos::transferencia>("transferencia"); }
inline ::shared::omie::ContaCorrenteLancamentos::transferencia lanccAlterarRequest::Newtransferencia() { return ::shared::omie::ContaCorrenteLancamentos::transferencia(Msg().NewObject("transferencia")); }
inline std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> lanccAlterarRequest::departamentos() const { return Items<::shared::omie::ContaCorrenteLancamentos::departamentos>("departamentos"); }
inline ::shared::omie::ContaCorrenteLancamentos::departamentos lanccAlterarRequest::Adddepartamentos() { return ::shared::omie::ContaCorrenteLancamentos::departamentos(Msg().AddItem("departamentos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> lanccConsultarResponse::cabecalho() const { return Nested<::shared::omie::ContaCorrenteLancamentos::cabecalho>("cabecalho"); }
inline ::shared::omie::ContaCorrenteLancamentos::cabecalho lanccConsultarResponse::Newcabecalho() { return ::shared::omie::ContaCorrenteLancamentos::cabecalho(Msg().NewObject("cabecalho")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> lanccConsultarResponse::detalhes() const { return Nested<::shared::omie::ContaCorrenteLancamentos::detalhes>("detalhes"); }
inline ::shared::omie::ContaCorrenteLancamentos::detalhes lanccConsultarResponse::Newdetalhes() { return ::shared::omie::ContaCorrenteLancamentos::detalhes(Msg().NewObject("detalhes")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> lanccConsultarResponse::transferencia() const { return Nested<::shared::omie::ContaCorrenteLancamentos::transferencia>("transferencia"); }
inline ::shared::omie::ContaCorrenteLancamentos::transferencia lanccConsultarResponse::Newtransferencia() { return ::shared::omie::ContaCorrenteLancamentos::transferencia(Msg().NewObject("transferencia")); }
inline std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> lanccConsultarResponse::departamentos() const { return Items<::shared::omie::ContaCorrenteLancamentos::departamentos>("departamentos"); }
inline ::shared::omie::ContaCorrenteLancamentos::departamentos lanccConsultarResponse::Adddepartamentos() { return ::shared::omie::ContaCorrenteLancamentos::departamentos(Msg().AddItem("departamentos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::diversos> lanccConsultarResponse::diversos() const { return Nested<::shared::omie::ContaCorrenteLancamentos::diversos>("diversos"); }
inline ::shared::omie::ContaCorrenteLancamentos::diversos lanccConsultarResponse::Newdiversos() { return ::shared::omie::ContaCorrenteLancamentos::diversos(Msg().NewObject("diversos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::info> lanccConsultarResponse::info() const { return Nested<::shared::omie::ContaCorrenteLancamentos::info>("info"); }
inline ::shared::omie::ContaCorrenteLancamentos::info lanccConsultarResponse::Newinfo() { return ::shared::omie::ContaCorrenteLancamentos::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> lanccIncluirRequest::cabecalho() const { return Nested<::shared::omie::ContaCorrenteLancamentos::cabecalho>("cabecalho"); }
inline ::shared::omie::ContaCorrenteLancamentos::cabecalho lanccIncluirRequest::Newcabecalho() { return ::shared::omie::ContaCorrenteLancamentos::cabecalho(Msg().NewObject("cabecalho")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> lanccIncluirRequest::detalhes() const { return Nested<::shared::omie::ContaCorrenteLancamentos::detalhes>("detalhes"); }
inline ::shared::omie::ContaCorrenteLancamentos::detalhes lanccIncluirRequest::Newdetalhes() { return ::shared::omie::ContaCorrenteLancamentos::detalhes(Msg().NewObject("detalhes")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> lanccIncluirRequest::transferencia() const { return Nested<::shared::omie::ContaCorrenteLancamentos::transferencia>("transferencia"); }
inline ::shared::omie::ContaCorrenteLancamentos::transferencia lanccIncluirRequest::Newtransferencia() { return ::shared::omie::ContaCorrenteLancamentos::transferencia(Msg().NewObject("transferencia")); }
inline std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> lanccIncluirRequest::departamentos() const { return Items<::shared::omie::ContaCorrenteLancamentos::departamentos>("departamentos"); }
inline ::shared::omie::ContaCorrenteLancamentos::departamentos lanccIncluirRequest::Adddepartamentos() { return ::shared::omie::ContaCorrenteLancamentos::departamentos(Msg().AddItem("departamentos")); }
inline std::vector<::shared::omie::ContaCorrenteLancamentos::listaLancamentos> lanccListarResponse::listaLancamentos() const { return Items<::shared::omie::ContaCorrenteLancamentos::listaLancamentos>("listaLancamentos"); }
inline ::shared::omie::ContaCorrenteLancamentos::listaLancamentos lanccListarResponse::AddlistaLancamentos() { return ::shared::omie::ContaCorrenteLancamentos::listaLancamentos(Msg().AddItem("listaLancamentos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::cabecalho> listaLancamentos::cabecalho() const { return Nested<::shared::omie::ContaCorrenteLancamentos::cabecalho>("cabecalho"); }
inline ::shared::omie::ContaCorrenteLancamentos::cabecalho listaLancamentos::Newcabecalho() { return ::shared::omie::ContaCorrenteLancamentos::cabecalho(Msg().NewObject("cabecalho")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::detalhes> listaLancamentos::detalhes() const { return Nested<::shared::omie::ContaCorrenteLancamentos::detalhes>("detalhes"); }
inline ::shared::omie::ContaCorrenteLancamentos::detalhes listaLancamentos::Newdetalhes() { return ::shared::omie::ContaCorrenteLancamentos::detalhes(Msg().NewObject("detalhes")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::transferencia> listaLancamentos::transferencia() const { return Nested<::shared::omie::ContaCorrenteLancamentos::transferencia>("transferencia"); }
inline ::shared::omie::ContaCorrenteLancamentos::transferencia listaLancamentos::Newtransferencia() { return ::shared::omie::ContaCorrenteLancamentos::transferencia(Msg().NewObject("transferencia")); }
inline std::vector<::shared::omie::ContaCorrenteLancamentos::departamentos> listaLancamentos::departamentos() const { return Items<::shared::omie::ContaCorrenteLancamentos::departamentos>("departamentos"); }
inline ::shared::omie::ContaCorrenteLancamentos::departamentos listaLancamentos::Adddepartamentos() { return ::shared::omie::ContaCorrenteLancamentos::departamentos(Msg().AddItem("departamentos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::diversos> listaLancamentos::diversos() const { return Nested<::shared::omie::ContaCorrenteLancamentos::diversos>("diversos"); }
inline ::shared::omie::ContaCorrenteLancamentos::diversos listaLancamentos::Newdiversos() { return ::shared::omie::ContaCorrenteLancamentos::diversos(Msg().NewObject("diversos")); }
inline std::optional<::shared::omie::ContaCorrenteLancamentos::info> listaLancamentos::info() const { return Nested<::shared::omie::ContaCorrenteLancamentos::info>("info"); }
inline ::shared::omie::ContaCorrenteLancamentos::info listaLancamentos::Newinfo() { return ::shared::omie::ContaCorrenteLancamentos::info(Msg().NewObject("info")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ContaCorrenteLancamentos::lanccIncluirResponse IncluirLancCC(OmieSoapClient& client, const ::shared::omie::ContaCorrenteLancamentos::lanccIncluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteLancamentos::lanccIncluirResponse(client.Call(ContaCorrenteLancamentosPort(), "IncluirLancCC", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteLancamentos::lanccAlterarResponse AlterarLancCC(OmieSoapClient& client, const ::shared::omie::ContaCorrenteLancamentos::lanccAlterarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteLancamentos::lanccAlterarResponse(client.Call(ContaCorrenteLancamentosPort(), "AlterarLancCC", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteLancamentos::lanccExcluirResponse ExcluirLancCC(OmieSoapClient& client, const ::shared::omie::ContaCorrenteLancamentos::lanccExcluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteLancamentos::lanccExcluirResponse(client.Call(ContaCorrenteLancamentosPort(), "ExcluirLancCC", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteLancamentos::lanccConsultarResponse ConsultaLancCC(OmieSoapClient& client, const ::shared::omie::ContaCorrenteLancamentos::lanccConsultarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteLancamentos::lanccConsultarResponse(client.Call(ContaCorrenteLancamentosPort(), "ConsultaLancCC", request.Message(), credentials));
  }
  static ::shared::omie::ContaCorrenteLancamentos::lanccListarResponse ListarLancCC(OmieSoapClient& client, const ::shared::omie::ContaCorrenteLancamentos::lanccListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ContaCorrenteLancamentos::lanccListarResponse(client.Call(ContaCorrenteLancamentosPort(), "ListarLancCC", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ContaCorrenteLancamentos
