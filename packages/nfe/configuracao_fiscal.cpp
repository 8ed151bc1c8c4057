// The company's CONF_NFE row applied to an NF-e component, for NF-e (the
// module's own component and report DANFE) or NFC-e (a component handed in,
// receipt DANFE). The row is read again at every call.
#include <QImage>
#include <fstream>

#include "nfe_component/component/configuracao_conf_nfe.h"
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
  ::nfe::OpcoesConfNfe opcoes;
  opcoes.nfce = nfce;
  opcoes.pastaProgramaBarra = (pastaPrograma_ / "").string();
  opcoes.pastaSalvar = GetTempDir();
  const bool v40 = ::nfe::AplicaConfNfe(
      componente,
      [this](std::string_view coluna) {
        // An empty emission form is the normal one (0), never "as before":
        // the component is shared by the NF-e and NFC-e actions, and the
        // other model's contingency must not stay in force.
        const Value& v = Conf(coluna);
        const bool forma = coluna == "CNFE_FORMA_EMISSAO" || coluna == "CNFE_NFCE_FORMA_EMISSAO";
        if (v.IsNull() && forma) return std::string("0");
        return platform::db::FormatValue(v);
      },
      opcoes, avisa);
  versao_ = v40 ? TNfeVersion::v40 : TNfeVersion::v31;

  avisa("DANFE");
  ConfiguracaoDanfe& danfe = nfce ? danfeNFCe_ : danfeNFe_;
  // Empty reads as 0 (portrait), as for any number of the row.
  switch (Inteiro(Conf("CNFE_TIPO_DANFE"), 0)) {
    case 0: danfe.tipoDanfe = ::nfe::tiRetrato; break;
    case 1: danfe.tipoDanfe = ::nfe::tiPaisagem; break;
    default: break;
  }
  ConfiguraLogo(danfe, nfce);
  danfe.pastaPdf = GetTempDir();
  danfe.mostraPreview = true;
  // What the web services save stays in the module's private folder.
  componente.Configuracoes().WebServices().SetSalvar(true);
  GetCnpjAutorizados();
}

void TdmNfe::ConfiguraLogo(ConfiguracaoDanfe& danfe, bool nfce) {
  const Value& logo = Conf("CNFE_LOGO_MARCA");
  const std::filesystem::path arquivo = pastaTemp_ / "LogoNFe.bmp";
  if (logo.IsNull()) {
    // A logo taken out of the settings leaves the printouts at once, not
    // when the module is closed.
    danfe.logo.clear();
    danfe.logoAltura = 0;
    danfe.logoLargura = 0;
    danfe.expandeLogoMarca = false;
    LimpaArquivo(arquivo);
    return;
  }
  const std::string bytes = platform::db::FormatValue(logo);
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
    cnpjAutorizados_ = AdicionarCNPJAutorizacao(platform::db::FormatValue(Conf("CNFE_CNPJ_AUTORIZADOS")));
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
