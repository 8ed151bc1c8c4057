// The company's CONF_NFE row applied to the worker's NF-e component.
#include <string>

#include "platform/core/ascii_text.h"
#include "platform/core/paths.h"
#include "nfe_component/security/dfe_ssl.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "nfe_component/component/configuracao_conf_nfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

struct TEnviaNFCE::ConfNfe {
  int32_t empresa = 0;
  std::string token, idToken;
  int versaoProtocolo = 0;
  int sslLib = 0, cryptLib = 0, httpLib = 0, xmlSignLib = 0, sslType = 0;
  std::string serie, senha;
  int formaEmissao = 0;
  std::string pathSchema;
  int ambiente = 0;
  std::string uf;
  int visualiza = 0;
  std::string proxyHost, proxyPorta, proxyUsuario, proxySenha;
};

namespace {

std::string Digitos(std::string_view texto) { return platform::OnlyDigits(texto); }

}  // namespace

void TEnviaNFCE::AtualizaConfigFiscal(int32_t empresa) {
  GravarLogNfce({"#AtualizaConfigFiscal#", "#PreparaConf#"});
  if (empresa == empresaConfigurada_) return;
  ConfNfe c;
  c.empresa = empresa;
  {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t,
                              "SELECT CNFE_NFCE_TOKEN, CNFE_NFCE_IDTOKEN, CNFE_VERSAO_PROTOCOLO, CNFE_SSL_LIB,\n"
                              "       CNFE_CRYPT_LIB, CNFE_HTTP_LIB, CNFE_XML_SIGN_LIB, CNFE_SSL_TYPE,\n"
                              "       CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA, CNFE_NFCE_FORMA_EMISSAO,\n"
                              "       CNFE_PATH_SCHEMA, CNFE_AMBIENTE, CNFE_UF_WS, CNFE_VISUALIZA_WS,\n"
                              "       CNFE_PROXY_HOST, CNFE_PROXY_PORTA, CNFE_PROXY_USUARIO, CNFE_PROXY_SENHA\n"
                              "FROM CONF_NFE C\n"
                              "WHERE CNFE_EMPR_ID = :EMPR");
    s.Set("EMPR", empresa);
    s.Execute();
    // A company without a row is configured with empty values; the web
    // service call then fails and the note stays queued.
    if (s.Fetch()) {
      c.token = s.GetText(0).value_or("");
      c.idToken = s.GetText(1).value_or("");
      c.versaoProtocolo = s.GetInt(2).value_or(0);
      c.sslLib = s.GetInt(3).value_or(0);
      c.cryptLib = s.GetInt(4).value_or(0);
      c.httpLib = s.GetInt(5).value_or(0);
      c.xmlSignLib = s.GetInt(6).value_or(0);
      c.sslType = s.GetInt(7).value_or(0);
      c.serie = s.GetText(8).value_or("");
      c.senha = s.GetText(9).value_or("");
      c.formaEmissao = s.GetInt(10).value_or(0);
      c.pathSchema = s.GetText(11).value_or("");
      c.ambiente = s.GetInt(12).value_or(0);
      c.uf = s.GetText(13).value_or("");
      c.visualiza = s.GetInt(14).value_or(0);
      c.proxyHost = s.GetText(15).value_or("");
      c.proxyPorta = s.GetText(16).value_or("");
      c.proxyUsuario = s.GetText(17).value_or("");
      c.proxySenha = s.GetText(18).value_or("");
    }
    t.Commit();
  }
  AplicarConfiguracao(c);
  // Only once every setting took: a failure in the middle leaves the company
  // unconfigured, so the next note tries again.
  empresaConfigurada_ = empresa;
}

