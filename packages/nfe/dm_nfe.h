// TdmNfe: the nfe package's data module. Holds the data sets through which the
// emission module reads and writes notes, items, installments and the
// company's NF-e settings; keeps the note log and the note's XML containers;
// looks notes up, deletes unsent ones and checks number ranges; configures
// an NF-e component from CONF_NFE; and fills a component's note from the
// stored note through the shared mapping. Works on the host's helper
// ("funcBasico", not owned) and its connection. One per open module; UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/mapeamento/mapeamento_nota.h"
#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::nfe {

enum class TNfeVersion { v31, v40 };

// The note list's column list: every NOTAS_FISCAIS column (alias N) plus the
// status and note-type labels SITUACAO_NOTA and TIPO_NOTA, up to "FROM ...".
const char* ColunasNota();
// The main form's list: the grid's columns, the key, the status and the same
// labels; the data set reads a note's other columns when they are used.
const char* ColunasListaNotas();

// Label of a status code in the note lists ("Aguardando", ..., "" for others).
std::string SituacaoNota(int codigo);

// The DANFE settings the configuration passes on (the printouts read them).
struct ConfiguracaoDanfe {
  ::nfe::TpcnTipoImpressao tipoDanfe = ::nfe::tiRetrato;
  std::string logo;  // file of the logo picture, "" for none
  int logoAltura = 0;
  int logoLargura = 0;
  bool expandeLogoMarca = false;
  std::string pastaPdf;
  bool mostraPreview = true;
  // Fixed at creation, as the module's two printouts are laid out: page
  // margins in millimetres, the system line of the page foot, the decimal
  // places of quantities, unit values and rates, and the item-line font.
  double margemInferior = 0;
  double margemSuperior = 0;
  double margemEsquerda = 0;
  double margemDireita = 0;
  std::string sistema;
  int casasQuantidade = 2;
  int casasValorUnitario = 2;
  int casasAliquota = 2;
  std::string fonteItens;  // "" for the printout's own
  int alturaFonteItens = 0;
};

// What the clerk is told when a note was changed by another workstation or
// the transmitter after this one read it, so nothing was written over it.
inline constexpr char kNotaAlteradaEmOutraEstacao[] =
    "A nota foi alterada em outra estação (ou pelo transmissor) depois que esta a leu; nada desta operação foi "
    "gravado nem enviado. Atualize a lista e repita a operação.";

class TdmNfe {
 public:
  // `funcoes`'s connection must be open while the module is used. The
  // module's temporary folder is a private (0700) folder under the helper's
  // temporary directory, removed with the module.
  explicit TdmNfe(TFuncoes& funcoes);
  ~TdmNfe();
  TdmNfe(const TdmNfe&) = delete;
  TdmNfe& operator=(const TdmNfe&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }
  ::nfe::TFiscalNFe& FiscalNFe() { return *fiscalNFe_; }
  TNfeVersion Versao() const { return versao_; }
  // The machine's decimal separator of the rate texts and sentences.
  char SeparadorDecimal() const { return separadorDecimal_; }
  void SetSeparadorDecimal(char separador) { separadorDecimal_ = separador; }
  // The private temporary folder, with a trailing "/".
  std::string GetTempDir() const;
  // The folder of the running program (services table, schemas default).
  void SetPastaPrograma(std::filesystem::path pasta) { pastaPrograma_ = std::move(pasta); }

  // ---- Data sets ---------------------------------------------------------------
  platform::db::DataSet cdsNotaFiscal;
  platform::db::DataSet cdsNotaItens;
  platform::db::DataSet cdsConf_Nfe;
  platform::db::DataSet cdsAcertos;
  platform::db::DataSet cdsNotaManual;
  platform::db::DataSet cdsNotaManual_Pgto;
  // The current note's correction letters (NOTAS_FISCAIS_CORRECOES), by
  // letter number; a new row gets its key, company, note, user and date.
  platform::db::DataSet cdsCartaCorrecao;
  // The current note's contingency records (NOTAS_FISCAIS_CONTINGENCIA); a new
  // row is filled like a new correction letter.
  platform::db::DataSet cdsContingencia;
  void AbreContingencias();
  // The note search list: id, recipient, series, number, registration date
  // and the search label SITUACAO_NOTA ("Transmitida" for 3, none for 6).
  platform::db::DataSet cdsPesq_Nota;
  void AbrePesq_Nota();
  // Row of cdsNotaFiscal that is the current note.
  size_t NotaAtual() const { return notaAtual_; }
  void SetNotaAtual(size_t linha) { notaAtual_ = linha; }
  // Loads one note (company of the helper) as the only row of cdsNotaFiscal.
  void AbreNota(int32_t id);
  // The same for the note of company `empresa`.
  void AbreNota(int32_t id, int32_t empresa);

