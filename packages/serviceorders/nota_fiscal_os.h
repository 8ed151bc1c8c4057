// NotaFiscalOS: the invoice of a service order is made and sent by other
// packages: the outside generator "invoicegen" creates or updates the
// NOTAS_FISCAIS row, the "nfe" package sends, prints, queries or cancels it.
// Both are reached through the host's package loader and the helper's
// mailbox (WindowsParams carries the command, WindowsReturn the reply; both
// are emptied after each reply). A reply counts as success only in the
// forms each peer promises, so an error text that merely mentions "OK" is
// never taken for success. The same loader opens the report package.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "packages/common/funcoes.h"

namespace packages::serviceorders {

// The outside package that prints the service orders and their receipts.
inline constexpr char kPacoteRelatoriosOS[] = "bpl\\servicereport.bpl";

// What the shop is told when the report package is not installed: `oQue`
// ("O relatório da O.S. não pode ser impresso"), why, and who installs it.
std::string SemPacoteDeRelatorios(std::string_view oQue);

// The order as the invoice hand-off reads it.
struct DadosNotaOS {
  int64_t osId = 0;
  int32_t empresa = 0;
  std::string numero;       // OSSP_NUMERO
  std::string cliente;      // CLIE_RAZAO_SOCIAL
  double valorOs = 0;
  double valorPecas = 0;
  int64_t ntfiId = -1;      // -1: no invoice yet
  int64_t temNf = 0;        // invoice number, 0 when none
  int situacao = -1;        // NTFI_SITUACAO_NFE, -1 when none
  int estado = -1;          // OSSP_STATUS as stored
};

// ---- Reply rules (pure) -------------------------------------------------------
// The nfe package's reply to ENVIAR, IMPRIMIR and CONSULTAR: exactly "OK".
bool RespostaNfeOk(std::string_view resposta);
// Its reply to CANCELAR: beginning with "OK;" (a failure's text may hold
// "OK;" further on, so only the start counts).
bool RespostaCancelamentoOk(std::string_view resposta);
// The generator's reply: not "ERROR;…", contains "OK", and field 2 is a
// positive integer (the invoice id, given back in `ntfiId`).
bool RespostaGeradorOk(std::string_view resposta, int64_t& ntfiId);
// The text of a failed reply: what follows its first ";", or all of it.
std::string TextoErroResposta(std::string_view resposta);

// Told when the order's invoice changed elsewhere while the clerk chose to
// force a new number; nothing is generated then.
inline constexpr char kNotaDaOsAlterada[] =
    "A nota fiscal desta O.S. foi alterada em outra estação (ou pelo transmissor) enquanto a emissão era escolhida; "
    "o número dela não foi reiniciado e nada foi gerado. Abra a emissão de novo para ver como a nota está.";

class NotaFiscalOS {
 public:
  explicit NotaFiscalOS(TFuncoes& funcoes) : f_(funcoes) {}

  // The emission dialog: shown for the order, answers 1 (generate) or 2, and
  // whether "Forçar novo número NF-e" was ticked. Unset: answers 2.
  std::function<int(const DadosNotaOS&, bool& forcarNovoNumero)> OnEmissao;
  // The list of the browse reloaded with this order alone (the dialog edits
  // its billing operation there).
  std::function<void(int64_t osId)> OnFiltraOS;

  // The order's invoice data; nullopt when the order does not exist.
  std::optional<DadosNotaOS> AtualizarGerarNfe(int64_t osId, int32_t empresa);
  // The whole hand-off: print an authorised invoice; otherwise the dialog,
  // the renumbering, the generator and the sending (one query of the same
  // invoice after a duplicate rejection). Throws std::runtime_error for a
  // missing order or a failed renumbering.
  void GerarOuVisualizarNotaFiscal(int64_t osId, int32_t empresa);
  bool GerarNotaFiscal(std::string_view numeroOs, int64_t& ntfiId, std::string& erro);
  bool CarregarZozeriroradNota(int64_t ntfiId, std::string_view comando, std::string& erro);
  bool CarregarZozeriroradNotaCancelamento(int64_t ntfiId, std::string_view motivo, std::string& erro);
  // Cancels the order's authorised invoice; false with an empty error when
  // it is in any other state. Throws for a missing order.
  bool CancelarNotaFiscal(int64_t osId, int32_t empresa, std::string_view motivo, std::string& erro);
  // Sets the order's invoice number to -1 so the next one is drawn anew,
  // only while the invoice is still in `situacao` (as the clerk saw it; -1:
  // none): false when another workstation or the transmitter changed it
  // meanwhile (authorised it, say), nothing being written then. Throws
  // std::runtime_error when the write fails.
  bool ZerarNumeroNotaFiscal(int64_t osId, int32_t empresa, int situacao);
  // Opens `classe` of package `pacote` with `parametro`, unless it is open.
  // A package the host does not have is said in the shop's words (the
  // report package: the report cannot be printed until it is installed).
  void LoadDynaPackageLocal(std::string_view pacote, std::string_view classe, int rotina, bool modal,
                            std::string_view parametro);

 private:
  // One mailbox round: the command out, the reply back, the mailbox emptied.
  std::string Comando(std::string_view pacote, std::string_view classe, std::string comando);

  TFuncoes& f_;
};

}  // namespace packages::serviceorders
