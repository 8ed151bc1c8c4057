/*
 * Wires up the data sets behind a company's settings editor and creates the rows a company needs
 * before it can be edited. The constructor and its two helpers register each set's SQL through
 * Consulta and attach handlers that fill new rows and report refused saves. Abre later binds the
 * parameters and reads a set, and Grava writes its changes back. Row 0 of cdsConf_Sistema is
 * shared state: handlers of dependent sets take the company, and some the settings id, from it, so
 * it should be loaded before rows are added to them. The bootstrap path runs apart from the data
 * sets, with ConfSistemaExiste testing for a settings row and CriarConfSistema adding the flags
 * and then that row.
 */
#include "packages/configuracoes/dm_conf_sistema.h"

#include <array>

#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// CNFE_VERSAO_PROTOCOLO of layout 4.00 (0 is 3.10).
constexpr int kVersaoProtocolo400 = 1;

// Ends in an open bracket on purpose: the catch blocks that use it append the exception text and
// the closing "]".
constexpr char kErroSalvar[] = "Erro ao salvar as configurações desta empresa.\r[";

// The inner join to EMPRESA drops a settings row whose company is gone, while the outer joins keep
// the row when an optional reference is null or stale and leave its description null. GENERICA is
// joined six times, once per reference, so each join needs its own alias and its description its
// own output name. The closing subselect returns nothing for a user who has no USUARIO_EMPR link
// to the company, even if the settings exist.
constexpr char kSqlConfSistema[] =
    "SELECT C.*, E.EMPR_RAZAO_SOCIAL, CL.CLIE_RAZAO_SOCIAL, V.VEND_NOME, TP.GENE_DESCR AS TABELA_PRECO, "
    "OP.OPFT_DESCRICAO, OP2.OPFT_DESCRICAO AS OPFT_DESCRICAO_1, IM.CFIM_NOME, GR.GENE_DESCR AS GRUPO, "
    "MA.GENE_DESCR AS MARCA, MO.GENE_DESCR AS MODELO, AL.GENE_DESCR AS ALIQUOTA, TI.GENE_DESCR AS TIPO, "
    "GF.GRFC_DESCRICAO "
    "FROM CONF_SISTEMA C "
    "INNER JOIN EMPRESA E ON E.EMPR_ID = C.CSIS_EMPR_ID "
    "LEFT OUTER JOIN CLIENTES CL ON CL.CLIE_ID = C.CSIS_CLIE_ID AND CL.CLIE_EMPR_ID = C.CSIS_CLIE_EMPR_ID "
    "LEFT OUTER JOIN VENDEDOR V ON V.VEND_ID = C.CSIS_VEND_ID AND V.VEND_EMPR_ID = C.CSIS_VEND_EMPR_ID "
    "LEFT OUTER JOIN GENERICA TP ON TP.GENE_EMPR_ID = C.CSIS_GENE_EMPR_ID_TAB_PRC "
    "  AND TP.GENE_TGEN_ID = C.CSIS_GENE_TGEN_ID_TAB_PRC AND TP.GENE_ID = C.CSIS_GENE_ID_TAB_PRC "
    "LEFT OUTER JOIN OPERACAO_FAT OP ON OP.OPFT_ID = C.CSIS_OPFT_ID_PADRA AND OP.OPFT_EMPR_ID = C.CSIS_OPFT_EMPR_ID_PADRA "
    "LEFT OUTER JOIN OPERACAO_FAT OP2 ON OP2.OPFT_ID = C.CSIS_OPFT_ID_PADRA_PDV "
    "  AND OP2.OPFT_EMPR_ID = C.CSIS_OPFT_EMPR_ID_PADRA_PDV "
    "LEFT OUTER JOIN CONF_IMPRESSORAS IM ON IM.CFIM_ID = C.CSIS_CFIM_ID_IMP_PADRA_PED "
    "  AND IM.CFIM_EMPR_ID = C.CSIS_CFIM_EMPR_ID_IMP_PADRA_PED "
    "LEFT OUTER JOIN GENERICA GR ON GR.GENE_EMPR_ID = C.CSIS_PROD_GENE_EMPR_ID_GRUPO "
    "  AND GR.GENE_TGEN_ID = C.CSIS_PROD_GENE_TGEN_ID_GRUPO AND GR.GENE_ID = C.CSIS_PROD_GENE_ID_GRUPO "
    "LEFT OUTER JOIN GENERICA MA ON MA.GENE_EMPR_ID = C.CSIS_PROD_GENE_EMPR_ID_MARCA "
    "  AND MA.GENE_TGEN_ID = C.CSIS_PROD_GENE_TGEN_ID_MARCA AND MA.GENE_ID = C.CSIS_PROD_GENE_ID_MARCA "
    "LEFT OUTER JOIN GENERICA MO ON MO.GENE_EMPR_ID = C.CSIS_PROD_GENE_EMPR_ID_MODELO "
    "  AND MO.GENE_TGEN_ID = C.CSIS_PROD_GENE_TGEN_ID_MODELO AND MO.GENE_ID = C.CSIS_PROD_GENE_ID_MODELO "
    "LEFT OUTER JOIN GENERICA AL ON AL.GENE_EMPR_ID = C.CSIS_PROD_GENE_EMPR_ID_ALQ_ECF "
    "  AND AL.GENE_TGEN_ID = C.CSIS_PROD_GENE_TGEN_ID_ALQ_ECF AND AL.GENE_ID = C.CSIS_PROD_GENE_ID_ALQ_ECF "
    "LEFT OUTER JOIN GENERICA TI ON TI.GENE_EMPR_ID = C.CSIS_PROD_GENE_EMPR_ID_TP_PROD "
    "  AND TI.GENE_TGEN_ID = C.CSIS_PROD_GENE_TGEN_ID_TP_PROD AND TI.GENE_ID = C.CSIS_PROD_GENE_ID_TP_PROD "
    "LEFT OUTER JOIN GRUPO_FISCAL GF ON GF.GRFC_ID = C.CSIS_PROD_GRFC_ID AND GF.GRFC_EMPR_ID = C.CSIS_PROD_GRFC_EMPR_ID "
    "WHERE C.CSIS_EMPR_ID = :EMPR_ID AND C.CSIS_EMPR_ID IN "
    "  (SELECT U.USEP_EMPR_ID FROM USUARIO_EMPR U WHERE U.USEP_USER_ID = :USER_ID)";

// The type and id are spliced in as numbers because they are fixed per flag, while the company
// stays a parameter bound at opening time. For type 516 and id 2 the text ends in "GENE_TGEN_ID =
// 516 AND GENE_ID = 2".
std::string SqlFlag(const FlagGenerica& flag) {
  return "SELECT * FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = " + std::to_string(flag.tipo) +
         " AND GENE_ID = " + std::to_string(flag.id);
}

// Returns a reference into the static table of FlagsGenerica, not a copy, which is why the
// constructor may keep the address of the result inside its handlers. A pair absent from that
// table is a programming error and raises logic_error.
const FlagGenerica& Flag(int32_t tipo, int32_t id) {
  for (const auto& flag : FlagsGenerica()) {
    if (flag.tipo == tipo && flag.id == id) return flag;
  }
  throw std::logic_error("flag desconhecido");
}

// Text that starts with no number, such as "" or "abc", makes std::stol throw, as does a number
// too large for a long. Both cases become one invalid_argument that carries the original text, so
// the alerts of the bootstrap methods can show which company was refused.
int32_t ParseEmpresa(std::string_view empresa) {
  try {
    return static_cast<int32_t>(std::stol(std::string(empresa)));
  } catch (const std::exception&) {
    throw std::invalid_argument("empresa inválida: " + std::string(empresa));
  }
}

}  // namespace

