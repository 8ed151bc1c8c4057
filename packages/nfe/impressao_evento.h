// The printout of a correction letter (CC-e): the note it corrects (its key
// also as a Code-128 bar code), the issuer with address and IE, the letter's
// sequence, the correction text, the conditions of use and the authority's
// protocol, with the homologation stamp outside production; drawn with QPainter on any paged device (a printer,
// a PDF writer). DestinoEvento is where a printout goes; DestinoEventoPdf
// writes PDF files (tests, and workstations printing to a file). Needs the Qt
// GUI application; one thread at a time per destination.
#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"

class QPagedPaintDevice;

namespace packages::nfe {

struct DadosCartaCorrecao {
  std::string chave;        // the corrected note's access key
  int sequencia = 0;        // nSeqEvento
  std::string correcao;     // xCorrecao
  std::string condicaoUso;  // xCondUso
  std::string protocolo;    // nProt of the registered event
  platform::TDateTime registro = 0;  // dhRegEvento
  platform::TDateTime evento = 0;    // dhEvento
  std::string orgao;        // cOrgao
  std::string ambiente;     // "PRODUÇÃO" or "HOMOLOGAÇÃO"
  // From the note, when it could be read.
  std::string emitente, cnpjEmitente, destinatario, documentoDestinatario;
  std::string enderecoEmitente;  // street, number, district, town - UF, CEP
  std::string ieEmitente;
  int numero = 0, serie = 0, modelo = 0;
  platform::TDateTime emissao = 0;
};

// Draws the letter; returns the number of pages. Throws std::runtime_error
// when the device cannot be painted on.
int DesenharCartaCorrecao(const DadosCartaCorrecao& dados, QPagedPaintDevice& dispositivo);

class DestinoEvento {
 public:
  virtual ~DestinoEvento() = default;
  virtual void ImprimirEvento(const DadosCartaCorrecao& dados) = 0;
};

// Writes each printout as "<pasta>/<key>-cce-<sequence>.pdf" and keeps the paths.
class DestinoEventoPdf : public DestinoEvento {
 public:
  explicit DestinoEventoPdf(std::string pasta) : pasta_(std::move(pasta)) {}
  void ImprimirEvento(const DadosCartaCorrecao& dados) override;
  const std::vector<std::string>& Impressos() const { return impressos_; }

 private:
  std::string pasta_;
  std::vector<std::string> impressos_;
};

}  // namespace packages::nfe
