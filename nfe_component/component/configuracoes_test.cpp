// The configuration tree: corrected values, back-end presets reaching the
// security facade, save-folder layouts and the ini round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// None of these setters is expected to throw on bad input: the test reads each getter after the
// setter and finds a usable value, so callers get no signal that their input was changed.
TEST(ConfiguracoesTest, InvalidValuesAreCorrectedSilently) {
  TFiscalNFe nfe;
  auto& c = nfe.Configuracoes();
  // The state is matched with its case: "rs" is not taken as "RS", and a fresh component then
  // reads "SP". Only the upper-case form yields the state code 43.
  c.WebServices().SetUF("rs");
  EXPECT_EQ(c.WebServices().UF(), "SP");
  c.WebServices().SetUF("RS");
  EXPECT_EQ(c.WebServices().UFCodigo(), 43);
  // Zero attempts would mean no attempt at all, so it reads back as 5. The interval below has a
  // floor: 300 becomes 1000.
  c.WebServices().SetTentativas(0);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  c.WebServices().SetIntervaloTentativas(300);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  // The CSC id is normalised to six digits, left-padded with zeros. Blanks and line breaks go
  // before the padding, so " 2\r\n" gives "000002", and text that is no number gives all zeros
  // instead of an error.
  c.Geral().SetIdCSC("1");
  EXPECT_EQ(c.Geral().IdCSC(), "000001");
  c.Geral().SetIdCSC(" 2\r\n");
  EXPECT_EQ(c.Geral().IdCSC(), "000002");
  c.Geral().SetIdCSC("abc");
  EXPECT_EQ(c.Geral().IdCSC(), "000000");
  c.Geral().SetCSC("\r\n  ABC123  \r\n");
  EXPECT_EQ(c.Geral().CSC(), "ABC123");
  // Serials as people paste them: blanks between the bytes, a tab, line breaks at the ends.
  for (const char* serie : {" 0a 1b ff ", "0a\t1b\tff", "\r\n0A 1B\tFF\r\n"}) {
    SCOPED_TRACE(serie);
    // Separators are dropped and the hex digits upper-cased, so the three spellings give one
    // serial, and the security facade must hold the same one.
    c.Certificados().SetNumeroSerie(serie);
    EXPECT_EQ(c.Certificados().NumeroSerie(), "0A1BFF");
    EXPECT_EQ(nfe.SSL().NumeroSerie(), "0A1BFF");
    // Clearing the serial between rounds keeps a value left by the previous spelling from
    // satisfying the next round's expectations.
    c.Certificados().SetNumeroSerie("");
  }
  // A format with neither %TAG% nor %MSG% could not show what failed, so the default takes its
  // place; one that has both is kept as written.
  c.Geral().SetFormatoAlerta("sem marcadores");
  EXPECT_EQ(c.Geral().FormatoAlerta(), kFormatoAlertaPadrao);
  c.Geral().SetFormatoAlerta("%TAG%: %MSG%");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "%TAG%: %MSG%");
  c.Geral().SetModeloDF(moNFCe);
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(nfe.NomeModeloDFe(), "NFCe");
}

