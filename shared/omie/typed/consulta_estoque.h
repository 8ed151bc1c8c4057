// Typed access to the messages of the ConsultaEstoque port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ConsultaEstoque {

class estoque_mov_consulta_cadastro;
class estoque_mov_consulta_cadastro_resposta;
class estoqueMovimentoRequest;
class estoqueMovimentoResponse;
class movProduto;
class ListarEstPosRequest;
class ListarEstPosResponse;
class produtos;
class movPeriodo;

class estoque_mov_consulta_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "estoque_mov_consulta_cadastro";
  // A new object, owned by this wrapper.
  estoque_mov_consulta_cadastro() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit estoque_mov_consulta_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit estoque_mov_consulta_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t id_prod() const { return Msg().Int64("id_prod"); }
  void Setid_prod(int64_t value) { Msg().SetInt64("id_prod", value); }
  bool Storedid_prod() const { return Msg().IsStored("id_prod"); }
  const std::string& cod_int() const { return Msg().Text("cod_int"); }
  void Setcod_int(std::string value) { Msg().SetText("cod_int", std::move(value)); }
  bool Storedcod_int() const { return Msg().IsStored("cod_int"); }
  const std::string& data() const { return Msg().Text("data"); }
  void Setdata(std::string value) { Msg().SetText("data", std::move(value)); }
};

