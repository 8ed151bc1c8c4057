// The delivery and table-service tab of the settings editor: the delivery
// row, its add-on and print groups, the printers of groups and modes, the
// default neighbourhood and the waiter's service.
#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

constexpr char kMsgBairro[] = "É necessário informar um bairro padrão para Fast Food.";

// A closed set counts as having no group, and so does a list whose rows all have a null group,
// such as one holding just the blank row that NovoAdicional appends.
bool TemGrupo(const db::DataSet& ds, std::string_view coluna) {
  if (!ds.IsOpen()) return false;
  for (size_t row = 0; row < ds.RowCount(); ++row) {
    if (!ds.Get(row, coluna).IsNull()) return true;
  }
  return false;
}

// Compares the formatted text of the value and returns the first match. The result is a row index,
// so a caller deletes blank rows before asking for it, not after.
std::optional<size_t> LinhaDoGrupo(const db::DataSet& ds, std::string_view coluna, std::string_view codigo) {
  for (size_t row = 0; row < ds.RowCount(); ++row) {
    if (db::FormatValue(ds.Get(row, coluna)) == codigo) return row;
  }
  return std::nullopt;
}

// Whole from the search: a name holding ";" shifts nothing.
std::string Coluna(const TFuncoes& funcoes, const std::optional<std::string>& linha, int n) {
  // Columns count from 1, in the order of the field list given to Busca. A missing row gives an
  // empty text, which InteiroOuNulo and TextoOuNulo turn into null, so the same assignments fill
  // the fields or clear them.
  return linha ? funcoes.ColunaBuscada(*linha, n) : std::string();
}

}  // namespace

void EditorConfSistema::DescartaLinhaVazia(db::DataSet& ds, std::string_view colunaGrupo) {
  // Runs from the last row to the first so that a deletion can't move a row still to be visited;
  // with no rows the loop ends before an index is used. Only inserted rows qualify, so a stored
  // row stays even if its group is null.
  for (size_t row = ds.RowCount(); row-- > 0;) {
    if (ds.State(row) == db::RowState::kInserted && ds.Get(row, colunaGrupo).IsNull()) ds.Delete(row);
  }
}

// Reads row 0, the row the tab's other methods edit. A closed or empty set gives a null value,
// which lets callers test a field without checking the set first.
db::Value EditorConfSistema::CampoFF(std::string_view coluna) const {
  const db::DataSet& ds = ff_.cdsConfFastFood;
  if (!ds.IsOpen() || ds.RowCount() == 0) return {};
  return ds.Get(0, coluna);
}

// Unlike CampoFF this has no guard: the set must be open and hold a row 0.
void EditorConfSistema::SetCampoFF(std::string_view coluna, db::Value valor) {
  db::DataSet& ds = ff_.cdsConfFastFood;
  ds.Set(ds.Edit(0), coluna, std::move(valor));
}

// Both sets have the same CTFF_ columns, which is what lets the methods below serve delivery and
// table service with one body and a flag.
db::DataSet& EditorConfSistema::Grupos(bool mesa) const {
  return mesa ? ff_.cdsGruposImpressaoMesa : ff_.cdsGruposImpressao;
}

void EditorConfSistema::AbreTeleAtendimento() {
  const int64_t empresa = EmpresaConf();
  ff_.SetLinhaConf(Campo("CSIS_ID").IsNull() ? 0 : Campo("CSIS_ID").AsInteger(), empresa);
  const db::Params linhaConf = {{"EMPR_ID", empresa}, {"CSIS_ID", Campo("CSIS_ID")}};
  AbreFf(ff_.cdsConfFastFood, linhaConf, true);
  AbreFf(ff_.cdsConfBandeiras, linhaConf, true);
  // Built only now because CFFD_ID is read from the configuration row opened above; taken earlier
  // it would be null or belong to the row held before, and the lists would open for the wrong
  // owner.
  const db::Params dono = {{"EMPR_ID", empresa}, {"CSIS_ID", Campo("CSIS_ID")}, {"CFFD_ID", CampoFF("CFFD_ID")}};
  AbreFf(ff_.cdsAdicionais, dono, true);
  AbreFf(ff_.cdsGruposImpressao, dono, true);
  AbrirImpressoras();
  AbreFf(ff_.cdsPesqGrupo, {{"EMPR_ID", empresa}}, false);
  AbreFf(ff_.cdsPesqBairro, {{"EMPR_ID", empresa}}, false);
  AbreFf(ff_.cdsGruposImpressaoMesa, dono, true);
}

// True means that an add-on group or a delivery print group is filled in, not that the tab is
// valid. Table-service groups don't count here, just as NovoGrupo asks for no neighbourhood at the
// tables.
bool EditorConfSistema::ValidaFastFood() {
  return TemGrupo(ff_.cdsAdicionais, "FTFD_GENE_ID_GRUPO") || TemGrupo(ff_.cdsGruposImpressao, "CTFF_GENE_ID_CAT");
}