// Entries read as type, id, bootstrap value and editor value. The last two can differ: {516, 2, 0,
// 1} starts at 0 when CriarParametrosGenerica inserts the row, but at 1 when NovoFlag fills a row
// added in the editor. A nullopt bootstrap value, as for 519/1, is inserted as NULL.
const std::vector<FlagGenerica>& FlagsGenerica() {
  // Built once on the first call and kept until the program ends, so references and pointers to
  // its entries stay valid.
  static const std::vector<FlagGenerica> flags = {
      {515, 1, 0, 0}, {515, 2, 0, 0}, {516, 1, 1, 1}, {516, 2, 0, 1}, {517, 1, 0, 0},
      {517, 2, 0, 0}, {517, 3, 0, 0}, {518, 1, 0, 0}, {519, 1, std::nullopt, 0},
  };
  return flags;
}

// Gives each data set its table and key columns, then registers queries, captions and handlers; no
// query is opened here. The handlers capture this and sql_ is keyed by the address of each set, so
// the module has to stay at the address where it was built.
TdmConf_Sistema::TdmConf_Sistema(TFuncoes& funcoes)
    : cdsConf_Sistema("CONF_SISTEMA", {"CSIS_ID", "CSIS_EMPR_ID"}),
      cds515_1("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cds516_2("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cds517_1("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cds517_2("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cds518_1("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Empresas("EMPRESA", {"EMPR_ID"}),
      cdsPesq_Cliente("CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"}),
      cdsPesq_Vendedor("VENDEDOR", {"VEND_ID", "VEND_EMPR_ID"}),
      cdsPesq_Op_Fat("OPERACAO_FAT", {"OPFT_ID", "OPFT_EMPR_ID"}),
      cdsImpressoras("CONF_IMPRESSORAS", {"CFIM_ID", "CFIM_EMPR_ID"}),
      cdsTabela_Preco("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Grupo("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_MarcaProd("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_ModeloProd("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Aliquota("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_TipoProd("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Grp_Fiscal("GRUPO_FISCAL", {"GRFC_ID", "GRFC_EMPR_ID"}),
      cdsLista_Cliente("CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"}),
      cdsLista_Fornecedores("FORNECEDORES", {"FORN_ID"}),
      cdsLista_Vendedores("VENDEDOR", {"VEND_ID", "VEND_EMPR_ID"}),
      cdsLista_Empresas("EMPRESA", {"EMPR_ID"}),
      cdsTerminalConf("TERMINAL_CONF", {"TRCF_ID", "TRCF_TERM_ID", "TRCF_TERM_EMPR_ID"}),
      cdsConfNfe("CONF_NFE", {"CNFE_ID", "CNFE_EMPR_ID"}),
      cdsOmie("CONF_OMIE", {"COOM_ID", "COOM_EMPR_ID"}),
      cdsSaibWeb("CONF_SAIBWEB", {"CSWE_ID", "CSWE_EMPR_ID"}),
      cdsConfDashboard("CONF_DASHBOARD", {"CODA_ID", "CODA_EMPR_ID"}),
      cdsDeduzIcmsPis("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Tipo("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Marca("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Modelo("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Nr_Serie("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsGene_Nr_Patrimonio("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsTitulo_Rotulo("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsStatus_OS("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsBotoes_OS("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsAbas_OS("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsAcessorios("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsReclamacao("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsEncontrado("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsConf_OS("CONF_OS_SIMP", {"CFOS_ID", "CFOS_EMPR_ID"}),
      cdsMenu("MENU", {"MENU_ID"}),
      cdsMensagem("MENSAGEM", {"MENS_ID", "MENS_EMPR_ID"}),
      cdsTipoMsg("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsFormasPgtoDias("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      funcoes_(funcoes) {
  // Stores find their row by the key alone: the last writer wins column by
  // column, as two administrators editing one company's settings expect.
  for (auto* ds : {&cdsConf_Sistema, &cds515_1, &cds516_2, &cds517_1, &cds517_2, &cds518_1, &cdsLista_Cliente,
                   &cdsLista_Fornecedores, &cdsLista_Vendedores, &cdsLista_Empresas}) {
    ds->SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  }
  Consulta(cdsConf_Sistema, kSqlConfSistema);
  // Lists show the company alone; the rest is the editor's.
  cdsConf_Sistema.SetFieldDisplays({{"CSIS_EMPR_ID", "Código"}, {"EMPR_RAZAO_SOCIAL", "Empresa"}});
  // Fills a settings row added in the editor. CriarConfSistema writes its own starting values in
  // SQL, so a new column with a default usually has to be considered in both places. The two
  // differ today: CSIS_HABILITA_CHECK starts at 1 here and at 0 there, and the price table type is
  // 514 here and NULL there.
  cdsConf_Sistema.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    const int32_t empresa = funcoes_.Emp_ID();
    ds.Set(row, "CSIS_ID", funcoes_.ObterSequenciaId("CONF_SISTEMA", std::to_string(empresa)));
    // Suffix and GENERICA id of the six caption references. The ids must agree with those in
    // ConsultasOrdemServico and with the literals in CriarConfSistema, or the settings row would
    // point at another caption.
    const std::pair<const char*, int> rotulos[] = {{"TIPO", 1},     {"MARCA", 2},     {"MODELO", 3},
                                                   {"NR_SERIE", 4}, {"NR_PATRIM", 5}, {"TITULO", 6}};
    for (const auto& [nome, id] : rotulos) {
      // Each suffix completes three column names that together form one GENERICA key. For MARCA
      // the row gets company 0, type 33 and id 2, the row that cdsGene_Marca reads.
      ds.Set(row, std::string("CSIS_GENE_EMPR_ID_") + nome, 0);
      ds.Set(row, std::string("CSIS_GENE_TGEN_ID_") + nome, 33);
      ds.Set(row, std::string("CSIS_GENE_ID_") + nome, id);
    }
    // Same type number that cdsTabela_Preco filters on. The id part of the key is left unset, so
    // the new row names no price table yet.
    ds.Set(row, "CSIS_GENE_TGEN_ID_TAB_PRC", 514);
    const db::Value& emprAtual = ds.Get(row, "CSIS_EMPR_ID");
    // The price table belongs to the row's own company; while that column is still null the
    // reference falls back to company 0.
    ds.Set(row, "CSIS_GENE_EMPR_ID_TAB_PRC", emprAtual.IsNull() ? db::Value(0) : emprAtual);
    // These columns get an explicit 0, so the new row holds a definite value in them instead of
    // null.
    for (const char* coluna :
         {"CSIS_PERM_DESC_FECHA_ITEM", "CSIS_IDENTIF_CONSUMIDOR", "CSIS_HAB_IMPRESSORA_FISCAL", "CSIS_HABILITA_TEF",
          "CSIS_USAR_CENTRAL_IMPRESSAO", "CSIS_VALIDA_CPF_CNPJ_CLIE", "CSIS_VALIDA_CPF_CNPJ_FORNEC",
          "CSIS_VALIDA_CPF_CNPJ_VEND", "CSIS_VALIDA_CPF_CNPJ_EMPR", "CSIS_PERMITE_DUP_CLIE",
          "CSIS_PERMITE_DUP_FORNEC", "CSIS_PERMITE_DUP_VEND", "CSIS_PERMITE_DUP_EMPR", "CSIS_CAIXA_EMPRESARIAL",
          "CSIS_ATUALIZA_ESTACOES", "CSIS_PERM_BAIXA_CPAGAR_LANC", "CSIS_PERM_BAIXA_CRECEBER_LANC",
          "CSIS_PERMITE_AGENDAMENTO_OS", "CSIS_OBRIG_REAGENDAMENTO_OS", "CSIS_CONCILIA_AGENDA",
          "CSIS_TPRC_VLR_ZERO", "CSIS_TROCO_DIF_DH", "CSIS_FLG_INTEGRACAO", "CSIS_SEL_VEND_PDV",
          "CSIS_VERIF_ATUALIZACAO"}) {
      ds.Set(row, coluna, 0);
    }
    ds.Set(row, "CSIS_JURO", 0.0);
    ds.Set(row, "CSIS_MORA", 0.0);
    ds.Set(row, "CSIS_HABILITA_CHECK", 1);
    ds.Set(row, "CSIS_DTA_CADASTRO", db::Timestamp{Hoje()});
    ds.Set(row, "CSIS_USER_ID", funcoes_.Usr_ID());
  };
  // Receives the conflict of a refused row during Grava. The handler only tells the user; the
  // failure itself reaches the caller through Grava's return value.
  cdsConf_Sistema.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar salvar as configurações do sistema.\r[" + conflito.message + "]",
                    platform::kAlertaAviso);
  };

  // Taking the address of Flag's result is valid because it refers to the static table and not to
  // a temporary.
  const std::pair<db::DataSet*, const FlagGenerica*> flags[] = {
      {&cds515_1, &Flag(515, 1)}, {&cds516_2, &Flag(516, 2)}, {&cds517_1, &Flag(517, 1)},
      {&cds517_2, &Flag(517, 2)}, {&cds518_1, &Flag(518, 1)}};
  for (const auto& [ds, flag] : flags) {
    // Company, type and id make up the whole GENERICA key, so each of these sets holds one row, or
    // none until the flag exists for that company.
    Consulta(*ds, SqlFlag(*flag));
    // Captured by name, not as a structured binding: clang before 16 cannot capture those.
    ds->OnNewRecord = [this, f = flag](db::DataSet& set, size_t row) { NovoFlag(set, row, *f); };
    ds->OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
      funcoes_.Alerta("Erro ao tentar o registro selecionado.\r[" + conflito.message + "]", platform::kAlertaAviso);
    };
  }

  // Takes only USER_ID and offers the companies linked to that user, the same restriction that
  // kSqlConfSistema applies to the settings row.
  Consulta(cdsPesq_Empresas, 
      "SELECT E.EMPR_ID, E.EMPR_RAZAO_SOCIAL FROM EMPRESA E WHERE E.EMPR_ID IN "
      "(SELECT U.USEP_EMPR_ID FROM USUARIO_EMPR U WHERE U.USEP_USER_ID = :USER_ID) ORDER BY E.EMPR_RAZAO_SOCIAL");
  // The table and keys passed along with the text are what Prepara needs to rebuild this set. The
  // address join is an outer one, so a client without an address still appears, with district,
  // city and state null; a client with two address rows would appear twice.
  Consulta(cdsPesq_Cliente, 
      "SELECT C.CLIE_ID, C.CLIE_EMPR_ID, C.CLIE_RAZAO_SOCIAL, E.CLEN_BAIRRO, G.GENE_DESCR AS CIDADE, G.GENE_PAR1 AS UF "
      "FROM CLIENTES C LEFT OUTER JOIN CLIENTE_END E ON E.CLEN_CLIE_ID = C.CLIE_ID AND E.CLEN_CLIE_EMPR_ID = "
      "C.CLIE_EMPR_ID LEFT OUTER JOIN GENERICA G ON G.GENE_EMPR_ID = E.CLEN_GENE_EMPR_ID_CIDADE AND G.GENE_TGEN_ID = "
      "E.CLEN_GENE_TGEN_ID_CIDADE AND G.GENE_ID = E.CLEN_GENE_ID_CIDADE "
      "WHERE C.CLIE_EMPR_ID = :EMPR_ID AND C.CLIE_ATIVO = 1 ORDER BY C.CLIE_RAZAO_SOCIAL",
      "CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"});
  Consulta(cdsPesq_Vendedor, 
      "SELECT VEND_ID, VEND_EMPR_ID, VEND_NOME FROM VENDEDOR WHERE VEND_EMPR_ID = :EMPR_ID AND VEND_ATIVO = '1' "
      "ORDER BY VEND_NOME");
  // The active and 'S' filters limit what can be picked now. An operation chosen earlier and since
  // deactivated still shows its description in the editor, because kSqlConfSistema joins
  // OPERACAO_FAT without these filters.
  Consulta(cdsPesq_Op_Fat, 
      "SELECT OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO FROM OPERACAO_FAT WHERE OPFT_EMPR_ID = :EMPR_ID "
      "AND OPFT_ATIVO = 1 AND OPFT_TIPO_MOV_ESTOQUE = 'S' ORDER BY OPFT_DESCRICAO");
  Consulta(cdsImpressoras, 
      "SELECT CFIM_ID, CFIM_EMPR_ID, CFIM_NOME FROM CONF_IMPRESSORAS WHERE CFIM_EMPR_ID = :EMPR_ID ORDER BY CFIM_NOME");
  // Type 514 must match the number the new-row handler stores in CSIS_GENE_TGEN_ID_TAB_PRC, since
  // the settings row keeps the three key parts of the chosen entry.
  Consulta(cdsTabela_Preco, 
      "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID "
      "AND GENE_TGEN_ID = 514 ORDER BY GENE_DESCR");
  // These lists share one table and differ just in the type number, so a further lookup of this
  // kind needs a line here and a caption in the descricoes table below.
  const std::pair<db::DataSet*, int> listasGenerica[] = {{&cdsGene_Grupo, 503},   {&cdsGene_MarcaProd, 522},
                                                         {&cdsGene_ModeloProd, 523}, {&cdsGene_Aliquota, 5},
                                                         {&cdsGene_TipoProd, 4}};
  for (const auto& [ds, tipo] : listasGenerica) {
    Consulta(*ds, 
        "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID "
        "AND GENE_TGEN_ID = " +
        std::to_string(tipo) + " ORDER BY GENE_DESCR");
  }
  // How the lookups read in the search window: under the captions of the
  // fields they fill.
  cdsPesq_Cliente.SetFieldDisplays(
      {{"CLIE_ID", "Código"}, {"CLIE_RAZAO_SOCIAL", "Cliente"}, {"CLEN_BAIRRO", "Bairro"}, {"CIDADE", "Cidade"},
       {"UF", "UF"}});
  cdsPesq_Vendedor.SetFieldDisplays({{"VEND_ID", "Código"}, {"VEND_NOME", "Vendedor"}});
  cdsPesq_Op_Fat.SetFieldDisplays({{"OPFT_ID", "Código"}, {"OPFT_DESCRICAO", "Descrição"}});
  cdsImpressoras.SetFieldDisplays({{"CFIM_ID", "Código"}, {"CFIM_NOME", "Impressora"}});
  cdsTabela_Preco.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Tabela de Preço"}});
  const std::pair<db::DataSet*, const char*> descricoes[] = {{&cdsGene_Grupo, "Grupo"},
                                                             {&cdsGene_MarcaProd, "Marca"},
                                                             {&cdsGene_ModeloProd, "Modelo"},
                                                             {&cdsGene_Aliquota, "Alíquota"},
                                                             {&cdsGene_TipoProd, "Tipo"}};
  for (const auto& [ds, descricao] : descricoes) ds->SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", descricao}});
  cdsPesq_Grp_Fiscal.SetFieldDisplays({{"GRFC_ID", "Código"}, {"GRFC_DESCRICAO", "Grupo Fiscal"}});
  // Needs a TRIBUTACAO parameter besides EMPR_ID, unlike the other lookups, so whoever opens it
  // has to supply both.
  Consulta(cdsPesq_Grp_Fiscal, 
      "SELECT GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO FROM GRUPO_FISCAL WHERE GRFC_EMPR_ID = :EMPR_ID "
      "AND GRFC_TRIBUTACAO = :TRIBUTACAO AND GRFC_ATIVO = 1 ORDER BY GRFC_DESCRICAO");

  // Has no filter on CLIE_ATIVO, unlike cdsPesq_Cliente: inactive clients are listed too, so their
  // names and numbers can be corrected.
  Consulta(cdsLista_Cliente, 
      "SELECT CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ FROM CLIENTES WHERE CLIE_EMPR_ID = :EMPR_ID "
      "ORDER BY CLIE_ID");
  // Suppliers are not divided by company in this query: it takes no parameters, and the key of the
  // set is FORN_ID alone.
  Consulta(cdsLista_Fornecedores, 
      "SELECT FORN_ID, FORN_RAZAO_SOCIAL, FORN_CNPJ FROM FORNECEDORES ORDER BY FORN_ID");
  Consulta(cdsLista_Vendedores, 
      "SELECT VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_CPF_CNPJ FROM VENDEDOR WHERE VEND_EMPR_ID = :EMPR_ID "
      "ORDER BY VEND_ID");
  Consulta(cdsLista_Empresas, 
      "SELECT EMPR_ID, EMPR_RAZAO_SOCIAL, EMPR_CNPJ FROM EMPRESA WHERE EMPR_ID IN "
      "(SELECT U.USEP_EMPR_ID FROM USUARIO_EMPR U WHERE U.USEP_USER_ID = :USER_ID) ORDER BY EMPR_ID");
  // The correction list reads each register as key, name and number under
  // these labels (the company half of a key stays hidden).
  const std::pair<db::DataSet*, std::array<const char*, 4>> rotulosListas[] = {
      {&cdsLista_Cliente, {"CLIE_ID", "CLIE_RAZAO_SOCIAL", "Cliente/Razão Social", "CLIE_CNPJ"}},
      {&cdsLista_Fornecedores, {"FORN_ID", "FORN_RAZAO_SOCIAL", "Nome/Razão Social", "FORN_CNPJ"}},
      {&cdsLista_Vendedores, {"VEND_ID", "VEND_NOME", "Nome/Razão Social", "VEND_CPF_CNPJ"}},
      {&cdsLista_Empresas, {"EMPR_ID", "EMPR_RAZAO_SOCIAL", "Razão Social", "EMPR_CNPJ"}}};
  for (const auto& [ds, r] : rotulosListas) {
    // The entries of r are the key column, the name column, the caption for the name and the
    // number column. For suppliers this shows FORN_ID as "Código", FORN_RAZAO_SOCIAL as
    // "Nome/Razão Social" and FORN_CNPJ as "CPF/CNPJ".
    ds->SetFieldDisplays({{r[0], "Código"}, {r[1], r[2]}, {r[3], "CPF/CNPJ"}});
  }
  // Only the name and the CPF/CNPJ are ever written back.
  for (auto* ds : {&cdsLista_Cliente, &cdsLista_Fornecedores, &cdsLista_Vendedores, &cdsLista_Empresas}) {
    ds->OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
      funcoes_.Alerta("Erro ao tentar o registro selecionado.\r[" + conflito.message + "]", platform::kAlertaAviso);
    };
  }
  // Without a WHERE clause this loads the configurations of the terminals of all companies. The
  // inner join leaves out a configuration whose terminal no longer exists.
  Consulta(cdsTerminalConf, 
      "SELECT C.*, T.TERM_HARDWARE, T.TERM_SERIAL FROM TERMINAL_CONF C INNER JOIN TERMINAL T "
      "ON T.TERM_ID = C.TRCF_TERM_ID AND T.TERM_EMPR_ID = C.TRCF_TERM_EMPR_ID");

  // The emitter's city and state names come along for display.
  Consulta(cdsConfNfe,
           "SELECT NF.*, CD.GENE_DESCR AS CIDADE, UF.GENE_PAR1 AS UF FROM CONF_NFE NF\r\n"
           "LEFT JOIN GENERICA CD ON (CD.GENE_EMPR_ID = NF.CNFE_GENE_EMPR_ID_CIDADE\r\n"
           "   AND CD.GENE_TGEN_ID = NF.CNFE_GENE_TGEN_ID_CIDADE AND CD.GENE_ID = NF.CNFE_GENE_ID_CIDADE)\r\n"
           "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CD.GENE_GENE_EMPR_ID_PROP\r\n"
           "   AND UF.GENE_TGEN_ID = CD.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CD.GENE_GENE_ID_PROP)\r\n"
           "WHERE NF.CNFE_CSIS_ID = :CSIS_ID AND NF.CNFE_CSIS_EMPR_ID = :CSIS_EMPR_ID");
  // Ties the new row to the settings row currently loaded. With no settings row the company and
  // settings id stay null, the id is drawn from the sequence of company "0", and the state lookup
  // at the end is skipped.
  cdsConfNfe.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    const db::Value empresa = cdsConf_Sistema.RowCount() > 0 ? cdsConf_Sistema.Get(0, "CSIS_EMPR_ID") : db::Value();
    const db::Value csis = cdsConf_Sistema.RowCount() > 0 ? cdsConf_Sistema.Get(0, "CSIS_ID") : db::Value();
    ds.Set(row, "CNFE_ID", funcoes_.ObterSequenciaId("CONF_NFE", empresa.IsNull() ? "0" : db::FormatValue(empresa)));
    ds.Set(row, "CNFE_EMPR_ID", empresa);
    ds.Set(row, "CNFE_CSIS_EMPR_ID", empresa);
    ds.Set(row, "CNFE_CSIS_ID", csis);
    ds.Set(row, "CNFE_DTA_CADASTRO", db::Timestamp{Hoje()});
    ds.Set(row, "CNFE_USER_ID", funcoes_.Usr_ID());
    // The table holds integers only, so the schema path and the state, which are text, are set
    // separately below.
    const std::pair<const char*, int> padroes[] = {
        {"CNFE_FORMA_EMISSAO", 0},    {"CNFE_AMBIENTE", 2},        {"CNFE_REGIME_TRIBUTARIO", 1},
        {"CNFE_TIPO_DANFE", 0},       {"CNFE_SERIE_NOTA", 1},      {"CNFE_NUMERO_NOTA", 1},
        {"CNFE_SERIE_SCAN", 900},     {"CNFE_SALVAR", 1},          {"CNFE_VISUALIZA_WS", 0},
        {"CNFE_EMAIL_TIPO_ANEXO", 2}, {"CNFE_EMAIL_AUT_SSL", 0},   {"CNFE_EMAIL_AUT_TLS", 0},
        {"CNFE_EMAIL_COPIA_EMITENTE", 0}, {"CNFE_ENVIA_EMAIL_DESTINATARIO", 0}, {"CNFE_TIPO_INTEGRACAO", 0}};
    for (const auto& [coluna, valor] : padroes) ds.Set(row, coluna, valor);
    // The folder name is appended directly, so CaminhoExecutavel() has to end in a separator. The
    // path stored is that of the workstation on which the row is created.
    ds.Set(row, "CNFE_PATH_SCHEMA", platform::CaminhoExecutavel() + "Schemas/");
    // A new shop must be able to send from its first OK: layout 4.00 is the
    // only one the authorities still serve (left empty it reads as 3.10, for
    // which no service address exists), and the notes go to the company's own
    // state. A stored row keeps what it holds.
    ds.Set(row, "CNFE_VERSAO_PROTOCOLO", kVersaoProtocolo400);
    // A null company cannot be looked up, and an empty answer leaves CNFE_UF_WS unset rather than
    // storing a blank state.
    if (!empresa.IsNull()) {
      const std::string uf = UfDaEmpresa(empresa);
      if (!uf.empty()) ds.Set(row, "CNFE_UF_WS", uf);
    }
  };
  // The emitter's CNPJ and state registration are stored as digits only.
  cdsConfNfe.BeforePost = [](db::DataSet& ds, size_t row) {
    // Runs on posting, so the stored form does not depend on how the number was typed:
    // "12.345.678/0001-90" becomes "12345678000190". A null is skipped and stays null instead of
    // turning into an empty text.
    for (const char* coluna : {"CNFE_CNPJ", "CNFE_IE"}) {
      const db::Value& v = ds.Get(row, coluna);
      if (!v.IsNull()) ds.Set(row, coluna, platform::OnlyDigits(db::FormatValue(v)));
    }
  };
  cdsConfNfe.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar o registro selecionado.\r[" + conflito.message + "]",
                    platform::kAlertaAviso);
  };
  // This set and the next two take the same parameter names as cdsConfNfe, CSIS_ID and
  // CSIS_EMPR_ID, so the key of the loaded settings row serves to open all four.
  Consulta(cdsOmie, "SELECT * FROM CONF_OMIE WHERE COOM_CSIS_ID = :CSIS_ID AND COOM_CSIS_EMPR_ID = :CSIS_EMPR_ID");
  Consulta(cdsSaibWeb, 
      "SELECT * FROM CONF_SAIBWEB WHERE CSWE_CSIS_ID = :CSIS_ID AND CSWE_CSIS_EMPR_ID = :CSIS_EMPR_ID");
  Consulta(cdsConfDashboard, 
      "SELECT * FROM CONF_DASHBOARD WHERE CODA_CSIS_ID = :CSIS_ID AND CODA_CSIS_EMPR_ID = :CSIS_EMPR_ID");
  Consulta(cdsDeduzIcmsPis,
           "SELECT * FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = 551 AND GENE_ID = 1");
  // Flag 551/1 is not in FlagsGenerica, so CriarParametrosGenerica does not create it; its row
  // comes into being through this handler. NovoFlag reads the editor value, the last field, which
  // makes the new row start at 0.
  cdsDeduzIcmsPis.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    static const FlagGenerica kDeduzIcmsPis{551, 1, std::nullopt, 0};
    NovoFlag(ds, row, kDeduzIcmsPis);
  };
  // Registers the remaining sets. Abre throws for a set whose query was not registered, so both
  // calls belong to construction.
  ConsultasOrdemServico();
  ConsultasMensagensEPagamentos();
}

namespace {
// The one-row caption sets: GENERICA 33 id, the text of a new row, the
// reconcile message.
struct RotuloOS {
  // Part of the GENERICA key, with company 0 and type 33 fixed in ConsultasOrdemServico.
  int id;
  // The texts are plain pointers to string literals, which live as long as the program, so
  // handlers may copy the struct and outlive the local table it came from.
  const char* padrao;
  const char* erro;
};
// Also ends in an open bracket, to be closed by the handler after the conflict message.
constexpr char kErroConfiguracoes[] = "Erro ao tentar salvar as configurações do sistema.\r[";
}  // namespace

// Hands out pointers to members, which the caller must not delete or keep beyond the module's
// life. The title comes first although its id is 6; the others follow in id order, 1 to 5.
std::vector<db::DataSet*> TdmConf_Sistema::RotulosOS() {
  return {&cdsTitulo_Rotulo, &cdsGene_Tipo, &cdsGene_Marca, &cdsGene_Modelo, &cdsGene_Nr_Serie,
          &cdsGene_Nr_Patrimonio};
}

// Status, tabs, then buttons: the sequence does not follow the id ranges, where buttons (17 to 23)
// come before tabs (24 to 31). Code that pairs these pointers with something by position depends
// on it.
std::vector<db::DataSet*> TdmConf_Sistema::ListasOS() {
  return {&cdsStatus_OS, &cdsAbas_OS, &cdsBotoes_OS, &cdsAcessorios, &cdsReclamacao, &cdsEncontrado};
}

// Type 33 of GENERICA is divided by id: 1 to 6 are the one-row captions, 7 to 34 the lists. The
// captions live under company 0 and are shared between companies, so editing one changes it for
// all of them, while the lists are read for the company given in EMPR_ID.
void TdmConf_Sistema::ConsultasOrdemServico() {
  const std::pair<db::DataSet*, RotuloOS> rotulos[] = {
      {&cdsTitulo_Rotulo, {6, "Título", "Erro no processo de inclusão do título.\r["}},
      {&cdsGene_Tipo, {1, "Tipo", kErroConfiguracoes}},
      {&cdsGene_Marca, {2, "Marca", kErroConfiguracoes}},
      {&cdsGene_Modelo, {3, "Modelo", kErroConfiguracoes}},
      {&cdsGene_Nr_Serie, {4, "Nrº Série", kErroConfiguracoes}},
      {&cdsGene_Nr_Patrimonio, {5, "Nrº Patrimonio", kErroConfiguracoes}}};
  for (const auto& [ds, rotulo] : rotulos) {
    // The settings row points at the captions of company 0 (its GENE_EMPR_ID
    // columns hold 0): read and create them there, whatever the company.
    Consulta(*ds, "SELECT * FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 33 AND GENE_ID = " +
                      std::to_string(rotulo.id));
    ds->SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
    // Copies the entry into the handler, because the local table of captions is gone when a row is
    // added later. Key and default text come from that copy; for id 2 the new caption reads
    // "Marca".
    ds->OnNewRecord = [this, r = rotulo](db::DataSet& set, size_t row) {
      set.Set(row, "GENE_EMPR_ID", 0);
      set.Set(row, "GENE_TGEN_ID", 33);
      set.Set(row, "GENE_ID", r.id);
      set.Set(row, "GENE_DESCR", r.padrao);
      set.Set(row, "GENE_DTA_CADASTRO", db::Timestamp{Hoje()});
      set.Set(row, "GENE_USER_ID", funcoes_.Usr_ID());
    };
    ds->OnReconcileError = [this, erro = rotulo.erro](db::DataSet&, const db::ApplyConflict& conflito) {
      funcoes_.Alerta(erro + conflito.message + "]", platform::kAlertaAviso);
    };
  }
  // The id ranges must not overlap, or one row could be loaded and edited in two sets at once. The
  // last three sets cover a single id and so hold at most one row for a company.
  const std::pair<db::DataSet*, const char*> listas[] = {
      {&cdsStatus_OS, "GENE_ID BETWEEN 7 AND 16"}, {&cdsBotoes_OS, "GENE_ID BETWEEN 17 AND 23"},
      {&cdsAbas_OS, "GENE_ID BETWEEN 24 AND 31"},  {&cdsAcessorios, "GENE_ID = 32"},
      {&cdsReclamacao, "GENE_ID = 33"},            {&cdsEncontrado, "GENE_ID = 34"}};
  for (const auto& [ds, ids] : listas) {
    // The condition is pasted in as SQL text, giving for the status list "... GENE_TGEN_ID = 33
    // AND GENE_ID BETWEEN 7 AND 16 ORDER BY GENE_ID".
    Consulta(*ds, std::string("SELECT * FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = 33 AND ") +
                      ids + " ORDER BY GENE_ID");
    ds->SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
    ds->OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
      funcoes_.Alerta(kErroConfiguracoes + conflito.message + "]", platform::kAlertaAviso);
    };
  }

  Consulta(cdsConf_OS,
           "SELECT O.*, I.CFIM_NOME, OP.OPFT_DESCRICAO FROM CONF_OS_SIMP O "
           "LEFT OUTER JOIN CONF_IMPRESSORAS I ON I.CFIM_ID = O.CFOS_CFIM_ID AND I.CFIM_EMPR_ID = O.CFOS_CFIM_EMPR_ID "
           "LEFT OUTER JOIN OPERACAO_FAT OP ON OP.OPFT_ID = O.CFOS_OPFT_ID AND OP.OPFT_EMPR_ID = O.CFOS_OPFT_EMPR_ID "
           "WHERE O.CFOS_EMPR_ID = :EMPR_ID");
  // A stored row is found by its key, its settings row and the description
  // caption it was read with; the other columns are only written.
  cdsConf_OS.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  // If the caption was changed elsewhere after this row was read, the update finds no match and
  // ends as a conflict instead of overwriting the newer text.
  cdsConf_OS.SetLocatedAlsoBy({"CFOS_CSIS_ID", "CFOS_CSIS_EMPR_ID", "CFOS_LBL_DESC_EQUIP"});
  // Requires cdsConf_Sistema to be open with a row: row 0 is read with no fallback company, unlike
  // in the handlers of cdsMensagem and cdsConfNfe.
  cdsConf_OS.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    const db::Value empresa = cdsConf_Sistema.Get(0, "CSIS_EMPR_ID");
    ds.Set(row, "CFOS_ID", funcoes_.ObterSequenciaId("CONF_OS_SIMP", db::FormatValue(empresa)));
    ds.Set(row, "CFOS_EMPR_ID", empresa);
    ds.Set(row, "CFOS_CSIS_EMPR_ID", empresa);
    ds.Set(row, "CFOS_CSIS_ID", cdsConf_Sistema.Get(0, "CSIS_ID"));
    ds.Set(row, "CFOS_DTA_CADASTRO", db::Timestamp{Hoje()});
    ds.Set(row, "CFOS_USER_ID", funcoes_.Usr_ID());
  };
  cdsConf_OS.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar salvar o registro.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };

  // No key is declared for the menu: a row is found by all its loaded values.
  Consulta(cdsMenu,
           "SELECT MENU_ID, MENU_GENE_EMPR_ID_TIPO, MENU_GENE_TGEN_ID_TIPO, MENU_GENE_ID_TIPO, MENU_CODIGO, "
           "MENU_DESCRICAO, MENU_ATIVO, MENU_NOME_BPL, MENU_CLASSE_FORM_BPL, MENU_PARAMETRO_ABERT, MENU_MENU_ID, "
           "MENU_IMAGEM, MENU_IMAGEM2 FROM MENU");
  // With all loaded values in the condition, a menu entry changed by someone else since it was
  // read is no longer found and its save is refused, in contrast to the last-writer-wins mode of
  // the settings sets.
  cdsMenu.SetUpdateMode(db::UpdateMode::kWhereAll);
  cdsMenu.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar o alterar registro no menu.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };
}