  // ---- Edit and save protocol ----------------------------------------------------
  // "Editar": the current note into edit; "Gravar": posts it and stores every
  // pending change in one transaction (refused rows reach the reconcile
  // handler, which shows the engine's text as an error); others: nothing.
  void StatusNota(std::string_view acao);
  bool EmEdicao() const { return editando_; }
  // "Gravar" on condition: in the storing transaction the stored row is read
  // under a row lock first; when another workstation or the transmitter has
  // taken it to 3 (authorised) or 4 (cancelled) meanwhile, the note's pending
  // changes are dropped (kFinalizada), so a stale row never reverts it. A row
  // the database refuses (changed elsewhere since it was read, or refused by
  // the engine) has been told by the reconcile handler; its pending changes
  // are dropped too (kRecusada), so no later store tries it again.
  enum class Gravacao { kGravada, kFinalizada, kRecusada };
  Gravacao GravaSeNaoFinalizada();
  // True only when GravaSeNaoFinalizada stored the note.
  bool GravarSeNaoFinalizada() { return GravaSeNaoFinalizada() == Gravacao::kGravada; }
  // Numbers the current note (still without a number) for sending, taking it
  // for this workstation: under a row lock, in a transaction committed at
  // once, the stored note must still have no number and not be authorised or
  // cancelled; only then is the number drawn and stored. `sorteia(passo)`
  // moves the note's counter `passo` numbers at once and returns where it
  // stands (1 draws the next number); a note without a type draws and is
  // checked as an NF-e. Returns
  // the number, or nothing when another workstation holds or numbered the note
  // meanwhile: then nothing was drawn and the row is left as it was. On success
  // the row is reloaded, so later stores see the number as already stored.
  std::optional<int32_t> NumeraParaEnvio(const std::function<int32_t(int64_t passo)>& sorteia);
  // NTFI_SITUACAO_NFE of the current note as stored now; -1 when it is gone.
  int SituacaoGravada();
  // Posts the current note and stores its pending changes in `t`, all or
  // nothing: a refused row throws std::runtime_error with the engine's text
  // (the caller rolls back and calls DescartaNota).
  void GravaNota(platform::db::Transaction& t);
  // Leaves edit and drops the note list's unsaved changes.
  void DescartaNota();
  // Reads the current note's stored columns into its row again (no pending
  // change may be open on the list).
  void RecarregaNotaAtual();
  // Prepends an entry to the current note's NTFI_VALIDACAO (which must be in
  // edit); while a mailbox command runs, collects the message into WindowsReturn.
  void AdicionaLog(std::string_view mensagem);
  bool PreValidacaoNota() const { return true; }
  // Drops the pending change of the note list and leaves edit.
  void CancelaEdicao();

  // ---- XML containers -----------------------------------------------------------
  // Packs temp folder + trimmed `arquivo` (its cancellation name with the flag)
  // into a container and puts it into NTFI_XML (NTFI_XML_CANCELAMENTO) of the
  // current note; a missing file leaves the column alone. Both files are
  // removed afterwards, also on failure. Throws XmlZipError.
  void LoadXML(std::string_view arquivo, bool cancelamento);
  // Writes the entry of the current note's stored container (or cancellation
  // container) that NTFI_ARQUIVO_XML names (shared::EntradaDaNota) as a
  // file of that name into `pasta` (temp folder when empty) and returns its
  // path; nothing else of the container is written. Throws XmlZipError (no
  // such entry among them).
  std::string UnLoadXML(std::string_view arquivo, bool cancelamento, const std::string& pasta = {});
  static void LimpaArquivo(const std::filesystem::path& arquivo);
  // Writes `xml` to `caminho`, packs it into caminho + ".Zip" and puts that
  // container into NTFC_XML of row `linha` of cdsCartaCorrecao; both files
  // are removed afterwards, also on failure. Throws XmlZipError.
  void SalvaXmlCartadeCorrecao(const std::string& xml, const std::filesystem::path& caminho, size_t linha);
  // Packs temp folder + trimmed `arquivo` into a container and puts it into
  // NTFC_XML of row `linha` of cdsContingencia; a missing file leaves the
  // column alone; both files are removed afterwards. Throws XmlZipError.
  void LoadXMLContingencia(std::string_view arquivo, size_t linha);
  // A move to another note of the list: reloads cdsCartaCorrecao with the
  // current note's letters, ordered by letter number (the last row is the
  // last letter).
  void cdsNotaFiscalAfterScroll();
  // Writes the current note's XML into `pasta` under the name its container
  // holds. Throws XmlZipError.
  void ExportXML(const std::string& pasta);
  // Packs an existing file into a container beside it with the extension
  // ".zip" (both kept); nothing when the file is missing. Throws XmlZipError.
  static void ComprimirXML_(const std::filesystem::path& arquivo);
  // Packs `origem` into the ZIP `destino` (e-mail attachments). False when
  // either path may not be written or on any failure.
  bool LocalZipFile(const std::string& origem, const std::string& destino);

