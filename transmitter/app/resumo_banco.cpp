#include "transmitter/app/resumo_banco.h"

#include <charconv>
#include <vector>

namespace transmitter {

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
  std::vector<std::string> empresas;
  // The same list the main window offers in its company chooser.
  if (!funcoes.SelectSQL("SELECT EMPR_ID, EMPR_RAZAO_SOCIAL FROM EMPRESA ORDER BY EMPR_ID", empresas, erro,
                         ";")) {
    return false;
  }
  resumo += "Empresas: " + std::to_string(empresas.size()) + "\n";
  for (const std::string& linha : empresas) {
    const std::string id = shared::TFuncoes::Buscar_Coluna(linha, 1, ";");
    resumo += "  [" + id + "] " + shared::TFuncoes::Buscar_Coluna(linha, 2, ";") + "\n";

    std::vector<std::string> situacoes;
    if (!funcoes.SelectSQL("SELECT NTFI_SITUACAO_NFE, COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_EMPR_ID = :EMPR "
                           "GROUP BY NTFI_SITUACAO_NFE ORDER BY NTFI_SITUACAO_NFE",
                           {{"EMPR", platform::db::Value(std::stoll(id))}}, situacoes,
                           erro, ";")) {
      return false;
    }
    if (situacoes.empty()) resumo += "      nenhuma nota fiscal\n";
    for (const std::string& s : situacoes) {
      const std::string codigo = shared::TFuncoes::Buscar_Coluna(s, 1, ";");
      int situacao = -1;  // stays -1 when the column does not read as a number
      std::from_chars(codigo.data(), codigo.data() + codigo.size(), situacao);
      resumo += "      notas " + NomeSituacaoNota(situacao) + ": " + shared::TFuncoes::Buscar_Coluna(s, 2, ";") +
                "\n";
    }
  }
  return true;
}

}  // namespace transmitter