void TdmConf_Sistema::ConsultasMensagensEPagamentos() {
  // The outer join keeps a message whose type row is missing, with the type's columns null. Since
  // G.* brings in the whole type row, its columns travel with each message.
  Consulta(cdsMensagem,
           "SELECT M.*, G.* FROM MENSAGEM M LEFT OUTER JOIN GENERICA G ON G.GENE_EMPR_ID = M.MENS_GENE_EMPR_ID_TIPO "
           "AND G.GENE_TGEN_ID = M.MENS_GENE_TGEN_ID_TIPO AND G.GENE_ID = M.MENS_GENE_ID_TIPO "
           "WHERE M.MENS_EMPR_ID = :EMPR_ID ORDER BY M.MENS_ID");
  cdsMensagem.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsMensagem.OnNewRecord = [this](db::DataSet& ds, size_t row) {
    int64_t empresa = funcoes_.Emp_ID();
    // The company under edit takes precedence over the one the user is logged into. A user of
    // company 1 editing company 3 gets a message numbered and stored for company 3. IsOpen comes
    // first so that a set not yet opened is not asked for rows.
    if (cdsConf_Sistema.IsOpen() && cdsConf_Sistema.RowCount() > 0 &&
        !cdsConf_Sistema.Get(0, "CSIS_EMPR_ID").IsNull()) {
      empresa = cdsConf_Sistema.Get(0, "CSIS_EMPR_ID").AsInteger();
    }
    ds.Set(row, "MENS_ID", funcoes_.ObterSequenciaId("MENSAGEM", std::to_string(empresa)));
    ds.Set(row, "MENS_EMPR_ID", empresa);
    ds.Set(row, "MENS_DTA_CADASTRO", db::Timestamp{Hoje()});
    ds.Set(row, "MENS_USER_ID", funcoes_.Usr_ID());
  };
  cdsMensagem.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao tentar salvar o registro corrente.\r[" + conflito.message + "]", platform::kAlertaAviso);
  };
  // Message types are read from company 0, so they are common to all companies and the query takes
  // no parameters.
  Consulta(cdsTipoMsg, "SELECT * FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 30 ORDER BY GENE_ID");
  cdsTipoMsg.SetFieldDisplays(
      {{"GENE_ID", "Código"}, {"GENE_DESCR", "Tipo da Mensagem"}, {"GENE_NUMBER1", "Linhas a Exibir"}});
  // Restricted to three fixed entries of company 0, so a change saved here applies to all
  // companies. The set has no new-row handler to fill in a key.
  Consulta(cdsFormasPgtoDias,
           "SELECT GENE_ID, GENE_EMPR_ID, GENE_TGEN_ID, GENE_DESCR, GENE_NUMBER1 FROM GENERICA WHERE GENE_EMPR_ID = 0 "
           "AND GENE_TGEN_ID = 6 AND GENE_ID IN (3, 4, 5) ORDER BY GENE_ID");
  cdsFormasPgtoDias.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsFormasPgtoDias.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta(kErroConfiguracoes + conflito.message + "]", platform::kAlertaAviso);
  };
}

