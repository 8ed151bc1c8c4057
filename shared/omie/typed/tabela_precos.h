// Typed access to the messages of the TabelaPrecos port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::TabelaPrecos {

class caracteristicas;
class clientes;
class info;
class itemInfo;
class itensTabela;
class listaTabelaPreco;
class listaTabelasPreco;
class produtos;
class outrasInfo;
class tprAlterarRequest;
class tprAlterarResponse;
class tprAtivarRequest;
class tprAtivarResponse;
class tprAtualizarRequest;
class tprAtualizarResponse;
class tprConsultarRequest;
class tprConsultarResponse;
class tprExcluirRequest;
class tprExcluirResponse;
class tprIncluirRequest;
class tprIncluirResponse;
class tprItensListarRequest;
class tprItensListarResponse;
class tprListarRequest;
class tprListarResponse;
class tprSuspenderRequest;
class tprSuspenderResponse;

class caracteristicas : public TypedMessage {
 public:
  static constexpr const char* kClassName = "caracteristicas";
  // A new object, owned by this wrapper.
  caracteristicas() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit caracteristicas(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit caracteristicas(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cTemValidade() const { return Msg().Text("cTemValidade"); }
  void SetcTemValidade(std::string value) { Msg().SetText("cTemValidade", std::move(value)); }
  bool StoredcTemValidade() const { return Msg().IsStored("cTemValidade"); }
  const std::string& dDtInicial() const { return Msg().Text("dDtInicial"); }
  void SetdDtInicial(std::string value) { Msg().SetText("dDtInicial", std::move(value)); }
  bool StoreddDtInicial() const { return Msg().IsStored("dDtInicial"); }
  const std::string& dDtFinal() const { return Msg().Text("dDtFinal"); }
  void SetdDtFinal(std::string value) { Msg().SetText("dDtFinal", std::move(value)); }
  bool StoreddDtFinal() const { return Msg().IsStored("dDtFinal"); }
  const std::string& cTemDesconto() const { return Msg().Text("cTemDesconto"); }
  void SetcTemDesconto(std::string value) { Msg().SetText("cTemDesconto", std::move(value)); }
  bool StoredcTemDesconto() const { return Msg().IsStored("cTemDesconto"); }
  std::optional<std::string> nDescSugerido() const { return Msg().Decimal("nDescSugerido"); }
  void SetnDescSugerido(std::string digits) { Msg().SetDecimal("nDescSugerido", std::move(digits)); }
  bool StorednDescSugerido() const { return Msg().IsStored("nDescSugerido"); }
  std::optional<std::string> nPercDescMax() const { return Msg().Decimal("nPercDescMax"); }
  void SetnPercDescMax(std::string digits) { Msg().SetDecimal("nPercDescMax", std::move(digits)); }
  bool StorednPercDescMax() const { return Msg().IsStored("nPercDescMax"); }
  const std::string& cArredPreco() const { return Msg().Text("cArredPreco"); }
  void SetcArredPreco(std::string value) { Msg().SetText("cArredPreco", std::move(value)); }
  bool StoredcArredPreco() const { return Msg().IsStored("cArredPreco"); }
};

class clientes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "clientes";
  // A new object, owned by this wrapper.
  clientes() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit clientes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit clientes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cTodosClientes() const { return Msg().Text("cTodosClientes"); }
  void SetcTodosClientes(std::string value) { Msg().SetText("cTodosClientes", std::move(value)); }
  bool StoredcTodosClientes() const { return Msg().IsStored("cTodosClientes"); }
  int64_t nCodTag() const { return Msg().Int64("nCodTag"); }
  void SetnCodTag(int64_t value) { Msg().SetInt64("nCodTag", value); }
  bool StorednCodTag() const { return Msg().IsStored("nCodTag"); }
  const std::string& cTag() const { return Msg().Text("cTag"); }
  void SetcTag(std::string value) { Msg().SetText("cTag", std::move(value)); }
  const std::string& cUF() const { return Msg().Text("cUF"); }
  void SetcUF(std::string value) { Msg().SetText("cUF", std::move(value)); }
  bool StoredcUF() const { return Msg().IsStored("cUF"); }
};

class info : public TypedMessage {
 public:
  static constexpr const char* kClassName = "info";
  // A new object, owned by this wrapper.
  info() : TypedMessage(TabelaPrecosPort(), kClassName) {}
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

class itemInfo : public TypedMessage {
 public:
  static constexpr const char* kClassName = "itemInfo";
  // A new object, owned by this wrapper.
  itemInfo() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit itemInfo(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit itemInfo(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& dIncItem() const { return Msg().Text("dIncItem"); }
  void SetdIncItem(std::string value) { Msg().SetText("dIncItem", std::move(value)); }
  bool StoreddIncItem() const { return Msg().IsStored("dIncItem"); }
  const std::string& hIncItem() const { return Msg().Text("hIncItem"); }
  void SethIncItem(std::string value) { Msg().SetText("hIncItem", std::move(value)); }
  bool StoredhIncItem() const { return Msg().IsStored("hIncItem"); }
  const std::string& uIncItem() const { return Msg().Text("uIncItem"); }
  void SetuIncItem(std::string value) { Msg().SetText("uIncItem", std::move(value)); }
  bool StoreduIncItem() const { return Msg().IsStored("uIncItem"); }
  const std::string& dAltItem() const { return Msg().Text("dAltItem"); }
  void SetdAltItem(std::string value) { Msg().SetText("dAltItem", std::move(value)); }
  bool StoreddAltItem() const { return Msg().IsStored("dAltItem"); }
  const std::string& hAltItem() const { return Msg().Text("hAltItem"); }
  void SethAltItem(std::string value) { Msg().SetText("hAltItem", std::move(value)); }
  bool StoredhAltItem() const { return Msg().IsStored("hAltItem"); }
  const std::string& uAltItem() const { return Msg().Text("uAltItem"); }
  void SetuAltItem(std::string value) { Msg().SetText("uAltItem", std::move(value)); }
  bool StoreduAltItem() const { return Msg().IsStored("uAltItem"); }
  const std::string& cImpAPIItem() const { return Msg().Text("cImpAPIItem"); }
  void SetcImpAPIItem(std::string value) { Msg().SetText("cImpAPIItem", std::move(value)); }
  bool StoredcImpAPIItem() const { return Msg().IsStored("cImpAPIItem"); }
};

class itensTabela : public TypedMessage {
 public:
  static constexpr const char* kClassName = "itensTabela";
  // A new object, owned by this wrapper.
  itensTabela() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit itensTabela(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit itensTabela(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodProd() const { return Msg().Int64("nCodProd"); }
  void SetnCodProd(int64_t value) { Msg().SetInt64("nCodProd", value); }
  bool StorednCodProd() const { return Msg().IsStored("nCodProd"); }
  const std::string& cCodIntProd() const { return Msg().Text("cCodIntProd"); }
  void SetcCodIntProd(std::string value) { Msg().SetText("cCodIntProd", std::move(value)); }
  bool StoredcCodIntProd() const { return Msg().IsStored("cCodIntProd"); }
  const std::string& cCodigoProduto() const { return Msg().Text("cCodigoProduto"); }
  void SetcCodigoProduto(std::string value) { Msg().SetText("cCodigoProduto", std::move(value)); }
  bool StoredcCodigoProduto() const { return Msg().IsStored("cCodigoProduto"); }
  const std::string& cDescricaoProduto() const { return Msg().Text("cDescricaoProduto"); }
  void SetcDescricaoProduto(std::string value) { Msg().SetText("cDescricaoProduto", std::move(value)); }
  bool StoredcDescricaoProduto() const { return Msg().IsStored("cDescricaoProduto"); }
  const std::string& cNCM() const { return Msg().Text("cNCM"); }
  void SetcNCM(std::string value) { Msg().SetText("cNCM", std::move(value)); }
  bool StoredcNCM() const { return Msg().IsStored("cNCM"); }
  const std::string& cEAN() const { return Msg().Text("cEAN"); }
  void SetcEAN(std::string value) { Msg().SetText("cEAN", std::move(value)); }
  bool StoredcEAN() const { return Msg().IsStored("cEAN"); }
  int64_t nCodFamilia() const { return Msg().Int64("nCodFamilia"); }
  void SetnCodFamilia(int64_t value) { Msg().SetInt64("nCodFamilia", value); }
  bool StorednCodFamilia() const { return Msg().IsStored("nCodFamilia"); }
  const std::string& cArredPreco() const { return Msg().Text("cArredPreco"); }
  void SetcArredPreco(std::string value) { Msg().SetText("cArredPreco", std::move(value)); }
  bool StoredcArredPreco() const { return Msg().IsStored("cArredPreco"); }
  const std::string& cTemDesconto() const { return Msg().Text("cTemDesconto"); }
  void SetcTemDesconto(std::string value) { Msg().SetText("cTemDesconto", std::move(value)); }
  bool StoredcTemDesconto() const { return Msg().IsStored("cTemDesconto"); }
  std::optional<std::string> nDescMaximo() const { return Msg().Decimal("nDescMaximo"); }
  void SetnDescMaximo(std::string digits) { Msg().SetDecimal("nDescMaximo", std::move(digits)); }
  bool StorednDescMaximo() const { return Msg().IsStored("nDescMaximo"); }
  std::optional<std::string> nDescSugerido() const { return Msg().Decimal("nDescSugerido"); }
  void SetnDescSugerido(std::string digits) { Msg().SetDecimal("nDescSugerido", std::move(digits)); }
  bool StorednDescSugerido() const { return Msg().IsStored("nDescSugerido"); }
  const std::string& cManual() const { return Msg().Text("cManual"); }
  void SetcManual(std::string value) { Msg().SetText("cManual", std::move(value)); }
  bool StoredcManual() const { return Msg().IsStored("cManual"); }
  std::optional<std::string> nPercDesconto() const { return Msg().Decimal("nPercDesconto"); }
  void SetnPercDesconto(std::string digits) { Msg().SetDecimal("nPercDesconto", std::move(digits)); }
  bool StorednPercDesconto() const { return Msg().IsStored("nPercDesconto"); }
  std::optional<std::string> nPercAcrescimo() const { return Msg().Decimal("nPercAcrescimo"); }
  void SetnPercAcrescimo(std::string digits) { Msg().SetDecimal("nPercAcrescimo", std::move(digits)); }
  bool StorednPercAcrescimo() const { return Msg().IsStored("nPercAcrescimo"); }
  std::optional<std::string> nValorCalculado() const { return Msg().Decimal("nValorCalculado"); }
  void SetnValorCalculado(std::string digits) { Msg().SetDecimal("nValorCalculado", std::move(digits)); }
  bool StorednValorCalculado() const { return Msg().IsStored("nValorCalculado"); }
  std::optional<std::string> nValorOriginal() const { return Msg().Decimal("nValorOriginal"); }
  void SetnValorOriginal(std::string digits) { Msg().SetDecimal("nValorOriginal", std::move(digits)); }
  bool StorednValorOriginal() const { return Msg().IsStored("nValorOriginal"); }
  std::optional<std::string> nValorTabela() const { return Msg().Decimal("nValorTabela"); }
  void SetnValorTabela(std::string digits) { Msg().SetDecimal("nValorTabela", std::move(digits)); }
  bool StorednValorTabela() const { return Msg().IsStored("nValorTabela"); }
  std::optional<::shared::omie::TabelaPrecos::itemInfo> itemInfo() const;
  ::shared::omie::TabelaPrecos::itemInfo NewitemInfo();
};

class listaTabelaPreco : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaTabelaPreco";
  // A new object, owned by this wrapper.
  listaTabelaPreco() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaTabelaPreco(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaTabelaPreco(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cNome() const { return Msg().Text("cNome"); }
  void SetcNome(std::string value) { Msg().SetText("cNome", std::move(value)); }
  bool StoredcNome() const { return Msg().IsStored("cNome"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cAtiva() const { return Msg().Text("cAtiva"); }
  void SetcAtiva(std::string value) { Msg().SetText("cAtiva", std::move(value)); }
  bool StoredcAtiva() const { return Msg().IsStored("cAtiva"); }
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
  std::vector<::shared::omie::TabelaPrecos::itensTabela> itensTabela() const;
  ::shared::omie::TabelaPrecos::itensTabela AdditensTabela();
  void SetitensTabela() { Msg().SetList("itensTabela"); }
};

class listaTabelasPreco : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaTabelasPreco";
  // A new object, owned by this wrapper.
  listaTabelasPreco() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaTabelasPreco(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaTabelasPreco(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cNome() const { return Msg().Text("cNome"); }
  void SetcNome(std::string value) { Msg().SetText("cNome", std::move(value)); }
  bool StoredcNome() const { return Msg().IsStored("cNome"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cAtiva() const { return Msg().Text("cAtiva"); }
  void SetcAtiva(std::string value) { Msg().SetText("cAtiva", std::move(value)); }
  bool StoredcAtiva() const { return Msg().IsStored("cAtiva"); }
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
  std::optional<::shared::omie::TabelaPrecos::produtos> produtos() const;
  ::shared::omie::TabelaPrecos::produtos Newprodutos();
  std::optional<::shared::omie::TabelaPrecos::clientes> clientes() const;
  ::shared::omie::TabelaPrecos::clientes Newclientes();
  std::optional<::shared::omie::TabelaPrecos::outrasInfo> outrasInfo() const;
  ::shared::omie::TabelaPrecos::outrasInfo NewoutrasInfo();
  std::optional<::shared::omie::TabelaPrecos::caracteristicas> caracteristicas() const;
  ::shared::omie::TabelaPrecos::caracteristicas Newcaracteristicas();
  std::optional<::shared::omie::TabelaPrecos::info> info() const;
  ::shared::omie::TabelaPrecos::info Newinfo();
};

class produtos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produtos";
  // A new object, owned by this wrapper.
  produtos() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produtos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produtos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cTodosProdutos() const { return Msg().Text("cTodosProdutos"); }
  void SetcTodosProdutos(std::string value) { Msg().SetText("cTodosProdutos", std::move(value)); }
  bool StoredcTodosProdutos() const { return Msg().IsStored("cTodosProdutos"); }
  int64_t nCodFamilia() const { return Msg().Int64("nCodFamilia"); }
  void SetnCodFamilia(int64_t value) { Msg().SetInt64("nCodFamilia", value); }
  bool StorednCodFamilia() const { return Msg().IsStored("nCodFamilia"); }
  const std::string& cNCM() const { return Msg().Text("cNCM"); }
  void SetcNCM(std::string value) { Msg().SetText("cNCM", std::move(value)); }
  bool StoredcNCM() const { return Msg().IsStored("cNCM"); }
  int64_t nCodCaract() const { return Msg().Int64("nCodCaract"); }
  void SetnCodCaract(int64_t value) { Msg().SetInt64("nCodCaract", value); }
  bool StorednCodCaract() const { return Msg().IsStored("nCodCaract"); }
  const std::string& cConteudo() const { return Msg().Text("cConteudo"); }
  void SetcConteudo(std::string value) { Msg().SetText("cConteudo", std::move(value)); }
  bool StoredcConteudo() const { return Msg().IsStored("cConteudo"); }
  int64_t nCodFornec() const { return Msg().Int64("nCodFornec"); }
  void SetnCodFornec(int64_t value) { Msg().SetInt64("nCodFornec", value); }
  bool StorednCodFornec() const { return Msg().IsStored("nCodFornec"); }
};

class outrasInfo : public TypedMessage {
 public:
  static constexpr const char* kClassName = "outrasInfo";
  // A new object, owned by this wrapper.
  outrasInfo() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit outrasInfo(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit outrasInfo(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodOrigTab() const { return Msg().Int64("nCodOrigTab"); }
  void SetnCodOrigTab(int64_t value) { Msg().SetInt64("nCodOrigTab", value); }
  bool StorednCodOrigTab() const { return Msg().IsStored("nCodOrigTab"); }
  std::optional<std::string> nPercAcrescimo() const { return Msg().Decimal("nPercAcrescimo"); }
  void SetnPercAcrescimo(std::string digits) { Msg().SetDecimal("nPercAcrescimo", std::move(digits)); }
  bool StorednPercAcrescimo() const { return Msg().IsStored("nPercAcrescimo"); }
  std::optional<std::string> nPercDesconto() const { return Msg().Decimal("nPercDesconto"); }
  void SetnPercDesconto(std::string digits) { Msg().SetDecimal("nPercDesconto", std::move(digits)); }
  bool StorednPercDesconto() const { return Msg().IsStored("nPercDesconto"); }
};

class tprAlterarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAlterarRequest";
  // A new object, owned by this wrapper.
  tprAlterarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAlterarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAlterarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cNome() const { return Msg().Text("cNome"); }
  void SetcNome(std::string value) { Msg().SetText("cNome", std::move(value)); }
  bool StoredcNome() const { return Msg().IsStored("cNome"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  std::optional<::shared::omie::TabelaPrecos::produtos> produtos() const;
  ::shared::omie::TabelaPrecos::produtos Newprodutos();
  std::optional<::shared::omie::TabelaPrecos::clientes> clientes() const;
  ::shared::omie::TabelaPrecos::clientes Newclientes();
  std::optional<::shared::omie::TabelaPrecos::outrasInfo> outrasInfo() const;
  ::shared::omie::TabelaPrecos::outrasInfo NewoutrasInfo();
  std::optional<::shared::omie::TabelaPrecos::caracteristicas> caracteristicas() const;
  ::shared::omie::TabelaPrecos::caracteristicas Newcaracteristicas();
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
};

class tprAlterarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAlterarResponse";
  // A new object, owned by this wrapper.
  tprAlterarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAlterarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAlterarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class tprAtivarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAtivarRequest";
  // A new object, owned by this wrapper.
  tprAtivarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAtivarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAtivarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
};

class tprAtivarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAtivarResponse";
  // A new object, owned by this wrapper.
  tprAtivarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAtivarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAtivarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class tprAtualizarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAtualizarRequest";
  // A new object, owned by this wrapper.
  tprAtualizarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAtualizarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAtualizarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  std::optional<std::string> nPercAcrescimo() const { return Msg().Decimal("nPercAcrescimo"); }
  void SetnPercAcrescimo(std::string digits) { Msg().SetDecimal("nPercAcrescimo", std::move(digits)); }
  bool StorednPercAcrescimo() const { return Msg().IsStored("nPercAcrescimo"); }
  std::optional<std::string> nPercDesconto() const { return Msg().Decimal("nPercDesconto"); }
  void SetnPercDesconto(std::string digits) { Msg().SetDecimal("nPercDesconto", std::move(digits)); }
  bool StorednPercDesconto() const { return Msg().IsStored("nPercDesconto"); }
  const std::string& cArredPreco() const { return Msg().Text("cArredPreco"); }
  void SetcArredPreco(std::string value) { Msg().SetText("cArredPreco", std::move(value)); }
  bool StoredcArredPreco() const { return Msg().IsStored("cArredPreco"); }
};

class tprAtualizarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprAtualizarResponse";
  // A new object, owned by this wrapper.
  tprAtualizarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprAtualizarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprAtualizarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class tprConsultarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprConsultarRequest";
  // A new object, owned by this wrapper.
  tprConsultarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprConsultarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprConsultarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
};

class tprConsultarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprConsultarResponse";
  // A new object, owned by this wrapper.
  tprConsultarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprConsultarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprConsultarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cNome() const { return Msg().Text("cNome"); }
  void SetcNome(std::string value) { Msg().SetText("cNome", std::move(value)); }
  bool StoredcNome() const { return Msg().IsStored("cNome"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  const std::string& cAtiva() const { return Msg().Text("cAtiva"); }
  void SetcAtiva(std::string value) { Msg().SetText("cAtiva", std::move(value)); }
  bool StoredcAtiva() const { return Msg().IsStored("cAtiva"); }
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
  std::optional<::shared::omie::TabelaPrecos::produtos> produtos() const;
  ::shared::omie::TabelaPrecos::produtos Newprodutos();
  std::optional<::shared::omie::TabelaPrecos::clientes> clientes() const;
  ::shared::omie::TabelaPrecos::clientes Newclientes();
  std::optional<::shared::omie::TabelaPrecos::outrasInfo> outrasInfo() const;
  ::shared::omie::TabelaPrecos::outrasInfo NewoutrasInfo();
  std::optional<::shared::omie::TabelaPrecos::caracteristicas> caracteristicas() const;
  ::shared::omie::TabelaPrecos::caracteristicas Newcaracteristicas();
  std::optional<::shared::omie::TabelaPrecos::info> info() const;
  ::shared::omie::TabelaPrecos::info Newinfo();
};

class tprExcluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprExcluirRequest";
  // A new object, owned by this wrapper.
  tprExcluirRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprExcluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprExcluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
};

class tprExcluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprExcluirResponse";
  // A new object, owned by this wrapper.
  tprExcluirResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprExcluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprExcluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class tprIncluirRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprIncluirRequest";
  // A new object, owned by this wrapper.
  tprIncluirRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprIncluirRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprIncluirRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cNome() const { return Msg().Text("cNome"); }
  void SetcNome(std::string value) { Msg().SetText("cNome", std::move(value)); }
  bool StoredcNome() const { return Msg().IsStored("cNome"); }
  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  bool StoredcCodigo() const { return Msg().IsStored("cCodigo"); }
  std::optional<::shared::omie::TabelaPrecos::produtos> produtos() const;
  ::shared::omie::TabelaPrecos::produtos Newprodutos();
  std::optional<::shared::omie::TabelaPrecos::clientes> clientes() const;
  ::shared::omie::TabelaPrecos::clientes Newclientes();
  std::optional<::shared::omie::TabelaPrecos::outrasInfo> outrasInfo() const;
  ::shared::omie::TabelaPrecos::outrasInfo NewoutrasInfo();
  std::optional<::shared::omie::TabelaPrecos::caracteristicas> caracteristicas() const;
  ::shared::omie::TabelaPrecos::caracteristicas Newcaracteristicas();
  const std::string& cOrigem() const { return Msg().Text("cOrigem"); }
  void SetcOrigem(std::string value) { Msg().SetText("cOrigem", std::move(value)); }
  bool StoredcOrigem() const { return Msg().IsStored("cOrigem"); }
};

class tprIncluirResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprIncluirResponse";
  // A new object, owned by this wrapper.
  tprIncluirResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprIncluirResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprIncluirResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class tprItensListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprItensListarRequest";
  // A new object, owned by this wrapper.
  tprItensListarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprItensListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprItensListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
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

class tprItensListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprItensListarResponse";
  // A new object, owned by this wrapper.
  tprItensListarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprItensListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprItensListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::optional<::shared::omie::TabelaPrecos::listaTabelaPreco> listaTabelaPreco() const;
  ::shared::omie::TabelaPrecos::listaTabelaPreco NewlistaTabelaPreco();
};

class tprListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprListarRequest";
  // A new object, owned by this wrapper.
  tprListarRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  int64_t nCodTag() const { return Msg().Int64("nCodTag"); }
  void SetnCodTag(int64_t value) { Msg().SetInt64("nCodTag", value); }
  bool StorednCodTag() const { return Msg().IsStored("nCodTag"); }
};

class tprListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprListarResponse";
  // A new object, owned by this wrapper.
  tprListarResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nPagina() const { return Msg().Int64("nPagina"); }
  void SetnPagina(int64_t value) { Msg().SetInt64("nPagina", value); }
  int64_t nTotPaginas() const { return Msg().Int64("nTotPaginas"); }
  void SetnTotPaginas(int64_t value) { Msg().SetInt64("nTotPaginas", value); }
  int64_t nRegistros() const { return Msg().Int64("nRegistros"); }
  void SetnRegistros(int64_t value) { Msg().SetInt64("nRegistros", value); }
  int64_t nTotRegistros() const { return Msg().Int64("nTotRegistros"); }
  void SetnTotRegistros(int64_t value) { Msg().SetInt64("nTotRegistros", value); }
  std::vector<::shared::omie::TabelaPrecos::listaTabelasPreco> listaTabelasPreco() const;
  ::shared::omie::TabelaPrecos::listaTabelasPreco AddlistaTabelasPreco();
  void SetlistaTabelasPreco() { Msg().SetList("listaTabelasPreco"); }
};

class tprSuspenderRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprSuspenderRequest";
  // A new object, owned by this wrapper.
  tprSuspenderRequest() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprSuspenderRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprSuspenderRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
};

class tprSuspenderResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "tprSuspenderResponse";
  // A new object, owned by this wrapper.
  tprSuspenderResponse() : TypedMessage(TabelaPrecosPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit tprSuspenderResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit tprSuspenderResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCodTabPreco() const { return Msg().Int64("nCodTabPreco"); }
  void SetnCodTabPreco(int64_t value) { Msg().SetInt64("nCodTabPreco", value); }
  bool StorednCodTabPreco() const { return Msg().IsStored("nCodTabPreco"); }
  const std::string& cCodIntTabPreco() const { return Msg().Text("cCodIntTabPreco"); }
  void SetcCodIntTabPreco(std::string value) { Msg().SetText("cCodIntTabPreco", std::move(value)); }
  bool StoredcCodIntTabPreco() const { return Msg().IsStored("cCodIntTabPreco"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::optional<::shared::omie::TabelaPrecos::itemInfo> itensTabela::itemInfo() const { return Nested<::shared::omie::TabelaPrecos::itemInfo>("itemInfo"); }
inline ::shared::omie::TabelaPrecos::itemInfo itensTabela::NewitemInfo() { return ::shared::omie::TabelaPrecos::itemInfo(Msg().NewObject("itemInfo")); }
inline std::vector<::shared::omie::TabelaPrecos::itensTabela> listaTabelaPreco::itensTabela() const { return Items<::shared::omie::TabelaPrecos::itensTabela>("itensTabela"); }
inline ::shared::omie::TabelaPrecos::itensTabela listaTabelaPreco::AdditensTabela() { return ::shared::omie::TabelaPrecos::itensTabela(Msg().AddItem("itensTabela")); }
inline std::optional<::shared::omie::TabelaPrecos::produtos> listaTabelasPreco::produtos() const { return Nested<::shared::omie::TabelaPrecos::produtos>("produtos"); }
inline ::shared::omie::TabelaPrecos::produtos listaTabelasPreco::Newprodutos() { return ::shared::omie::TabelaPrecos::produtos(Msg().NewObject("produtos")); }
inline std::optional<::shared::omie::TabelaPrecos::clientes> listaTabelasPreco::clientes() const { return Nested<::shared::omie::TabelaPrecos::clientes>("clientes"); }
inline ::shared::omie::TabelaPrecos::clientes listaTabelasPreco::Newclientes() { return ::shared::omie::TabelaPrecos::clientes(Msg().NewObject("clientes")); }
inline std::optional<::shared::omie::TabelaPrecos::outrasInfo> listaTabelasPreco::outrasInfo() const { return Nested<::shared::omie::TabelaPrecos::outrasInfo>("outrasInfo"); }
inline ::shared::omie::TabelaPrecos::outrasInfo listaTabelasPreco::NewoutrasInfo() { return ::shared::omie::TabelaPrecos::outrasInfo(Msg().NewObject("outrasInfo")); }
inline std::optional<::shared::omie::TabelaPrecos::caracteristicas> listaTabelasPreco::caracteristicas() const { return Nested<::shared::omie::TabelaPrecos::caracteristicas>("caracteristicas"); }
inline ::shared::omie::TabelaPrecos::caracteristicas listaTabelasPreco::Newcaracteristicas() { return ::shared::omie::TabelaPrecos::caracteristicas(Msg().NewObject("caracteristicas")); }
inline std::optional<::shared::omie::TabelaPrecos::info> listaTabelasPreco::info() const { return Nested<::shared::omie::TabelaPrecos::info>("info"); }
inline ::shared::omie::TabelaPrecos::info listaTabelasPreco::Newinfo() { return ::shared::omie::TabelaPrecos::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::TabelaPrecos::produtos> tprAlterarRequest::produtos() const { return Nested<::shared::omie::TabelaPrecos::produtos>("produtos"); }
inline ::shared::omie::TabelaPrecos::produtos tprAlterarRequest::Newprodutos() { return ::shared::omie::TabelaPrecos::produtos(Msg().NewObject("produtos")); }
inline std::optional<::shared::omie::TabelaPrecos::clientes> tprAlterarRequest::clientes() const { return Nested<::shared::omie::TabelaPrecos::clientes>("clientes"); }
inline ::shared::omie::TabelaPrecos::clientes tprAlterarRequest::Newclientes() { return ::shared::omie::TabelaPrecos::clientes(Msg().NewObject("clientes")); }
inline std::optional<::shared::omie::TabelaPrecos::outrasInfo> tprAlterarRequest::outrasInfo() const { return Nested<::shared::omie::TabelaPrecos::outrasInfo>("outrasInfo"); }
inline ::shared::omie::TabelaPrecos::outrasInfo tprAlterarRequest::NewoutrasInfo() { return ::shared::omie::TabelaPrecos::outrasInfo(Msg().NewObject("outrasInfo")); }
inline std::optional<::shared::omie::TabelaPrecos::caracteristicas> tprAlterarRequest::caracteristicas() const { return Nested<::shared::omie::TabelaPrecos::caracteristicas>("caracteristicas"); }
inline ::shared::omie::TabelaPrecos::caracteristicas tprAlterarRequest::Newcaracteristicas() { return ::shared::omie::TabelaPrecos::caracteristicas(Msg().NewObject("caracteristicas")); }
inline std::optional<::shared::omie::TabelaPrecos::produtos> tprConsultarResponse::produtos() const { return Nested<::shared::omie::TabelaPrecos::produtos>("produtos"); }
inline ::shared::omie::TabelaPrecos::produtos tprConsultarResponse::Newprodutos() { return ::shared::omie::TabelaPrecos::produtos(Msg().NewObject("produtos")); }
inline std::optional<::shared::omie::TabelaPrecos::clientes> tprConsultarResponse::clientes() const { return Nested<::shared::omie::TabelaPrecos::clientes>("clientes"); }
inline ::shared::omie::TabelaPrecos::clientes tprConsultarResponse::Newclientes() { return ::shared::omie::TabelaPrecos::clientes(Msg().NewObject("clientes")); }
inline std::optional<::shared::omie::TabelaPrecos::outrasInfo> tprConsultarResponse::outrasInfo() const { return Nested<::shared::omie::TabelaPrecos::outrasInfo>("outrasInfo"); }
inline ::shared::omie::TabelaPrecos::outrasInfo tprConsultarResponse::NewoutrasInfo() { return ::shared::omie::TabelaPrecos::outrasInfo(Msg().NewObject("outrasInfo")); }
inline std::optional<::shared::omie::TabelaPrecos::caracteristicas> tprConsultarResponse::caracteristicas() const { return Nested<::shared::omie::TabelaPrecos::caracteristicas>("caracteristicas"); }
inline ::shared::omie::TabelaPrecos::caracteristicas tprConsultarResponse::Newcaracteristicas() { return ::shared::omie::TabelaPrecos::caracteristicas(Msg().NewObject("caracteristicas")); }
inline std::optional<::shared::omie::TabelaPrecos::info> tprConsultarResponse::info() const { return Nested<::shared::omie::TabelaPrecos::info>("info"); }
inline ::shared::omie::TabelaPrecos::info tprConsultarResponse::Newinfo() { return ::shared::omie::TabelaPrecos::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::TabelaPrecos::produtos> tprIncluirRequest::produtos() const { return Nested<::shared::omie::TabelaPrecos::produtos>("produtos"); }
inline ::shared::omie::TabelaPrecos::produtos tprIncluirRequest::Newprodutos() { return ::shared::omie::TabelaPrecos::produtos(Msg().NewObject("produtos")); }
inline std::optional<::shared::omie::TabelaPrecos::clientes> tprIncluirRequest::clientes() const { return Nested<::shared::omie::TabelaPrecos::clientes>("clientes"); }
inline ::shared::omie::TabelaPrecos::clientes tprIncluirRequest::Newclientes() { return ::shared::omie::TabelaPrecos::clientes(Msg().NewObject("clientes")); }
inline std::optional<::shared::omie::TabelaPrecos::outrasInfo> tprIncluirRequest::outrasInfo() const { return Nested<::shared::omie::TabelaPrecos::outrasInfo>("outrasInfo"); }
inline ::shared::omie::TabelaPrecos::outrasInfo tprIncluirRequest::NewoutrasInfo() { return ::shared::omie::TabelaPrecos::outrasInfo(Msg().NewObject("outrasInfo")); }
inline std::optional<::shared::omie::TabelaPrecos::caracteristicas> tprIncluirRequest::caracteristicas() const { return Nested<::shared::omie::TabelaPrecos::caracteristicas>("caracteristicas"); }
inline ::shared::omie::TabelaPrecos::caracteristicas tprIncluirRequest::Newcaracteristicas() { return ::shared::omie::TabelaPrecos::caracteristicas(Msg().NewObject("caracteristicas")); }
inline std::optional<::shared::omie::TabelaPrecos::listaTabelaPreco> tprItensListarResponse::listaTabelaPreco() const { return Nested<::shared::omie::TabelaPrecos::listaTabelaPreco>("listaTabelaPreco"); }
inline ::shared::omie::TabelaPrecos::listaTabelaPreco tprItensListarResponse::NewlistaTabelaPreco() { return ::shared::omie::TabelaPrecos::listaTabelaPreco(Msg().NewObject("listaTabelaPreco")); }
inline std::vector<::shared::omie::TabelaPrecos::listaTabelasPreco> tprListarResponse::listaTabelasPreco() const { return Items<::shared::omie::TabelaPrecos::listaTabelasPreco>("listaTabelasPreco"); }
inline ::shared::omie::TabelaPrecos::listaTabelasPreco tprListarResponse::AddlistaTabelasPreco() { return ::shared::omie::TabelaPrecos::listaTabelasPreco(Msg().AddItem("listaTabelasPreco")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::TabelaPrecos::tprIncluirResponse IncluirTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprIncluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprIncluirResponse(client.Call(TabelaPrecosPort(), "IncluirTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprAlterarResponse AlterarTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprAlterarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprAlterarResponse(client.Call(TabelaPrecosPort(), "AlterarTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprExcluirResponse ExcluirTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprExcluirRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprExcluirResponse(client.Call(TabelaPrecosPort(), "ExcluirTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprConsultarResponse ConsultarTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprConsultarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprConsultarResponse(client.Call(TabelaPrecosPort(), "ConsultarTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprListarResponse ListarTabelasPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprListarResponse(client.Call(TabelaPrecosPort(), "ListarTabelasPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprItensListarResponse ListarTabelaItens(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprItensListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprItensListarResponse(client.Call(TabelaPrecosPort(), "ListarTabelaItens", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprAtivarResponse AtivarTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprAtivarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprAtivarResponse(client.Call(TabelaPrecosPort(), "AtivarTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprSuspenderResponse SuspenderTabelaPreco(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprSuspenderRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprSuspenderResponse(client.Call(TabelaPrecosPort(), "SuspenderTabelaPreco", request.Message(), credentials));
  }
  static ::shared::omie::TabelaPrecos::tprAtualizarResponse AtualizarProdutos(OmieSoapClient& client, const ::shared::omie::TabelaPrecos::tprAtualizarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::TabelaPrecos::tprAtualizarResponse(client.Call(TabelaPrecosPort(), "AtualizarProdutos", request.Message(), credentials));
  }
};

}  // namespace shared::omie::TabelaPrecos
