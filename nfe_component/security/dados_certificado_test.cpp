#include "nfe_component/security/dados_certificado.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(DadosCertificadoTest, SubjectGivesHolderAndCnpjByTheCommonNameRules) {
  struct Caso {
    const char* subject;
    const char* razao;
    const char* cnpj;
  } casos[] = {
      {"C=BR, O=ICP-Brasil, CN=EMPRESA TESTE LTDA:12345678000195, OU=AR", "EMPRESA TESTE LTDA", "12345678000195"},
      // A wrong check digit leaves the CNPJ for the subject alternative name.
      {"C=BR, CN=EMPRESA TESTE LTDA:12345678000196, OU=AR", "EMPRESA TESTE LTDA", ""},
      {"C=BR, CN=FULANO DE TAL:52998224725", "FULANO DE TAL", "52998224725"},
      {"C=BR, CN=EMPRESA SEM DOC, OU=AR", "EMPRESA SEM DOC", ""},
      {"C=BR, CN= EMPRESA", " EMPRESA", ""},
      {"C=BR, O=Sem nome comum", "", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.subject);
    TDadosCertificado dados;
    dados.SetSubjectName(caso.subject);
    EXPECT_EQ(dados.RazaoSocial(), caso.razao);
    EXPECT_EQ(dados.CNPJ(), caso.cnpj);
  }
}

TEST(DadosCertificadoTest, IssuerGivesAuthorityEndingBeforeRfbTrimmed) {
  TDadosCertificado dados;
  dados.SetIssuerName("C=BR, O=ICP-Brasil, CN=AC SERASA RFB v5");
  EXPECT_EQ(dados.Certificadora(), "AC SERASA");
  dados.SetIssuerName("C=BR, CN=AC TESTE, O=Teste");
  EXPECT_EQ(dados.Certificadora(), "AC TESTE");
}

TEST(DadosCertificadoTest, UnchangedSubjectKeepsACnpjSetLater) {
  TDadosCertificado dados;
  dados.SetSubjectName("CN=EMPRESA");
  dados.SetCNPJ("12345678000195");
  dados.SetSubjectName("CN=EMPRESA");
  EXPECT_EQ(dados.CNPJ(), "12345678000195");
  dados.Limpar();
  EXPECT_EQ(dados.SubjectName(), "");
  EXPECT_EQ(dados.Tipo(), TTipoCertificado::tcDesconhecido);
}

}  // namespace
}  // namespace nfe
