/*
 * Narrows a shared register list to a set of keys, lets its rows be corrected and stores the
 * corrections together. The constructor sets the filter and the destructor clears it, because the
 * list is reached through the Cadastro and outlives this object's use of it. Corrige changes only
 * the list; Confirma sends the pending changes to the database and Cancela drops them. The column
 * widths are separate from this and live in an INI file.
 */
#include "packages/configuracoes/relacao_dados.h"

#include <set>

#include "platform/core/dialogs.h"
#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"
#include "platform/core/settings_rewrite_guard.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

RelacaoDados::RelacaoDados(TFuncoes& funcoes, Cadastro& cadastro, int modo, std::vector<std::string> chaves)
    : funcoes_(funcoes), cadastro_(cadastro), modo_(modo), chaves_(std::move(chaves)) {
  AplicaFiltro();
}

// Rows match by the key's display text, the form the scans return keys in. The predicate holds its
// own copies of the set and the name, so it does not depend on this object's members. With no
// keys, every row is hidden.
void RelacaoDados::AplicaFiltro() {
  const std::set<std::string> conjunto(chaves_.begin(), chaves_.end());
  const std::string campo = cadastro_.campoChave;
  std::string upper = campo;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Lista().SetFilter([conjunto, upper](const db::FieldLookup& row) {
    const db::Value* v = row(upper);
    return v != nullptr && conjunto.count(db::FormatValue(*v)) > 0;
  });
}

RelacaoDados::~RelacaoDados() { Lista().SetFilter({}); }

// Keys 3 and 8 of a field ID give "(ID = 3) OR (ID = 8)"; no keys give an empty text.
std::string RelacaoDados::RetornaFilter() const {
  std::string filtro;
  for (const auto& chave : chaves_) {
    if (!filtro.empty()) filtro += " OR ";
    filtro += "(" + cadastro_.campoChave + " = " + chave + ")";
  }
  return filtro;
}

// The lengths include punctuation: 11 digits plus 3 marks make 14, and 14 digits plus 4 marks make
// 18.
std::string RelacaoDados::Mascara(std::string_view cpfCnpj) {
  if (cpfCnpj.size() == 14) return "###.###.###-##";
  if (cpfCnpj.size() == 18) return "##.###.###/####-##";
  return {};
}

bool RelacaoDados::Corrige(size_t linha, std::string_view texto) {
  if (TFuncoes::ValidaCPF_CNPJ(texto)) {
    // The number is stored without the blanks or line break typed around it.
    const size_t inicio = texto.find_first_not_of(" \t\r\n");
    // Relies on the check above refusing a text of blanks only, for which inicio would be npos and
    // substr would throw. For " 12 " the kept indexes are 1 to 2, so the length is 2 - 1 + 1 = 2.
    texto = texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
    Lista().Set(linha, cadastro_.campoCpf, std::string(texto));
    Lista().Post(linha);
    return true;
  }
  funcoes_.Alerta("CPF/CNPJ inválido.", platform::kAlertaAviso);
  return false;
}

// Both checks only warn: the store goes ahead even when divergences remain, and only a failed
// store gives false.
bool RelacaoDados::Confirma() {
  db::DataSet& lista = Lista();
  if (modo_ == 1) {
    if (!ChavesInvalidas(lista, cadastro_.campoChave, cadastro_.campoCpf).empty()) {
      funcoes_.Alerta("Ainda consta(m) CPF/CNPJ(s) com divergência(s).", platform::kAlertaInformacao);
    }
  } else {
    // A corrected number may now equal one in a row outside the given keys, so this scan needs the
    // whole list. The filter is back before any message appears.
    lista.SetFilter({});
    const bool duplicado = TemDuplicidade(lista, cadastro_.campoCpf);
    AplicaFiltro();
    if (duplicado) {
      funcoes_.Alerta("Consta duplicidade em registros, verifique os registros duplicados antes de continuar.",
                      platform::kAlertaInformacao);
    }
  }
  try {
    // The list's own transaction: a refusal undoes this store only, never
    // the helper's shared transaction.
    db::Transaction t(*funcoes_.Conexao());
    const db::ApplyResult resultado = lista.ApplyUpdates(t, db::kAllOrNothing);
    if (!resultado.Ok()) {
      t.Rollback();
      for (const auto& conflito : resultado.conflicts) {
        funcoes_.Alerta("Erro ao tentar o registro selecionado.\r[" + conflito.message + "]", platform::kAlertaAviso);
      }
      return false;
    }
    t.Commit();
    return true;
  } catch (const std::exception& e) {
    funcoes_.Alerta(e.what(), platform::kAlertaInformacao);
    return false;
  }
}

void RelacaoDados::Cancela() { Lista().CancelUpdates(); }

std::filesystem::path RelacaoDados::ArquivoLarguras(const std::filesystem::path& pasta, int32_t usuario) {
  return pasta / ("Conf_Tables_" + std::to_string(usuario) + ".ini");
}

std::map<std::string, int> RelacaoDados::LeLarguras(const std::filesystem::path& arquivo) {
  std::map<std::string, int> larguras;
  if (!std::filesystem::exists(arquivo)) return larguras;
  const platform::IniFile ini = platform::IniFile::Load(arquivo);
  for (const auto& campo : ini.ReadSection("Conf_System")) {
    const int largura = ini.ReadInteger("Conf_System", campo, -1);
    // A stored 0 becomes 100; negatives pass through, including the -1 default.
    larguras[campo] = largura == 0 ? 100 : largura;
  }
  return larguras;
}

void RelacaoDados::GravaLarguras(const std::filesystem::path& arquivo, const std::map<std::string, int>& larguras) {
  // Taken before the file is read and kept in scope past Save: two writers loading the same
  // contents would otherwise lose the widths of the one that saved first.
  platform::FileGate gate = platform::FileGate::Acquire(arquivo);
  // Read as empty, the file would lose the widths of every other list.
  platform::ExigeLeituraAntesDeGravar(arquivo);
  platform::IniFile ini = platform::IniFile::Load(arquivo);
  for (const auto& [campo, largura] : larguras) ini.WriteInteger("Conf_System", campo, largura);
  ini.Save(arquivo);
}

}  // namespace packages::configuracoes
