/*
 * Reads and writes the billing operation held on one service order. Busca and PorCodigo both
 * reload the company's list through Reabre, turn the choice into an OperacaoFat and pass it to
 * OperacaoFatPreenche, which updates the order and returns what was written. Atual only reads,
 * joining the stored key to its description.
 */
#include "packages/serviceorders/operacao_fat_os.h"

#include <charconv>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

namespace {

// Accepts a text only if all of it, apart from outer spaces, is a number: " 12 " gives 12, while
// "12a", an empty text or a value too large for int64_t gives nullopt. Callers rely on nullopt to
// mean no operation.
std::optional<int64_t> Inteiro(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return n;
}

}  // namespace

OperacaoFaturamentoOS::OperacaoFaturamentoOS(TFuncoes& funcoes, int64_t osId, int32_t empresa)
    : cdsPesq_Op_Fat("OPERACAO_FAT", {"OPFT_ID", "OPFT_EMPR_ID"}), f_(funcoes), osId_(osId), empresa_(empresa) {
  cdsPesq_Op_Fat.SetFieldDisplays({{"OPFT_ID", "Código"}, {"OPFT_DESCRICAO", "Descrição"}});
}

void OperacaoFaturamentoOS::Reabre() {
  f_.EmTransacao([&](db::Transaction& t) {
    cdsPesq_Op_Fat.Open(t,
                        "SELECT OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO FROM OPERACAO_FAT WHERE OPFT_EMPR_ID = :EMPR_ID"
                        " ORDER BY OPFT_ID",
                        {{"EMPR_ID", empresa_}});
  });
}

OperacaoFat OperacaoFaturamentoOS::Atual() {
  OperacaoFat op;
  f_.EmTransacao([&](db::Transaction& t) {
    // The left join keeps the order's row even when it has no operation, so the ids come back
    // empty instead of the fetch failing.
    db::Statement s(t,
                    "SELECT OS.OSSP_OPFT_ID, OS.OSSP_OPFT_EMPR_ID, OP.OPFT_DESCRICAO FROM OS_SIMPLIFICADA OS"
                    " LEFT JOIN OPERACAO_FAT OP ON OP.OPFT_ID = OS.OSSP_OPFT_ID AND OP.OPFT_EMPR_ID = OS.OSSP_OPFT_EMPR_ID"
                    " WHERE OS.OSSP_ID = :OS AND OS.OSSP_EMPR_ID = :EMPR");
    s.Set("OS", osId_);
    s.Set("EMPR", empresa_);
    s.Execute();
    if (s.Fetch()) {
      op.id = s.GetInt64(0);
      op.empresa = s.GetInt64(1);
      op.descricao = s.GetText(2).value_or("");
    }
  });
  return op;
}

OperacaoFat OperacaoFaturamentoOS::Busca() {
  Reabre();
  const std::string escolha = f_.Busca_Registro(cdsPesq_Op_Fat, "OPFT_ID;OPFT_EMPR_ID;OPFT_DESCRICAO", "");
  OperacaoFat op;
  op.id = Inteiro(TFuncoes::Buscar_Coluna(escolha, 1));
  op.empresa = Inteiro(TFuncoes::Buscar_Coluna(escolha, 2));
  op.descricao = TFuncoes::Buscar_Coluna(escolha, 3);
  return OperacaoFatPreenche(op);
}

OperacaoFat OperacaoFaturamentoOS::PorCodigo(const std::string& codigo) {
  Reabre();
  OperacaoFat op;
  if (const auto id = Inteiro(codigo)) {
    // An unknown code leaves op empty, and the write below then clears the order's operation.
    if (const auto linha = cdsPesq_Op_Fat.Locate("OPFT_ID", {Value(*id)})) {
      op.id = *id;
      op.empresa = Inteiro(db::FormatValue(cdsPesq_Op_Fat.Get(*linha, "OPFT_EMPR_ID")));
      op.descricao = db::FormatValue(cdsPesq_Op_Fat.Get(*linha, "OPFT_DESCRICAO"));
    }
  }
  return OperacaoFatPreenche(op);
}

OperacaoFat OperacaoFaturamentoOS::OperacaoFatPreenche(const OperacaoFat& op) {
  // Both halves of the key or neither.
  OperacaoFat gravada = op;
  // A half key would point to no operation, so a missing id or company resets the description too,
  // and both columns are written as null.
  if (!gravada.id || !gravada.empresa) gravada = OperacaoFat{};
  f_.EmTransacao([&](db::Transaction& t) {
    t.Execute("UPDATE OS_SIMPLIFICADA SET OSSP_OPFT_ID = :ID, OSSP_OPFT_EMPR_ID = :IDEMPR"
              " WHERE OSSP_ID = :OS AND OSSP_EMPR_ID = :EMPR",
              {{"ID", Value(gravada.id)},
               {"IDEMPR", Value(gravada.empresa)},
               {"OS", osId_},
               {"EMPR", empresa_}});
  });
  return gravada;
}

}  // namespace packages::serviceorders
