// Typed access to the messages of the ProdutosCadastro port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::ProdutosCadastro {

class dadosIbpt;
class imagens;
class recomendacoes_fiscais;
class produto_servico_cadastro;
class videos;
class produto_servico_cadastro_chave;
class produto_servico_list_request;
class produto_servico_list_response;
class produto_servico_resumido;
class produto_servico_listfull_response;
class produto_servico_lote_request;
class produto_servico_lote_response;
class produto_servico_status;

class dadosIbpt : public TypedMessage {
 public:
  static constexpr const char* kClassName = "dadosIbpt";
  // A new object, owned by this wrapper.
  dadosIbpt() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit dadosIbpt(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit dadosIbpt(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> aliqFederal() const { return Msg().Decimal("aliqFederal"); }
  void SetaliqFederal(std::string digits) { Msg().SetDecimal("aliqFederal", std::move(digits)); }
  bool StoredaliqFederal() const { return Msg().IsStored("aliqFederal"); }
  std::optional<std::string> aliqEstadual() const { return Msg().Decimal("aliqEstadual"); }
  void SetaliqEstadual(std::string digits) { Msg().SetDecimal("aliqEstadual", std::move(digits)); }
  bool StoredaliqEstadual() const { return Msg().IsStored("aliqEstadual"); }
  std::optional<std::string> aliqMunicipal() const { return Msg().Decimal("aliqMunicipal"); }
  void SetaliqMunicipal(std::string digits) { Msg().SetDecimal("aliqMunicipal", std::move(digits)); }
  bool StoredaliqMunicipal() const { return Msg().IsStored("aliqMunicipal"); }
  const std::string& fonte() const { return Msg().Text("fonte"); }
  void Setfonte(std::string value) { Msg().SetText("fonte", std::move(value)); }
  bool Storedfonte() const { return Msg().IsStored("fonte"); }
  const std::string& chave() const { return Msg().Text("chave"); }
  void Setchave(std::string value) { Msg().SetText("chave", std::move(value)); }
  bool Storedchave() const { return Msg().IsStored("chave"); }
  const std::string& versao() const { return Msg().Text("versao"); }
  void Setversao(std::string value) { Msg().SetText("versao", std::move(value)); }
  bool Storedversao() const { return Msg().IsStored("versao"); }
  const std::string& valido_de() const { return Msg().Text("valido_de"); }
  void Setvalido_de(std::string value) { Msg().SetText("valido_de", std::move(value)); }
  bool Storedvalido_de() const { return Msg().IsStored("valido_de"); }
  const std::string& valido_ate() const { return Msg().Text("valido_ate"); }
  void Setvalido_ate(std::string value) { Msg().SetText("valido_ate", std::move(value)); }
  bool Storedvalido_ate() const { return Msg().IsStored("valido_ate"); }
};

class imagens : public TypedMessage {
 public:
  static constexpr const char* kClassName = "imagens";
  // A new object, owned by this wrapper.
  imagens() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit imagens(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit imagens(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& url_imagem() const { return Msg().Text("url_imagem"); }
  void Seturl_imagem(std::string value) { Msg().SetText("url_imagem", std::move(value)); }
  bool Storedurl_imagem() const { return Msg().IsStored("url_imagem"); }
};

class recomendacoes_fiscais : public TypedMessage {
 public:
  static constexpr const char* kClassName = "recomendacoes_fiscais";
  // A new object, owned by this wrapper.
  recomendacoes_fiscais() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit recomendacoes_fiscais(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit recomendacoes_fiscais(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& origem_mercadoria() const { return Msg().Text("origem_mercadoria"); }
  void Setorigem_mercadoria(std::string value) { Msg().SetText("origem_mercadoria", std::move(value)); }
  bool Storedorigem_mercadoria() const { return Msg().IsStored("origem_mercadoria"); }
  int64_t id_preco_tabelado() const { return Msg().Int64("id_preco_tabelado"); }
  void Setid_preco_tabelado(int64_t value) { Msg().SetInt64("id_preco_tabelado", value); }
  bool Storedid_preco_tabelado() const { return Msg().IsStored("id_preco_tabelado"); }
  const std::string& id_cest() const { return Msg().Text("id_cest"); }
  void Setid_cest(std::string value) { Msg().SetText("id_cest", std::move(value)); }
  bool Storedid_cest() const { return Msg().IsStored("id_cest"); }
  const std::string& cupom_fiscal() const { return Msg().Text("cupom_fiscal"); }
  void Setcupom_fiscal(std::string value) { Msg().SetText("cupom_fiscal", std::move(value)); }
  bool Storedcupom_fiscal() const { return Msg().IsStored("cupom_fiscal"); }
  const std::string& market_place() const { return Msg().Text("market_place"); }
  void Setmarket_place(std::string value) { Msg().SetText("market_place", std::move(value)); }
  bool Storedmarket_place() const { return Msg().IsStored("market_place"); }
  const std::string& indicador_escala() const { return Msg().Text("indicador_escala"); }
  void Setindicador_escala(std::string value) { Msg().SetText("indicador_escala", std::move(value)); }
  bool Storedindicador_escala() const { return Msg().IsStored("indicador_escala"); }
  const std::string& cnpj_fabricante() const { return Msg().Text("cnpj_fabricante"); }
  void Setcnpj_fabricante(std::string value) { Msg().SetText("cnpj_fabricante", std::move(value)); }
  bool Storedcnpj_fabricante() const { return Msg().IsStored("cnpj_fabricante"); }
};

class produto_servico_cadastro : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_cadastro";
  // A new object, owned by this wrapper.
  produto_servico_cadastro() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_cadastro(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_cadastro(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& ean() const { return Msg().Text("ean"); }
  void Setean(std::string value) { Msg().SetText("ean", std::move(value)); }
  bool Storedean() const { return Msg().IsStored("ean"); }
  const std::string& ncm() const { return Msg().Text("ncm"); }
  void Setncm(std::string value) { Msg().SetText("ncm", std::move(value)); }
  bool Storedncm() const { return Msg().IsStored("ncm"); }
  const std::string& csosn_icms() const { return Msg().Text("csosn_icms"); }
  void Setcsosn_icms(std::string value) { Msg().SetText("csosn_icms", std::move(value)); }
  bool Storedcsosn_icms() const { return Msg().IsStored("csosn_icms"); }
  const std::string& unidade() const { return Msg().Text("unidade"); }
  void Setunidade(std::string value) { Msg().SetText("unidade", std::move(value)); }
  bool Storedunidade() const { return Msg().IsStored("unidade"); }
  std::optional<std::string> valor_unitario() const { return Msg().Decimal("valor_unitario"); }
  void Setvalor_unitario(std::string digits) { Msg().SetDecimal("valor_unitario", std::move(digits)); }
  bool Storedvalor_unitario() const { return Msg().IsStored("valor_unitario"); }
  const std::string& cst_icms() const { return Msg().Text("cst_icms"); }
  void Setcst_icms(std::string value) { Msg().SetText("cst_icms", std::move(value)); }
  bool Storedcst_icms() const { return Msg().IsStored("cst_icms"); }
  std::optional<std::string> aliquota_icms() const { return Msg().Decimal("aliquota_icms"); }
  void Setaliquota_icms(std::string digits) { Msg().SetDecimal("aliquota_icms", std::move(digits)); }
  bool Storedaliquota_icms() const { return Msg().IsStored("aliquota_icms"); }
  std::optional<std::string> red_base_icms() const { return Msg().Decimal("red_base_icms"); }
  void Setred_base_icms(std::string digits) { Msg().SetDecimal("red_base_icms", std::move(digits)); }
  bool Storedred_base_icms() const { return Msg().IsStored("red_base_icms"); }
  std::optional<std::string> aliquota_ibpt() const { return Msg().Decimal("aliquota_ibpt"); }
  void Setaliquota_ibpt(std::string digits) { Msg().SetDecimal("aliquota_ibpt", std::move(digits)); }
  bool Storedaliquota_ibpt() const { return Msg().IsStored("aliquota_ibpt"); }
  const std::string& tipoItem() const { return Msg().Text("tipoItem"); }
  void SettipoItem(std::string value) { Msg().SetText("tipoItem", std::move(value)); }
  bool StoredtipoItem() const { return Msg().IsStored("tipoItem"); }
  const std::string& cst_pis() const { return Msg().Text("cst_pis"); }
  void Setcst_pis(std::string value) { Msg().SetText("cst_pis", std::move(value)); }
  bool Storedcst_pis() const { return Msg().IsStored("cst_pis"); }
  std::optional<std::string> aliquota_pis() const { return Msg().Decimal("aliquota_pis"); }
  void Setaliquota_pis(std::string digits) { Msg().SetDecimal("aliquota_pis", std::move(digits)); }
  bool Storedaliquota_pis() const { return Msg().IsStored("aliquota_pis"); }
  const std::string& cst_cofins() const { return Msg().Text("cst_cofins"); }
  void Setcst_cofins(std::string value) { Msg().SetText("cst_cofins", std::move(value)); }
  bool Storedcst_cofins() const { return Msg().IsStored("cst_cofins"); }
  std::optional<std::string> aliquota_cofins() const { return Msg().Decimal("aliquota_cofins"); }
  void Setaliquota_cofins(std::string digits) { Msg().SetDecimal("aliquota_cofins", std::move(digits)); }
  bool Storedaliquota_cofins() const { return Msg().IsStored("aliquota_cofins"); }
  const std::string& bloqueado() const { return Msg().Text("bloqueado"); }
  void Setbloqueado(std::string value) { Msg().SetText("bloqueado", std::move(value)); }
  bool Storedbloqueado() const { return Msg().IsStored("bloqueado"); }
  const std::string& importado_api() const { return Msg().Text("importado_api"); }
  void Setimportado_api(std::string value) { Msg().SetText("importado_api", std::move(value)); }
  bool Storedimportado_api() const { return Msg().IsStored("importado_api"); }
  int64_t codigo_familia() const { return Msg().Int64("codigo_familia"); }
  void Setcodigo_familia(int64_t value) { Msg().SetInt64("codigo_familia", value); }
  bool Storedcodigo_familia() const { return Msg().IsStored("codigo_familia"); }
  const std::string& codInt_familia() const { return Msg().Text("codInt_familia"); }
  void SetcodInt_familia(std::string value) { Msg().SetText("codInt_familia", std::move(value)); }
  bool StoredcodInt_familia() const { return Msg().IsStored("codInt_familia"); }
  const std::string& descricao_familia() const { return Msg().Text("descricao_familia"); }
  void Setdescricao_familia(std::string value) { Msg().SetText("descricao_familia", std::move(value)); }
  bool Storeddescricao_familia() const { return Msg().IsStored("descricao_familia"); }
  const std::string& inativo() const { return Msg().Text("inativo"); }
  void Setinativo(std::string value) { Msg().SetText("inativo", std::move(value)); }
  bool Storedinativo() const { return Msg().IsStored("inativo"); }
  std::optional<::shared::omie::ProdutosCadastro::dadosIbpt> dadosIbpt() const;
  ::shared::omie::ProdutosCadastro::dadosIbpt NewdadosIbpt();
  bool StoreddadosIbpt() const { return Msg().IsStored("dadosIbpt"); }
  const std::string& cest() const { return Msg().Text("cest"); }
  void Setcest(std::string value) { Msg().SetText("cest", std::move(value)); }
  bool Storedcest() const { return Msg().IsStored("cest"); }
  const std::string& cfop() const { return Msg().Text("cfop"); }
  void Setcfop(std::string value) { Msg().SetText("cfop", std::move(value)); }
  bool Storedcfop() const { return Msg().IsStored("cfop"); }
  const std::string& descr_detalhada() const { return Msg().Text("descr_detalhada"); }
  void Setdescr_detalhada(std::string value) { Msg().SetText("descr_detalhada", std::move(value)); }
  bool Storeddescr_detalhada() const { return Msg().IsStored("descr_detalhada"); }
  const std::string& obs_internas() const { return Msg().Text("obs_internas"); }
  void Setobs_internas(std::string value) { Msg().SetText("obs_internas", std::move(value)); }
  bool Storedobs_internas() const { return Msg().IsStored("obs_internas"); }
  std::optional<std::string> quantidade_estoque() const { return Msg().Decimal("quantidade_estoque"); }
  void Setquantidade_estoque(std::string digits) { Msg().SetDecimal("quantidade_estoque", std::move(digits)); }
  bool Storedquantidade_estoque() const { return Msg().IsStored("quantidade_estoque"); }
  std::optional<::shared::omie::ProdutosCadastro::recomendacoes_fiscais> recomendacoes_fiscais() const;
  ::shared::omie::ProdutosCadastro::recomendacoes_fiscais Newrecomendacoes_fiscais();
  bool Storedrecomendacoes_fiscais() const { return Msg().IsStored("recomendacoes_fiscais"); }
  std::optional<std::string> peso_liq() const { return Msg().Decimal("peso_liq"); }
  void Setpeso_liq(std::string digits) { Msg().SetDecimal("peso_liq", std::move(digits)); }
  bool Storedpeso_liq() const { return Msg().IsStored("peso_liq"); }
  std::optional<std::string> peso_bruto() const { return Msg().Decimal("peso_bruto"); }
  void Setpeso_bruto(std::string digits) { Msg().SetDecimal("peso_bruto", std::move(digits)); }
  bool Storedpeso_bruto() const { return Msg().IsStored("peso_bruto"); }
  std::optional<std::string> estoque_minimo() const { return Msg().Decimal("estoque_minimo"); }
  void Setestoque_minimo(std::string digits) { Msg().SetDecimal("estoque_minimo", std::move(digits)); }
  bool Storedestoque_minimo() const { return Msg().IsStored("estoque_minimo"); }
  std::optional<std::string> altura() const { return Msg().Decimal("altura"); }
  void Setaltura(std::string digits) { Msg().SetDecimal("altura", std::move(digits)); }
  bool Storedaltura() const { return Msg().IsStored("altura"); }
  std::optional<std::string> largura() const { return Msg().Decimal("largura"); }
  void Setlargura(std::string digits) { Msg().SetDecimal("largura", std::move(digits)); }
  bool Storedlargura() const { return Msg().IsStored("largura"); }
  std::optional<std::string> profundidade() const { return Msg().Decimal("profundidade"); }
  void Setprofundidade(std::string digits) { Msg().SetDecimal("profundidade", std::move(digits)); }
  bool Storedprofundidade() const { return Msg().IsStored("profundidade"); }
  const std::string& marca() const { return Msg().Text("marca"); }
  void Setmarca(std::string value) { Msg().SetText("marca", std::move(value)); }
  bool Storedmarca() const { return Msg().IsStored("marca"); }
  int64_t dias_garantia() const { return Msg().Int64("dias_garantia"); }
  void Setdias_garantia(int64_t value) { Msg().SetInt64("dias_garantia", value); }
  bool Storeddias_garantia() const { return Msg().IsStored("dias_garantia"); }
  int64_t dias_crossdocking() const { return Msg().Int64("dias_crossdocking"); }
  void Setdias_crossdocking(int64_t value) { Msg().SetInt64("dias_crossdocking", value); }
  bool Storeddias_crossdocking() const { return Msg().IsStored("dias_crossdocking"); }
  std::vector<::shared::omie::ProdutosCadastro::imagens> imagens() const;
  ::shared::omie::ProdutosCadastro::imagens Addimagens();
  void Setimagens() { Msg().SetList("imagens"); }
  bool Storedimagens() const { return Msg().IsStored("imagens"); }
  std::vector<::shared::omie::ProdutosCadastro::videos> videos() const;
  ::shared::omie::ProdutosCadastro::videos Addvideos();
  void Setvideos() { Msg().SetList("videos"); }
  bool Storedvideos() const { return Msg().IsStored("videos"); }
};

class videos : public TypedMessage {
 public:
  static constexpr const char* kClassName = "videos";
  // A new object, owned by this wrapper.
  videos() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit videos(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit videos(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& url_video() const { return Msg().Text("url_video"); }
  void Seturl_video(std::string value) { Msg().SetText("url_video", std::move(value)); }
  bool Storedurl_video() const { return Msg().IsStored("url_video"); }
};

class produto_servico_cadastro_chave : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_cadastro_chave";
  // A new object, owned by this wrapper.
  produto_servico_cadastro_chave() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_cadastro_chave(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_cadastro_chave(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& fab_cnpj() const { return Msg().Text("fab_cnpj"); }
  void Setfab_cnpj(std::string value) { Msg().SetText("fab_cnpj", std::move(value)); }
  bool Storedfab_cnpj() const { return Msg().IsStored("fab_cnpj"); }
  const std::string& ind_escala() const { return Msg().Text("ind_escala"); }
  void Setind_escala(std::string value) { Msg().SetText("ind_escala", std::move(value)); }
  bool Storedind_escala() const { return Msg().IsStored("ind_escala"); }
  const std::string& mktplace() const { return Msg().Text("mktplace"); }
  void Setmktplace(std::string value) { Msg().SetText("mktplace", std::move(value)); }
  bool Storedmktplace() const { return Msg().IsStored("mktplace"); }
  int64_t codigo_produto() const { return Msg().Int64("codigo_produto"); }
  void Setcodigo_produto(int64_t value) { Msg().SetInt64("codigo_produto", value); }
  bool Storedcodigo_produto() const { return Msg().IsStored("codigo_produto"); }
  const std::string& codigo_produto_integracao() const { return Msg().Text("codigo_produto_integracao"); }
  void Setcodigo_produto_integracao(std::string value) { Msg().SetText("codigo_produto_integracao", std::move(value)); }
  bool Storedcodigo_produto_integracao() const { return Msg().IsStored("codigo_produto_integracao"); }
  const std::string& codigo() const { return Msg().Text("codigo"); }
  void Setcodigo(std::string value) { Msg().SetText("codigo", std::move(value)); }
  bool Storedcodigo() const { return Msg().IsStored("codigo"); }
};

class produto_servico_list_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_list_request";
  // A new object, owned by this wrapper.
  produto_servico_list_request() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_list_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_list_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  const std::string& ordem_decrescente() const { return Msg().Text("ordem_decrescente"); }
  void Setordem_decrescente(std::string value) { Msg().SetText("ordem_decrescente", std::move(value)); }
  bool Storedordem_decrescente() const { return Msg().IsStored("ordem_decrescente"); }
  const std::string& filtrar_por_data_de() const { return Msg().Text("filtrar_por_data_de"); }
  void Setfiltrar_por_data_de(std::string value) { Msg().SetText("filtrar_por_data_de", std::move(value)); }
  bool Storedfiltrar_por_data_de() const { return Msg().IsStored("filtrar_por_data_de"); }
  const std::string& filtrar_por_hora_de() const { return Msg().Text("filtrar_por_hora_de"); }
  void Setfiltrar_por_hora_de(std::string value) { Msg().SetText("filtrar_por_hora_de", std::move(value)); }
  bool Storedfiltrar_por_hora_de() const { return Msg().IsStored("filtrar_por_hora_de"); }
  const std::string& filtrar_por_data_ate() const { return Msg().Text("filtrar_por_data_ate"); }
  void Setfiltrar_por_data_ate(std::string value) { Msg().SetText("filtrar_por_data_ate", std::move(value)); }
  bool Storedfiltrar_por_data_ate() const { return Msg().IsStored("filtrar_por_data_ate"); }
  const std::string& filtrar_por_hora_ate() const { return Msg().Text("filtrar_por_hora_ate"); }
  void Setfiltrar_por_hora_ate(std::string value) { Msg().SetText("filtrar_por_hora_ate", std::move(value)); }
  bool Storedfiltrar_por_hora_ate() const { return Msg().IsStored("filtrar_por_hora_ate"); }
  const std::string& filtrar_apenas_inclusao() const { return Msg().Text("filtrar_apenas_inclusao"); }
  void Setfiltrar_apenas_inclusao(std::string value) { Msg().SetText("filtrar_apenas_inclusao", std::move(value)); }
  bool Storedfiltrar_apenas_inclusao() const { return Msg().IsStored("filtrar_apenas_inclusao"); }
  const std::string& filtrar_apenas_alteracao() const { return Msg().Text("filtrar_apenas_alteracao"); }
  void Setfiltrar_apenas_alteracao(std::string value) { Msg().SetText("filtrar_apenas_alteracao", std::move(value)); }
  bool Storedfiltrar_apenas_alteracao() const { return Msg().IsStored("filtrar_apenas_alteracao"); }
  const std::string& filtrar_apenas_omiepdv() const { return Msg().Text("filtrar_apenas_omiepdv"); }
  void Setfiltrar_apenas_omiepdv(std::string value) { Msg().SetText("filtrar_apenas_omiepdv", std::move(value)); }
  bool Storedfiltrar_apenas_omiepdv() const { return Msg().IsStored("filtrar_apenas_omiepdv"); }
  const std::string& filtrar_apenas_familia() const { return Msg().Text("filtrar_apenas_familia"); }
  void Setfiltrar_apenas_familia(std::string value) { Msg().SetText("filtrar_apenas_familia", std::move(value)); }
  bool Storedfiltrar_apenas_familia() const { return Msg().IsStored("filtrar_apenas_familia"); }
  const std::string& filtrar_apenas_tipo() const { return Msg().Text("filtrar_apenas_tipo"); }
  void Setfiltrar_apenas_tipo(std::string value) { Msg().SetText("filtrar_apenas_tipo", std::move(value)); }
  bool Storedfiltrar_apenas_tipo() const { return Msg().IsStored("filtrar_apenas_tipo"); }
  const std::string& filtrar_apenas_descricao() const { return Msg().Text("filtrar_apenas_descricao"); }
  void Setfiltrar_apenas_descricao(std::string value) { Msg().SetText("filtrar_apenas_descricao", std::move(value)); }
  bool Storedfiltrar_apenas_descricao() const { return Msg().IsStored("filtrar_apenas_descricao"); }
  const std::string& filtrar_apenas_marketplace() const { return Msg().Text("filtrar_apenas_marketplace"); }
  void Setfiltrar_apenas_marketplace(std::string value) { Msg().SetText("filtrar_apenas_marketplace", std::move(value)); }
  bool Storedfiltrar_apenas_marketplace() const { return Msg().IsStored("filtrar_apenas_marketplace"); }
  const std::string& ordem_descrescente() const { return Msg().Text("ordem_descrescente"); }
  void Setordem_descrescente(std::string value) { Msg().SetText("ordem_descrescente", std::move(value)); }
  bool Storedordem_descrescente() const { return Msg().IsStored("ordem_descrescente"); }
};

class produto_servico_list_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_list_response";
  // A new object, owned by this wrapper.
  produto_servico_list_response() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_list_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_list_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ProdutosCadastro::produto_servico_resumido> produto_servico_resumido() const;
  ::shared::omie::ProdutosCadastro::produto_servico_resumido Addproduto_servico_resumido();
  void Setproduto_servico_resumido() { Msg().SetList("produto_servico_resumido"); }
};

class produto_servico_resumido : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_resumido";
  // A new object, owned by this wrapper.
  produto_servico_resumido() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_resumido(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_resumido(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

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
  std::optional<std::string> valor_unitario() const { return Msg().Decimal("valor_unitario"); }
  void Setvalor_unitario(std::string digits) { Msg().SetDecimal("valor_unitario", std::move(digits)); }
  bool Storedvalor_unitario() const { return Msg().IsStored("valor_unitario"); }
};

class produto_servico_listfull_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_listfull_response";
  // A new object, owned by this wrapper.
  produto_servico_listfull_response() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_listfull_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_listfull_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t pagina() const { return Msg().Int64("pagina"); }
  void Setpagina(int64_t value) { Msg().SetInt64("pagina", value); }
  int64_t total_de_paginas() const { return Msg().Int64("total_de_paginas"); }
  void Settotal_de_paginas(int64_t value) { Msg().SetInt64("total_de_paginas", value); }
  int64_t registros() const { return Msg().Int64("registros"); }
  void Setregistros(int64_t value) { Msg().SetInt64("registros", value); }
  int64_t total_de_registros() const { return Msg().Int64("total_de_registros"); }
  void Settotal_de_registros(int64_t value) { Msg().SetInt64("total_de_registros", value); }
  std::vector<::shared::omie::ProdutosCadastro::produto_servico_cadastro> produto_servico_cadastro() const;
  ::shared::omie::ProdutosCadastro::produto_servico_cadastro Addproduto_servico_cadastro();
  void Setproduto_servico_cadastro() { Msg().SetList("produto_servico_cadastro"); }
};

class produto_servico_lote_request : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_lote_request";
  // A new object, owned by this wrapper.
  produto_servico_lote_request() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_lote_request(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_lote_request(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  std::vector<::shared::omie::ProdutosCadastro::produto_servico_cadastro> produto_servico_cadastro() const;
  ::shared::omie::ProdutosCadastro::produto_servico_cadastro Addproduto_servico_cadastro();
  void Setproduto_servico_cadastro() { Msg().SetList("produto_servico_cadastro"); }
};

class produto_servico_lote_response : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_lote_response";
  // A new object, owned by this wrapper.
  produto_servico_lote_response() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_lote_response(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_lote_response(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t lote() const { return Msg().Int64("lote"); }
  void Setlote(int64_t value) { Msg().SetInt64("lote", value); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

class produto_servico_status : public TypedMessage {
 public:
  static constexpr const char* kClassName = "produto_servico_status";
  // A new object, owned by this wrapper.
  produto_servico_status() : TypedMessage(ProdutosCadastroPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit produto_servico_status(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit produto_servico_status(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t codigo_produto() const { return Msg().Int64("codigo_produto"); }
  void Setcodigo_produto(int64_t value) { Msg().SetInt64("codigo_produto", value); }
  bool Storedcodigo_produto() const { return Msg().IsStored("codigo_produto"); }
  const std::string& codigo_produto_integracao() const { return Msg().Text("codigo_produto_integracao"); }
  void Setcodigo_produto_integracao(std::string value) { Msg().SetText("codigo_produto_integracao", std::move(value)); }
  bool Storedcodigo_produto_integracao() const { return Msg().IsStored("codigo_produto_integracao"); }
  const std::string& codigo_status() const { return Msg().Text("codigo_status"); }
  void Setcodigo_status(std::string value) { Msg().SetText("codigo_status", std::move(value)); }
  const std::string& descricao_status() const { return Msg().Text("descricao_status"); }
  void Setdescricao_status(std::string value) { Msg().SetText("descricao_status", std::move(value)); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::optional<::shared::omie::ProdutosCadastro::dadosIbpt> produto_servico_cadastro::dadosIbpt() const { return Nested<::shared::omie::ProdutosCadastro::dadosIbpt>("dadosIbpt"); }
inline ::shared::omie::ProdutosCadastro::dadosIbpt produto_servico_cadastro::NewdadosIbpt() { return ::shared::omie::ProdutosCadastro::dadosIbpt(Msg().NewObject("dadosIbpt")); }
inline std::optional<::shared::omie::ProdutosCadastro::recomendacoes_fiscais> produto_servico_cadastro::recomendacoes_fiscais() const { return Nested<::shared::omie::ProdutosCadastro::recomendacoes_fiscais>("recomendacoes_fiscais"); }
inline ::shared::omie::ProdutosCadastro::recomendacoes_fiscais produto_servico_cadastro::Newrecomendacoes_fiscais() { return ::shared::omie::ProdutosCadastro::recomendacoes_fiscais(Msg().NewObject("recomendacoes_fiscais")); }
inline std::vector<::shared::omie::ProdutosCadastro::imagens> produto_servico_cadastro::imagens() const { return Items<::shared::omie::ProdutosCadastro::imagens>("imagens"); }
inline ::shared::omie::ProdutosCadastro::imagens produto_servico_cadastro::Addimagens() { return ::shared::omie::ProdutosCadastro::imagens(Msg().AddItem("imagens")); }
inline std::vector<::shared::omie::ProdutosCadastro::videos> produto_servico_cadastro::videos() const { return Items<::shared::omie::ProdutosCadastro::videos>("videos"); }
inline ::shared::omie::ProdutosCadastro::videos produto_servico_cadastro::Addvideos() { return ::shared::omie::ProdutosCadastro::videos(Msg().AddItem("videos")); }
inline std::vector<::shared::omie::ProdutosCadastro::produto_servico_resumido> produto_servico_list_response::produto_servico_resumido() const { return Items<::shared::omie::ProdutosCadastro::produto_servico_resumido>("produto_servico_resumido"); }
inline ::shared::omie::ProdutosCadastro::produto_servico_resumido produto_servico_list_response::Addproduto_servico_resumido() { return ::shared::omie::ProdutosCadastro::produto_servico_resumido(Msg().AddItem("produto_servico_resumido")); }
inline std::vector<::shared::omie::ProdutosCadastro::produto_servico_cadastro> produto_servico_listfull_response::produto_servico_cadastro() const { return Items<::shared::omie::ProdutosCadastro::produto_servico_cadastro>("produto_servico_cadastro"); }
inline ::shared::omie::ProdutosCadastro::produto_servico_cadastro produto_servico_listfull_response::Addproduto_servico_cadastro() { return ::shared::omie::ProdutosCadastro::produto_servico_cadastro(Msg().AddItem("produto_servico_cadastro")); }
inline std::vector<::shared::omie::ProdutosCadastro::produto_servico_cadastro> produto_servico_lote_request::produto_servico_cadastro() const { return Items<::shared::omie::ProdutosCadastro::produto_servico_cadastro>("produto_servico_cadastro"); }
inline ::shared::omie::ProdutosCadastro::produto_servico_cadastro produto_servico_lote_request::Addproduto_servico_cadastro() { return ::shared::omie::ProdutosCadastro::produto_servico_cadastro(Msg().AddItem("produto_servico_cadastro")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::ProdutosCadastro::produto_servico_status IncluirProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_status(client.Call(ProdutosCadastroPort(), "IncluirProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_status AlterarProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_status(client.Call(ProdutosCadastroPort(), "AlterarProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_status ExcluirProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_status(client.Call(ProdutosCadastroPort(), "ExcluirProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_cadastro ConsultarProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_cadastro_chave& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_cadastro(client.Call(ProdutosCadastroPort(), "ConsultarProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_lote_response IncluirProdutosPorLote(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_lote_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_lote_response(client.Call(ProdutosCadastroPort(), "IncluirProdutosPorLote", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_listfull_response ListarProdutos(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_list_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_listfull_response(client.Call(ProdutosCadastroPort(), "ListarProdutos", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_list_response ListarProdutosResumido(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_list_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_list_response(client.Call(ProdutosCadastroPort(), "ListarProdutosResumido", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_status UpsertProduto(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_cadastro& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_status(client.Call(ProdutosCadastroPort(), "UpsertProduto", request.Message(), credentials));
  }
  static ::shared::omie::ProdutosCadastro::produto_servico_lote_response UpsertProdutosPorLote(OmieSoapClient& client, const ::shared::omie::ProdutosCadastro::produto_servico_lote_request& request, const OmieCredentials& credentials) {
    return ::shared::omie::ProdutosCadastro::produto_servico_lote_response(client.Call(ProdutosCadastroPort(), "UpsertProdutosPorLote", request.Message(), credentials));
  }
};

}  // namespace shared::omie::ProdutosCadastro
