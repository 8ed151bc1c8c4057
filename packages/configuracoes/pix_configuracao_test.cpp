/*
 * Exercises the saving and loading of the PIX settings against a real database row. Values are
 * typed into an editor's control map and saved, then read back by two independent routes: a newly
 * created editor, and a Python script that decodes the blobs as the point of sale does. The
 * fixture's database folder doubles as the program folder, so the key, certificate and INI files
 * that a case needs must be written there before the editor that uses them opens or saves. A new
 * editor is created between saving and checking, so that the values compared come from the row and
 * not from the controls.
 */
#include "packages/configuracoes/pix_configuracao.h"

#include <sys/stat.h>

#include <fstream>
#include <random>

#include "packages/configuracoes/editor_teste.h"
#include "platform/core/whole_file.h"
#include "platform/testing/run_tool.h"
#include "shared/dashboard/acesso_dashboard.h"

namespace packages::configuracoes::teste {
namespace {

namespace fs = std::filesystem;

// What the point of sale does with the stored texts: CR LF dropped, Base64
// decoded, read as INI. Prints "section.key=value" for the asked keys, then
// "LINHAS-OK" when every line but the last holds exactly 76 characters.
constexpr char kLeitorPdv[] = R"PY(
import base64, configparser, sys
dados = open(sys.argv[1], 'rb').read().decode('ascii')
linhas = dados.split('\r\n')
ok = all(len(l) == 76 for l in linhas[:-1]) and len(linhas[-1]) <= 76 and '\n' not in dados.replace('\r\n', '')
texto = base64.b64decode(dados.replace('\r\n', '')).decode('cp1252')
ini = configparser.RawConfigParser(strict=False)
ini.optionxform = str
ini.read_string(texto)
for pedido in sys.argv[2:]:
    secao, chave = pedido.split('.', 1)
    valor = ini.get(secao, chave)
    if chave == 'Pass' or pedido.endswith('.b64'):
        valor = base64.b64decode(valor).decode('cp1252')
    sys.stdout.buffer.write((pedido + '=' + valor + '\n').encode('utf-8'))
sys.stdout.buffer.write(b'LINHAS-OK\n' if ok else b'LINHAS-RUINS\n')
)PY";

// Blob copies one stored column to a file and Pdv runs the script on that file, so a check sees
// the bytes in the row without passing through TPixConfiguracao's own decoding.
class PixTest : public EditorFixture {
 protected:
  fs::path Pasta() { return host_->Banco().Folder(); }
  // The raw bytes of a blob of the type-43 row, into a file.
  fs::path Blob(const char* coluna) {
    db::Transaction t(host_->Conexao());
    db::Statement st(t, std::string("SELECT ") + coluna +
                            " FROM GENERICA_BLOB WHERE GEBL_GENE_EMPR_ID = 0 AND GEBL_GENE_TGEN_ID = 43 AND "
                            "GEBL_GENE_ID = 0");
    st.Execute();
    EXPECT_TRUE(st.Fetch());
    const fs::path arquivo = Pasta() / (std::string(coluna) + ".b64");
    // Binary mode keeps CR LF as stored, which the script's line check depends on. The temporary
    // stream closes at the end of the statement, so the file is complete before its path is handed
    // on.
    std::ofstream(arquivo, std::ios::binary) << db::FormatValue(st.Get(0));
    return arquivo;
  }
  // Asking for a key already asserts that it exists: the script's ini.get raises for a missing
  // section or key, and the exit code is then not 0. Key names are case-sensitive here.
  std::string Pdv(const fs::path& blob, std::vector<std::string> chaves) {
    std::vector<std::string> argv = {platform::testing::Python3(), "-c", kLeitorPdv, blob.string()};
    for (auto& c : chaves) argv.push_back(std::move(c));
    const auto r = platform::testing::RunTool(argv);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }
  // Replaces a file of the same name. The folder must already exist, because a stream that fails
  // to open reports nothing here.
  static void Escreve(const fs::path& arquivo, const std::string& bytes) {
    std::ofstream(arquivo, std::ios::binary) << bytes;
  }
};

// A distinct value for every control, as a user could type or choose it.
ValoresPix Preenchidos(const TPixConfiguracao&) {
  ValoresPix v = ValoresIniciaisPix();
  int n = 0;
  for (const CampoPix& c : CamposPix()) {
    ++n;
    switch (c.tipo) {
      case TipoCampoPix::kLogico: v[c.controle] = "1"; break;
      // The remainder keeps the index within 0..2 while varying it from key to key: the 7th key of
      // the table gets 7 % 3 = 1.
      case TipoCampoPix::kIndice: v[c.controle] = std::to_string(n % 3); break;
      case TipoCampoPix::kDecimal: v[c.controle] = "2.75"; break;
      // Key name and position make each text unique, so two swapped controls are noticed. The tail
      // tries the conversions: "ç" has to survive the Windows-1252 text, while "=" and ";" have a
      // meaning of their own in INI syntax.
      default: v[c.controle] = std::string(c.chave) + "-" + std::to_string(n) + " ç=;%"; break;
    }
  }
  // From here on, generic values give way to ones that a control or a later check needs. 12 is a
  // PSP other than 10, Inter, whose save would bring in key and certificate files.
  v["cbxPSPAtual"] = "12";
  // Differs from the 90000 that a load supplies for a missing key, so a timeout that was never
  // stored cannot pass unnoticed.
  v["seTimeout"] = "45000";
  v["seCobrancaExpiracao"] = "1800";
  v["cbxRecebedorUF"] = "SP";
  v["edtProxySenha"] = "s3nh@ do proxy";
  // Bradesco with a PFX certificate: its key pair is not loaded back.
  v["rgBradescoTipoCertificado"] = "0";
  v["edBradescoArqChavePrivada"] = "";
  v["edBradescoArqCertificado"] = "";
  // Sicredi's request file is kept only when it exists.
  v["edSicrediCertificadoCSR"] = "pedido.csr";
  return v;
}

TEST_F(PixTest, EveryControlComesBackAndThePointOfSaleReadsBothTexts) {
  Escreve(Pasta() / "pedido.csr", "csr");
  editor_->Abrir(true);
  TPixConfiguracao pix(&host_->Funcoes(), Pasta());
  const ValoresPix valores = Preenchidos(pix);
  editor_->Pix() = valores;
  editor_->Gravar();

  // The first editor still holds the typed values; only a new one proves that they were stored.
  NovoEditor();
  editor_->Abrir(true);
  for (const auto& [controle, valor] : valores) EXPECT_EQ(editor_->Pix()[controle], valor) << controle;

  // Proxy.Pass is decoded twice by the script: once with the whole blob and once more by itself,
  // because its value is Base64 inside the INI text.
  const std::string completo = Pdv(Blob("GEBL_BLOB1"), {"Recebedor.Nome", "Proxy.Pass", "PIX.PSP", "Matera.MediatorFee"});
  EXPECT_NE(completo.find("Recebedor.Nome=" + valores.at("edtRecebedorNome") + "\n"), std::string::npos) << completo;
  EXPECT_NE(completo.find("Proxy.Pass=s3nh@ do proxy\n"), std::string::npos) << completo;
  // The closing line break pins the whole value: without it, a stored 120 would match as well.
  EXPECT_NE(completo.find("PIX.PSP=12\n"), std::string::npos);
  EXPECT_NE(completo.find("Matera.MediatorFee=2.75\n"), std::string::npos);
  EXPECT_NE(completo.find("LINHAS-OK"), std::string::npos) << completo;
  const std::string reduzido = Pdv(Blob("GEBL_BLOB2"), {"Recebedor.UF", "Autenticar.Manual"});
  EXPECT_NE(reduzido.find("Recebedor.UF=SP\n"), std::string::npos) << reduzido;
  EXPECT_NE(reduzido.find("Autenticar.Manual=1\n"), std::string::npos) << reduzido;
  // The proxy password is kept as Base64 on one line, never in the clear.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 43 AND GEBL_BLOB1 CONTAINING "
                  "'s3nh@'"),
            "0");
}

