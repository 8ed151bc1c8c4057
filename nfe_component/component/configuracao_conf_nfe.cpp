#include "nfe_component/component/configuracao_conf_nfe.h"

#include <charconv>

#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"

namespace nfe {

namespace {

// The leading integer of a column's text ("1" and "1.0000" alike); `padrao`
// when there is none.
int64_t Inteiro(const std::string& texto, int64_t padrao) {
  int64_t valor = 0;
  const auto resultado = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return resultado.ec == std::errc() ? valor : padrao;
}

std::string ArquivoDaSecaoNFe(const std::filesystem::path& pastaPrograma, std::string_view chave) {
  const std::filesystem::path ini = pastaPrograma / "varejon.ini";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ini, ec)) return {};
  const platform::IniFile arquivo = platform::IniFile::Load(ini, platform::IniEncoding::kWin1252);
  return platform::CaminhoDoPrograma(arquivo.ReadString(kSecaoNFeIni, chave, ""), pastaPrograma);
}

}  // namespace

std::string ArquivoCAInstalacao(const std::filesystem::path& pastaPrograma) {
  return ArquivoDaSecaoNFe(pastaPrograma, kChaveArquivoCA);
}

std::string ModuloPKCS11Instalacao(const std::filesystem::path& pastaPrograma) {
  return ArquivoDaSecaoNFe(pastaPrograma, kChaveModuloPKCS11);
}

std::string PastaCertificadosDoUsuario(const std::string& pastaPrograma) {
  if (pastaPrograma.empty()) return {};
  return (platform::PastaExecucao(pastaPrograma) / "Certificados").string();
}

bool AplicaConfNfe(TFiscalNFe& componente, const std::function<std::string(std::string_view)>& coluna,
                   const OpcoesConfNfe& opcoes, const std::function<void(const std::string&)>& avisa) {
  const auto grupo = [&avisa](const char* nome) {
    if (avisa) avisa(nome);
  };
  const auto inteiro = [&coluna](std::string_view c, int64_t padrao = 0) { return Inteiro(coluna(c), padrao); };
  const bool v40 = inteiro("CNFE_VERSAO_PROTOCOLO") == 1;
  auto& conf = componente.Configuracoes();
  auto& geral = conf.Geral();
  grupo("Geral");
  geral.SetModeloDF(opcoes.nfce ? moNFCe : moNFe);
  geral.SetVersaoDF(v40 ? ve400 : ve310);
  if (opcoes.nfce) geral.SetVersaoQRCode(veqr200);

  grupo("SSL");
  const int64_t tipoSsl = inteiro("CNFE_SSL_TYPE");
  // A protocol the security layer does not know would otherwise leave the
  // one of the last company configured, without anyone being told.
  if (tipoSsl < static_cast<int64_t>(TSSLType::LT_all) || tipoSsl > static_cast<int64_t>(TSSLType::LT_SSHv2)) {
    throw EFiscalDFeException("Tipo de SSL " + std::to_string(tipoSsl) +
                              " inválido nas configurações da NF-e da empresa: escolha um tipo de 0 a 7.");
  }
  componente.SSL().SetSSLType(static_cast<TSSLType>(tipoSsl));
  geral.SetSSLLib(libCustom);
  geral.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  geral.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  geral.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  if (opcoes.nfce) {
    geral.SetCSC(coluna("CNFE_NFCE_TOKEN"));
    geral.SetIdCSC(coluna("CNFE_NFCE_IDTOKEN"));
  }
  componente.SSL().SetPastaCertificados(opcoes.pastaProgramaBarra + "Certificados");
  componente.SSL().SetPastaCertificadosUsuario(PastaCertificadosDoUsuario(opcoes.pastaProgramaBarra));
  if (!opcoes.pastaProgramaBarra.empty()) {
    const std::string ca = ArquivoCAInstalacao(opcoes.pastaProgramaBarra);
    if (!ca.empty()) componente.SSL().SetArquivoCA(ca);
    componente.SSL().SetModuloPKCS11(ModuloPKCS11Instalacao(opcoes.pastaProgramaBarra));
  }
  componente.SSL().DescarregarCertificado();

  grupo("WebServices");
  auto& ws = conf.WebServices();
  ws.SetAjustaAguardaConsultaRet(true);
  ws.SetTimeOut(15000);
  ws.SetTentativas(10);
  ws.SetAguardarConsultaRet(5000);
  ws.SetIntervaloTentativas(3000);
  conf.Arquivos().SetIniServicos(opcoes.pastaProgramaBarra + "FiscalNFeServicos.ini");

  grupo("Certificados");
  conf.Certificados().SetNumeroSerie(coluna("CNFE_CERTIFICADO_SERIE"));
  conf.Certificados().SetSenha(coluna("CNFE_CERTIFICADO_SENHA"));

  switch (inteiro(opcoes.nfce ? "CNFE_NFCE_FORMA_EMISSAO" : "CNFE_FORMA_EMISSAO", -1)) {
    case 0: case 1: geral.SetFormaEmissao(teNormal); break;
    case 4: geral.SetFormaEmissao(teDPEC); break;
    case 6: geral.SetFormaEmissao(teSVCAN); break;
    case 7: geral.SetFormaEmissao(teSVCRS); break;
    default: break;  // keeps the emission form of the previous call
  }
  geral.SetSalvar(false);
  grupo("Arquivos");
  conf.Arquivos().SetPathSalvar(opcoes.pastaSalvar);
  // No folder in the row: the published schemas beside the program. Trimmed
  // before it is resolved: a blank or line break typed before the folder
  // would otherwise make it a folder inside the program's.
  const std::string schemas = Trim(coluna("CNFE_PATH_SCHEMA"));
  conf.Arquivos().SetPathSchemas(platform::CaminhoDoPrograma(
      schemas.empty() && !opcoes.pastaProgramaBarra.empty() ? "Schemas/" : schemas, opcoes.pastaProgramaBarra));
  switch (inteiro("CNFE_AMBIENTE")) {
    case 1: ws.SetAmbiente(taProducao); break;
    case 2: ws.SetAmbiente(taHomologacao); break;
    default: break;
  }
  // The row's own state or none: a state the component does not take would
  // otherwise leave the one read before (another company's authority).
  ws.LimparUF();
  ws.SetUF(coluna("CNFE_UF_WS"));
  ws.SetVisualizar(inteiro("CNFE_VISUALIZA_WS") == 1);
  grupo("Proxy");
  ws.SetProxyHost(coluna("CNFE_PROXY_HOST"));
  ws.SetProxyPort(coluna("CNFE_PROXY_PORTA"));
  ws.SetProxyUser(coluna("CNFE_PROXY_USUARIO"));
  ws.SetProxyPass(coluna("CNFE_PROXY_SENHA"));
  return v40;
}

}  // namespace nfe