// The preset and the three single choices are kept consistent in both directions: single choices
// determine which preset is reported, and choosing a preset overwrites the single choices.
TEST(ConfiguracoesTest, BackEndChoicesMakeThePresetAndReachTheFacade) {
  TFiscalNFe nfe;
  auto& g = nfe.Configuracoes().Geral();
  g.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  g.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libOpenSSL);
  EXPECT_EQ(nfe.SSL().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  // Changing just the HTTP library breaks the match with the OpenSSL preset, so the preset reads
  // as custom while the facade already uses the new library.
  g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(g.SSLLib(), libCustom);
  EXPECT_EQ(nfe.SSL().SSLHttpLib(), TSSLHttpLib::httpWinHttp);
  // The opposite direction: the preset is set here and the crypt library follows it, on the facade
  // too.
  g.SetSSLLib(libNone);
  EXPECT_EQ(nfe.SSL().SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(g.SSLLib(), libNone);

  auto& ws = nfe.Configuracoes().WebServices();
  // No call passes these values on by hand. The expectations read them from the facade, so the
  // configuration has to forward them or share them with it.
  ws.SetTimeOut(15000);
  ws.SetProxyHost("proxy.local");
  ws.SetTimeOutPorThread(true);
  ws.SetSSLType(TSSLType::LT_TLSv1_3);
  EXPECT_EQ(nfe.SSL().TimeOut(), 15000);
  EXPECT_TRUE(nfe.SSL().TimeOutPorThread());
  EXPECT_EQ(nfe.SSL().SSLType(), TSSLType::LT_TLSv1_3);
  EXPECT_EQ(nfe.SSL().ProxyHost(), "proxy.local");
  auto& cert = nfe.Configuracoes().Certificados();
  // Letters outside ASCII take several bytes in UTF-8, and the password must come back byte for
  // byte from both the configuration and the facade.
  cert.SetSenha("segredo-çã");
  EXPECT_EQ(cert.Senha(), "segredo-çã");
  EXPECT_EQ(nfe.SSL().Senha(), "segredo-çã");
  // Setting the same password a second time must leave it readable; a setter that transformed the
  // stored value again would fail here.
  cert.SetSenha("segredo-çã");
  EXPECT_EQ(cert.Senha(), "segredo-çã");
  cert.SetSenha("");
  EXPECT_EQ(cert.Senha(), "");
  EXPECT_EQ(nfe.SSL().Senha(), "");
}

// Day folders need the month level above them, so turning days on turns months on, and turning
// months off takes the days away with them.
TEST(ConfiguracoesTest, DayAndMonthSeparationSwitchEachOther) {
  TFiscalNFe nfe;
  auto& a = nfe.Configuracoes().Arquivos();
  a.SetSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  a.SetSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorDia());
}

// Each row of the table changes the settings of a new component, asks for one folder and compares
// it with the base folder plus the row's expected tail. The rows fix the order of the levels, for
// example company before month and supplier name before company.
TEST(ConfiguracoesTest, GetPathBuildsTheFoldersInOrder) {
  const std::string pasta = teste::PastaTemporaria("getpath");
  // The date shows how the levels combine: months alone give "201812", while with year folders on,
  // the month shrinks to "12" under "2018" and the day follows as "01".
  const platform::TDateTime data = platform::EncodeDateTime(2018, 12, 1, 10, 15, 0);
  // The note's folder unless a row names another.
  using Pasta = std::function<std::string(TArquivosConfNFe&)>;
  // The CNPJ and the state registration are passed with punctuation on purpose: the folders are
  // expected to carry digits alone, as in "11222333000181".
  const Pasta daNota = [&](TArquivosConfNFe& a) {
    return a.GetPathNFe(data, "11.222.333/0001-81", "110.042.490.114", 65);
  };
  // Rows fill this struct by position, so the order of its fields matters. The last field defaults
  // to an empty function, which lets a row leave it out and use the note's folder.
  struct Caso {
    const char* nome;
    std::function<void(TArquivosConfNFe&)> configurar;
    std::string esperado;
    Pasta pasta = {};
  } casos[] = {
      {"cnpj e mes", [](TArquivosConfNFe& a) { a.SetSepararPorCNPJ(true); a.SetSepararPorMes(true); },
       "/Docs/11222333000181/201812"},
      {"ano, mes e dia", [](TArquivosConfNFe& a) { a.SetSepararPorAno(true); a.SetSepararPorDia(true); },
       "/Docs/2018/12/01"},
      {"modelo e literal", [](TArquivosConfNFe& a) { a.SetSepararPorModelo(true); a.SetAdicionarLiteral(true); },
       "/Docs/NFCe"},
      {"ie", [](TArquivosConfNFe& a) { a.SetSepararPorIE(true); }, "/Docs/110042490114"},
      {"evento com literal", [](TArquivosConfNFe& a) { a.SetAdicionarLiteral(true); }, "/Docs/Evento/Cancelamento",
       [&](TArquivosConfNFe& a) { return a.GetPathEvento(teCancelamento, "11222333000181", "", data); }},
      {"download por nome e cnpj",
       [](TArquivosConfNFe& a) {
         // With both levels on, the supplier's name comes first and the CNPJ under it. Blanks, "&"
         // and the point are dropped from the name, so "Fornecedor A&B Ltda." becomes
         // "FornecedorABLtda".
         a.SetSepararPorCNPJ(true);
         a.DownloadDFe().SepararPorNome = true;
       },
       "/Docs/FornecedorABLtda/11222333000181",
       [&](TArquivosConfNFe& a) { return a.GetPathDownload("Fornecedor A&B Ltda.", "11222333000181", "", data); }},
      {"download por nome acentuado: letras inteiras, caracteres e não bytes",
       [](TArquivosConfNFe& a) { a.DownloadDFe().SepararPorNome = true; },
       "/Docs/JoséComércioÀÿŠœ1",
       [&](TArquivosConfNFe& a) { return a.GetPathDownload(" José Comércio – À×ÿ÷Šœ 1\r\n", "", "", data); }},
      {"pasta salva com brancos e quebra de linha nas pontas",
       [&](TArquivosConfNFe& a) { a.SetPathSalvar(" \r\n" + pasta + "/Outra/ \r\n"); a.SetSepararPorMes(true); },
       "/Outra/201812", [&](TArquivosConfNFe& a) { return a.GetPath("", "NFe", "", "", data); }},
      {"pasta sem barra e nada a acrescentar", [](TArquivosConfNFe&) {}, "/Inut",
       [&](TArquivosConfNFe& a) { return a.GetPath(pasta + "/Inut", "Inu", "", "", data); }},
      {"pasta com barra e nada a acrescentar", [](TArquivosConfNFe&) {}, "/Inut/",
       [&](TArquivosConfNFe& a) { return a.GetPath(pasta + "/Inut/", "Inu", "", "", data); }},
      {"literal que já termina a pasta não se repete",
       [&](TArquivosConfNFe& a) { a.SetPathNFe(pasta + "/Docs/NFCe/"); a.SetAdicionarLiteral(true); }, "/Docs/NFCe/"},
      {"inutilização por cnpj e literal",
       [](TArquivosConfNFe& a) { a.SetSepararPorCNPJ(true); a.SetAdicionarLiteral(true); },
       "/Docs/11222333000181/Inu", [&](TArquivosConfNFe& a) { return a.GetPathInu("11.222.333/0001-81"); }},
  };
  // A new component for each row keeps the switches of one row from leaking into the next. The
  // shared folders are set before the row's own changes, because some rows replace them.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, pasta);
    auto& a = nfe.Configuracoes().Arquivos();
    caso.configurar(a);
    // An empty function tests as false, so rows without a call of their own go through daNota.
    const std::string dir = (caso.pasta ? caso.pasta : daNota)(a);
    EXPECT_EQ(dir, pasta + caso.esperado);
    // Asking for the path is more than composing text: the folder must exist on disk once the call
    // returns.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
  }
}

