// The company's CONF_NFE row applied to an NF-e component, for NF-e (the
// module's own component and report DANFE) or NFC-e (a component handed in,
// receipt DANFE). The row is read again at every call.
#include <QImage>
#include <fstream>

#include "nfe_component/security/dfe_ssl.h"
#include "packages/nfe/dm_nfe.h"
#include "platform/core/ini_file.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

using platform::db::Value;

namespace {

int64_t Inteiro(const Value& v, int64_t padrao = 0) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(platform::db::FormatValue(v));
  } catch (const std::exception&) {
    return padrao;
  }
}

std::string Texto(const Value& v) {
  if (v.IsNull()) return {};
  if (v.GetKind() == Value::Kind::kText) return v.AsText();
  if (v.GetKind() == Value::Kind::kBinary) return v.AsBinary().bytes;
  return platform::db::FormatValue(v);
}

}  // namespace

const Value& TdmNfe::Conf(std::string_view coluna) const {
  static const Value kNulo;
  if (!cdsConf_Nfe.IsOpen() || cdsConf_Nfe.RowCount() == 0) return kNulo;
  return cdsConf_Nfe.Get(0, coluna);
}

void TdmNfe::AtualizaDadosConfig() {
  Abre(cdsConf_Nfe, "SELECT C.*, CID.GENE_DESCR CIDADE, CID.GENE_NUMBER1 CIDADE_CODIGO, UF.GENE_PAR1 UF,\n"
                    "  UF.GENE_NUMBER1 UF_CODIGO, PAIS.GENE_DESCR PAIS, PAIS.GENE_NUMBER1 PAIS_CODIGO\n"
                    "FROM CONF_NFE C\n"
                    "LEFT JOIN GENERICA CID ON (CID.GENE_EMPR_ID = C.CNFE_GENE_EMPR_ID_CIDADE\n"
                    "  AND CID.GENE_TGEN_ID = C.CNFE_GENE_TGEN_ID_CIDADE AND CID.GENE_ID = C.CNFE_GENE_ID_CIDADE)\n"
                    "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CID.GENE_GENE_EMPR_ID_PROP\n"
                    "  AND UF.GENE_TGEN_ID = CID.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CID.GENE_GENE_ID_PROP)\n"
                    "LEFT JOIN GENERICA PAIS ON (PAIS.GENE_EMPR_ID = UF.GENE_GENE_EMPR_ID_PROP\n"
                    "  AND PAIS.GENE_TGEN_ID = UF.GENE_GENE_TGEN_ID_PROP AND PAIS.GENE_ID = UF.GENE_GENE_ID_PROP)\n"
                    "WHERE C.CNFE_EMPR_ID = :EMPR_ID",
       {{"EMPR_ID", funcoes_.Emp_ID()}});
}

void TdmNfe::AtualizaConfigFiscal() { ConfiguraComponente(*fiscalNFe_, false); }

void TdmNfe::AtualizaConfigFiscalNFCE(::nfe::TFiscalNFe& componente) { ConfiguraComponente(componente, true); }