class estoque_mov_consulta_cadastro_resposta : public TypedMessage {
 public:
  static constexpr const char* kClassName = "estoque_mov_consulta_cadastro_resposta";
  // A new object, owned by this wrapper.
  estoque_mov_consulta_cadastro_resposta() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit estoque_mov_consulta_cadastro_resposta(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit estoque_mov_consulta_cadastro_resposta(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
  std::optional<std::string> saldo() const { return Msg().Decimal("saldo"); }
  void Setsaldo(std::string digits) { Msg().SetDecimal("saldo", std::move(digits)); }
  bool Storedsaldo() const { return Msg().IsStored("saldo"); }
  std::optional<std::string> cmc() const { return Msg().Decimal("cmc"); }
  void Setcmc(std::string digits) { Msg().SetDecimal("cmc", std::move(digits)); }
  bool Storedcmc() const { return Msg().IsStored("cmc"); }
};

class estoqueMovimentoRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "estoqueMovimentoRequest";
  // A new object, owned by this wrapper.
  estoqueMovimentoRequest() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit estoqueMovimentoRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit estoqueMovimentoRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t id_prod() const { return Msg().Int64("id_prod"); }
  void Setid_prod(int64_t value) { Msg().SetInt64("id_prod", value); }
  bool Storedid_prod() const { return Msg().IsStored("id_prod"); }
  const std::string& cod_int() const { return Msg().Text("cod_int"); }
  void Setcod_int(std::string value) { Msg().SetText("cod_int", std::move(value)); }
  bool Storedcod_int() const { return Msg().IsStored("cod_int"); }
  const std::string& dataInicial() const { return Msg().Text("dataInicial"); }
  void SetdataInicial(std::string value) { Msg().SetText("dataInicial", std::move(value)); }
  bool StoreddataInicial() const { return Msg().IsStored("dataInicial"); }
  const std::string& dataFinal() const { return Msg().Text("dataFinal"); }
  void SetdataFinal(std::string value) { Msg().SetText("dataFinal", std::move(value)); }
  bool StoreddataFinal() const { return Msg().IsStored("dataFinal"); }
};

class estoqueMovimentoResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "estoqueMovimentoResponse";
  // A new object, owned by this wrapper.
  estoqueMovimentoResponse() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit estoqueMovimentoResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit estoqueMovimentoResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t id_prod() const { return Msg().Int64("id_prod"); }
  void Setid_prod(int64_t value) { Msg().SetInt64("id_prod", value); }
  bool Storedid_prod() const { return Msg().IsStored("id_prod"); }
  const std::string& cod_int() const { return Msg().Text("cod_int"); }
  void Setcod_int(std::string value) { Msg().SetText("cod_int", std::move(value)); }
  bool Storedcod_int() const { return Msg().IsStored("cod_int"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  std::vector<::shared::omie::ConsultaEstoque::movProduto> movProduto() const;
  ::shared::omie::ConsultaEstoque::movProduto AddmovProduto();
  void SetmovProduto() { Msg().SetList("movProduto"); }
};

class movProduto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "movProduto";
  // A new object, owned by this wrapper.
  movProduto() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit movProduto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit movProduto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& dtMov() const { return Msg().Text("dtMov"); }
  void SetdtMov(std::string value) { Msg().SetText("dtMov", std::move(value)); }
  bool StoreddtMov() const { return Msg().IsStored("dtMov"); }
  int64_t idMov() const { return Msg().Int64("idMov"); }
  void SetidMov(int64_t value) { Msg().SetInt64("idMov", value); }
  bool StoredidMov() const { return Msg().IsStored("idMov"); }
  const std::string& codOrigem() const { return Msg().Text("codOrigem"); }
  void SetcodOrigem(std::string value) { Msg().SetText("codOrigem", std::move(value)); }
  bool StoredcodOrigem() const { return Msg().IsStored("codOrigem"); }
  const std::string& desOrigem() const { return Msg().Text("desOrigem"); }
  void SetdesOrigem(std::string value) { Msg().SetText("desOrigem", std::move(value)); }
  bool StoreddesOrigem() const { return Msg().IsStored("desOrigem"); }
  const std::string& numDoc() const { return Msg().Text("numDoc"); }
  void SetnumDoc(std::string value) { Msg().SetText("numDoc", std::move(value)); }
  bool StorednumDoc() const { return Msg().IsStored("numDoc"); }
  std::vector<::shared::omie::ConsultaEstoque::movPeriodo> movPeriodo() const;
  ::shared::omie::ConsultaEstoque::movPeriodo AddmovPeriodo();
  void SetmovPeriodo() { Msg().SetList("movPeriodo"); }
};

class ListarEstPosRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ListarEstPosRequest";
  // A new object, owned by this wrapper.
  ListarEstPosRequest() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ListarEstPosRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ListarEstPosRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nRegPorPagina() const { return Msg().Int64("nRegPorPagina"); }
  void SetnRegPorPagina(int64_t value) { Msg().SetInt64("nRegPorPagina", value); }
  const std::string& dDataPosicao() const { return Msg().Text("dDataPosicao"); }
  void SetdDataPosicao(std::string value) { Msg().SetText("dDataPosicao", std::move(value)); }
  bool StoreddDataPosicao() const { return Msg().IsStored("dDataPosicao"); }
  const std::string& cExibeTodos() const { return Msg().Text("cExibeTodos"); }
  void SetcExibeTodos(std::string value) { Msg().SetText("cExibeTodos", std::move(value)); }
  bool StoredcExibeTodos() const { return Msg().IsStored("cExibeTodos"); }
};

class ListarEstPosResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ListarEstPosResponse";
  // A new object, owned by this wrapper.
  ListarEstPosResponse() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ListarEstPosResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ListarEstPosResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  const std::string& dDataPosicao() const { return Msg().Text("dDataPosicao"); }
  void SetdDataPosicao(std::string value) { Msg().SetText("dDataPosicao", std::move(value)); }
  bool StoreddDataPosicao() const { return Msg().IsStored("dDataPosicao"); }
  std::vector<::shared::omie::ConsultaEstoque::produtos> produtos() const;
  ::shared::omie::ConsultaEstoque::produtos Addprodutos();
  void Setprodutos() { Msg().SetList("produtos"); }
};

class produtos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produtos";
  // A new object, owned by this wrapper.
  produtos() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produtos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produtos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  bool StoredcDescricao() const { return Msg().IsStored("cDescricao"); }
  std::optional<std::string> nSaldo() const { return Msg().Decimal("nSaldo"); }
  void SetnSaldo(std::string digits) { Msg().SetDecimal("nSaldo", std::move(digits)); }
  bool StorednSaldo() const { return Msg().IsStored("nSaldo"); }
  std::optional<std::string> nCMC() const { return Msg().Decimal("nCMC"); }
  void SetnCMC(std::string digits) { Msg().SetDecimal("nCMC", std::move(digits)); }
  bool StorednCMC() const { return Msg().IsStored("nCMC"); }
};

