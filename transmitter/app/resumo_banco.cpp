#include "transmitter/app/resumo_banco.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace transmitter {

namespace db = platform::db;

std::string NomeSituacaoNota(int situacao) {
  switch (situacao) {
    case 0: return "aguardando";
    case 1: return "validada";
    case 2: return "assinada";
    case 3: return "autorizada";
    case 4: return "cancelada";
    case 5: return "rejeitada";
    case 6: return "contingência/inutilizada";
    default: return "situação " + std::to_string(situacao);
  }
}

bool ResumoBanco(shared::TFuncoes& funcoes, std::string& resumo, std::string& erro) {
  resumo.clear();
  erro.clear();
  if (funcoes.Conexao() == nullptr || !funcoes.Conexao()->IsOpen()) {
    erro = "Sem conexão com o banco de dados.";
    return false;
  }
  // Columns are read one by one from the statement: a company name may hold
  // any character, the separator of a joined row included.
  try {
    db::Transaction transacao(*funcoes.Conexao(), db::TransactionOptions{.readOnly = true});
    // The same list the main window offers in its company chooser.
    db::Statement empresas(transacao, "SELECT EMPR_ID, EMPR_RAZAO_SOCIAL FROM EMPRESA ORDER BY EMPR_ID");
    db::Statement situacoes(transacao,
                            "SELECT NTFI_SITUACAO_NFE, COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = :EMPR "
                            "GROUP BY NTFI_SITUACAO_NFE ORDER BY NTFI_SITUACAO_NFE");
    std::string linhas;
    int quantas = 0;
    empresas.Execute();
    while (empresas.Fetch()) {
      ++quantas;
      const int64_t id = empresas.GetInt64(0).value_or(0);
      linhas += "  [" + std::to_string(id) + "] " + empresas.GetText(1).value_or("") + "\n";
      situacoes.Set("EMPR", id);
      situacoes.Execute();
      bool alguma = false;
      while (situacoes.Fetch()) {
        alguma = true;
        const std::optional<int32_t> situacao = situacoes.GetInt(0);
        linhas += "      notas " + (situacao ? NomeSituacaoNota(*situacao) : std::string("sem situação")) + ": " +
                  std::to_string(situacoes.GetInt64(1).value_or(0)) + "\n";
      }
      if (!alguma) linhas += "      nenhuma nota fiscal\n";
    }
    transacao.Commit();
    resumo = "Empresas: " + std::to_string(quantas) + "\n" + linhas;
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
  return true;
}

}  // namespace transmitter
