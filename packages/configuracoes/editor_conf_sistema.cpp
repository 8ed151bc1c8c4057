/*
 * Runs the logic behind the settings form: it opens a settings row with its satellite data sets,
 * checks what was typed and stores everything in a fixed order. Abrir must come first, because
 * Campo and SetCampo work on row 0 of cdsConf_Sistema. ValidaDados and Gravar are separate calls;
 * Gravar does not validate, so the caller runs ValidaDados before it. A failed check leaves in
 * foco_ the tab and control to show. Data sets opened through Abre and AbreFf are noted in
 * abertos_, which decides what SalvaDados stores and what Cancelar reverts. The register checks
 * and lookups open their lists on demand and write the outcome back into the settings row.
 */
#include "packages/configuracoes/editor_conf_sistema.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "packages/configuracoes/bibliotecas_nfe.h"
#include "packages/configuracoes/emitente_nfe.h"
#include "packages/configuracoes/servidores.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/registry.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

constexpr char kAbaEmpresa[] = "&1.Empresa";

constexpr char kMsgSemDivergencia[] = "Não foi encontrado nenhum registro com divergência.";
constexpr char kMsgListaVazia[] = "Não consta registros cadastrados para a empresa selecionado.";
// Ends with an open bracket: the catch blocks append the exception text and the closing one.
constexpr char kMsgErroVerificacao[] = "Erro no processo de verificação dos CPF/CNPJ.\r[";

// Asked by ValidaDados only when the integration mark differs from the one read by Abrir.
constexpr char kPerguntaIntegracao[] =
    "A T E N Ç Ã O ! ! !\r\rVocê optou por alterar a propriedade \"INTEGRAR CADASTRO DE PRODUTOS\", esta propriedade "
    "faz com que o seu cadastro de produtos seja ou não compartilhado pela demais empresas de seus sistema.\r\rI M P "
    "O R T A N T E ! ! !\r\rO uso incorreto desta propriedade poderá causar inconsistencia das informações já "
    "existentes em seu sistema. Por tanto antes de realizar está operação certifique-se de que ao altera-la isso não "
    "acarretará problemas futuros no uso do sistema.\r\rDeseja continuar?";

// The maker's web address the fiscal printer shows.
constexpr char kEnderecoWeb[] = "www.varejon.com.br";

// Gives a double for whatever kind of value a column holds, so that marks and percentages can be
// compared without looking at the column type. Null becomes 0, which makes a missing mark read as
// unticked and a missing percentage as zero; callers that must tell null from 0 test IsNull
// themselves.
double Numero(const db::Value& v) {
  switch (v.GetKind()) {
    case db::Value::Kind::kNull: return 0;
    case db::Value::Kind::kInteger: return static_cast<double>(v.AsInteger());
    case db::Value::Kind::kDecimal: return v.AsDecimal().ToDouble();
    case db::Value::Kind::kDouble: return v.AsDouble();
    // The remaining kinds, text among them, go through their formatted text.
    default: return TFuncoes::ConverteStrToFloat(db::FormatValue(v));
  }
}

// Accepts ASCII digits only: "12" passes, while "", "-1", "1.5" and " 12" fail. The Digitou
// methods use it as the gate before a typed code is joined into a search condition, so loosening
// it would let free text into those conditions.
bool SoDigitos(std::string_view texto) {
  return !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Text that is not purely digits gives 0, so "-5" also reads as 0. A run of digits too long for 64
// bits makes std::stoll throw std::out_of_range.
int64_t ComoInteiro(const std::string& texto) { return SoDigitos(texto) ? std::stoll(texto) : 0; }

}  // namespace

const std::vector<AbaComTag>& AbasComTag() {
  // Built at the first call and kept for the life of the program, so callers may hold on to the
  // returned reference.
  static const std::vector<AbaComTag> abas = {{"&2.Ordem de Serviço", 1514},
                                              {"&3.Faturamento", 1507},
                                              {"&6.Tele-Atendimento", 1421},
                                              {"&8.NF-e", 1567}};
  return abas;
}

// Opens no data set; that is left to Abrir. The entries of cadastros_ must stand in the order of
// IdCadastro, because CadastroDe uses the id as the index. They hold pointers to lists inside dm,
// so dm has to outlive the editor. An empty pastaPrograma falls back to the install folder.
EditorConfSistema::EditorConfSistema(TdmConf_Sistema& dm, TdmFast_Food& ff, std::filesystem::path pastaPrograma)
    : dm_(dm),
      ff_(ff),
      numeros_(dm),
      pasta_(pastaPrograma.empty() ? std::filesystem::path(TFuncoes::GetInstallDIR()) : std::move(pastaPrograma)),
      pix_(ValoresIniciaisPix()),
      cadastros_{{
          {"Cliente(s).", "Relação de Clientes",
           "Confirma a verificação dos CPF/CNPJ dos clientes cadastrados?\rEste processo poderá levar alguns minutos.",
           &dm.cdsLista_Cliente, "CLIE_ID", "CLIE_RAZAO_SOCIAL", "CLIE_CNPJ", "CSIS_VALIDA_CPF_CNPJ_CLIE",
           "CSIS_PERMITE_DUP_CLIE", true, false, true},
          {"Fornecedore(s).", "Relação de Fornecedores",
           "Confirma a verificação dos CPF/CNPJ dos fornecedores cadastrados?\rEste processo poderá levar alguns "
           "minutos.",
           &dm.cdsLista_Fornecedores, "FORN_ID", "FORN_RAZAO_SOCIAL", "FORN_CNPJ", "CSIS_VALIDA_CPF_CNPJ_FORNEC",
           "CSIS_PERMITE_DUP_FORNEC", false, false, false},
          {"Vendedore(s).", "Relação de Vendedores",
           "Confirma a verificação dos CPF/CNPJ dos vendedores cadastrados?\rEste processo poderá levar alguns "
           "minutos.",
           &dm.cdsLista_Vendedores, "VEND_ID", "VEND_NOME", "VEND_CPF_CNPJ", "CSIS_VALIDA_CPF_CNPJ_VEND",
           "CSIS_PERMITE_DUP_VEND", true, false, false},
          {"Empresa(s)", "Relação de Empresas",
           "Confirma a verificação dos CPF/CNPJ das empresas cadastradas?\rEste processo poderá levar alguns minutos.",
           &dm.cdsLista_Empresas, "EMPR_ID", "EMPR_RAZAO_SOCIAL", "EMPR_CNPJ", "CSIS_VALIDA_CPF_CNPJ_EMPR",
           "CSIS_PERMITE_DUP_EMPR", false, true, false},
      }} {
}

// ---- Opening ---------------------------------------------------------------------------

std::optional<std::set<int>> EditorConfSistema::MenusDoProduto() {
  const int32_t produto = Funcoes().IdProdutoVarejon();
  // nullopt says that there was no product to ask about; an empty set says that the query ran and
  // the product has no menus. Callers must keep the two apart.
  if (produto <= 0) return std::nullopt;
  std::vector<std::string> linhas;
  std::string erro;
  if (!Funcoes().SelectSQL("SELECT DISTINCT M.MENU_ID FROM MENU M INNER JOIN MENU_PROD P ON P.MNPR_MENU_ID = "
                           "M.MENU_ID WHERE P.MNPR_GENE_ID_PROD = :pPROD_ID",
                           {{"pPROD_ID", produto}}, linhas, erro, "")) {
    // A failed query is raised rather than returned, since an empty set would read as a product
    // without menus.
    throw std::runtime_error(erro);
  }
  std::set<int> menus;
  for (const auto& linha : linhas) menus.insert(static_cast<int>(ComoInteiro(linha)));
  return menus;
}

// Opens a set of the main module and puts it under the editor's care. With editar true, row 0 goes
// straight into editing.
void EditorConfSistema::Abre(db::DataSet& ds, const db::Params& params, bool editar) {
  dm_.Abre(ds, params);
  // Noted once only, although ReOpenClientDataSet may open the same set again; Cancelar walks this
  // list.
  if (std::find(abertos_.begin(), abertos_.end(), &ds) == abertos_.end()) abertos_.push_back(&ds);
  if (editar) ds.Edit(0);
}