// A document that names no CNPJ is kept under the certificate's company;
// without a certificate the folder has no company level.
TEST(ConfiguracoesTest, FolderByCnpjFallsBackToTheCertificatesCnpj) {
  const std::string pasta = teste::PastaTemporaria("cnpjcert");
  for (const bool comCertificado : {true, false}) {
    SCOPED_TRACE(comCertificado ? "com certificado" : "sem certificado");
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, pasta);
    if (comCertificado) teste::ConfigurarCertificado(nfe);
    nfe.Configuracoes().Arquivos().SetSepararPorCNPJ(true);
    // With the certificate the result is "/Docs/", its CNPJ and "Inu"; without it the company
    // level vanishes and leaves "/Docs/Inu", with no empty folder name between the bars.
    const std::string esperado =
        pasta + "/Docs/" + (comCertificado ? std::string(teste::kCnpjCertificado) + "/" : "") + "Inu";
    nfe.Configuracoes().Arquivos().SetAdicionarLiteral(true);
    // The empty CNPJ is what triggers the fallback; the earlier table passes a number and gets
    // that number's folder.
    EXPECT_EQ(nfe.Configuracoes().Arquivos().GetPathInu(""), esperado);
  }
}

// Settings go from one component to ini text and into a second, untouched component, so a value
// can match only if it was both written and read. Passwords are checked apart, since without a key
// they must not be stored.
TEST(ConfiguracoesTest, IniRoundTripKeepsEverySettingAndNoPlainPassword) {
  const std::string pasta = teste::PastaTemporaria("ini");
  TFiscalNFe origem;
  auto& c = origem.Configuracoes();
  c.Geral().SetFormaEmissao(teOffLine);
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetVersaoDF(ve310);
  c.Geral().SetIdCSC("2");
  c.Geral().SetCSC("CSC-SECRETO");
  c.Geral().SetForcarGerarTagRejeicao938(fgtSempre);
  c.WebServices().SetUF("MG");
  c.WebServices().SetAmbiente(taProducao);
  c.WebServices().SetTimeOut(15000);
  c.WebServices().SetTentativas(10);
  c.WebServices().SetTimeZoneConf({tzManual, "-04:00"});
  c.WebServices().SetProxyHost("proxy.local");
  c.WebServices().SetProxyPass("senha-proxy");
  c.Certificados().SetNumeroSerie("ABCDEF");
  c.Certificados().SetSenha("senha-cert");
  // The two paths are treated differently on the way back: the save folder reads with a final bar
  // added, while the event folder reads exactly as given.
  c.Arquivos().SetPathSalvar(pasta + "/saida");
  c.Arquivos().SetSepararPorCNPJ(true);
  c.Arquivos().SetPathEvento(pasta + "/eventos");
  c.RespTec().SetIdCSRT(3);

  platform::IniFile ini;
  c.GravarIni(ini);
  // Going through text, not the ini object, also covers the writing and parsing of the format
  // itself.
  const std::string texto = ini.ToText();
  EXPECT_EQ(texto.find("senha-cert"), std::string::npos);
  EXPECT_EQ(texto.find("senha-proxy"), std::string::npos);
  EXPECT_FALSE(ini.ValueExists("DFe", "Senha")) << "no key configured: no recoverable password";
  EXPECT_FALSE(ini.ValueExists("Proxy", "Senha"));

  TFiscalNFe destino;
  auto& d = destino.Configuracoes();
  d.LerIni(platform::IniFile::FromText(texto));
  EXPECT_EQ(d.Geral().FormaEmissao(), teOffLine);
  EXPECT_EQ(d.Geral().ModeloDF(), moNFCe);
  EXPECT_EQ(d.Geral().VersaoDF(), ve310);
  EXPECT_EQ(d.Geral().IdCSC(), "000002");
  EXPECT_EQ(d.Geral().CSC(), "CSC-SECRETO");
  EXPECT_EQ(d.Geral().ForcarGerarTagRejeicao938(), fgtSempre);
  EXPECT_EQ(d.WebServices().UF(), "MG");
  EXPECT_EQ(d.WebServices().Ambiente(), taProducao);
  EXPECT_EQ(d.WebServices().TimeOut(), 15000);
  EXPECT_EQ(d.WebServices().Tentativas(), 10);
  EXPECT_EQ(d.WebServices().TimeZoneConf().ModoDeteccao, tzManual);
  EXPECT_EQ(d.WebServices().TimeZoneConf().TimeZoneStr, "-04:00");
  EXPECT_EQ(d.Certificados().NumeroSerie(), "ABCDEF");
  EXPECT_EQ(d.Arquivos().PathSalvar(), pasta + "/saida/");
  EXPECT_TRUE(d.Arquivos().SepararPorCNPJ());
  EXPECT_EQ(d.Arquivos().PathEvento(), pasta + "/eventos");
  EXPECT_EQ(d.RespTec().IdCSRT(), 3);

  // With a key, both passwords travel scrambled and read back.
  c.SetChaveCryptINI("chave-da-loja");
  // A new ini object is used so that entries from the keyless save cannot mix with this one.
  platform::IniFile cifrado;
  c.GravarIni(cifrado);
  EXPECT_EQ(cifrado.ToText().find("senha-cert"), std::string::npos);
  TFiscalNFe outro;
  // The reader needs the same key, set before LerIni, because the passwords are unscrambled while
  // the ini is being read.
  outro.Configuracoes().SetChaveCryptINI("chave-da-loja");
  outro.Configuracoes().LerIni(cifrado);
  EXPECT_EQ(outro.Configuracoes().Certificados().Senha(), "senha-cert");
  EXPECT_EQ(outro.Configuracoes().WebServices().ProxyPass(), "senha-proxy");
}