  // ---- Lookups and checks -----------------------------------------------------------
  // NTFI_ID of the company's note (number, series, model 0 NF-e incl. null / 1 NFC-e); 0 when none.
  int32_t GetIdNota(int32_t numero, int32_t serie, int32_t tipoNfe);
  // Deletes one note with its installments and items, by the note's key, in
  // one transaction; a failure rolls everything back and is raised.
  void ExcluirNotaFiscal(int32_t id);
  static std::string RetornaSequencia(int64_t primeiro, int64_t ultimo);
  // True when no authorised or cancelled note (any company) of either series
  // uses a number of the range. With a model (55 NF-e, 65 NFC-e) only the
  // company's notes of that model count: the authority numbers each issuer
  // and model apart.
  bool ValidaIntervaloNotas(std::string_view serie, std::string_view serie2, int64_t primeiro, int64_t ultimo,
                            std::optional<int> modelo = std::nullopt);
  // True when no number of the range lies in a range the company voided (of
  // that model, when one is given; a record without a model counts for both).
  bool ValidaIntervaloInutilizados(int32_t serie, int64_t primeiro, int64_t ultimo,
                                   std::optional<int> modelo = std::nullopt);
  // True when no authorised note of the company in either series was emitted
  // on a later day than `data`.
  bool ValidaDataEmissao(int32_t serie, int32_t serie2, platform::TDateTime data);
  std::string RetornaEmailCliente(std::string_view documento);
  std::string NomeUsuario();
  // Reloads cdsNotaFiscal with the company's authorised and cancelled notes
  // emitted from the first day's start to the last day's end.
  void AtualizaNotas(platform::TDateTime primeiroDia, platform::TDateTime ultimoDia);
  // Reloads cdsNotaFiscal with the company's notes of the number range in
  // states 3, 4 and 6 (any series or model).
  void AtualizaNotas(int32_t primeiro, int32_t ultimo);
  // Next correction-letter number of the company (stored at once, in the
  // caller's transaction when one is open).
  int32_t BuscaProximoNumeroCartaDeCorrecao();
  // One service order's recipient attributes and number: CLIE_TP_IE (9 when
  // the customer has none), OPFT_DESTINO, CLIE_TIPO_PESSOA and OSSP_NUMERO
  // (parameters PDFT_ID and PDFT_EMPR_ID).
  platform::db::DataSet cdsOS;
  // OSSP_NUMERO of the service order (read through cdsOS), "" when none.
  std::string GetNumeroOs(int32_t ordem, int32_t empresa);
  // Full path of the file this module was loaded from (the package, or the
  // program that links it).
  static std::string GetModuleName();
  // The last NSU of the distribution query, read once from "LAST_NSU".
  int64_t GetLastNSU();
  void SetLastNSU(int64_t nsu);
  // The company's generator "GEN_" + nome + "_" + company, created when
  // missing: its value / restarted at `valor` (false when that fails).
  // Throws std::invalid_argument for a name that is not plain.
  int64_t GetGenerator(std::string_view nome);
  bool SetGenerator(std::string_view nome, int64_t valor);
  // The helper's StartCommit transaction, ended with the descriptor given.
  void SetTransacao(int32_t descritor) { transacao_ = descritor; }
  int32_t Transacao() const { return transacao_; }
  bool Commit();
  bool Rollback();

  // ---- Number voiding and emission form ------------------------------------------------
  // Inserts the INUTILIZACAO_NFE row of a range the authority voided (key from
  // the sequence "INUTILIZACAO_NFE", the database's time, the logged user) in
  // the helper's current transaction (its operation scope, else StartCommit's,
  // else one of its own). Every value is bound. Throws DbError or what drawing
  // the key throws.
  void RegistrarInutilizacao(const std::string& cnpj, const std::string& justificativa,
                             const std::string& protocolo, int ano, int modelo, int serie, int primeiro, int ultimo,
                             int codStatus);
  // Switches the company's NF-e (NFC-e) contingency on (form, start, reason)
  // or off (0, null, '') in a transaction of its own. On a database error the
  // message is shown as an error, nothing is stored and false is returned.
  bool AtivarContingencia(bool ativar, int forma, platform::TDateTime inicio, const std::string& motivo);
  bool AtivarContingencia_NFCe(bool ativar, int forma, platform::TDateTime inicio, const std::string& motivo);
  // Sets the NF-e emission form of settings row `id`: form 1 clears start and
  // reason, any other form starts now with `motivo`. Own transaction; false
  // after a failure (nothing stored).
  bool MudarFormaEmissaoNFe(int32_t id, int32_t empresa, int forma, const std::string& motivo);