void EditorConfSistema::Abrir(bool edicao) {
  db::DataSet& cds = dm_.cdsConf_Sistema;
  // The settings row may already be open when the form is shown; it is then used as it stands
  // instead of being read again.
  if (!cds.IsOpen()) dm_.Abre(cds, {{"EMPR_ID", Funcoes().Emp_ID()}, {"USER_ID", Funcoes().Usr_ID()}});
  if (std::find(abertos_.begin(), abertos_.end(), &cds) == abertos_.end()) abertos_.push_back(&cds);
  // Editing needs a row to edit. With edicao true but no row found, a new one is appended, just as
  // when edicao is false.
  if (edicao && cds.RowCount() > 0) {
    cds.Edit(0);
  } else {
    cds.Append();
  }
  rotulosOSAlterados_ = false;
  // Numbers and payment forms are held outside the data sets, so what was left pending from an
  // earlier showing has to be dropped by hand before the tabs are opened.
  numeros_.Descarta();
  DescartaFormasPagto();
  OpenClientDataSet();
  // Null is turned into 0 before the mark is remembered, so that the row holds a definite value
  // from the start.
  if (Campo("CSIS_FLG_INTEGRACAO").IsNull()) SetCampo("CSIS_FLG_INTEGRACAO", 0);
  // The reference for the question in ValidaDados. Opened at 0 and ticked, the mark differs and
  // the user is asked; ticked and unticked again, it matches and nothing is asked.
  integracaoAoMostrar_ = Marcado("CSIS_FLG_INTEGRACAO");
  // The alerts are edited in alertas_, not in the column; step 2 of SalvaDados turns them back
  // into text.
  alertas_ = StringToAlerta(db::FormatValue(Campo("CSIS_ALERTA_BOLETO_WEBSERVICE")));
  // A missing PIX row leaves the controls as created (the first OK creates
  // it); the form tells the user at every show.
  pix_ = ValoresIniciaisPix();
  erroPix_.clear();
  try {
    CarregarConfiguracaoPix();
  } catch (const std::exception& e) {
    // Kept as text instead of being passed on, so a failure in the PIX settings does not stop the
    // other tabs from opening.
    erroPix_ = e.what();
  }
}

// The data sets of every tab, in the order they are opened. The NF-e and
// integration sets join this list as their tabs are built.
void EditorConfSistema::OpenClientDataSet() {
  // Limited by user, not by company: it is the list of companies to choose from.
  Abre(dm_.cdsPesq_Empresas, {{"USER_ID", Funcoes().Usr_ID()}}, false);
  // The company of the settings row, which can differ from the one logged in.
  const db::Params empresa = {{"EMPR_ID", EmpresaConf()}};
  // Phases, buttons, tabs and the rows 32 to 34 are never created here: an
  // empty list stays empty (a row without a key could not be stored).
  for (db::DataSet* lista : dm_.ListasOS()) Abre(*lista, empresa, false);
  AbreTeleAtendimento();
  AbreOrdemServico();
  Abre(dm_.cdsFormasPgtoDias, {}, false);
  ReOpenClientDataSet();
}

// Opens the sets that depend on the company of the settings row, together with the labels and
// flags. The company is read once at the top, so CSIS_EMPR_ID must already hold its value when
// this is called.
void EditorConfSistema::ReOpenClientDataSet() {
  const db::Params empresa = {{"EMPR_ID", EmpresaConf()}};
  for (db::DataSet* rotulo : dm_.RotulosOS()) Abre(*rotulo, {}, true);
  // The customer search holds a row per address of every customer: read
  // when the user first searches, not at every show.
  dm_.Prepara(dm_.cdsPesq_Cliente, empresa);
  Abre(dm_.cdsPesq_Op_Fat, empresa, false);
  Abre(dm_.cdsTabela_Preco, empresa, false);
  Abre(dm_.cdsPesq_Vendedor, empresa, false);
  Abre(dm_.cdsMensagem, empresa, false);
  Abre(dm_.cdsTipoMsg, {}, false);
  // Flags are opened for editing, unlike the lookup lists above, because SalvaDados stores them.
  for (db::DataSet* flag : dm_.FlagsEditor()) Abre(*flag, empresa, true);
  // The company's NF-e row, created with its defaults when it has none.
  Abre(dm_.cdsConfNfe, {{"CSIS_ID", Campo("CSIS_ID")}, {"CSIS_EMPR_ID", EmpresaConf()}}, true);
  // Mode 1 is the loading half; step 1 of SalvaDados calls mode 2 to write the flags back. It
  // works on the NF-e row, so it has to follow the opening just above.
  Servidores::CarregaESalvaIniEmailConf(dm_.cdsConfNfe, 1);
}

// The counterpart of Abre for the second data module. Both note their sets in the same abertos_,
// so Cancelar reverts the edits of both modules in one pass.
void EditorConfSistema::AbreFf(db::DataSet& ds, const db::Params& params, bool editar) {
  ff_.Abre(ds, params);
  if (std::find(abertos_.begin(), abertos_.end(), &ds) == abertos_.end()) abertos_.push_back(&ds);
  if (editar) ds.Edit(0);
}

// Being open is not enough: ListaPadrao and AbreLista, for instance, open sets directly on the
// module without noting them. Only sets that this editor noted count as its own to validate and
// store.
bool EditorConfSistema::Aberto(const db::DataSet& ds) const {
  return ds.IsOpen() && std::find(abertos_.begin(), abertos_.end(), &ds) != abertos_.end();
}

int64_t EditorConfSistema::EmpresaConf() const {
  // Campo returns by value; the const reference keeps that temporary alive until the function
  // ends.
  const db::Value& v = Campo("CSIS_EMPR_ID");
  // A settings row without a company yet is treated as belonging to the company logged in.
  return v.IsNull() ? Funcoes().Emp_ID() : v.AsInteger();
}

// Reads as null while the settings row is closed or missing, so callers need no check of their
// own.
db::Value EditorConfSistema::Campo(std::string_view coluna) const {
  const db::DataSet& cds = dm_.cdsConf_Sistema;
  if (!cds.IsOpen() || cds.RowCount() == 0) return {};
  return cds.Get(0, coluna);
}

void EditorConfSistema::SetCampo(std::string_view coluna, db::Value valor) {
  db::DataSet& cds = dm_.cdsConf_Sistema;
  // Edit puts the row into editing and gives the row index that Set needs. Nothing is stored until
  // SalvaDados runs.
  cds.Set(cds.Edit(0), coluna, std::move(valor));
}

// Only exactly 1 counts as ticked; null, 0 and other numbers do not.
bool EditorConfSistema::Marcado(std::string_view coluna) const { return Numero(Campo(coluna)) == 1; }

bool EditorConfSistema::Flag(const db::DataSet& ds) {
  // A flag without a row reads as off.
  return ds.RowCount() > 0 && Numero(ds.Get(0, "GENE_NUMBER1")) == 1;
}

void EditorConfSistema::SetFlag(db::DataSet& ds, bool ligado) {
  // Changes the row in memory only; step 2 of SalvaDados stores it.
  ds.Set(ds.Edit(0), "GENE_NUMBER1", db::Decimal::FromDouble(ligado ? 1 : 0, 4));
}

// Gives back false whatever it is passed, so that a check can record where to go and refuse in a
// single return statement. A later call replaces the earlier target.
bool EditorConfSistema::Mostra(std::string aba, std::string subAba, std::string controle) {
  foco_ = {std::move(aba), std::move(subAba), std::move(controle)};
  return false;
}

// ---- Validation ------------------------------------------------------------------------

bool EditorConfSistema::ValidaObrigatorios() {
  // Missing fields are gathered and reported in one message instead of one by one. Each name
  // carries its tab in brackets, which is also used below to choose the tab to show.
  std::string faltam;
  if (Campo("CSIS_EMPR_ID").IsNull()) faltam += "Empresa\r";
  const std::pair<db::DataSet*, const char*> rotulos[] = {
      {&dm_.cdsTitulo_Rotulo, "Titulo do Cadastro [2.Ordem de Serviço]"},
      {&dm_.cdsGene_Tipo, "Tipo do Equipamento [2.Ordem de Serviço]"},
      {&dm_.cdsGene_Marca, "Marca do Equipamento [2.Ordem de Serviço]"},
      {&dm_.cdsGene_Modelo, "Modelo do Equipamento [2.Ordem de Serviço]"}};
  for (const auto& [ds, nome] : rotulos) {
    // A label is required only once its set was opened here; otherwise it could not have been
    // filled in.
    if (Aberto(*ds) && Rotulo(*ds).empty()) faltam += std::string(nome) + "\r";
  }
  // Skipped while the company is missing, as that is already on the list.
  if (!Campo("CSIS_EMPR_ID").IsNull() && MontaAtrib().empty()) faltam += "Forma de Pagamento [7.Formas Pagto]\r";
  if (faltam.empty()) return true;
  Funcoes().Alerta("Campos obrigatórios não informados: \r" + faltam, platform::kAlertaInformacao);
  // The focus goes to the first gap in tab order: company, then the service order labels, then the
  // payment forms.
  if (Campo("CSIS_EMPR_ID").IsNull()) return Mostra(kAbaEmpresa, {}, "edtCod_Empr");
  // If only "Forma de Pagamento [7.Formas Pagto]" is missing, the text holds no "[2." and tab 7 is
  // shown; one missing label is enough to show tab 2.
  return Mostra(faltam.find("[2.") != std::string::npos ? "&2.Ordem de Serviço" : "&7.Formas Pagto");
}

