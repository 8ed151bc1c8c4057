#include "packages/configuracoes/numeracao_nfe.h"

#include "platform/core/dialogs.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

int64_t Inteiro(const db::Value& v) {
  if (v.IsNull()) return 0;
  if (v.GetKind() == db::Value::Kind::kInteger) return v.AsInteger();
  return std::stoll(db::FormatValue(v));
}

// The engine's own words first (for whoever supports the shop), then which
// number was not saved.
void AlertaErroAoSalvar(TFuncoes& f, const char* descricao, const std::exception& e) {
  f.Alerta(e.what(), platform::kAlertaInformacao);
  f.Alerta(std::string("Erro ao salvar ") + descricao + ".", platform::kAlertaErro);
}

// A number below the current one lets used numbers be issued again: the
// person says so knowingly.
bool AceitaNumeroMenor(TFuncoes& f, int64_t valor, int64_t atual) {
  return f.Alerta("O número informado (" + std::to_string(valor) + ") é menor que o atual (" + std::to_string(atual) +
                      "). Números já usados podem ser emitidos de novo. Deseja continuar?",
                  platform::kAlertaAviso, true) == platform::kMrYes;
}

}  // namespace

std::string NumeracaoNfe::Generator(Numeracao n) const {
  const char* prefixo = "";
  switch (n) {
    case Numeracao::kNfe: prefixo = "GEN_NFE_"; break;
    case Numeracao::kNfeLote: prefixo = "GEN_NFE_LOTE_"; break;
    case Numeracao::kNfce: prefixo = "GEN_NFCE_"; break;
    case Numeracao::kNfceLote: prefixo = "GEN_NFCE_LOTE_"; break;
    case Numeracao::kCfe: prefixo = "GEN_CFE_"; break;
    case Numeracao::kOmieSeqCaixa: prefixo = "GEN_OMIE_SEQCAIXA_"; break;
  }
  return prefixo + std::to_string(dm_.Funcoes().Emp_ID());
}

const char* NumeracaoNfe::Descricao(Numeracao n) {
  switch (n) {
    case Numeracao::kNfe: return "o número da nota fiscal eletrônica";
    case Numeracao::kNfeLote: return "o número do lote da nota fiscal eletrônica";
    case Numeracao::kNfce: return "o número da nota fiscal ao consumidor eletrônica";
    case Numeracao::kNfceLote: return "o número do lote da nota fiscal ao consumidor eletrônica";
    case Numeracao::kCfe: return "o número da nota do Sat/CFe";
    case Numeracao::kOmieSeqCaixa: return "o número de sequência do caixa da omie";
  }
  return "";
}

int64_t NumeracaoNfe::Atual(Numeracao n) {
  TFuncoes& f = dm_.Funcoes();
  const std::string nome = Generator(n);
  dm_.Registra("SELECT GEN_ID(" + nome + ",0) FROM RDB$DATABASE");
  // Showing a number writes nothing: a generator not made yet reads 0, as
  // the point of sale would start it; the restart of an OK makes it.
  bool existe = false;
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = :NOME");
    s.Set("NOME", nome);
    s.Execute();
    existe = s.Fetch();
  });
  return existe ? f.GetGenerator(nome) : 0;
}

bool NumeracaoNfe::Restart(Numeracao n, int64_t valor) {
  TFuncoes& f = dm_.Funcoes();
  const std::string nome = Generator(n);
  try {
    dm_.Registra("ALTER SEQUENCE " + nome + " RESTART WITH " + std::to_string(valor));
    f.SetGenerator(nome, valor);
    return true;
  } catch (const std::exception& e) {
    AlertaErroAoSalvar(f, Descricao(n), e);
    return false;
  }
}

bool NumeracaoNfe::Confirma(Numeracao n, int64_t valor) {
  TFuncoes& f = dm_.Funcoes();
  int64_t atual = 0;
  try {
    atual = Atual(n);
  } catch (const std::exception& e) {
    AlertaErroAoSalvar(f, Descricao(n), e);
    return false;
  }
  if (valor == atual) {
    pendentes_.erase(n);
    return true;
  }
  if (valor < atual && !AceitaNumeroMenor(f, valor, atual)) {
    pendentes_.erase(n);
    return true;
  }
  pendentes_[n] = {valor, atual};
  return true;
}

namespace {

const char* ColunaNumero(bool nfce) { return nfce ? "CNFE_NFCE_NUMERO_NOTA" : "CNFE_NUMERO_NOTA"; }
const char* ColunaLote(bool nfce) { return nfce ? "CNFE_NFCE_NUMERO_LOTE" : "CNFE_NUMERO_LOTE"; }
bool NumeroMove(int64_t contador) { return contador > 0; }
bool LoteMove(int64_t contador) { return contador >= 0 || contador == -1; }

}  // namespace

int64_t NumeracaoNfe::Mostrado(Numeracao n) {
  if (const auto it = pendentes_.find(n); it != pendentes_.end()) return it->second.valor;
  const db::DataSet& ds = dm_.cdsConfNfe;
  const bool nfce = n == Numeracao::kNfce || n == Numeracao::kNfceLote;
  const bool numerico = n == Numeracao::kNfe || n == Numeracao::kNfce;
  const bool lote = n == Numeracao::kNfeLote || n == Numeracao::kNfceLote;
  if ((numerico || lote) && movimentos_.count(nfce) > 0 && ds.IsOpen() && ds.RowCount() > 0) {
    const int64_t numero = Inteiro(ds.Get(0, ColunaNumero(nfce)));
    if (numerico && NumeroMove(numero)) return numero;
    // The batch restarts at the number generator's value once its own move is done.
    if (lote && LoteMove(Inteiro(ds.Get(0, ColunaLote(nfce))))) {
      return NumeroMove(numero) ? numero : Atual(nfce ? Numeracao::kNfce : Numeracao::kNfe);
    }
  }
  return Atual(n);
}

