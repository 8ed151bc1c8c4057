// Typed access to the messages of the CupomFiscal port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::CupomFiscal {

class cfCancelarNfceRequest;
class IdenticacaoNFCE;
class DadosCancNFCE;
class cfCancelarNfceResponse;
class cfCancelarRequest;
class cfCancelarResponse;
class cfCancelarSatRequest;
class IdenticacaoSAT;
class DadosCancSAT;
class cfCancelarSatResponse;
class cfExcluirLoteRequest;
class cfExcluirLoteResponse;
class cfExcluirPorNumRequest;
class cfExcluirPorNumResponse;
class cfExcluirRequest;
class cfExcluirResponse;
class cfListarRequest;
class cfListarResponse;
class listaCupons;
class cfObterProxLoteRequest;
class cfObterProxLoteResponse;

class cfCancelarNfceRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarNfceRequest";
  // A new object, owned by this wrapper.
  cfCancelarNfceRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarNfceRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarNfceRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCodigoPDV() const { return Msg().Text("nCodigoPDV"); }
  void SetnCodigoPDV(std::string value) { Msg().SetText("nCodigoPDV", std::move(value)); }
  bool StorednCodigoPDV() const { return Msg().IsStored("nCodigoPDV"); }
  int64_t nNumeroCaixa() const { return Msg().Int64("nNumeroCaixa"); }
  void SetnNumeroCaixa(int64_t value) { Msg().SetInt64("nNumeroCaixa", value); }
  bool StorednNumeroCaixa() const { return Msg().IsStored("nNumeroCaixa"); }
  const std::string& cDataEmissao() const { return Msg().Text("cDataEmissao"); }
  void SetcDataEmissao(std::string value) { Msg().SetText("cDataEmissao", std::move(value)); }
  bool StoredcDataEmissao() const { return Msg().IsStored("cDataEmissao"); }
  std::optional<::shared::omie::CupomFiscal::IdenticacaoNFCE> IdenticacaoNFCE() const;
  ::shared::omie::CupomFiscal::IdenticacaoNFCE NewIdenticacaoNFCE();
  std::optional<::shared::omie::CupomFiscal::DadosCancNFCE> DadosCancNFCE() const;
  ::shared::omie::CupomFiscal::DadosCancNFCE NewDadosCancNFCE();
};