bool EditorConfSistema::ValidaDados() {
  // Clears the target of an earlier attempt, so a validation that passes leaves no stale focus
  // behind.
  foco_ = {};
  TFuncoes& f = Funcoes();
  if (!ValidaObrigatorios()) return false;
  std::string nome;
  // On failure nome holds the register that failed, ready for the message.
  if (!ValidaCPF_CNPJ(nome)) {
    f.Alerta("Consta(m) divergência(s) no(s) CPF/CNPJ do(s) " + nome + "\rVerifique as divergências antes de continuar.",
             platform::kAlertaInformacao);
    return Mostra(kAbaEmpresa);
  }
  // From here on there are two kinds of refusal. The neighbourhood check and the integration
  // question only lower resultado and let the later checks run, while the others return at once.
  // Each exit that accepts must therefore return resultado, not true.
  bool resultado = true;
  if (Aberto(ff_.cdsConfFastFood) && ValidaFastFood() && CampoFF("CFFD_GENE_ID_FRETE").IsNull()) {
    f.Alerta("É necessário informar um bairro padrão para Fast Food.", platform::kAlertaInformacao);
    resultado = Mostra("&6.Tele-Atendimento", "Tele-Atendimento", "edtCodBairro");
  }
  if (Marcado("CSIS_FLG_INTEGRACAO") != integracaoAoMostrar_) {
    // Called for its focus only; the false it returns is ignored, since the user's answer on the
    // next line decides.
    Mostra(kAbaEmpresa);
    if (f.Alerta(kPerguntaIntegracao, platform::kAlertaAviso, true) == platform::kMrNo) resultado = false;
  }
  // A service product obliges the user to give a percentage. The test is for null, so an explicit
  // 0 is accepted.
  if (Aberto(ff_.cdsConfFastFood) && Numero(CampoFF("CFFD_PROD_ID_SERV_GARCOM")) > 0 &&
      CampoFF("CFFD_PORCENTAGEM_SERV_GARCOM").IsNull()) {
    f.Alerta("É necessário informar porcentagem para cobrança de serviço de garçom!", platform::kAlertaInformacao);
    return Mostra("&6.Tele-Atendimento", "Atendimento-Mesa", "edtPorcServGarc");
  }
  // Numbering: a note cannot be sent without its number and series.
  if (Aberto(dm_.cdsConfNfe) && dm_.cdsConfNfe.RowCount() > 0) {
    // The third-party integration shows its own copies of the fields.
    const std::string terceiros = Numero(dm_.cdsConfNfe.Get(0, "CNFE_TIPO_INTEGRACAO")) == 1 ? "Terceiros" : "";
    if (dm_.cdsConfNfe.Get(0, "CNFE_NUMERO_NOTA").IsNull()) {
      f.Alerta("O campo Nr.° Nota não pode ser vazio!", platform::kAlertaErro);
      // With the integration type at 1 the control becomes edtGenNfeTerceiros, otherwise
      // edtGenNfe; the same suffix is used for the series and the emitter controls.
      return Mostra("&8.NF-e", "&Geral", "edtGenNfe" + terceiros);
    }
    // Trimmed first, so a series made only of spaces counts as empty.
    if (platform::TrimSpace(db::FormatValue(dm_.cdsConfNfe.Get(0, "CNFE_SERIE_NOTA"))).empty()) {
      f.Alerta("O campo série não pode ser vazio!", platform::kAlertaErro);
      return Mostra("&8.NF-e", "&Geral", "edtSerieNfe" + terceiros);
    }
    // The emitter goes into every note: a number the authority refuses is
    // caught here, before anything is stored.
    if (const auto recusa = ValidaEmitente(dm_.cdsConfNfe, 0)) {
      // The refusal brings both its message and the base name of the control at fault.
      f.Alerta(recusa->mensagem, platform::kAlertaErro);
      return Mostra("&8.NF-e", "&Emitente", recusa->controle + terceiros);
    }
  }
  // The price table and margin checks below presuppose this option, so with it off the answer is
  // already settled.
  if (!Marcado("CSIS_CALCULA_MARGEM")) return resultado;
  const auto semTabela = [&](const char* mensagem) {
    f.Alerta(mensagem, platform::kAlertaErro);
    // The option is switched off along with the refusal. The next validation then ends before the
    // price table checks, and the user can save without first registering a table.
    SetCampo("CSIS_CALCULA_MARGEM", 0);
    return Mostra(kAbaEmpresa, "Produtos", "chkCalculaMargem");
  };
  // Asked before the default table so that the message fits the case: no table at all here, tables
  // but none marked as the system's one below.
  if (!TemTabelaPreco()) {
    return semTabela(
        "Não existe Tabela de Preços cadastrada no sistema!\r\r[Adm.Estoque->Tab.Preços] Por favor, cadastre uma "
        "Tabela de Preço e marque-a como Tabela de Preço do Sistema.");
  }
  if (TabelaPrecoPadrao().empty()) {
    return semTabela(
        "Não existe tabela de preço do sistema!\r\r[Adm.Estoque->Tab.Preços] Por favor, escolha uma das tabelas de "
        "preços cadastradas para ser a do sistema.");
  }
  const auto erro = ValidaMargens(Numero(Campo("CSIS_CALCULA_MARGEM_FINAL")), Numero(Campo("CSIS_CALCULA_MARGEM_MINIMO")),
                                  Numero(Campo("CSIS_CALCULA_MARGEM_ESPECIAL")),
                                  Numero(Campo("CSIS_CALCULA_MARGEM_ATACADO")));
  if (erro) {
    f.Alerta(erro->mensagem, platform::kAlertaErro);
    // Indexed by the foco of the refusal, so the order must follow that enumeration: final,
    // minimum, special, wholesale. A new enumerator needs a new entry here, or the index runs past
    // the end.
    static const char* const kFocos[] = {"edtMargemFinal", "edtMargemMinimo", "edtMargemEspecial", "edtMargemAtacado"};
    return Mostra(kAbaEmpresa, "Produtos", kFocos[static_cast<int>(erro->foco)]);
  }
  // The Omie discounts are checked whatever tab was shown: the row as edited
  // once the integration tab opened it, else the row as stored. Only company
  // 0 edits that row (the tab refuses Omie elsewhere), so only there can a
  // refusal of the stored row be mended.
  if (dm_.cdsOmie.IsOpen() || f.Emp_ID() == 0) {
    const std::optional<std::array<double, 5>> omie = DescontosOmie();
    // No row, or a row with the automatic percentage off, has nothing to check. Position 0 is that
    // mark and 1 to 4 are the discounts, as laid out in DescontosOmie.
    if (omie && (*omie)[0] == 1) {
      const auto erroOmie = ValidaPercentuaisOmie((*omie)[1], (*omie)[2], (*omie)[3], (*omie)[4]);
      if (erroOmie) {
        f.Alerta(erroOmie->mensagem, platform::kAlertaErro);
        static const char* const kFocos[] = {"edtOmiePerc_Final", "edtOmiePerc_Minimo", "edtOmiePerc_Especial",
                                             "edtOmiePerc_Atacado"};
        return Mostra("&9.Integração", "Omie", kFocos[static_cast<int>(erroOmie->foco)]);
      }
    }
  }
  return resultado;
}

