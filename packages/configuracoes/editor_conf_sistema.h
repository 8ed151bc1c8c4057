// EditorConfSistema: what the settings editor does, without its screen: the
// order in which it opens, validates and stores every data set of a company's
// settings (each a table of steps), and the actions of the company, products,
// billing and finance tabs. Works on the settings data module and the host's
// helper (neither owned). Messages and questions go through the helper's
// Alerta; where a form must show a tab, a list or a dialog it is told through
// the hooks below. The service-order, delivery and payment-form actions live
// in editor_ordem_servico.cpp, editor_tele_atendimento.cpp and
// editor_formas_pagto.cpp. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "packages/configuracoes/dm_conf_sistema.h"
#include "packages/configuracoes/dm_fast_food.h"
#include "packages/configuracoes/numeracao_nfe.h"
#include "packages/configuracoes/pix_configuracao.h"
#include "packages/configuracoes/regras_conf.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

// Where the editor asks its form to go after a refusal.
struct Foco {
  std::string aba;       // caption of the top-level tab ("&1.Empresa")
  std::string subAba;    // caption of the sub-tab, "" for none
  std::string controle;  // object name of the control to focus, "" for none
};

// A register whose CPF/CNPJ numbers the company may validate and keep unique.
struct Cadastro {
  std::string nome;             // as the validation message names it: "Cliente(s)."
  std::string titulo;           // caption of the correction list: "Relação de Clientes"
  std::string pergunta;         // the confirmation of the number check
  platform::db::DataSet* lista;
  std::string campoChave, campoNome, campoCpf;
  std::string colunaValida, colunaDuplicidade;  // CONF_SISTEMA columns
  bool porEmpresa;              // parameter EMPR_ID (else USER_ID or none)
  bool porUsuario;
  bool duplicidadeComPrimeiro;  // customers also list the first row of a repeated value
};
enum class IdCadastro { kClientes, kFornecedores, kVendedores, kEmpresas };

// The tabs with a menu tag that the product filter may hide.
struct AbaComTag {
  const char* titulo;
  int tag;
};
const std::vector<AbaComTag>& AbasComTag();

class EditorConfSistema {
 public:
  // `pastaPrograma`: where the PIX files go (default: the installation folder).
  EditorConfSistema(TdmConf_Sistema& dm, TdmFast_Food& ff, std::filesystem::path pastaPrograma = {});

  TdmConf_Sistema& Dm() const { return dm_; }
  TdmFast_Food& Ff() const { return ff_; }
  TFuncoes& Funcoes() const { return dm_.Funcoes(); }
  // The numbering generators of the NF-e and integration tabs: what their
  // edits confirmed waits here for OK (Gravar) or Cancel.
  NumeracaoNfe& Numeros() { return numeros_; }

  // ---- Opening -------------------------------------------------------------------
  // The menu ids the installation's product holds (MENU_PROD); nullopt when
  // no product id is set (every tab shows).
  std::optional<std::set<int>> MenusDoProduto();
  // Puts the settings row into edit (`edicao`) or inserts a new one, then
  // opens every data set of the tabs in order (OpenClientDataSet, then
  // ReOpenClientDataSet); remembers whether products were shared at show.
  void Abrir(bool edicao);
  void OpenClientDataSet();
  void ReOpenClientDataSet();
  // Opens a later tab's data set in edit mode (a missing row is appended);
  // OK stores it and Cancel drops its changes like the others'.
  void AbreParaEdicao(platform::db::DataSet& ds, const platform::db::Params& params) { Abre(ds, params, true); }
  // The settings row being edited (row 0 of cdsConf_Sistema).
  size_t Linha() const { return 0; }
  int64_t EmpresaConf() const;
  platform::db::Value Campo(std::string_view coluna) const;
  void SetCampo(std::string_view coluna, platform::db::Value valor);
  bool Marcado(std::string_view coluna) const;
  // The value of a flag row (GENE_NUMBER1 = 1) and its change.
  static bool Flag(const platform::db::DataSet& ds);
  static void SetFlag(platform::db::DataSet& ds, bool ligado);
  // The bank-slip alert boxes as shown (loaded from the row at Abrir).
  std::array<bool, kAlertas>& Alertas() { return alertas_; }

