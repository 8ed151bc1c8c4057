// TEnviaOMIE: the uplinker worker that reports the shop's NFC-e sales to Omie.
// Each pass sends every authorised (or already cancelled) sale of the Omie
// client's company that Omie has not acknowledged as one coupon built from
// the note's stored XML, the till and the order's payments; then the
// cancellations of sales Omie already holds; then the closing deposits of
// tills still pending. Progress goes back to the
// shared database through the Omie client, into the counters file and the
// worker's log. The Omie client is lent by the creator and used by this worker
// alone; the worker owns its connection and TFuncoes. RunOnePass and the three
// passes may be called directly (tests) without starting the thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "shared/funcoes/funcoes.h"
#include "shared/omie/omie_soap_client.h"
#include "shared/omie_client/omie_interface.h"
#include "transmitter/workers/envia_omie/falhas_vendas.h"
#include "transmitter/workers/service_worker.h"

namespace nfe {
class TFiscalNFe;
}

namespace transmitter {

class TEnviaOMIE : public ServiceWorker {
 public:
  // Clones the connection of `funcoes` (company and user copied) and reads the
  // counter day from the server. A failed connection is logged once a log
  // path is set and leaves the worker terminated. `omie` must be initialised
  // and outlive the worker.
  TEnviaOMIE(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, platform::UiPoster postToUi = {});
  ~TEnviaOMIE() override;

  bool Conectado() const { return conectado_; }
  // The day whose counters section every update of this worker writes.
  platform::TDateTime DiaContadores() const { return diaContadores_; }
  // How often the wait looks for pending work (ten seconds by default).
  void SetIntervaloChecagem(std::chrono::milliseconds intervalo) { checagem_ = intervalo; }
  // The clock the waits of refused sales are measured on (steady by default).
  void SetRelogio(std::function<FalhasVendas::Relogio::time_point()> relogio) { relogio_ = std::move(relogio); }
  // The program version sent as emiVersao (the running program's, four
  // numbers joined by dots, unless set).
  void SetVersaoPrograma(std::string versao) { versao_ = std::move(versao); }

  // The three passes, in this order.
  void RunOnePass() override;
  void IncluirNFCE();
  void IncluirNFCECancelados();
  void CaixasSangria();

  // Pending sales and cancellations; each count is also stored as the day's
  // waiting counter.
  int ContarCupons();
  int ContarCuponsCancelados();
  // Tills whose fund's return awaits Omie, but not those stopped in doubt
  // (they wait for the shop to check Omie) nor those Omie took but the
  // database would not mark: they are looked up again only in a pass other
  // work starts, never every few seconds.
  int ContarCaixasPendentes();

  // Where earlier versions kept the ids of tills whose deposit Omie took
  // while their state could not be written ("omie_caixas_depositados.txt" in
  // the run-time folder, and before that in the program folder). Never
  // applied: the first tills pass says so, and renames the run-time folder's
  // "<name>.nao-aplicado"; each till's own code, looked up in Omie, decides.
  std::filesystem::path ArquivoCaixasDepositados() const { return PastaExecucao() / kArquivoCaixasDepositados; }
  static constexpr char kArquivoCaixasDepositados[] = "omie_caixas_depositados.txt";

 protected:
  void Iniciar() override;
  void Finalizar() override;
  // Until sales or cancellations are pending (checked every
  // SetIntervaloChecagem) or termination is requested.
  void AguardarTrabalho() override;

 private:
  struct Venda;
  bool DoIncluirNFCe(const Venda& venda);
  // Records the sale's failure; true when it is new and is to be logged.
  bool RegistrarFalha(const Venda& venda, const std::string& mensagem);
  // Records the sale's failure (`recusada`: Omie refused it, so it waits
  // before its next try) and logs it when it is new.
  void RelatarFalha(const Venda& venda, const std::string& mensagem, bool recusada);
  FalhasVendas::Relogio::time_point Agora() const;
  // One cancellation; false with `erro` saying why it did not reach Omie.
  bool DoIncluirNFCeCancelados(int pdftId, int pdftEmprId, int pefiId, int pefiEmprId, std::string& erro);
  bool DepositoCaixinhaOmie(int caixaId, int terminalId, double valor, std::string& erro);
  // Records the sale as reported; false (the failure registered) when the
  // note's coupon could not be written.
  bool MarcarVendaEnviada(const Venda& venda, const std::string& cupomId, const std::string& loteId,
                          const std::string& omieId);
  int Contar(const std::string& sql);
  // True when the company's Omie keys still stand (taken by the client);
  // otherwise the pass sends nothing, and why is logged once.
  bool ChavesDoOmieAtuais();

  void LogEnvio(int pdftId);
  void LogEnvioCancelados(int pdftId);
  void LogAguardando(int v);
  void LogAguardandoCancelados(int v);
  void GravaLog(std::string_view texto) const { GravarLog(texto); }

  // Sets an earlier version's record of deposited tills aside, once per
  // worker, and says so in the log and the worker's Aviso.
  void PorDeLadoRegistroAntigo();
  // The tile's and the banner's words: the sales held back, the tills whose
  // deposit Omie took but whose state was not written, and the tills whose
  // deposit stopped on a movement in doubt (these two on the alert too), and
  // the tills whose deposit and the sales whose cancellation did not reach
  // Omie (the tile only: they are tried again in every pass).
  void AtualizarAviso();

  shared::omie::TOmieInterface& omie_;
  std::unique_ptr<platform::db::Connection> conexao_;
  shared::TFuncoes funcoes_;
  bool conectado_ = false;
  // Why the last pass sent nothing to Omie (its keys cleared or unreadable):
  // logged once for each new reason.
  std::string semChavesDito_;
  platform::TDateTime diaContadores_ = 0;
  std::string versao_;
  // Reads the stored NFC-e of each sale (the sale report).
  std::unique_ptr<nfe::TFiscalNFe> componente_;
  std::chrono::milliseconds checagem_{10000};
  // The coupon-include transport: its own, so a stop can cut it short.
  std::unique_ptr<shared::omie::OmieSoapClient> transporte_;
  std::optional<std::stop_callback<std::function<void()>>> abortarAoParar_;
  // The sales that failed; the worker's Aviso tells the latest.
  FalhasVendas falhas_;
  std::function<FalhasVendas::Relogio::time_point()> relogio_;
  // Till id -> the words for a deposit Omie took whose state is not written.
  std::map<int, std::string> caixasSemEstado_;
  // Till id -> the words for a deposit stopped on a movement in doubt.
  std::map<int, std::string> caixasEmDuvida_;
  // Till id -> the words for a deposit that did not reach Omie (refused,
  // Omie not answering).
  std::map<int, std::string> caixasNaoEnviados_;
  // (order, company) -> the words for a cancellation that did not reach Omie.
  std::map<std::pair<int, int>, std::string> cancelamentosNaoEnviados_;
  bool registroAntigoVisto_ = false;
  std::string registrosAntigos_;
};

}  // namespace transmitter