class IdenticacaoNFCE : public TypedMessage {
 public:
  static constexpr const char* kClassName = "IdenticacaoNFCE";
  // A new object, owned by this wrapper.
  IdenticacaoNFCE() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit IdenticacaoNFCE(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit IdenticacaoNFCE(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nNumeroNFCE() const { return Msg().Text("nNumeroNFCE"); }
  void SetnNumeroNFCE(std::string value) { Msg().SetText("nNumeroNFCE", std::move(value)); }
  bool StorednNumeroNFCE() const { return Msg().IsStored("nNumeroNFCE"); }
  const std::string& nSerieNFCE() const { return Msg().Text("nSerieNFCE"); }
  void SetnSerieNFCE(std::string value) { Msg().SetText("nSerieNFCE", std::move(value)); }
  bool StorednSerieNFCE() const { return Msg().IsStored("nSerieNFCE"); }
  const std::string& nChaveNFCE() const { return Msg().Text("nChaveNFCE"); }
  void SetnChaveNFCE(std::string value) { Msg().SetText("nChaveNFCE", std::move(value)); }
  bool StorednChaveNFCE() const { return Msg().IsStored("nChaveNFCE"); }
};

class DadosCancNFCE : public TypedMessage {
 public:
  static constexpr const char* kClassName = "DadosCancNFCE";
  // A new object, owned by this wrapper.
  DadosCancNFCE() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit DadosCancNFCE(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit DadosCancNFCE(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nProtCancNFCE() const { return Msg().Text("nProtCancNFCE"); }
  void SetnProtCancNFCE(std::string value) { Msg().SetText("nProtCancNFCE", std::move(value)); }
  bool StorednProtCancNFCE() const { return Msg().IsStored("nProtCancNFCE"); }
  const std::string& nChaveCancNFCE() const { return Msg().Text("nChaveCancNFCE"); }
  void SetnChaveCancNFCE(std::string value) { Msg().SetText("nChaveCancNFCE", std::move(value)); }
  bool StorednChaveCancNFCE() const { return Msg().IsStored("nChaveCancNFCE"); }
  const std::string& cXmlCancNFCE() const { return Msg().Text("cXmlCancNFCE"); }
  void SetcXmlCancNFCE(std::string value) { Msg().SetText("cXmlCancNFCE", std::move(value)); }
  bool StoredcXmlCancNFCE() const { return Msg().IsStored("cXmlCancNFCE"); }
  const std::string& cDataCancelamento() const { return Msg().Text("cDataCancelamento"); }
  void SetcDataCancelamento(std::string value) { Msg().SetText("cDataCancelamento", std::move(value)); }
  bool StoredcDataCancelamento() const { return Msg().IsStored("cDataCancelamento"); }
  const std::string& cHoraCancelamento() const { return Msg().Text("cHoraCancelamento"); }
  void SetcHoraCancelamento(std::string value) { Msg().SetText("cHoraCancelamento", std::move(value)); }
  bool StoredcHoraCancelamento() const { return Msg().IsStored("cHoraCancelamento"); }
};

class cfCancelarNfceResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarNfceResponse";
  // A new object, owned by this wrapper.
  cfCancelarNfceResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarNfceResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarNfceResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfCancelarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarRequest";
  // A new object, owned by this wrapper.
  cfCancelarRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
};

class cfCancelarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarResponse";
  // A new object, owned by this wrapper.
  cfCancelarResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfCancelarSatRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarSatRequest";
  // A new object, owned by this wrapper.
  cfCancelarSatRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarSatRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarSatRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCodigoPDV() const { return Msg().Text("nCodigoPDV"); }
  void SetnCodigoPDV(std::string value) { Msg().SetText("nCodigoPDV", std::move(value)); }
  bool StorednCodigoPDV() const { return Msg().IsStored("nCodigoPDV"); }
  int64_t nNumeroCaixa() const { return Msg().Int64("nNumeroCaixa"); }
  void SetnNumeroCaixa(int64_t value) { Msg().SetInt64("nNumeroCaixa", value); }
  bool StorednNumeroCaixa() const { return Msg().IsStored("nNumeroCaixa"); }
  const std::string& cDataEmissao() const { return Msg().Text("cDataEmissao"); }
  void SetcDataEmissao(std::string value) { Msg().SetText("cDataEmissao", std::move(value)); }
  bool StoredcDataEmissao() const { return Msg().IsStored("cDataEmissao"); }
  std::optional<::shared::omie::CupomFiscal::IdenticacaoSAT> IdenticacaoSAT() const;
  ::shared::omie::CupomFiscal::IdenticacaoSAT NewIdenticacaoSAT();
  std::optional<::shared::omie::CupomFiscal::DadosCancSAT> DadosCancSAT() const;
  ::shared::omie::CupomFiscal::DadosCancSAT NewDadosCancSAT();
};

class IdenticacaoSAT : public TypedMessage {
 public:
  static constexpr const char* kClassName = "IdenticacaoSAT";
  // A new object, owned by this wrapper.
  IdenticacaoSAT() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit IdenticacaoSAT(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit IdenticacaoSAT(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nNumeroSAT() const { return Msg().Int64("nNumeroSAT"); }
  void SetnNumeroSAT(int64_t value) { Msg().SetInt64("nNumeroSAT", value); }
  bool StorednNumeroSAT() const { return Msg().IsStored("nNumeroSAT"); }
  const std::string& nChaveSAT() const { return Msg().Text("nChaveSAT"); }
  void SetnChaveSAT(std::string value) { Msg().SetText("nChaveSAT", std::move(value)); }
  bool StorednChaveSAT() const { return Msg().IsStored("nChaveSAT"); }
  const std::string& cNumeroSerieSAT() const { return Msg().Text("cNumeroSerieSAT"); }
  void SetcNumeroSerieSAT(std::string value) { Msg().SetText("cNumeroSerieSAT", std::move(value)); }
  bool StoredcNumeroSerieSAT() const { return Msg().IsStored("cNumeroSerieSAT"); }
};

class DadosCancSAT : public TypedMessage {
 public:
  static constexpr const char* kClassName = "DadosCancSAT";
  // A new object, owned by this wrapper.
  DadosCancSAT() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit DadosCancSAT(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit DadosCancSAT(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nProtCancSAT() const { return Msg().Int64("nProtCancSAT"); }
  void SetnProtCancSAT(int64_t value) { Msg().SetInt64("nProtCancSAT", value); }
  bool StorednProtCancSAT() const { return Msg().IsStored("nProtCancSAT"); }
  const std::string& nChaveCancSAT() const { return Msg().Text("nChaveCancSAT"); }
  void SetnChaveCancSAT(std::string value) { Msg().SetText("nChaveCancSAT", std::move(value)); }
  bool StorednChaveCancSAT() const { return Msg().IsStored("nChaveCancSAT"); }
  const std::string& cXmlCancSAT() const { return Msg().Text("cXmlCancSAT"); }
  void SetcXmlCancSAT(std::string value) { Msg().SetText("cXmlCancSAT", std::move(value)); }
  bool StoredcXmlCancSAT() const { return Msg().IsStored("cXmlCancSAT"); }
  const std::string& cDataCancelamento() const { return Msg().Text("cDataCancelamento"); }
  void SetcDataCancelamento(std::string value) { Msg().SetText("cDataCancelamento", std::move(value)); }
  bool StoredcDataCancelamento() const { return Msg().IsStored("cDataCancelamento"); }
  const std::string& cHoraCancelamento() const { return Msg().Text("cHoraCancelamento"); }
  void SetcHoraCancelamento(std::string value) { Msg().SetText("cHoraCancelamento", std::move(value)); }
  bool StoredcHoraCancelamento() const { return Msg().IsStored("cHoraCancelamento"); }
};

class cfCancelarSatResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfCancelarSatResponse";
  // A new object, owned by this wrapper.
  cfCancelarSatResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfCancelarSatResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfCancelarSatResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfExcluirLoteRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirLoteRequest";
  // A new object, owned by this wrapper.
  cfExcluirLoteRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirLoteRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirLoteRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nNumLote() const { return Msg().Int64("nNumLote"); }
  void SetnNumLote(int64_t value) { Msg().SetInt64("nNumLote", value); }
  bool StorednNumLote() const { return Msg().IsStored("nNumLote"); }
};

class cfExcluirLoteResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirLoteResponse";
  // A new object, owned by this wrapper.
  cfExcluirLoteResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirLoteResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirLoteResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nNumLote() const { return Msg().Int64("nNumLote"); }
  void SetnNumLote(int64_t value) { Msg().SetInt64("nNumLote", value); }
  bool StorednNumLote() const { return Msg().IsStored("nNumLote"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfExcluirPorNumRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirPorNumRequest";
  // A new object, owned by this wrapper.
  cfExcluirPorNumRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirPorNumRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirPorNumRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCodigoPDV() const { return Msg().Text("nCodigoPDV"); }
  void SetnCodigoPDV(std::string value) { Msg().SetText("nCodigoPDV", std::move(value)); }
  bool StorednCodigoPDV() const { return Msg().IsStored("nCodigoPDV"); }
  int64_t nNumeroCaixa() const { return Msg().Int64("nNumeroCaixa"); }
  void SetnNumeroCaixa(int64_t value) { Msg().SetInt64("nNumeroCaixa", value); }
  bool StorednNumeroCaixa() const { return Msg().IsStored("nNumeroCaixa"); }
  const std::string& cDataEmissao() const { return Msg().Text("cDataEmissao"); }
  void SetcDataEmissao(std::string value) { Msg().SetText("cDataEmissao", std::move(value)); }
  bool StoredcDataEmissao() const { return Msg().IsStored("cDataEmissao"); }
  int64_t nNumCupom() const { return Msg().Int64("nNumCupom"); }
  void SetnNumCupom(int64_t value) { Msg().SetInt64("nNumCupom", value); }
  bool StorednNumCupom() const { return Msg().IsStored("nNumCupom"); }
};

class cfExcluirPorNumResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirPorNumResponse";
  // A new object, owned by this wrapper.
  cfExcluirPorNumResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirPorNumResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirPorNumResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfExcluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirRequest";
  // A new object, owned by this wrapper.
  cfExcluirRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
};

class cfExcluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfExcluirResponse";
  // A new object, owned by this wrapper.
  cfExcluirResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfExcluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfExcluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfListarRequest";
  // A new object, owned by this wrapper.
  cfListarRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& dDtEmisInicial() const { return Msg().Text("dDtEmisInicial"); }
  void SetdDtEmisInicial(std::string value) { Msg().SetText("dDtEmisInicial", std::move(value)); }
  bool StoreddDtEmisInicial() const { return Msg().IsStored("dDtEmisInicial"); }
  const std::string& dDtEmisFinal() const { return Msg().Text("dDtEmisFinal"); }
  void SetdDtEmisFinal(std::string value) { Msg().SetText("dDtEmisFinal", std::move(value)); }
  bool StoreddDtEmisFinal() const { return Msg().IsStored("dDtEmisFinal"); }
  int64_t nNumLote() const { return Msg().Int64("nNumLote"); }
  void SetnNumLote(int64_t value) { Msg().SetInt64("nNumLote", value); }
  bool StorednNumLote() const { return Msg().IsStored("nNumLote"); }
  int64_t nNumMovimento() const { return Msg().Int64("nNumMovimento"); }
  void SetnNumMovimento(int64_t value) { Msg().SetInt64("nNumMovimento", value); }
  bool StorednNumMovimento() const { return Msg().IsStored("nNumMovimento"); }
  const std::string& cAcao() const { return Msg().Text("cAcao"); }
  void SetcAcao(std::string value) { Msg().SetText("cAcao", std::move(value)); }
  bool StoredcAcao() const { return Msg().IsStored("cAcao"); }
  const std::string& cModelo() const { return Msg().Text("cModelo"); }
  void SetcModelo(std::string value) { Msg().SetText("cModelo", std::move(value)); }
  bool StoredcModelo() const { return Msg().IsStored("cModelo"); }
  const std::string& cProcessado() const { return Msg().Text("cProcessado"); }
  void SetcProcessado(std::string value) { Msg().SetText("cProcessado", std::move(value)); }
  bool StoredcProcessado() const { return Msg().IsStored("cProcessado"); }
  const std::string& cCaixaFechado() const { return Msg().Text("cCaixaFechado"); }
  void SetcCaixaFechado(std::string value) { Msg().SetText("cCaixaFechado", std::move(value)); }
  bool StoredcCaixaFechado() const { return Msg().IsStored("cCaixaFechado"); }
  const std::string& cCancelado() const { return Msg().Text("cCancelado"); }
  void SetcCancelado(std::string value) { Msg().SetText("cCancelado", std::move(value)); }
  bool StoredcCancelado() const { return Msg().IsStored("cCancelado"); }
  const std::string& cErro() const { return Msg().Text("cErro"); }
  void SetcErro(std::string value) { Msg().SetText("cErro", std::move(value)); }
  bool StoredcErro() const { return Msg().IsStored("cErro"); }
  int64_t nCOO() const { return Msg().Int64("nCOO"); }
  void SetnCOO(int64_t value) { Msg().SetInt64("nCOO", value); }
  bool StorednCOO() const { return Msg().IsStored("nCOO"); }
  int64_t nCCF() const { return Msg().Int64("nCCF"); }
  void SetnCCF(int64_t value) { Msg().SetInt64("nCCF", value); }
  bool StorednCCF() const { return Msg().IsStored("nCCF"); }
  const std::string& cNumeroSerieECF() const { return Msg().Text("cNumeroSerieECF"); }
  void SetcNumeroSerieECF(std::string value) { Msg().SetText("cNumeroSerieECF", std::move(value)); }
  bool StoredcNumeroSerieECF() const { return Msg().IsStored("cNumeroSerieECF"); }
  int64_t nNumeroSAT() const { return Msg().Int64("nNumeroSAT"); }
  void SetnNumeroSAT(int64_t value) { Msg().SetInt64("nNumeroSAT", value); }
  bool StorednNumeroSAT() const { return Msg().IsStored("nNumeroSAT"); }
  const std::string& nChaveSAT() const { return Msg().Text("nChaveSAT"); }
  void SetnChaveSAT(std::string value) { Msg().SetText("nChaveSAT", std::move(value)); }
  bool StorednChaveSAT() const { return Msg().IsStored("nChaveSAT"); }
  const std::string& nNumeroNFCE() const { return Msg().Text("nNumeroNFCE"); }
  void SetnNumeroNFCE(std::string value) { Msg().SetText("nNumeroNFCE", std::move(value)); }
  bool StorednNumeroNFCE() const { return Msg().IsStored("nNumeroNFCE"); }
  const std::string& nSerieNFCE() const { return Msg().Text("nSerieNFCE"); }
  void SetnSerieNFCE(std::string value) { Msg().SetText("nSerieNFCE", std::move(value)); }
  bool StorednSerieNFCE() const { return Msg().IsStored("nSerieNFCE"); }
  const std::string& nChaveNFCE() const { return Msg().Text("nChaveNFCE"); }
  void SetnChaveNFCE(std::string value) { Msg().SetText("nChaveNFCE", std::move(value)); }
  bool StorednChaveNFCE() const { return Msg().IsStored("nChaveNFCE"); }
};

class cfListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfListarResponse";
  // A new object, owned by this wrapper.
  cfListarResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::vector<::shared::omie::CupomFiscal::listaCupons> listaCupons() const;
  ::shared::omie::CupomFiscal::listaCupons AddlistaCupons();
  void SetlistaCupons() { Msg().SetList("listaCupons"); }
};

class listaCupons : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaCupons";
  // A new object, owned by this wrapper.
  listaCupons() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaCupons(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaCupons(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nNumLote() const { return Msg().Int64("nNumLote"); }
  void SetnNumLote(int64_t value) { Msg().SetInt64("nNumLote", value); }
  bool StorednNumLote() const { return Msg().IsStored("nNumLote"); }
  int64_t nNumMovimento() const { return Msg().Int64("nNumMovimento"); }
  void SetnNumMovimento(int64_t value) { Msg().SetInt64("nNumMovimento", value); }
  bool StorednNumMovimento() const { return Msg().IsStored("nNumMovimento"); }
  const std::string& dDtEmissao() const { return Msg().Text("dDtEmissao"); }
  void SetdDtEmissao(std::string value) { Msg().SetText("dDtEmissao", std::move(value)); }
  bool StoreddDtEmissao() const { return Msg().IsStored("dDtEmissao"); }
  const std::string& cHrEmisao() const { return Msg().Text("cHrEmisao"); }
  void SetcHrEmisao(std::string value) { Msg().SetText("cHrEmisao", std::move(value)); }
  bool StoredcHrEmisao() const { return Msg().IsStored("cHrEmisao"); }
  int64_t nNumVenda() const { return Msg().Int64("nNumVenda"); }
  void SetnNumVenda(int64_t value) { Msg().SetInt64("nNumVenda", value); }
  bool StorednNumVenda() const { return Msg().IsStored("nNumVenda"); }
  int64_t nNumCupom() const { return Msg().Int64("nNumCupom"); }
  void SetnNumCupom(int64_t value) { Msg().SetInt64("nNumCupom", value); }
  bool StorednNumCupom() const { return Msg().IsStored("nNumCupom"); }
  std::optional<std::string> nValorNF() const { return Msg().Decimal("nValorNF"); }
  void SetnValorNF(std::string digits) { Msg().SetDecimal("nValorNF", std::move(digits)); }
  bool StorednValorNF() const { return Msg().IsStored("nValorNF"); }
  const std::string& cProcessado() const { return Msg().Text("cProcessado"); }
  void SetcProcessado(std::string value) { Msg().SetText("cProcessado", std::move(value)); }
  bool StoredcProcessado() const { return Msg().IsStored("cProcessado"); }
  const std::string& cCaixaFechado() const { return Msg().Text("cCaixaFechado"); }
  void SetcCaixaFechado(std::string value) { Msg().SetText("cCaixaFechado", std::move(value)); }
  bool StoredcCaixaFechado() const { return Msg().IsStored("cCaixaFechado"); }
  const std::string& cCancelado() const { return Msg().Text("cCancelado"); }
  void SetcCancelado(std::string value) { Msg().SetText("cCancelado", std::move(value)); }
  bool StoredcCancelado() const { return Msg().IsStored("cCancelado"); }
  const std::string& cErro() const { return Msg().Text("cErro"); }
  void SetcErro(std::string value) { Msg().SetText("cErro", std::move(value)); }
  bool StoredcErro() const { return Msg().IsStored("cErro"); }
  const std::string& cAcao() const { return Msg().Text("cAcao"); }
  void SetcAcao(std::string value) { Msg().SetText("cAcao", std::move(value)); }
  bool StoredcAcao() const { return Msg().IsStored("cAcao"); }
  const std::string& cModelo() const { return Msg().Text("cModelo"); }
  void SetcModelo(std::string value) { Msg().SetText("cModelo", std::move(value)); }
  bool StoredcModelo() const { return Msg().IsStored("cModelo"); }
  const std::string& cChave() const { return Msg().Text("cChave"); }
  void SetcChave(std::string value) { Msg().SetText("cChave", std::move(value)); }
  bool StoredcChave() const { return Msg().IsStored("cChave"); }
  int64_t nIdCupom() const { return Msg().Int64("nIdCupom"); }
  void SetnIdCupom(int64_t value) { Msg().SetInt64("nIdCupom", value); }
  bool StorednIdCupom() const { return Msg().IsStored("nIdCupom"); }
};

class cfObterProxLoteRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfObterProxLoteRequest";
  // A new object, owned by this wrapper.
  cfObterProxLoteRequest() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfObterProxLoteRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfObterProxLoteRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCodigoPDV() const { return Msg().Text("nCodigoPDV"); }
  void SetnCodigoPDV(std::string value) { Msg().SetText("nCodigoPDV", std::move(value)); }
  bool StorednCodigoPDV() const { return Msg().IsStored("nCodigoPDV"); }
};

class cfObterProxLoteResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfObterProxLoteResponse";
  // A new object, owned by this wrapper.
  cfObterProxLoteResponse() : TypedMessage(CupomFiscalPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfObterProxLoteResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfObterProxLoteResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nNumLote() const { return Msg().Int64("nNumLote"); }
  void SetnNumLote(int64_t value) { Msg().SetInt64("nNumLote", value); }
  bool StorednNumLote() const { return Msg().IsStored("nNumLote"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::optional<::shared::omie::CupomFiscal::IdenticacaoNFCE> cfCancelarNfceRequest::IdenticacaoNFCE() const { return Nested<::shared::omie::CupomFiscal::IdenticacaoNFCE>("IdenticacaoNFCE"); }
inline ::shared::omie::CupomFiscal::IdenticacaoNFCE cfCancelarNfceRequest::NewIdenticacaoNFCE() { return ::shared::omie::CupomFiscal::IdenticacaoNFCE(Msg().NewObject("IdenticacaoNFCE")); }
inline std::optional<::shared::omie::CupomFiscal::DadosCancNFCE> cfCancelarNfceRequest::DadosCancNFCE() const { return Nested<::shared::omie::CupomFiscal::DadosCancNFCE>("DadosCancNFCE"); }
inline ::shared::omie::CupomFiscal::DadosCancNFCE cfCancelarNfceRequest::NewDadosCancNFCE() { return ::shared::omie::CupomFiscal::DadosCancNFCE(Msg().NewObject("DadosCancNFCE")); }
inline std::optional<::shared::omie::CupomFiscal::IdenticacaoSAT> cfCancelarSatRequest::IdenticacaoSAT() const { return Nested<::shared::omie::CupomFiscal::IdenticacaoSAT>("IdenticacaoSAT"); }
inline ::shared::omie::CupomFiscal::IdenticacaoSAT cfCancelarSatRequest::NewIdenticacaoSAT() { return ::shared::omie::CupomFiscal::IdenticacaoSAT(Msg().NewObject("IdenticacaoSAT")); }
inline std::optional<::shared::omie::CupomFiscal::DadosCancSAT> cfCancelarSatRequest::DadosCancSAT() const { return Nested<::shared::omie::CupomFiscal::DadosCancSAT>("DadosCancSAT"); }
inline ::shared::omie::CupomFiscal::DadosCancSAT cfCancelarSatRequest::NewDadosCancSAT() { return ::shared::omie::CupomFiscal::DadosCancSAT(Msg().NewObject("DadosCancSAT")); }
inline std::vector<::shared::omie::CupomFiscal::listaCupons> cfListarResponse::listaCupons() const { return Items<::shared::omie::CupomFiscal::listaCupons>("listaCupons"); }
inline ::shared::omie::CupomFiscal::listaCupons cfListarResponse::AddlistaCupons() { return ::shared::omie::CupomFiscal::listaCupons(Msg().AddItem("listaCupons")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::CupomFiscal::cfObterProxLoteResponse ObterProximoLote(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfObterProxLoteRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfObterProxLoteResponse(client.Call(CupomFiscalPort(), "ObterProximoLote", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfCancelarResponse CancelarCupom(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfCancelarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfCancelarResponse(client.Call(CupomFiscalPort(), "CancelarCupom", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfCancelarNfceResponse CancelarNFCE(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfCancelarNfceRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfCancelarNfceResponse(client.Call(CupomFiscalPort(), "CancelarNFCE", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfCancelarSatResponse CancelarSAT(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfCancelarSatRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfCancelarSatResponse(client.Call(CupomFiscalPort(), "CancelarSAT", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfExcluirPorNumResponse ExcluirCuponsPorNumero(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfExcluirPorNumRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfExcluirPorNumResponse(client.Call(CupomFiscalPort(), "ExcluirCuponsPorNumero", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfExcluirResponse ExcluirCupom(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfExcluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfExcluirResponse(client.Call(CupomFiscalPort(), "ExcluirCupom", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfExcluirLoteResponse ExcluirLote(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfExcluirLoteRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfExcluirLoteResponse(client.Call(CupomFiscalPort(), "ExcluirLote", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscal::cfListarResponse ListarCupons(OmieSoapClient& client, const ::shared::omie::CupomFiscal::cfListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscal::cfListarResponse(client.Call(CupomFiscalPort(), "ListarCupons", request.Message(), credentials));
  }
};

}  // namespace shared::omie::CupomFiscal