void EditorConfSistema::GravaTeleAtendimento() {
  db::DataSet& ff = ff_.cdsConfFastFood;
  // Goes before the lists because they are opened by this row's CFFD_ID and depend on it.
  if (Aberto(ff) && ff.HasChanges()) ff_.Grava(ff);
  const std::pair<db::DataSet*, const char*> listas[] = {{&ff_.cdsAdicionais, "FTFD_GENE_ID_GRUPO"},
                                                         {&ff_.cdsGruposImpressao, "CTFF_GENE_ID_CAT"},
                                                         {&ff_.cdsGruposImpressaoMesa, "CTFF_GENE_ID_CAT"}};
  for (const auto& [ds, grupo] : listas) {
    if (!Aberto(*ds)) continue;
    // Must precede the test for changes, so that a blank row left by opening or by a "+" never
    // reaches Grava.
    DescartaLinhaVazia(*ds, grupo);
    if (ds->HasChanges()) ff_.Grava(*ds);
  }
  if (Aberto(ff_.cdsConfBandeiras) && ff_.cdsConfBandeiras.HasChanges()) ff_.Grava(ff_.cdsConfBandeiras);
}

// ---- Default neighbourhood -------------------------------------------------------------

void EditorConfSistema::LocalizaBairro(const std::optional<std::string>& linha) {
  db::DataSet& ds = ff_.cdsConfFastFood;
  const size_t row = ds.Edit(0);
  if (!linha) {
    // Without a row everything becomes null except the fee, which is the text "0": an unknown code
    // leaves code, name, city and state empty beside a fee of 0.
    for (const char* coluna : {"CFFD_GENE_ID_FRETE", "BAIRRO", "CIDADE", "UF"}) ds.Set(row, coluna, db::Value());
    ds.Set(row, "FRETE", db::Value(std::string("0")));
    return;
  }
  // The numbers 1 to 5 follow the field list in DigitouBairro and EscolheBairro; reordering that
  // list means renumbering here. The fee is kept as text, so "5,50" keeps its comma.
  ds.Set(row, "CFFD_GENE_ID_FRETE", InteiroOuNulo(Coluna(Funcoes(), linha, 1)));
  ds.Set(row, "BAIRRO", TextoOuNulo(Coluna(Funcoes(), linha, 2)));
  ds.Set(row, "FRETE", TextoOuNulo(Coluna(Funcoes(), linha, 3)));
  ds.Set(row, "CIDADE", TextoOuNulo(Coluna(Funcoes(), linha, 4)));
  ds.Set(row, "UF", TextoOuNulo(Coluna(Funcoes(), linha, 5)));
}

void EditorConfSistema::DigitouBairro(std::string_view codigo) {
  std::optional<std::string> linha;
  // Only digits may enter the filter text. Any other input skips the search and then clears the
  // neighbourhood, the same outcome as a code that isn't found.
  if (ApenasDigitos(codigo)) {
    linha = Busca(ff_.cdsPesqBairro, "GENE_ID;BAIRRO;FRETE;CIDADE;UF", "GENE_ID = " + std::string(codigo));
  }
  LocalizaBairro(linha);
}

void EditorConfSistema::AbreCadastroBairro() {
  Funcoes().ExecutaRotina("1090", "", "", true, "1000");
  // Read again after the register was called, so that the next search works on the list as it then
  // stands.
  AbreFf(ff_.cdsPesqBairro, {{"EMPR_ID", EmpresaConf()}}, false);
}

void EditorConfSistema::EscolheBairro() { LocalizaBairro(Busca(ff_.cdsPesqBairro, "GENE_ID;BAIRRO;FRETE;CIDADE;UF", "")); }

// ---- Add-on groups ------------------------------------------------------------------------

void EditorConfSistema::AplicaAdicional(size_t linha, const std::optional<std::string>& escolha) {
  db::DataSet& ds = ff_.cdsAdicionais;
  // With no choice both fields become null. An inserted row left like that counts as blank, and
  // DescartaLinhaVazia removes it later.
  ds.Set(linha, "FTFD_GENE_ID_GRUPO", InteiroOuNulo(Coluna(Funcoes(), escolha, 1)));
  ds.Set(linha, "GENE_DESCR", TextoOuNulo(Coluna(Funcoes(), escolha, 2)));
}

