// Typed access to the messages of the ExtratoContaCorrente port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ExtratoContaCorrente {

class eccListarExtratoRequest;
class eccListarExtratoResponse;
class listaMovimentos;

class eccListarExtratoRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "eccListarExtratoRequest";
  // A new object, owned by this wrapper.
  eccListarExtratoRequest() : TypedMessage(ExtratoContaCorrentePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit eccListarExtratoRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit eccListarExtratoRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodIntCC() const { return Msg().Text("cCodIntCC"); }
  void SetcCodIntCC(std::string value) { Msg().SetText("cCodIntCC", std::move(value)); }
  bool StoredcCodIntCC() const { return Msg().IsStored("cCodIntCC"); }
  const std::string& dPeriodoInicial() const { return Msg().Text("dPeriodoInicial"); }
  void SetdPeriodoInicial(std::string value) { Msg().SetText("dPeriodoInicial", std::move(value)); }
  bool StoreddPeriodoInicial() const { return Msg().IsStored("dPeriodoInicial"); }
  const std::string& dPeriodoFinal() const { return Msg().Text("dPeriodoFinal"); }
  void SetdPeriodoFinal(std::string value) { Msg().SetText("dPeriodoFinal", std::move(value)); }
  bool StoreddPeriodoFinal() const { return Msg().IsStored("dPeriodoFinal"); }
};

class eccListarExtratoResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "eccListarExtratoResponse";
  // A new object, owned by this wrapper.
  eccListarExtratoResponse() : TypedMessage(ExtratoContaCorrentePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit eccListarExtratoResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit eccListarExtratoResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodCC() const { return Msg().Int64("nCodCC"); }
  void SetnCodCC(int64_t value) { Msg().SetInt64("nCodCC", value); }
  bool StorednCodCC() const { return Msg().IsStored("nCodCC"); }
  const std::string& cCodIntCC() const { return Msg().Text("cCodIntCC"); }
  void SetcCodIntCC(std::string value) { Msg().SetText("cCodIntCC", std::move(value)); }
  bool StoredcCodIntCC() const { return Msg().IsStored("cCodIntCC"); }
  const std::string& nCodAgencia() const { return Msg().Text("nCodAgencia"); }
  void SetnCodAgencia(std::string value) { Msg().SetText("nCodAgencia", std::move(value)); }
  bool StorednCodAgencia() const { return Msg().IsStored("nCodAgencia"); }
  const std::string& nCodBanco() const { return Msg().Text("nCodBanco"); }
  void SetnCodBanco(std::string value) { Msg().SetText("nCodBanco", std::move(value)); }
  bool StorednCodBanco() const { return Msg().IsStored("nCodBanco"); }
  const std::string& nNumConta() const { return Msg().Text("nNumConta"); }
  void SetnNumConta(std::string value) { Msg().SetText("nNumConta", std::move(value)); }
  bool StorednNumConta() const { return Msg().IsStored("nNumConta"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
  const std::string& cCodTipo() const { return Msg().Text("cCodTipo"); }
  void SetcCodTipo(std::string value) { Msg().SetText("cCodTipo", std::move(value)); }
  bool StoredcCodTipo() const { return Msg().IsStored("cCodTipo"); }
  const std::string& cDesTipo() const { return Msg().Text("cDesTipo"); }
  void SetcDesTipo(std::string value) { Msg().SetText("cDesTipo", std::move(value)); }
  bool StoredcDesTipo() const { return Msg().IsStored("cDesTipo"); }
  const std::string& cFluxoCaixa() const { return Msg().Text("cFluxoCaixa"); }
  void SetcFluxoCaixa(std::string value) { Msg().SetText("cFluxoCaixa", std::move(value)); }
  bool StoredcFluxoCaixa() const { return Msg().IsStored("cFluxoCaixa"); }
  const std::string& cResumoExecutivo() const { return Msg().Text("cResumoExecutivo"); }
  void SetcResumoExecutivo(std::string value) { Msg().SetText("cResumoExecutivo", std::move(value)); }
  bool StoredcResumoExecutivo() const { return Msg().IsStored("cResumoExecutivo"); }
  const std::string& dPeriodoInicial() const { return Msg().Text("dPeriodoInicial"); }
  void SetdPeriodoInicial(std::string value) { Msg().SetText("dPeriodoInicial", std::move(value)); }
  bool StoreddPeriodoInicial() const { return Msg().IsStored("dPeriodoInicial"); }
  const std::string& dPeriodoFinal() const { return Msg().Text("dPeriodoFinal"); }
  void SetdPeriodoFinal(std::string value) { Msg().SetText("dPeriodoFinal", std::move(value)); }
  bool StoreddPeriodoFinal() const { return Msg().IsStored("dPeriodoFinal"); }
  std::optional<std::string> nSaldoAnterior() const { return Msg().Decimal("nSaldoAnterior"); }
  void SetnSaldoAnterior(std::string digits) { Msg().SetDecimal("nSaldoAnterior", std::move(digits)); }
  std::optional<std::string> nSaldoAtual() const { return Msg().Decimal("nSaldoAtual"); }
  void SetnSaldoAtual(std::string digits) { Msg().SetDecimal("nSaldoAtual", std::move(digits)); }
  std::vector<::shared::omie::ExtratoContaCorrente::listaMovimentos> listaMovimentos() const;
  ::shared::omie::ExtratoContaCorrente::listaMovimentos AddlistaMovimentos();
  void SetlistaMovimentos() { Msg().SetList("listaMovimentos"); }
};

class listaMovimentos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaMovimentos";
  // A new object, owned by this wrapper.
  listaMovimentos() : TypedMessage(ExtratoContaCorrentePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaMovimentos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaMovimentos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodLancamento() const { return Msg().Int64("nCodLancamento"); }
  void SetnCodLancamento(int64_t value) { Msg().SetInt64("nCodLancamento", value); }
  bool StorednCodLancamento() const { return Msg().IsStored("nCodLancamento"); }
  int64_t nCodLancRelac() const { return Msg().Int64("nCodLancRelac"); }
  void SetnCodLancRelac(int64_t value) { Msg().SetInt64("nCodLancRelac", value); }
  bool StorednCodLancRelac() const { return Msg().IsStored("nCodLancRelac"); }
  const std::string& cSituacao() const { return Msg().Text("cSituacao"); }
  void SetcSituacao(std::string value) { Msg().SetText("cSituacao", std::move(value)); }
  bool StoredcSituacao() const { return Msg().IsStored("cSituacao"); }
  const std::string& dDataLancamento() const { return Msg().Text("dDataLancamento"); }
  void SetdDataLancamento(std::string value) { Msg().SetText("dDataLancamento", std::move(value)); }
  bool StoreddDataLancamento() const { return Msg().IsStored("dDataLancamento"); }
  const std::string& cDesCliente() const { return Msg().Text("cDesCliente"); }
  void SetcDesCliente(std::string value) { Msg().SetText("cDesCliente", std::move(value)); }
  bool StoredcDesCliente() const { return Msg().IsStored("cDesCliente"); }
  const std::string& cTipoDocumento() const { return Msg().Text("cTipoDocumento"); }
  void SetcTipoDocumento(std::string value) { Msg().SetText("cTipoDocumento", std::move(value)); }
  bool StoredcTipoDocumento() const { return Msg().IsStored("cTipoDocumento"); }
  const std::string& cNumero() const { return Msg().Text("cNumero"); }
  void SetcNumero(std::string value) { Msg().SetText("cNumero", std::move(value)); }
  bool StoredcNumero() const { return Msg().IsStored("cNumero"); }
  std::optional<std::string> nValorDocumento() const { return Msg().Decimal("nValorDocumento"); }
  void SetnValorDocumento(std::string digits) { Msg().SetDecimal("nValorDocumento", std::move(digits)); }
  bool StorednValorDocumento() const { return Msg().IsStored("nValorDocumento"); }
  std::optional<std::string> nSaldo() const { return Msg().Decimal("nSaldo"); }
  void SetnSaldo(std::string digits) { Msg().SetDecimal("nSaldo", std::move(digits)); }
  bool StorednSaldo() const { return Msg().IsStored("nSaldo"); }
  const std::string& cCodCategoria() const { return Msg().Text("cCodCategoria"); }
  void SetcCodCategoria(std::string value) { Msg().SetText("cCodCategoria", std::move(value)); }
  bool StoredcCodCategoria() const { return Msg().IsStored("cCodCategoria"); }
  const std::string& cDesCategoria() const { return Msg().Text("cDesCategoria"); }
  void SetcDesCategoria(std::string value) { Msg().SetText("cDesCategoria", std::move(value)); }
  bool StoredcDesCategoria() const { return Msg().IsStored("cDesCategoria"); }
  const std::string& cDocumentoFiscal() const { return Msg().Text("cDocumentoFiscal"); }
  void SetcDocumentoFiscal(std::string value) { Msg().SetText("cDocumentoFiscal", std::move(value)); }
  bool StoredcDocumentoFiscal() const { return Msg().IsStored("cDocumentoFiscal"); }
  const std::string& cParcela() const { return Msg().Text("cParcela"); }
  void SetcParcela(std::string value) { Msg().SetText("cParcela", std::move(value)); }
  bool StoredcParcela() const { return Msg().IsStored("cParcela"); }
  const std::string& cNossoNumero() const { return Msg().Text("cNossoNumero"); }
  void SetcNossoNumero(std::string value) { Msg().SetText("cNossoNumero", std::move(value)); }
  bool StoredcNossoNumero() const { return Msg().IsStored("cNossoNumero"); }
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
  const std::string& cVendedor() const { return Msg().Text("cVendedor"); }
  void SetcVendedor(std::string value) { Msg().SetText("cVendedor", std::move(value)); }
  bool StoredcVendedor() const { return Msg().IsStored("cVendedor"); }
  const std::string& cProjeto() const { return Msg().Text("cProjeto"); }
  void SetcProjeto(std::string value) { Msg().SetText("cProjeto", std::move(value)); }
  bool StoredcProjeto() const { return Msg().IsStored("cProjeto"); }
  int64_t nCodCliente() const { return Msg().Int64("nCodCliente"); }
  void SetnCodCliente(int64_t value) { Msg().SetInt64("nCodCliente", value); }
  bool StorednCodCliente() const { return Msg().IsStored("nCodCliente"); }
  const std::string& cRazCliente() const { return Msg().Text("cRazCliente"); }
  void SetcRazCliente(std::string value) { Msg().SetText("cRazCliente", std::move(value)); }
  bool StoredcRazCliente() const { return Msg().IsStored("cRazCliente"); }
  const std::string& cDocCliente() const { return Msg().Text("cDocCliente"); }
  void SetcDocCliente(std::string value) { Msg().SetText("cDocCliente", std::move(value)); }
  bool StoredcDocCliente() const { return Msg().IsStored("cDocCliente"); }
  const std::string& cObservacoes() const { return Msg().Text("cObservacoes"); }
  void SetcObservacoes(std::string value) { Msg().SetText("cObservacoes", std::move(value)); }
  bool StoredcObservacoes() const { return Msg().IsStored("cObservacoes"); }
  const std::string& cDataInclusao() const { return Msg().Text("cDataInclusao"); }
  void SetcDataInclusao(std::string value) { Msg().SetText("cDataInclusao", std::move(value)); }
  bool StoredcDataInclusao() const { return Msg().IsStored("cDataInclusao"); }
  const std::string& cHoraInclusao() const { return Msg().Text("cHoraInclusao"); }
  void SetcHoraInclusao(std::string value) { Msg().SetText("cHoraInclusao", std::move(value)); }
  bool StoredcHoraInclusao() const { return Msg().IsStored("cHoraInclusao"); }
  const std::string& cNatureza() const { return Msg().Text("cNatureza"); }
  void SetcNatureza(std::string value) { Msg().SetText("cNatureza", std::move(value)); }
  bool StoredcNatureza() const { return Msg().IsStored("cNatureza"); }
  const std::string& cBloqueado() const { return Msg().Text("cBloqueado"); }
  void SetcBloqueado(std::string value) { Msg().SetText("cBloqueado", std::move(value)); }
  bool StoredcBloqueado() const { return Msg().IsStored("cBloqueado"); }
  const std::string& dDataConciliacao() const { return Msg().Text("dDataConciliacao"); }
  void SetdDataConciliacao(std::string value) { Msg().SetText("dDataConciliacao", std::move(value)); }
  bool StoreddDataConciliacao() const { return Msg().IsStored("dDataConciliacao"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::ExtratoContaCorrente::listaMovimentos> eccListarExtratoResponse::listaMovimentos() const { return Items<::shared::omie::ExtratoContaCorrente::listaMovimentos>("listaMovimentos"); }
inline ::shared::omie::ExtratoContaCorrente::listaMovimentos eccListarExtratoResponse::AddlistaMovimentos() { return ::shared::omie::ExtratoContaCorrente::listaMovimentos(Msg().AddItem("listaMovimentos")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ExtratoContaCorrente::eccListarExtratoResponse ListarExtrato(OmieSoapClient& client, const ::shared::omie::ExtratoContaCorrente::eccListarExtratoRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ExtratoContaCorrente::eccListarExtratoResponse(client.Call(ExtratoContaCorrentePort(), "ListarExtrato", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ExtratoContaCorrente
