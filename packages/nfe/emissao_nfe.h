// The emission road of the nfe module and the actions on sent notes, apart
// from any screen: the send pass over the marked notes (number, build, sign,
// validate, send to the tax authority, store the reply and the processed
// XML, log), the DANFE of authorised notes, and the situation query that
// repairs a note whose answer was lost. Works on the data module's note list
// (TdmNfe::cdsNotaFiscal); the main form binds its buttons to it. UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nfe_component/danfe/opcoes_danfe.h"
#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/resumo_envio.h"

namespace packages::nfe {

// Where a DANFE goes: the printer on a workstation, a PDF sink in tests.
class DestinoDanfe {
 public:
  virtual ~DestinoDanfe() = default;
  // Prints the loaded note's DANFE (the report or the NFC-e receipt by the
  // note's model). Throws what the renderers throw.
  virtual void Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) = 0;
};

// Writes each printout as "<key>-nfe.pdf" into a folder and keeps the paths.
class DestinoDanfePdf : public DestinoDanfe {
 public:
  explicit DestinoDanfePdf(std::string pasta) : pasta_(std::move(pasta)) {}
  void Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) override;
  const std::vector<std::string>& Impressos() const { return impressos_; }

 private:
  std::string pasta_;
  std::vector<std::string> impressos_;
};

// The DANFE settings of the current row's model (CONF_NFE, as the last
// configuration of the component read them) with the row's protocol line:
// what the printer and the e-mailed PDF both use.
::nfe::OpcoesDanfe OpcoesDanfeDaNota(TdmNfe& dm);

class EmissaoNfe {
 public:
  explicit EmissaoNfe(TdmNfe& dm);

  // Called after each configuration of a component from CONF_NFE, before it
  // signs or talks to the authority (the host leaves it empty; tests point
  // the component at a fake authority and a test certificate).
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;
  // The DANFE destination (not owned); none: printing logs the failure.
  void SetDestinoDanfe(DestinoDanfe* destino) { destino_ = destino; }
  // Told each wait text the pass shows ("Enviando Nota:<number>").
  std::function<void(const std::string&)> OnAguarde;

  // The send pass over the rows `marcadas` of cdsNotaFiscal; afterwards the
  // ids of the processed notes (in pass order). Authorised notes among the
  // marked rows are printed. An exception outside the per-note handling
  // (drawing a number, the server time) ends the pass after storing the row
  // in hand and is raised.
  std::vector<int32_t> EnviarSelecionadas(const std::vector<size_t>& marcadas);
  // What became of each note the last pass processed, in pass order.
  const std::vector<ResultadoEnvio>& UltimoEnvio() const { return ultimoEnvio_; }

  // One note of the current row, the row in edit state.
  void EnviarNFe();
  void EnviarNFCe(::nfe::TFiscalNFe& componente);
  // Builds, stores, signs and validates the current row as NFC-e and commits
  // it without sending; false with `mensagem` on failure.
  bool PreparaEnviarNFCe(::nfe::TFiscalNFe& componente, std::string& mensagem);
  // PreparaEnviarNFCe for a caller outside the send pass (the exported
  // rebuild), on the current row. A note that may have left for the
  // authority (validated or signed, its key and XML stored) is asked about
  // by its key first: one the authority holds is stored from its answer and
  // not rebuilt (kNotaFinalizada's text), one the query cannot settle is
  // kept as it is (the log's text); only a key the authority does not know
  // is rebuilt. False with `mensagem` when nothing was rebuilt.
  bool RecriaNFCe(::nfe::TFiscalNFe& componente, std::string& mensagem);

  // The situation query of the current row (in edit): logs and returns the
  // result text; never throws.
  std::string ConsultaNFe();
  // Queries each marked row and stores it. A note whose key the authority
  // authorised for another version (another digest) is not stored as
  // authorised: its log and a warning say so, with the protocol. True when
  // the authority answered every marked note's query with its situation
  // (none marked: false).
  bool ConsultarSelecionadas(const std::vector<size_t>& marcadas);
  // Prints the current row's DANFE (row in edit) and logs the outcome;
  // returns why it was not printed (empty when it was).
  std::string ImprimirDanfeNFe();
  // What the DANFE button did: the notes printed and, per note that was
  // not, its number and the reason.
  struct ImpressaoSelecionadas {
    std::vector<std::string> impressas;
    std::vector<std::pair<std::string, std::string>> falhas;
  };
  // Prints the marked rows with status 3 or 6.
  ImpressaoSelecionadas ImprimirSelecionadas(const std::vector<size_t>& marcadas);
  // Writes the stored XML of each marked row into the temporary folder and,
  // with `pdf`, its DANFE as "<key>-nfe.pdf" beside it; returns the folder.
  // A row with nothing stored is passed over.
  std::string GeraArquivosSelecionadas(const std::vector<size_t>& marcadas, bool pdf);

 private:
  void Configura(::nfe::TFiscalNFe& componente, bool nfce);
  // Writes note 0 (its signed text with `assinado`) into the temporary
  // folder, stores it in NTFI_XML and sets NTFI_ARQUIVO_XML, the key and the
  // emission form. Throws when the file cannot be written or stored.
  void GravaXmlDaNota(::nfe::TFiscalNFe& componente, bool assinado);
  void ImprimirAutorizadas(const std::vector<size_t>& marcadas);
  // Loads the current row's stored XML into the component configured for its
  // model; the DANFE settings of that model with the row's protocol line.
  ::nfe::OpcoesDanfe CarregaParaDanfe(::nfe::TFiscalNFe& componente, std::string& caminho);
  void RecarregaLinha();
  // Status 0, sign, 2, validate, 1; false after logging a failure.
  bool AssinaEValida(::nfe::TFiscalNFe& componente);
  // Sends note 0 as a batch of one and stores the reply.
  void EnviaEArmazena(::nfe::TFiscalNFe& componente, int modeloLote);
  void AjustaDatasSemEnvio();
  // What the key query before a second send found.
  enum class AntesDoReenvio { kEnviar, kResolvida, kRetida };
  // A note validated here before may have reached the authority although
  // its answer never came back; it is asked about by its key before it is
  // built, signed and stored again.
  AntesDoReenvio ConsultaAntesDoReenvio(int tipo);
  // Logs why the note in hand was not authorised, and keeps it for the
  // pass's account.
  void LogaFalha(const std::string& texto);
  std::string Texto(std::string_view campo) const;
  int Inteiro(std::string_view campo, int padrao = 0) const;

  TdmNfe& dm_;
  DestinoDanfe* destino_ = nullptr;
  bool autorizadaAgora_ = false;
  // The current note's store before sending was refused: changed elsewhere.
  bool recusadaAgora_ = false;
  // What the last query pass found authorised for another version, per note.
  std::vector<std::string> outrasVersoes_;
  std::vector<ResultadoEnvio> ultimoEnvio_;
};

}  // namespace packages::nfe
