// The nfe package as a host loads it: the package file opened with dlopen,
// its entry point registering TfNfe into the host's registry, the notes sent
// through the command mailbox, and the exported routines fetched by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <any>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "nfe_component/danfe/danfe_pdf.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/package_module.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/test_application.h"
#include "shared/funcoes/funcoes.h"
#include "shared/xmlzip/xml_zip.h"

namespace {

using Salvar = void (*)(int32_t, int32_t, const char*, char**);
using Imprimir = void (*)(int32_t, int32_t, char**);
using Liberar = void (*)(char*);

// Where this test's DANFEs go: PDF files whose page sizes tell the layout.
class DestinoPdf : public packages::nfe::DestinoDanfe {
 public:
  explicit DestinoPdf(std::string pasta) : pasta_(std::move(pasta)) {}
  void Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) override {
    if (!falha.empty()) throw std::runtime_error(falha);
    impressos.push_back(::nfe::ImprimirDANFEPDF(nota, opcoes, pasta_));
  }
  std::vector<std::string> impressos;
  std::string falha;  // when set, the printer refuses with this text

 private:
  std::string pasta_;
};

class Pacote {
 public:
  Pacote() : handle_(dlopen((platform::testing::BplDir() + "/libnfe.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Pacote() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* Simbolo(const char* nome) const { return handle_ == nullptr ? nullptr : dlsym(handle_, nome); }
  bool Aberto() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

std::string Chama(Salvar fn, int32_t nota, int32_t empresa, const char* arquivo, Liberar liberar) {
  char* saida = nullptr;
  fn(nota, empresa, arquivo, &saida);
  std::string texto = saida == nullptr ? "<nulo>" : saida;
  liberar(saida);
  return texto;
}
std::string Chama(Imprimir fn, int32_t nota, int32_t empresa, Liberar liberar) {
  char* saida = nullptr;
  fn(nota, empresa, &saida);
  std::string texto = saida == nullptr ? "<nulo>" : saida;
  liberar(saida);
  return texto;
}

TEST(NfePackageExportsTest, LoadedPackageSendsThroughTheMailboxAndItsRoutinesStorePrintAndRebuild) {
  platform::ui::TestApplication();
  Pacote pacote;
  ASSERT_TRUE(pacote.Aberto()) << dlerror();
  auto salvar = reinterpret_cast<Salvar>(pacote.Simbolo("SalvarXMLBD"));
  auto imprimir = reinterpret_cast<Imprimir>(pacote.Simbolo("ImprimirNota"));
  auto recriar = reinterpret_cast<Imprimir>(pacote.Simbolo("RecriarNFCE"));
  auto liberar = reinterpret_cast<Liberar>(pacote.Simbolo("LiberarTexto"));
  auto entrada = reinterpret_cast<const VarejonPackageDescriptor* (*)()>(pacote.Simbolo(packages::kPackageEntryPoint));
  ASSERT_TRUE(salvar && imprimir && recriar && liberar && entrada);

  // Outside a host there is nobody to talk to.
  EXPECT_EQ(Chama(imprimir, 1, 1, liberar), "Não consegui me comunicar com o Varejon.\r\rVerifique se ele está aberto!");

  packages::testing::TestHost host;
  packages::nfe::exemplo::NotasExemplo exemplo(host.Conexao());
  exemplo.Configuracao();
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pastaPdf;
  DestinoPdf pdf(pastaPdf.Caminho().string());
  (new packages::ui::HostSlot("DestinoDanfe", host.MainForm()))->SetValor(static_cast<packages::nfe::DestinoDanfe*>(&pdf));
  (new packages::ui::HostSlot("AposConfigurarNFe", host.MainForm()))
      ->SetValor(std::function<void(::nfe::TFiscalNFe&)>([&fake](::nfe::TFiscalNFe& c) {
        ::nfe::teste::ConfigurarCertificado(c);
        fake.Configurar(c);
      }));
  char erro[256] = {};
  host.Registry().BeginPackage("nfe");
  ASSERT_EQ(entrada()->registerPackage(&host.Registry(), erro, sizeof erro), 0) << erro;
  host.Registry().EndPackage();

  // An NF-e and an NFC-e of service orders, sent by command.
  exemplo.NotaRegimeNormal(950);
  exemplo.NotaRegimeNormal(960);
  exemplo.NotaRegimeNormal(961);
  exemplo.NotaRegimeNormal(962);
  exemplo.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1, NTFI_ORIGEM_NOTA = 1 "
                  "WHERE NTFI_ID IN (950, 960, 961, 962)");
  exemplo.Executa("UPDATE NOTAS_FISCAIS_ACERTOS SET NFAC_DTA_VCTO = '2027-02-10 00:00:00' "
                  "WHERE NFAC_NTFI_ID IN (960, 961, 962) AND NFAC_DTA_VCTO IS NULL");
  exemplo.Executa("UPDATE NOTAS_FISCAIS SET NTFI_TIPO_NFE = 1, NTFI_DEST_OPERACAO = 1, NTFI_CFOP = '5102', "
                  "NTFI_PRODUTOR_UF = NULL, NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_TP_IE = 9, NTFI_DEST_UF = 'SP', "
                  "NTFI_DEST_MUNICIPIO_CODIGO = 3550308, NTFI_DEST_MUNICIPIO = 'Sao Paulo' WHERE NTFI_ID IN (960, 961, 962)");
  exemplo.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CFOP = '5102' WHERE NTIT_NTFI_ID IN (960, 961, 962)");
  for (int id : {950, 960}) {
    host.Funcoes().SetWindowsParams("SERVICEORDERS;" + std::to_string(id) + ";-999;ENVIAR");
    const auto abertura = host.Abre("TfNfe", "");
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    ASSERT_EQ(host.Funcoes().WindowsReturn(), "OK") << id;
  }
  ASSERT_EQ(pdf.impressos.size(), 2u);
  pdf.impressos.clear();

  // ImprimirNota: the A4 DANFE for the NF-e, the 80 mm receipt for the NFC-e.
  // The company's logo, 120 by 80 pixels, keeps its place beside the NF-e
  // issuer at its own size (96 pixels an inch) and spans the receipt (about 40).
  QImage logo(120, 80, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && logo.save(&buffer, "BMP"));
  exemplo.Executa("UPDATE CONF_NFE SET CNFE_LOGO_MARCA = :LOGO WHERE CNFE_EMPR_ID = 1",
                  {{"LOGO", platform::db::Binary{std::string(bmp.constData(), static_cast<size_t>(bmp.size()))}}});
  std::string paginas[2];
  const std::pair<double, double> ppiLogo[2] = {{90, 100}, {30, 60}};
  int i = 0;
  for (int id : {950, 960}) {
    EXPECT_EQ(Chama(imprimir, id, 1, liberar), "") << id;
    ASSERT_EQ(pdf.impressos.size(), static_cast<size_t>(i + 1));
    ASSERT_EQ(::nfe::testes::Executar("pdfinfo '" + pdf.impressos.back() + "' | grep 'Page size'", paginas[i]), 0);
    const double ppi = ::nfe::testes::PpiPrimeiraImagem(pdf.impressos.back());
    EXPECT_GE(ppi, ppiLogo[i].first) << id;
    EXPECT_LE(ppi, ppiLogo[i].second) << id;
    ++i;
  }
  EXPECT_NE(paginas[0].find("(A4)"), std::string::npos) << paginas[0];
  EXPECT_NE(paginas[1].find("Page size:       227 x"), std::string::npos) << paginas[1];  // 80 mm wide
  // The stored note says it was printed; a printer that fails leaves its
  // reason in the note's log, and the caller is told nothing.
  const auto logDe = [&host](int id) {
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = 1");
    s.Set("ID", id);
    s.Execute();
    std::string log = s.Fetch() ? s.GetText(0).value_or("") : std::string();
    t.Commit();
    return log;
  };
  for (int id : {950, 960}) {
    const std::string log = logDe(id);
    EXPECT_NE(log.find("\r\nDanfe impresso\r\n"), std::string::npos) << id << log;
  }
  pdf.falha = "Impressora sem papel";
  EXPECT_EQ(Chama(imprimir, 960, 1, liberar), "");
  const std::string logFalha = logDe(960);
  EXPECT_NE(logFalha.find("\r\nDanfe não impresso\r\nImpressora sem papel\r\n"), std::string::npos) << logFalha;
  EXPECT_LT(logFalha.find("Danfe não impresso"), logFalha.find("Danfe impresso")) << "newest entry first";
  pdf.falha.clear();
  EXPECT_EQ(pdf.impressos.size(), 2u);
  // A note that is not there: nothing happens, nothing is said.
  EXPECT_EQ(Chama(imprimir, 4242, 1, liberar), "");

  // SalvarXMLBD: a file of the temporary folder into the note.
  const std::string xml = "<?xml version=\"1.0\"?><retorno>arquivo do chamador</retorno>";
  const std::filesystem::path temp = std::filesystem::path(shared::TFuncoes::GetTempDirectory()) / "chamador-950.xml";
  shared::WriteFileReplacing(temp.string(), xml);
  EXPECT_EQ(Chama(salvar, 950, 1, "chamador-950.xml", liberar), "");
  EXPECT_FALSE(std::filesystem::exists(temp));
  ::nfe::testes::PastaTemporaria pasta;
  auto blob = [&host] {
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
    s.Execute();
    s.Fetch();
    std::string b = s.GetBinary(0).value_or("");
    t.Commit();
    return b;
  };
  pasta.Gravar("nota.zip", blob());
  pasta.Gravar("ler.py", R"PY(
import sys, zlib, struct
raw = zlib.decompress(open(sys.argv[1], 'rb').read())
(n,) = struct.unpack_from('<i', raw, 0)
(tn,) = struct.unpack_from('<i', raw, 4)
(td,) = struct.unpack_from('<i', raw, 8 + tn)
sys.stdout.write(raw[8 + tn + 4:8 + tn + 4 + td].decode('utf-8'))
)PY");
  std::string lido;
  ASSERT_EQ(::nfe::testes::Executar(platform::testing::Python3() + " " + (pasta.Caminho() / "ler.py").string() + " " +
                                        (pasta.Caminho() / "nota.zip").string(),
                                    lido),
            0)
      << lido;
  EXPECT_EQ(lido, xml);
  // A missing file leaves the note as it was.
  const std::string antes = blob();
  EXPECT_EQ(Chama(salvar, 950, 1, "nao-existe.xml", liberar), "");
  EXPECT_EQ(blob(), antes);
  // The name counts without surrounding blanks, as the note's store reads it:
  // a padded name finds the file of the bare name, and a file whose own name
  // is padded is neither stored nor deleted.
  struct Nome {
    const char* noDisco;
    const char* pedido;
    bool guardado;
  };
  for (const Nome& caso : {Nome{"aparado-950.xml", " aparado-950.xml\r\n", true},
                           Nome{"espaco-950.xml ", "espaco-950.xml ", false}}) {
    const std::filesystem::path arquivo = temp.parent_path() / caso.noDisco;
    const std::string conteudo = std::string("<?xml version=\"1.0\"?><retorno>") + caso.noDisco + "</retorno>";
    shared::WriteFileReplacing(arquivo.string(), conteudo);
    const std::string anterior = blob();
    EXPECT_EQ(Chama(salvar, 950, 1, caso.pedido, liberar), "") << caso.pedido;
    EXPECT_EQ(std::filesystem::exists(arquivo), !caso.guardado) << caso.pedido;
    EXPECT_EQ(blob() != anterior, caso.guardado) << caso.pedido;
    if (caso.guardado) {
      EXPECT_EQ(shared::DescomprimirBytes(blob()).at(0).data, conteudo);
    }
    std::filesystem::remove(arquivo);
  }
  // Names that leave the temporary folder are refused.
  for (const char* nome : {"../chamador.xml", "sub/chamador.xml", ".."}) {
    EXPECT_EQ(Chama(salvar, 950, 1, nome, liberar).rfind("Nome de arquivo inválido", 0), 0u) << nome;
  }
  // An unknown note: said so, and no row is made up.
  EXPECT_EQ(Chama(salvar, 4242, 1, "chamador-950.xml", liberar), "Nota não encontrada");

  // RecriarNFCE on an NFC-e whose document does not validate.
  exemplo.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_NCM = '123' WHERE NTIT_NTFI_ID = 961");
  const std::string recriada = Chama(recriar, 961, 1, liberar);
  EXPECT_EQ(recriada.rfind("NFe gerada e não validada", 0), 0u) << recriada;
  // A waiting NFC-e is rebuilt, signed and stored with its key and emission
  // form; it keeps waiting for the transmitter.
  exemplo.Executa("UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = 77 WHERE NTFI_ID = 962");
  EXPECT_EQ(Chama(recriar, 962, 1, liberar), "");
  {
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_CHAVE_ACESSO_NFE, NTFI_FORMA_EMISSAO, NTFI_XML "
                                 "FROM NOTAS_FISCAIS WHERE NTFI_ID = 962");
    s.Execute();
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(s.GetInt(0).value_or(-1), 0);
    const std::string chave = s.GetText(1).value_or("");
    EXPECT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(s.GetInt(2).value_or(-1), 1);
    const auto entradas = shared::DescomprimirBytes(s.GetBinary(3).value_or(""));
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(entradas[0].name, chave + "-nfe.xml");
    EXPECT_NE(entradas[0].data.find("<Signature"), std::string::npos);
    t.Commit();
  }
  // The same NFC-e sent and taken by the authority, its answer lost: a
  // rebuild would be another version, and the one the authority holds would
  // be lost. Its key is asked about first; the authorisation is stored, the
  // XML the authority holds kept, and the caller told nothing was rebuilt.
  {
    ::nfe::teste::Roteiro perdida;
    perdida.perderResposta = true;
    perdida.atraso = std::chrono::milliseconds(1500);
    fake.ProximaResposta("NFeAutorizacao4", perdida);
    host.Funcoes().SetWindowsParams("SERVICEORDERS;962;-999;ENVIAR");
    ASSERT_TRUE(host.Abre("TfNfe", "").aberto);
    const auto linha = [&host] {
      platform::db::Transaction t(host.Conexao());
      platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_CHAVE_ACESSO_NFE, NTFI_NUM_PROTOCOLO_NFE, NTFI_XML "
                                   "FROM NOTAS_FISCAIS WHERE NTFI_ID = 962");
      s.Execute();
      std::tuple<int, std::string, std::string, std::string> l;
      if (s.Fetch()) {
        l = {static_cast<int>(s.GetInt(0).value_or(-1)), s.GetText(1).value_or(""),
             platform::TrimSpaceCopy(s.GetText(2).value_or("")), s.GetBinary(3).value_or("")};
      }
      t.Commit();
      return l;
    };
    const auto [situacao, chave, semProtocolo, enviada] = linha();
    ASSERT_EQ(situacao, 1);
    EXPECT_EQ(semProtocolo, "");
    const std::string protocolo = fake.ProtocoloEmitido(chave);
    ASSERT_FALSE(protocolo.empty()) << "the authority holds the note";
    EXPECT_EQ(Chama(recriar, 962, 1, liberar),
              "A nota já está autorizada ou cancelada na Sefaz: o XML autorizado foi mantido e nada foi refeito.");
    const auto [situacaoDepois, chaveDepois, protocoloDepois, guardada] = linha();
    EXPECT_EQ(situacaoDepois, 3);
    EXPECT_EQ(chaveDepois, chave);
    EXPECT_EQ(protocoloDepois, protocolo);
    const auto entradas = shared::DescomprimirBytes(guardada);
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_NE(entradas[0].data.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
    // The version kept is the one sent: the same signature digest.
    const std::string mandada = shared::DescomprimirBytes(enviada).at(0).data;
    const size_t inicio = mandada.find("<DigestValue>");
    ASSERT_NE(inicio, std::string::npos);
    const std::string digest = mandada.substr(inicio, mandada.find("</DigestValue>", inicio) - inicio);
    EXPECT_NE(entradas[0].data.find(digest), std::string::npos) << digest;
  }
  // An authorised NFC-e keeps the XML the authority holds, and the caller
  // is told that nothing was rebuilt.
  const auto xmlDe = [&host](int id) {
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID");
    s.Set("ID", id);
    s.Execute();
    std::string b = s.Fetch() ? s.GetBinary(0).value_or("") : std::string();
    t.Commit();
    return b;
  };
  const std::string autorizada = xmlDe(960);
  EXPECT_EQ(Chama(recriar, 960, 1, liberar),
            "A nota já está autorizada ou cancelada na Sefaz: o XML autorizado foi mantido e nada foi refeito.");
  EXPECT_EQ(xmlDe(960), autorizada);
  // A note of another company is neither rebuilt nor printed with this
  // company's settings.
  exemplo.Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SITUACAO_NFE, "
                  "NTFI_TIPO_NFE, NTFI_DEST_NOME, NTFI_DTA_CADASTRO) VALUES (963, 2, 5, 3, 1, 'Outra', CURRENT_TIMESTAMP)");
  const std::string outraEmpresa =
      "A nota é da empresa 2, e o Varejon está aberto na empresa 1: abra o Varejon na empresa da nota e tente de novo.";
  EXPECT_EQ(Chama(recriar, 963, 2, liberar), outraEmpresa);
  EXPECT_EQ(Chama(imprimir, 963, 2, liberar), outraEmpresa);

  // Beside an open module form the routines refuse to run.
  std::string aoLado;
  host.Funcoes().SetWindowsParams({});
  const auto aberta = host.Abre("TfNfe", "", [&](QWidget* form) {
    aoLado = Chama(imprimir, 950, 1, liberar);
    form->close();
  });
  EXPECT_TRUE(aberta.aberto);
  EXPECT_EQ(aoLado, "O módulo de NF-e está aberto: feche-o antes de chamar esta rotina.");

  // A row the database refuses while storing: its reason is the answer.
  exemplo.Executa("CREATE EXCEPTION NOTA_TRAVADA 'Nota travada pelo fechamento fiscal'");
  exemplo.Executa("CREATE TRIGGER NOTA_TRAVADA_950 FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
                  "IF (NEW.NTFI_ID = 950) THEN EXCEPTION NOTA_TRAVADA; END");
  const std::string guardado = blob();
  shared::WriteFileReplacing(temp.string(), xml);
  const std::string recusa = Chama(salvar, 950, 1, "chamador-950.xml", liberar);
  EXPECT_NE(recusa.find("Nota travada pelo fechamento fiscal"), std::string::npos) << recusa;
  EXPECT_EQ(blob(), guardado);
  exemplo.Executa("DROP TRIGGER NOTA_TRAVADA_950");

  host.Desconecta();
  const std::string contagem = platform::db::testing::RunIsql(
      host.Banco().File(),
      "SELECT COUNT(*) AS NOVAS FROM NOTAS_FISCAIS WHERE NTFI_ID = 4242;\n"
      "SELECT NTFI_SITUACAO_NFE AS SITUACAO_961 FROM NOTAS_FISCAIS WHERE NTFI_ID = 961;\n");
  host.Reconecta();
  // The first number after each column title.
  auto valor = [&contagem](const char* titulo) {
    const size_t t = contagem.find(titulo);
    if (t == std::string::npos) return std::string("?");
    const size_t i = contagem.find_first_of("0123456789", t + std::strlen(titulo));
    return i == std::string::npos ? std::string("?") : contagem.substr(i, 1);
  };
  EXPECT_EQ(valor("NOVAS"), "0") << contagem;
  // Rebuilding did not move the note on.
  EXPECT_EQ(valor("SITUACAO_961"), "0") << contagem;
}

// A host without a printer names a folder: the NF-e authorised by the send
// pass has its A4 DANFE there as "<key>-nfe.pdf", its key and protocol on it.
TEST(NfePackageExportsTest, HostFolderForPdfGetsTheDanfeOfTheAuthorisedNote) {
  platform::ui::TestApplication();
  Pacote pacote;
  ASSERT_TRUE(pacote.Aberto()) << dlerror();
  auto entrada = reinterpret_cast<const VarejonPackageDescriptor* (*)()>(pacote.Simbolo(packages::kPackageEntryPoint));
  ASSERT_NE(entrada, nullptr);
  packages::testing::TestHost host;
  packages::nfe::exemplo::NotasExemplo exemplo(host.Conexao());
  exemplo.Configuracao();
  ::nfe::teste::AutoridadeFiscalFake fake;
  ::nfe::testes::PastaTemporaria pasta;
  (new packages::ui::HostSlot(packages::ui::kPastaDanfePdf, host.MainForm()))->SetValor(pasta.Caminho().string() + "/");
  (new packages::ui::HostSlot("AposConfigurarNFe", host.MainForm()))
      ->SetValor(std::function<void(::nfe::TFiscalNFe&)>([&fake](::nfe::TFiscalNFe& c) {
        ::nfe::teste::ConfigurarCertificado(c);
        fake.Configurar(c);
      }));
  char erro[256] = {};
  host.Registry().BeginPackage("nfe");
  ASSERT_EQ(entrada()->registerPackage(&host.Registry(), erro, sizeof erro), 0) << erro;
  host.Registry().EndPackage();

  exemplo.NotaRegimeNormal(950);
  exemplo.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1, NTFI_ORIGEM_NOTA = 1 "
                  "WHERE NTFI_ID = 950");
  host.Funcoes().SetWindowsParams("SERVICEORDERS;950;-999;ENVIAR");
  const auto abertura = host.Abre("TfNfe", "");
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_EQ(host.Funcoes().WindowsReturn(), "OK");

  std::string chave;
  std::string protocolo;
  {
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT NTFI_CHAVE_ACESSO_NFE, NTFI_NUM_PROTOCOLO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = 950");
    s.Execute();
    ASSERT_TRUE(s.Fetch());
    chave = s.GetText(0).value_or("");
    protocolo = s.GetText(1).value_or("");
    t.Commit();
  }
  ASSERT_FALSE(protocolo.empty());
  ASSERT_EQ(chave.size(), 44u) << chave;
  const std::string pdf = (pasta.Caminho() / (chave + "-nfe.pdf")).string();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  std::string texto;
  ASSERT_EQ(::nfe::testes::Executar("pdftotext -layout '" + pdf + "' - | tr -d ' '", texto), 0);
  EXPECT_NE(texto.find(chave), std::string::npos);
  EXPECT_NE(texto.find(protocolo), std::string::npos) << protocolo;
}

}  // namespace
