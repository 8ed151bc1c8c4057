// File settings of the DFe components: where documents, schemas and the
// services table live, and how save folders are built from the company,
// model, date and a literal (GetPath). Part of the configuration tree
// (configuracoes.h); owned by it; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"

namespace nfe {

class TConfiguracoes;

enum TTagOrdenacaoPath : uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

// "(nenhum)", "CNPJ", "Modelo", "Data", "Literal", "IE".
std::string NomeTagOrdenacaoPath(TTagOrdenacaoPath item);

// The full name of the file `nome` in the folder `pasta` (as GetPath gives it,
// with or without a trailing separator): one separator between the two.
std::string NomeNaPasta(const std::string& pasta, const std::string& nome);

struct TDownloadConf {
  std::string PathDownload;
  bool SepararPorNome = false;
};

class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& owner) : owner_(owner) {}
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  virtual ~TArquivosConf() = default;

  // Program folder + "Docs" / "Schemas" when empty; always with a trailing "/".
  std::string PathSalvar() const;
  void SetPathSalvar(const std::string& value) { pathSalvar_ = value; }
  std::string PathSchemas() const;
  void SetPathSchemas(const std::string& value) { pathSchemas_ = value; }
  // Program folder + services-table name + ".ini" when empty.
  std::string IniServicos() const;
  void SetIniServicos(const std::string& value) { iniServicos_ = value; }
  bool Salvar() const { return salvar_; }
  void SetSalvar(bool value) { salvar_ = value; }
  bool AdicionarLiteral() const { return adicionarLiteral_; }
  void SetAdicionarLiteral(bool value) { adicionarLiteral_ = value; }
  bool SepararPorCNPJ() const { return separarPorCNPJ_; }
  void SetSepararPorCNPJ(bool value) { separarPorCNPJ_ = value; }
  bool SepararPorIE() const { return separarPorIE_; }
  void SetSepararPorIE(bool value) { separarPorIE_ = value; }
  bool SepararPorModelo() const { return separarPorModelo_; }
  void SetSepararPorModelo(bool value) { separarPorModelo_ = value; }
  bool SepararPorAno() const { return separarPorAno_; }
  void SetSepararPorAno(bool value) { separarPorAno_ = value; }
  bool SepararPorMes() const { return separarPorMes_; }
  // False also switches SepararPorDia off.
  void SetSepararPorMes(bool value);
  bool SepararPorDia() const { return separarPorDia_; }
  // True also switches SepararPorMes on.
  void SetSepararPorDia(bool value);
  // Order of the sub-folders; filled from the flags by the first GetPath
  // when empty.
  std::vector<TTagOrdenacaoPath>& OrdenacaoPath() { return ordenacaoPath_; }
  const std::vector<TTagOrdenacaoPath>& OrdenacaoPath() const { return ordenacaoPath_; }
  TDownloadConf& DownloadDFe() { return downloadDFe_; }
  const TDownloadConf& DownloadDFe() const { return downloadDFe_; }

  // The save folder: Pasta (or PathSalvar) followed by one sub-folder per
  // OrdenacaoPath item (CNPJ digits, model, date parts, literal, IE digits).
  // Data 0 means now. The folder is created. Throws platform::FileError when
  // it cannot be created.
  std::string GetPath(const std::string& pasta, const std::string& literal, const std::string& cnpj,
                      const std::string& ie = "", platform::TDateTime data = 0,
                      const std::string& modeloDescr = "");
  std::string GetPathDownload(const std::string& nome, const std::string& cnpj, const std::string& ie,
                              platform::TDateTime data);
  std::string GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& nome, const std::string& cnpj,
                                    const std::string& ie, platform::TDateTime data);

  // SepararPorAno is not copied.
  virtual void Assign(const TArquivosConf& origem);
  // Skipped entirely when the configuration's SessaoIni is empty.
  virtual void GravarIni(platform::IniFile& ini) const;
  virtual void LerIni(const platform::IniFile& ini);

 protected:
  TConfiguracoes& owner_;

 private:
  std::string pathSalvar_;
  std::string pathSchemas_;
  std::string iniServicos_;
  bool salvar_ = true;
  bool adicionarLiteral_ = false;
  bool separarPorCNPJ_ = false;
  bool separarPorIE_ = false;
  bool separarPorModelo_ = false;
  bool separarPorAno_ = false;
  bool separarPorMes_ = false;
  bool separarPorDia_ = false;
  std::vector<TTagOrdenacaoPath> ordenacaoPath_;
  TDownloadConf downloadDFe_;
  std::string name_;
};

class TArquivosConfNFe : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;

  bool EmissaoPathNFe() const { return emissaoPathNFe_; }
  void SetEmissaoPathNFe(bool value) { emissaoPathNFe_ = value; }
  bool SalvarEvento() const { return salvarEvento_; }
  void SetSalvarEvento(bool value) { salvarEvento_ = value; }
  bool SalvarApenasNFeProcessadas() const { return salvarApenasNFeProcessadas_; }
  void SetSalvarApenasNFeProcessadas(bool value) { salvarApenasNFeProcessadas_ = value; }
  bool NormatizarMunicipios() const { return normatizarMunicipios_; }
  void SetNormatizarMunicipios(bool value) { normatizarMunicipios_ = value; }
  const std::string& PathNFe() const { return pathNFe_; }
  void SetPathNFe(const std::string& value) { pathNFe_ = value; }
  const std::string& PathInu() const { return pathInu_; }
  void SetPathInu(const std::string& value) { pathInu_ = value; }
  const std::string& PathEvento() const { return pathEvento_; }
  void SetPathEvento(const std::string& value) { pathEvento_ = value; }
  const std::string& PathArquivoMunicipios() const { return pathArquivoMunicipios_; }
  void SetPathArquivoMunicipios(const std::string& value) { pathArquivoMunicipios_ = value; }

  // Literal "NFe" for model 55, "NFCe" for 65, the component's model prefix
  // for 0, none otherwise.
  std::string GetPathNFe(platform::TDateTime data, const std::string& cnpj, const std::string& ie = "",
                         int modelo = 0);
  std::string GetPathInu(const std::string& cnpj, const std::string& ie = "", const std::string& modeloDescr = "");
  // With AdicionarLiteral, the event's descriptive name as a further sub-folder.
  std::string GetPathEvento(TpcnTpEvento tipoEvento, const std::string& cnpj, const std::string& ie = "",
                            platform::TDateTime data = 0);

  void GravarIni(platform::IniFile& ini) const override;
  void LerIni(const platform::IniFile& ini) override;

 private:
  bool emissaoPathNFe_ = false;
  bool salvarEvento_ = false;
  bool salvarApenasNFeProcessadas_ = false;
  bool normatizarMunicipios_ = false;
  std::string pathNFe_, pathInu_, pathEvento_, pathArquivoMunicipios_;
};

}  // namespace nfe
