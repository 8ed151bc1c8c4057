// Typed access to the messages of the LancamentoContaReceber port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::LancamentoContaReceber {

class conta_receber_cadastro;
class boleto;
class info;
class lancamento_detalhe;
class distribuicao;
class rateio_cadastro;
class conta_receber_cadastro_chave;
class conta_receber_cadastro_response;
class lcrChave;
class conta_receber_lote;
class conta_receber_lote_response;
class lcrListarRequest;
class lcrListarResponse;
class conta_receber_lancar_recebimento;
class conta_receber_lancar_recebimento_resposta;
class conta_receber_cancelar_recebimento;
class conta_receber_cancelar_recebimento_resposta;
class conta_receber_conciliar_request;
class conta_receber_conciliar_response;

class conta_receber_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_cadastro";
  // A new object, owned by this wrapper.
  conta_receber_cadastro() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_lancamento_omie() const { return Msg().Int64("codigo_lancamento_omie"); }
  void Setcodigo_lancamento_omie(int64_t value) { Msg().SetInt64("codigo_lancamento_omie", value); }
  bool Storedcodigo_lancamento_omie() const { return Msg().IsStored("codigo_lancamento_omie"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
  int64_t codigo_cliente_fornecedor() const { return Msg().Int64("codigo_cliente_fornecedor"); }
  void Setcodigo_cliente_fornecedor(int64_t value) { Msg().SetInt64("codigo_cliente_fornecedor", value); }
  bool Storedcodigo_cliente_fornecedor() const { return Msg().IsStored("codigo_cliente_fornecedor"); }
  const std::string& codigo_cliente_fornecedor_integracao() const { return Msg().Text("codigo_cliente_fornecedor_integracao"); }
  void Setcodigo_cliente_fornecedor_integracao(std::string value) { Msg().SetText("codigo_cliente_fornecedor_integracao", std::move(value)); }
  bool Storedcodigo_cliente_fornecedor_integracao() const { return Msg().IsStored("codigo_cliente_fornecedor_integracao"); }
  const std::string& data_vencimento() const { return Msg().Text("data_vencimento"); }
  void Setdata_vencimento(std::string value) { Msg().SetText("data_vencimento", std::move(value)); }
  bool Storeddata_vencimento() const { return Msg().IsStored("data_vencimento"); }
  std::optional<std::string> valor_documento() const { return Msg().Decimal("valor_documento"); }
  void Setvalor_documento(std::string digits) { Msg().SetDecimal("valor_documento", std::move(digits)); }
  const std::string& codigo_categoria() const { return Msg().Text("codigo_categoria"); }
  void Setcodigo_categoria(std::string value) { Msg().SetText("codigo_categoria", std::move(value)); }
  bool Storedcodigo_categoria() const { return Msg().IsStored("codigo_categoria"); }
  const std::string& data_previsao() const { return Msg().Text("data_previsao"); }
  void Setdata_previsao(std::string value) { Msg().SetText("data_previsao", std::move(value)); }
  bool Storeddata_previsao() const { return Msg().IsStored("data_previsao"); }
  int64_t id_conta_corrente() const { return Msg().Int64("id_conta_corrente"); }
  void Setid_conta_corrente(int64_t value) { Msg().SetInt64("id_conta_corrente", value); }
  bool Storedid_conta_corrente() const { return Msg().IsStored("id_conta_corrente"); }
  const std::string& numero_documento() const { return Msg().Text("numero_documento"); }
  void Setnumero_documento(std::string value) { Msg().SetText("numero_documento", std::move(value)); }
  bool Storednumero_documento() const { return Msg().IsStored("numero_documento"); }
  const std::string& numero_parcela() const { return Msg().Text("numero_parcela"); }
  void Setnumero_parcela(std::string value) { Msg().SetText("numero_parcela", std::move(value)); }
  bool Storednumero_parcela() const { return Msg().IsStored("numero_parcela"); }
  const std::string& codigo_tipo_documento() const { return Msg().Text("codigo_tipo_documento"); }
  void Setcodigo_tipo_documento(std::string value) { Msg().SetText("codigo_tipo_documento", std::move(value)); }
  bool Storedcodigo_tipo_documento() const { return Msg().IsStored("codigo_tipo_documento"); }
  const std::string& numero_documento_fiscal() const { return Msg().Text("numero_documento_fiscal"); }
  void Setnumero_documento_fiscal(std::string value) { Msg().SetText("numero_documento_fiscal", std::move(value)); }
  bool Storednumero_documento_fiscal() const { return Msg().IsStored("numero_documento_fiscal"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
  const std::string& chave_nfe() const { return Msg().Text("chave_nfe"); }
  void Setchave_nfe(std::string value) { Msg().SetText("chave_nfe", std::move(value)); }
  bool Storedchave_nfe() const { return Msg().IsStored("chave_nfe"); }
  const std::string& observacao() const { return Msg().Text("observacao"); }
  void Setobservacao(std::string value) { Msg().SetText("observacao", std::move(value)); }
  bool Storedobservacao() const { return Msg().IsStored("observacao"); }
  const std::string& codigo_barras_ficha_compensacao() const { return Msg().Text("codigo_barras_ficha_compensacao"); }
  void Setcodigo_barras_ficha_compensacao(std::string value) { Msg().SetText("codigo_barras_ficha_compensacao", std::move(value)); }
  bool Storedcodigo_barras_ficha_compensacao() const { return Msg().IsStored("codigo_barras_ficha_compensacao"); }
  const std::string& codigo_cmc7_cheque() const { return Msg().Text("codigo_cmc7_cheque"); }
  void Setcodigo_cmc7_cheque(std::string value) { Msg().SetText("codigo_cmc7_cheque", std::move(value)); }
  bool Storedcodigo_cmc7_cheque() const { return Msg().IsStored("codigo_cmc7_cheque"); }
  const std::string& data_emissao() const { return Msg().Text("data_emissao"); }
  void Setdata_emissao(std::string value) { Msg().SetText("data_emissao", std::move(value)); }
  bool Storeddata_emissao() const { return Msg().IsStored("data_emissao"); }
  const std::string& id_origem() const { return Msg().Text("id_origem"); }
  void Setid_origem(std::string value) { Msg().SetText("id_origem", std::move(value)); }
  bool Storedid_origem() const { return Msg().IsStored("id_origem"); }
  const std::string& operacao() const { return Msg().Text("operacao"); }
  void Setoperacao(std::string value) { Msg().SetText("operacao", std::move(value)); }
  bool Storedoperacao() const { return Msg().IsStored("operacao"); }
  std::optional<std::string> valor_pis() const { return Msg().Decimal("valor_pis"); }
  void Setvalor_pis(std::string digits) { Msg().SetDecimal("valor_pis", std::move(digits)); }
  bool Storedvalor_pis() const { return Msg().IsStored("valor_pis"); }
  const std::string& retem_pis() const { return Msg().Text("retem_pis"); }
  void Setretem_pis(std::string value) { Msg().SetText("retem_pis", std::move(value)); }
  bool Storedretem_pis() const { return Msg().IsStored("retem_pis"); }
  std::optional<std::string> valor_cofins() const { return Msg().Decimal("valor_cofins"); }
  void Setvalor_cofins(std::string digits) { Msg().SetDecimal("valor_cofins", std::move(digits)); }
  bool Storedvalor_cofins() const { return Msg().IsStored("valor_cofins"); }
  const std::string& retem_cofins() const { return Msg().Text("retem_cofins"); }
  void Setretem_cofins(std::string value) { Msg().SetText("retem_cofins", std::move(value)); }
  bool Storedretem_cofins() const { return Msg().IsStored("retem_cofins"); }
  std::optional<std::string> valor_csll() const { return Msg().Decimal("valor_csll"); }
  void Setvalor_csll(std::string digits) { Msg().SetDecimal("valor_csll", std::move(digits)); }
  bool Storedvalor_csll() const { return Msg().IsStored("valor_csll"); }
  const std::string& retem_csll() const { return Msg().Text("retem_csll"); }
  void Setretem_csll(std::string value) { Msg().SetText("retem_csll", std::move(value)); }
  bool Storedretem_csll() const { return Msg().IsStored("retem_csll"); }
  std::optional<std::string> valor_ir() const { return Msg().Decimal("valor_ir"); }
  void Setvalor_ir(std::string digits) { Msg().SetDecimal("valor_ir", std::move(digits)); }
  bool Storedvalor_ir() const { return Msg().IsStored("valor_ir"); }
  const std::string& retem_ir() const { return Msg().Text("retem_ir"); }
  void Setretem_ir(std::string value) { Msg().SetText("retem_ir", std::move(value)); }
  bool Storedretem_ir() const { return Msg().IsStored("retem_ir"); }
  std::optional<std::string> valor_iss() const { return Msg().Decimal("valor_iss"); }
  void Setvalor_iss(std::string digits) { Msg().SetDecimal("valor_iss", std::move(digits)); }
  bool Storedvalor_iss() const { return Msg().IsStored("valor_iss"); }
  const std::string& retem_iss() const { return Msg().Text("retem_iss"); }
  void Setretem_iss(std::string value) { Msg().SetText("retem_iss", std::move(value)); }
  bool Storedretem_iss() const { return Msg().IsStored("retem_iss"); }
  std::optional<std::string> valor_inss() const { return Msg().Decimal("valor_inss"); }
  void Setvalor_inss(std::string digits) { Msg().SetDecimal("valor_inss", std::move(digits)); }
  bool Storedvalor_inss() const { return Msg().IsStored("valor_inss"); }
  const std::string& retem_inss() const { return Msg().Text("retem_inss"); }
  void Setretem_inss(std::string value) { Msg().SetText("retem_inss", std::move(value)); }
  bool Storedretem_inss() const { return Msg().IsStored("retem_inss"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
  const std::string& bloquear_baixa() const { return Msg().Text("bloquear_baixa"); }
  void Setbloquear_baixa(std::string value) { Msg().SetText("bloquear_baixa", std::move(value)); }
  bool Storedbloquear_baixa() const { return Msg().IsStored("bloquear_baixa"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  const std::string& baixar_documento() const { return Msg().Text("baixar_documento"); }
  void Setbaixar_documento(std::string value) { Msg().SetText("baixar_documento", std::move(value)); }
  bool Storedbaixar_documento() const { return Msg().IsStored("baixar_documento"); }
  const std::string& conciliar_documento() const { return Msg().Text("conciliar_documento"); }
  void Setconciliar_documento(std::string value) { Msg().SetText("conciliar_documento", std::move(value)); }
  bool Storedconciliar_documento() const { return Msg().IsStored("conciliar_documento"); }
  const std::string& acao() const { return Msg().Text("acao"); }
  void Setacao(std::string value) { Msg().SetText("acao", std::move(value)); }
  std::vector<::shared::omie::LancamentoContaReceber::lancamento_detalhe> lancamento_detalhe() const;
  ::shared::omie::LancamentoContaReceber::lancamento_detalhe Addlancamento_detalhe();
  void Setlancamento_detalhe() { Msg().SetList("lancamento_detalhe"); }
  bool Storedlancamento_detalhe() const { return Msg().IsStored("lancamento_detalhe"); }
  std::vector<::shared::omie::LancamentoContaReceber::distribuicao> distribuicao() const;
  ::shared::omie::LancamentoContaReceber::distribuicao Adddistribuicao();
  void Setdistribuicao() { Msg().SetList("distribuicao"); }
  bool Storeddistribuicao() const { return Msg().IsStored("distribuicao"); }
  const std::string& status_titulo() const { return Msg().Text("status_titulo"); }
  void Setstatus_titulo(std::string value) { Msg().SetText("status_titulo", std::move(value)); }
  bool Storedstatus_titulo() const { return Msg().IsStored("status_titulo"); }
  int64_t codigo_vendedor() const { return Msg().Int64("codigo_vendedor"); }
  void Setcodigo_vendedor(int64_t value) { Msg().SetInt64("codigo_vendedor", value); }
  bool Storedcodigo_vendedor() const { return Msg().IsStored("codigo_vendedor"); }
  int64_t codigo_projeto() const { return Msg().Int64("codigo_projeto"); }
  void Setcodigo_projeto(int64_t value) { Msg().SetInt64("codigo_projeto", value); }
  bool Storedcodigo_projeto() const { return Msg().IsStored("codigo_projeto"); }
  const std::string& nsu() const { return Msg().Text("nsu"); }
  void Setnsu(std::string value) { Msg().SetText("nsu", std::move(value)); }
  bool Storednsu() const { return Msg().IsStored("nsu"); }
  const std::string& data_registro() const { return Msg().Text("data_registro"); }
  void Setdata_registro(std::string value) { Msg().SetText("data_registro", std::move(value)); }
  bool Storeddata_registro() const { return Msg().IsStored("data_registro"); }
  const std::string& tipo_agrupamento() const { return Msg().Text("tipo_agrupamento"); }
  void Settipo_agrupamento(std::string value) { Msg().SetText("tipo_agrupamento", std::move(value)); }
  bool Storedtipo_agrupamento() const { return Msg().IsStored("tipo_agrupamento"); }
  std::optional<::shared::omie::LancamentoContaReceber::info> info() const;
  ::shared::omie::LancamentoContaReceber::info Newinfo();
  bool Storedinfo() const { return Msg().IsStored("info"); }
  std::optional<::shared::omie::LancamentoContaReceber::boleto> boleto() const;
  ::shared::omie::LancamentoContaReceber::boleto Newboleto();
  bool Storedboleto() const { return Msg().IsStored("boleto"); }
};

class boleto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "boleto";
  // A new object, owned by this wrapper.
  boleto() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit boleto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit boleto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cGerado() const { return Msg().Text("cGerado"); }
  void SetcGerado(std::string value) { Msg().SetText("cGerado", std::move(value)); }
  bool StoredcGerado() const { return Msg().IsStored("cGerado"); }
  const std::string& dDtEmBol() const { return Msg().Text("dDtEmBol"); }
  void SetdDtEmBol(std::string value) { Msg().SetText("dDtEmBol", std::move(value)); }
  bool StoreddDtEmBol() const { return Msg().IsStored("dDtEmBol"); }
  const std::string& cNumBoleto() const { return Msg().Text("cNumBoleto"); }
  void SetcNumBoleto(std::string value) { Msg().SetText("cNumBoleto", std::move(value)); }
  bool StoredcNumBoleto() const { return Msg().IsStored("cNumBoleto"); }
  const std::string& cNumBancario() const { return Msg().Text("cNumBancario"); }
  void SetcNumBancario(std::string value) { Msg().SetText("cNumBancario", std::move(value)); }
  bool StoredcNumBancario() const { return Msg().IsStored("cNumBancario"); }
  std::optional<std::string> nPerJuros() const { return Msg().Decimal("nPerJuros"); }
  void SetnPerJuros(std::string digits) { Msg().SetDecimal("nPerJuros", std::move(digits)); }
  bool StorednPerJuros() const { return Msg().IsStored("nPerJuros"); }
  std::optional<std::string> nPerMulta() const { return Msg().Decimal("nPerMulta"); }
  void SetnPerMulta(std::string digits) { Msg().SetDecimal("nPerMulta", std::move(digits)); }
  bool StorednPerMulta() const { return Msg().IsStored("nPerMulta"); }
};

class info : public TypedMessage {
 public:
  static constexpr const char* kClassName = "info";
  // A new object, owned by this wrapper.
  info() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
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

class lancamento_detalhe : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lancamento_detalhe";
  // A new object, owned by this wrapper.
  lancamento_detalhe() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lancamento_detalhe(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lancamento_detalhe(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCodInt() const { return Msg().Text("nCodInt"); }
  void SetnCodInt(std::string value) { Msg().SetText("nCodInt", std::move(value)); }
  bool StorednCodInt() const { return Msg().IsStored("nCodInt"); }
  const std::string& COO() const { return Msg().Text("COO"); }
  void SetCOO(std::string value) { Msg().SetText("COO", std::move(value)); }
  bool StoredCOO() const { return Msg().IsStored("COO"); }
  const std::string& CCF() const { return Msg().Text("CCF"); }
  void SetCCF(std::string value) { Msg().SetText("CCF", std::move(value)); }
  bool StoredCCF() const { return Msg().IsStored("CCF"); }
};

class distribuicao : public TypedMessage {
 public:
  static constexpr const char* kClassName = "distribuicao";
  // A new object, owned by this wrapper.
  distribuicao() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit distribuicao(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit distribuicao(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodDep() const { return Msg().Text("cCodDep"); }
  void SetcCodDep(std::string value) { Msg().SetText("cCodDep", std::move(value)); }
  bool StoredcCodDep() const { return Msg().IsStored("cCodDep"); }
  const std::string& cDesDep() const { return Msg().Text("cDesDep"); }
  void SetcDesDep(std::string value) { Msg().SetText("cDesDep", std::move(value)); }
  bool StoredcDesDep() const { return Msg().IsStored("cDesDep"); }
  std::optional<std::string> nValDep() const { return Msg().Decimal("nValDep"); }
  void SetnValDep(std::string digits) { Msg().SetDecimal("nValDep", std::move(digits)); }
  bool StorednValDep() const { return Msg().IsStored("nValDep"); }
  std::optional<std::string> nPerDep() const { return Msg().Decimal("nPerDep"); }
  void SetnPerDep(std::string digits) { Msg().SetDecimal("nPerDep", std::move(digits)); }
  bool StorednPerDep() const { return Msg().IsStored("nPerDep"); }
};

class rateio_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "rateio_cadastro";
  // A new object, owned by this wrapper.
  rateio_cadastro() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit rateio_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit rateio_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo_contribuicao_social() const { return Msg().Text("codigo_contribuicao_social"); }
  void Setcodigo_contribuicao_social(std::string value) { Msg().SetText("codigo_contribuicao_social", std::move(value)); }
  bool Storedcodigo_contribuicao_social() const { return Msg().IsStored("codigo_contribuicao_social"); }
  const std::string& codigo_tipo_credito() const { return Msg().Text("codigo_tipo_credito"); }
  void Setcodigo_tipo_credito(std::string value) { Msg().SetText("codigo_tipo_credito", std::move(value)); }
  bool Storedcodigo_tipo_credito() const { return Msg().IsStored("codigo_tipo_credito"); }
  const std::string& conta_financeira() const { return Msg().Text("conta_financeira"); }
  void Setconta_financeira(std::string value) { Msg().SetText("conta_financeira", std::move(value)); }
  bool Storedconta_financeira() const { return Msg().IsStored("conta_financeira"); }
  const std::string& codigo_base_calculo() const { return Msg().Text("codigo_base_calculo"); }
  void Setcodigo_base_calculo(std::string value) { Msg().SetText("codigo_base_calculo", std::move(value)); }
  bool Storedcodigo_base_calculo() const { return Msg().IsStored("codigo_base_calculo"); }
  int64_t cst_cofins() const { return Msg().Int64("cst_cofins"); }
  void Setcst_cofins(int64_t value) { Msg().SetInt64("cst_cofins", value); }
  bool Storedcst_cofins() const { return Msg().IsStored("cst_cofins"); }
  int64_t cst_pis() const { return Msg().Int64("cst_pis"); }
  void Setcst_pis(int64_t value) { Msg().SetInt64("cst_pis", value); }
  bool Storedcst_pis() const { return Msg().IsStored("cst_pis"); }
  const std::string& job() const { return Msg().Text("job"); }
  void Setjob(std::string value) { Msg().SetText("job", std::move(value)); }
  bool Storedjob() const { return Msg().IsStored("job"); }
  std::optional<std::string> percentual_rateio() const { return Msg().Decimal("percentual_rateio"); }
  void Setpercentual_rateio(std::string digits) { Msg().SetDecimal("percentual_rateio", std::move(digits)); }
  bool Storedpercentual_rateio() const { return Msg().IsStored("percentual_rateio"); }
  const std::string& codigo_departamento() const { return Msg().Text("codigo_departamento"); }
  void Setcodigo_departamento(std::string value) { Msg().SetText("codigo_departamento", std::move(value)); }
  bool Storedcodigo_departamento() const { return Msg().IsStored("codigo_departamento"); }
  std::optional<std::string> valor() const { return Msg().Decimal("valor"); }
  void Setvalor(std::string digits) { Msg().SetDecimal("valor", std::move(digits)); }
  bool Storedvalor() const { return Msg().IsStored("valor"); }
  const std::string& valor_fixado() const { return Msg().Text("valor_fixado"); }
  void Setvalor_fixado(std::string value) { Msg().SetText("valor_fixado", std::move(value)); }
  bool Storedvalor_fixado() const { return Msg().IsStored("valor_fixado"); }
  int64_t chave_lancamento() const { return Msg().Int64("chave_lancamento"); }
  void Setchave_lancamento(int64_t value) { Msg().SetInt64("chave_lancamento", value); }
  bool Storedchave_lancamento() const { return Msg().IsStored("chave_lancamento"); }
};

class conta_receber_cadastro_chave : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_cadastro_chave";
  // A new object, owned by this wrapper.
  conta_receber_cadastro_chave() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_cadastro_chave(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_cadastro_chave(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t chave_lancamento() const { return Msg().Int64("chave_lancamento"); }
  void Setchave_lancamento(int64_t value) { Msg().SetInt64("chave_lancamento", value); }
  bool Storedchave_lancamento() const { return Msg().IsStored("chave_lancamento"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
};

class conta_receber_cadastro_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_cadastro_response";
  // A new object, owned by this wrapper.
  conta_receber_cadastro_response() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_cadastro_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_cadastro_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_lancamento_omie() const { return Msg().Int64("codigo_lancamento_omie"); }
  void Setcodigo_lancamento_omie(int64_t value) { Msg().SetInt64("codigo_lancamento_omie", value); }
  bool Storedcodigo_lancamento_omie() const { return Msg().IsStored("codigo_lancamento_omie"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class lcrChave : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lcrChave";
  // A new object, owned by this wrapper.
  lcrChave() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lcrChave(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lcrChave(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_lancamento_omie() const { return Msg().Int64("codigo_lancamento_omie"); }
  void Setcodigo_lancamento_omie(int64_t value) { Msg().SetInt64("codigo_lancamento_omie", value); }
  bool Storedcodigo_lancamento_omie() const { return Msg().IsStored("codigo_lancamento_omie"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
};

class conta_receber_lote : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_lote";
  // A new object, owned by this wrapper.
  conta_receber_lote() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_lote(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_lote(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  std::vector<::shared::omie::LancamentoContaReceber::conta_receber_cadastro> conta_receber_cadastro() const;
  ::shared::omie::LancamentoContaReceber::conta_receber_cadastro Addconta_receber_cadastro();
  void Setconta_receber_cadastro() { Msg().SetList("conta_receber_cadastro"); }
};

class conta_receber_lote_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_lote_response";
  // A new object, owned by this wrapper.
  conta_receber_lote_response() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_lote_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_lote_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class lcrListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lcrListarRequest";
  // A new object, owned by this wrapper.
  lcrListarRequest() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lcrListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lcrListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  int64_t filtrar_conta_corrente() const { return Msg().Int64("filtrar_conta_corrente"); }
  void Setfiltrar_conta_corrente(int64_t value) { Msg().SetInt64("filtrar_conta_corrente", value); }
  bool Storedfiltrar_conta_corrente() const { return Msg().IsStored("filtrar_conta_corrente"); }
  const std::string& filtrar_apenas_titulos_em_aberto() const { return Msg().Text("filtrar_apenas_titulos_em_aberto"); }
  void Setfiltrar_apenas_titulos_em_aberto(std::string value) { Msg().SetText("filtrar_apenas_titulos_em_aberto", std::move(value)); }
  bool Storedfiltrar_apenas_titulos_em_aberto() const { return Msg().IsStored("filtrar_apenas_titulos_em_aberto"); }
  int64_t filtrar_cliente() const { return Msg().Int64("filtrar_cliente"); }
  void Setfiltrar_cliente(int64_t value) { Msg().SetInt64("filtrar_cliente", value); }
  bool Storedfiltrar_cliente() const { return Msg().IsStored("filtrar_cliente"); }
  const std::string& filtrar_por_status() const { return Msg().Text("filtrar_por_status"); }
  void Setfiltrar_por_status(std::string value) { Msg().SetText("filtrar_por_status", std::move(value)); }
  bool Storedfiltrar_por_status() const { return Msg().IsStored("filtrar_por_status"); }
  const std::string& filtrar_por_cpf_cnpj() const { return Msg().Text("filtrar_por_cpf_cnpj"); }
  void Setfiltrar_por_cpf_cnpj(std::string value) { Msg().SetText("filtrar_por_cpf_cnpj", std::move(value)); }
  bool Storedfiltrar_por_cpf_cnpj() const { return Msg().IsStored("filtrar_por_cpf_cnpj"); }
  int64_t filtrar_por_projeto() const { return Msg().Int64("filtrar_por_projeto"); }
  void Setfiltrar_por_projeto(int64_t value) { Msg().SetInt64("filtrar_por_projeto", value); }
  bool Storedfiltrar_por_projeto() const { return Msg().IsStored("filtrar_por_projeto"); }
  int64_t filtrar_por_vendedor() const { return Msg().Int64("filtrar_por_vendedor"); }
  void Setfiltrar_por_vendedor(int64_t value) { Msg().SetInt64("filtrar_por_vendedor", value); }
  bool Storedfiltrar_por_vendedor() const { return Msg().IsStored("filtrar_por_vendedor"); }
};

class lcrListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lcrListarResponse";
  // A new object, owned by this wrapper.
  lcrListarResponse() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lcrListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lcrListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::LancamentoContaReceber::conta_receber_cadastro> conta_receber_cadastro() const;
  ::shared::omie::LancamentoContaReceber::conta_receber_cadastro Addconta_receber_cadastro();
  void Setconta_receber_cadastro() { Msg().SetList("conta_receber_cadastro"); }
};

class conta_receber_lancar_recebimento : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_lancar_recebimento";
  // A new object, owned by this wrapper.
  conta_receber_lancar_recebimento() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_lancar_recebimento(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_lancar_recebimento(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_lancamento() const { return Msg().Int64("codigo_lancamento"); }
  void Setcodigo_lancamento(int64_t value) { Msg().SetInt64("codigo_lancamento", value); }
  bool Storedcodigo_lancamento() const { return Msg().IsStored("codigo_lancamento"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
  int64_t codigo_conta_corrente() const { return Msg().Int64("codigo_conta_corrente"); }
  void Setcodigo_conta_corrente(int64_t value) { Msg().SetInt64("codigo_conta_corrente", value); }
  bool Storedcodigo_conta_corrente() const { return Msg().IsStored("codigo_conta_corrente"); }
  const std::string& codigo_conta_corrente_integracao() const { return Msg().Text("codigo_conta_corrente_integracao"); }
  void Setcodigo_conta_corrente_integracao(std::string value) { Msg().SetText("codigo_conta_corrente_integracao", std::move(value)); }
  bool Storedcodigo_conta_corrente_integracao() const { return Msg().IsStored("codigo_conta_corrente_integracao"); }
  std::optional<std::string> valor() const { return Msg().Decimal("valor"); }
  void Setvalor(std::string digits) { Msg().SetDecimal("valor", std::move(digits)); }
  bool Storedvalor() const { return Msg().IsStored("valor"); }
  std::optional<std::string> desconto() const { return Msg().Decimal("desconto"); }
  void Setdesconto(std::string digits) { Msg().SetDecimal("desconto", std::move(digits)); }
  bool Storeddesconto() const { return Msg().IsStored("desconto"); }
  std::optional<std::string> juros() const { return Msg().Decimal("juros"); }
  void Setjuros(std::string digits) { Msg().SetDecimal("juros", std::move(digits)); }
  bool Storedjuros() const { return Msg().IsStored("juros"); }
  std::optional<std::string> multa() const { return Msg().Decimal("multa"); }
  void Setmulta(std::string digits) { Msg().SetDecimal("multa", std::move(digits)); }
  bool Storedmulta() const { return Msg().IsStored("multa"); }
  const std::string& data() const { return Msg().Text("data"); }
  void Setdata(std::string value) { Msg().SetText("data", std::move(value)); }
  bool Storeddata() const { return Msg().IsStored("data"); }
  const std::string& observacao() const { return Msg().Text("observacao"); }
  void Setobservacao(std::string value) { Msg().SetText("observacao", std::move(value)); }
  bool Storedobservacao() const { return Msg().IsStored("observacao"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
  const std::string& conciliar_documento() const { return Msg().Text("conciliar_documento"); }
  void Setconciliar_documento(std::string value) { Msg().SetText("conciliar_documento", std::move(value)); }
  bool Storedconciliar_documento() const { return Msg().IsStored("conciliar_documento"); }
  const std::string& nsu() const { return Msg().Text("nsu"); }
  void Setnsu(std::string value) { Msg().SetText("nsu", std::move(value)); }
  bool Storednsu() const { return Msg().IsStored("nsu"); }
};

class conta_receber_lancar_recebimento_resposta : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_lancar_recebimento_resposta";
  // A new object, owned by this wrapper.
  conta_receber_lancar_recebimento_resposta() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_lancar_recebimento_resposta(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_lancar_recebimento_resposta(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_lancamento() const { return Msg().Int64("codigo_lancamento"); }
  void Setcodigo_lancamento(int64_t value) { Msg().SetInt64("codigo_lancamento", value); }
  bool Storedcodigo_lancamento() const { return Msg().IsStored("codigo_lancamento"); }
  const std::string& codigo_lancamento_integracao() const { return Msg().Text("codigo_lancamento_integracao"); }
  void Setcodigo_lancamento_integracao(std::string value) { Msg().SetText("codigo_lancamento_integracao", std::move(value)); }
  bool Storedcodigo_lancamento_integracao() const { return Msg().IsStored("codigo_lancamento_integracao"); }
  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
  const std::string& liquidado() const { return Msg().Text("liquidado"); }
  void Setliquidado(std::string value) { Msg().SetText("liquidado", std::move(value)); }
  bool Storedliquidado() const { return Msg().IsStored("liquidado"); }
  std::optional<std::string> valor_baixado() const { return Msg().Decimal("valor_baixado"); }
  void Setvalor_baixado(std::string digits) { Msg().SetDecimal("valor_baixado", std::move(digits)); }
  bool Storedvalor_baixado() const { return Msg().IsStored("valor_baixado"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class conta_receber_cancelar_recebimento : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_cancelar_recebimento";
  // A new object, owned by this wrapper.
  conta_receber_cancelar_recebimento() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_cancelar_recebimento(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_cancelar_recebimento(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
};

class conta_receber_cancelar_recebimento_resposta : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_cancelar_recebimento_resposta";
  // A new object, owned by this wrapper.
  conta_receber_cancelar_recebimento_resposta() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_cancelar_recebimento_resposta(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_cancelar_recebimento_resposta(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class conta_receber_conciliar_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_conciliar_request";
  // A new object, owned by this wrapper.
  conta_receber_conciliar_request() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_conciliar_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_conciliar_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
};

class conta_receber_conciliar_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "conta_receber_conciliar_response";
  // A new object, owned by this wrapper.
  conta_receber_conciliar_response() : TypedMessage(LancamentoContaReceberPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit conta_receber_conciliar_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit conta_receber_conciliar_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_baixa() const { return Msg().Int64("codigo_baixa"); }
  void Setcodigo_baixa(int64_t value) { Msg().SetInt64("codigo_baixa", value); }
  bool Storedcodigo_baixa() const { return Msg().IsStored("codigo_baixa"); }
  const std::string& codigo_baixa_integracao() const { return Msg().Text("codigo_baixa_integracao"); }
  void Setcodigo_baixa_integracao(std::string value) { Msg().SetText("codigo_baixa_integracao", std::move(value)); }
  bool Storedcodigo_baixa_integracao() const { return Msg().IsStored("codigo_baixa_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::LancamentoContaReceber::lancamento_detalhe> conta_receber_cadastro::lancamento_detalhe() const { return Items<::shared::omie::LancamentoContaReceber::lancamento_detalhe>("lancamento_detalhe"); }
inline ::shared::omie::LancamentoContaReceber::lancamento_detalhe conta_receber_cadastro::Addlancamento_detalhe() { return ::shared::omie::LancamentoContaReceber::lancamento_detalhe(Msg().AddItem("lancamento_detalhe")); }
inline std::vector<::shared::omie::LancamentoContaReceber::distribuicao> conta_receber_cadastro::distribuicao() const { return Items<::shared::omie::LancamentoContaReceber::distribuicao>("distribuicao"); }
inline ::shared::omie::LancamentoContaReceber::distribuicao conta_receber_cadastro::Adddistribuicao() { return ::shared::omie::LancamentoContaReceber::distribuicao(Msg().AddItem("distribuicao")); }
inline std::optional<::shared::omie::LancamentoContaReceber::info> conta_receber_cadastro::info() const { return Nested<::shared::omie::LancamentoContaReceber::info>("info"); }
inline ::shared::omie::LancamentoContaReceber::info conta_receber_cadastro::Newinfo() { return ::shared::omie::LancamentoContaReceber::info(Msg().NewObject("info")); }
inline std::optional<::shared::omie::LancamentoContaReceber::boleto> conta_receber_cadastro::boleto() const { return Nested<::shared::omie::LancamentoContaReceber::boleto>("boleto"); }
inline ::shared::omie::LancamentoContaReceber::boleto conta_receber_cadastro::Newboleto() { return ::shared::omie::LancamentoContaReceber::boleto(Msg().NewObject("boleto")); }
inline std::vector<::shared::omie::LancamentoContaReceber::conta_receber_cadastro> conta_receber_lote::conta_receber_cadastro() const { return Items<::shared::omie::LancamentoContaReceber::conta_receber_cadastro>("conta_receber_cadastro"); }
inline ::shared::omie::LancamentoContaReceber::conta_receber_cadastro conta_receber_lote::Addconta_receber_cadastro() { return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro(Msg().AddItem("conta_receber_cadastro")); }
inline std::vector<::shared::omie::LancamentoContaReceber::conta_receber_cadastro> lcrListarResponse::conta_receber_cadastro() const { return Items<::shared::omie::LancamentoContaReceber::conta_receber_cadastro>("conta_receber_cadastro"); }
inline ::shared::omie::LancamentoContaReceber::conta_receber_cadastro lcrListarResponse::Addconta_receber_cadastro() { return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro(Msg().AddItem("conta_receber_cadastro")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response IncluirContaReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response(client.Call(LancamentoContaReceberPort(), "IncluirContaReceber", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response AlterarContaReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response(client.Call(LancamentoContaReceberPort(), "AlterarContaReceber", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response ExcluirContaReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response(client.Call(LancamentoContaReceberPort(), "ExcluirContaReceber", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave IncluirDistribuicaoDepartamento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::rateio_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave(client.Call(LancamentoContaReceberPort(), "IncluirDistribuicaoDepartamento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave AlterarDistribuicaoDepartamento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::rateio_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave(client.Call(LancamentoContaReceberPort(), "AlterarDistribuicaoDepartamento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response ExcluirDistribuicaoDepartamento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response(client.Call(LancamentoContaReceberPort(), "ExcluirDistribuicaoDepartamento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_lancar_recebimento_resposta LancarRecebimento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_lancar_recebimento& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_lancar_recebimento_resposta(client.Call(LancamentoContaReceberPort(), "LancarRecebimento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cancelar_recebimento_resposta CancelarRecebimento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cancelar_recebimento& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cancelar_recebimento_resposta(client.Call(LancamentoContaReceberPort(), "CancelarRecebimento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_response ConciliarRecebimento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_response(client.Call(LancamentoContaReceberPort(), "ConciliarRecebimento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_response DesconciliarRecebimento(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_conciliar_response(client.Call(LancamentoContaReceberPort(), "DesconciliarRecebimento", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_lote_response IncluirContaReceberPorLote(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_lote& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_lote_response(client.Call(LancamentoContaReceberPort(), "IncluirContaReceberPorLote", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response UpsertContaReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro_response(client.Call(LancamentoContaReceberPort(), "UpsertContaReceber", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_lote_response UpsertContaReceberPorLote(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::conta_receber_lote& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_lote_response(client.Call(LancamentoContaReceberPort(), "UpsertContaReceberPorLote", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::conta_receber_cadastro ConsultarContaReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::lcrChave& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::conta_receber_cadastro(client.Call(LancamentoContaReceberPort(), "ConsultarContaReceber", request.Message(), credentials));
  }
  static ::shared::omie::LancamentoContaReceber::lcrListarResponse ListarContasReceber(OmieSoapClient& client, const ::shared::omie::LancamentoContaReceber::lcrListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::LancamentoContaReceber::lcrListarResponse(client.Call(LancamentoContaReceberPort(), "ListarContasReceber", request.Message(), credentials));
  }
};

}  // namespace shared::omie::LancamentoContaReceber