std::optional<std::array<double, 5>> EditorConfSistema::DescontosOmie() {
  // The order is a contract with ValidaDados: the mark first, then the final, minimum, special and
  // wholesale discounts. The SELECT further down must list the same columns in the same order,
  // because its values are read by position.
  static const char* const kColunas[] = {"COOM_FLG_PERC_AUTO", "COOM_PERC_DESC_FINAL", "COOM_PERC_DESC_MINIMO",
                                         "COOM_PERC_DESC_ESPECIAL", "COOM_PERC_DESC_ATACADO"};
  std::array<double, 5> valores{};
  const db::DataSet& omie = dm_.cdsOmie;
  if (omie.IsOpen()) {
    // An open set without a row is final: the stored row is not consulted as a substitute.
    if (omie.RowCount() == 0) return std::nullopt;
    for (size_t i = 0; i < valores.size(); ++i) valores[i] = Numero(omie.Get(0, kColunas[i]));
    return valores;
  }
  // Set inside the lambda, whose own return only leaves the transaction body. It tells a missing
  // row apart from a row full of zeros.
  bool achou = false;
  Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT COOM_FLG_PERC_AUTO, COOM_PERC_DESC_FINAL, COOM_PERC_DESC_MINIMO, COOM_PERC_DESC_ESPECIAL, "
                    "COOM_PERC_DESC_ATACADO FROM CONF_OMIE WHERE COOM_CSIS_ID = :CSIS_ID AND "
                    "COOM_CSIS_EMPR_ID = :CSIS_EMPR_ID");
    s.Set("CSIS_ID", Campo("CSIS_ID"));
    s.Set("CSIS_EMPR_ID", EmpresaConf());
    s.Execute();
    if (!s.Fetch()) return;
    achou = true;
    for (size_t i = 0; i < valores.size(); ++i) valores[i] = Numero(s.Get(static_cast<int>(i)));
  });
  if (!achou) return std::nullopt;
  return valores;
}

// ---- Storing ---------------------------------------------------------------------------

void EditorConfSistema::SalvaDados(int passo) {
  // Gravar calls the steps in the order 1, 2, 3: preparation and PIX, then the main module, then
  // the second module. Any other number does nothing.
  if (passo == 1) {
    // The e-mail flags go into the NF-e row's INI text before anything is
    // stored; ApplyUpdates posts whatever is still being edited. The PIX
    // settings are written now, on their own.
    if (Aberto(dm_.cdsConfNfe)) Servidores::CarregaESalvaIniEmailConf(dm_.cdsConfNfe, 2);
    GravarConfiguracaoPix();
    return;
  }
  if (passo == 2) {
    for (db::DataSet* rotulo : dm_.RotulosOS()) {
      if (Aberto(*rotulo)) dm_.Grava(*rotulo);
    }
    db::DataSet& cds = dm_.cdsConf_Sistema;
    if (Aberto(cds)) {
      // Puts the alerts held in memory back into their column; this has to happen before the row
      // is stored on the next line.
      SetCampo("CSIS_ALERTA_BOLETO_WEBSERVICE", AlertaToString(alertas_));
      dm_.Grava(cds);
    }
    for (db::DataSet* flag : dm_.FlagsEditor()) {
      if (!Aberto(*flag)) continue;
      // Must come before the store: it turns an insert that would clash into an edit of the row
      // already there.
      AdotaFlagGravadoEntretanto(*flag);
      dm_.Grava(*flag);
    }
    for (db::DataSet* lista : dm_.ListasOS()) {
      // Lists without changes are passed over, so an empty list causes no store at all.
      if (Aberto(*lista) && lista->HasChanges()) dm_.Grava(*lista);
    }
    GravaOrdemServico();
    // The integration and NF-e rows are stored after the flags when their
    // tabs opened them.
    for (db::DataSet* ds :
         {&dm_.cdsConfNfe, &dm_.cdsOmie, &dm_.cdsSaibWeb, &dm_.cdsDeduzIcmsPis, &dm_.cdsConfDashboard}) {
      if (Aberto(*ds) && ds->HasChanges()) dm_.Grava(*ds);
    }
    if (Aberto(dm_.cdsFormasPgtoDias) && dm_.cdsFormasPgtoDias.HasChanges()) dm_.Grava(dm_.cdsFormasPgtoDias);
    return;
  }
  if (passo == 3) GravaTeleAtendimento();
}

void EditorConfSistema::AdotaFlagGravadoEntretanto(db::DataSet& flag) {
  // Only a row that is still a pending insert can clash; a row read from the database is stored as
  // it is.
  if (flag.RowCount() == 0 || flag.State(0) != db::RowState::kInserted) return;
  const db::Value empresa = flag.Get(0, "GENE_EMPR_ID");
  const int64_t tipo = flag.Get(0, "GENE_TGEN_ID").AsInteger();
  const int64_t id = flag.Get(0, "GENE_ID").AsInteger();
  const auto existe = ContaSql("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = :TIPO "
                               "AND GENE_ID = :ID",
                               {{"EMPR_ID", empresa}, {"TIPO", tipo}, {"ID", id}});
  // A count that cannot be read is taken as absent, and the insert then goes ahead.
  if (existe.value_or(0) == 0) return;
  // Inserting again would clash with the stored row at every OK.
  const bool ligado = Flag(flag);
  // The value the flag starts with in the editor, used to tell a choice of the user from an
  // untouched default. With default 0 and the flag ticked, the stored row is set to 1. With
  // default 1 and the flag still on, the two are equal and the stored value is kept, even if it is
  // 0.
  bool padrao = false;
  for (const FlagGenerica& f : FlagsGenerica()) {
    if (f.tipo == tipo && f.id == id) padrao = f.valorEditor == 1;
  }
  // Drops the pending insert and reads the stored row in its place. The wanted state was read
  // beforehand because it is lost here.
  flag.CancelUpdates();
  dm_.Abre(flag, {{"EMPR_ID", empresa}});
  if (ligado != padrao && flag.RowCount() > 0) SetFlag(flag, ligado);
}

bool EditorConfSistema::Gravar() {
  // Both modules' refusals count: a refused brand or delivery row keeps the
  // editor open with what was typed, as a refused settings row does.
  const int recusadasAntes = dm_.GravacoesRecusadas() + ff_.GravacoesRecusadas();
  // The generators first: a number refused stops the save before anything
  // of the settings is stored.
  if (!numeros_.Grava()) return false;
  // Comes before the three steps for the same reason as the numbers: its refusal stops the save
  // while the settings are still untouched.
  if (!GravaFormasPagto()) return false;
  SalvaDados(1);
  SalvaDados(2);
  SalvaDados(3);
  // The stores report refusals through counters, not through a result. Going from 2 to 3 means
  // that a row was refused in this save, even though earlier attempts had already left 2. Nothing
  // stored so far is undone here.
  if (dm_.GravacoesRecusadas() + ff_.GravacoesRecusadas() != recusadasAntes) return false;
  (void)Funcoes().TrabalhaCaixaEmpresarial();
  // "Atualizar Reg.": the Internet options follow the stored SSL type once
  // the NF-e row is stored.
  db::DataSet& nfe = dm_.cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0 && !nfe.HasChanges() && Numero(nfe.Get(0, "CNFE_REGEDIT")) == 1 &&
      Funcoes().Registro() != nullptr) {
    // A missing SSL type is passed on as 0.
    PrepararRegistro(*Funcoes().Registro(), static_cast<int64_t>(Numero(nfe.Get(0, "CNFE_SSL_TYPE"))));
  }
  return true;
}

void EditorConfSistema::Cancelar() {
  // Reverts pending edits in memory only. Sets opened directly on a module, such as the register
  // lists, are not in abertos_ and stay as they are.
  for (db::DataSet* ds : abertos_) ds->CancelUpdates();
  // The numbers and payment forms are not part of those sets, so they need their own reset.
  numeros_.Descarta();
  DescartaFormasPagto();
}

// ---- Registers ---------------------------------------------------------------------------

Cadastro& EditorConfSistema::CadastroDe(IdCadastro id) { return cadastros_[static_cast<size_t>(id)]; }

void EditorConfSistema::AbreLista(Cadastro& c) {
  // A filter left on the list from an earlier use would hide rows from the checks.
  c.lista->SetFilter({});
  db::Params params;
  if (c.porEmpresa) params.push_back({"EMPR_ID", EmpresaConf()});
  if (c.porUsuario) params.push_back({"USER_ID", Funcoes().Usr_ID()});
  dm_.Abre(*c.lista, params);
}

void EditorConfSistema::DesligaValidacao(IdCadastro id) {
  // Clears the duplicate rule alone; the CPF/CNPJ rule in colunaValida keeps its value.
  SetCampo(CadastroDe(id).colunaDuplicidade, 0);
}