  // ---- Component configuration -------------------------------------------------------
  void AtualizaDadosConfig();
  void AtualizaConfigFiscal();
  void AtualizaConfigFiscalNFCE(::nfe::TFiscalNFe& componente);
  const std::vector<std::string>& GetCnpjAutorizados();
  static std::vector<std::string> AdicionarCNPJAutorizacao(std::string_view ini);
  const ConfiguracaoDanfe& DanfeNFe() const { return danfeNFe_; }
  const ConfiguracaoDanfe& DanfeNFCe() const { return danfeNFCe_; }
  // ---- Data set events ------------------------------------------------------------------
  // Notes leave only through ExcluirNotaFiscal, which removes the items and
  // installments with them: a delete on the list is refused silently.
  bool cdsNotaFiscalBeforeDelete(platform::db::DataSet& ds, size_t linha);
  // A refused note row: the engine's message as an error.
  void cdsNotaFiscalReconcileError(platform::db::DataSet& ds, const platform::db::ApplyConflict& conflito);
  // A new correction letter (and a new contingency record): key from the
  // letters' sequence, company, the current note, the server's time, the user.
  void cdsCartaCorrecaoNewRecord(platform::db::DataSet& ds, size_t linha);
  void cdsContingenciaNewRecord(platform::db::DataSet& ds, size_t linha);
  // A refused letter or contingency record: "Erro ao gravar carta de correção!".
  void cdsCartaCorrecaoReconcileError(platform::db::DataSet& ds, const platform::db::ApplyConflict& conflito);

  // Told the setting groups as they are applied (never the secret values).
  std::function<void(const std::string&)> OnConfiguracao;

  // ---- Tax routines -------------------------------------------------------------------
  static ::nfe::Currency Truncar(::nfe::Currency valor, int decimais);
  ::nfe::Currency CalculaTransparenciaDosImpostos(const std::string& ncm, ::nfe::Currency valor);
  std::string RetornaAliqTributos(const std::string& ncm);
  // Rates of the state pair: out1 interstate, out2 internal, out3 FCP (as
  // stored), out4/out5 origin/destination shares by year. False when no row.
  bool GetIcmsUf(bool contribuinte, const std::string& origem, const std::string& destino, double& aliqInter,
                 double& aliqInterna, std::string& fcp, double& partOrigem, double& partDestino);
  bool CodigoBarrasInterno(const std::string& codigo);
  ::nfe::Currency GetReducaoBaseCalculo(int64_t produto, int64_t empresa);

  // ---- Document mapping -----------------------------------------------------------------
  // Fills FiscalNFe's single note from the current note (in edit): configures
  // first. False after showing the ICMS/FCP error or the preparation failure.
  bool PreencheDadosNFe();
  // Fills `componente` (configured for NFC-e) from the current note; on
  // failure `falha` gets the preparation text (the ICMS/FCP case is shown).
  bool PreencheDadosNFCe(::nfe::TFiscalNFe& componente, std::string& falha);

 private:
  // Packs temp folder + `nome` (a plain file name) into a container and
  // returns its bytes; nullopt when the file is not there. Both files are
  // removed afterwards, also on failure.
  std::optional<std::string> EmpacotaDaPastaTemp(const std::string& nome) const;
  class Consultas;
  void Abre(platform::db::DataSet& ds, const std::string& sql, const platform::db::Params& params);
  ::nfe::mapeamento::DadosNota LeDadosNota();
  bool Aplica(const ::nfe::mapeamento::Resultado& r);
  void ConfiguraComponente(::nfe::TFiscalNFe& componente, bool nfce);
  void ConfiguraLogo(ConfiguracaoDanfe& danfe, bool nfce);
  const platform::db::Value& Conf(std::string_view coluna) const;
  int LeSituacao(platform::db::Transaction& t, bool bloquear);
  // True when the stored state or number of the current note is no longer
  // what the list read (read in `t`, which holds the row's lock).
  bool MudouDesdeALeitura(platform::db::Transaction& t, int situacaoGravada);

  TFuncoes& funcoes_;
  std::unique_ptr<::nfe::TFiscalNFe> fiscalNFe_;
  std::filesystem::path pastaTemp_;
  std::filesystem::path pastaPrograma_;
  TNfeVersion versao_ = TNfeVersion::v31;
  char separadorDecimal_ = ',';
  size_t notaAtual_ = 0;
  bool editando_ = false;
  std::optional<std::vector<std::string>> cnpjAutorizados_;
  ConfiguracaoDanfe danfeNFe_;
  ConfiguracaoDanfe danfeNFCe_;
  std::optional<std::vector<std::pair<std::string, std::string>>> ncm_;
  int64_t lastNsu_ = -1;
  int32_t transacao_ = 0;
};

}  // namespace packages::nfe
