// The service-order tab of the settings editor: the options row CONF_OS_SIMP
// with its captions and lookups, the caption sets and the menu renaming.
#include <array>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// Shown at the save when captions were typed, whereas the next text is shown at once when a
// caption set is applied.
constexpr char kMsgReiniciar[] = "Para que as alterações tenham efeito é preciso reiniciar o Varejon";
constexpr char kMsgPadrao[] = "Para que as configurações tenham efeito reinicie o Varejon!";

// One column of the caption sets: its value in each set (nullptr clears it).
struct ColunaPadraoOS {
  const char* coluna;
  // The index is the set's position in PadroesOS(): for CFOS_LBL_EQUIPAMENTO, 0 gives "Aparelho"
  // and 2 gives "Veículo". A set added there needs a sixth value in each row here.
  std::array<const char*, 5> valores;
};

// AplicaPadraoOS writes every column listed here, whichever set is chosen. The space after the
// third "Acessórios " is stored as it stands, and the tests expect it.
const std::vector<ColunaPadraoOS>& TabelaPadroesOS() {
  static const std::vector<ColunaPadraoOS> tabela = {
      {"CFOS_LBL_ACESSORIOS", {"Acessórios", "Acessórios", "Acessórios ", "Acessórios", nullptr}},
      {"CFOS_LBL_DEFEITOSINFORMADOS",
       {"Defeitos Informados", "Defeitos Informados", "Defeitos Informados", "Relato do Dono", nullptr}},
      {"CFOS_LBL_EQUIPAMENTO", {"Aparelho", "Computador", "Veículo", "Animal", nullptr}},
      {"CFOS_LBL_LAUDOFINAL", {"Laudo Final", "Laudo Final", "Laudo Final", "Laudo Médico", nullptr}},
      {"CFOS_LBL_MARCA_EQUIP", {"Marca Aparelho", "Marca Computador", "Marca do veículo", "Raça do Animal", nullptr}},
      {"CFOS_LBL_MODELO_EQUIP",
       {"Modelo Aparelho", "Modelo Computador", "Modelo do veículo", "Cor do Animal", nullptr}},
      {"CFOS_LBL_PECAS", {"Peças", "Peças", "Peças", "Produtos", "Produtos"}},
      {"CFOS_LBL_SERVICOS", {"Serviços", "Serviços", "Serviços", "Serviços", "Serviços"}},
      {"CFOS_LBL_TECNICO", {"Técnico", "Técnico", "Mecânico", "Veterinário", "Profissional"}},
      {"CFOS_LBL_TIPO_EQUIP", {"Tipo Equipamento", "Tipo Computador", "Veículo/Ano", "Tipo Animal", nullptr}},
      {"CFOS_LBL_NREQUIP", {"Nrº de série", "Nrº de série", "Placa/Nrº chassis", nullptr, nullptr}},
      {"CFOS_LBL_DESC_EQUIP",
       {"Descrição do Equipamento", "Descrição do Micro", "Descrição do Carro", "Nome Animal", nullptr}},
      {"CFOS_LBL_CAMPO1_CAPA", {nullptr, nullptr, "KM Entrada", nullptr, nullptr}},
  };
  return tabela;
}

// The values a company's first options row gets.
const std::pair<const char*, const char*> kRotulosIniciais[] = {
    {"CFOS_LBL_ACESSORIOS", "Acessórios"},
    {"CFOS_LBL_DEFEITOSINFORMADOS", "Defeitos Informados"},
    {"CFOS_LBL_EQUIPAMENTO", "Equipamentos"},
    {"CFOS_LBL_LAUDOFINAL", "Laudo Final"},
    {"CFOS_LBL_MARCA_EQUIP", "Marca Equipamneto"},
    {"CFOS_LBL_MODELO_EQUIP", "Modelo Equipamento"},
    {"CFOS_LBL_PECAS", "Peças"},
    {"CFOS_LBL_SERVICOS", "Serviços"},
    {"CFOS_LBL_TECNICO", "Técnico"},
    {"CFOS_LBL_TIPO_EQUIP", "Tipo Equipamento"},
    {"CFOS_LBL_NREQUIP", "Nr° Identificador"},
    {"CFOS_LBL_DESC_EQUIP", "Descrição do Equipamento"},
};