void NumeracaoNfe::MostraAba(bool nfce) {
  const db::DataSet& ds = dm_.cdsConfNfe;
  if (!ds.IsOpen() || ds.RowCount() == 0) return;
  if (NumeroMove(Inteiro(ds.Get(0, ColunaNumero(nfce)))) || LoteMove(Inteiro(ds.Get(0, ColunaLote(nfce))))) {
    movimentos_.insert(nfce);
  }
}

bool NumeracaoNfe::Grava() {
  for (const bool nfce : std::set<bool>(movimentos_)) {
    if (!Move(nfce)) return false;
    movimentos_.erase(nfce);
  }
  TFuncoes& f = dm_.Funcoes();
  while (!pendentes_.empty()) {
    const auto [n, pendente] = *pendentes_.begin();
    int64_t atual = 0;
    try {
      atual = Atual(n);
    } catch (const std::exception& e) {
      AlertaErroAoSalvar(f, Descricao(n), e);
      return false;
    }
    // Numbers drawn since the person confirmed may now lie above the value.
    const bool perguntar = pendente.valor < atual && pendente.valor >= pendente.atualAoConfirmar;
    const bool grava =
        pendente.valor != atual &&
        (!perguntar || AceitaNumeroMenor(f, pendente.valor, atual));
    if (grava && !Restart(n, pendente.valor)) return false;
    pendentes_.erase(n);
  }
  return true;
}

void NumeracaoNfe::Descarta() {
  pendentes_.clear();
  movimentos_.clear();
}

bool NumeracaoNfe::Move(bool nfce) {
  db::DataSet& ds = dm_.cdsConfNfe;
  if (!ds.IsOpen() || ds.RowCount() == 0) return true;
  TFuncoes& f = dm_.Funcoes();
  const char* colunaNumero = ColunaNumero(nfce);
  const char* colunaLote = ColunaLote(nfce);
  const Numeracao numero = nfce ? Numeracao::kNfce : Numeracao::kNfe;
  const Numeracao lote = nfce ? Numeracao::kNfceLote : Numeracao::kNfeLote;

  // Each counter is claimed in the stored row before its generator moves:
  // another workstation that moved it already (and drew numbers since)
  // leaves this one nothing to move.
  const int64_t antigo = Inteiro(ds.Get(0, colunaNumero));
  if (NumeroMove(antigo) && GravaContador(colunaNumero, -1)) {
    if (!Restart(numero, antigo)) {
      GravaContador(colunaNumero, antigo);
      return false;
    }
    f.Alerta(nfce ? "Generator NFCE ajustado com sucesso!" : "Generator NFE ajustado com sucesso!",
             platform::kAlertaAviso);
  }
  const int64_t valorLote = Inteiro(ds.Get(0, colunaLote));
  if (LoteMove(valorLote) && GravaContador(colunaLote, -2)) {
    if (!Restart(lote, Atual(numero))) {
      GravaContador(colunaLote, valorLote);
      return false;
    }
    f.Alerta(nfce ? "Generator LOTE NFC-e ajustado com sucesso!" : "Generator NFE_LOTE ajustado com sucesso!",
             platform::kAlertaAviso);
  }
  return true;
}

bool NumeracaoNfe::GravaContador(const char* coluna, int64_t valor) {
  db::DataSet& ds = dm_.cdsConfNfe;
  if (ds.State(0) == db::RowState::kInserted) {
    // A row not stored yet: the mark goes in with the row at the editor's OK.
    ds.Set(ds.Edit(0), coluna, valor);
    return true;
  }
  // What the person changed on the tab so far stays theirs to store or to
  // cancel: only the counter's column reaches the database now.
  db::DataSet comoGravado = ds;
  comoGravado.CancelUpdates();
  std::vector<std::pair<std::string, db::Value>> alterados;
  for (size_t campo = 0; campo < ds.FieldCount(); ++campo) {
    if (ds.FieldName(campo) == coluna || ds.GetAt(0, campo) == comoGravado.GetAt(0, campo)) continue;
    alterados.emplace_back(ds.FieldName(campo), ds.GetAt(0, campo));
  }
  // Only while the stored counter still holds what this editor read.
  const int64_t esperado = Inteiro(comoGravado.Get(0, coluna));
  const std::string sql = std::string("UPDATE CONF_NFE SET ") + coluna + " = :VALOR WHERE CNFE_ID = :ID AND " +
                          "CNFE_EMPR_ID = :EMPR_ID AND CNFE_CSIS_ID = :CSIS_ID AND CNFE_CSIS_EMPR_ID = :CSIS_EMPR_ID " +
                          "AND COALESCE(" + coluna + ", 0) = :ESPERADO";
  dm_.Registra(sql);
  bool gravado = false;
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("VALOR", valor);
    s.Set("ID", comoGravado.Get(0, "CNFE_ID"));
    s.Set("EMPR_ID", comoGravado.Get(0, "CNFE_EMPR_ID"));
    s.Set("CSIS_ID", comoGravado.Get(0, "CNFE_CSIS_ID"));
    s.Set("CSIS_EMPR_ID", comoGravado.Get(0, "CNFE_CSIS_EMPR_ID"));
    s.Set("ESPERADO", esperado);
    s.Execute();
    gravado = s.RowsAffected() > 0;
  });
  // Read again with the stored mark (this one or another workstation's), and
  // the person's changes put back on it.
  dm_.Abre(ds, ds.LastParams());
  const size_t linha = ds.Edit(0);
  for (const auto& [campo, conteudo] : alterados) ds.Set(linha, campo, conteudo);
  return gravado;
}

}  // namespace packages::configuracoes