  // ---- Validation and storing ---------------------------------------------------------
  // The checks of OK in order; false keeps the editor open (UltimoFoco says where).
  bool ValidaDados();
  const Foco& UltimoFoco() const { return foco_; }
  // 1 posts pending edits, 2 stores the settings data sets, 3 the delivery
  // and card-brand sets.
  void SalvaDados(int passo);
  // OK after a passed validation: the numbering generators and the payment
  // forms, then the three steps and the business cash book. False when the
  // database refused something (its message was shown): the editor stays
  // open with the data.
  bool Gravar();
  // Drops every pending change of every data set the editor opened, and the
  // numbers and payment forms waiting for OK.
  void Cancelar();

  // ---- Registers ------------------------------------------------------------------------
  Cadastro& CadastroDe(IdCadastro id);
  // Reopens the register's list with its parameters.
  void AbreLista(Cadastro& cadastro);
  // "Verificar CPF/CNPJ" and "Verificar Duplicidade": the questions, the
  // scan and the correction list (OnMostraRelacao) or the switched-off rule.
  void VerificarCpf(IdCadastro id);
  void VerificarDuplicidade(IdCadastro id);
  // Unticking a register's validation switches its duplicates rule off.
  void DesligaValidacao(IdCadastro id);
  // The validation of OK: false with `nome` of the first register that fails.
  bool ValidaCPF_CNPJ(std::string& nome);
  // Shows the correction list: (register, mode 1 invalid / 2 duplicates, keys).
  std::function<void(Cadastro&, int modo, const std::vector<std::string>& chaves)> OnMostraRelacao;
  // A register's rule was switched off by declining: the form disables its controls.
  std::function<void(IdCadastro id, bool tambemValidacao)> OnRegraDesligada;

  // ---- Company tab ------------------------------------------------------------------------
  bool TemEstoqueNegativo();
  // Unticking "Permite estoque negativo": false (and the message) when refused.
  bool PodeDesligarEstoqueNegativo();
  bool TemProdutosEmOutrasEmpresas();
  bool TemTabelasAcessoriasProdutosEmOutrasEmpresas();
  // Changing "Integrar Cadastro de Produtos" to `ligar`: false (and the message) when refused.
  bool PodeMudarIntegracao(bool ligar);
  // Changing "Caixa Empresarial" to `novo`: false (and the open sessions) when refused.
  bool PodeMudarCaixaEmpresarial(bool novo);
  // Default customer: a chosen row (picker) or a typed code. Empties on no match.
  void EscolheCliente();
  void DigitouCliente(std::string_view codigo);
  // Update server: the row of this workstation to edit, or nullopt (with the
  // message when another workstation is the server).
  std::optional<size_t> LinhaServidorAtualizacao();
  // Tfcad_atualizador's OK: the value chosen ("1"/"0") stored on that row.
  void GravaServidorAtualizacao(size_t linha, std::string_view valor);

  // ---- Products tab ------------------------------------------------------------------------
  bool TemTabelaPreco();
  std::string TabelaPrecoPadrao();
  // The bulk margin update with the margins on screen, in one transaction.
  bool AtualizarMargem(bool todos, double final, double minimo, double especial, double atacado);

  // Product defaults: the search button (picker) and a typed code (empty or
  // not found: the default is emptied). Lists follow the product integration
  // where the default does (company 0 when products are shared).
  enum class PadraoProduto { kGrupo, kMarca, kModelo, kAliquota, kTipo, kGrupoFiscal };
  void EscolhePadrao(PadraoProduto padrao);
  void DigitouPadrao(PadraoProduto padrao, std::string_view codigo);
  // Link labels of the products tab open their register when the user holds its right.
  void AbreCadastroPadrao(PadraoProduto padrao);
  // True when the Omie row of the settings holds an app key or a secret, as the
  // integration tab shows it (the default customer is then chosen there).
  bool OmieAtivo();

  // Link labels: open the customer ("96"), seller ("97") or billing-operation
  // ("1477") register, then read its list again.
  void AbreCadastroCliente();
  void AbreCadastroVendedor();
  void AbreCadastroOperacao();