// The menu entries named after a caption: source column, menu id, prefix, suffix.
struct MenuOS {
  const char* coluna;
  int menu;
  const char* antes;
  const char* depois;
};
// One caption can name several entries: "Técnico" becomes "Técnico" in 1515 and "Alt. Cad.
// Técnico" in 1636.
constexpr MenuOS kMenusOS[] = {
    {"CFOS_LBL_EQUIPAMENTO", 1541, "Cad. ", "..."}, {"CFOS_LBL_TECNICO", 1515, "", ""},
    {"CFOS_LBL_TECNICO", 1636, "Alt. Cad. ", ""},    {"CFOS_LBL_TIPO_EQUIP", 297, "Cad. ", "..."},
    {"CFOS_LBL_TIPO_EQUIP", 601, "Cad. ", "..."},    {"CFOS_LBL_MARCA_EQUIP", 296, "Cad. ", "..."},
    {"CFOS_LBL_MARCA_EQUIP", 602, "Cad. ", "..."},   {"CFOS_LBL_MODELO_EQUIP", 295, "Cad. ", "..."},
    {"CFOS_LBL_MODELO_EQUIP", 603, "Cad. ", "..."},
};

}  // namespace

// Names of the caption sets, in the order AplicaPadraoOS takes as its index; reordering them means
// reordering the values in TabelaPadroesOS. The "&" marks the shortcut letter in the usual menu
// notation.
const std::vector<std::string>& EditorConfSistema::PadroesOS() {
  static const std::vector<std::string> padroes = {"E&letrônicas", "O&ficina de Micros", "Centro Auto&motivo",
                                                   "Pe&t Shop", "Salão de Cabeleireiro"};
  return padroes;
}

// Description in the first row of a caption lookup, or an empty text when the set is closed or has
// no row.
std::string EditorConfSistema::Rotulo(const db::DataSet& ds) {
  if (!ds.IsOpen() || ds.RowCount() == 0) return {};
  return db::FormatValue(ds.Get(0, "GENE_DESCR"));
}

// Gives a null value when the options are closed or have no row, so callers such as AlteraMenuOS
// need no check of their own.
db::Value EditorConfSistema::CampoOS(std::string_view coluna) const {
  const db::DataSet& ds = dm_.cdsConf_OS;
  if (!ds.IsOpen() || ds.RowCount() == 0) return {};
  return ds.Get(0, coluna);
}

// Puts the row in edit before setting the column. The options must be open with a row in them,
// which AbreOrdemServico sees to.
void EditorConfSistema::SetCampoOS(std::string_view coluna, db::Value valor) {
  dm_.cdsConf_OS.Set(ConfiguracaoOSEditar(), coluna, std::move(valor));
}

// The set is opened for a single company and the code works on its first row throughout, so the
// index is fixed at 0.
size_t EditorConfSistema::ConfiguracaoOSEditar() { return dm_.cdsConf_OS.Edit(0); }

// Leaves the options with row 0 ready to edit, whether it was stored or has just been appended. An
// appended row stays in memory until the save, so opening the tab writes nothing.
void EditorConfSistema::AbreOrdemServico() {
  db::DataSet& ds = dm_.cdsConf_OS;
  Abre(ds, {{"EMPR_ID", EmpresaConf()}}, false);
  // A stored row is taken as it is: neither the starting captions nor the menu renaming below
  // apply to it.
  if (ds.RowCount() > 0) {
    ds.Edit(0);
    return;
  }
  // The company's first options row, stored with the editor's OK.
  const size_t row = ds.Append();
  // These flags start at 0 instead of null.
  for (const char* coluna :
       {"CFOS_EFET_MANT_EQUIP", "CFOS_EMIT_LD_FINAL", "CFOS_AGENDA_OSS", "CFOS_PERM_CANCELAMENTO_OSS",
        "CFOS_PERM_DESC_ITEM"}) {
    ds.Set(row, coluna, 0);
  }
  for (const auto& [coluna, texto] : kRotulosIniciais) ds.Set(row, coluna, texto);
  // Has to follow the captions, because it reads them back from the new row. The renamed entries
  // wait in cdsMenu for the save.
  AlteraMenuOS();
}

