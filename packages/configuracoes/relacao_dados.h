// RelacaoDados: what the correction list TfRelacao_Dados does without its
// screen: the register list narrowed to the given keys, the CPF/CNPJ
// correction of a row (refused when not valid), the checks of its OK and the
// store of the corrections in a transaction of its own, and the grid widths
// kept per user in "Conf_Tables_<user>.ini" (in the user's run-time folder).
// UI thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "packages/configuracoes/editor_conf_sistema.h"

namespace packages::configuracoes {

class RelacaoDados {
 public:
  // `modo` 1 lists invalid numbers, 2 duplicates. Narrows the list to `chaves`.
  RelacaoDados(TFuncoes& funcoes, Cadastro& cadastro, int modo, std::vector<std::string> chaves);
  ~RelacaoDados();
  RelacaoDados(const RelacaoDados&) = delete;
  RelacaoDados& operator=(const RelacaoDados&) = delete;

  Cadastro& Registro() const { return cadastro_; }
  platform::db::DataSet& Lista() const { return *cadastro_.lista; }
  int Modo() const { return modo_; }
  int32_t Usuario() const { return funcoes_.Usr_ID(); }
  // The filter text: the key field equal to any key, joined with OR.
  std::string RetornaFilter() const;

  // The mask of the CPF/CNPJ edit for a stored text: 14 characters a CPF,
  // 18 a CNPJ; "" keeps the mask as it is.
  static std::string Mascara(std::string_view cpfCnpj);
  // The navigator's post: a valid `texto` is written into row `linha`;
  // otherwise the row's edit is cancelled, "CPF/CNPJ inválido." shown, false.
  bool Corrige(size_t linha, std::string_view texto);
  // "&OK": the remaining divergences are told, then the corrections stored
  // in a transaction of their own. False (the dialog stays open) when the
  // store failed; that transaction is rolled back and nothing else.
  bool Confirma();
  // "C&ancelar": the corrections are dropped.
  void Cancela();

  // Column widths by field name (0 means 100; negative leaves the column as made).
  static std::filesystem::path ArquivoLarguras(const std::filesystem::path& pasta, int32_t usuario);
  static std::map<std::string, int> LeLarguras(const std::filesystem::path& arquivo);
  static void GravaLarguras(const std::filesystem::path& arquivo, const std::map<std::string, int>& larguras);

 private:
  void AplicaFiltro();

  TFuncoes& funcoes_;
  Cadastro& cadastro_;
  int modo_;
  std::vector<std::string> chaves_;
};

}  // namespace packages::configuracoes