// Five of the nine flags in FlagsGenerica. The other four, 515/2, 516/1, 517/3 and 519/1, are
// created at bootstrap but have no data set in this module.
std::vector<db::DataSet*> TdmConf_Sistema::FlagsEditor() {
  return {&cds515_1, &cds516_2, &cds517_1, &cds517_2, &cds518_1};
}

// Keeps the text in sql_ because Abre and Prepara set it again with parameters. The set receives
// its copy before sql is moved into the map; reversing the two lines would hand it a moved-from
// string. Registering a set twice replaces the first entry.
void TdmConf_Sistema::Consulta(db::DataSet& dataSet, std::string sql, std::string tabela,
                               std::vector<std::string> chaves) {
  dataSet.SetCommandText(sql);
  sql_[&dataSet] = {std::move(sql), std::move(tabela), std::move(chaves)};
}

// Replaces the set with a fresh one bound to the given parameters, without opening it. It works
// only for sets registered with a table name, such as cdsPesq_Cliente; the rest raise logic_error,
// since there is nothing to rebuild them from.
void TdmConf_Sistema::Prepara(db::DataSet& dataSet, const db::Params& params) {
  const auto it = sql_.find(&dataSet);
  if (it == sql_.end() || it->second.tabela.empty()) throw std::logic_error("data set sem consulta");
  // The captions are saved first because the assignment below overwrites the whole set. Nothing
  // else is carried over by hand, so update mode and handlers would have to be set again by
  // whoever relies on them.
  std::vector<db::FieldDisplay> leitura = dataSet.FieldDisplays();
  dataSet = db::DataSet(it->second.tabela, it->second.chaves);
  dataSet.SetFieldDisplays(std::move(leitura));
  dataSet.SetCommandText(it->second.sql, params);
}