class movPeriodo : public TypedMessage {
 public:
  static constexpr const char* kClassName = "movPeriodo";
  // A new object, owned by this wrapper.
  movPeriodo() : TypedMessage(ConsultaEstoquePort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit movPeriodo(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit movPeriodo(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& tipo() const { return Msg().Text("tipo"); }
  void Settipo(std::string value) { Msg().SetText("tipo", std::move(value)); }
  bool Storedtipo() const { return Msg().IsStored("tipo"); }
  std::optional<std::string> qtde() const { return Msg().Decimal("qtde"); }
  void Setqtde(std::string digits) { Msg().SetDecimal("qtde", std::move(digits)); }
  bool Storedqtde() const { return Msg().IsStored("qtde"); }
  std::optional<std::string> cmcUnitario() const { return Msg().Decimal("cmcUnitario"); }
  void SetcmcUnitario(std::string digits) { Msg().SetDecimal("cmcUnitario", std::move(digits)); }
  bool StoredcmcUnitario() const { return Msg().IsStored("cmcUnitario"); }
  std::optional<std::string> cmcTotal() const { return Msg().Decimal("cmcTotal"); }
  void SetcmcTotal(std::string digits) { Msg().SetDecimal("cmcTotal", std::move(digits)); }
  bool StoredcmcTotal() const { return Msg().IsStored("cmcTotal"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::ConsultaEstoque::movProduto> estoqueMovimentoResponse::movProduto() const { return Items<::shared::omie::ConsultaEstoque::movProduto>("movProduto"); }
inline ::shared::omie::ConsultaEstoque::movProduto estoqueMovimentoResponse::AddmovProduto() { return ::shared::omie::ConsultaEstoque::movProduto(Msg().AddItem("movProduto")); }
inline std::vector<::shared::omie::ConsultaEstoque::movPeriodo> movProduto::movPeriodo() const { return Items<::shared::omie::ConsultaEstoque::movPeriodo>("movPeriodo"); }
inline ::shared::omie::ConsultaEstoque::movPeriodo movProduto::AddmovPeriodo() { return ::shared::omie::ConsultaEstoque::movPeriodo(Msg().AddItem("movPeriodo")); }
inline std::vector<::shared::omie::ConsultaEstoque::produtos> ListarEstPosResponse::produtos() const { return Items<::shared::omie::ConsultaEstoque::produtos>("produtos"); }
inline ::shared::omie::ConsultaEstoque::produtos ListarEstPosResponse::Addprodutos() { return ::shared::omie::ConsultaEstoque::produtos(Msg().AddItem("produtos")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ConsultaEstoque::estoque_mov_consulta_cadastro_resposta PosicaoEstoque(OmieSoapClient& client, const ::shared::omie::ConsultaEstoque::estoque_mov_consulta_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ConsultaEstoque::estoque_mov_consulta_cadastro_resposta(client.Call(ConsultaEstoquePort(), "PosicaoEstoque", request.Message(), credentials));
  }
  static ::shared::omie::ConsultaEstoque::estoqueMovimentoResponse MovimentoEstoque(OmieSoapClient& client, const ::shared::omie::ConsultaEstoque::estoqueMovimentoRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ConsultaEstoque::estoqueMovimentoResponse(client.Call(ConsultaEstoquePort(), "MovimentoEstoque", request.Message(), credentials));
  }
  static ::shared::omie::ConsultaEstoque::ListarEstPosResponse ListarPosEstoque(OmieSoapClient& client, const ::shared::omie::ConsultaEstoque::ListarEstPosRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::ConsultaEstoque::ListarEstPosResponse(client.Call(ConsultaEstoquePort(), "ListarPosEstoque", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ConsultaEstoque
