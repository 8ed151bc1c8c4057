// The configuration tree of the DFe components: general settings (back ends,
// emission form, model, version, NFC-e security code), web-service settings
// (state, environment, proxy, time-outs, services table), certificate, file
// and technical-responsible settings. Each group can be copied, written to an
// ini file and read back. Setters that concern the security facade hand the
// value to the owner component's TDFeSSL at once, so the facade always
// reflects the configuration. Owned by one component; one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/component/arquivos_conf.h"
#include "nfe_component/security/dfe_ssl_types.h"
#include "platform/core/ini_file.h"

namespace nfe {

class TDFeSSL;
class TFiscalDFe;
class TConfiguracoes;

// Preset of the three back ends; libCustom is any other combination.
enum TSSLLib : uint8_t { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };

// How date-times with offset get their UTC offset: tzSistema and tzPCN use the
// issuing state's zone, tzManual the fixed offset of TimeZoneStr ("-03:00").
enum TTimeZoneModoDeteccao : uint8_t { tzSistema, tzPCN, tzManual };

struct TTimeZoneConf {
  TTimeZoneModoDeteccao ModoDeteccao = tzSistema;
  std::string TimeZoneStr;
};

// The default alert format of the XML writers.
inline constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// The utility units' character scrambling: byte i (from 1) is XOR-ed with key
// byte (i mod key length), the last key byte when that is 0; a byte equal to
// its key byte stays. The same call unscrambles. An empty text or key changes
// nothing.
std::string EmbaralharXor(const std::string& texto, const std::string& chave);

class TGeralConf {
 public:
  explicit TGeralConf(TConfiguracoes& owner) : owner_(owner) {}
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  virtual ~TGeralConf() = default;

  TSSLLib SSLLib() const { return sslLib_; }
  // Applies the preset of the value (libCustom changes nothing) and stores it.
  void SetSSLLib(TSSLLib value);
  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  // Throws what the facade throws for a refused back end (the choice stays).
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TpcnTipoEmissao FormaEmissao() const { return formaEmissao_; }
  void SetFormaEmissao(TpcnTipoEmissao value) { formaEmissao_ = value; }
  // 1..9.
  int FormaEmissaoCodigo() const { return static_cast<int>(formaEmissao_) + 1; }
  bool Salvar() const { return salvar_; }
  void SetSalvar(bool value) { salvar_ = value; }
  bool ExibirErroSchema() const { return exibirErroSchema_; }
  void SetExibirErroSchema(bool value) { exibirErroSchema_ = value; }
  // The default format whenever the stored text holds none of the markers.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(const std::string& value) { formatoAlerta_ = value; }
  bool RetirarAcentos() const { return retirarAcentos_; }
  void SetRetirarAcentos(bool value) { retirarAcentos_ = value; }
  bool RetirarEspacos() const { return retirarEspacos_; }
  void SetRetirarEspacos(bool value) { retirarEspacos_ = value; }
  bool IdentarXML() const { return identarXML_; }
  void SetIdentarXML(bool value) { identarXML_ = value; }
  bool ValidarDigest() const { return validarDigest_; }
  void SetValidarDigest(bool value) { validarDigest_ = value; }

  // IdentarXML and the document-specific settings are not copied.
  virtual void Assign(const TGeralConf& origem);
  virtual void GravarIni(platform::IniFile& ini) const;
  virtual void LerIni(const platform::IniFile& ini);

 protected:
  TConfiguracoes& owner_;

 private:
  void RecalcularSSLLib();

  TSSLLib sslLib_ = libNone;
  TSSLCryptLib sslCryptLib_ = TSSLCryptLib::cryNone;
  TSSLHttpLib sslHttpLib_ = TSSLHttpLib::httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = TSSLXmlSignLib::xsNone;
  bool aplicandoPreset_ = false;
  TpcnTipoEmissao formaEmissao_ = teNormal;
  bool salvar_ = true;
  bool exibirErroSchema_ = true;
  std::string formatoAlerta_ = kFormatoAlertaPadrao;
  bool retirarAcentos_ = true;
  bool retirarEspacos_ = true;
  bool identarXML_ = false;
  bool validarDigest_ = true;
  std::string name_;
};

class TGeralConfNFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;