// The hook is optional, and with none installed the text is dropped.
void TdmConf_Sistema::Registra(const std::string& sql) const {
  if (OnSql) OnSql(sql);
}

// Returns the state code trimmed and in upper case, so " sp " gives "SP", or an empty string when
// the company has no row or a null state. Database errors are not caught here and reach the
// new-row handler that called it.
std::string TdmConf_Sistema::UfDaEmpresa(const db::Value& empresa) const {
  const std::string sql = "SELECT EMPR_UF FROM EMPRESA WHERE EMPR_ID = :EMPR_ID";
  Registra(sql);
  std::string uf;
  db::Transaction t(*funcoes_.Conexao());
  db::Statement st(t, sql);
  st.Set("EMPR_ID", empresa);
  st.Execute();
  if (st.Fetch() && !st.Get(0).IsNull()) uf = platform::ToUpper(platform::TrimSpace(db::FormatValue(st.Get(0))));
  t.Commit();
  return uf;
}

// The date is asked through the database connection instead of being read from the workstation's
// clock here, so rows created on different machines are dated from one source.
platform::TDateTime TdmConf_Sistema::Hoje() const {
  return shared::TFuncoes::DataServidor(*funcoes_.Conexao(), false);
}

// Fills a flag row added in the editor. It prefers the company of the loaded settings row and
// falls back to the user's own company when none is loaded, as the handler of cdsMensagem does.
void TdmConf_Sistema::NovoFlag(db::DataSet& ds, size_t row, const FlagGenerica& flag) {
  int64_t empresa = funcoes_.Emp_ID();
  if (cdsConf_Sistema.IsOpen() && cdsConf_Sistema.RowCount() > 0 &&
      !cdsConf_Sistema.Get(0, "CSIS_EMPR_ID").IsNull()) {
    empresa = cdsConf_Sistema.Get(0, "CSIS_EMPR_ID").AsInteger();
  }
  ds.Set(row, "GENE_EMPR_ID", empresa);
  ds.Set(row, "GENE_TGEN_ID", flag.tipo);
  ds.Set(row, "GENE_ID", flag.id);
  // Uses the editor value, not the bootstrap one: a new 516/2 row starts at 1 here. The second
  // argument matches the one InserirGenerica passes, so both ways of creating a flag store the
  // number alike.
  ds.Set(row, "GENE_NUMBER1", db::Decimal::FromDouble(flag.valorEditor, 4));
  // Only this flag gets a description here; for other flags GENE_DESCR is left unset, as it is in
  // the rows InserirGenerica adds.
  if (flag.tipo == 516 && flag.id == 2) ds.Set(row, "GENE_DESCR", "Permite Estoque Negativo");
  ds.Set(row, "GENE_USER_ID", funcoes_.Usr_ID());
  ds.Set(row, "GENE_DTA_CADASTRO", db::Timestamp{Hoje()});
}