TEST_F(PixTest, InterFilesTravelWithTheDatabase) {
  // A fixed seed gives the same key bytes on every run, and the mask lets them take any value from
  // 0 to 255, zero and line breaks included, as in a binary key file. The 2048 bytes become 2732
  // Base64 characters in the INI text and about 3650 once that text is itself encoded, well under
  // kMaxBlobPix.
  std::mt19937 gerador(43);
  std::string chave(2048, '\0');
  for (char& c : chave) c = static_cast<char>(gerador() & 0xFF);
  Escreve(Pasta() / "InterChavePrivada.key", chave);
  Escreve(Pasta() / "InterCertificado.pem", "-----BEGIN CERTIFICATE-----\nabc\n-----END CERTIFICATE-----\n");
  editor_->Abrir(true);
  // 10 is Inter. The names of its key and certificate are not set here, so the controls' initial
  // names must be those of the two files written above.
  editor_->Pix()["cbxPSPAtual"] = "10";
  editor_->Pix()["edInterClientID"] = "cliente";
  editor_->Gravar();
  const std::string reduzido = Pdv(Blob("GEBL_BLOB2"), {"Inter.ClientID", "Inter.ArqChavePrivada"});
  EXPECT_NE(reduzido.find("Inter.ClientID=cliente\n"), std::string::npos) << reduzido;

  // Another machine: the program folder has the names but "pix-config" not yet.
  fs::remove_all(Pasta() / "pix-config");
  NovoEditor();
  editor_->Abrir(true);
  // The restored file has a fixed name, whatever the original was called.
  const fs::path restaurada = Pasta() / "pix-config" / "inter_chave_privada.txt";
  // cmp exits with 0 only when both files are identical byte for byte.
  const auto cmp = platform::testing::RunTool({"cmp", restaurada.string(), (Pasta() / "InterChavePrivada.key").string()});
  EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
  // The mask drops special bits such as set-user-id and leaves the nine permission bits, which
  // must be exactly 0600; the folder below must be 0700.
  EXPECT_EQ(fs::status(restaurada).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(Pasta() / "pix-config").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(platform::testing::RunTool({"cmp", (Pasta() / "pix-config" / "inter_certificado.pem").string(),
                                        (Pasta() / "InterCertificado.pem").string()})
                .exitCode,
            0);
  EXPECT_EQ(editor_->Pix()["edInterClientID"], "cliente");

  // An installation with a run-time folder of its own: the files go there,
  // nothing is written beside the programs.
  fs::remove_all(Pasta() / "pix-config");
  // The run-time folder is given relative to the program folder, hence the path with "execucao" in
  // the check below.
  Escreve(Pasta() / "varejon.ini", "[Instalacao]\r\nPastaExecucao=execucao\r\n");
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_FALSE(fs::exists(Pasta() / "pix-config"));
  EXPECT_EQ(platform::testing::RunTool({"cmp", (Pasta() / "execucao" / "pix-config" / "inter_chave_privada.txt").string(),
                                        (Pasta() / "InterChavePrivada.key").string()})
                .exitCode,
            0);
  // Left in place, it would send later loads from this folder to "execucao".
  fs::remove(Pasta() / "varejon.ini");
}

// Inter's files cannot be restored on this machine (something stands where
// the key goes): the failure is told, the controls still show what is
// stored, and OK keeps it. A save that found no certificate never empties a
// certificate already restored here.
TEST_F(PixTest, AFailedRestoreOrAMissingCertificateLosesNothing) {
  Escreve(Pasta() / "InterChavePrivada.key", "chave");
  // fs::remove accepts a file that is not there, so the case starts without a certificate whatever
  // the folder held.
  fs::remove(Pasta() / "InterCertificado.pem");
  editor_->Abrir(true);
  editor_->Pix()["edtRecebedorNome"] = "Loja Inter";
  editor_->Pix()["cbxPSPAtual"] = "10";
  editor_->Pix()["edInterClientID"] = "cliente-inter";
  editor_->Gravar();

  fs::remove_all(Pasta() / "pix-config");
  // A directory with something inside can be neither opened as a file nor removed by a plain
  // remove, whatever rights the user has; changed permissions would not stop an administrator
  // account.
  fs::create_directories(Pasta() / "pix-config" / "inter_chave_privada.txt" / "dentro");
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_NE(editor_->ErroCarregarPix().find("inter_chave_privada.txt"), std::string::npos) << editor_->ErroCarregarPix();
  EXPECT_EQ(editor_->Pix()["edtRecebedorNome"], "Loja Inter");
  EXPECT_EQ(editor_->Pix()["edInterClientID"], "cliente-inter");
  // Saves straight after the failed load: had the controls been left blank by the error, this
  // would overwrite the stored settings with blanks.
  editor_->Gravar();
  {
    // Reads with AtualizarParametrosPix alone, since CarregarConfiguracao would go on to the
    // restore, which the directory still blocks.
    TPixConfiguracao pix(&host_->Funcoes(), Pasta());
    pix.AtualizarParametrosPix();
    EXPECT_EQ(pix.ParametrosPix().ReadString("Recebedor", "Nome"), "Loja Inter");
    EXPECT_EQ(pix.ParametrosPix().ReadInteger("PIX", "PSP", 0), 10);
  }

  // The certificate named now exists here, and a good copy was restored earlier.
  fs::remove_all(Pasta() / "pix-config");
  fs::create_directories(Pasta() / "pix-config");
  Escreve(Pasta() / "pix-config" / "inter_certificado.pem", "CERTIFICADO BOM");
  Escreve(Pasta() / "InterCertificado.pem", "CERTIFICADO");
  NovoEditor();
  editor_->Abrir(true);
  EXPECT_EQ(editor_->ErroCarregarPix(), "");
  // Neither emptied, though the row was saved without a certificate, nor replaced by the file in
  // the program folder, which a load does not copy.
  EXPECT_EQ(platform::ReadWholeFile(Pasta() / "pix-config" / "inter_certificado.pem"), "CERTIFICADO BOM");
  EXPECT_EQ(platform::ReadWholeFile(Pasta() / "pix-config" / "inter_chave_privada.txt"), "chave");
  fs::remove(Pasta() / "InterCertificado.pem");
}

TEST_F(PixTest, NamesKindsAndTheReadersLimit) {
  // Nothing has been saved in this case yet, so the type-43 row is missing and opening reports it
  // through ErroCarregarPix instead of throwing.
  editor_->Abrir(true);
  EXPECT_EQ(editor_->ErroCarregarPix(),
            "Não foi possível buscar as configurações de acesso, verifique a tabela generica_blob.");
  NovoEditor();
  // Both ends of the valid range 0..18, and the first number outside each.
  const std::pair<int, const char*> nomes[] = {{0, "Shippay"},      {1, "Banco do Brasil"}, {10, "Inter"},
                                               {18, "App Less"},    {19, ""},               {-1, ""}};
  for (const auto& [psp, nome] : nomes) EXPECT_EQ(TPixConfiguracao::InttoPSPString(psp), nome) << psp;
  try {
    TPixConfiguracao semBanco(nullptr, Pasta());
    ADD_FAILURE() << "criado sem conexão";
  } catch (const EPixConfiguracao& e) {
    EXPECT_STREQ(e.what(), "Para acessar os dados de acesso à Dashboard é necessário estar conectado ao banco de dados.");
  }
  ASSERT_EQ(PaginasPsp().size(), 19u);

  const std::string bradesco =
      "[Bradesco]\r\nTipoCertificado=0\r\nArqPFX=b.pfx\r\nSenhaPFX=x\r\nArqChavePrivada=b.key\r\nArqCertificado=b.pem\r\n";
  ValoresPix v = ValoresIniciaisPix();
  CarregaValoresPix(platform::IniFile::FromText(bradesco), v);
  // Kind 0 takes the PFX name from the text and leaves the private key blank, although the text
  // names b.key.
  EXPECT_EQ(v["edBradescoArqPFX"] + "|" + v["edBradescoArqChavePrivada"], "b.pfx|");
  // Starts again from the initial values, because a load keeps what the map already holds for some
  // missing keys.
  v = ValoresIniciaisPix();
  // Swaps the kind and leaves the rest alone: "[Bradesco]" with its line break takes 12 characters
  // and "TipoCertificado=0" with its own takes 19, so the remaining keys start at 31.
  CarregaValoresPix(platform::IniFile::FromText(bradesco.substr(0, 12) + "TipoCertificado=1\r\n" + bradesco.substr(31)),
                    v);
  EXPECT_EQ(v["edBradescoArqPFX"] + "|" + v["edBradescoArqChavePrivada"], "Bradesco.pfx|b.key");
  // Missing keys: file names stay as the controls had them, the rest takes its default.
  v = ValoresIniciaisPix();
  CarregaValoresPix(platform::IniFile(), v);
  EXPECT_EQ(v["edItauArqChavePrivada"], "ItauChavePrivada.pem");
  EXPECT_EQ(v["seTimeout"] + "|" + v["cbxNivelLog"] + "|" + v["rgBradescoTipoCertificado"], "90000|1|1");

  editor_->Abrir(true);
  editor_->Pix()["edtRecebedorNome"] = "primeiro";
  editor_->GravarConfiguracaoPix();
  // 30000 characters are under the limit as typed, but their Base64 takes at least 40000, over the
  // 32000 allowed: the limit applies to the encoded text.
  editor_->Pix()["edtRecebedorNome"] = std::string(30000, 'x');
  try {
    editor_->GravarConfiguracaoPix();
    ADD_FAILURE() << "texto longo aceito";
  } catch (const EPixConfiguracao& e) {
    // Finding the text at position 0 means "starts with"; the cause after the two CRs is left
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível salvar as configurações de pix.\r\r", 0), 0u);
  }
  editor_->CarregarConfiguracaoPix();
  EXPECT_EQ(editor_->Pix()["edtRecebedorNome"], "primeiro");
}

TEST_F(PixTest, PixAndDashboardAccessKeepTheirOwnRows) {
  editor_->Abrir(true);
  editor_->GravarConfiguracaoPix();
  // The second round has a row to update, so a save that always inserted would fail or leave two
  // rows. PIX is saved before and after to show that neither kind disturbs the other.
  for (int vez = 0; vez < 2; ++vez) {
    shared::dashboard::TAcessoDashboard acesso(&host_->Funcoes());
    acesso.SetServer("https://127.0.0.1:1");
    acesso.SetToken("t" + std::to_string(vez));
    acesso.GravarConfiguracaoDashboard();
  }
  editor_->GravarConfiguracaoPix();
  const std::string isql = Isql(
      "SELECT 'TIPO' || GEBL_GENE_TGEN_ID || '=' || COUNT(*) FROM GENERICA_BLOB GROUP BY GEBL_GENE_TGEN_ID;\n");
  EXPECT_NE(isql.find("TIPO40=1"), std::string::npos) << isql;
  EXPECT_NE(isql.find("TIPO43=1"), std::string::npos) << isql;
}

// Matera's fee as typed comes back as plain digits with "."; what is no number is 0.
TEST_F(PixTest, TheMediatorFeeIsStoredAsAPlainNumber) {
  // "inf" and "nan" are accepted by common number parsers, so they need a refusal of their own;
  // 100000 and 0.000001 are values that a general formatter may write with an exponent.
  for (const auto& [digitado, esperado] : std::vector<std::pair<std::string, std::string>>{
           {"100000", "100000"}, {"2,5", "2.5"}, {"inf", "0"}, {"nan", "0"}, {"abc", "0"}, {"0.000001", "0.000001"}}) {
    NovoEditor();
    editor_->Abrir(true);
    editor_->Pix()["edMateraMediatorFee"] = digitado;
    editor_->GravarConfiguracaoPix();
    NovoEditor();
    editor_->Abrir(true);
    EXPECT_EQ(editor_->Pix()["edMateraMediatorFee"], esperado) << digitado;
  }
}

}  // namespace
}  // namespace packages::configuracoes::teste
