// One full pull of the Omie master data into the local database, as both the
// transmitter's periodic worker and the settings package's "Sincronizar
// Omie" run it: make sure the sequences the statements draw from exist, open
// one transaction on the helper's connection, number the batch, let the Omie
// client page through clients, sellers, products (prices, barcodes, search
// codes), price tables and their items, stock and characteristics, write the
// statements to "omie_sync.sql" (owner-only: it holds the whole customer
// register), run them in that transaction and commit, or roll back and leave
// the errors in "omie_err_<yyyymmddhhnnss>.txt". The builders append what
// deactivates unlisted rows only after a complete listing, so a failed page
// never takes anything off sale. Rounding upward is active while the
// statements are built and ends on every path. Runs on the caller's thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shared/funcoes/funcoes.h"

namespace shared::omie {

class TOmieInterface;

inline constexpr char kSincronismoSucesso[] = "#Sucesso! Sincronismo completo";
inline constexpr char kSincronismoFalhou[] =
    "#Atenção! Existem informações que não foram sincronizados corretamente. Um arquivo com log do erro foi gerado "
    "em: ";

struct OpcoesSincronismo {
  // Folder of "omie_sync.sql" and of the error files.
  std::filesystem::path pasta;
  // True: the first Omie step that reports an error (or raises) ends the
  // steps, its text is collected and the run rolls back without running the
  // script. False: a step's error is dropped and the next step runs; the
  // script's own result decides, but the run is not said complete (an
  // exception of a step then escapes after the transaction was decided).
  bool erroDePassoFalha = false;
  // The stock ledger's sequence is made sure of first (the transmitter's
  // worker) or after the price tables' and the product codes' (the settings'
  // menu); each run tells its steps in its own order.
  bool kardexPrimeiro = true;
  // Hears each stage's marker ("#GenKardex", "#OmieFullSincronize#SyncClientes", …).
  std::function<void(const std::string&)> marcador;
  // Asked before each step: true cuts the run short, leaving the transaction
  // undecided (its owner rolls it back) and running no script.
  std::function<bool()> interrompido;
};

struct ResultadoSincronismo {
  bool interrompido = false;
  bool confirmado = false;          // committed
  std::vector<std::string> erros;   // what made the run roll back
  std::filesystem::path arquivoErro;  // the error file written, if any
  // The script stopped on a row another program holds locked (the wait
  // allowed to the helper's transaction over): nothing was written.
  bool registroTravado = false;
  std::string falhaArquivoErro;     // why the error file could not be written
  size_t comandos = 0;              // statements in the script
  std::chrono::nanoseconds tempoScript{0};
};

// The run on `funcoes` (company, connection and its StartCommit transaction)
// with `omie` initialised for the same company.
ResultadoSincronismo SincronizarCadastrosOmie(TFuncoes& funcoes, TOmieInterface& omie,
                                              const OpcoesSincronismo& opcoes);

// "GEN_" + nome + "_" + company when missing: created and started after the
// highest key `tabela` holds for the company, so new rows never take an
// existing key. Failures are ignored (the script then reports them).
void GarantirSequenciaOmie(TFuncoes& funcoes, const std::string& nome, const std::string& tabela,
                           const std::string& colunaId, const std::string& colunaEmpresa);

}  // namespace shared::omie