// Renames the menu entries after the current captions, in the data set only. MENU_DESCRICAO holds
// text passed through Criptografar, so the whole name, with its prefix and suffix, is built first
// and converted last.
void EditorConfSistema::AlteraMenuOS() {
  db::DataSet& menu = dm_.cdsMenu;
  // Reopening drops any renaming not yet stored.
  Abre(menu, {}, false);
  for (const MenuOS& m : kMenusOS) {
    const std::string rotulo = db::FormatValue(CampoOS(m.coluna));
    // An empty caption keeps the entry's present name; without this, 1541 would be called "Cad.
    // ...".
    if (rotulo.empty()) continue;
    const auto linha = menu.Locate("MENU_ID", {db::Value(static_cast<int64_t>(m.menu))});
    // An entry that the menu table lacks is skipped, not created.
    if (!linha) continue;
    menu.Set(*linha, "MENU_DESCRICAO", TFuncoes::Criptografar(m.antes + rotulo + m.depois));
    menu.Post(*linha);
  }
}

// Saves the options row first and the menu after it, since the menu's names depend on the captions
// the database accepted. A refused row ends the save of this tab before the menu is touched.
void EditorConfSistema::GravaOrdemServico() {
  db::DataSet& ds = dm_.cdsConf_OS;
  if (Aberto(ds)) {
    // Decided before the row is saved, while its changes are still pending. Caption sets have
    // already shown their own notice and do not count as typed captions.
    if (ds.HasChanges() && rotulosOSAlterados_) Funcoes().Alerta(kMsgReiniciar, platform::kAlertaInformacao);
    // The menu is named after the captions the database took: after a
    // refused row it keeps its names until the row is stored.
    if (!dm_.Grava(ds)) return;
    AlteraMenuOS();
  }
  // AlteraMenuOS has just reopened the menu, so what is pending here is the renaming it made.
  if (Aberto(dm_.cdsMenu) && dm_.cdsMenu.HasChanges()) dm_.Grava(dm_.cdsMenu);
}

// Fills the options row from one caption set and leaves it for the editor's OK to store. An index
// past the last set does nothing, which also keeps the lookups in valores within bounds.
void EditorConfSistema::AplicaPadraoOS(size_t padrao) {
  if (padrao >= PadroesOS().size()) return;
  const size_t row = ConfiguracaoOSEditar();
  db::DataSet& ds = dm_.cdsConf_OS;
  for (const ColunaPadraoOS& c : TabelaPadroesOS()) {
    // A nullptr is written as null and not skipped, so the caption of the set applied before does
    // not linger. Going from set 2 to set 3 clears "KM Entrada".
    const char* valor = c.valores[padrao];
    ds.Set(row, c.coluna, valor == nullptr ? db::Value() : db::Value(std::string(valor)));
  }
  // Only the car workshop's free cover field ("KM Entrada") is mandatory.
  ds.Set(row, "CFOS_FLG_CAMPO1_CAPA", padrao == 2 ? 1 : 0);
  // Only the hairdresser's set touches these four flags. Choosing another set afterwards leaves
  // them as they were set here.
  if (padrao == 4) {
    ds.Set(row, "CFOS_EFET_MANT_EQUIP", 0);
    ds.Set(row, "CFOS_EMIT_LD_FINAL", 0);
    ds.Set(row, "CFOS_AGENDA_OSS", 1);
    ds.Set(row, "CFOS_PERM_CANCELAMENTO_OSS", 1);
  }
  Funcoes().Alerta(kMsgPadrao, platform::kAlertaInformacao);
}

