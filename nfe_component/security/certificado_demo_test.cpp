#include "nfe_component/security/certificado_demo.h"

#include <gtest/gtest.h>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/certificados_teste.h"

namespace nfe {
namespace {

// The demo installation's store: the NF-e component finds the certificate
// by the serial the demo settings hold, opens it with their password and
// signs with it.
TEST(CertificadoDemo, TheStoreGivesItBySerialAndItSigns) {
  const std::string raiz = teste::PastaTemporaria("certificado-demo");
  const CertificadoDemo demo{"0A1B2C3D4E5F", "11222333000181", "MERCEARIA MODELO LTDA", "demo-certificado"};
  const std::filesystem::path arquivo = GravarCertificadoDemo(raiz, demo);
  EXPECT_EQ(arquivo, std::filesystem::path(raiz) / "CurrentUser" / "My" / "demo-11222333000181.pfx");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(raiz) / "demo-ca.pem"));

  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetPastaCertificados(raiz);
  ssl.SetSenha(demo.senha);
  ssl.SetNumeroSerie(demo.serie);
  ssl.GarantirCertificadoCarregado();
  EXPECT_EQ(ssl.GetDadosCertificado().NumeroSerie(), demo.serie);
  EXPECT_EQ(ssl.GetCertCNPJ(), demo.cnpj);
  EXPECT_FALSE(ssl.Assinar(teste::DadoDeTeste("nfce_sem_assinatura.xml"), "NFe", "infNFe").empty());
}

}  // namespace
}  // namespace nfe