std::optional<size_t> EditorConfSistema::DigitouAdicional(std::string_view codigo) {
  if (!ApenasDigitos(codigo)) return std::nullopt;
  db::DataSet& ds = ff_.cdsAdicionais;
  const auto grupo = Busca(ff_.cdsPesqGrupo, "GENE_ID;GENE_DESCR", "GENE_ID = " + std::string(codigo));
  // Blank rows go before the lookup, since deleting them afterwards could shift the index that is
  // returned.
  DescartaLinhaVazia(ds, "FTFD_GENE_ID_GRUPO");
  // A group already listed is selected, never added twice.
  if (const auto existente = LinhaDoGrupo(ds, "FTFD_GENE_ID_GRUPO", codigo)) return ds.Edit(*existente);
  // A code the search didn't find still gets a row, with a null group; it is dropped at the next
  // typed code or when the tab is stored.
  const size_t row = ds.Append();
  AplicaAdicional(row, grupo);
  return row;
}

void EditorConfSistema::EscolheAdicional(size_t linha) {
  db::DataSet& ds = ff_.cdsAdicionais;
  const auto grupo = Busca(ff_.cdsPesqGrupo, "GENE_ID;GENE_DESCR", "");
  // An index at or past the end appends, so a choice also works on an empty list.
  const size_t row = linha < ds.RowCount() ? ds.Edit(linha) : ds.Append();
  AplicaAdicional(row, grupo);
}

std::optional<size_t> EditorConfSistema::NovoAdicional() { return ff_.cdsAdicionais.Append(); }

void EditorConfSistema::RemoveAdicional(size_t linha) {
  db::DataSet& ds = ff_.cdsAdicionais;
  if (linha < ds.RowCount()) ds.Delete(linha);
}

// ---- Print groups -----------------------------------------------------------------------------

void EditorConfSistema::AplicaGrupo(bool mesa, size_t linha, const std::optional<std::string>& escolha) {
  db::DataSet& ds = Grupos(mesa);
  ds.Set(linha, "CTFF_GENE_ID_CAT", InteiroOuNulo(Coluna(Funcoes(), escolha, 1)));
  ds.Set(linha, "GENE_DESCR", TextoOuNulo(Coluna(Funcoes(), escolha, 2)));
  // The mode is 2 for table service and 1 for delivery, and is written only with a real choice; a
  // cleared row keeps the mode it had.
  if (escolha) ds.Set(linha, "CTFF_TIPO", mesa ? 2 : 1);
}

std::optional<size_t> EditorConfSistema::DigitouGrupo(bool mesa, std::string_view codigo) {
  if (!ApenasDigitos(codigo)) return std::nullopt;
  db::DataSet& ds = Grupos(mesa);
  DescartaLinhaVazia(ds, "CTFF_GENE_ID_CAT");
  // Delivery lists a group once; table service may list it twice.
  if (!mesa) {
    if (const auto existente = LinhaDoGrupo(ds, "CTFF_GENE_ID_CAT", codigo)) return ds.Edit(*existente);
  }
  const size_t row = ds.Append();
  AplicaGrupo(mesa, row, Busca(ff_.cdsPesqGrupo, "GENE_ID;GENE_DESCR", "GENE_ID = " + std::string(codigo)));
  return row;
}

void EditorConfSistema::EscolheGrupo(bool mesa, size_t linha) {
  db::DataSet& ds = Grupos(mesa);
  const auto grupo = Busca(ff_.cdsPesqGrupo, "GENE_ID;GENE_DESCR", "");
  const size_t row = linha < ds.RowCount() ? ds.Edit(linha) : ds.Append();
  AplicaGrupo(mesa, row, grupo);
}

bool EditorConfSistema::NovoGrupo(bool mesa, bool codigoPreenchido) {
  // Checked before the typed code, so at delivery the message appears even when no code was typed.
  // Table service skips it.
  if (!mesa && CampoFF("CFFD_GENE_ID_FRETE").IsNull()) {
    Funcoes().Alerta(kMsgBairro, platform::kAlertaInformacao);
    return false;
  }
  // Refuses without a message; the "+" simply does nothing until a code is typed.
  if (!codigoPreenchido) return false;
  Grupos(mesa).Append();
  return true;
}

void EditorConfSistema::RemoveGrupo(bool mesa, size_t linha) {
  db::DataSet& ds = Grupos(mesa);
  if (linha < ds.RowCount()) ds.Delete(linha);
}

bool EditorConfSistema::PodeEscolherImpressoraGrupo(bool mesa) {
  (void)mesa;
  // A negative index means that the station has no printer to offer. The station is the same for
  // both modes, so the flag plays no part.
  if (ff_.Impressoras().IndiceSelecionado() >= 0) return true;
  Funcoes().Alerta("Não há impressoras instaladas nesta estação!", platform::kAlertaInformacao);
  return false;
}

