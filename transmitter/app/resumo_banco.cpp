#include "transmitter/app/resumo_banco.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// How many note numbers a line names before it says how many more there are.
constexpr size_t kNumerosPorLinha = 20;

// One line of a company: the model, then the situation in the words of the
// windows, the count and the notes behind it. A signed NFC-e with its XML is
// what uplinker's window counts as "Aguardando" (its send queue); one
// without is in no queue. An authorised note whose sale was cancelled still
// owes its cancellation at the authority.
struct Grupo {
  bool nfce = false;
  std::optional<int32_t> situacao;
  bool foraDaFila = false;
  bool cancelamentoPendente = false;
  bool autorizadaGuardada = false;  // authorised, its store left for the next pass
  std::vector<std::string> numeros;    // of the numbered notes
  std::vector<std::string> registros;  // ids of the notes not numbered yet
};

// "121, 122 e mais 3": at most kNumerosPorLinha named.
std::string Lista(const std::vector<std::string>& itens) {
  std::string texto;
  for (size_t i = 0; i < itens.size() && i < kNumerosPorLinha; ++i) texto += (i == 0 ? "" : ", ") + itens[i];
  if (itens.size() > kNumerosPorLinha) texto += " e mais " + std::to_string(itens.size() - kNumerosPorLinha);
  return texto;
}

std::string Linha(const Grupo& g) {
  std::string texto = g.nfce ? "NFC-e " : "NF-e ";
  if (g.autorizadaGuardada) {
    texto += "autorizadas pela SEFAZ, guardadas para gravar no banco de dados";
  } else if (!g.situacao) {
    texto += "sem situação";
  } else if (g.nfce && *g.situacao == 2) {
    texto += g.foraDaFila ? "assinadas sem o XML (fora da fila de envio)" : "assinadas, aguardando envio";
  } else if (*g.situacao == 3 && g.cancelamentoPendente) {
    texto += "autorizadas com a venda cancelada (o cancelamento na SEFAZ ainda falta)";
  } else {
    texto += NomeSituacaoNotas(*g.situacao);
  }
  std::string quais;
  if (!g.numeros.empty()) quais = "nº " + Lista(g.numeros);
  if (!g.registros.empty()) {
    const char* rotulo = g.registros.size() == 1 ? "sem número: registro " : "sem número: registros ";
    quais += (quais.empty() ? "" : "; ") + std::string(rotulo) + Lista(g.registros);
  }
  return "      " + texto + ": " + std::to_string(g.numeros.size() + g.registros.size()) + " (" + quais + ")\n";
}

}  // namespace

bool ResumoBanco(shared::TFuncoes& funcoes, std::string& resumo, std::string& erro,
                 const std::set<std::pair<int64_t, int32_t>>& autorizadasGuardadas) {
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
    db::Statement notas(
        transacao,
        "SELECT IIF(NTFI_TIPO_NFE = 1, 1, 0), NTFI_SITUACAO_NFE,"
        " IIF(NTFI_TIPO_NFE = 1 AND NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NULL, 1, 0),"
        " IIF(NTFI_SITUACAO_NFE = 3 AND EXISTS (SELECT 1 FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO"
        " AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA AND PDFT_STATUS_ID = 4), 1, 0),"
        " NTFI_NUMERO_NOTA, NTFI_ID"
        " FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = :EMPR ORDER BY 1 DESC, 2, 3, 4, 5, 6");
    std::string linhas;
    int quantas = 0;
    empresas.Execute();
    while (empresas.Fetch()) {
      ++quantas;
      const int64_t id = empresas.GetInt64(0).value_or(0);
      linhas += "  [" + std::to_string(id) + "] " + empresas.GetText(1).value_or("") + "\n";
      notas.Set("EMPR", id);
      notas.Execute();
      std::optional<Grupo> grupo;
      Grupo guardadas;
      guardadas.nfce = true;
      guardadas.autorizadaGuardada = true;
      bool alguma = false;
      while (notas.Fetch()) {
        alguma = true;
        Grupo g;
        g.nfce = notas.GetInt(0).value_or(0) == 1;
        g.situacao = notas.GetInt(1);
        g.foraDaFila = notas.GetInt(2).value_or(0) == 1;
        g.cancelamentoPendente = notas.GetInt(3).value_or(0) == 1;
        const int32_t numero = notas.GetInt(4).value_or(0);
        const int32_t registro = notas.GetInt(5).value_or(0);
        if (g.nfce && g.situacao == 2 && autorizadasGuardadas.count({id, registro}) > 0) {
          (numero > 0 ? guardadas.numeros : guardadas.registros)
              .push_back(std::to_string(numero > 0 ? numero : registro));
          continue;
        }
        if (!grupo || grupo->nfce != g.nfce || grupo->situacao != g.situacao || grupo->foraDaFila != g.foraDaFila ||
            grupo->cancelamentoPendente != g.cancelamentoPendente) {
          if (grupo) linhas += Linha(*grupo);
          grupo = std::move(g);
        }
        if (numero > 0) {
          grupo->numeros.push_back(std::to_string(numero));
        } else {
          grupo->registros.push_back(std::to_string(registro));
        }
      }
      if (grupo) linhas += Linha(*grupo);
      if (!guardadas.numeros.empty() || !guardadas.registros.empty()) linhas += Linha(guardadas);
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