// No key is configured here, yet both passwords must be recovered: the certificate's from plain
// Base64, the proxy's from Base64 over an XOR.
TEST(ConfiguracoesTest, OlderIniFormsOfThePasswordsStillRead) {
  platform::IniFile ini;
  ini.WriteString("DFe", "Senha", "c2VuaGEtYW50aWdh");  // Base64 of "senha-antiga"
  ini.WriteString("Proxy", "Servidor", "px");
  // The second argument repeats the Servidor value above: the proxy's server name is the XOR key,
  // so the password can be read only together with that entry.
  ini.WriteString("Proxy", "Senha", CodificarBase64(EmbaralharXor("p1", "px")));
  TFiscalNFe nfe;
  nfe.Configuracoes().LerIni(ini);
  EXPECT_EQ(nfe.Configuracoes().Certificados().Senha(), "senha-antiga");
  EXPECT_EQ(nfe.Configuracoes().WebServices().ProxyPass(), "p1");
}

// The configuration and each of its groups carry the names they are created
// with, and an ini that names no CSC id reads it through the setter, as zeros.
TEST(ConfiguracaoNomeadaTest, GroupsAreNamedAndAnIniWithoutTheCscIdReadsItAsZeros) {
  TFiscalNFe nfe;
  auto& c = nfe.Configuracoes();
  EXPECT_EQ(c.Name(), "Configuracoes");
  EXPECT_EQ(c.Geral().Name(), "GeralConf");
  EXPECT_EQ(c.WebServices().Name(), "WebServicesConf");
  EXPECT_EQ(c.Certificados().Name(), "CertificadosConf");
  EXPECT_EQ(c.Arquivos().Name(), "ArquivosConf");
  EXPECT_EQ(c.RespTec().Name(), "RespTecConf");

  // One text has the section without the id, the other has nothing at all; both must end in six
  // zeros, not in an empty id.
  for (const char* texto : {"[NFe]\nCSC=ABC\n", ""}) {
    SCOPED_TRACE(texto);
    TFiscalNFe lido;
    lido.Configuracoes().LerIni(platform::IniFile::FromText(texto));
    EXPECT_EQ(lido.Configuracoes().Geral().IdCSC(), "000000");
  }
  // An id set before the reading survives an ini that lacks it; it is stored as "000007", the
  // padded form of "7".
  TFiscalNFe comId;
  comId.Configuracoes().Geral().SetIdCSC("7");
  comId.Configuracoes().LerIni(platform::IniFile::FromText("[NFe]\nCSC=ABC\n"));
  EXPECT_EQ(comId.Configuracoes().Geral().IdCSC(), "000007") << "the current value is the default";
}

