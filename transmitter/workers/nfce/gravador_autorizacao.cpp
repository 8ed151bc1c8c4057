#include "transmitter/workers/nfce/gravador_autorizacao.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/espera_trava_linha.h"

namespace transmitter {

namespace {

// The reason fits its column (VARCHAR(1000)).
std::string Motivo(std::string texto) {
  if (texto.size() > 1000) texto.resize(1000);
  return texto;
}

}  // namespace

GravadorAutorizacao::GravadorAutorizacao(platform::db::ConnectionParams params) : params_(std::move(params)) {}

GravadorAutorizacao::~GravadorAutorizacao() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fim_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Not DbServiceWorker's reconnection: this connection is the writer's own,
// used on its own thread with the prepared update bound to it. It is replaced
// only between notes (never with one in hand, whose store would be lost) and
// only when the server dropped it, the prepared update with it.
void GravadorAutorizacao::Conectar() {
  if (pendente_) throw std::logic_error("GravadorAutorizacao: conexão pedida com uma nota em mãos");
  if (conexao_.IsOpen() && conexao_.Ping()) return;
  update_.reset();
  conexao_.Close();
  conexao_ = platform::db::Connection::Open(params_);
}

void GravadorAutorizacao::Entregar(Pedido pedido) {
  if (pendente_) throw std::logic_error("GravadorAutorizacao: a nota anterior não foi recolhida");
  if (!thread_.joinable()) thread_ = std::thread([this] { Laco(); });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entrada_ = std::move(pedido);
    saida_.reset();
  }
  pendente_ = true;
  cv_.notify_all();
}

std::optional<GravadorAutorizacao::Resultado> GravadorAutorizacao::Aguardar() {
  if (!pendente_) return std::nullopt;
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return saida_.has_value(); });
  pendente_ = false;
  return std::exchange(saida_, std::nullopt);
}

void GravadorAutorizacao::Laco() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The note in hand is always finished, also when the worker is ending.
    cv_.wait(lock, [this] { return fim_ || entrada_.has_value(); });
    if (!entrada_) return;
    Pedido pedido = std::move(*entrada_);
    entrada_.reset();
    lock.unlock();
    Resultado r;
    r.id = pedido.id;
    r.empresa = pedido.empresa;
    r.numero = pedido.numero;
    try {
      Gravar(pedido);
    } catch (const std::exception& e) {
      r.erro = e.what();
      if (r.erro.empty()) r.erro = "falha ao gravar a autorização";
      r.pedido = std::move(pedido);
      // The next note prepares the update again (the table or its triggers
      // may have changed); a lost connection is opened again.
      update_.reset();
      if (conexao_.IsOpen() && !conexao_.Ping()) conexao_.Close();
    }
    lock.lock();
    saida_ = std::move(r);
    cv_.notify_all();
  }
}

void GravadorAutorizacao::Gravar(const Pedido& p) {
  if (!conexao_.IsOpen()) {
    update_.reset();
    conexao_ = platform::db::Connection::Open(params_);
  }
  const std::string container = shared::ComprimirBytes({{p.arquivo, p.aut.nfeProc}});
  // The note log's success entry is part of the same statement: a note is
  // never authorised without it, nor logged as sent when the store failed.
  platform::db::Transaction t(conexao_, EscritaDeLinha());
  if (!update_ || !update_->Rebind(t)) {
    update_.reset();
    update_.emplace(
        t, std::string("UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :ARQUIVO, NTFI_CHAVE_ACESSO_NFE = :CHAVE,\n"
                       "  NTFI_MOTIVO_NFE = :MOTIVO, NTFI_NUM_RECIBO_NFE = :RECIBO, NTFI_COD_STATUS = :STATUS,\n"
                       "  NTFI_NUM_PROTOCOLO_NFE = :PROTOCOLO, NTFI_DTA_HORA_NFE = :DATAHORA, NTFI_SITUACAO_NFE = 3,\n"
                       "  NTFI_XML = :XML, ") +
               kNovaEntradaLog + "\nWHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR AND NTFI_SITUACAO_NFE = 2");
  }
  platform::db::Statement& s = *update_;
  const Autorizacao& aut = p.aut;
  s.ClearParams();
  s.Set("ARQUIVO", p.arquivo);
  s.Set("CHAVE", aut.chave);
  s.Set("MOTIVO", Motivo(aut.motivo));
  s.Set("RECIBO", aut.recibo);
  s.Set("STATUS", aut.status);
  s.Set("PROTOCOLO", aut.protocolo);
  s.Set("DATAHORA",
        aut.dataHora == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{aut.dataHora}));
  s.Set("XML", platform::db::Binary{container});
  s.Set("ENTRADA", p.entradaLog);
  s.Set("ID", p.id);
  s.Set("EMPR", p.empresa);
  s.Execute();
  const int64_t linhas = s.RowsAffected();
  // The note no longer waits to be sent: its record of the send goes with the
  // store that settles it, so a run that stored the note leaves none behind.
  if (linhas > 0) {
    t.Execute("DELETE FROM NFCE_EM_ENVIO WHERE NFEE_NTFI_ID = :ID AND NFEE_NTFI_EMPR_ID = :EMPR",
              {{"ID", p.id}, {"EMPR", p.empresa}});
  }
  t.Commit();
  // Only a row still waiting at situation 2 takes it: what another program
  // wrote since the note was read is never overwritten, and a store that
  // changed nothing is no store.
  if (linhas == 0) {
    throw std::runtime_error(
        "a nota não está mais assinada à espera de envio no banco de dados (outro programa mudou a situação dela "
        "depois que o uplinker a leu, ou a apagou)");
  }
}

}  // namespace transmitter
