// E-mail and export of the marked notes of the emission module's list: the
// stored XML and the DANFE as PDF, each packed into a ZIP, sent through the
// e-mail package to the address the clerk confirms; and the stored XML
// (and cancellation XML) written into a folder the clerk picks. UI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "packages/mailreport/envio_email.h"
#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

class EmailNfe {
 public:
  explicit EmailNfe(TdmNfe& dm);

  // Hands the request to the e-mail package; by default a TfEnvioEmail whose
  // refusal is answered by MostraMensagem.
  std::function<void(const mailreport::PedidoEmail&)> EnviaPedido;
  // The answer to the e-mail package's report of a failed sending: the
  // package's reason and where the settings are fixed follow the first line.
  void MostraMensagem(const std::string& motivo = {});

  // The e-mail of each marked authorised note (status 3), after checking the
  // company's e-mail settings.
  void EnviarSelecionadas(const std::vector<size_t>& marcadas);
  // The e-mail of the current note (in edit).
  void EnviaEmailNFe();
  // The attachments of the last e-mail (they stay in the temporary folder).
  const std::vector<std::string>& UltimosAnexos() const { return anexos_; }

  // Writes each marked note's XML (and its cancellation XML) into a folder
  // the clerk picks; "XML Exportado com sucesso!" afterwards.
  void ExportarXmlSelecionados(const std::vector<size_t>& marcadas);

 private:
  std::string Texto(std::string_view campo) const;
  std::string Conf(std::string_view campo) const;

  TdmNfe& dm_;
  std::vector<std::string> anexos_;
};

}  // namespace packages::nfe