  TpcnModeloDF ModeloDF() const { return modeloDF_; }
  void SetModeloDF(TpcnModeloDF value) { modeloDF_ = value; }
  // 55 or 65.
  int ModeloDFCodigo() const { return modeloDF_ == moNFCe ? 65 : 55; }
  TpcnVersaoDF VersaoDF() const { return versaoDF_; }
  void SetVersaoDF(TpcnVersaoDF value) { versaoDF_ = value; }
  bool AtualizarXMLCancelado() const { return atualizarXMLCancelado_; }
  void SetAtualizarXMLCancelado(bool value) { atualizarXMLCancelado_ = value; }
  // Stored as six digits ("000001"); a value that is not a number gives "000000".
  const std::string& IdCSC() const { return idCSC_; }
  void SetIdCSC(const std::string& value);
  const std::string& CSC() const { return csc_; }
  void SetCSC(const std::string& value);
  TpcnVersaoQrCode VersaoQRCode() const { return versaoQRCode_; }
  void SetVersaoQRCode(TpcnVersaoQrCode value) { versaoQRCode_ = value; }
  bool CamposFatObrigatorios() const { return camposFatObrigatorios_; }
  void SetCamposFatObrigatorios(bool value) { camposFatObrigatorios_ = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return forcar938_; }
  void SetForcarGerarTagRejeicao938(TForcarGeracaoTag value) { forcar938_ = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return forcar906_; }
  void SetForcarGerarTagRejeicao906(TForcarGeracaoTag value) { forcar906_ = value; }

  void GravarIni(platform::IniFile& ini) const override;
  void LerIni(const platform::IniFile& ini) override;