// Takes the found record by position, so each search must list the id, the company and the
// description in that order. An empty record clears the three fields together, and no old
// description stays beside a missing id.
void EditorConfSistema::ConfiguracaoOSPreencheOperacaoFat(std::string_view linha) {
  const size_t row = ConfiguracaoOSEditar();
  db::DataSet& ds = dm_.cdsConf_OS;
  ds.Set(row, "CFOS_OPFT_ID", InteiroOuNulo(Funcoes().ColunaBuscada(linha, 1)));
  ds.Set(row, "CFOS_OPFT_EMPR_ID", InteiroOuNulo(Funcoes().ColunaBuscada(linha, 2)));
  ds.Set(row, "OPFT_DESCRICAO", TextoOuNulo(Funcoes().ColunaBuscada(linha, 3)));
}

// Typing "5" searches with "OPFT_ID = 5". An empty or unknown code, or one like "1 OR 1=1", leaves
// linha empty and so clears the operation. The code is joined into the filter text, so the digit
// check has to come first.
void EditorConfSistema::DigitouOperacaoOS(std::string_view codigo) {
  std::string linha;
  // A typed code reaches the search as a number only; anything else finds nothing.
  if (ApenasDigitos(codigo)) {
    linha = Funcoes().Busca_Registro(dm_.cdsPesq_Op_Fat, "OPFT_ID;OPFT_EMPR_ID;OPFT_DESCRICAO",
                                     "OPFT_ID = " + std::string(codigo));
  }
  ConfiguracaoOSPreencheOperacaoFat(linha);
}

// The same search with no filter; its answer goes through the same filling as a typed code.
void EditorConfSistema::EscolheOperacaoOS() {
  ConfiguracaoOSPreencheOperacaoFat(Funcoes().Busca_Registro(dm_.cdsPesq_Op_Fat, "OPFT_ID;OPFT_EMPR_ID;OPFT_DESCRICAO", ""));
}

// Opens the printer list for the company in use and enters it in abertos_. The search beforehand
// keeps it there once, however many lookups are made.
void EditorConfSistema::AbrirImpressoras() {
  ff_.AbrirImpressoras(Funcoes().Emp_ID());
  if (std::find(abertos_.begin(), abertos_.end(), &ff_.cdsConfImpressora) == abertos_.end()) {
    abertos_.push_back(&ff_.cdsConfImpressora);
  }
}

// Position decides here too: id, company, name. No record at all counts as an empty one, so an
// unknown code such as 99 clears the printer.
void EditorConfSistema::AplicaImpressoraOS(const std::optional<std::string>& linha) {
  const size_t row = ConfiguracaoOSEditar();
  db::DataSet& ds = dm_.cdsConf_OS;
  const std::string l = linha.value_or("");
  ds.Set(row, "CFOS_CFIM_ID", InteiroOuNulo(Funcoes().ColunaBuscada(l, 1)));
  ds.Set(row, "CFOS_CFIM_EMPR_ID", InteiroOuNulo(Funcoes().ColunaBuscada(l, 2)));
  ds.Set(row, "CFIM_NOME", TextoOuNulo(Funcoes().ColunaBuscada(l, 3)));
}

// Unlike the operation, an empty code leaves the fields alone; a code that is not a number, or is
// not found, clears them.
void EditorConfSistema::DigitouImpressoraOS(std::string_view codigo) {
  // Leaving the code empty keeps the printer that was set.
  if (codigo.empty()) return;
  // The printer list has to be open before Busca can look in it.
  AbrirImpressoras();
  std::optional<std::string> linha;
  if (ApenasDigitos(codigo)) {
    linha = Busca(ff_.cdsConfImpressora, "CFIM_ID;CFIM_EMPR_ID;CFIM_NOME", "CFIM_ID =" + std::string(codigo));
  }
  AplicaImpressoraOS(linha);
}

void EditorConfSistema::EscolheImpressoraOS() {
  AbrirImpressoras();
  AplicaImpressoraOS(Busca(ff_.cdsConfImpressora, "CFIM_ID;CFIM_EMPR_ID;CFIM_NOME", ""));
}

}  // namespace packages::configuracoes
