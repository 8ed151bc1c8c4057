// The helper members the label packages use: temporary template files and
// the company's default price table.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace packages {

// mkstemp both picks the unique name and creates the file, so an empty file already exists when
// the path is returned. Nothing here deletes it; that is left to the caller.
std::string TFuncoes::GetTempFile(std::string_view prefixo) {
  std::string nome = (std::filesystem::temp_directory_path() / (std::string(prefixo) + "XXXXXX")).string();
  std::vector<char> modelo(nome.begin(), nome.end());
  // mkstemp writes the final name over the six X characters, so it needs a writable buffer ending
  // in a null character.
  modelo.push_back('\0');
  const int fd = ::mkstemp(modelo.data());
  if (fd < 0) throw std::runtime_error("não foi possível criar um arquivo temporário");
  ::close(fd);
  return std::string(modelo.data());
}

// Returns the id as text, or an empty text when the company has no row marked 1. If several are
// marked, the lowest GENE_ID wins through the ORDER BY. The read runs in a read-only transaction
// of its own.
std::string TFuncoes::TabPrecoPadrao() {
  platform::db::Connection* conexao = Conexao();
  if (conexao == nullptr || !conexao->IsOpen()) {
    throw platform::db::DbError(platform::db::ErrorKind::kUsage, "TabPrecoPadrao: sem conexão com o banco de dados");
  }
  platform::db::TransactionOptions leitura;
  leitura.readOnly = true;
  platform::db::Transaction t(*conexao, leitura);
  platform::db::Statement s(t,
                            "SELECT FIRST 1 GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 514 "
                            "AND GENE_EMPR_ID = :EMPR_ID AND GENE_NUMBER1 = 1 ORDER BY GENE_ID");
  s.Set("EMPR_ID", Emp_ID());
  s.Execute();
  std::string codigo;
  if (s.Fetch()) {
    if (auto id = s.GetInt(0)) codigo = std::to_string(*id);
  }
  t.Commit();
  return codigo;
}

}  // namespace packages