 private:
  TpcnModeloDF modeloDF_ = moNFe;
  TpcnVersaoDF versaoDF_ = ve400;
  bool atualizarXMLCancelado_ = false;
  std::string idCSC_;
  std::string csc_;
  TpcnVersaoQrCode versaoQRCode_ = veqr200;
  bool camposFatObrigatorios_ = true;
  TForcarGeracaoTag forcar938_ = fgtNunca;
  TForcarGeracaoTag forcar906_ = fgtNunca;
};

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& owner) : owner_(owner) {}
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }

  bool Visualizar() const { return visualizar_; }
  void SetVisualizar(bool value) { visualizar_ = value; }
  const std::string& UF() const { return uf_; }
  // Accepts only the 27 state abbreviations (exact case); anything else is ignored.
  void SetUF(const std::string& value);
  // No state at all: every service call fails ("UF não pode ser vazia")
  // until one is set. For a company whose settings name none, so that it
  // never goes to the state of the company configured before it.
  void LimparUF() {
    uf_.clear();
    ufCodigo_ = 0;
  }
  int UFCodigo() const { return ufCodigo_; }
  TpcnTipoAmbiente Ambiente() const { return ambiente_; }
  void SetAmbiente(TpcnTipoAmbiente value) { ambiente_ = value; }
  int AmbienteCodigo() const { return ambiente_ == taProducao ? 1 : 2; }
  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(const std::string& value);
  const std::string& ProxyPort() const { return proxyPort_; }
  void SetProxyPort(const std::string& value);
  const std::string& ProxyUser() const { return proxyUser_; }
  void SetProxyUser(const std::string& value);
  const std::string& ProxyPass() const { return proxyPass_; }
  void SetProxyPass(const std::string& value);
  unsigned AguardarConsultaRet() const { return aguardarConsultaRet_; }
  void SetAguardarConsultaRet(unsigned value) { aguardarConsultaRet_ = value; }
  int Tentativas() const { return tentativas_; }
  // 0 or less becomes 5.
  void SetTentativas(int value) { tentativas_ = value <= 0 ? 5 : value; }
  unsigned IntervaloTentativas() const { return intervaloTentativas_; }
  // Below 1000 becomes 1000.
  void SetIntervaloTentativas(unsigned value) { intervaloTentativas_ = value < 1000 ? 1000 : value; }
  bool AjustaAguardaConsultaRet() const { return ajustaAguardaConsultaRet_; }
  void SetAjustaAguardaConsultaRet(bool value) { ajustaAguardaConsultaRet_ = value; }
  bool Salvar() const { return salvar_; }
  void SetSalvar(bool value) { salvar_ = value; }
  // The services table text, one line per entry.
  const std::vector<std::string>& Params() const { return params_; }
  void SetParams(const std::vector<std::string>& linhas) { params_ = linhas; }
  // Splits `texto` into lines (CR LF, LF or CR).
  void SetParamsTexto(const std::string& texto);
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int value);
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  void SetTimeOutPorThread(bool value);
  const std::string& QuebradeLinha() const { return quebradeLinha_; }
  void SetQuebradeLinha(const std::string& value) { quebradeLinha_ = value; }
  const TTimeZoneConf& TimeZoneConf() const { return timeZoneConf_; }
  void SetTimeZoneConf(const TTimeZoneConf& value) { timeZoneConf_ = value; }
  TSSLType SSLType() const { return sslType_; }
  void SetSSLType(TSSLType value);

  // Name of the built-in table and base of its default file name.
  const std::string& NomeRecursoServicos() const { return nomeRecursoServicos_; }
  void SetNomeRecursoServicos(const std::string& value) { nomeRecursoServicos_ = value; }

  // Params := the text of Arquivos.IniServicos when that file exists and is
  // not empty, else the built-in table. Throws EFiscalDFeException when
  // neither gives a text (no built-in table by that name).
  void LerParams();

  void Assign(const TWebServicesConf& origem);
  // The proxy password is written only when ChaveCryptINI is set, scrambled
  // with it; without a key the ini keeps no recoverable password.
  void GravarIni(platform::IniFile& ini) const;
  void LerIni(const platform::IniFile& ini);

 private:
  TConfiguracoes& owner_;
  bool visualizar_ = false;
  std::string uf_ = "SP";
  int ufCodigo_ = 35;
  TpcnTipoAmbiente ambiente_ = taHomologacao;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
  unsigned aguardarConsultaRet_ = 0;
  int tentativas_ = 5;
  unsigned intervaloTentativas_ = 1000;
  bool ajustaAguardaConsultaRet_ = false;
  bool salvar_ = false;
  std::vector<std::string> params_;
  int timeOut_ = 5000;
  bool timeOutPorThread_ = false;
  std::string quebradeLinha_ = "|";
  TTimeZoneConf timeZoneConf_;
  TSSLType sslType_ = TSSLType::LT_TLSv1_2;
  std::string nomeRecursoServicos_ = "FiscalServicos";
  std::string name_;
};

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& owner) : owner_(owner) {}
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }

  const std::string& URLPFX() const { return urlPFX_; }
  void SetURLPFX(const std::string& value);
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  // Raw PKCS#12 bytes.
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  // Stored without blanks (spaces and tabs), upper-cased and trimmed.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value);
  // Kept scrambled in memory with a key of the moment it was set.
  std::string Senha() const;
  void SetSenha(const std::string& value);
  bool VerificarValidade() const { return verificarValidade_; }
  void SetVerificarValidade(bool value) { verificarValidade_ = value; }

  void Assign(const TCertificadosConf& origem);
  // The password is written only when ChaveCryptINI is set (scrambled with
  // it); reading still accepts the plain Base64 form of older files.
  void GravarIni(platform::IniFile& ini) const;
  void LerIni(const platform::IniFile& ini);

 private:
  TConfiguracoes& owner_;
  std::string urlPFX_, arquivoPFX_, dadosPFX_, numeroSerie_;
  std::string senhaEmbaralhada_;
  std::string chaveSenha_;
  bool verificarValidade_ = true;
  std::string name_;
};

