// The batch authorisation service (enviNFe / retEnviNFe): sends the loaded
// notes as one batch, synchronously for NFC-e; on authorisation writes the
// protocol into the note and replaces its XML by the nfeProc. A protocol for
// a key that matches no loaded note is a failure (Mensagem says so), never
// success with nothing written. Owned by TWebServices; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/webservices/nfe_webservice.h"
#include "nfe_component/webservices/retornos_autorizacao.h"

namespace nfe {

class TNotasFiscais;
class NotaFiscal;

class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TFiscalNFe& componente, TNotasFiscais& notas);
  std::string NomeClasse() const override { return "TNFeRecepcao"; }
  void Limpar() override;

  // Inputs (kept by Limpar).
  std::string Lote;
  bool Sincrono = false;
  bool Zipado = false;

  // Results.
  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  int cUF = 0;
  std::string xMotivo;
  platform::TDateTime dhRecbto = 0;
  int tMed = 0;
  std::string Recibo;
  std::string nProt;
  // The chNFe of the batch answer itself (the protocol's key is in the note).
  std::string chNFe;
  // Layout version of the batch, from its first note (else the configured one).
  TpcnVersaoDF VersaoLote() const { return versaoLote_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string PrefixoArquivo() override;

 private:
  TNotasFiscais& notas_;
  TpcnVersaoDF versaoLote_ = ve400;
  TpcnModeloDF modelo_ = moNFe;
};

// Writes the note's nfeProc from its signed XML and a protocol and saves it
// as the settings say (shared by the authorisation, receipt and query
// services). Throws EFiscalNFeException when the nfeProc cannot be built.
void AplicarNFeProc(TFiscalNFe& componente, NotaFiscal& nota, const std::string& xmlProtocolo,
                    const std::string& versao);

// Saves a note whose XML the authority's answer changed, as the settings say:
// the file it was loaded from is rewritten, and the note is also saved under
// its default name when that is another file. Nothing without Arquivos.Salvar,
// nor for a note that is not authorised under SalvarApenasNFeProcessadas.
void GravarNotaAtualizada(TFiscalNFe& componente, NotaFiscal& nota);

// gzip of `dados` (no file name, no time stamp).
std::string CompactarGzip(const std::string& dados);

}  // namespace nfe