void EditorConfSistema::AplicaImpressoraGrupo(bool mesa, size_t linha, const std::optional<std::string>& escolha) {
  db::DataSet& ds = Grupos(mesa);
  if (linha >= ds.RowCount()) return;
  const size_t row = ds.Edit(linha);
  // An absent choice and an empty text both clear the printer, and neither is split into columns.
  const bool vazio = !escolha || escolha->empty();
  ds.Set(row, "CTFF_CFIM_ID", vazio ? db::Value() : InteiroOuNulo(Coluna(Funcoes(), escolha, 1)));
  // The company is column 4 of the printer row. For "7;COZINHA;0;;" it is empty, so id 7 is set
  // with a null company, which GravaImpressoraGrupo fills in.
  ds.Set(row, "CTFF_CFIM_EMPR_ID", vazio ? db::Value() : InteiroOuNulo(Coluna(Funcoes(), escolha, 4)));
}

void EditorConfSistema::GravaImpressoraGrupo(bool mesa, std::optional<size_t> linha) {
  db::DataSet& ds = Grupos(mesa);
  // The order of the tests matters: the optional is checked before it is read, and the index
  // before the row is. A row without a printer, or with a company already set, is left alone.
  if (linha && *linha < ds.RowCount() && !ds.Get(*linha, "CTFF_CFIM_ID").IsNull() &&
      ds.Get(*linha, "CTFF_CFIM_EMPR_ID").IsNull()) {
    ds.Set(ds.Edit(*linha), "CTFF_CFIM_EMPR_ID", EmpresaConf());
    ds.Post(*linha);
  }
  // The list is stored with the rest of the tab by the editor's OK once its
  // checks passed (a default neighbourhood among them); Cancel drops it.
}

void EditorConfSistema::EscolheImpressoraPadrao(bool mesa, const std::optional<std::string>& escolha) {
  db::DataSet& ds = ff_.cdsConfFastFood;
  const size_t row = ds.Edit(0);
  // One configuration row holds both default printers. The suffix turns CFFD_CFIM_ID into
  // CFFD_CFIM_ID_MESA, so changing one mode never touches the other's columns.
  const std::string sufixo = mesa ? "_MESA" : "";
  const bool vazio = !escolha || escolha->empty();
  ds.Set(row, "CFFD_CFIM_ID" + sufixo, vazio ? db::Value() : InteiroOuNulo(Coluna(Funcoes(), escolha, 1)));
  ds.Set(row, "CFFD_CFIM_EMPR_ID" + sufixo, vazio ? db::Value() : InteiroOuNulo(Coluna(Funcoes(), escolha, 4)));
  ds.Set(row, "CFIM_NOME" + sufixo, vazio ? db::Value() : TextoOuNulo(Coluna(Funcoes(), escolha, 2)));
  ds.Post(row);
}

// ---- Waiter's service ----------------------------------------------------------------------------

void EditorConfSistema::AplicaServicoGarcom(const std::optional<std::string>& linha) {
  db::DataSet& ds = ff_.cdsConfFastFood;
  const size_t row = ds.Edit(0);
  ds.Set(row, "CFFD_PROD_ID_SERV_GARCOM", InteiroOuNulo(Coluna(Funcoes(), linha, 1)));
  ds.Set(row, "CFFD_PROD_EMPR_ID_SERV_GARCOM", InteiroOuNulo(Coluna(Funcoes(), linha, 2)));
  // Column 3 of the search is PROD_DESCRICAO, so this field shows the full description although it
  // is called PROD_ABREV.
  ds.Set(row, "PROD_ABREV", TextoOuNulo(Coluna(Funcoes(), linha, 3)));
}

void EditorConfSistema::DigitouServicoGarcom(std::string_view codigo) {
  // An empty code keeps the current product, whereas a code that isn't numeric or isn't found
  // clears it below.
  if (codigo.empty()) return;
  // Companies sharing one product register choose among company 0's products.
  AbreFf(ff_.cdsPesqServ, {{"EMPR_ID", Funcoes().GetIntegracao() ? 0 : Funcoes().Emp_ID()}}, false);
  std::optional<std::string> linha;
  if (ApenasDigitos(codigo)) {
    linha = Busca(ff_.cdsPesqServ, "PROD_ID;PROD_EMPR_ID;PROD_DESCRICAO", "PROD_ID =" + std::string(codigo));
  }
  AplicaServicoGarcom(linha);
}

void EditorConfSistema::EscolheServicoGarcom() {
  // Opened anew at each choice, so the list follows the integration setting and company in force
  // at that moment.
  AbreFf(ff_.cdsPesqServ, {{"EMPR_ID", Funcoes().GetIntegracao() ? 0 : Funcoes().Emp_ID()}}, false);
  AplicaServicoGarcom(Busca(ff_.cdsPesqServ, "PROD_ID;PROD_EMPR_ID;PROD_DESCRICAO", ""));
}

}  // namespace packages::configuracoes