class TRespTecConf {
 public:
  explicit TRespTecConf(TConfiguracoes& owner) : owner_(owner) {}
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  int IdCSRT() const { return idCSRT_; }
  void SetIdCSRT(int value) { idCSRT_ = value; }
  const std::string& CSRT() const { return csrt_; }
  void SetCSRT(const std::string& value) { csrt_ = value; }

  void Assign(const TRespTecConf& origem);
  void GravarIni(platform::IniFile& ini) const;
  void LerIni(const platform::IniFile& ini);

 private:
  TConfiguracoes& owner_;
  int idCSRT_ = 0;
  std::string csrt_;
  std::string name_;
};

// The configuration of one DFe component. The groups are made by virtual
// factories that a document family replaces; call Inicializar() once after
// construction (the component does) so the factories of the derived class run.
class TConfiguracoes {
 public:
  // `owner` may be null (a free-standing configuration, as tests use).
  explicit TConfiguracoes(TFiscalDFe* owner);
  // The name the configuration gives the group when it creates it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  // Creates the five groups through the factories. Requires: called once.
  void Inicializar();

  TFiscalDFe* Owner() const { return owner_; }
  // The owner component's facade, or null without an owner.
  TDFeSSL* SSL() const;

  TGeralConf& Geral() { return *geral_; }
  const TGeralConf& Geral() const { return *geral_; }
  TWebServicesConf& WebServices() { return *webServices_; }
  const TWebServicesConf& WebServices() const { return *webServices_; }
  TCertificadosConf& Certificados() { return *certificados_; }
  const TCertificadosConf& Certificados() const { return *certificados_; }
  TArquivosConf& Arquivos() { return *arquivos_; }
  const TArquivosConf& Arquivos() const { return *arquivos_; }
  TRespTecConf& RespTec() { return *respTec_; }
  const TRespTecConf& RespTec() const { return *respTec_; }

  // Section of the document-specific keys ("NFe"); empty in the base.
  const std::string& SessaoIni() const { return sessaoIni_; }
  void SetSessaoIni(const std::string& value) { sessaoIni_ = value; }
  // Key of the passwords written to an ini; empty by default.
  const std::string& ChaveCryptINI() const { return chaveCryptINI_; }
  void SetChaveCryptINI(const std::string& value) { chaveCryptINI_ = value; }

  // Each runs the same operation of Geral, WebServices, Certificados,
  // Arquivos and RespTec, in that order.
  virtual void Assign(const TConfiguracoes& origem);
  virtual void GravarIni(platform::IniFile& ini) const;
  virtual void LerIni(const platform::IniFile& ini);

 protected:
  virtual std::unique_ptr<TGeralConf> CriarGeralConf();
  virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf();
  virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf();
  virtual std::unique_ptr<TArquivosConf> CriarArquivosConf();
  virtual std::unique_ptr<TRespTecConf> CriarRespTecConf();

 private:
  TFiscalDFe* owner_;
  std::string sessaoIni_;
  std::string chaveCryptINI_;
  std::unique_ptr<TGeralConf> geral_;
  std::unique_ptr<TWebServicesConf> webServices_;
  std::unique_ptr<TCertificadosConf> certificados_;
  std::unique_ptr<TArquivosConf> arquivos_;
  std::unique_ptr<TRespTecConf> respTec_;
  std::string name_;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  // Section "NFe"; services table "FiscalNFeServicos". Runs Inicializar().
  explicit TConfiguracoesNFe(TFiscalDFe* owner);

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  const TGeralConfNFe& Geral() const { return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
  const TArquivosConfNFe& Arquivos() const {
    return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos());
  }

 protected:
  std::unique_ptr<TGeralConf> CriarGeralConf() override;
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override;
};

}  // namespace nfe
