// The NF-e tab's stored texts and files: the list of CPF/CNPJ numbers
// authorised to download the company's notes (INI text in
// CNFE_CNPJ_AUTORIZADOS, section "CNPJ", keys "CNPJ_0", "CNPJ_1", ...), the
// schema folder and the third-party integration's send and return folders
// (always ending in a separator), and the DANFE logo (a bitmap in
// CNFE_LOGO_MARCA, also left as "LogoNFe.bmp" in the temporary folder for
// the printouts). Every change is made on the NF-e row in memory; the
// editor's OK stores it. UI thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packages/configuracoes/dm_conf_sistema.h"

namespace packages::configuracoes {

class ArquivosNfe {
 public:
  // `pastaTemp`: where the logo is left for the printouts.
  ArquivosNfe(TdmConf_Sistema& dm, std::filesystem::path pastaTemp);

  // ---- Authorised download list -------------------------------------------------
  static std::vector<std::string> LeAutorizados(std::string_view ini);
  static std::string TextoAutorizados(const std::vector<std::string>& lista);
  // The row's list (loadCnpjAutorizados).
  std::vector<std::string> CarregaAutorizados() const;
  // "+": the validator's text when the number is no CPF or CNPJ; nullopt
  // when it was added or already listed (the list is stored in the row).
  std::optional<std::string> AdicionaAutorizado(std::string_view numero);
  // "-": removes item `indice` (nothing without one) and stores the list.
  void RemoveAutorizado(std::optional<size_t> indice);

  // ---- Folders -----------------------------------------------------------------------
  // The chosen schema folder with a trailing separator; an empty text changes nothing.
  void EscolhePastaSchema(std::string_view pasta);
  // The third-party send folder of homologation (`producao` false) or
  // production and its return folder ("integration" inside it); empty clears both.
  void EscolhePastaEnvio(bool producao, std::string_view pasta);

  // ---- DANFE logo -----------------------------------------------------------------------
  // Loads an image file as the logo; the message to show on failure
  // ("Erro ao carregar imagem ou …" + CR + why), "" on success.
  std::string CarregaLogo(const std::filesystem::path& arquivo);
  // "Retirar logomarca": the built-in blank logo.
  std::string RetiraLogo();
  // Leaves the row's logo as "LogoNFe.bmp" in the temporary folder (nothing
  // when the row has none).
  void GravaLogoTemporario() const;

 private:
  size_t Edita();
  void GravaAutorizados(const std::vector<std::string>& lista);

  TdmConf_Sistema& dm_;
  std::filesystem::path pastaTemp_;
};

}  // namespace packages::configuracoes
