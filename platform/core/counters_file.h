// CountersFile: the per-day counters, the last-run stamps and the Omie
// interval kept in "status_zozerirorad.txt" (profile format). Every access
// passes the file gate and reads or changes the file while holding it, so
// threads and processes updating different keys never lose each other's
// changes. Holds only the path; safe to use from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"

namespace platform {

// Day-section keys (the section is the day formatted "dd/mm/yyyy").
inline constexpr std::string_view kNfceSefazSucesso = "NFCE_SEFAZ_SUCESSO";
inline constexpr std::string_view kNfceSefazSucessoCancelados = "NFCE_SEFAZ_SUCESSO_CANCELADOS";
inline constexpr std::string_view kNfceSefazSucessoInutilizacao = "NFCE_SEFAZ_SUCESSO_INUTILIZACAO";
inline constexpr std::string_view kNfceSefazAguardando = "NFCE_SEFAZ_AGUARDANDO";
inline constexpr std::string_view kNfceSefazAguardandoCancelados = "NFCE_SEFAZ_AGUARDANDO_CANCELADOS";
inline constexpr std::string_view kNfceSefazAguardandoInutilizacao =
    "NFCE_SEFAZ_AGUARDANDO_INUTILIZACAO";
inline constexpr std::string_view kNfceOmieSucesso = "NFCE_OMIE_SUCESSO";
inline constexpr std::string_view kNfceOmieSucessoCancelados = "NFCE_OMIE_SUCESSO_CANCELADOS";
inline constexpr std::string_view kNfceOmieAguardando = "NFCE_OMIE_AGUARDANDO";
inline constexpr std::string_view kNfceOmieAguardandoCancelados = "NFCE_OMIE_AGUARDANDO_CANCELADOS";
inline constexpr std::string_view kSaibSucesso = "SAIB_SUCESSO";
inline constexpr std::string_view kSaibAguardando = "SAIB_AGUARDANDO";
inline constexpr std::string_view kDashboardSucesso = "DASHBOARD_SUCESSO";
inline constexpr std::string_view kDashboardAguardando = "DASHBOARD_AGUARDANDO";

// Fixed sections and keys (the misspelt section name is the file's own).
inline constexpr std::string_view kSecaoSincronismoOmie = "SINCRONISMO_OMIE";
inline constexpr std::string_view kChaveIntervaloTempo = "INTERVALO_TEMPO";
inline constexpr std::string_view kSecaoUltimoSincronismoOmie = "OMIE_ULTIMO_SINCROMISMO";
inline constexpr std::string_view kChaveUltimoSincronismoOmie = "NFCE_OMIE_SUCESSO";
inline constexpr std::string_view kSecaoProdutoSync = "PRODUTO_SYNC";
inline constexpr std::string_view kChaveLastSyncProdutos = "LAST_SYNC_PRODUTOS";

inline constexpr int kIntervaloOmiePadrao = 5;

// What the shop does about a counters file too large to be one (the end of
// the words a reader gets for it).
inline constexpr char kArquivoContadoresGrande[] =
    "O que fazer: mova esse arquivo para outra pasta; o uplinker cria outro, com as contagens do dia recomeçando "
    "do zero.";

// When a save reaches the disk. kForReaders: the new content is in the file at
// once for every reader (a crash of the program loses nothing: the kernel
// holds it once the save returns), written in place when only the end of the
// file changes, but the disk flush waits for FlushToDisk; a busy road saves
// per item and flushes once per pass.
enum class CountersDurability { kOnDisk, kForReaders };

class CountersFile {
 public:
  // `attempts`: tries of the file gate per access.
  explicit CountersFile(std::filesystem::path path, int attempts = kGateAttempts);

  const std::filesystem::path& Path() const { return path_; }

  // "dd/mm/yyyy" of `dia`: the name of the day's section.
  static std::string SecaoDoDia(TDateTime dia);

  // The day's counter; 0 when the gate fails or the key is missing.
  int LerContador(TDateTime dia, std::string_view chave) const;
  // The day's counter as a window shows it: 0 when the key or the file is
  // missing, nothing when the file cannot be read or is larger than a
  // counters file can be (8 MiB: never read, so no reader waits on it), with
  // why in `motivo` (naming the file; for a file too large, ending with
  // kArquivoContadoresGrande).
  std::optional<int> LerContadorOuMotivo(TDateTime dia, std::string_view chave, std::string* motivo) const;
  // Sets the day's counter. False (nothing written) when the gate fails.
  bool GravarContador(TDateTime dia, std::string_view chave, int valor);
  // Adds `delta` to the stored day's counter (missing = 0) in one gated
  // read-modify-write. Returns the new value, or nothing when the gate failed.
  std::optional<int> Increment(TDateTime dia, std::string_view chave, int delta = 1);
  // Writes a pending count: `n`, or for n == -1 the stored value less one
  // (never below what is stored when that is 0 or less). Returns the value
  // written, or nothing when the gate failed.
  std::optional<int> GravarAguardando(TDateTime dia, std::string_view chave, int n);

  // One settled item in one gated read-modify-write: `sucesso` + 1 and the
  // pending count `aguardando` less one, by the rules of Increment and of
  // GravarAguardando with -1. Both or neither are written: nothing when the
  // gate failed.
  struct Sucesso {
    int sucesso = 0;
    int aguardando = 0;
  };
  std::optional<Sucesso> RegistrarSucesso(TDateTime dia, std::string_view sucesso, std::string_view aguardando,
                                          CountersDurability durability = CountersDurability::kOnDisk);
  // Puts on disk what saves kForReaders left in the system's cache. False when
  // the gate failed; throws FileError when the flush fails.
  bool FlushToDisk();

  // A date-time value ("dd/mm/yyyy hh:mm:ss"); 0 when the gate fails, the key
  // is missing or the text is not a date.
  TDateTime LerDataHora(std::string_view secao, std::string_view chave) const;
  bool GravarDataHora(std::string_view secao, std::string_view chave, TDateTime valor);

  TDateTime UltimoSincronismoOmie() const;
  bool GravarUltimoSincronismoOmie(TDateTime valor);
  // Minutes between Omie synchronisations: 5 when never written, 0 when the
  // gate fails.
  int LerIntervaloOmie() const;
  bool GravarIntervaloOmie(int minutos);

  // Runs `read` on the file's content under the gate. False when the gate failed.
  bool Read(const std::function<void(const IniFile&)>& read) const;
  // Runs `change` on the file's content and saves it when that changed it,
  // all under the gate.
  // False when the gate failed or the file is larger than a counters file can
  // be (left as it is); throws FileError when the file cannot be saved,
  // also when something other than the file stands under its name (the gate's
  // refusal, in its words). The writers below share this contract.
  bool Update(const std::function<void(IniFile&)>& change,
              CountersDurability durability = CountersDurability::kOnDisk);

 private:
  bool ReadOrTell(const std::function<void(const IniFile&)>& read, std::string* motivo) const;
  static int Somar(IniFile& ini, const std::string& secao, std::string_view chave, int delta);
  static int Aguardando(IniFile& ini, const std::string& secao, std::string_view chave, int n);

  std::filesystem::path path_;
  int attempts_;
};

}  // namespace platform