// Checks one register for invalid CPF/CNPJ at the user's request. After the confirmation it ends
// in one of four ways: empty list, no divergence, the list of bad rows handed to OnMostraRelacao,
// or both rules switched off when the user declines to see them. Only the last one changes the
// settings row.
void EditorConfSistema::VerificarCpf(IdCadastro id) {
  TFuncoes& f = Funcoes();
  Cadastro& c = CadastroDe(id);
  if (f.Alerta(c.pergunta, platform::kAlertaAviso, true) != platform::kMrYes) return;
  // Whichever way the check ends, the wait message has to be taken down, and before the next alert
  // is shown. A new exit needs the same call.
  f.MSGAguarde("Aguarde...", true);
  try {
    AbreLista(c);
    if (c.lista->RowCount() == 0) {
      f.MSGAguarde("", false);
      f.Alerta(kMsgListaVazia, platform::kAlertaInformacao);
      return;
    }
    const std::vector<std::string> chaves = ChavesInvalidas(*c.lista, c.campoChave, c.campoCpf);
    f.MSGAguarde("", false);
    if (chaves.empty()) {
      f.Alerta(kMsgSemDivergencia, platform::kAlertaInformacao);
      return;
    }
    if (f.Alerta("Foram encontrados CPF/CNPJ inválidos, deseja visualiza-los para correção?", platform::kAlertaAviso,
                 true) == platform::kMrYes) {
      // The rules stay as ticked here, since the user is about to correct the records. The number
      // 1 marks the CPF/CNPJ check; VerificarDuplicidade passes 2.
      if (OnMostraRelacao) OnMostraRelacao(c, 1, chaves);
      return;
    }
    f.Alerta("Por constar CPF/CNPJ irregulares no sistema, não será possivel habilitar está função.\rVerifique as "
             "inconsistências existentes no sistema e tente novamente.",
             platform::kAlertaInformacao);
    SetCampo(c.colunaValida, 0);
    // The duplicate rule falls together with the CPF/CNPJ rule, as ValidaCPF_CNPJ only looks at it
    // when the other one is on.
    SetCampo(c.colunaDuplicidade, 0);
    // true says that the CPF/CNPJ rule was switched off too; VerificarDuplicidade passes false for
    // the duplicate rule alone.
    if (OnRegraDesligada) OnRegraDesligada(id, true);
  } catch (const std::exception& e) {
    // The exception may arrive while the wait message is still up, so it is closed before the
    // alert.
    f.MSGAguarde("", false);
    f.Alerta(kMsgErroVerificacao + std::string(e.what()) + "]", platform::kAlertaAviso);
  }
}

// Same course as VerificarCpf, but looking for repeated numbers. Declining to see the duplicates
// switches off the duplicate rule only.
void EditorConfSistema::VerificarDuplicidade(IdCadastro id) {
  TFuncoes& f = Funcoes();
  Cadastro& c = CadastroDe(id);
  if (f.Alerta("Confirma a verificação de duplicidade dos resgistros?\rEste processo poderá levar alguns minutos.",
               platform::kAlertaAviso, true) != platform::kMrYes) {
    return;
  }
  f.MSGAguarde("Aguarde...", true);
  try {
    AbreLista(c);
    if (c.lista->RowCount() == 0) {
      f.MSGAguarde("", false);
      f.Alerta(kMsgListaVazia, platform::kAlertaInformacao);
      return;
    }
    const std::vector<std::string> chaves =
        ChavesDuplicadas(*c.lista, c.campoChave, c.campoCpf, c.duplicidadeComPrimeiro);
    f.MSGAguarde("", false);
    if (chaves.empty()) {
      f.Alerta(kMsgSemDivergencia, platform::kAlertaInformacao);
      return;
    }
    if (f.Alerta("Foram encontrados registros duplicados, deseja visualiza-los para correção?", platform::kAlertaAviso,
                 true) == platform::kMrYes) {
      if (OnMostraRelacao) OnMostraRelacao(c, 2, chaves);
      return;
    }
    f.Alerta("Por constar registros irregulares no sistema, não será possivel habilitar está função.\rVerifique as "
             "inconsistências existentes no sistema e tente novamente.",
             platform::kAlertaInformacao);
    SetCampo(c.colunaDuplicidade, 0);
    if (OnRegraDesligada) OnRegraDesligada(id, false);
  } catch (const std::exception& e) {
    f.MSGAguarde("", false);
    f.Alerta(kMsgErroVerificacao + std::string(e.what()) + "]", platform::kAlertaAviso);
  }
}

// Goes through the registers and stops at the first one that breaks a rule ticked for it. On
// failure nome is left holding that register's name for the caller's message; on success it is
// empty.
bool EditorConfSistema::ValidaCPF_CNPJ(std::string& nome) {
  for (IdCadastro id : {IdCadastro::kClientes, IdCadastro::kFornecedores, IdCadastro::kVendedores,
                        IdCadastro::kEmpresas}) {
    Cadastro& c = CadastroDe(id);
    // Registers without the rule are neither opened nor read, which spares the cost of loading
    // whole lists at every save.
    if (!Marcado(c.colunaValida)) continue;
    nome = c.nome;
    AbreLista(c);
    if (!ChavesInvalidas(*c.lista, c.campoChave, c.campoCpf).empty()) return false;
    // Although the columns are called PERMITE_DUP, a 1 here makes duplicates a reason to refuse.
    // The rule depends on the CPF/CNPJ one: ticked alone, it is skipped by the test above.
    if (Marcado(c.colunaDuplicidade) && TemDuplicidade(*c.lista, c.campoCpf)) return false;
  }
  nome.clear();
  return true;
}

// ---- Company tab ---------------------------------------------------------------------------

std::optional<int64_t> EditorConfSistema::ContaSql(std::string_view sql, const db::Params& params) {
  std::vector<std::string> linhas;
  std::string erro;
  // A failed query and an empty answer both give nullopt, and the error text is dropped. Each
  // caller decides what that means: TemEstoqueNegativo takes it as none,
  // TemProdutosEmOutrasEmpresas as some.
  if (!Funcoes().SelectSQL(sql, params, linhas, erro, "") || linhas.empty()) return std::nullopt;
  return ComoInteiro(linhas.front());
}

bool EditorConfSistema::TemEstoqueNegativo() {
  // Adds two counts for the company logged in, both limited to active products: stock kept per
  // product and stock kept per grid item. Current and available quantities both count, so 3 rows
  // in one table and 2 in the other give 5. RDB$DATABASE is Firebird's one-row system table, which
  // makes the outer SELECT return a single sum.
  const auto soma = ContaSql(
      "SELECT (SELECT COUNT(*) FROM KARDEX K INNER JOIN PRODUTOS P ON P.PROD_ID = K.KARD_PROD_ID "
      "AND P.PROD_EMPR_ID = K.KARD_PROD_EMPR_ID WHERE K.KARD_EMPR_ID = :EMPR_ID AND P.PROD_FLG_ATIVO = 1 "
      "AND (K.KARD_ESTOQUE_ATUAL < 0 OR K.KARD_ESTOQUE_DISP < 0)) + "
      "(SELECT COUNT(*) FROM KARDEX_GRADE G INNER JOIN PRODUTO_GRADE PG ON PG.PROG_ID = G.KGRD_PROG_ID "
      "AND PG.PROG_PROD_EMPR_ID = G.KGRD_PROG_EMPR_ID INNER JOIN PRODUTOS P ON P.PROD_ID = PG.PROG_PROD_ID "
      "AND P.PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID WHERE G.KGRD_EMPR_ID = :EMPR_ID AND P.PROD_FLG_ATIVO = 1 "
      "AND (G.KGRD_QTDE_ATUAL < 0 OR G.KGRD_QTDE_DISP < 0)) FROM RDB$DATABASE",
      {{"EMPR_ID", Funcoes().Emp_ID()}});
  return soma.value_or(0) != 0;
}

bool EditorConfSistema::PodeDesligarEstoqueNegativo() {
  if (!TemEstoqueNegativo()) return true;
  Funcoes().Alerta(
      "NÃO é possível DESATIVAR a função de Estoque Negativo.\r\rAlgum(ns) produto(s) esta(ão) com estoque negativo.",
      platform::kAlertaErro);
  return false;
}

// Products outside company 0 block a change of the integration, and so do rows in the accessory
// tables.
bool EditorConfSistema::TemProdutosEmOutrasEmpresas() {
  const auto produtos = ContaSql("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_EMPR_ID <> 0", {});
  // A count that cannot be read counts as products existing.
  return !produtos || *produtos > 0 || TemTabelasAcessoriasProdutosEmOutrasEmpresas();
}

bool EditorConfSistema::TemTabelasAcessoriasProdutosEmOutrasEmpresas() {
  // Among these types, 503 is the one used for product groups and 514 the one used for price
  // tables elsewhere in this code.
  const auto tabelas = ContaSql(
      "SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID IN (503, 522, 523, 514) AND GENE_EMPR_ID <> 0", {});
  // As with the products, an unreadable count is taken as rows existing, so the change stays
  // blocked.
  return !tabelas || *tabelas > 0;
}

