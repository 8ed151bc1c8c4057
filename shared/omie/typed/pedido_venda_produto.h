// Typed access to the messages of the PedidoVendaProduto port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::PedidoVendaProduto {

class pedido_venda_produto;
class cabecalho;
class departamentos;
class frete;
class icms_retido;
class informacoes_adicionais;
class outros_detalhes;
class lista_parcelas;
class parcela;
class observacoes;
class market_place;
class total_pedido;
class infoCadastro;
class det;
class ide;
class produto;
class observacao;
class inf_adic;
class imposto;
class icms_sn;
class icms;
class icms_st;
class icms_ie;
class ipi;
class pis_padrao;
class pis_st;
class cofins_padrao;
class cofins_st;
class inss;
class csll;
class irrf;
class iss;
class pedido_venda_produto_response;
class pvpConsultarRequest;
class pvpConsultarResponse;
class pvpListarRequest;
class pvpListarResponse;
class pvpStatusRequest;
class pvpStatusResponse;
class ListaNfe;
class mensagens;
class pvpTrocarEtapaRequest;
class pvpTrocarEtapaResponse;

class pedido_venda_produto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pedido_venda_produto";
  // A new object, owned by this wrapper.
  pedido_venda_produto() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pedido_venda_produto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pedido_venda_produto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::PedidoVendaProduto::cabecalho> cabecalho() const;
  ::shared::omie::PedidoVendaProduto::cabecalho Newcabecalho();
  std::vector<::shared::omie::PedidoVendaProduto::departamentos> departamentos() const;
  ::shared::omie::PedidoVendaProduto::departamentos Adddepartamentos();
  void Setdepartamentos() { Msg().SetList("departamentos"); }
  std::optional<::shared::omie::PedidoVendaProduto::frete> frete() const;
  ::shared::omie::PedidoVendaProduto::frete Newfrete();
  std::optional<::shared::omie::PedidoVendaProduto::informacoes_adicionais> informacoes_adicionais() const;
  ::shared::omie::PedidoVendaProduto::informacoes_adicionais Newinformacoes_adicionais();
  std::optional<::shared::omie::PedidoVendaProduto::lista_parcelas> lista_parcelas() const;
  ::shared::omie::PedidoVendaProduto::lista_parcelas Newlista_parcelas();
  std::optional<::shared::omie::PedidoVendaProduto::observacoes> observacoes() const;
  ::shared::omie::PedidoVendaProduto::observacoes Newobservacoes();
  std::vector<::shared::omie::PedidoVendaProduto::det> det() const;
  ::shared::omie::PedidoVendaProduto::det Adddet();
  void Setdet() { Msg().SetList("det"); }
  std::optional<::shared::omie::PedidoVendaProduto::market_place> market_place() const;
  ::shared::omie::PedidoVendaProduto::market_place Newmarket_place();
  std::optional<::shared::omie::PedidoVendaProduto::total_pedido> total_pedido() const;
  ::shared::omie::PedidoVendaProduto::total_pedido Newtotal_pedido();
  std::optional<::shared::omie::PedidoVendaProduto::infoCadastro> infoCadastro() const;
  ::shared::omie::PedidoVendaProduto::infoCadastro NewinfoCadastro();
};