  // ---- Service-order tab --------------------------------------------------------------------
  // Reopens the menu and renames the service-order entries after the
  // captions of CONF_OS_SIMP (posted in cdsMenu, stored by the save).
  void AlteraMenuOS();
  // The options row in edit (it always is while the editor is open).
  size_t ConfiguracaoOSEditar();
  // Fills the billing operation from a picked row ("id;company;description;").
  void ConfiguracaoOSPreencheOperacaoFat(std::string_view linha);
  // Leaving the operation code: empty clears the operation; else looks it up.
  void DigitouOperacaoOS(std::string_view codigo);
  void EscolheOperacaoOS();
  // Leaving the printer code: empty keeps the printer; else looks it up
  // (none found clears it).
  void DigitouImpressoraOS(std::string_view codigo);
  void EscolheImpressoraOS();
  // The company's printer list again (Emp_ID).
  void AbrirImpressoras();
  // The five caption sets of the order's fields, by button (0 "E&letrônicas"
  // ... 4 "Salão de Cabeleireiro"), each followed by its restart message.
  static const std::vector<std::string>& PadroesOS();
  void AplicaPadraoOS(size_t padrao);
  // A caption edit of CONF_OS_SIMP was typed in (not set by a caption set).
  void RotuloOSDigitado() { rotulosOSAlterados_ = true; }
  bool RotulosOSAlterados() const { return rotulosOSAlterados_; }
  platform::db::Value CampoOS(std::string_view coluna) const;
  void SetCampoOS(std::string_view coluna, platform::db::Value valor);
  // The text of a one-row caption set (GENERICA 33).
  static std::string Rotulo(const platform::db::DataSet& ds);

  // ---- Delivery and table-service tab ----------------------------------------------------------
  // True when add-ons or delivery print groups are listed (a default
  // neighbourhood is then required).
  bool ValidaFastFood();
  platform::db::Value CampoFF(std::string_view coluna) const;
  void SetCampoFF(std::string_view coluna, platform::db::Value valor);
  // The default neighbourhood typed or picked; none found clears it (freight 0).
  void DigitouBairro(std::string_view codigo);
  void EscolheBairro();
  // The link label "Bairro": the neighbourhoods register ("1090"), then the list again.
  void AbreCadastroBairro();
  // Add-on groups: a typed code (an already listed group is selected
  // instead; returns the row), the search, "+" and "-".
  std::optional<size_t> DigitouAdicional(std::string_view codigo);
  void EscolheAdicional(size_t linha);
  std::optional<size_t> NovoAdicional();
  void RemoveAdicional(size_t linha);
  // Print groups of delivery (`mesa` false: a listed group is selected) or
  // table service (true: a group may be listed twice).
  platform::db::DataSet& Grupos(bool mesa) const;
  std::optional<size_t> DigitouGrupo(bool mesa, std::string_view codigo);
  void EscolheGrupo(bool mesa, size_t linha);
  // "+": delivery needs a default neighbourhood (false and the message);
  // then a new row only while the group code edit holds a code.
  bool NovoGrupo(bool mesa, bool codigoPreenchido);
  void RemoveGrupo(bool mesa, size_t linha);
  // A click on a print group's printer: false (and the message) when the
  // workstation has no printer selected.
  bool PodeEscolherImpressoraGrupo(bool mesa);
  // The printer dialog's result for the group row (nullopt or "": cleared).
  void AplicaImpressoraGrupo(bool mesa, size_t linha, const std::optional<std::string>& escolha);
  // After the dialog: the printer's company when missing, posted in the
  // list; the editor's OK stores it with the tab, Cancel drops it.
  void GravaImpressoraGrupo(bool mesa, std::optional<size_t> linha);
  // A default printer chosen in a panel (fields 1 and 4 of the row).
  void EscolheImpressoraPadrao(bool mesa, const std::optional<std::string>& escolha);
  // The waiter's service product: empty code changes nothing.
  void DigitouServicoGarcom(std::string_view codigo);
  void EscolheServicoGarcom();

  // ---- Payment forms tab ------------------------------------------------------------------------
  struct FormaPagto {
    int64_t id;
    std::string descricao;
  };
  // The offered forms (ids 1 to 11 and 13) and those the settings row has,
  // with the changes made here and not stored yet.
  std::vector<FormaPagto> MontaDisp();
  std::vector<FormaPagto> MontaAtrib();
  bool JaExiste(std::string_view id);
  // Enables or disables one form for the OK (GravaFormasPagto); a form a
  // payment term of the company uses is not disabled (said). Nothing is
  // written here: Cancel leaves the stored forms.
  bool AdicionaPagto(std::string_view id);
  void RetiraPagto(std::string_view id);
  // The OK, after its checks: the forms changed here, in one transaction.
  // False after saying why (nothing changed then).
  bool GravaFormasPagto();
  // ">>" and "<<" over the selected forms, in selection order.
  void AdicionaFormas(const std::vector<int64_t>& selecionadas);
  void RetiraFormas(const std::vector<int64_t>& selecionadas);
  // The brand columns of CONF_SIST_PAGTO_BANDEIRAS in screen order.
  static const std::vector<std::string>& Bandeiras();

