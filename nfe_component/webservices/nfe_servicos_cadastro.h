// The smaller services of the holder: the taxpayer register query
// (ConsCad / retConsCad), the NFC-e security-code administration
// (admCscNFCe / retAdmCscNFCe), the DF-e distribution (distDFeInt /
// retDistDFeInt, documents saved by kind) and the generic sender. Every text
// pasted into a request is escaped (plain text gives the same bytes).
// Owned by TWebServices; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/webservices/nfe_webservice.h"

namespace nfe {

// The request ConsCad: the state and one identification of the taxpayer
// (IE, else CNPJ, else CPF, written even when empty).
class TConsCad {
 public:
  std::string UF, IE, CNPJ, CPF;
  std::string Versao;
  std::string GerarXML() const;
};

struct TInfCadCollectionItem {
  std::string IE, CNPJ, CPF, UF;
  int cSit = 0;
  int indCredNFe = 0;
  int indCredCTe = 0;
  std::string xNome, xFant, xRegApur;
  int CNAE = 0;
  platform::TDateTime dIniAtiv = 0;  // start of activity
  platform::TDateTime dUltSit = 0;   // last change of situation
  platform::TDateTime dBaixa = 0;    // closing of the registration
  std::string IEUnica, IEAtual;
  std::string xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun, CEP;
};

class TRetConsCad {
 public:
  std::string versao, verAplic;
  int cStat = 0;
  std::string xMotivo, UF, IE, CNPJ, CPF;
  platform::TDateTime dhCons = 0;
  int cUF = 0;
  std::vector<TInfCadCollectionItem> InfCad;
  std::string XML;
  bool LerXml();
};

class TAdmCSCNFCe {
 public:
  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  TpcnIndOperacaoCSC indOp = iocConsultar;  // "1" query, "2" new code, "3" revocation
  std::string raizCNPJ;
  int idCsc = 0;
  std::string codigoCsc;
  std::string GerarXML() const;
};

struct TRetdadosCscCollectionItem {
  int idCsc = 0;
  std::string codigoCsc;
};

class TRetAdmCSCNFCe {
 public:
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  // An operation code outside its table reads as the first one (a query).
  TpcnIndOperacaoCSC indOp = iocConsultar;
  int cStat = 0;
  std::string xMotivo;
  std::vector<TRetdadosCscCollectionItem> dadosCsc;
  std::string XML;
  bool LerXml();
};

class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TNFeConsultaCadastro"; }
  void Limpar() override;

  std::string UF, IE, CNPJ, CPF;
  std::string versao, verAplic, xMotivo;
  int cStat = 0;
  int cUF = 0;
  platform::TDateTime dhCons = 0;
  TRetConsCad RetConsCad;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarCUFSoap() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string TextoLog() const override;

 private:
  std::string elementoDadosSalvo_;
  // The state this call asks: UF, or the configured state when UF is empty.
  // Kept apart so an empty UF follows the settings on every call.
  std::string ufConsulta_;
};

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TAdministrarCSCNFCe"; }
  void Limpar() override;

  std::string raizCNPJ;
  TpcnIndOperacaoCSC indOp = iocConsultar;
  int idCsc = 0;
  std::string codigoCsc;
  TRetAdmCSCNFCe RetAdmCSCNFCe;

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string TextoErro() const override;
};

class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TDistribuicaoDFe"; }
  void Limpar() override;

  int cUFAutor = 0;
  std::string CNPJCPF, ultNSU, NSU, chNFe;
  // Full names of the documents received (notes, summaries, events).
  std::vector<std::string> ListaArqs;
  std::string NomeArq;
  TRetDistDFeInt RetDistDFeInt;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string TextoErro() const override;
};

class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TNFeEnvioWebService"; }
  void Limpar() override;

  std::string XMLPedido;
  std::string URLPedido;

 protected:
  // The action "*" is posted empty; the caller's action is given back after
  // the call, so the same request can be sent again.
  void PrepararServico() override;
  void EncerrarServico() override;
  void DefinirURL() override { URL = URLPedido; }
  void DefinirServicoEAction() override { Servico = SoapAction; }
  void DefinirDadosMsg() override;
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>" + versaoLida_ + "</versaoDados>"; }
  bool TratarResposta() override;
  std::string TextoErro() const override;

 private:
  std::string versaoLida_;
  std::string acaoPedida_;
};

}  // namespace nfe
