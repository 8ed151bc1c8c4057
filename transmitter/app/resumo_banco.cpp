#include "transmitter/app/resumo_banco.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace transmitter {

namespace db = platform::db;

std::string NomeSituacaoNotas(int situacao) {
  switch (situacao) {
    case 0: return "aguardando";
    case 1: return "validadas";
    case 2: return "assinadas";
    case 3: return "autorizadas";
    case 4: return "canceladas";
    case 5: return "rejeitadas";
    case 6: return "em contingência (número inutilizado)";
    default: return "na situação " + std::to_string(situacao);
  }
}

namespace {

// One line of a company: the model, then the situation in the words of the
// windows. A signed NFC-e with its XML is what uplinker's window counts as
// "Aguardando" (its send queue); one without is in no queue.
std::string Linha(bool nfce, std::optional<int32_t> situacao, bool foraDaFila, int64_t quantas) {
  std::string texto = nfce ? "NFC-e " : "NF-e ";
  if (!situacao) {
    texto += "sem situação";
  } else if (nfce && *situacao == 2) {
    texto += foraDaFila ? "assinadas sem o XML (fora da fila de envio)" : "assinadas, aguardando envio";
  } else {
    texto += NomeSituacaoNotas(*situacao);
  }
  return "      " + texto + ": " + std::to_string(quantas) + "\n";
}

}  // namespace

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
    db::Statement situacoes(
        transacao,
        "SELECT IIF(NTFI_TIPO_NFE = 1, 1, 0), NTFI_SITUACAO_NFE,"
        " IIF(NTFI_TIPO_NFE = 1 AND NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NULL, 1, 0), COUNT(*)"
        " FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = :EMPR GROUP BY 1, 2, 3 ORDER BY 1 DESC, 2, 3");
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
        linhas += Linha(situacoes.GetInt(0).value_or(0) == 1, situacoes.GetInt(1), situacoes.GetInt(2).value_or(0) == 1,
                        situacoes.GetInt64(3).value_or(0));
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