  // ---- PIX ------------------------------------------------------------------------------------------
  // The PIX controls' values (ValoresIniciaisPix until loaded).
  ValoresPix& Pix() { return pix_; }
  // Loads the stored settings into Pix(); throws what the load throws.
  void CarregarConfiguracaoPix();
  // Why the load of Abrir failed ("" when it did not), for the form to show.
  const std::string& ErroCarregarPix() const { return erroPix_; }
  // Stores Pix() (creates the row when missing); throws EPixConfiguracao.
  void GravarConfiguracaoPix();
  const std::filesystem::path& PastaPrograma() const { return pasta_; }

  // ---- Billing tab -------------------------------------------------------------------------
  void EscolheVendedor();
  void DigitouVendedor(std::string_view codigo);
  // `pdv` selects the point-of-sale operation.
  void EscolheOperacao(bool pdv);
  void DigitouOperacao(bool pdv, std::string_view codigo);
  void EscolheImpressora();
  void DigitouImpressora(std::string_view codigo);
  // "Mensagem Daruma": the two application messages of the fiscal printer.
  void MensagemDaruma();

 private:
  void Abre(platform::db::DataSet& ds, const platform::db::Params& params, bool editar);
  // Sets the columns of a lookup from a picked row (nullopt: empties them).
  void AplicaEscolha(const std::vector<std::string>& colunas, const std::optional<std::string>& linha);
  std::optional<std::string> Busca(platform::db::DataSet& ds, std::string_view campos, std::string_view condicao);
  std::optional<int64_t> ContaSql(std::string_view sql, const platform::db::Params& params);
  void AplicaPadrao(PadraoProduto padrao, const std::optional<std::string>& linha);
  platform::db::DataSet& ListaPadrao(PadraoProduto padrao, bool digitado);
  bool Mostra(std::string aba, std::string subAba = {}, std::string controle = {});

  void AbreFf(platform::db::DataSet& ds, const platform::db::Params& params, bool editar);
  void AbreOrdemServico();
  void AbreTeleAtendimento();
  bool ValidaObrigatorios();
  // The Omie discount switch and its four percentages (final, minimum,
  // special, wholesale): as edited when the row is open, else as stored;
  // nullopt without a row.
  std::optional<std::array<double, 5>> DescontosOmie();
  // A flag row this editor created while another workstation stored the same
  // row meanwhile: the stored row is read back and gets this editor's value
  // only when the user changed it from the new row's default.
  void AdotaFlagGravadoEntretanto(platform::db::DataSet& flag);
  void GravaOrdemServico();
  void GravaTeleAtendimento();
  // Drops an appended row of a list that names no group (what opening an
  // empty list for edit leaves).
  static void DescartaLinhaVazia(platform::db::DataSet& ds, std::string_view colunaGrupo);
  bool Aberto(const platform::db::DataSet& ds) const;
  void LocalizaBairro(const std::optional<std::string>& linha);
  void AplicaAdicional(size_t linha, const std::optional<std::string>& escolha);
  void AplicaGrupo(bool mesa, size_t linha, const std::optional<std::string>& escolha);
  void AplicaServicoGarcom(const std::optional<std::string>& linha);
  std::vector<FormaPagto> FormasGravadas();
  bool FormaGravada(int64_t forma);
  // True (and the message) when a payment term of the company uses the form.
  bool UsadaEmCondicao(platform::db::Transaction& t, int64_t forma);
  void DescartaFormasPagto();
  void AplicaImpressoraOS(const std::optional<std::string>& linha);

  TdmConf_Sistema& dm_;
  TdmFast_Food& ff_;
  NumeracaoNfe numeros_;
  std::filesystem::path pasta_;
  ValoresPix pix_;
  std::string erroPix_;
  bool rotulosOSAlterados_ = false;
  std::array<Cadastro, 4> cadastros_;
  std::array<bool, kAlertas> alertas_{};
  bool integracaoAoMostrar_ = false;
  Foco foco_;
  std::vector<platform::db::DataSet*> abertos_;
  // Payment forms enabled and disabled since the opening, for the OK.
  std::set<int64_t> formasAdicionadas_;
  std::set<int64_t> formasRetiradas_;
};

}  // namespace packages::configuracoes