bool EditorConfSistema::PodeMudarIntegracao(bool ligar) {
  if (!TemProdutosEmOutrasEmpresas() && !TemTabelasAcessoriasProdutosEmOutrasEmpresas()) return true;
  // Both directions are refused under the same condition; ligar only chooses the wording.
  Funcoes().Alerta(ligar ? "NÃO é possível ativar a Integração de Produtos, já existem produtos cadastrados em "
                           "outras empresas."
                         : "NÃO será possível DESATIVAR a Integração de Produtos, já existem produtos cadastrados em "
                           "outras empresas.",
                   platform::kAlertaErro);
  return false;
}

bool EditorConfSistema::PodeMudarCaixaEmpresarial(bool novo) {
  TFuncoes& f = Funcoes();
  // Going back to the value in force needs no check and no notice.
  if (novo == f.Caixa_Empr()) return true;
  std::vector<std::string> linhas;
  std::string erro;
  // Cash registers of this company with state 1, which the message below presents as open, each
  // shown by the user who opened it.
  if (!f.SelectSQL("SELECT U.USER_ID || ' - ' || U.USER_NOME_COMPLETO NOME_USUARIO FROM CAIXA C "
                   "INNER JOIN USUARIO U ON U.USER_ID = C.CAIX_USER_ID_ABERTURA "
                   "WHERE C.CAIX_EMPR_ID = :EMPR_ID AND C.CAIX_ESTADO = 1",
                   {{"EMPR_ID", f.Emp_ID()}}, linhas, erro, "")) {
    // Without an answer it is unknown whether a register is open, so the change is not allowed
    // through.
    throw std::runtime_error(erro);
  }
  if (linhas.empty()) {
    // Allowed, but the user is told to restart the system on every computer.
    f.Alerta("É necessario reiniar o sistema em todos os computadores!", platform::kAlertaInformacao);
    return true;
  }
  std::string mensagem = "Feche o(s) caixa(s) em aberto antes de mudar essa opção\r    Caixa(s):";
  for (const auto& linha : linhas) mensagem += "\r  " + linha;
  f.Alerta(mensagem, platform::kAlertaAviso);
  return false;
}

std::optional<std::string> EditorConfSistema::Busca(db::DataSet& ds, std::string_view campos,
                                                    std::string_view condicao) {
  const std::string linha = Funcoes().Busca_Registro(ds, campos, condicao);
  // Turns the empty answer into nullopt, so that AplicaEscolha can tell a pick from no pick.
  if (linha.empty()) return std::nullopt;
  return linha;
}

// Spreads a picked row over the columns of the settings row, pairing them by position. The columns
// must therefore be given in the same order as the fields passed to Busca. Without a pick all of
// them are cleared, so a key never stays behind beside a blank name.
void EditorConfSistema::AplicaEscolha(const std::vector<std::string>& colunas, const std::optional<std::string>& linha) {
  for (size_t i = 0; i < colunas.size(); ++i) {
    if (!linha) {
      SetCampo(colunas[i], db::Value());
      continue;
    }
    // Whole from the pick: a name holding ";" shifts nothing.
    const std::string valor = Funcoes().ColunaBuscada(*linha, static_cast<int>(i + 1));
    // The prefix separates the stored keys, written as integers, from the display names, written
    // as text. A pick of 12, 1 and a name fills CSIS_VEND_ID with 12, CSIS_VEND_EMPR_ID with 1 and
    // VEND_NOME with the name. A key that is not purely digits becomes null.
    if (colunas[i].rfind("CSIS_", 0) == 0) {
      SetCampo(colunas[i], SoDigitos(valor) ? db::Value(std::stoll(valor)) : db::Value());
    } else {
      SetCampo(colunas[i], valor.empty() ? db::Value() : db::Value(valor));
    }
  }
}