void TdmConf_Sistema::Abre(db::DataSet& dataSet, const db::Params& params) {
  // The module keeps each set's query; the parameters change per company.
  const auto it = sql_.find(&dataSet);
  // Needs just a registered query, not a table name, so it serves sets that Prepara would refuse.
  // A set missing from sql_ points to a forgotten Consulta call.
  if (it == sql_.end()) throw std::logic_error("data set sem consulta");
  Registra(it->second.sql);
  // Setting the text again with new parameters is what moves a set from one company to another.
  // The set object itself stays, and with it the handlers attached in the constructor.
  dataSet.SetCommandText(it->second.sql, params);
  funcoes_.EmTransacao([&](db::Transaction& t) { dataSet.Open(t); });
}

bool TdmConf_Sistema::Grava(db::DataSet& dataSet) {
  // Installed at each save rather than in the constructor, so the statements of a set replaced by
  // Prepara are still reported.
  dataSet.OnStatement = [this](const std::string& sql) { Registra(sql); };
  bool gravado = true;
  // With no error limit, a refused row does not end the run, and the remaining changes are still
  // tried. The result is false as soon as one row was refused; the row's own handler has shown the
  // reason by then.
  funcoes_.EmTransacao([&](db::Transaction& t) { gravado = dataSet.ApplyUpdates(t, db::kNoErrorLimit).Ok(); });
  // Counts refused saves, not rows: a call with three conflicts adds 1. An exception out of
  // EmTransacao leaves the counter as it was.
  if (!gravado) ++gravacoesRecusadas_;
  return gravado;
}

