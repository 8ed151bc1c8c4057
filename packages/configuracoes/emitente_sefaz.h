// The NF-e tab's calls to the tax authority: the NF-e component configured
// from the CONF_NFE row being edited (AtualizaConfigFiscal), the signing
// certificate picked from the certificate store folder, and the emitter's
// registration data filled from the taxpayer register query ("Buscar dados
// SEFAZ", and after a certificate is picked while the emitter has no name).
// Works on the settings data module's NF-e row in memory: nothing reaches
// the database before the editor's OK. UI thread only; the query blocks
// behind the wait box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace nfe {
class TFiscalNFe;
}

namespace packages::configuracoes {

class EmitenteSefaz {
 public:
  // `pastaPrograma`: the installation folder (certificate store and services
  // table beside the program).
  EmitenteSefaz(TdmConf_Sistema& dm, ::nfe::TFiscalNFe& componente, std::string pastaPrograma);
  // With a component of its own (the settings data module's).
  EmitenteSefaz(TdmConf_Sistema& dm, std::string pastaPrograma);
  ~EmitenteSefaz();
  EmitenteSefaz(const EmitenteSefaz&) = delete;
  EmitenteSefaz& operator=(const EmitenteSefaz&) = delete;

  // The edited NF-e row applied to the component.
  void AtualizaConfigFiscal();
  // Told after every configuration (tests point the component at their peer).
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;

  // "Buscar dados SEFAZ" with the UF and CPF/CNPJ the emitter block shows;
  // an empty one is asked for. True when the register answered 111 or 112
  // and the row took its first entry.
  bool BuscarDadosSefaz(const std::string& ufMostrada, const std::string& documentoMostrado);

  // The certificate search: the settings company needs a UF; the picked
  // certificate's serial and expiry go into the row, and an emitter without
  // a name is filled from the register. False when nothing was picked or
  // the pick failed (the message shown).
  bool EscolheCertificado();

  // Puts a PKCS#12 file (.pfx/.p12) into the certificate folder the
  // component reads, as "<serial>.pfx" readable by the owner only, once
  // `senha` has opened it. Returns the certificate's serial. Throws, in the
  // user's words, when the file does not open with the password or cannot
  // be written.
  std::string ImportaCertificado(const std::string& arquivo, const std::string& senha);

 private:
  // Runs the register query; false with `erro` when it did not answer.
  bool Consulta(const std::string& uf, const std::string& documento, std::string& erro);
  std::string Coluna(std::string_view nome) const;

  TdmConf_Sistema& dm_;
  std::unique_ptr<::nfe::TFiscalNFe> proprio_;
  ::nfe::TFiscalNFe& componente_;
  std::string pastaPrograma_;
};

}  // namespace packages::configuracoes