void TdmNfe::ConfiguraComponente(::nfe::TFiscalNFe& componente, bool nfce) {
  const auto avisa = [this](const std::string& grupo) {
    if (OnConfiguracao) OnConfiguracao(grupo);
  };
  AtualizaDadosConfig();
  versao_ = Inteiro(Conf("CNFE_VERSAO_PROTOCOLO")) == 1 ? TNfeVersion::v40 : TNfeVersion::v31;
  auto& conf = componente.Configuracoes();
  auto& geral = conf.Geral();
  avisa("Geral");
  geral.SetModeloDF(nfce ? ::nfe::moNFCe : ::nfe::moNFe);
  geral.SetVersaoDF(versao_ == TNfeVersion::v40 ? ::nfe::ve400 : ::nfe::ve310);
  if (nfce) geral.SetVersaoQRCode(::nfe::veqr200);

  // Security back ends: the Windows libraries the row may name have no
  // counterpart here, so every row works through OpenSSL and libxml2, with the
  // certificate named by its serial in the program's certificate folder.
  avisa("SSL");
  const int64_t tipoSsl = Inteiro(Conf("CNFE_SSL_TYPE"));
  if (tipoSsl >= 0 && tipoSsl <= 7) componente.SSL().SetSSLType(static_cast<::nfe::TSSLType>(tipoSsl));
  geral.SetSSLLib(::nfe::libCustom);
  geral.SetSSLCryptLib(::nfe::TSSLCryptLib::cryWinCrypt);
  geral.SetSSLHttpLib(::nfe::TSSLHttpLib::httpOpenSSL);
  geral.SetSSLXmlSignLib(::nfe::TSSLXmlSignLib::xsLibXml2);
  if (nfce) {
    geral.SetCSC(Texto(Conf("CNFE_NFCE_TOKEN")));
    geral.SetIdCSC(Texto(Conf("CNFE_NFCE_IDTOKEN")));
  }
  componente.SSL().SetPastaCertificados((pastaPrograma_ / "Certificados").string());
  componente.SSL().DescarregarCertificado();

  avisa("WebServices");
  auto& ws = conf.WebServices();
  ws.SetAjustaAguardaConsultaRet(true);
  ws.SetTimeOut(15000);
  ws.SetTentativas(10);
  ws.SetAguardarConsultaRet(5000);
  ws.SetIntervaloTentativas(3000);
  conf.Arquivos().SetIniServicos((pastaPrograma_ / "FiscalNFeServicos.ini").string());

  avisa("Certificados");
  conf.Certificados().SetNumeroSerie(Texto(Conf("CNFE_CERTIFICADO_SERIE")));
  conf.Certificados().SetSenha(Texto(Conf("CNFE_CERTIFICADO_SENHA")));

  const Value& forma = Conf(nfce ? "CNFE_NFCE_FORMA_EMISSAO" : "CNFE_FORMA_EMISSAO");
  switch (Inteiro(forma, -1)) {
    case 0: case 1: geral.SetFormaEmissao(::nfe::teNormal); break;
    case 4: geral.SetFormaEmissao(::nfe::teDPEC); break;
    case 6: geral.SetFormaEmissao(::nfe::teSVCAN); break;
    case 7: geral.SetFormaEmissao(::nfe::teSVCRS); break;
    default: break;  // keeps the emission form of the previous call
  }
  geral.SetSalvar(false);
  avisa("Arquivos");
  conf.Arquivos().SetPathSalvar(GetTempDir());
  conf.Arquivos().SetPathSchemas(Texto(Conf("CNFE_PATH_SCHEMA")));
  switch (Inteiro(Conf("CNFE_AMBIENTE"))) {
    case 1: ws.SetAmbiente(::nfe::taProducao); break;
    case 2: ws.SetAmbiente(::nfe::taHomologacao); break;
    default: break;
  }
  ws.SetUF(Texto(Conf("CNFE_UF_WS")));
  ws.SetVisualizar(Inteiro(Conf("CNFE_VISUALIZA_WS")) == 1);
  avisa("Proxy");
  ws.SetProxyHost(Texto(Conf("CNFE_PROXY_HOST")));
  ws.SetProxyPort(Texto(Conf("CNFE_PROXY_PORTA")));
  ws.SetProxyUser(Texto(Conf("CNFE_PROXY_USUARIO")));
  ws.SetProxyPass(Texto(Conf("CNFE_PROXY_SENHA")));

  avisa("DANFE");
  ConfiguracaoDanfe& danfe = nfce ? danfeNFCe_ : danfeNFe_;
  switch (Inteiro(Conf("CNFE_TIPO_DANFE"), -1)) {
    case 0: danfe.tipoDanfe = ::nfe::tiRetrato; break;
    case 1: danfe.tipoDanfe = ::nfe::tiPaisagem; break;
    default: break;
  }
  ConfiguraLogo(danfe, nfce);
  danfe.pastaPdf = GetTempDir();
  danfe.mostraPreview = true;
  // What the web services save stays in the module's private folder.
  ws.SetSalvar(true);
  GetCnpjAutorizados();
}

void TdmNfe::ConfiguraLogo(ConfiguracaoDanfe& danfe, bool nfce) {
  const Value& logo = Conf("CNFE_LOGO_MARCA");
  if (logo.IsNull()) return;
  const std::filesystem::path arquivo = pastaTemp_ / "LogoNFe.bmp";
  const std::string bytes = Texto(logo);
  shared::WriteFileReplacing(arquivo, bytes);
  QImage imagem;
  if (!imagem.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
    throw std::runtime_error("A logomarca da empresa não é uma imagem válida.");
  }
  danfe.logoAltura = imagem.height();
  danfe.logoLargura = imagem.width();
  danfe.expandeLogoMarca = nfce ? imagem.width() > 100 : imagem.height() > 100;
  danfe.logo = arquivo.string();
}

const std::vector<std::string>& TdmNfe::GetCnpjAutorizados() {
  if (!cnpjAutorizados_) {
    if (!cdsConf_Nfe.IsOpen()) AtualizaDadosConfig();
    cnpjAutorizados_ = AdicionarCNPJAutorizacao(Texto(Conf("CNFE_CNPJ_AUTORIZADOS")));
  }
  return *cnpjAutorizados_;
}

std::vector<std::string> TdmNfe::AdicionarCNPJAutorizacao(std::string_view texto) {
  const auto ini = platform::IniFile::FromText(texto);
  std::vector<std::string> lista;
  for (const std::string& chave : ini.ReadSection("CNPJ")) lista.push_back(ini.ReadString("CNPJ", chave));
  return lista;
}

}  // namespace packages::nfe