// ---- Bootstrap ----------------------------------------------------------------

bool TdmConf_Sistema::ConfSistemaExiste(std::string_view empresa) {
  const std::string sql = "SELECT COUNT(CSIS_ID) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = :EMPR_ID";
  Registra(sql);
  try {
    std::vector<std::string> linhas;
    std::string erro;
    // SelectSQL reports failure through its result and a text. Turning that into an exception
    // sends it to the same alert as an unreadable company number.
    if (!funcoes_.SelectSQL(sql, {{"EMPR_ID", ParseEmpresa(empresa)}}, linhas, erro, "")) {
      throw std::runtime_error(erro);
    }
    // A COUNT yields one row even when nothing matches, so the test is on the text "0" and not on
    // an empty list. False can also mean that the query failed, but creating the row on that
    // answer cannot add a second one, because CriarConfSistema counts again under a lock.
    return !linhas.empty() && linhas.front() != "0";
  } catch (const std::exception&) {
    funcoes_.Alerta("Erro no processo de abertura da rotina.", platform::kAlertaAviso);
    return false;
  }
}

bool TdmConf_Sistema::GenericaNaoExiste(std::string_view empresa, int32_t tipo, int32_t id) {
  const std::string sql =
      "SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = :TIPO AND GENE_ID = :ID";
  Registra(sql);
  try {
    std::vector<std::string> linhas;
    std::string erro;
    if (!funcoes_.SelectSQL(sql, {{"EMPR_ID", ParseEmpresa(empresa)}, {"TIPO", tipo}, {"ID", id}}, linhas, erro,
                            "")) {
      throw std::runtime_error(erro);
    }
    // No row back means the flag is missing. This selects the id instead of a count, so here an
    // empty list is the sign, unlike in ConfSistemaExiste.
    return linhas.empty();
  } catch (const std::exception& e) {
    funcoes_.Alerta(kErroSalvar + std::string(e.what()) + "]", platform::kAlertaAviso);
    // A failed check answers "not missing", so CriarParametrosGenerica does not go on to insert a
    // flag whose existence is unknown.
    return false;
  }
}

void TdmConf_Sistema::InserirGenerica(std::string_view empresa, int32_t tipo, int32_t id,
                                      std::optional<int32_t> valor) {
  const std::string sql =
      "INSERT INTO GENERICA(GENE_EMPR_ID,GENE_TGEN_ID,GENE_ID,GENE_NUMBER1,GENE_USER_ID,GENE_DTA_CADASTRO) "
      "VALUES (:EMPR_ID, :TIPO, :ID, :VALOR, :USER_ID, :DATA)";
  Registra(sql);
  try {
    // Each flag has its own transaction. If one insert fails, the flags added before it stay
    // committed and the loop in CriarParametrosGenerica goes on with the next.
    db::Transaction t(*funcoes_.Conexao());
    db::Statement st(t, sql);
    st.Set("EMPR_ID", ParseEmpresa(empresa));
    st.Set("TIPO", tipo);
    st.Set("ID", id);
    // Keeps "no value" apart from zero: 519/1 stores NULL, while 515/1 stores 0.
    st.Set("VALOR", valor ? db::Value(db::Decimal::FromDouble(*valor, 4)) : db::Value());
    st.Set("USER_ID", funcoes_.Usr_ID());
    st.Set("DATA", db::Timestamp{Hoje()});
    st.Execute();
    t.Commit();
  } catch (const std::exception& e) {
    funcoes_.Alerta(kErroSalvar + std::string(e.what()) + "]", platform::kAlertaAviso);
  }
}