void EditorConfSistema::EscolheCliente() {
  // While the integration is active the default customer is chosen on its tab, so both choosing
  // and typing stop here and leave the row untouched.
  if (OmieAtivo()) {
    Funcoes().Alerta("O Cliente Padrão para venda deve ser selecionado na aba Integração -> Omie quando esta estiver "
                     "ativa.",
                     platform::kAlertaErro);
    return;
  }
  AplicaEscolha({"CSIS_CLIE_ID", "CSIS_CLIE_EMPR_ID", "CLIE_RAZAO_SOCIAL"},
                Busca(dm_.cdsPesq_Cliente, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", ""));
}

void EditorConfSistema::DigitouCliente(std::string_view codigo) {
  if (OmieAtivo()) {
    Funcoes().Alerta("O Cliente Padrão para venda deve ser selecionado na aba Integração -> Omie quando esta estiver "
                     "ativa.",
                     platform::kAlertaErro);
    return;
  }
  std::optional<std::string> linha;
  // Anything but digits skips the search and leaves linha empty, which clears the customer columns
  // below.
  if (SoDigitos(codigo)) {
    linha = Busca(dm_.cdsPesq_Cliente, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "(CLIE_ID=" + std::string(codigo) + ")");
  }
  AplicaEscolha({"CSIS_CLIE_ID", "CSIS_CLIE_EMPR_ID", "CLIE_RAZAO_SOCIAL"}, linha);
}

// Finds this workstation's row in the terminal settings and leaves it in editing for
// GravaServidorAtualizacao. Only one workstation may be the update server, so a row marked as
// server for other hardware ends the search with an alert. nullopt also results, without an alert,
// when this terminal has no row.
std::optional<size_t> EditorConfSistema::LinhaServidorAtualizacao() {
  TFuncoes& f = Funcoes();
  db::DataSet& ds = dm_.cdsTerminalConf;
  dm_.Abre(ds);
  if (std::find(abertos_.begin(), abertos_.end(), &ds) == abertos_.end()) abertos_.push_back(&ds);
  const std::string hardware = TFuncoes::Crypt("D", f.HardwareIdCifrado());
  for (size_t row = 0; row < ds.RowCount(); ++row) {
    if (Numero(ds.Get(row, "TRCF_FLAG_SERVIDOR")) != 1) continue;
    // Both ids pass through the same Crypt call, so plain values are compared rather than their
    // stored forms.
    if (TFuncoes::Crypt("D", db::FormatValue(ds.Get(row, "TERM_HARDWARE"))) != hardware) {
      f.Alerta("Já existe um servidor cadastro desative esse servidor para continuar.", platform::kAlertaInformacao);
      return std::nullopt;
    }
    // The marked row belongs to this workstation, so there is nothing to refuse.
    break;
  }
  const int32_t terminal = dm_.RetornaIdTerminal(hardware);
  const auto linha = ds.Locate("TRCF_TERM_ID", {terminal});
  if (!linha) return std::nullopt;
  ds.Edit(*linha);
  return linha;
}

// Expects the row index that LinhaServidorAtualizacao returned, with the row still in editing. The
// change is stored at once, apart from Gravar, so Cancelar does not take it back.
void EditorConfSistema::GravaServidorAtualizacao(size_t linha, std::string_view valor) {
  db::DataSet& ds = dm_.cdsTerminalConf;
  // A value that is not purely digits is stored as null.
  ds.Set(linha, "TRCF_FLAG_SERVIDOR", SoDigitos(valor) ? db::Value(std::stoll(std::string(valor))) : db::Value());
  // A workstation that stops being the server keeps no server folder.
  if (valor == "0") ds.Set(linha, "TRCF_DIR_SERVIDOR", db::Value());
  ds.Post(linha);
  dm_.Grava(ds);
}

// ---- Products tab ---------------------------------------------------------------------------

bool EditorConfSistema::TemTabelaPreco() {
  return ContaSql("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = 514",
                  {{"EMPR_ID", Funcoes().Emp_ID()}})
             .value_or(0) > 0;
}

std::string EditorConfSistema::TabelaPrecoPadrao() {
  std::vector<std::string> linhas;
  std::string erro;
  if (!Funcoes().SelectSQL("SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = :EMPR_ID AND GENE_TGEN_ID = 514 "
                           "AND GENE_NUMBER1 = 1",
                           {{"EMPR_ID", Funcoes().Emp_ID()}}, linhas, erro, "") ||
      linhas.empty()) {
    // A failed query and no marked table look the same to the caller; ValidaDados refuses in both
    // cases.
    return {};
  }
  return linhas.front();
}

bool EditorConfSistema::AtualizarMargem(bool todos, double final, double minimo, double especial, double atacado) {
  TFuncoes& f = Funcoes();
  if (f.Alerta("A T E N Ç Ã O !!!\r\rEsta ação irá modificar a margem de lucro dos produtos já cadastrados. Este "
               "procedimento é IRREVERSÍVEL.\rDeseja continuar?",
               platform::kAlertaAviso, true) != platform::kMrYes) {
    return false;
  }
  const std::pair<const char*, double> margens[] = {{"prod_margem_final", final},
                                                    {"prod_margem_minimo", minimo},
                                                    {"prod_margem_especial", especial},
                                                    {"prod_margem_atacado", atacado}};
  // With product integration on, the products are kept under company 0.
  const int32_t empresa = f.GetIntegracao() ? 0 : f.Emp_ID();
  try {
    // Value and company are bound, and the four updates share one
    // transaction of their own: all of them or none.
    db::Transaction t(*f.Conexao());
    for (const auto& [coluna, valor] : margens) {
      // A column name cannot be a bound parameter; the names joined here come only from the fixed
      // table above.
      std::string sql = std::string("update produtos set ") + coluna + " = :VALOR where prod_empr_id = :EMPR_ID";
      if (!todos) sql += std::string(" and ((") + coluna + " is null) or (" + coluna + " = 0))";
      db::Statement st(t, sql);
      // Rounds to four decimals: 12.34567 becomes 123456.7, then 123457, and is stored as 12.3457.
      st.Set("VALOR", std::round(valor * 10000.0) / 10000.0);
      st.Set("EMPR_ID", empresa);
      st.Execute();
    }
    t.Commit();
  } catch (const std::exception& e) {
    f.Alerta("Erro na atualização da margem de lucro.\r" + std::string(e.what()), platform::kAlertaErro);
    return false;
  }
  f.Alerta("Atualização efetuada com sucesso!", platform::kAlertaAviso);
  return true;
}

// ---- Product defaults ----------------------------------------------------------------------

db::DataSet& EditorConfSistema::ListaPadrao(PadraoProduto padrao, bool digitado) {
  // Opens the list that belongs to a default and returns it. It is read again at each call, so
  // newly registered entries are found.
  TFuncoes& f = Funcoes();
  const int32_t integrada = f.GetIntegracao() ? 0 : f.Emp_ID();
  switch (padrao) {
    case PadraoProduto::kGrupo: dm_.Abre(dm_.cdsGene_Grupo, {{"EMPR_ID", integrada}}); return dm_.cdsGene_Grupo;
    case PadraoProduto::kMarca:
      dm_.Abre(dm_.cdsGene_MarcaProd, {{"EMPR_ID", integrada}});
      return dm_.cdsGene_MarcaProd;
    case PadraoProduto::kModelo:
      dm_.Abre(dm_.cdsGene_ModeloProd, {{"EMPR_ID", integrada}});
      return dm_.cdsGene_ModeloProd;
    // Rates and product types are read from company 0 whether or not the products are integrated.
    case PadraoProduto::kAliquota: dm_.Abre(dm_.cdsGene_Aliquota, {{"EMPR_ID", 0}}); return dm_.cdsGene_Aliquota;
    case PadraoProduto::kTipo: dm_.Abre(dm_.cdsGene_TipoProd, {{"EMPR_ID", 0}}); return dm_.cdsGene_TipoProd;
    // Leaves the switch because its list also needs the tax regime worked out below.
    case PadraoProduto::kGrupoFiscal: break;
  }
  // Fiscal groups of the tax regime of the NF-e settings being edited: a
  // company being set up has no stored NF-e row yet, and a regime changed in
  // this editing already counts.
  int64_t regime = 0;
  const db::DataSet& nfe = dm_.cdsConfNfe;
  if (nfe.IsOpen() && nfe.RowCount() > 0) {
    regime = static_cast<int64_t>(Numero(nfe.Get(0, "CNFE_REGIME_TRIBUTARIO")));
  } else {
    std::vector<std::string> linhas;
    std::string erro;
    (void)f.SelectSQL("SELECT CNFE_REGIME_TRIBUTARIO FROM CONF_NFE WHERE CNFE_CSIS_EMPR_ID = :EMPR_ID",
                      {{"EMPR_ID", EmpresaConf()}}, linhas, erro, "");
    // Without a stored row the regime is 0.
    regime = linhas.empty() ? 0 : ComoInteiro(linhas.front());
  }
  // A typed code is looked up under company 0 when products are integrated, while the open search
  // uses the company logged in. Without integration the two are the same.
  dm_.Abre(dm_.cdsPesq_Grp_Fiscal, {{"EMPR_ID", digitado ? integrada : f.Emp_ID()}, {"TRIBUTACAO", regime}});
  return dm_.cdsPesq_Grp_Fiscal;
}

namespace {
// Describes how one product default is searched and where its pick goes, so that AplicaPadrao can
// serve all kinds with the same code.
struct DescricaoPadrao {
  const char* sufixo;  // of the CSIS_PROD_GENE_* triple; "" for the fiscal group
  // Column of the settings row that shows the name of the pick.
  const char* mostrado;
  // Fields asked of the search; AplicaPadrao reads them by position, so changing their order means
  // changing its column numbers.
  const char* campos;
  int tipo;            // GENERICA type, 0 when the picked row gives it
};
const DescricaoPadrao& Descreve(EditorConfSistema::PadraoProduto padrao) {
  // Indexed by the value of PadraoProduto, so the rows must keep the order of that enumeration.
  static const DescricaoPadrao tabela[] = {
      {"GRUPO", "GRUPO", "GENE_ID;GENE_DESCR", 503},
      {"MARCA", "MARCA", "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", 0},
      {"MODELO", "MODELO", "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", 0},
      {"ALQ_ECF", "ALIQUOTA", "GENE_ID;GENE_DESCR", 5},
      {"TP_PROD", "TIPO", "GENE_ID;GENE_DESCR", 4},
      {"", "GRFC_DESCRICAO", "GRFC_ID;GRFC_EMPR_ID;GRFC_DESCRICAO", 0},
  };
  return tabela[static_cast<int>(padrao)];
}
}  // namespace

void EditorConfSistema::AplicaPadrao(PadraoProduto padrao, const std::optional<std::string>& linha) {
  const DescricaoPadrao& d = Descreve(padrao);
  // Columns count from 1; without a pick each one reads as empty text, which the two converters
  // below turn into null.
  const auto coluna = [&](int n) { return linha ? Funcoes().ColunaBuscada(*linha, n) : std::string(); };
  const auto inteiro = [](const std::string& v) { return SoDigitos(v) ? db::Value(std::stoll(v)) : db::Value(); };
  const auto texto = [](const std::string& v) { return v.empty() ? db::Value() : db::Value(v); };
  // The fiscal group has its own key of id and company instead of the three GENE columns, and
  // clears itself through the empty columns when there is no pick.
  if (padrao == PadraoProduto::kGrupoFiscal) {
    SetCampo("CSIS_PROD_GRFC_ID", inteiro(coluna(1)));
    SetCampo("CSIS_PROD_GRFC_EMPR_ID", inteiro(coluna(2)));
    SetCampo(d.mostrado, texto(coluna(3)));
    return;
  }
  const std::string sufixo = d.sufixo;
  if (!linha) {
    // The three parts of the key are cleared together with the name, so no partial key remains.
    for (const char* parte : {"EMPR_ID_", "TGEN_ID_", "ID_"}) SetCampo("CSIS_PROD_GENE_" + std::string(parte) + sufixo, {});
    SetCampo(d.mostrado, {});
    return;
  }
  // Type 0 in the table marks the kinds whose pick brings its own company and type, which makes it
  // four columns long.
  const bool quatroColunas = d.tipo == 0;
  int64_t empresa = 0;
  // A group belongs to the company logged in, or to 0 when integrated. Rates and types keep the 0
  // from above, which is the company ListaPadrao reads them from.
  if (padrao == PadraoProduto::kGrupo) empresa = Funcoes().GetIntegracao() ? 0 : Funcoes().Emp_ID();
  // A brand or model takes the company of the picked row, unless integration puts it under 0.
  if (quatroColunas) empresa = Funcoes().GetIntegracao() ? 0 : ComoInteiro(coluna(1));
  SetCampo("CSIS_PROD_GENE_EMPR_ID_" + sufixo, empresa);
  SetCampo("CSIS_PROD_GENE_TGEN_ID_" + sufixo, quatroColunas ? inteiro(coluna(2)) : db::Value(d.tipo));
  // A brand pick is company, type, id and name, so the id is column 3 and the name column 4. A
  // group pick is id and name, hence 1 and 2.
  SetCampo("CSIS_PROD_GENE_ID_" + sufixo, inteiro(coluna(quatroColunas ? 3 : 1)));
  SetCampo(d.mostrado, texto(coluna(quatroColunas ? 4 : 2)));
}

void EditorConfSistema::EscolhePadrao(PadraoProduto padrao) {
  db::DataSet& lista = ListaPadrao(padrao, false);
  AplicaPadrao(padrao, Busca(lista, Descreve(padrao).campos, ""));
}

void EditorConfSistema::DigitouPadrao(PadraoProduto padrao, std::string_view codigo) {
  std::optional<std::string> linha;
  // Other text leaves linha empty without opening the list, and AplicaPadrao then clears the
  // default.
  if (SoDigitos(codigo)) {
    const std::string c(codigo);
    const std::string filtro = padrao == PadraoProduto::kGrupoFiscal ? "GRFC_ID = " + c
                               : padrao == PadraoProduto::kAliquota  ? "(GENE_ID =" + c + ")"
                                                                     : "(GENE_ID=" + c + ")";
    db::DataSet& lista = ListaPadrao(padrao, true);
    linha = Busca(lista, Descreve(padrao).campos, filtro);
  }
  AplicaPadrao(padrao, linha);
}

void EditorConfSistema::AbreCadastroPadrao(PadraoProduto padrao) {
  // Each pair is the permission to check and the routine to run, in the order of PadraoProduto.
  const std::pair<int, const char*> rotinas[] = {{342, "345"}, {422, "430"}, {423, "431"}, {899, "642"}};
  const auto indice = static_cast<size_t>(padrao);
  // The kinds after the fourth have no register to open, so the call does nothing for them.
  if (indice >= std::size(rotinas)) return;
  if (!Funcoes().BuscaPermissaoUsuario(rotinas[indice].first)) return;
  Funcoes().ExecutaRotina(rotinas[indice].second, "", "", true, "1000");
}

void EditorConfSistema::AbreCadastroCliente() {
  Funcoes().ExecutaRotina("96", "", "", true, "1000");
  // Prepared again so that the next search reads the customers as they are after the register was
  // used.
  dm_.Prepara(dm_.cdsPesq_Cliente, {{"EMPR_ID", EmpresaConf()}});
}

void EditorConfSistema::AbreCadastroVendedor() {
  Funcoes().ExecutaRotina("97", "", "", true, "1000");
  // The sellers are opened at once, not just prepared, as in ReOpenClientDataSet.
  dm_.Abre(dm_.cdsPesq_Vendedor, {{"EMPR_ID", EmpresaConf()}});
}

void EditorConfSistema::AbreCadastroOperacao() {
  Funcoes().ExecutaRotina("1477", "", "", true, "1000");
  dm_.Abre(dm_.cdsPesq_Op_Fat, {{"EMPR_ID", EmpresaConf()}});
}

// As the integration tab shows it: an app key or a secret in the settings
// row's Omie row (the one being edited once that tab opened it).
bool EditorConfSistema::OmieAtivo() {
  const db::DataSet& omie = dm_.cdsOmie;
  // A blank key may be null or empty text; neither counts as filled in.
  const auto preenchido = [](const db::Value& v) { return !v.IsNull() && !db::FormatValue(v).empty(); };
  // The open row wins even if not yet stored, so a key just typed already counts. If the set is
  // closed or has no row, the stored one is read instead.
  if (omie.IsOpen() && omie.RowCount() > 0) {
    return preenchido(omie.Get(0, "COOM_APP_KEY")) || preenchido(omie.Get(0, "COOM_SECRET_KEY"));
  }
  bool ativo = false;
  Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT COOM_APP_KEY, COOM_SECRET_KEY FROM CONF_OMIE WHERE COOM_CSIS_ID = :CSIS_ID AND "
                    "COOM_CSIS_EMPR_ID = :CSIS_EMPR_ID");
    s.Set("CSIS_ID", Campo("CSIS_ID"));
    s.Set("CSIS_EMPR_ID", EmpresaConf());
    s.Execute();
    while (!ativo && s.Fetch()) ativo = preenchido(s.Get(0)) || preenchido(s.Get(1));
  });
  return ativo;
}

