// TdmConf_Sistema: the settings package's data module. Owns the data sets
// over the company's CONF_SISTEMA row and its satellites (the settings row,
// the GENERICA flag rows, the register lists, the lookups, the workstations'
// updater rows) with their new-row defaults and reconcile messages, and the
// company bootstrap that creates a company's missing settings. Works on the
// host's helper (not owned) and its connection. One per open entry form; UI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::configuracoes {

// One GENERICA flag row of a company: its type and id, the value the
// bootstrap gives it (nullopt: Null) and the value a row the editor creates gets.
struct FlagGenerica {
  int32_t tipo;
  int32_t id;
  std::optional<int32_t> valorBootstrap;
  int32_t valorEditor;
};
// The nine flag rows in the bootstrap's order.
const std::vector<FlagGenerica>& FlagsGenerica();

class TdmConf_Sistema {
 public:
  // `funcoes` is the host's helper; its connection must be open while the
  // module is used. Creates the data sets (nothing is read yet).
  explicit TdmConf_Sistema(TFuncoes& funcoes);
  TdmConf_Sistema(const TdmConf_Sistema&) = delete;
  TdmConf_Sistema& operator=(const TdmConf_Sistema&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // ---- Company bootstrap ----------------------------------------------------
  // True when the company has a settings row. A failing count is shown
  // ("Erro no processo de abertura da rotina.") and counts as missing.
  bool ConfSistemaExiste(std::string_view empresa);
  // Creates the company's missing flag rows (each committed on its own) and
  // its settings row, counting again and inserting under a lock on the
  // company's EMPRESA row so two workstations never both create one. A
  // failure is shown ("Erro ao salvar as configurações desta empresa.\r[...]")
  // and its transaction rolled back; flag rows already stored stay.
  void CriarConfSistema(std::string_view empresa);
  void CriarParametrosGenerica(std::string_view empresa);
  // True when the flag row is missing; a failing read is shown and counts as present.
  bool GenericaNaoExiste(std::string_view empresa, int32_t tipo, int32_t id);
  // Inserts one flag row (value nullopt: Null) and commits it; failures shown.
  void InserirGenerica(std::string_view empresa, int32_t tipo, int32_t id, std::optional<int32_t> valor);

  // ---- Workstation ------------------------------------------------------------
  // TERM_ID of the first TERMINAL row whose deciphered TERM_HARDWARE equals
  // `hardware` exactly; 0 when none does. Throws DbError.
  int32_t RetornaIdTerminal(std::string_view hardware);

  // ---- Data sets ----------------------------------------------------------------
  // Opens `dataSet` with its command text and `params` in a short
  // transaction of the helper. Throws DbError.
  void Abre(platform::db::DataSet& dataSet, const platform::db::Params& params = {});
  // Gives `dataSet` its parameters and forgets its rows without reading it:
  // the first search over it opens it (Busca_Registro). For lists that may
  // be large and are only read when the user searches.
  void Prepara(platform::db::DataSet& dataSet, const platform::db::Params& params);
  // Stores `dataSet` (every row on its own; refused rows reach its reconcile
  // handler) in a short transaction of the helper. Throws DbError on a lost
  // connection or usage error. False when a row was refused.
  bool Grava(platform::db::DataSet& dataSet);
  // How many stores refused a row since the data module was made: a save
  // compares it before and after to know whether everything was stored.
  int GravacoesRecusadas() const { return gravacoesRecusadas_; }

  platform::db::DataSet cdsConf_Sistema;
  // GENERICA flag rows shown by the editor: 515/1, 516/2, 517/1, 517/2, 518/1.
  platform::db::DataSet cds515_1, cds516_2, cds517_1, cds517_2, cds518_1;
  // The editor's flag sets in the order they are opened and stored.
  std::vector<platform::db::DataSet*> FlagsEditor();

  // Companies of the user (USER_ID), and lookups of the tabs.
  platform::db::DataSet cdsPesq_Empresas;
  platform::db::DataSet cdsPesq_Cliente, cdsPesq_Vendedor, cdsPesq_Op_Fat, cdsImpressoras, cdsTabela_Preco;
  platform::db::DataSet cdsGene_Grupo, cdsGene_MarcaProd, cdsGene_ModeloProd, cdsGene_Aliquota, cdsGene_TipoProd,
      cdsPesq_Grp_Fiscal;
  // Register lists of the CPF/CNPJ rules: key, name, CPF/CNPJ text.
  platform::db::DataSet cdsLista_Cliente, cdsLista_Fornecedores, cdsLista_Vendedores, cdsLista_Empresas;
  // Every TERMINAL_CONF row with its TERMINAL's hardware identifier.
  platform::db::DataSet cdsTerminalConf;

  // Later tabs' data sets, declared with their keys (opened by their tabs).
  platform::db::DataSet cdsConfNfe, cdsOmie, cdsSaibWeb, cdsConfDashboard;
  // SaibWeb's "Deduz o Valor do Icms Base Pis/Cofins": GENERICA 551/1 of the company.
  platform::db::DataSet cdsDeduzIcmsPis;

  // Service-order tab: the caption rows of GENERICA 33 (ids 1 to 6 of company
  // 0, one row each; 7 to 16, 17 to 23, 24 to 31 and 32, 33, 34 of the
  // company), the options row CONF_OS_SIMP and the host menu it renames.
  platform::db::DataSet cdsGene_Tipo, cdsGene_Marca, cdsGene_Modelo, cdsGene_Nr_Serie, cdsGene_Nr_Patrimonio,
      cdsTitulo_Rotulo;
  platform::db::DataSet cdsStatus_OS, cdsBotoes_OS, cdsAbas_OS, cdsAcessorios, cdsReclamacao, cdsEncontrado;
  platform::db::DataSet cdsConf_OS, cdsMenu;
  // The six one-row caption sets in the order they are opened and stored.
  std::vector<platform::db::DataSet*> RotulosOS();
  // The caption lists (phases, buttons, tabs, 32, 33, 34) in storing order.
  std::vector<platform::db::DataSet*> ListasOS();

  // Messages tab: the company's messages with their type, and the types.
  platform::db::DataSet cdsMensagem, cdsTipoMsg;
  // Payment forms tab: the days to revenue of the forms 3, 4 and 5.
  platform::db::DataSet cdsFormasPgtoDias;

  // Told the text of every statement the module runs (opens, stores,
  // bootstrap), never the values.
  std::function<void(const std::string& sql)> OnSql;
  void Registra(const std::string& sql) const;

 private:
  // Gives `dataSet` its query, kept for every later opening.
  void Consulta(platform::db::DataSet& dataSet, std::string sql, std::string tabela = {},
                std::vector<std::string> chaves = {});
  void NovoFlag(platform::db::DataSet& ds, size_t row, const FlagGenerica& flag);
  void ConsultasOrdemServico();
  void ConsultasMensagensEPagamentos();
  std::string CompanyText(std::string_view empresa) const;
  platform::TDateTime Hoje() const;
  // The state (UF) of the company's own register, trimmed and upper case;
  // empty when it has none.
  std::string UfDaEmpresa(const platform::db::Value& empresa) const;

  TFuncoes& funcoes_;
  struct Consultado {
    std::string sql;
    std::string tabela;
    std::vector<std::string> chaves;
  };
  std::map<const platform::db::DataSet*, Consultado> sql_;
  int gravacoesRecusadas_ = 0;
};

}  // namespace packages::configuracoes