// Can be run again at will: flags already present are left with their current values and just the
// missing ones are added. Both helpers catch their own errors, so one failing flag does not keep
// the others from being created.
void TdmConf_Sistema::CriarParametrosGenerica(std::string_view empresa) {
  for (const auto& flag : FlagsGenerica()) {
    if (GenericaNaoExiste(empresa, flag.tipo, flag.id)) InserirGenerica(empresa, flag.tipo, flag.id, flag.valorBootstrap);
  }
}

void TdmConf_Sistema::CriarConfSistema(std::string_view empresa) {
  try {
    // Parsed before anything else, so a bad company text gives a single alert; left to the flag
    // checks, it would raise one for each of the nine flags.
    const int32_t emp = ParseEmpresa(empresa);
    // Runs before the transaction below and commits on its own, so the flags remain even if the
    // settings row then fails. They are created whether or not the settings row already exists.
    CriarParametrosGenerica(empresa);
    db::Transaction t(*funcoes_.Conexao());
    // Workstations bootstrapping one company queue on its EMPRESA row, and
    // the count is taken again under that lock: one settings row, never two.
    const std::string lock = "SELECT EMPR_ID FROM EMPRESA WHERE EMPR_ID = :EMPR_ID WITH LOCK";
    Registra(lock);
    {
      db::Statement st(t, lock);
      st.Set("EMPR_ID", emp);
      st.Execute();
      // The rows are fetched to the end because the lock is taken as each row is fetched;
      // executing the statement alone would not hold other workstations back. The lock lasts until
      // the transaction ends, beyond this inner scope.
      while (st.Fetch()) {
      }
    }
    const std::string conta = "SELECT COUNT(CSIS_ID) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = :EMPR_ID";
    Registra(conta);
    {
      db::Statement st(t, conta);
      st.Set("EMPR_ID", emp);
      st.Execute();
      // Another workstation created the row first, perhaps while this one waited for the lock.
      // That is a normal outcome: the commit releases the lock and no alert is shown.
      if (st.Fetch() && st.Get(0).AsInteger() > 0) {
        t.Commit();
        return;
      }
    }
    // Drawn after the count, so a workstation that finds the row already there uses up no number.
    const int64_t id = funcoes_.ObterSequenciaId("CONF_SISTEMA", std::to_string(funcoes_.Emp_ID()));
    // The values are matched to the columns by position alone, so a column added in the middle
    // needs its value at the same place. The first six triples follow the column order title,
    // type, brand, model, serial and asset number, which gives the ids 6, 1, 2, 3, 4, 5 under
    // company 0 and type 33.
    const std::string sql =
        "INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, "
        "CSIS_GENE_EMPR_ID_TITULO, CSIS_GENE_TGEN_ID_TITULO, CSIS_GENE_ID_TITULO, "
        "CSIS_GENE_EMPR_ID_TIPO, CSIS_GENE_TGEN_ID_TIPO, CSIS_GENE_ID_TIPO, "
        "CSIS_GENE_EMPR_ID_MARCA, CSIS_GENE_TGEN_ID_MARCA, CSIS_GENE_ID_MARCA, "
        "CSIS_GENE_EMPR_ID_MODELO, CSIS_GENE_TGEN_ID_MODELO, CSIS_GENE_ID_MODELO, "
        "CSIS_GENE_EMPR_ID_NR_SERIE, CSIS_GENE_TGEN_ID_NR_SERIE, CSIS_GENE_ID_NR_SERIE, "
        "CSIS_GENE_EMPR_ID_NR_PATRIM, CSIS_GENE_TGEN_ID_NR_PATRIM, CSIS_GENE_ID_NR_PATRIM, "
        "CSIS_CLIE_ID, CSIS_CLIE_EMPR_ID, CSIS_GENE_TGEN_ID_TAB_PRC, CSIS_GENE_ID_TAB_PRC, CSIS_GENE_EMPR_ID_TAB_PRC, "
        "CSIS_PERM_DESC_FECHA_ITEM, CSIS_IDENTIF_CONSUMIDOR, CSIS_VEND_ID, CSIS_VEND_EMPR_ID, "
        "CSIS_IMPRESSORA_FISCAL, CSIS_HAB_IMPRESSORA_FISCAL, CSIS_HABILITA_TEF, CSIS_USAR_CENTRAL_IMPRESSAO, "
        "CSIS_JURO, CSIS_MORA, CSIS_HABILITA_CHECK, CSIS_TERM_ID, CSIS_TERM_EMPR_ID, CSIS_CONCILIA_AGENDA, "
        "CSIS_DTA_CADASTRO, CSIS_USER_ID, CSIS_CANCELA_PED, CSIS_CANCELA_ITEM, "
        "CSIS_VALIDA_CPF_CNPJ_CLIE, CSIS_PERMITE_DUP_CLIE, CSIS_VALIDA_CPF_CNPJ_FORNEC, CSIS_PERMITE_DUP_FORNEC, "
        "CSIS_VALIDA_CPF_CNPJ_VEND, CSIS_PERMITE_DUP_VEND, CSIS_VALIDA_CPF_CNPJ_EMPR, CSIS_PERMITE_DUP_EMPR, "
        "CSIS_PERMITE_AGENDAMENTO_OS, CSIS_OBRIG_REAGENDAMENTO_OS, CSIS_NR_LOG, "
        "CSIS_PERM_BAIXA_CPAGAR_LANC, CSIS_PERM_BAIXA_CRECEBER_LANC) VALUES (:ID, :EMPR_ID, "
        "0, 33, 6, 0, 33, 1, 0, 33, 2, 0, 33, 3, 0, 33, 4, 0, 33, 5, "
        "NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, 0, "
        ":DATA, :USER_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0)";
    Registra(sql);
    db::Statement st(t, sql);
    st.Set("ID", id);
    st.Set("EMPR_ID", emp);
    st.Set("DATA", db::Timestamp{Hoje()});
    st.Set("USER_ID", funcoes_.Usr_ID());
    st.Execute();
    // Writes the row and releases the EMPRESA lock together, so the next workstation in the queue
    // sees the row in its own count.
    t.Commit();
  } catch (const std::exception& e) {
    // The transaction (if any) rolls back as it goes out of scope.
    funcoes_.Alerta(kErroSalvar + std::string(e.what()) + "]", platform::kAlertaAviso);
  }
}

// ---- Workstation ----------------------------------------------------------------

int32_t TdmConf_Sistema::RetornaIdTerminal(std::string_view hardware) {
  // The hardware text is stored enciphered, so the match is not made in SQL: the rows are read one
  // by one and compared after deciphering. The argument must be the plain text. Nothing is caught
  // here, so a database error goes to the caller.
  const std::string sql = "SELECT TERM_ID, TERM_HARDWARE FROM TERMINAL";
  Registra(sql);
  // Read-only, so there is nothing to commit, and the transaction simply ends when the method
  // returns, including on the early return from inside the loop.
  db::Transaction t(*funcoes_.Conexao(), {.isolation = db::Isolation::kReadCommitted, .readOnly = true});
  db::Statement st(t, sql);
  st.Execute();
  while (st.Fetch()) {
    const db::Value cifrado = st.Get(1);
    // A terminal with no hardware text recorded cannot match and is passed over before AsText is
    // called on a null.
    if (cifrado.IsNull()) continue;
    if (TFuncoes::Crypt("D", cifrado.AsText()) == hardware) return static_cast<int32_t>(st.Get(0).AsInteger());
  }
  // Zero stands for "no terminal matched", and callers have to test for it before using the result
  // as an id.
  return 0;
}

}  // namespace packages::configuracoes