// ---- Billing tab -------------------------------------------------------------------------------

void EditorConfSistema::EscolheVendedor() {
  AplicaEscolha({"CSIS_VEND_ID", "CSIS_VEND_EMPR_ID", "VEND_NOME"},
                Busca(dm_.cdsPesq_Vendedor, "VEND_ID;VEND_EMPR_ID;VEND_NOME", ""));
}

void EditorConfSistema::DigitouVendedor(std::string_view codigo) {
  std::optional<std::string> linha;
  if (SoDigitos(codigo)) {
    linha = Busca(dm_.cdsPesq_Vendedor, "VEND_ID;VEND_EMPR_ID;VEND_NOME", "(VEND_ID=" + std::string(codigo) + ")");
  }
  AplicaEscolha({"CSIS_VEND_ID", "CSIS_VEND_EMPR_ID", "VEND_NOME"}, linha);
}

namespace {
// The default operation exists twice, for the PDV and for the rest, each with its own key and name
// columns. Both lists follow the order id, company, description used in the searches.
std::vector<std::string> ColunasOperacao(bool pdv) {
  if (pdv) return {"CSIS_OPFT_ID_PADRA_PDV", "CSIS_OPFT_EMPR_ID_PADRA_PDV", "OPFT_DESCRICAO_1"};
  return {"CSIS_OPFT_ID_PADRA", "CSIS_OPFT_EMPR_ID_PADRA", "OPFT_DESCRICAO"};
}
}  // namespace

void EditorConfSistema::EscolheOperacao(bool pdv) {
  AplicaEscolha(ColunasOperacao(pdv), Busca(dm_.cdsPesq_Op_Fat, "OPFT_ID;OPFT_EMPR_ID;OPFT_DESCRICAO", ""));
}

void EditorConfSistema::DigitouOperacao(bool pdv, std::string_view codigo) {
  // An empty code keeps the stored operation.
  if (codigo.empty()) return;
  std::optional<std::string> linha;
  // A code that is not empty but not purely digits clears the operation, unlike the empty one
  // above.
  if (SoDigitos(codigo)) {
    linha = Busca(dm_.cdsPesq_Op_Fat, "OPFT_ID;OPFT_EMPR_ID;OPFT_DESCRICAO", "OPFT_ID = " + std::string(codigo));
  }
  AplicaEscolha(ColunasOperacao(pdv), linha);
}

void EditorConfSistema::EscolheImpressora() {
  // Printers are not among the sets opened with the form, so they are read at each choice, for the
  // company logged in.
  dm_.Abre(dm_.cdsImpressoras, {{"EMPR_ID", Funcoes().Emp_ID()}});
  AplicaEscolha({"CSIS_CFIM_ID_IMP_PADRA_PED", "CSIS_CFIM_EMPR_ID_IMP_PADRA_PED", "CFIM_NOME"},
                Busca(dm_.cdsImpressoras, "CFIM_ID;CFIM_EMPR_ID;CFIM_NOME", ""));
}

void EditorConfSistema::DigitouImpressora(std::string_view codigo) {
  // Like the operation, an empty code keeps the stored printer; leaving here also spares the
  // query.
  if (codigo.empty()) return;
  dm_.Abre(dm_.cdsImpressoras, {{"EMPR_ID", Funcoes().Emp_ID()}});
  std::optional<std::string> linha;
  if (SoDigitos(codigo)) {
    linha = Busca(dm_.cdsImpressoras, "CFIM_ID;CFIM_EMPR_ID;CFIM_NOME", "CFIM_ID = " + std::string(codigo));
  }
  AplicaEscolha({"CSIS_CFIM_ID_IMP_PADRA_PED", "CSIS_CFIM_EMPR_ID_IMP_PADRA_PED", "CFIM_NOME"}, linha);
}

void EditorConfSistema::MensagemDaruma() {
  TFuncoes& f = Funcoes();
  try {
    platform::Registry* registro = f.Registro();
    // A missing registry object and a key that does not open are treated alike.
    if (registro == nullptr || !registro->OpenKey(platform::RegistryRoot::kLocalMachine, "SOFTWARE\\Daruma\\ecf\\",
                                                  false)) {
      // Thrown only to reach the handler below, which shows its own fixed message and not this
      // text.
      throw std::runtime_error("chave não encontrada");
    }
    registro->WriteString("AplMensagem1", "Varejon - Automação Comercial");
    registro->WriteString("AplMensagem2", kEnderecoWeb);
    registro->CloseKey();
    f.Alerta("Impressora configurada com sucesso.", platform::kAlertaInformacao);
  } catch (const std::exception&) {
    f.Alerta("Impressora desligada ou não localizada, verifique as configurações da impressora antes de continuar.",
             platform::kAlertaInformacao);
  }
}

}  // namespace packages::configuracoes