class cabecalho : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cabecalho";
  // A new object, owned by this wrapper.
  cabecalho() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cabecalho(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cabecalho(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
  int64_t codigo_cliente() const { return Msg().Int64("codigo_cliente"); }
  void Setcodigo_cliente(int64_t value) { Msg().SetInt64("codigo_cliente", value); }
  bool Storedcodigo_cliente() const { return Msg().IsStored("codigo_cliente"); }
  const std::string& codigo_cliente_integracao() const { return Msg().Text("codigo_cliente_integracao"); }
  void Setcodigo_cliente_integracao(std::string value) { Msg().SetText("codigo_cliente_integracao", std::move(value)); }
  bool Storedcodigo_cliente_integracao() const { return Msg().IsStored("codigo_cliente_integracao"); }
  const std::string& data_previsao() const { return Msg().Text("data_previsao"); }
  void Setdata_previsao(std::string value) { Msg().SetText("data_previsao", std::move(value)); }
  bool Storeddata_previsao() const { return Msg().IsStored("data_previsao"); }
  int64_t quantidade_itens() const { return Msg().Int64("quantidade_itens"); }
  void Setquantidade_itens(int64_t value) { Msg().SetInt64("quantidade_itens", value); }
  bool Storedquantidade_itens() const { return Msg().IsStored("quantidade_itens"); }
  const std::string& etapa() const { return Msg().Text("etapa"); }
  void Setetapa(std::string value) { Msg().SetText("etapa", std::move(value)); }
  bool Storedetapa() const { return Msg().IsStored("etapa"); }
  const std::string& codigo_parcela() const { return Msg().Text("codigo_parcela"); }
  void Setcodigo_parcela(std::string value) { Msg().SetText("codigo_parcela", std::move(value)); }
  bool Storedcodigo_parcela() const { return Msg().IsStored("codigo_parcela"); }
  int64_t qtde_parcelas() const { return Msg().Int64("qtde_parcelas"); }
  void Setqtde_parcelas(int64_t value) { Msg().SetInt64("qtde_parcelas", value); }
  bool Storedqtde_parcelas() const { return Msg().IsStored("qtde_parcelas"); }
  const std::string& origem_pedido() const { return Msg().Text("origem_pedido"); }
  void Setorigem_pedido(std::string value) { Msg().SetText("origem_pedido", std::move(value)); }
  bool Storedorigem_pedido() const { return Msg().IsStored("origem_pedido"); }
  int64_t codigo_cenario_impostos() const { return Msg().Int64("codigo_cenario_impostos"); }
  void Setcodigo_cenario_impostos(int64_t value) { Msg().SetInt64("codigo_cenario_impostos", value); }
  bool Storedcodigo_cenario_impostos() const { return Msg().IsStored("codigo_cenario_impostos"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  int64_t codigo_empresa() const { return Msg().Int64("codigo_empresa"); }
  void Setcodigo_empresa(int64_t value) { Msg().SetInt64("codigo_empresa", value); }
  bool Storedcodigo_empresa() const { return Msg().IsStored("codigo_empresa"); }
  const std::string& codigo_empresa_integracao() const { return Msg().Text("codigo_empresa_integracao"); }
  void Setcodigo_empresa_integracao(std::string value) { Msg().SetText("codigo_empresa_integracao", std::move(value)); }
  bool Storedcodigo_empresa_integracao() const { return Msg().IsStored("codigo_empresa_integracao"); }
};

class departamentos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "departamentos";
  // A new object, owned by this wrapper.
  departamentos() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit departamentos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit departamentos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodDepto() const { return Msg().Text("cCodDepto"); }
  void SetcCodDepto(std::string value) { Msg().SetText("cCodDepto", std::move(value)); }
  bool StoredcCodDepto() const { return Msg().IsStored("cCodDepto"); }
  std::optional<std::string> nPerc() const { return Msg().Decimal("nPerc"); }
  void SetnPerc(std::string digits) { Msg().SetDecimal("nPerc", std::move(digits)); }
  bool StorednPerc() const { return Msg().IsStored("nPerc"); }
  std::optional<std::string> nValor() const { return Msg().Decimal("nValor"); }
  void SetnValor(std::string digits) { Msg().SetDecimal("nValor", std::move(digits)); }
  bool StorednValor() const { return Msg().IsStored("nValor"); }
  const std::string& nValorFixo() const { return Msg().Text("nValorFixo"); }
  void SetnValorFixo(std::string value) { Msg().SetText("nValorFixo", std::move(value)); }
  bool StorednValorFixo() const { return Msg().IsStored("nValorFixo"); }
};

class frete : public TypedMessage {
 public:
  static constexpr const char* kClassName = "frete";
  // A new object, owned by this wrapper.
  frete() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit frete(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit frete(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_transportadora() const { return Msg().Int64("codigo_transportadora"); }
  void Setcodigo_transportadora(int64_t value) { Msg().SetInt64("codigo_transportadora", value); }
  bool Storedcodigo_transportadora() const { return Msg().IsStored("codigo_transportadora"); }
  const std::string& codigo_transportadora_integracao() const { return Msg().Text("codigo_transportadora_integracao"); }
  void Setcodigo_transportadora_integracao(std::string value) { Msg().SetText("codigo_transportadora_integracao", std::move(value)); }
  bool Storedcodigo_transportadora_integracao() const { return Msg().IsStored("codigo_transportadora_integracao"); }
  const std::string& modalidade() const { return Msg().Text("modalidade"); }
  void Setmodalidade(std::string value) { Msg().SetText("modalidade", std::move(value)); }
  bool Storedmodalidade() const { return Msg().IsStored("modalidade"); }
  const std::string& placa() const { return Msg().Text("placa"); }
  void Setplaca(std::string value) { Msg().SetText("placa", std::move(value)); }
  bool Storedplaca() const { return Msg().IsStored("placa"); }
  const std::string& placa_estado() const { return Msg().Text("placa_estado"); }
  void Setplaca_estado(std::string value) { Msg().SetText("placa_estado", std::move(value)); }
  bool Storedplaca_estado() const { return Msg().IsStored("placa_estado"); }
  const std::string& registro_transportador() const { return Msg().Text("registro_transportador"); }
  void Setregistro_transportador(std::string value) { Msg().SetText("registro_transportador", std::move(value)); }
  bool Storedregistro_transportador() const { return Msg().IsStored("registro_transportador"); }
  int64_t quantidade_volumes() const { return Msg().Int64("quantidade_volumes"); }
  void Setquantidade_volumes(int64_t value) { Msg().SetInt64("quantidade_volumes", value); }
  bool Storedquantidade_volumes() const { return Msg().IsStored("quantidade_volumes"); }
  const std::string& especie_volumes() const { return Msg().Text("especie_volumes"); }
  void Setespecie_volumes(std::string value) { Msg().SetText("especie_volumes", std::move(value)); }
  bool Storedespecie_volumes() const { return Msg().IsStored("especie_volumes"); }
  const std::string& marca_volumes() const { return Msg().Text("marca_volumes"); }
  void Setmarca_volumes(std::string value) { Msg().SetText("marca_volumes", std::move(value)); }
  bool Storedmarca_volumes() const { return Msg().IsStored("marca_volumes"); }
  const std::string& numeracao_volumes() const { return Msg().Text("numeracao_volumes"); }
  void Setnumeracao_volumes(std::string value) { Msg().SetText("numeracao_volumes", std::move(value)); }
  bool Storednumeracao_volumes() const { return Msg().IsStored("numeracao_volumes"); }
  std::optional<std::string> peso_liquido() const { return Msg().Decimal("peso_liquido"); }
  void Setpeso_liquido(std::string digits) { Msg().SetDecimal("peso_liquido", std::move(digits)); }
  bool Storedpeso_liquido() const { return Msg().IsStored("peso_liquido"); }
  std::optional<std::string> peso_bruto() const { return Msg().Decimal("peso_bruto"); }
  void Setpeso_bruto(std::string digits) { Msg().SetDecimal("peso_bruto", std::move(digits)); }
  bool Storedpeso_bruto() const { return Msg().IsStored("peso_bruto"); }
  std::optional<std::string> valor_frete() const { return Msg().Decimal("valor_frete"); }
  void Setvalor_frete(std::string digits) { Msg().SetDecimal("valor_frete", std::move(digits)); }
  bool Storedvalor_frete() const { return Msg().IsStored("valor_frete"); }
  std::optional<std::string> valor_seguro() const { return Msg().Decimal("valor_seguro"); }
  void Setvalor_seguro(std::string digits) { Msg().SetDecimal("valor_seguro", std::move(digits)); }
  bool Storedvalor_seguro() const { return Msg().IsStored("valor_seguro"); }
  const std::string& numero_lacre() const { return Msg().Text("numero_lacre"); }
  void Setnumero_lacre(std::string value) { Msg().SetText("numero_lacre", std::move(value)); }
  bool Storednumero_lacre() const { return Msg().IsStored("numero_lacre"); }
  std::optional<std::string> outras_despesas() const { return Msg().Decimal("outras_despesas"); }
  void Setoutras_despesas(std::string digits) { Msg().SetDecimal("outras_despesas", std::move(digits)); }
  bool Storedoutras_despesas() const { return Msg().IsStored("outras_despesas"); }
  const std::string& veiculo_proprio() const { return Msg().Text("veiculo_proprio"); }
  void Setveiculo_proprio(std::string value) { Msg().SetText("veiculo_proprio", std::move(value)); }
  bool Storedveiculo_proprio() const { return Msg().IsStored("veiculo_proprio"); }
  std::optional<::shared::omie::PedidoVendaProduto::icms_retido> icms_retido() const;
  ::shared::omie::PedidoVendaProduto::icms_retido Newicms_retido();
};

class icms_retido : public TypedMessage {
 public:
  static constexpr const char* kClassName = "icms_retido";
  // A new object, owned by this wrapper.
  icms_retido() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit icms_retido(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit icms_retido(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> vServicoTr() const { return Msg().Decimal("vServicoTr"); }
  void SetvServicoTr(std::string digits) { Msg().SetDecimal("vServicoTr", std::move(digits)); }
  bool StoredvServicoTr() const { return Msg().IsStored("vServicoTr"); }
  std::optional<std::string> vBCRetencaoTr() const { return Msg().Decimal("vBCRetencaoTr"); }
  void SetvBCRetencaoTr(std::string digits) { Msg().SetDecimal("vBCRetencaoTr", std::move(digits)); }
  bool StoredvBCRetencaoTr() const { return Msg().IsStored("vBCRetencaoTr"); }
  std::optional<std::string> vAliquotaRetencaoTr() const { return Msg().Decimal("vAliquotaRetencaoTr"); }
  void SetvAliquotaRetencaoTr(std::string digits) { Msg().SetDecimal("vAliquotaRetencaoTr", std::move(digits)); }
  bool StoredvAliquotaRetencaoTr() const { return Msg().IsStored("vAliquotaRetencaoTr"); }
  std::optional<std::string> vIcmsRetidoTr() const { return Msg().Decimal("vIcmsRetidoTr"); }
  void SetvIcmsRetidoTr(std::string digits) { Msg().SetDecimal("vIcmsRetidoTr", std::move(digits)); }
  bool StoredvIcmsRetidoTr() const { return Msg().IsStored("vIcmsRetidoTr"); }
  const std::string& cCfopTr() const { return Msg().Text("cCfopTr"); }
  void SetcCfopTr(std::string value) { Msg().SetText("cCfopTr", std::move(value)); }
  bool StoredcCfopTr() const { return Msg().IsStored("cCfopTr"); }
  const std::string& cCidadeTr() const { return Msg().Text("cCidadeTr"); }
  void SetcCidadeTr(std::string value) { Msg().SetText("cCidadeTr", std::move(value)); }
  bool StoredcCidadeTr() const { return Msg().IsStored("cCidadeTr"); }
};

class informacoes_adicionais : public TypedMessage {
 public:
  static constexpr const char* kClassName = "informacoes_adicionais";
  // A new object, owned by this wrapper.
  informacoes_adicionais() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit informacoes_adicionais(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit informacoes_adicionais(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo_categoria() const { return Msg().Text("codigo_categoria"); }
  void Setcodigo_categoria(std::string value) { Msg().SetText("codigo_categoria", std::move(value)); }
  bool Storedcodigo_categoria() const { return Msg().IsStored("codigo_categoria"); }
  int64_t codigo_conta_corrente() const { return Msg().Int64("codigo_conta_corrente"); }
  void Setcodigo_conta_corrente(int64_t value) { Msg().SetInt64("codigo_conta_corrente", value); }
  bool Storedcodigo_conta_corrente() const { return Msg().IsStored("codigo_conta_corrente"); }
  const std::string& numero_pedido_cliente() const { return Msg().Text("numero_pedido_cliente"); }
  void Setnumero_pedido_cliente(std::string value) { Msg().SetText("numero_pedido_cliente", std::move(value)); }
  bool Storednumero_pedido_cliente() const { return Msg().IsStored("numero_pedido_cliente"); }
  const std::string& numero_contrato() const { return Msg().Text("numero_contrato"); }
  void Setnumero_contrato(std::string value) { Msg().SetText("numero_contrato", std::move(value)); }
  bool Storednumero_contrato() const { return Msg().IsStored("numero_contrato"); }
  const std::string& contato() const { return Msg().Text("contato"); }
  void Setcontato(std::string value) { Msg().SetText("contato", std::move(value)); }
  bool Storedcontato() const { return Msg().IsStored("contato"); }
  const std::string& dados_adicionais_nf() const { return Msg().Text("dados_adicionais_nf"); }
  void Setdados_adicionais_nf(std::string value) { Msg().SetText("dados_adicionais_nf", std::move(value)); }
  bool Storeddados_adicionais_nf() const { return Msg().IsStored("dados_adicionais_nf"); }
  const std::string& consumidor_final() const { return Msg().Text("consumidor_final"); }
  void Setconsumidor_final(std::string value) { Msg().SetText("consumidor_final", std::move(value)); }
  bool Storedconsumidor_final() const { return Msg().IsStored("consumidor_final"); }
  const std::string& utilizar_emails() const { return Msg().Text("utilizar_emails"); }
  void Setutilizar_emails(std::string value) { Msg().SetText("utilizar_emails", std::move(value)); }
  bool Storedutilizar_emails() const { return Msg().IsStored("utilizar_emails"); }
  const std::string& enviar_email() const { return Msg().Text("enviar_email"); }
  void Setenviar_email(std::string value) { Msg().SetText("enviar_email", std::move(value)); }
  bool Storedenviar_email() const { return Msg().IsStored("enviar_email"); }
  int64_t codVend() const { return Msg().Int64("codVend"); }
  void SetcodVend(int64_t value) { Msg().SetInt64("codVend", value); }
  bool StoredcodVend() const { return Msg().IsStored("codVend"); }
  int64_t codProj() const { return Msg().Int64("codProj"); }
  void SetcodProj(int64_t value) { Msg().SetInt64("codProj", value); }
  bool StoredcodProj() const { return Msg().IsStored("codProj"); }
  std::optional<::shared::omie::PedidoVendaProduto::outros_detalhes> outros_detalhes() const;
  ::shared::omie::PedidoVendaProduto::outros_detalhes Newoutros_detalhes();
};

class outros_detalhes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "outros_detalhes";
  // A new object, owned by this wrapper.
  outros_detalhes() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit outros_detalhes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit outros_detalhes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cNatOperacaoOd() const { return Msg().Text("cNatOperacaoOd"); }
  void SetcNatOperacaoOd(std::string value) { Msg().SetText("cNatOperacaoOd", std::move(value)); }
  bool StoredcNatOperacaoOd() const { return Msg().IsStored("cNatOperacaoOd"); }
  const std::string& cIndicadorOd() const { return Msg().Text("cIndicadorOd"); }
  void SetcIndicadorOd(std::string value) { Msg().SetText("cIndicadorOd", std::move(value)); }
  bool StoredcIndicadorOd() const { return Msg().IsStored("cIndicadorOd"); }
  const std::string& dDataSaidaOd() const { return Msg().Text("dDataSaidaOd"); }
  void SetdDataSaidaOd(std::string value) { Msg().SetText("dDataSaidaOd", std::move(value)); }
  bool StoreddDataSaidaOd() const { return Msg().IsStored("dDataSaidaOd"); }
  const std::string& cHoraSaidaOd() const { return Msg().Text("cHoraSaidaOd"); }
  void SetcHoraSaidaOd(std::string value) { Msg().SetText("cHoraSaidaOd", std::move(value)); }
  bool StoredcHoraSaidaOd() const { return Msg().IsStored("cHoraSaidaOd"); }
  const std::string& cCnpjCpfOd() const { return Msg().Text("cCnpjCpfOd"); }
  void SetcCnpjCpfOd(std::string value) { Msg().SetText("cCnpjCpfOd", std::move(value)); }
  bool StoredcCnpjCpfOd() const { return Msg().IsStored("cCnpjCpfOd"); }
  const std::string& cEnderecoOd() const { return Msg().Text("cEnderecoOd"); }
  void SetcEnderecoOd(std::string value) { Msg().SetText("cEnderecoOd", std::move(value)); }
  bool StoredcEnderecoOd() const { return Msg().IsStored("cEnderecoOd"); }
  const std::string& cNumeroOd() const { return Msg().Text("cNumeroOd"); }
  void SetcNumeroOd(std::string value) { Msg().SetText("cNumeroOd", std::move(value)); }
  bool StoredcNumeroOd() const { return Msg().IsStored("cNumeroOd"); }
  const std::string& cComplementoOd() const { return Msg().Text("cComplementoOd"); }
  void SetcComplementoOd(std::string value) { Msg().SetText("cComplementoOd", std::move(value)); }
  bool StoredcComplementoOd() const { return Msg().IsStored("cComplementoOd"); }
  const std::string& cBairroOd() const { return Msg().Text("cBairroOd"); }
  void SetcBairroOd(std::string value) { Msg().SetText("cBairroOd", std::move(value)); }
  bool StoredcBairroOd() const { return Msg().IsStored("cBairroOd"); }
  const std::string& cEstadoOd() const { return Msg().Text("cEstadoOd"); }
  void SetcEstadoOd(std::string value) { Msg().SetText("cEstadoOd", std::move(value)); }
  bool StoredcEstadoOd() const { return Msg().IsStored("cEstadoOd"); }
  const std::string& cCidadeOd() const { return Msg().Text("cCidadeOd"); }
  void SetcCidadeOd(std::string value) { Msg().SetText("cCidadeOd", std::move(value)); }
  bool StoredcCidadeOd() const { return Msg().IsStored("cCidadeOd"); }
  const std::string& cCEPOd() const { return Msg().Text("cCEPOd"); }
  void SetcCEPOd(std::string value) { Msg().SetText("cCEPOd", std::move(value)); }
  bool StoredcCEPOd() const { return Msg().IsStored("cCEPOd"); }
};

class lista_parcelas : public TypedMessage {
 public:
  static constexpr const char* kClassName = "lista_parcelas";
  // A new object, owned by this wrapper.
  lista_parcelas() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit lista_parcelas(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit lista_parcelas(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::vector<::shared::omie::PedidoVendaProduto::parcela> parcela() const;
  ::shared::omie::PedidoVendaProduto::parcela Addparcela();
  void Setparcela() { Msg().SetList("parcela"); }
};

class parcela : public TypedMessage {
 public:
  static constexpr const char* kClassName = "parcela";
  // A new object, owned by this wrapper.
  parcela() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit parcela(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit parcela(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t numero_parcela() const { return Msg().Int64("numero_parcela"); }
  void Setnumero_parcela(int64_t value) { Msg().SetInt64("numero_parcela", value); }
  bool Storednumero_parcela() const { return Msg().IsStored("numero_parcela"); }
  std::optional<std::string> valor() const { return Msg().Decimal("valor"); }
  void Setvalor(std::string digits) { Msg().SetDecimal("valor", std::move(digits)); }
  bool Storedvalor() const { return Msg().IsStored("valor"); }
  std::optional<std::string> percentual() const { return Msg().Decimal("percentual"); }
  void Setpercentual(std::string digits) { Msg().SetDecimal("percentual", std::move(digits)); }
  bool Storedpercentual() const { return Msg().IsStored("percentual"); }
  const std::string& data_vencimento() const { return Msg().Text("data_vencimento"); }
  void Setdata_vencimento(std::string value) { Msg().SetText("data_vencimento", std::move(value)); }
  bool Storeddata_vencimento() const { return Msg().IsStored("data_vencimento"); }
  int64_t quantidade_dias() const { return Msg().Int64("quantidade_dias"); }
  void Setquantidade_dias(int64_t value) { Msg().SetInt64("quantidade_dias", value); }
  bool Storedquantidade_dias() const { return Msg().IsStored("quantidade_dias"); }
};

class observacoes : public TypedMessage {
 public:
  static constexpr const char* kClassName = "observacoes";
  // A new object, owned by this wrapper.
  observacoes() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit observacoes(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit observacoes(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& obs_venda() const { return Msg().Text("obs_venda"); }
  void Setobs_venda(std::string value) { Msg().SetText("obs_venda", std::move(value)); }
  bool Storedobs_venda() const { return Msg().IsStored("obs_venda"); }
};

class market_place : public TypedMessage {
 public:
  static constexpr const char* kClassName = "market_place";
  // A new object, owned by this wrapper.
  market_place() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit market_place(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit market_place(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> nTaxa() const { return Msg().Decimal("nTaxa"); }
  void SetnTaxa(std::string digits) { Msg().SetDecimal("nTaxa", std::move(digits)); }
  std::optional<std::string> nEnvio() const { return Msg().Decimal("nEnvio"); }
  void SetnEnvio(std::string digits) { Msg().SetDecimal("nEnvio", std::move(digits)); }
};

class total_pedido : public TypedMessage {
 public:
  static constexpr const char* kClassName = "total_pedido";
  // A new object, owned by this wrapper.
  total_pedido() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit total_pedido(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit total_pedido(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> base_calculo_icms() const { return Msg().Decimal("base_calculo_icms"); }
  void Setbase_calculo_icms(std::string digits) { Msg().SetDecimal("base_calculo_icms", std::move(digits)); }
  bool Storedbase_calculo_icms() const { return Msg().IsStored("base_calculo_icms"); }
  std::optional<std::string> base_calculo_st() const { return Msg().Decimal("base_calculo_st"); }
  void Setbase_calculo_st(std::string digits) { Msg().SetDecimal("base_calculo_st", std::move(digits)); }
  bool Storedbase_calculo_st() const { return Msg().IsStored("base_calculo_st"); }
  std::optional<std::string> valor_pis() const { return Msg().Decimal("valor_pis"); }
  void Setvalor_pis(std::string digits) { Msg().SetDecimal("valor_pis", std::move(digits)); }
  bool Storedvalor_pis() const { return Msg().IsStored("valor_pis"); }
  std::optional<std::string> valor_cofins() const { return Msg().Decimal("valor_cofins"); }
  void Setvalor_cofins(std::string digits) { Msg().SetDecimal("valor_cofins", std::move(digits)); }
  bool Storedvalor_cofins() const { return Msg().IsStored("valor_cofins"); }
  std::optional<std::string> valor_csll() const { return Msg().Decimal("valor_csll"); }
  void Setvalor_csll(std::string digits) { Msg().SetDecimal("valor_csll", std::move(digits)); }
  bool Storedvalor_csll() const { return Msg().IsStored("valor_csll"); }
  std::optional<std::string> valor_icms() const { return Msg().Decimal("valor_icms"); }
  void Setvalor_icms(std::string digits) { Msg().SetDecimal("valor_icms", std::move(digits)); }
  bool Storedvalor_icms() const { return Msg().IsStored("valor_icms"); }
  std::optional<std::string> valor_st() const { return Msg().Decimal("valor_st"); }
  void Setvalor_st(std::string digits) { Msg().SetDecimal("valor_st", std::move(digits)); }
  bool Storedvalor_st() const { return Msg().IsStored("valor_st"); }
  std::optional<std::string> valor_inss() const { return Msg().Decimal("valor_inss"); }
  void Setvalor_inss(std::string digits) { Msg().SetDecimal("valor_inss", std::move(digits)); }
  bool Storedvalor_inss() const { return Msg().IsStored("valor_inss"); }
  std::optional<std::string> valor_IPI() const { return Msg().Decimal("valor_IPI"); }
  void Setvalor_IPI(std::string digits) { Msg().SetDecimal("valor_IPI", std::move(digits)); }
  bool Storedvalor_IPI() const { return Msg().IsStored("valor_IPI"); }
  std::optional<std::string> valor_ir() const { return Msg().Decimal("valor_ir"); }
  void Setvalor_ir(std::string digits) { Msg().SetDecimal("valor_ir", std::move(digits)); }
  bool Storedvalor_ir() const { return Msg().IsStored("valor_ir"); }
  std::optional<std::string> valor_iss() const { return Msg().Decimal("valor_iss"); }
  void Setvalor_iss(std::string digits) { Msg().SetDecimal("valor_iss", std::move(digits)); }
  bool Storedvalor_iss() const { return Msg().IsStored("valor_iss"); }
  std::optional<std::string> valor_deducoes() const { return Msg().Decimal("valor_deducoes"); }
  void Setvalor_deducoes(std::string digits) { Msg().SetDecimal("valor_deducoes", std::move(digits)); }
  bool Storedvalor_deducoes() const { return Msg().IsStored("valor_deducoes"); }
  std::optional<std::string> valor_descontos() const { return Msg().Decimal("valor_descontos"); }
  void Setvalor_descontos(std::string digits) { Msg().SetDecimal("valor_descontos", std::move(digits)); }
  bool Storedvalor_descontos() const { return Msg().IsStored("valor_descontos"); }
  std::optional<std::string> valor_mercadorias() const { return Msg().Decimal("valor_mercadorias"); }
  void Setvalor_mercadorias(std::string digits) { Msg().SetDecimal("valor_mercadorias", std::move(digits)); }
  bool Storedvalor_mercadorias() const { return Msg().IsStored("valor_mercadorias"); }
  std::optional<std::string> valor_total_pedido() const { return Msg().Decimal("valor_total_pedido"); }
  void Setvalor_total_pedido(std::string digits) { Msg().SetDecimal("valor_total_pedido", std::move(digits)); }
  bool Storedvalor_total_pedido() const { return Msg().IsStored("valor_total_pedido"); }
};

class infoCadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "infoCadastro";
  // A new object, owned by this wrapper.
  infoCadastro() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit infoCadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit infoCadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& dCan() const { return Msg().Text("dCan"); }
  void SetdCan(std::string value) { Msg().SetText("dCan", std::move(value)); }
  bool StoreddCan() const { return Msg().IsStored("dCan"); }
  const std::string& hCan() const { return Msg().Text("hCan"); }
  void SethCan(std::string value) { Msg().SetText("hCan", std::move(value)); }
  bool StoredhCan() const { return Msg().IsStored("hCan"); }
  const std::string& uCan() const { return Msg().Text("uCan"); }
  void SetuCan(std::string value) { Msg().SetText("uCan", std::move(value)); }
  bool StoreduCan() const { return Msg().IsStored("uCan"); }
  const std::string& cancelado() const { return Msg().Text("cancelado"); }
  void Setcancelado(std::string value) { Msg().SetText("cancelado", std::move(value)); }
  bool Storedcancelado() const { return Msg().IsStored("cancelado"); }
  const std::string& dFat() const { return Msg().Text("dFat"); }
  void SetdFat(std::string value) { Msg().SetText("dFat", std::move(value)); }
  bool StoreddFat() const { return Msg().IsStored("dFat"); }
  const std::string& hFat() const { return Msg().Text("hFat"); }
  void SethFat(std::string value) { Msg().SetText("hFat", std::move(value)); }
  bool StoredhFat() const { return Msg().IsStored("hFat"); }
  const std::string& uFat() const { return Msg().Text("uFat"); }
  void SetuFat(std::string value) { Msg().SetText("uFat", std::move(value)); }
  bool StoreduFat() const { return Msg().IsStored("uFat"); }
  const std::string& faturado() const { return Msg().Text("faturado"); }
  void Setfaturado(std::string value) { Msg().SetText("faturado", std::move(value)); }
  bool Storedfaturado() const { return Msg().IsStored("faturado"); }
  const std::string& denegado() const { return Msg().Text("denegado"); }
  void Setdenegado(std::string value) { Msg().SetText("denegado", std::move(value)); }
  bool Storeddenegado() const { return Msg().IsStored("denegado"); }
  const std::string& autorizado() const { return Msg().Text("autorizado"); }
  void Setautorizado(std::string value) { Msg().SetText("autorizado", std::move(value)); }
  bool Storedautorizado() const { return Msg().IsStored("autorizado"); }
  const std::string& cImpAPI() const { return Msg().Text("cImpAPI"); }
  void SetcImpAPI(std::string value) { Msg().SetText("cImpAPI", std::move(value)); }
  bool StoredcImpAPI() const { return Msg().IsStored("cImpAPI"); }
};

class det : public TypedMessage {
 public:
  static constexpr const char* kClassName = "det";
  // A new object, owned by this wrapper.
  det() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit det(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit det(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::PedidoVendaProduto::ide> ide() const;
  ::shared::omie::PedidoVendaProduto::ide Newide();
  std::optional<::shared::omie::PedidoVendaProduto::produto> produto() const;
  ::shared::omie::PedidoVendaProduto::produto Newproduto();
  std::optional<::shared::omie::PedidoVendaProduto::observacao> observacao() const;
  ::shared::omie::PedidoVendaProduto::observacao Newobservacao();
  std::optional<::shared::omie::PedidoVendaProduto::inf_adic> inf_adic() const;
  ::shared::omie::PedidoVendaProduto::inf_adic Newinf_adic();
  std::optional<::shared::omie::PedidoVendaProduto::imposto> imposto() const;
  ::shared::omie::PedidoVendaProduto::imposto Newimposto();
};

class ide : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ide";
  // A new object, owned by this wrapper.
  ide() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ide(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ide(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& codigo_item_integracao() const { return Msg().Text("codigo_item_integracao"); }
  void Setcodigo_item_integracao(std::string value) { Msg().SetText("codigo_item_integracao", std::move(value)); }
  bool Storedcodigo_item_integracao() const { return Msg().IsStored("codigo_item_integracao"); }
  int64_t codigo_item() const { return Msg().Int64("codigo_item"); }
  void Setcodigo_item(int64_t value) { Msg().SetInt64("codigo_item", value); }
  bool Storedcodigo_item() const { return Msg().IsStored("codigo_item"); }
  const std::string& simples_nacional() const { return Msg().Text("simples_nacional"); }
  void Setsimples_nacional(std::string value) { Msg().SetText("simples_nacional", std::move(value)); }
  bool Storedsimples_nacional() const { return Msg().IsStored("simples_nacional"); }
  const std::string& acao_item() const { return Msg().Text("acao_item"); }
  void Setacao_item(std::string value) { Msg().SetText("acao_item", std::move(value)); }
  bool Storedacao_item() const { return Msg().IsStored("acao_item"); }
  int64_t regra_impostos() const { return Msg().Int64("regra_impostos"); }
  void Setregra_impostos(int64_t value) { Msg().SetInt64("regra_impostos", value); }
  bool Storedregra_impostos() const { return Msg().IsStored("regra_impostos"); }
};

class produto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto";
  // A new object, owned by this wrapper.
  produto() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_produto() const { return Msg().Int64("codigo_produto"); }
  void Setcodigo_produto(int64_t value) { Msg().SetInt64("codigo_produto", value); }
  bool Storedcodigo_produto() const { return Msg().IsStored("codigo_produto"); }
  const std::string& codigo_produto_integracao() const { return Msg().Text("codigo_produto_integracao"); }
  void Setcodigo_produto_integracao(std::string value) { Msg().SetText("codigo_produto_integracao", std::move(value)); }
  bool Storedcodigo_produto_integracao() const { return Msg().IsStored("codigo_produto_integracao"); }
  const std::string& codigo() const { return Msg().Text("codigo"); }
  void Setcodigo(std::string value) { Msg().SetText("codigo", std::move(value)); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
  const std::string& descricao() const { return Msg().Text("descricao"); }
  void Setdescricao(std::string value) { Msg().SetText("descricao", std::move(value)); }
  bool Storeddescricao() const { return Msg().IsStored("descricao"); }
  const std::string& cfop() const { return Msg().Text("cfop"); }
  void Setcfop(std::string value) { Msg().SetText("cfop", std::move(value)); }
  bool Storedcfop() const { return Msg().IsStored("cfop"); }
  const std::string& ncm() const { return Msg().Text("ncm"); }
  void Setncm(std::string value) { Msg().SetText("ncm", std::move(value)); }
  bool Storedncm() const { return Msg().IsStored("ncm"); }
  const std::string& ean() const { return Msg().Text("ean"); }
  void Setean(std::string value) { Msg().SetText("ean", std::move(value)); }
  bool Storedean() const { return Msg().IsStored("ean"); }
  const std::string& unidade() const { return Msg().Text("unidade"); }
  void Setunidade(std::string value) { Msg().SetText("unidade", std::move(value)); }
  bool Storedunidade() const { return Msg().IsStored("unidade"); }
  std::optional<std::string> quantidade() const { return Msg().Decimal("quantidade"); }
  void Setquantidade(std::string digits) { Msg().SetDecimal("quantidade", std::move(digits)); }
  bool Storedquantidade() const { return Msg().IsStored("quantidade"); }
  std::optional<std::string> valor_unitario() const { return Msg().Decimal("valor_unitario"); }
  void Setvalor_unitario(std::string digits) { Msg().SetDecimal("valor_unitario", std::move(digits)); }
  bool Storedvalor_unitario() const { return Msg().IsStored("valor_unitario"); }
  int64_t codigo_tabela_preco() const { return Msg().Int64("codigo_tabela_preco"); }
  void Setcodigo_tabela_preco(int64_t value) { Msg().SetInt64("codigo_tabela_preco", value); }
  bool Storedcodigo_tabela_preco() const { return Msg().IsStored("codigo_tabela_preco"); }
  std::optional<std::string> valor_mercadoria() const { return Msg().Decimal("valor_mercadoria"); }
  void Setvalor_mercadoria(std::string digits) { Msg().SetDecimal("valor_mercadoria", std::move(digits)); }
  bool Storedvalor_mercadoria() const { return Msg().IsStored("valor_mercadoria"); }
  const std::string& tipo_desconto() const { return Msg().Text("tipo_desconto"); }
  void Settipo_desconto(std::string value) { Msg().SetText("tipo_desconto", std::move(value)); }
  bool Storedtipo_desconto() const { return Msg().IsStored("tipo_desconto"); }
  std::optional<std::string> percentual_desconto() const { return Msg().Decimal("percentual_desconto"); }
  void Setpercentual_desconto(std::string digits) { Msg().SetDecimal("percentual_desconto", std::move(digits)); }
  bool Storedpercentual_desconto() const { return Msg().IsStored("percentual_desconto"); }
  std::optional<std::string> valor_desconto() const { return Msg().Decimal("valor_desconto"); }
  void Setvalor_desconto(std::string digits) { Msg().SetDecimal("valor_desconto", std::move(digits)); }
  bool Storedvalor_desconto() const { return Msg().IsStored("valor_desconto"); }
  std::optional<std::string> valor_deducao() const { return Msg().Decimal("valor_deducao"); }
  void Setvalor_deducao(std::string digits) { Msg().SetDecimal("valor_deducao", std::move(digits)); }
  bool Storedvalor_deducao() const { return Msg().IsStored("valor_deducao"); }
  std::optional<std::string> valor_total() const { return Msg().Decimal("valor_total"); }
  void Setvalor_total(std::string digits) { Msg().SetDecimal("valor_total", std::move(digits)); }
  bool Storedvalor_total() const { return Msg().IsStored("valor_total"); }
  const std::string& indicador_escala() const { return Msg().Text("indicador_escala"); }
  void Setindicador_escala(std::string value) { Msg().SetText("indicador_escala", std::move(value)); }
  bool Storedindicador_escala() const { return Msg().IsStored("indicador_escala"); }
  const std::string& cnpj_fabricante() const { return Msg().Text("cnpj_fabricante"); }
  void Setcnpj_fabricante(std::string value) { Msg().SetText("cnpj_fabricante", std::move(value)); }
  bool Storedcnpj_fabricante() const { return Msg().IsStored("cnpj_fabricante"); }
};

class observacao : public TypedMessage {
 public:
  static constexpr const char* kClassName = "observacao";
  // A new object, owned by this wrapper.
  observacao() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit observacao(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit observacao(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& obs_item() const { return Msg().Text("obs_item"); }
  void Setobs_item(std::string value) { Msg().SetText("obs_item", std::move(value)); }
  bool Storedobs_item() const { return Msg().IsStored("obs_item"); }
};

class inf_adic : public TypedMessage {
 public:
  static constexpr const char* kClassName = "inf_adic";
  // A new object, owned by this wrapper.
  inf_adic() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit inf_adic(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit inf_adic(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> peso_liquido() const { return Msg().Decimal("peso_liquido"); }
  void Setpeso_liquido(std::string digits) { Msg().SetDecimal("peso_liquido", std::move(digits)); }
  bool Storedpeso_liquido() const { return Msg().IsStored("peso_liquido"); }
  std::optional<std::string> peso_bruto() const { return Msg().Decimal("peso_bruto"); }
  void Setpeso_bruto(std::string digits) { Msg().SetDecimal("peso_bruto", std::move(digits)); }
  bool Storedpeso_bruto() const { return Msg().IsStored("peso_bruto"); }
  const std::string& numero_pedido_compra() const { return Msg().Text("numero_pedido_compra"); }
  void Setnumero_pedido_compra(std::string value) { Msg().SetText("numero_pedido_compra", std::move(value)); }
  bool Storednumero_pedido_compra() const { return Msg().IsStored("numero_pedido_compra"); }
  int64_t item_pedido_compra() const { return Msg().Int64("item_pedido_compra"); }
  void Setitem_pedido_compra(int64_t value) { Msg().SetInt64("item_pedido_compra", value); }
  bool Storeditem_pedido_compra() const { return Msg().IsStored("item_pedido_compra"); }
  const std::string& dados_adicionais_item() const { return Msg().Text("dados_adicionais_item"); }
  void Setdados_adicionais_item(std::string value) { Msg().SetText("dados_adicionais_item", std::move(value)); }
  bool Storeddados_adicionais_item() const { return Msg().IsStored("dados_adicionais_item"); }
  const std::string& nao_movimentar_estoque() const { return Msg().Text("nao_movimentar_estoque"); }
  void Setnao_movimentar_estoque(std::string value) { Msg().SetText("nao_movimentar_estoque", std::move(value)); }
  bool Storednao_movimentar_estoque() const { return Msg().IsStored("nao_movimentar_estoque"); }
  const std::string& nao_gerar_financeiro() const { return Msg().Text("nao_gerar_financeiro"); }
  void Setnao_gerar_financeiro(std::string value) { Msg().SetText("nao_gerar_financeiro", std::move(value)); }
  bool Storednao_gerar_financeiro() const { return Msg().IsStored("nao_gerar_financeiro"); }
};

class imposto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "imposto";
  // A new object, owned by this wrapper.
  imposto() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit imposto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit imposto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::PedidoVendaProduto::icms_sn> icms_sn() const;
  ::shared::omie::PedidoVendaProduto::icms_sn Newicms_sn();
  std::optional<::shared::omie::PedidoVendaProduto::icms> icms() const;
  ::shared::omie::PedidoVendaProduto::icms Newicms();
  std::optional<::shared::omie::PedidoVendaProduto::icms_st> icms_st() const;
  ::shared::omie::PedidoVendaProduto::icms_st Newicms_st();
  std::optional<::shared::omie::PedidoVendaProduto::icms_ie> icms_ie() const;
  ::shared::omie::PedidoVendaProduto::icms_ie Newicms_ie();
  std::optional<::shared::omie::PedidoVendaProduto::ipi> ipi() const;
  ::shared::omie::PedidoVendaProduto::ipi Newipi();
  std::optional<::shared::omie::PedidoVendaProduto::pis_padrao> pis_padrao() const;
  ::shared::omie::PedidoVendaProduto::pis_padrao Newpis_padrao();
  std::optional<::shared::omie::PedidoVendaProduto::pis_st> pis_st() const;
  ::shared::omie::PedidoVendaProduto::pis_st Newpis_st();
  std::optional<::shared::omie::PedidoVendaProduto::cofins_padrao> cofins_padrao() const;
  ::shared::omie::PedidoVendaProduto::cofins_padrao Newcofins_padrao();
  std::optional<::shared::omie::PedidoVendaProduto::cofins_st> cofins_st() const;
  ::shared::omie::PedidoVendaProduto::cofins_st Newcofins_st();
  std::optional<::shared::omie::PedidoVendaProduto::inss> inss() const;
  ::shared::omie::PedidoVendaProduto::inss Newinss();
  std::optional<::shared::omie::PedidoVendaProduto::csll> csll() const;
  ::shared::omie::PedidoVendaProduto::csll Newcsll();
  std::optional<::shared::omie::PedidoVendaProduto::irrf> irrf() const;
  ::shared::omie::PedidoVendaProduto::irrf Newirrf();
  std::optional<::shared::omie::PedidoVendaProduto::iss> iss() const;
  ::shared::omie::PedidoVendaProduto::iss Newiss();
};

class icms_sn : public TypedMessage {
 public:
  static constexpr const char* kClassName = "icms_sn";
  // A new object, owned by this wrapper.
  icms_sn() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit icms_sn(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit icms_sn(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_icms_sn() const { return Msg().Text("cod_sit_trib_icms_sn"); }
  void Setcod_sit_trib_icms_sn(std::string value) { Msg().SetText("cod_sit_trib_icms_sn", std::move(value)); }
  bool Storedcod_sit_trib_icms_sn() const { return Msg().IsStored("cod_sit_trib_icms_sn"); }
  const std::string& origem_icms_sn() const { return Msg().Text("origem_icms_sn"); }
  void Setorigem_icms_sn(std::string value) { Msg().SetText("origem_icms_sn", std::move(value)); }
  bool Storedorigem_icms_sn() const { return Msg().IsStored("origem_icms_sn"); }
  std::optional<std::string> aliq_icms_sn() const { return Msg().Decimal("aliq_icms_sn"); }
  void Setaliq_icms_sn(std::string digits) { Msg().SetDecimal("aliq_icms_sn", std::move(digits)); }
  bool Storedaliq_icms_sn() const { return Msg().IsStored("aliq_icms_sn"); }
  std::optional<std::string> valor_credito_icms_sn() const { return Msg().Decimal("valor_credito_icms_sn"); }
  void Setvalor_credito_icms_sn(std::string digits) { Msg().SetDecimal("valor_credito_icms_sn", std::move(digits)); }
  bool Storedvalor_credito_icms_sn() const { return Msg().IsStored("valor_credito_icms_sn"); }
  std::optional<std::string> base_icms_sn() const { return Msg().Decimal("base_icms_sn"); }
  void Setbase_icms_sn(std::string digits) { Msg().SetDecimal("base_icms_sn", std::move(digits)); }
  bool Storedbase_icms_sn() const { return Msg().IsStored("base_icms_sn"); }
  std::optional<std::string> valor_icms_sn() const { return Msg().Decimal("valor_icms_sn"); }
  void Setvalor_icms_sn(std::string digits) { Msg().SetDecimal("valor_icms_sn", std::move(digits)); }
  bool Storedvalor_icms_sn() const { return Msg().IsStored("valor_icms_sn"); }
};

class icms : public TypedMessage {
 public:
  static constexpr const char* kClassName = "icms";
  // A new object, owned by this wrapper.
  icms() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit icms(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit icms(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_icms() const { return Msg().Text("cod_sit_trib_icms"); }
  void Setcod_sit_trib_icms(std::string value) { Msg().SetText("cod_sit_trib_icms", std::move(value)); }
  bool Storedcod_sit_trib_icms() const { return Msg().IsStored("cod_sit_trib_icms"); }
  const std::string& origem_icms() const { return Msg().Text("origem_icms"); }
  void Setorigem_icms(std::string value) { Msg().SetText("origem_icms", std::move(value)); }
  bool Storedorigem_icms() const { return Msg().IsStored("origem_icms"); }
  const std::string& modalidade_icms() const { return Msg().Text("modalidade_icms"); }
  void Setmodalidade_icms(std::string value) { Msg().SetText("modalidade_icms", std::move(value)); }
  bool Storedmodalidade_icms() const { return Msg().IsStored("modalidade_icms"); }
  std::optional<std::string> perc_red_base_icms() const { return Msg().Decimal("perc_red_base_icms"); }
  void Setperc_red_base_icms(std::string digits) { Msg().SetDecimal("perc_red_base_icms", std::move(digits)); }
  bool Storedperc_red_base_icms() const { return Msg().IsStored("perc_red_base_icms"); }
  std::optional<std::string> base_icms() const { return Msg().Decimal("base_icms"); }
  void Setbase_icms(std::string digits) { Msg().SetDecimal("base_icms", std::move(digits)); }
  bool Storedbase_icms() const { return Msg().IsStored("base_icms"); }
  std::optional<std::string> aliq_icms() const { return Msg().Decimal("aliq_icms"); }
  void Setaliq_icms(std::string digits) { Msg().SetDecimal("aliq_icms", std::move(digits)); }
  bool Storedaliq_icms() const { return Msg().IsStored("aliq_icms"); }
  std::optional<std::string> valor_icms() const { return Msg().Decimal("valor_icms"); }
  void Setvalor_icms(std::string digits) { Msg().SetDecimal("valor_icms", std::move(digits)); }
  bool Storedvalor_icms() const { return Msg().IsStored("valor_icms"); }
  std::optional<std::string> perc_fcp_icms() const { return Msg().Decimal("perc_fcp_icms"); }
  void Setperc_fcp_icms(std::string digits) { Msg().SetDecimal("perc_fcp_icms", std::move(digits)); }
  bool Storedperc_fcp_icms() const { return Msg().IsStored("perc_fcp_icms"); }
  std::optional<std::string> base_fcp_icms() const { return Msg().Decimal("base_fcp_icms"); }
  void Setbase_fcp_icms(std::string digits) { Msg().SetDecimal("base_fcp_icms", std::move(digits)); }
  bool Storedbase_fcp_icms() const { return Msg().IsStored("base_fcp_icms"); }
  std::optional<std::string> valor_fcp_icms() const { return Msg().Decimal("valor_fcp_icms"); }
  void Setvalor_fcp_icms(std::string digits) { Msg().SetDecimal("valor_fcp_icms", std::move(digits)); }
  bool Storedvalor_fcp_icms() const { return Msg().IsStored("valor_fcp_icms"); }
};

class icms_st : public TypedMessage {
 public:
  static constexpr const char* kClassName = "icms_st";
  // A new object, owned by this wrapper.
  icms_st() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit icms_st(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit icms_st(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_icms_st() const { return Msg().Text("cod_sit_trib_icms_st"); }
  void Setcod_sit_trib_icms_st(std::string value) { Msg().SetText("cod_sit_trib_icms_st", std::move(value)); }
  bool Storedcod_sit_trib_icms_st() const { return Msg().IsStored("cod_sit_trib_icms_st"); }
  const std::string& modalidade_icms_st() const { return Msg().Text("modalidade_icms_st"); }
  void Setmodalidade_icms_st(std::string value) { Msg().SetText("modalidade_icms_st", std::move(value)); }
  bool Storedmodalidade_icms_st() const { return Msg().IsStored("modalidade_icms_st"); }
  std::optional<std::string> perc_red_base_icms_st() const { return Msg().Decimal("perc_red_base_icms_st"); }
  void Setperc_red_base_icms_st(std::string digits) { Msg().SetDecimal("perc_red_base_icms_st", std::move(digits)); }
  bool Storedperc_red_base_icms_st() const { return Msg().IsStored("perc_red_base_icms_st"); }
  std::optional<std::string> base_icms_st() const { return Msg().Decimal("base_icms_st"); }
  void Setbase_icms_st(std::string digits) { Msg().SetDecimal("base_icms_st", std::move(digits)); }
  bool Storedbase_icms_st() const { return Msg().IsStored("base_icms_st"); }
  std::optional<std::string> aliq_icms_st() const { return Msg().Decimal("aliq_icms_st"); }
  void Setaliq_icms_st(std::string digits) { Msg().SetDecimal("aliq_icms_st", std::move(digits)); }
  bool Storedaliq_icms_st() const { return Msg().IsStored("aliq_icms_st"); }
  std::optional<std::string> margem_icms_st() const { return Msg().Decimal("margem_icms_st"); }
  void Setmargem_icms_st(std::string digits) { Msg().SetDecimal("margem_icms_st", std::move(digits)); }
  bool Storedmargem_icms_st() const { return Msg().IsStored("margem_icms_st"); }
  std::optional<std::string> valor_icms_st() const { return Msg().Decimal("valor_icms_st"); }
  void Setvalor_icms_st(std::string digits) { Msg().SetDecimal("valor_icms_st", std::move(digits)); }
  bool Storedvalor_icms_st() const { return Msg().IsStored("valor_icms_st"); }
  std::optional<std::string> aliq_icms_opprop() const { return Msg().Decimal("aliq_icms_opprop"); }
  void Setaliq_icms_opprop(std::string digits) { Msg().SetDecimal("aliq_icms_opprop", std::move(digits)); }
  bool Storedaliq_icms_opprop() const { return Msg().IsStored("aliq_icms_opprop"); }
  const std::string& cest() const { return Msg().Text("cest"); }
  void Setcest(std::string value) { Msg().SetText("cest", std::move(value)); }
  bool Storedcest() const { return Msg().IsStored("cest"); }
  std::optional<std::string> perc_fcp_icms_st() const { return Msg().Decimal("perc_fcp_icms_st"); }
  void Setperc_fcp_icms_st(std::string digits) { Msg().SetDecimal("perc_fcp_icms_st", std::move(digits)); }
  bool Storedperc_fcp_icms_st() const { return Msg().IsStored("perc_fcp_icms_st"); }
  std::optional<std::string> base_fcp_icms_st() const { return Msg().Decimal("base_fcp_icms_st"); }
  void Setbase_fcp_icms_st(std::string digits) { Msg().SetDecimal("base_fcp_icms_st", std::move(digits)); }
  bool Storedbase_fcp_icms_st() const { return Msg().IsStored("base_fcp_icms_st"); }
  std::optional<std::string> valor_fcp_icms_st() const { return Msg().Decimal("valor_fcp_icms_st"); }
  void Setvalor_fcp_icms_st(std::string digits) { Msg().SetDecimal("valor_fcp_icms_st", std::move(digits)); }
  bool Storedvalor_fcp_icms_st() const { return Msg().IsStored("valor_fcp_icms_st"); }
};

class icms_ie : public TypedMessage {
 public:
  static constexpr const char* kClassName = "icms_ie";
  // A new object, owned by this wrapper.
  icms_ie() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit icms_ie(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit icms_ie(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> base_icms_uf_destino() const { return Msg().Decimal("base_icms_uf_destino"); }
  void Setbase_icms_uf_destino(std::string digits) { Msg().SetDecimal("base_icms_uf_destino", std::move(digits)); }
  bool Storedbase_icms_uf_destino() const { return Msg().IsStored("base_icms_uf_destino"); }
  std::optional<std::string> aliq_icms_FCP() const { return Msg().Decimal("aliq_icms_FCP"); }
  void Setaliq_icms_FCP(std::string digits) { Msg().SetDecimal("aliq_icms_FCP", std::move(digits)); }
  bool Storedaliq_icms_FCP() const { return Msg().IsStored("aliq_icms_FCP"); }
  std::optional<std::string> aliq_interna_uf_destino() const { return Msg().Decimal("aliq_interna_uf_destino"); }
  void Setaliq_interna_uf_destino(std::string digits) { Msg().SetDecimal("aliq_interna_uf_destino", std::move(digits)); }
  bool Storedaliq_interna_uf_destino() const { return Msg().IsStored("aliq_interna_uf_destino"); }
  std::optional<std::string> aliq_interestadual() const { return Msg().Decimal("aliq_interestadual"); }
  void Setaliq_interestadual(std::string digits) { Msg().SetDecimal("aliq_interestadual", std::move(digits)); }
  bool Storedaliq_interestadual() const { return Msg().IsStored("aliq_interestadual"); }
  std::optional<std::string> aliq_partilha_icms() const { return Msg().Decimal("aliq_partilha_icms"); }
  void Setaliq_partilha_icms(std::string digits) { Msg().SetDecimal("aliq_partilha_icms", std::move(digits)); }
  bool Storedaliq_partilha_icms() const { return Msg().IsStored("aliq_partilha_icms"); }
  std::optional<std::string> valor_fcp_icms_inter() const { return Msg().Decimal("valor_fcp_icms_inter"); }
  void Setvalor_fcp_icms_inter(std::string digits) { Msg().SetDecimal("valor_fcp_icms_inter", std::move(digits)); }
  bool Storedvalor_fcp_icms_inter() const { return Msg().IsStored("valor_fcp_icms_inter"); }
  std::optional<std::string> valor_icms_uf_dest() const { return Msg().Decimal("valor_icms_uf_dest"); }
  void Setvalor_icms_uf_dest(std::string digits) { Msg().SetDecimal("valor_icms_uf_dest", std::move(digits)); }
  bool Storedvalor_icms_uf_dest() const { return Msg().IsStored("valor_icms_uf_dest"); }
  std::optional<std::string> valor_icms_uf_remet() const { return Msg().Decimal("valor_icms_uf_remet"); }
  void Setvalor_icms_uf_remet(std::string digits) { Msg().SetDecimal("valor_icms_uf_remet", std::move(digits)); }
  bool Storedvalor_icms_uf_remet() const { return Msg().IsStored("valor_icms_uf_remet"); }
};

class ipi : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ipi";
  // A new object, owned by this wrapper.
  ipi() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ipi(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ipi(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_ipi() const { return Msg().Text("cod_sit_trib_ipi"); }
  void Setcod_sit_trib_ipi(std::string value) { Msg().SetText("cod_sit_trib_ipi", std::move(value)); }
  bool Storedcod_sit_trib_ipi() const { return Msg().IsStored("cod_sit_trib_ipi"); }
  const std::string& tipo_calculo_ipi() const { return Msg().Text("tipo_calculo_ipi"); }
  void Settipo_calculo_ipi(std::string value) { Msg().SetText("tipo_calculo_ipi", std::move(value)); }
  bool Storedtipo_calculo_ipi() const { return Msg().IsStored("tipo_calculo_ipi"); }
  const std::string& enquadramento_ipi() const { return Msg().Text("enquadramento_ipi"); }
  void Setenquadramento_ipi(std::string value) { Msg().SetText("enquadramento_ipi", std::move(value)); }
  bool Storedenquadramento_ipi() const { return Msg().IsStored("enquadramento_ipi"); }
  std::optional<std::string> base_ipi() const { return Msg().Decimal("base_ipi"); }
  void Setbase_ipi(std::string digits) { Msg().SetDecimal("base_ipi", std::move(digits)); }
  bool Storedbase_ipi() const { return Msg().IsStored("base_ipi"); }
  std::optional<std::string> aliq_ipi() const { return Msg().Decimal("aliq_ipi"); }
  void Setaliq_ipi(std::string digits) { Msg().SetDecimal("aliq_ipi", std::move(digits)); }
  bool Storedaliq_ipi() const { return Msg().IsStored("aliq_ipi"); }
  std::optional<std::string> qtde_unid_trib_ipi() const { return Msg().Decimal("qtde_unid_trib_ipi"); }
  void Setqtde_unid_trib_ipi(std::string digits) { Msg().SetDecimal("qtde_unid_trib_ipi", std::move(digits)); }
  bool Storedqtde_unid_trib_ipi() const { return Msg().IsStored("qtde_unid_trib_ipi"); }
  std::optional<std::string> valor_unid_trib_ipi() const { return Msg().Decimal("valor_unid_trib_ipi"); }
  void Setvalor_unid_trib_ipi(std::string digits) { Msg().SetDecimal("valor_unid_trib_ipi", std::move(digits)); }
  bool Storedvalor_unid_trib_ipi() const { return Msg().IsStored("valor_unid_trib_ipi"); }
  std::optional<std::string> valor_ipi() const { return Msg().Decimal("valor_ipi"); }
  void Setvalor_ipi(std::string digits) { Msg().SetDecimal("valor_ipi", std::move(digits)); }
  bool Storedvalor_ipi() const { return Msg().IsStored("valor_ipi"); }
};

class pis_padrao : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pis_padrao";
  // A new object, owned by this wrapper.
  pis_padrao() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pis_padrao(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pis_padrao(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_pis() const { return Msg().Text("cod_sit_trib_pis"); }
  void Setcod_sit_trib_pis(std::string value) { Msg().SetText("cod_sit_trib_pis", std::move(value)); }
  bool Storedcod_sit_trib_pis() const { return Msg().IsStored("cod_sit_trib_pis"); }
  const std::string& tipo_calculo_pis() const { return Msg().Text("tipo_calculo_pis"); }
  void Settipo_calculo_pis(std::string value) { Msg().SetText("tipo_calculo_pis", std::move(value)); }
  bool Storedtipo_calculo_pis() const { return Msg().IsStored("tipo_calculo_pis"); }
  std::optional<std::string> base_pis() const { return Msg().Decimal("base_pis"); }
  void Setbase_pis(std::string digits) { Msg().SetDecimal("base_pis", std::move(digits)); }
  bool Storedbase_pis() const { return Msg().IsStored("base_pis"); }
  std::optional<std::string> aliq_pis() const { return Msg().Decimal("aliq_pis"); }
  void Setaliq_pis(std::string digits) { Msg().SetDecimal("aliq_pis", std::move(digits)); }
  bool Storedaliq_pis() const { return Msg().IsStored("aliq_pis"); }
  std::optional<std::string> qtde_unid_trib_pis() const { return Msg().Decimal("qtde_unid_trib_pis"); }
  void Setqtde_unid_trib_pis(std::string digits) { Msg().SetDecimal("qtde_unid_trib_pis", std::move(digits)); }
  bool Storedqtde_unid_trib_pis() const { return Msg().IsStored("qtde_unid_trib_pis"); }
  std::optional<std::string> valor_unid_trib_pis() const { return Msg().Decimal("valor_unid_trib_pis"); }
  void Setvalor_unid_trib_pis(std::string digits) { Msg().SetDecimal("valor_unid_trib_pis", std::move(digits)); }
  bool Storedvalor_unid_trib_pis() const { return Msg().IsStored("valor_unid_trib_pis"); }
  std::optional<std::string> valor_pis() const { return Msg().Decimal("valor_pis"); }
  void Setvalor_pis(std::string digits) { Msg().SetDecimal("valor_pis", std::move(digits)); }
  bool Storedvalor_pis() const { return Msg().IsStored("valor_pis"); }
};

class pis_st : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pis_st";
  // A new object, owned by this wrapper.
  pis_st() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pis_st(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pis_st(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_pis_st() const { return Msg().Text("cod_sit_trib_pis_st"); }
  void Setcod_sit_trib_pis_st(std::string value) { Msg().SetText("cod_sit_trib_pis_st", std::move(value)); }
  bool Storedcod_sit_trib_pis_st() const { return Msg().IsStored("cod_sit_trib_pis_st"); }
  const std::string& tipo_calculo_pis_st() const { return Msg().Text("tipo_calculo_pis_st"); }
  void Settipo_calculo_pis_st(std::string value) { Msg().SetText("tipo_calculo_pis_st", std::move(value)); }
  bool Storedtipo_calculo_pis_st() const { return Msg().IsStored("tipo_calculo_pis_st"); }
  std::optional<std::string> base_pis_st() const { return Msg().Decimal("base_pis_st"); }
  void Setbase_pis_st(std::string digits) { Msg().SetDecimal("base_pis_st", std::move(digits)); }
  bool Storedbase_pis_st() const { return Msg().IsStored("base_pis_st"); }
  std::optional<std::string> aliq_pis_st() const { return Msg().Decimal("aliq_pis_st"); }
  void Setaliq_pis_st(std::string digits) { Msg().SetDecimal("aliq_pis_st", std::move(digits)); }
  bool Storedaliq_pis_st() const { return Msg().IsStored("aliq_pis_st"); }
  std::optional<std::string> qtde_unid_trib_pis_st() const { return Msg().Decimal("qtde_unid_trib_pis_st"); }
  void Setqtde_unid_trib_pis_st(std::string digits) { Msg().SetDecimal("qtde_unid_trib_pis_st", std::move(digits)); }
  bool Storedqtde_unid_trib_pis_st() const { return Msg().IsStored("qtde_unid_trib_pis_st"); }
  std::optional<std::string> valor_unid_trib_pis_st() const { return Msg().Decimal("valor_unid_trib_pis_st"); }
  void Setvalor_unid_trib_pis_st(std::string digits) { Msg().SetDecimal("valor_unid_trib_pis_st", std::move(digits)); }
  bool Storedvalor_unid_trib_pis_st() const { return Msg().IsStored("valor_unid_trib_pis_st"); }
  std::optional<std::string> margem_pis_st() const { return Msg().Decimal("margem_pis_st"); }
  void Setmargem_pis_st(std::string digits) { Msg().SetDecimal("margem_pis_st", std::move(digits)); }
  bool Storedmargem_pis_st() const { return Msg().IsStored("margem_pis_st"); }
  std::optional<std::string> valor_pis_st() const { return Msg().Decimal("valor_pis_st"); }
  void Setvalor_pis_st(std::string digits) { Msg().SetDecimal("valor_pis_st", std::move(digits)); }
  bool Storedvalor_pis_st() const { return Msg().IsStored("valor_pis_st"); }
};

class cofins_padrao : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cofins_padrao";
  // A new object, owned by this wrapper.
  cofins_padrao() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cofins_padrao(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cofins_padrao(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_cofins() const { return Msg().Text("cod_sit_trib_cofins"); }
  void Setcod_sit_trib_cofins(std::string value) { Msg().SetText("cod_sit_trib_cofins", std::move(value)); }
  bool Storedcod_sit_trib_cofins() const { return Msg().IsStored("cod_sit_trib_cofins"); }
  const std::string& tipo_calculo_cofins() const { return Msg().Text("tipo_calculo_cofins"); }
  void Settipo_calculo_cofins(std::string value) { Msg().SetText("tipo_calculo_cofins", std::move(value)); }
  bool Storedtipo_calculo_cofins() const { return Msg().IsStored("tipo_calculo_cofins"); }
  std::optional<std::string> base_cofins() const { return Msg().Decimal("base_cofins"); }
  void Setbase_cofins(std::string digits) { Msg().SetDecimal("base_cofins", std::move(digits)); }
  bool Storedbase_cofins() const { return Msg().IsStored("base_cofins"); }
  std::optional<std::string> aliq_cofins() const { return Msg().Decimal("aliq_cofins"); }
  void Setaliq_cofins(std::string digits) { Msg().SetDecimal("aliq_cofins", std::move(digits)); }
  bool Storedaliq_cofins() const { return Msg().IsStored("aliq_cofins"); }
  std::optional<std::string> qtde_unid_trib_cofins() const { return Msg().Decimal("qtde_unid_trib_cofins"); }
  void Setqtde_unid_trib_cofins(std::string digits) { Msg().SetDecimal("qtde_unid_trib_cofins", std::move(digits)); }
  bool Storedqtde_unid_trib_cofins() const { return Msg().IsStored("qtde_unid_trib_cofins"); }
  std::optional<std::string> valor_unid_trib_cofins() const { return Msg().Decimal("valor_unid_trib_cofins"); }
  void Setvalor_unid_trib_cofins(std::string digits) { Msg().SetDecimal("valor_unid_trib_cofins", std::move(digits)); }
  bool Storedvalor_unid_trib_cofins() const { return Msg().IsStored("valor_unid_trib_cofins"); }
  std::optional<std::string> valor_cofins() const { return Msg().Decimal("valor_cofins"); }
  void Setvalor_cofins(std::string digits) { Msg().SetDecimal("valor_cofins", std::move(digits)); }
  bool Storedvalor_cofins() const { return Msg().IsStored("valor_cofins"); }
};

class cofins_st : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cofins_st";
  // A new object, owned by this wrapper.
  cofins_st() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cofins_st(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cofins_st(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cod_sit_trib_cofins_st() const { return Msg().Text("cod_sit_trib_cofins_st"); }
  void Setcod_sit_trib_cofins_st(std::string value) { Msg().SetText("cod_sit_trib_cofins_st", std::move(value)); }
  bool Storedcod_sit_trib_cofins_st() const { return Msg().IsStored("cod_sit_trib_cofins_st"); }
  const std::string& tipo_calculo_cofins_st() const { return Msg().Text("tipo_calculo_cofins_st"); }
  void Settipo_calculo_cofins_st(std::string value) { Msg().SetText("tipo_calculo_cofins_st", std::move(value)); }
  bool Storedtipo_calculo_cofins_st() const { return Msg().IsStored("tipo_calculo_cofins_st"); }
  std::optional<std::string> base_cofins_st() const { return Msg().Decimal("base_cofins_st"); }
  void Setbase_cofins_st(std::string digits) { Msg().SetDecimal("base_cofins_st", std::move(digits)); }
  bool Storedbase_cofins_st() const { return Msg().IsStored("base_cofins_st"); }
  std::optional<std::string> aliq_cofins_st() const { return Msg().Decimal("aliq_cofins_st"); }
  void Setaliq_cofins_st(std::string digits) { Msg().SetDecimal("aliq_cofins_st", std::move(digits)); }
  bool Storedaliq_cofins_st() const { return Msg().IsStored("aliq_cofins_st"); }
  std::optional<std::string> qtde_unid_trib_cofins_st() const { return Msg().Decimal("qtde_unid_trib_cofins_st"); }
  void Setqtde_unid_trib_cofins_st(std::string digits) { Msg().SetDecimal("qtde_unid_trib_cofins_st", std::move(digits)); }
  bool Storedqtde_unid_trib_cofins_st() const { return Msg().IsStored("qtde_unid_trib_cofins_st"); }
  std::optional<std::string> valor_unid_trib_cofins_st() const { return Msg().Decimal("valor_unid_trib_cofins_st"); }
  void Setvalor_unid_trib_cofins_st(std::string digits) { Msg().SetDecimal("valor_unid_trib_cofins_st", std::move(digits)); }
  bool Storedvalor_unid_trib_cofins_st() const { return Msg().IsStored("valor_unid_trib_cofins_st"); }
  std::optional<std::string> margem_cofins_st() const { return Msg().Decimal("margem_cofins_st"); }
  void Setmargem_cofins_st(std::string digits) { Msg().SetDecimal("margem_cofins_st", std::move(digits)); }
  bool Storedmargem_cofins_st() const { return Msg().IsStored("margem_cofins_st"); }
  std::optional<std::string> valor_cofins_st() const { return Msg().Decimal("valor_cofins_st"); }
  void Setvalor_cofins_st(std::string digits) { Msg().SetDecimal("valor_cofins_st", std::move(digits)); }
  bool Storedvalor_cofins_st() const { return Msg().IsStored("valor_cofins_st"); }
};

class inss : public TypedMessage {
 public:
  static constexpr const char* kClassName = "inss";
  // A new object, owned by this wrapper.
  inss() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit inss(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit inss(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> aliq_inss() const { return Msg().Decimal("aliq_inss"); }
  void Setaliq_inss(std::string digits) { Msg().SetDecimal("aliq_inss", std::move(digits)); }
  bool Storedaliq_inss() const { return Msg().IsStored("aliq_inss"); }
  std::optional<std::string> valor_inss() const { return Msg().Decimal("valor_inss"); }
  void Setvalor_inss(std::string digits) { Msg().SetDecimal("valor_inss", std::move(digits)); }
  bool Storedvalor_inss() const { return Msg().IsStored("valor_inss"); }
};

class csll : public TypedMessage {
 public:
  static constexpr const char* kClassName = "csll";
  // A new object, owned by this wrapper.
  csll() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit csll(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit csll(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> aliq_csll() const { return Msg().Decimal("aliq_csll"); }
  void Setaliq_csll(std::string digits) { Msg().SetDecimal("aliq_csll", std::move(digits)); }
  bool Storedaliq_csll() const { return Msg().IsStored("aliq_csll"); }
  std::optional<std::string> valor_csll() const { return Msg().Decimal("valor_csll"); }
  void Setvalor_csll(std::string digits) { Msg().SetDecimal("valor_csll", std::move(digits)); }
  bool Storedvalor_csll() const { return Msg().IsStored("valor_csll"); }
};

class irrf : public TypedMessage {
 public:
  static constexpr const char* kClassName = "irrf";
  // A new object, owned by this wrapper.
  irrf() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit irrf(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit irrf(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> aliq_irrf() const { return Msg().Decimal("aliq_irrf"); }
  void Setaliq_irrf(std::string digits) { Msg().SetDecimal("aliq_irrf", std::move(digits)); }
  bool Storedaliq_irrf() const { return Msg().IsStored("aliq_irrf"); }
  std::optional<std::string> valor_irrf() const { return Msg().Decimal("valor_irrf"); }
  void Setvalor_irrf(std::string digits) { Msg().SetDecimal("valor_irrf", std::move(digits)); }
  bool Storedvalor_irrf() const { return Msg().IsStored("valor_irrf"); }
};

class iss : public TypedMessage {
 public:
  static constexpr const char* kClassName = "iss";
  // A new object, owned by this wrapper.
  iss() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit iss(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit iss(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> base_iss() const { return Msg().Decimal("base_iss"); }
  void Setbase_iss(std::string digits) { Msg().SetDecimal("base_iss", std::move(digits)); }
  bool Storedbase_iss() const { return Msg().IsStored("base_iss"); }
  std::optional<std::string> aliq_iss() const { return Msg().Decimal("aliq_iss"); }
  void Setaliq_iss(std::string digits) { Msg().SetDecimal("aliq_iss", std::move(digits)); }
  bool Storedaliq_iss() const { return Msg().IsStored("aliq_iss"); }
  std::optional<std::string> valor_iss() const { return Msg().Decimal("valor_iss"); }
  void Setvalor_iss(std::string digits) { Msg().SetDecimal("valor_iss", std::move(digits)); }
  bool Storedvalor_iss() const { return Msg().IsStored("valor_iss"); }
  const std::string& retem_iss() const { return Msg().Text("retem_iss"); }
  void Setretem_iss(std::string value) { Msg().SetText("retem_iss", std::move(value)); }
  bool Storedretem_iss() const { return Msg().IsStored("retem_iss"); }
};

class pedido_venda_produto_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pedido_venda_produto_response";
  // A new object, owned by this wrapper.
  pedido_venda_produto_response() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pedido_venda_produto_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pedido_venda_produto_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
};

class pvpConsultarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpConsultarRequest";
  // A new object, owned by this wrapper.
  pvpConsultarRequest() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpConsultarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpConsultarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
};

class pvpConsultarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpConsultarResponse";
  // A new object, owned by this wrapper.
  pvpConsultarResponse() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpConsultarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpConsultarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::PedidoVendaProduto::pedido_venda_produto> pedido_venda_produto() const;
  ::shared::omie::PedidoVendaProduto::pedido_venda_produto Newpedido_venda_produto();
  bool Storedpedido_venda_produto() const { return Msg().IsStored("pedido_venda_produto"); }
};

class pvpListarRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpListarRequest";
  // A new object, owned by this wrapper.
  pvpListarRequest() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpListarRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpListarRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_por_hora_de() const { return Msg().Text("filtrar_por_hora_de"); }
  void Setfiltrar_por_hora_de(std::string value) { Msg().SetText("filtrar_por_hora_de", std::move(value)); }
  bool Storedfiltrar_por_hora_de() const { return Msg().IsStored("filtrar_por_hora_de"); }
  const std::string& filtrar_por_hora_ate() const { return Msg().Text("filtrar_por_hora_ate"); }
  void Setfiltrar_por_hora_ate(std::string value) { Msg().SetText("filtrar_por_hora_ate", std::move(value)); }
  bool Storedfiltrar_por_hora_ate() const { return Msg().IsStored("filtrar_por_hora_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
  int64_t filtrar_por_cliente() const { return Msg().Int64("filtrar_por_cliente"); }
  void Setfiltrar_por_cliente(int64_t value) { Msg().SetInt64("filtrar_por_cliente", value); }
  bool Storedfiltrar_por_cliente() const { return Msg().IsStored("filtrar_por_cliente"); }
  const std::string& etapa() const { return Msg().Text("etapa"); }
  void Setetapa(std::string value) { Msg().SetText("etapa", std::move(value)); }
  bool Storedetapa() const { return Msg().IsStored("etapa"); }
  int64_t numero_pedido_de() const { return Msg().Int64("numero_pedido_de"); }
  void Setnumero_pedido_de(int64_t value) { Msg().SetInt64("numero_pedido_de", value); }
  bool Storednumero_pedido_de() const { return Msg().IsStored("numero_pedido_de"); }
  int64_t numero_pedido_ate() const { return Msg().Int64("numero_pedido_ate"); }
  void Setnumero_pedido_ate(int64_t value) { Msg().SetInt64("numero_pedido_ate", value); }
  bool Storednumero_pedido_ate() const { return Msg().IsStored("numero_pedido_ate"); }
  const std::string& apenas_resumo() const { return Msg().Text("apenas_resumo"); }
  void Setapenas_resumo(std::string value) { Msg().SetText("apenas_resumo", std::move(value)); }
  bool Storedapenas_resumo() const { return Msg().IsStored("apenas_resumo"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
};

class pvpListarResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpListarResponse";
  // A new object, owned by this wrapper.
  pvpListarResponse() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpListarResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpListarResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::PedidoVendaProduto::pedido_venda_produto> pedido_venda_produto() const;
  ::shared::omie::PedidoVendaProduto::pedido_venda_produto Addpedido_venda_produto();
  void Setpedido_venda_produto() { Msg().SetList("pedido_venda_produto"); }
};

class pvpStatusRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpStatusRequest";
  // A new object, owned by this wrapper.
  pvpStatusRequest() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpStatusRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpStatusRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
};

class pvpStatusResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpStatusResponse";
  // A new object, owned by this wrapper.
  pvpStatusResponse() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpStatusResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpStatusResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
  const std::string& etapa() const { return Msg().Text("etapa"); }
  void Setetapa(std::string value) { Msg().SetText("etapa", std::move(value)); }
  bool Storedetapa() const { return Msg().IsStored("etapa"); }
  const std::string& cancelada() const { return Msg().Text("cancelada"); }
  void Setcancelada(std::string value) { Msg().SetText("cancelada", std::move(value)); }
  bool Storedcancelada() const { return Msg().IsStored("cancelada"); }
  const std::string& faturada() const { return Msg().Text("faturada"); }
  void Setfaturada(std::string value) { Msg().SetText("faturada", std::move(value)); }
  bool Storedfaturada() const { return Msg().IsStored("faturada"); }
  const std::string& ambiente() const { return Msg().Text("ambiente"); }
  void Setambiente(std::string value) { Msg().SetText("ambiente", std::move(value)); }
  bool Storedambiente() const { return Msg().IsStored("ambiente"); }
  std::optional<std::string> valor_total_pedido() const { return Msg().Decimal("valor_total_pedido"); }
  void Setvalor_total_pedido(std::string digits) { Msg().SetDecimal("valor_total_pedido", std::move(digits)); }
  bool Storedvalor_total_pedido() const { return Msg().IsStored("valor_total_pedido"); }
  std::vector<::shared::omie::PedidoVendaProduto::ListaNfe> ListaNfe() const;
  ::shared::omie::PedidoVendaProduto::ListaNfe AddListaNfe();
  void SetListaNfe() { Msg().SetList("ListaNfe"); }
};

class ListaNfe : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ListaNfe";
  // A new object, owned by this wrapper.
  ListaNfe() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ListaNfe(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ListaNfe(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t numero_lote() const { return Msg().Int64("numero_lote"); }
  void Setnumero_lote(int64_t value) { Msg().SetInt64("numero_lote", value); }
  bool Storednumero_lote() const { return Msg().IsStored("numero_lote"); }
  const std::string& status_lote() const { return Msg().Text("status_lote"); }
  void Setstatus_lote(std::string value) { Msg().SetText("status_lote", std::move(value)); }
  bool Storedstatus_lote() const { return Msg().IsStored("status_lote"); }
  int64_t recibo() const { return Msg().Int64("recibo"); }
  void Setrecibo(int64_t value) { Msg().SetInt64("recibo", value); }
  bool Storedrecibo() const { return Msg().IsStored("recibo"); }
  const std::string& contingencia() const { return Msg().Text("contingencia"); }
  void Setcontingencia(std::string value) { Msg().SetText("contingencia", std::move(value)); }
  bool Storedcontingencia() const { return Msg().IsStored("contingencia"); }
  const std::string& numero_nfe() const { return Msg().Text("numero_nfe"); }
  void Setnumero_nfe(std::string value) { Msg().SetText("numero_nfe", std::move(value)); }
  bool Storednumero_nfe() const { return Msg().IsStored("numero_nfe"); }
  const std::string& status_nfe() const { return Msg().Text("status_nfe"); }
  void Setstatus_nfe(std::string value) { Msg().SetText("status_nfe", std::move(value)); }
  bool Storedstatus_nfe() const { return Msg().IsStored("status_nfe"); }
  const std::string& chave_nfe() const { return Msg().Text("chave_nfe"); }
  void Setchave_nfe(std::string value) { Msg().SetText("chave_nfe", std::move(value)); }
  bool Storedchave_nfe() const { return Msg().IsStored("chave_nfe"); }
  int64_t protocolo() const { return Msg().Int64("protocolo"); }
  void Setprotocolo(int64_t value) { Msg().SetInt64("protocolo", value); }
  bool Storedprotocolo() const { return Msg().IsStored("protocolo"); }
  const std::string& tipo() const { return Msg().Text("tipo"); }
  void Settipo(std::string value) { Msg().SetText("tipo", std::move(value)); }
  bool Storedtipo() const { return Msg().IsStored("tipo"); }
  const std::string& data_emissao() const { return Msg().Text("data_emissao"); }
  void Setdata_emissao(std::string value) { Msg().SetText("data_emissao", std::move(value)); }
  bool Storeddata_emissao() const { return Msg().IsStored("data_emissao"); }
  const std::string& hora_emissao() const { return Msg().Text("hora_emissao"); }
  void Sethora_emissao(std::string value) { Msg().SetText("hora_emissao", std::move(value)); }
  bool Storedhora_emissao() const { return Msg().IsStored("hora_emissao"); }
  const std::string& data_fatura() const { return Msg().Text("data_fatura"); }
  void Setdata_fatura(std::string value) { Msg().SetText("data_fatura", std::move(value)); }
  bool Storeddata_fatura() const { return Msg().IsStored("data_fatura"); }
  const std::string& hora_fatura() const { return Msg().Text("hora_fatura"); }
  void Sethora_fatura(std::string value) { Msg().SetText("hora_fatura", std::move(value)); }
  bool Storedhora_fatura() const { return Msg().IsStored("hora_fatura"); }
  const std::string& data_saida() const { return Msg().Text("data_saida"); }
  void Setdata_saida(std::string value) { Msg().SetText("data_saida", std::move(value)); }
  bool Storeddata_saida() const { return Msg().IsStored("data_saida"); }
  const std::string& hora_saida() const { return Msg().Text("hora_saida"); }
  void Sethora_saida(std::string value) { Msg().SetText("hora_saida", std::move(value)); }
  bool Storedhora_saida() const { return Msg().IsStored("hora_saida"); }
  std::vector<::shared::omie::PedidoVendaProduto::mensagens> mensagens() const;
  ::shared::omie::PedidoVendaProduto::mensagens Addmensagens();
  void Setmensagens() { Msg().SetList("mensagens"); }
  const std::string& xml_distr() const { return Msg().Text("xml_distr"); }
  void Setxml_distr(std::string value) { Msg().SetText("xml_distr", std::move(value)); }
  bool Storedxml_distr() const { return Msg().IsStored("xml_distr"); }
  const std::string& danfe() const { return Msg().Text("danfe"); }
  void Setdanfe(std::string value) { Msg().SetText("danfe", std::move(value)); }
  bool Storeddanfe() const { return Msg().IsStored("danfe"); }
};

class mensagens : public TypedMessage {
 public:
  static constexpr const char* kClassName = "mensagens";
  // A new object, owned by this wrapper.
  mensagens() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit mensagens(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit mensagens(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCodigo() const { return Msg().Text("cCodigo"); }
  void SetcCodigo(std::string value) { Msg().SetText("cCodigo", std::move(value)); }
  const std::string& cDescricao() const { return Msg().Text("cDescricao"); }
  void SetcDescricao(std::string value) { Msg().SetText("cDescricao", std::move(value)); }
  const std::string& cCorrecao() const { return Msg().Text("cCorrecao"); }
  void SetcCorrecao(std::string value) { Msg().SetText("cCorrecao", std::move(value)); }
};

class pvpTrocarEtapaRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpTrocarEtapaRequest";
  // A new object, owned by this wrapper.
  pvpTrocarEtapaRequest() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpTrocarEtapaRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpTrocarEtapaRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
  const std::string& etapa() const { return Msg().Text("etapa"); }
  void Setetapa(std::string value) { Msg().SetText("etapa", std::move(value)); }
  bool Storedetapa() const { return Msg().IsStored("etapa"); }
};

class pvpTrocarEtapaResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pvpTrocarEtapaResponse";
  // A new object, owned by this wrapper.
  pvpTrocarEtapaResponse() : TypedMessage(PedidoVendaProdutoPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pvpTrocarEtapaResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pvpTrocarEtapaResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_pedido() const { return Msg().Int64("codigo_pedido"); }
  void Setcodigo_pedido(int64_t value) { Msg().SetInt64("codigo_pedido", value); }
  bool Storedcodigo_pedido() const { return Msg().IsStored("codigo_pedido"); }
  const std::string& codigo_pedido_integracao() const { return Msg().Text("codigo_pedido_integracao"); }
  void Setcodigo_pedido_integracao(std::string value) { Msg().SetText("codigo_pedido_integracao", std::move(value)); }
  bool Storedcodigo_pedido_integracao() const { return Msg().IsStored("codigo_pedido_integracao"); }
  const std::string& numero_pedido() const { return Msg().Text("numero_pedido"); }
  void Setnumero_pedido(std::string value) { Msg().SetText("numero_pedido", std::move(value)); }
  bool Storednumero_pedido() const { return Msg().IsStored("numero_pedido"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::optional<::shared::omie::PedidoVendaProduto::cabecalho> pedido_venda_produto::cabecalho() const { return Nested<::shared::omie::PedidoVendaProduto::cabecalho>("cabecalho"); }
inline ::shared::omie::PedidoVendaProduto::cabecalho pedido_venda_produto::Newcabecalho() { return ::shared::omie::PedidoVendaProduto::cabecalho(Msg().NewObject("cabecalho")); }
inline std::vector<::shared::omie::PedidoVendaProduto::departamentos> pedido_venda_produto::departamentos() const { return Items<::shared::omie::PedidoVendaProduto::departamentos>("departamentos"); }
inline ::shared::omie::PedidoVendaProduto::departamentos pedido_venda_produto::Adddepartamentos() { return ::shared::omie::PedidoVendaProduto::departamentos(Msg().AddItem("departamentos")); }
inline std::optional<::shared::omie::PedidoVendaProduto::frete> pedido_venda_produto::frete() const { return Nested<::shared::omie::PedidoVendaProduto::frete>("frete"); }
inline ::shared::omie::PedidoVendaProduto::frete pedido_venda_produto::Newfrete() { return ::shared::omie::PedidoVendaProduto::frete(Msg().NewObject("frete")); }
inline std::optional<::shared::omie::PedidoVendaProduto::informacoes_adicionais> pedido_venda_produto::informacoes_adicionais() const { return Nested<::shared::omie::PedidoVendaProduto::informacoes_adicionais>("informacoes_adicionais"); }
inline ::shared::omie::PedidoVendaProduto::informacoes_adicionais pedido_venda_produto::Newinformacoes_adicionais() { return ::shared::omie::PedidoVendaProduto::informacoes_adicionais(Msg().NewObject("informacoes_adicionais")); }
inline std::optional<::shared::omie::PedidoVendaProduto::lista_parcelas> pedido_venda_produto::lista_parcelas() const { return Nested<::shared::omie::PedidoVendaProduto::lista_parcelas>("lista_parcelas"); }
inline ::shared::omie::PedidoVendaProduto::lista_parcelas pedido_venda_produto::Newlista_parcelas() { return ::shared::omie::PedidoVendaProduto::lista_parcelas(Msg().NewObject("lista_parcelas")); }
inline std::optional<::shared::omie::PedidoVendaProduto::observacoes> pedido_venda_produto::observacoes() const { return Nested<::shared::omie::PedidoVendaProduto::observacoes>("observacoes"); }
inline ::shared::omie::PedidoVendaProduto::observacoes pedido_venda_produto::Newobservacoes() { return ::shared::omie::PedidoVendaProduto::observacoes(Msg().NewObject("observacoes")); }
inline std::vector<::shared::omie::PedidoVendaProduto::det> pedido_venda_produto::det() const { return Items<::shared::omie::PedidoVendaProduto::det>("det"); }
inline ::shared::omie::PedidoVendaProduto::det pedido_venda_produto::Adddet() { return ::shared::omie::PedidoVendaProduto::det(Msg().AddItem("det")); }
inline std::optional<::shared::omie::PedidoVendaProduto::market_place> pedido_venda_produto::market_place() const { return Nested<::shared::omie::PedidoVendaProduto::market_place>("market_place"); }
inline ::shared::omie::PedidoVendaProduto::market_place pedido_venda_produto::Newmarket_place() { return ::shared::omie::PedidoVendaProduto::market_place(Msg().NewObject("market_place")); }
inline std::optional<::shared::omie::PedidoVendaProduto::total_pedido> pedido_venda_produto::total_pedido() const { return Nested<::shared::omie::PedidoVendaProduto::total_pedido>("total_pedido"); }
inline ::shared::omie::PedidoVendaProduto::total_pedido pedido_venda_produto::Newtotal_pedido() { return ::shared::omie::PedidoVendaProduto::total_pedido(Msg().NewObject("total_pedido")); }
inline std::optional<::shared::omie::PedidoVendaProduto::infoCadastro> pedido_venda_produto::infoCadastro() const { return Nested<::shared::omie::PedidoVendaProduto::infoCadastro>("infoCadastro"); }
inline ::shared::omie::PedidoVendaProduto::infoCadastro pedido_venda_produto::NewinfoCadastro() { return ::shared::omie::PedidoVendaProduto::infoCadastro(Msg().NewObject("infoCadastro")); }
inline std::optional<::shared::omie::PedidoVendaProduto::icms_retido> frete::icms_retido() const { return Nested<::shared::omie::PedidoVendaProduto::icms_retido>("icms_retido"); }
inline ::shared::omie::PedidoVendaProduto::icms_retido frete::Newicms_retido() { return ::shared::omie::PedidoVendaProduto::icms_retido(Msg().NewObject("icms_retido")); }
inline std::optional<::shared::omie::PedidoVendaProduto::outros_detalhes> informacoes_adicionais::outros_detalhes() const { return Nested<::shared::omie::PedidoVendaProduto::outros_detalhes>("outros_detalhes"); }
inline ::shared::omie::PedidoVendaProduto::outros_detalhes informacoes_adicionais::Newoutros_detalhes() { return ::shared::omie::PedidoVendaProduto::outros_detalhes(Msg().NewObject("outros_detalhes")); }
inline std::vector<::shared::omie::PedidoVendaProduto::parcela> lista_parcelas::parcela() const { return Items<::shared::omie::PedidoVendaProduto::parcela>("parcela"); }
inline ::shared::omie::PedidoVendaProduto::parcela lista_parcelas::Addparcela() { return ::shared::omie::PedidoVendaProduto::parcela(Msg().AddItem("parcela")); }
inline std::optional<::shared::omie::PedidoVendaProduto::ide> det::ide() const { return Nested<::shared::omie::PedidoVendaProduto::ide>("ide"); }
inline ::shared::omie::PedidoVendaProduto::ide det::Newide() { return ::shared::omie::PedidoVendaProduto::ide(Msg().NewObject("ide")); }
inline std::optional<::shared::omie::PedidoVendaProduto::produto> det::produto() const { return Nested<::shared::omie::PedidoVendaProduto::produto>("produto"); }
inline ::shared::omie::PedidoVendaProduto::produto det::Newproduto() { return ::shared::omie::PedidoVendaProduto::produto(Msg().NewObject("produto")); }
inline std::optional<::shared::omie::PedidoVendaProduto::observacao> det::observacao() const { return Nested<::shared::omie::PedidoVendaProduto::observacao>("observacao"); }
inline ::shared::omie::PedidoVendaProduto::observacao det::Newobservacao() { return ::shared::omie::PedidoVendaProduto::observacao(Msg().NewObject("observacao")); }
inline std::optional<::shared::omie::PedidoVendaProduto::inf_adic> det::inf_adic() const { return Nested<::shared::omie::PedidoVendaProduto::inf_adic>("inf_adic"); }
inline ::shared::omie::PedidoVendaProduto::inf_adic det::Newinf_adic() { return ::shared::omie::PedidoVendaProduto::inf_adic(Msg().NewObject("inf_adic")); }
inline std::optional<::shared::omie::PedidoVendaProduto::imposto> det::imposto() const { return Nested<::shared::omie::PedidoVendaProduto::imposto>("imposto"); }
inline ::shared::omie::PedidoVendaProduto::imposto det::Newimposto() { return ::shared::omie::PedidoVendaProduto::imposto(Msg().NewObject("imposto")); }
inline std::optional<::shared::omie::PedidoVendaProduto::icms_sn> imposto::icms_sn() const { return Nested<::shared::omie::PedidoVendaProduto::icms_sn>("icms_sn"); }
inline ::shared::omie::PedidoVendaProduto::icms_sn imposto::Newicms_sn() { return ::shared::omie::PedidoVendaProduto::icms_sn(Msg().NewObject("icms_sn")); }
inline std::optional<::shared::omie::PedidoVendaProduto::icms> imposto::icms() const { return Nested<::shared::omie::PedidoVendaProduto::icms>("icms"); }
inline ::shared::omie::PedidoVendaProduto::icms imposto::Newicms() { return ::shared::omie::PedidoVendaProduto::icms(Msg().NewObject("icms")); }
inline std::optional<::shared::omie::PedidoVendaProduto::icms_st> imposto::icms_st() const { return Nested<::shared::omie::PedidoVendaProduto::icms_st>("icms_st"); }
inline ::shared::omie::PedidoVendaProduto::icms_st imposto::Newicms_st() { return ::shared::omie::PedidoVendaProduto::icms_st(Msg().NewObject("icms_st")); }
inline std::optional<::shared::omie::PedidoVendaProduto::icms_ie> imposto::icms_ie() const { return Nested<::shared::omie::PedidoVendaProduto::icms_ie>("icms_ie"); }
inline ::shared::omie::PedidoVendaProduto::icms_ie imposto::Newicms_ie() { return ::shared::omie::PedidoVendaProduto::icms_ie(Msg().NewObject("icms_ie")); }
inline std::optional<::shared::omie::PedidoVendaProduto::ipi> imposto::ipi() const { return Nested<::shared::omie::PedidoVendaProduto::ipi>("ipi"); }
inline ::shared::omie::PedidoVendaProduto::ipi imposto::Newipi() { return ::shared::omie::PedidoVendaProduto::ipi(Msg().NewObject("ipi")); }
inline std::optional<::shared::omie::PedidoVendaProduto::pis_padrao> imposto::pis_padrao() const { return Nested<::shared::omie::PedidoVendaProduto::pis_padrao>("pis_padrao"); }
inline ::shared::omie::PedidoVendaProduto::pis_padrao imposto::Newpis_padrao() { return ::shared::omie::PedidoVendaProduto::pis_padrao(Msg().NewObject("pis_padrao")); }
inline std::optional<::shared::omie::PedidoVendaProduto::pis_st> imposto::pis_st() const { return Nested<::shared::omie::PedidoVendaProduto::pis_st>("pis_st"); }
inline ::shared::omie::PedidoVendaProduto::pis_st imposto::Newpis_st() { return ::shared::omie::PedidoVendaProduto::pis_st(Msg().NewObject("pis_st")); }
inline std::optional<::shared::omie::PedidoVendaProduto::cofins_padrao> imposto::cofins_padrao() const { return Nested<::shared::omie::PedidoVendaProduto::cofins_padrao>("cofins_padrao"); }
inline ::shared::omie::PedidoVendaProduto::cofins_padrao imposto::Newcofins_padrao() { return ::shared::omie::PedidoVendaProduto::cofins_padrao(Msg().NewObject("cofins_padrao")); }
inline std::optional<::shared::omie::PedidoVendaProduto::cofins_st> imposto::cofins_st() const { return Nested<::shared::omie::PedidoVendaProduto::cofins_st>("cofins_st"); }
inline ::shared::omie::PedidoVendaProduto::cofins_st imposto::Newcofins_st() { return ::shared::omie::PedidoVendaProduto::cofins_st(Msg().NewObject("cofins_st")); }
inline std::optional<::shared::omie::PedidoVendaProduto::inss> imposto::inss() const { return Nested<::shared::omie::PedidoVendaProduto::inss>("inss"); }
inline ::shared::omie::PedidoVendaProduto::inss imposto::Newinss() { return ::shared::omie::PedidoVendaProduto::inss(Msg().NewObject("inss")); }
inline std::optional<::shared::omie::PedidoVendaProduto::csll> imposto::csll() const { return Nested<::shared::omie::PedidoVendaProduto::csll>("csll"); }
inline ::shared::omie::PedidoVendaProduto::csll imposto::Newcsll() { return ::shared::omie::PedidoVendaProduto::csll(Msg().NewObject("csll")); }
inline std::optional<::shared::omie::PedidoVendaProduto::irrf> imposto::irrf() const { return Nested<::shared::omie::PedidoVendaProduto::irrf>("irrf"); }
inline ::shared::omie::PedidoVendaProduto::irrf imposto::Newirrf() { return ::shared::omie::PedidoVendaProduto::irrf(Msg().NewObject("irrf")); }
inline std::optional<::shared::omie::PedidoVendaProduto::iss> imposto::iss() const { return Nested<::shared::omie::PedidoVendaProduto::iss>("iss"); }
inline ::shared::omie::PedidoVendaProduto::iss imposto::Newiss() { return ::shared::omie::PedidoVendaProduto::iss(Msg().NewObject("iss")); }
inline std::optional<::shared::omie::PedidoVendaProduto::pedido_venda_produto> pvpConsultarResponse::pedido_venda_produto() const { return Nested<::shared::omie::PedidoVendaProduto::pedido_venda_produto>("pedido_venda_produto"); }
inline ::shared::omie::PedidoVendaProduto::pedido_venda_produto pvpConsultarResponse::Newpedido_venda_produto() { return ::shared::omie::PedidoVendaProduto::pedido_venda_produto(Msg().NewObject("pedido_venda_produto")); }
inline std::vector<::shared::omie::PedidoVendaProduto::pedido_venda_produto> pvpListarResponse::pedido_venda_produto() const { return Items<::shared::omie::PedidoVendaProduto::pedido_venda_produto>("pedido_venda_produto"); }
inline ::shared::omie::PedidoVendaProduto::pedido_venda_produto pvpListarResponse::Addpedido_venda_produto() { return ::shared::omie::PedidoVendaProduto::pedido_venda_produto(Msg().AddItem("pedido_venda_produto")); }
inline std::vector<::shared::omie::PedidoVendaProduto::ListaNfe> pvpStatusResponse::ListaNfe() const { return Items<::shared::omie::PedidoVendaProduto::ListaNfe>("ListaNfe"); }
inline ::shared::omie::PedidoVendaProduto::ListaNfe pvpStatusResponse::AddListaNfe() { return ::shared::omie::PedidoVendaProduto::ListaNfe(Msg().AddItem("ListaNfe")); }
inline std::vector<::shared::omie::PedidoVendaProduto::mensagens> ListaNfe::mensagens() const { return Items<::shared::omie::PedidoVendaProduto::mensagens>("mensagens"); }
inline ::shared::omie::PedidoVendaProduto::mensagens ListaNfe::Addmensagens() { return ::shared::omie::PedidoVendaProduto::mensagens(Msg().AddItem("mensagens")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::PedidoVendaProduto::pedido_venda_produto_response IncluirPedido(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pedido_venda_produto& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pedido_venda_produto_response(client.Call(PedidoVendaProdutoPort(), "IncluirPedido", request.Message(), credentials));
  }
  static ::shared::omie::PedidoVendaProduto::pedido_venda_produto_response AlterarPedidoVenda(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pedido_venda_produto& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pedido_venda_produto_response(client.Call(PedidoVendaProdutoPort(), "AlterarPedidoVenda", request.Message(), credentials));
  }
  static ::shared::omie::PedidoVendaProduto::pvpConsultarResponse ConsultarPedido(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pvpConsultarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pvpConsultarResponse(client.Call(PedidoVendaProdutoPort(), "ConsultarPedido", request.Message(), credentials));
  }
  static ::shared::omie::PedidoVendaProduto::pvpListarResponse ListarPedidos(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pvpListarRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pvpListarResponse(client.Call(PedidoVendaProdutoPort(), "ListarPedidos", request.Message(), credentials));
  }
  static ::shared::omie::PedidoVendaProduto::pvpStatusResponse StatusPedido(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pvpStatusRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pvpStatusResponse(client.Call(PedidoVendaProdutoPort(), "StatusPedido", request.Message(), credentials));
  }
  static ::shared::omie::PedidoVendaProduto::pvpTrocarEtapaResponse TrocarEtapaPedido(OmieSoapClient& client, const ::shared::omie::PedidoVendaProduto::pvpTrocarEtapaRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::PedidoVendaProduto::pvpTrocarEtapaResponse(client.Call(PedidoVendaProdutoPort(), "TrocarEtapaPedido", request.Message(), credentials));
  }
};

}  // namespace shared::omie::PedidoVendaProduto