void TEnviaNFCE::AplicarConfiguracao(const ConfNfe& c) {
  nfe::TFiscalNFe& nfe = *componente_;
  auto& conf = nfe.Configuracoes();
  conf.Geral().SetModeloDF(nfe::moNFCe);
  conf.Geral().SetCSC(c.token);
  conf.Geral().SetIdCSC(c.idToken);
  if (c.versaoProtocolo == 1) versao400_ = true;
  if (c.versaoProtocolo == 0) versao400_ = false;
  conf.Geral().SetVersaoDF(versao400_ ? nfe::ve400 : nfe::ve310);
  conf.Geral().SetVersaoQRCode(nfe::veqr200);
  // A protocol is joined to a note only when its digest is the one we
  // signed: the same key may have been authorised for another version.
  conf.Geral().SetValidarDigest(true);

  // The certificate is named by serial and found in the store folder or on
  // the token of the module varejon.ini names; the
  // Windows-only back ends (CAPICOM, MSXML, WinINet, WinHTTP) have no
  // counterpart here, so every row works through OpenSSL and libxml2 with
  // the store reader, and a row that names one of them says so in the log.
  const bool windows = c.sslLib == 2 || c.sslLib == 3 || c.sslLib == 4 || c.cryptLib == 2 || c.cryptLib == 3 ||
                       c.httpLib == 1 || c.httpLib == 2 || c.xmlSignLib == 2 || c.xmlSignLib == 3;
  if (windows) {
    GravarLogNfce("Empresa " + std::to_string(c.empresa) +
                  ": bibliotecas de segurança do Windows configuradas; usando OpenSSL e libxml2 "
                  "(certificado pelo número de série na pasta de certificados).");
  }
  conf.Geral().SetSSLLib(nfe::libCustom);
  conf.Geral().SetSSLCryptLib(nfe::TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLHttpLib(nfe::TSSLHttpLib::httpOpenSSL);
  conf.Geral().SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
  // A protocol the security layer does not know gets the layer's default and
  // is told, as an unknown state is: kept silently it would leave the one of
  // the company configured before.
  if (c.sslType >= static_cast<int>(nfe::TSSLType::LT_all) && c.sslType <= static_cast<int>(nfe::TSSLType::LT_SSHv2)) {
    nfe.SSL().SetSSLType(static_cast<nfe::TSSLType>(c.sslType));
  } else {
    nfe.SSL().SetSSLType(nfe::kSSLTypePadrao);
    GravarLogNfce("Empresa " + std::to_string(c.empresa) + ": tipo de SSL " + std::to_string(c.sslType) +
                  " inválido nas configurações da NF-e da empresa; usando o padrão. Escolha um tipo de 0 a 7.");
  }
  nfe.SSL().SetPastaCertificados((PastaPrograma() / "Certificados").string());
  nfe.SSL().SetPastaCertificadosUsuario(nfe::PastaCertificadosDoUsuario(PastaPrograma().string()));
  // The roots handed in win; otherwise those of the installation's varejon.ini.
  const std::string ca = arquivoCA_.empty() ? nfe::ArquivoCAInstalacao(PastaPrograma()) : arquivoCA_;
  if (!ca.empty()) nfe.SSL().SetArquivoCA(ca);
  nfe.SSL().SetModuloPKCS11(nfe::ModuloPKCS11Instalacao(PastaPrograma()));
  nfe.SSL().DescarregarCertificado();

  auto& ws = conf.WebServices();
  ws.SetAjustaAguardaConsultaRet(true);
  ws.SetTimeOut(timeOut_);
  ws.SetTentativas(10);
  ws.SetAguardarConsultaRet(5000);
  ws.SetIntervaloTentativas(3000);
  conf.Arquivos().SetIniServicos((PastaPrograma() / "FiscalNFeServicos.ini").string());
  conf.Certificados().SetNumeroSerie(c.serie);
  conf.Certificados().SetSenha(c.senha);
  if (c.formaEmissao >= 0 && c.formaEmissao <= 9) {
    conf.Geral().SetFormaEmissao(c.formaEmissao == 0 ? nfe::teNormal
                                                     : static_cast<nfe::TpcnTipoEmissao>(c.formaEmissao - 1));
  }
  conf.Geral().SetSalvar(false);
  conf.Arquivos().SetPathSalvar((pastaTemp_ / "ws").string());
  // The worker stores every document in the note's row itself: the
  // component's own copies (the signed note, the note with its protocol)
  // would only be written and thrown away with the private folder.
  conf.Arquivos().SetSalvar(false);
  // Trimmed before it is resolved: a blank or line break typed before the
  // folder would otherwise make it a folder inside the program's.
  const std::string pastaSchemas(platform::TrimSpace(c.pathSchema));
  conf.Arquivos().SetPathSchemas(pastaSchemas.empty() ? (PastaPrograma() / "Schemas").string() + "/"
                                                      : platform::CaminhoDoPrograma(pastaSchemas, PastaPrograma()));
  if (c.ambiente == 1) ws.SetAmbiente(nfe::taProducao);
  if (c.ambiente == 2) ws.SetAmbiente(nfe::taHomologacao);
  // The row's own state or none: a state the component does not take would
  // otherwise leave the one of the company configured before.
  ws.LimparUF();
  ws.SetUF(c.uf);
  if (ws.UF().empty()) {
    GravarLogNfce("Empresa " + std::to_string(c.empresa) + ": UF do web service \"" + c.uf +
                  "\" inválida; corrija a UF nas configurações da NF-e da empresa.");
  }
  ws.SetVisualizar(c.visualiza == 1);
  ws.SetProxyHost(c.proxyHost);
  ws.SetProxyPort(c.proxyPorta);
  ws.SetProxyUser(c.proxyUsuario);
  ws.SetProxyPass(c.proxySenha);
  ws.SetSalvar(true);
}

std::string TEnviaNFCE::CnpjEmitente(int32_t empresa) {
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t, "SELECT CNFE_CNPJ FROM CONF_NFE WHERE CNFE_EMPR_ID = :EMPR");
  s.Set("EMPR", empresa);
  s.Execute();
  std::string cnpj = s.Fetch() ? s.GetText(0).value_or("") : "";
  t.Commit();
  return Digitos(cnpj);
}

}  // namespace transmitter