// Assign copies most of what is set here but leaves out indentation, year folders and the CSC. The
// second and third calls repeat it on the same target, so they also show that old values are
// replaced.
TEST(ConfiguracoesTest, AssignCopiesTheGroupsButNotIndentationNorYearFolders) {
  TFiscalNFe origem, destino;
  origem.Configuracoes().Geral().SetIdentarXML(true);
  origem.Configuracoes().Geral().SetSalvar(false);
  origem.Configuracoes().Geral().SetCSC("X");
  origem.Configuracoes().WebServices().SetUF("BA");
  origem.Configuracoes().Arquivos().SetSepararPorAno(true);
  origem.Configuracoes().Arquivos().SetSepararPorMes(true);
  destino.Configuracoes().Assign(origem.Configuracoes());
  EXPECT_FALSE(destino.Configuracoes().Geral().IdentarXML());
  EXPECT_FALSE(destino.Configuracoes().Geral().Salvar());
  // The CSC stays behind as well, so code that needs it on the copy has to set it there.
  EXPECT_EQ(destino.Configuracoes().Geral().CSC(), "");
  EXPECT_EQ(destino.Configuracoes().WebServices().UF(), "BA");
  EXPECT_FALSE(destino.Configuracoes().Arquivos().SepararPorAno());
  EXPECT_TRUE(destino.Configuracoes().Arquivos().SepararPorMes());

  // The certificate's password reaches the facade of the copy.
  origem.Configuracoes().Certificados().SetSenha("senha-copiada");
  // Assign copies the values of the moment and creates no link, so the password set afterwards
  // needs a new call.
  destino.Configuracoes().Assign(origem.Configuracoes());
  EXPECT_EQ(destino.Configuracoes().Certificados().Senha(), "senha-copiada");
  EXPECT_EQ(destino.SSL().Senha(), "senha-copiada");

  // A configuration without a state leaves none behind it.
  origem.Configuracoes().WebServices().LimparUF();
  // The target still holds "BA" from the earlier calls. The blank state must overwrite it, and
  // must not be corrected to a default state on the way.
  destino.Configuracoes().Assign(origem.Configuracoes());
  EXPECT_EQ(destino.Configuracoes().WebServices().UF(), "");
  EXPECT_EQ(destino.Configuracoes().WebServices().UFCodigo(), 0);
}

}  // namespace
}  // namespace nfe
