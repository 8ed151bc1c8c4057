#include "transmitter/workers/envia_omie/envia_omie.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/net/http_transfer.h"
#include "platform/core/counters_file.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/core/win1252.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/espera_ate.h"
#include "platform/testing/other_user.h"
#include "platform/testing/test_locale.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "shared/xmlzip/xml_zip.h"

namespace transmitter {
namespace {

using platform::db::testing::TestDatabase;
using shared::omie::testing::FakeOmie;

constexpr const char* kChave = "35240111222333000181650010000001221000001223";

// The sale's NFC-e as stored: an authorised note in homologation, one item
// of 1.5 x 2 with an accented description.
std::string XmlNota() {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                     "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"4.00\" Id=\"NFe") +
         kChave +
         "\"><ide><cUF>35</cUF><cNF>00000122</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>122</nNF>"
         "<dhEmi>2024-01-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
         "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
         "<indPres>1</indPres><procEmi>0</procEmi><verProc>Varejon</verProc></ide><emit><CNPJ>11222333000181</CNPJ>"
         "<xNome>LOJA</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit>"
         "<IE>111111111119</IE><CRT>1</CRT></emit><det nItem=\"1\"><prod><cProd>0042</cProd><cEAN>SEM GTIN</cEAN>"
         "<xProd>AÇÚCAR & CAFÉ \"Açaí\" | 1kg</xProd><NCM>17019900</NCM><CFOP>5102</CFOP><uCom>KG</uCom>"
         "<qCom>1.5000</qCom><vUnCom>2.00</vUnCom><vProd>3.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>KG</uTrib>"
         "<qTrib>1.5000</qTrib><vUnTrib>2.00</vUnTrib><vDesc>0.10</vDesc><indTot>1</indTot></prod><imposto><ICMS>"
         "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det><total><ICMSTot>"
         "<vBC>0.00</vBC><vICMS>0.00</vICMS><vProd>3.00</vProd><vDesc>0.10</vDesc><vNF>2.90</vNF>"
         "<vTotTrib>0.45</vTotTrib></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt>"
         "<tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" +
         kChave +
         "</chNFe><dhRecbto>2024-01-15T10:20:40-03:00</dhRecbto><nProt>135240000000122</nProt>"
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>\r\n";
}

std::string Md5(std::string_view bytes) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
  std::ostringstream out;
  for (unsigned int i = 0; i < n; ++i) out << std::hex << (d[i] >> 4) << (d[i] & 15);
  return out.str();
}

// An independent reading of a request: libxml2's tree and XPath.
class Xml {
 public:
  explicit Xml(const std::string& text)
      : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET)) {
    EXPECT_NE(doc_, nullptr) << text;
    ctx_ = xmlXPathNewContext(doc_);
  }
  ~Xml() {
    xmlXPathFreeContext(ctx_);
    xmlFreeDoc(doc_);
  }
  std::string Str(const std::string& caminho) const {
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST("string(" + caminho + ")").c_str(), ctx_);
    std::string s = r && r->stringval ? reinterpret_cast<const char*>(r->stringval) : "<error>";
    xmlXPathFreeObject(r);
    return s;
  }
  double Num(const std::string& caminho) const {
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST caminho.c_str(), ctx_);
    double n = r ? xmlXPathCastToNumber(r) : -1;
    xmlXPathFreeObject(r);
    return n;
  }

 private:
  xmlDocPtr doc_;
  xmlXPathContextPtr ctx_ = nullptr;
};

// Path of an element of the request, namespace prefixes ignored.
std::string P(const std::string& caminho) {
  std::string out = "/*[local-name()='Envelope']/*[local-name()='Body']/*/*";
  std::stringstream partes(caminho);
  std::string parte;
  while (std::getline(partes, parte, '/')) out += "/*[local-name()='" + parte + "']";
  return out;
}

int Ocorrencias(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (size_t pos = 0; (pos = texto.find(trecho, pos)) != std::string::npos; pos += trecho.size()) ++n;
  return n;
}

class EnviaOmieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchemaAndDemoData);
    conexao_ = db_->Connect();
    funcoes_.SetConexao(&conexao_);
    funcoes_.SetEmp_ID(1);
    funcoes_.SetUsr_ID(1);
    pasta_ = db_->Folder() / "programa";
    execucao_ = db_->Folder() / "execucao";
    std::filesystem::create_directories(pasta_);
    std::filesystem::create_directories(execucao_);
    // The authorised sale (order 2): its client known to Omie, its stored
    // NFC-e, a second payment in cash.
    Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '777001' WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
             {{"XML", platform::db::Binary{shared::ComprimirBytes(
                          {{std::string(kChave) + "-nfe.xml", XmlNota()}})}}});
    Executar("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
             "ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC) VALUES (7, 1, 2, 1, 6, 5)");
  }

  void Executar(const std::string& sql, const platform::db::Params& params = {}) {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    t.Commit();
  }

  std::string Valor(const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(conexao_, sql, {.semLinha = "<nenhuma>", .nulo = "<null>"});
  }

  std::unique_ptr<TEnviaOMIE> NovoWorker(int timeoutMs = 30000) {
    omie_ = std::make_unique<shared::omie::TOmieInterface>();
    omie_->SetTransporte({fake_.BaseUrl(), "", 60000, timeoutMs});
    omie_->Inicializar(funcoes_, false, "");
    auto worker = std::make_unique<TEnviaOMIE>(funcoes_, *omie_);
    worker->SetPastaPrograma(pasta_);
    worker->SetPastaExecucao(execucao_);
    worker->SetArquivoLog(execucao_ / "log_nfce_omie_zozerirorad.txt");
    worker->SetArquivoContadores(execucao_ / "status_zozerirorad.txt");
    return worker;
  }

  std::string Log() { return platform::ReadTextFile(execucao_ / "log_nfce_omie_zozerirorad.txt").value_or(""); }

  // Company 2 with an Omie account of its own, its sale (order 1) authorised
  // and waiting, paid at its own till.
  void VendaDaOutraEmpresa() {
    const std::string chave = "35240144555666000181650010000000411000000410";
    std::string xml = XmlNota();
    for (size_t p = xml.find(kChave); p != std::string::npos; p = xml.find(kChave)) xml.replace(p, chave.size(), chave);
    Executar("UPDATE CONF_OMIE SET COOM_APP_KEY = 'key-2', COOM_SECRET_KEY = 'secret-2', COOM_ORIGEM_PROD_PADRAO = '0',"
             " COOM_COD_CC_CAIXA = 2001, COOM_COD_CATEGORIA_CAIXA = '9.01.01' WHERE COOM_EMPR_ID = 2");
    Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '888002' WHERE CLIE_ID = 1 AND CLIE_EMPR_ID = 2");
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA)"
             " VALUES (5, 2, 'TERM-0002', 0, 10)");
    Executar("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_CAMPO1_TAB_MOV, "
             "CAMV_CAMPO2_TAB_MOV, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV) "
             "VALUES (50, 2, 5, 2, 1, 2, 0, 21, 1)");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3, NTFI_NUM_PROTOCOLO_NFE = '135240000000041', "
             "NTFI_ARQUIVO_XML = '" + chave + "-nfe.xml', NTFI_CHAVE_ACESSO_NFE = 'NFe" + chave + "', NTFI_XML = :XML "
             "WHERE NTFI_ID = 1 AND NTFI_EMPR_ID = 2",
             {{"XML", platform::db::Binary{shared::ComprimirBytes({{chave + "-nfe.xml", xml}})}}});
    Executar("INSERT INTO PEDIDO_FAT_INTEGRACAO (PEFI_ID, PEFI_EMPR_ID, PEFI_PDFT_ID, PEFI_PDFT_EMPR_ID, "
             "PEFI_STATUS_ID, PEFI_ETAPA_VAREJON, PEFI_DTA_CADASTRO) VALUES (1, 2, 1, 2, 0, 3, CURRENT_TIMESTAMP)");
  }

  // Every attachment to the database but the test's own is dropped, as a
  // restarted database server does.
  void DerrubarConexoes() {
    Executar("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  }

  int Contador(TEnviaOMIE& w, std::string_view chave) {
    return platform::CountersFile(execucao_ / "status_zozerirorad.txt").LerContador(w.DiaContadores(), chave);
  }

  std::unique_ptr<TestDatabase> db_;
  platform::db::Connection conexao_;
  shared::TFuncoes funcoes_;
  std::filesystem::path pasta_;
  std::filesystem::path execucao_;
  FakeOmie fake_;
  std::unique_ptr<shared::omie::TOmieInterface> omie_;
};

TEST_F(EnviaOmieTest, SaleGoesOutAsOneCouponAndIsMarkedReported) {
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus>"
      "<cDesStatus>ok</cDesStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  ASSERT_TRUE(worker->Conectado());
  worker->IncluirNFCE();

  ASSERT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  const std::string corpo = fake_.UltimoPedido("IncluirNfce");
  const Xml xml(corpo);
  // The XML travels as its stored UTF-8 text, escaped once by the sender and
  // once more on the wire; the digest covers the once-escaped text.
  const std::string nfceXml = xml.Str(P("nfce/nfceXml"));
  EXPECT_NE(nfceXml.find("A\xC3\x87\xC3\x9A" "CAR &amp; CAF\xC3\x89 &quot;A\xC3\xA7" "a\xC3\xAD&quot; &#124; 1kg"),
            std::string::npos)
      << nfceXml;
  EXPECT_EQ(nfceXml.find('\r'), std::string::npos);  // trimmed
  EXPECT_EQ(xml.Str(P("nfce/nfceMd5")), Md5(nfceXml));
  EXPECT_NE(corpo.find("A\xC3\xA7" "a\xC3\xAD"), std::string::npos);  // "ç" as UTF-8 bytes on the wire
  EXPECT_EQ(xml.Str(P("nfce/nfceProt")), "135240000000122");

  EXPECT_EQ(xml.Str(P("emissor/emiNome")), "VAREJON");
  EXPECT_EQ(xml.Str(P("emissor/emiSerial")), "TERM-0001");
  EXPECT_EQ(xml.Str(P("emissor/emiId")), "1");
  EXPECT_EQ(xml.Str(P("caixa/seqCaixa")), "1");
  EXPECT_EQ(xml.Str(P("caixa/seqCupom")), "122");
  EXPECT_EQ(xml.Str(P("caixa/lCxAberto")), "false");

  EXPECT_EQ(xml.Str(P("NFe/nNF")), "122");
  EXPECT_EQ(xml.Str(P("NFe/serie")), "1");
  EXPECT_EQ(xml.Str(P("NFe/chNFe")), kChave);
  EXPECT_EQ(xml.Str(P("NFe/tpAmb")), "H");
  EXPECT_EQ(xml.Str(P("NFe/tpEmis")), "1");
  EXPECT_EQ(xml.Str(P("NFe/dEmi")), "15/01/2024");
  EXPECT_EQ(xml.Str(P("NFe/hEmi")), "10:20:30");
  EXPECT_EQ(xml.Num("count(" + P("NFe/det/det") + ")"), 1);
  EXPECT_EQ(xml.Str(P("NFe/det/det/seqItem")), "2");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prod/nQuant")), "1.5");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prod/vUnit")), "2");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prod/vItem")), "3");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prod/vDesc")), "0.1");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prod/cUn")), "KG");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prodIdent/idProduto")), "42");
  EXPECT_EQ(xml.Str(P("NFe/det/det/prodIdent/emiProduto")), "0042");
  EXPECT_EQ(xml.Str(P("NFe/total/vCF")), "2.9");
  EXPECT_EQ(xml.Str(P("NFe/total/vTotTrib")), "0.45");
  EXPECT_EQ(xml.Str(P("cupomIdent/idCliente")), "777001");

  // Payments by type: a credit card (till card account, card data and one
  // parcel) and a bank slip (no category, account, card data or parcel).
  ASSERT_EQ(xml.Num("count(" + P("formasPag/formasPag") + ")"), 2);
  const std::string cartao = P("formasPag/formasPag") + "[*[local-name()='seqPag']='2']";
  EXPECT_EQ(xml.Str(cartao + "/*[local-name()='pagIdent']/*[local-name()='cTipoPag']"), "CRC");
  EXPECT_EQ(xml.Str(cartao + "/*[local-name()='pagIdent']/*[local-name()='cCategoria']"), "1.01.04");
  EXPECT_EQ(xml.Str(cartao + "/*[local-name()='pagIdent']/*[local-name()='idConta']"), "1003");
  EXPECT_EQ(xml.Str(cartao + "/*[local-name()='pag']/*[local-name()='vPag']"), "89.8");
  EXPECT_EQ(xml.Str(cartao + "/*[local-name()='TEF']/*[local-name()='nValorAut']"), "89.8");
  EXPECT_EQ(xml.Num("count(" + cartao + "/*[local-name()='parcelas']/*)"), 1);
  const std::string boleto = P("formasPag/formasPag") + "[*[local-name()='seqPag']='7']";
  EXPECT_EQ(xml.Str(boleto + "/*[local-name()='pagIdent']/*[local-name()='cTipoPag']"), "BOL");
  EXPECT_EQ(xml.Num("count(" + boleto + "/*[local-name()='pagIdent']/*[local-name()='idConta'])"), 0);
  EXPECT_EQ(xml.Num("count(" + boleto + "/*[local-name()='parcelas']/*)"), 0);
  EXPECT_TRUE(fake_.TodasComCredenciais("demo-app-key", "demo-app-secret"));

  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID || '/' || NTFI_OMIE_CUPOM_LOTE_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"),
            "9001/77");
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID || '/' || PDFT_OMIE_ID FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND "
                  "PDFT_EMPR_ID = 1"),
            "2/9001");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
  EXPECT_NE(Log().find("#sucesso_envio pedido número:2#"), std::string::npos);
  // The sale's queries, the step, its reading of the note and its records, in this order.
  const std::string log = Log();
  size_t pos = 0;
  for (const char* marca : {"]-#AtualizaIncluirNfce#\r\n", "]-#AtualizaParcelasNFCe#\r\n", "]-#DoIncluirNFCe#\r\n",
                            "]-#UnLoadXML#\r\n", "]-#DoIncluirNFCe#AtualizaOmieCupomIDPedido\r\n",
                            "]-#DoIncluirNFCe#AtualizaOmieIDPedido\r\n",
                            "]-#DoIncluirNFCe#AtualizaStatusIDPedidoIntegracao\r\n"}) {
    pos = log.find(marca, pos);
    ASSERT_NE(pos, std::string::npos) << marca << "\n" << log;
  }
  // The running program file's version.
  EXPECT_EQ(xml.Str(P("emissor/emiVersao")), platform::VersaoCompilada());
  EXPECT_NE(platform::VersaoCompilada(), "0.0.0.0");

  // Reported: the next pass sends nothing.
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
}

// Each payment form as Omie takes it: its type, the category and account of
// the till, the card or the credit, and the card, cheque and parcel data.
TEST_F(EnviaOmieTest, EveryPaymentFormGoesOutWithItsTypeAccountAndData) {
  struct Caso {
    int forma;
    const char* tipo;
    const char* categoria;  // "" when none is sent
    const char* conta;
    int tef, cheque, parcelas;
    bool semVencimento = false;  // due by the server's date
  };
  const Caso casos[] = {
      {1, "DIN", "1.01.02", "1001", 0, 0, 0},  {2, "CHQ", "1.01.02", "1001", 0, 1, 0},
      {10, "CHQ", "1.01.02", "1001", 0, 1, 0}, {3, "CRD", "1.01.04", "1003", 1, 0, 0},
      {4, "CRC", "1.01.04", "1003", 1, 0, 1},  {5, "CRE", "1.01.03", "1002", 0, 0, 1},
      {11, "CRE", "1.01.03", "1002", 0, 0, 1}, {6, "BOL", "", "", 0, 0, 0},
      {99, "99999", "1.01.02", "1001", 0, 0, 0},
      {5, "CRE", "1.01.03", "1002", 0, 0, 1, true}, {2, "CHQ", "1.01.02", "1001", 0, 1, 0, true},
  };
  const auto hojeNoServidor = [&] {
    return Valor("SELECT LPAD(EXTRACT(DAY FROM CURRENT_TIMESTAMP), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM CURRENT_TIMESTAMP),"
                 " 2, '0') || '/' || EXTRACT(YEAR FROM CURRENT_TIMESTAMP) FROM RDB$DATABASE");
  };
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
           "VALUES (0, 900, 1, 'BANCO', '341')");
  Executar("UPDATE ACERTOS_PEDIDO_FAT SET ACPF_GENE_EMPR_ID_BCO = 0, ACPF_GENE_TGEN_ID_BCO = 900, ACPF_GENE_ID_BCO = 1,"
           " ACPF_AGENCIA = '0123', ACPF_NR_DOC = '000456', ACPF_DTA_VCTO = '2024-02-20' WHERE ACPF_ID = 7");
  auto worker = NovoWorker();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo + std::string(" ") + std::to_string(c.forma));
    Executar("UPDATE ACERTOS_PEDIDO_FAT SET ACPF_GENE_ID_TIPO_PGTO = " + std::to_string(c.forma) +
             (c.semVencimento ? ", ACPF_DTA_VCTO = NULL" : ", ACPF_DTA_VCTO = '2024-02-20'") +
             " WHERE ACPF_ID = 7 AND ACPF_EMPR_ID = 1");
    const std::string antes = hojeNoServidor();
    worker->IncluirNFCE();  // Omie knows no reply here: the sale stays pending
    const std::string depois = hojeNoServidor();  // the same day but across midnight
    const auto vencimento = [&](const std::string& data) {
      if (!c.semVencimento) return data == "20/02/2024";
      return data == antes || data == depois;
    };
    const Xml xml(fake_.UltimoPedido("IncluirNfce"));
    const std::string pagamento = P("formasPag/formasPag") + "[*[local-name()='seqPag']='7']";
    const auto campo = [&](const std::string& caminho) {
      std::string xpath = pagamento;
      std::stringstream partes(caminho);
      std::string parte;
      while (std::getline(partes, parte, '/')) xpath += "/*[local-name()='" + parte + "']";
      return xpath;
    };
    EXPECT_EQ(xml.Str(campo("pagIdent/cTipoPag")), c.tipo);
    EXPECT_EQ(xml.Num("count(" + campo("pagIdent/cCategoria") + ")"), *c.categoria ? 1 : 0);
    EXPECT_EQ(xml.Str(campo("pagIdent/cCategoria")), c.categoria);
    EXPECT_EQ(xml.Str(campo("pagIdent/idConta")), c.conta);
    EXPECT_EQ(xml.Str(campo("pag/vPag")), "5");
    EXPECT_EQ(xml.Str(campo("pag/vLiq")), "5");
    EXPECT_EQ(xml.Num("count(" + campo("TEF") + "/*)"), c.tef ? 4 : 0);
    EXPECT_EQ(xml.Num("count(" + campo("Cheque") + "/*)"), c.cheque ? 4 : 0);
    EXPECT_EQ(xml.Num("count(" + campo("parcelas") + "/*)"), c.parcelas);
    if (c.tef) {
      EXPECT_EQ(xml.Str(campo("TEF/nValorAut")), "5");
    }
    if (c.cheque) {
      EXPECT_EQ(xml.Str(campo("Cheque/chBanco")), "341");
      EXPECT_EQ(xml.Str(campo("Cheque/chAgencia")), "0123");
      EXPECT_EQ(xml.Str(campo("Cheque/chNumero")), "000456");
      EXPECT_TRUE(vencimento(xml.Str(campo("Cheque/chVencimento")))) << xml.Str(campo("Cheque/chVencimento"));
    }
    if (c.parcelas) {
      EXPECT_EQ(xml.Str(campo("parcelas/parcelas/nParc")), "1");
      EXPECT_TRUE(vencimento(xml.Str(campo("parcelas/parcelas/dVenc")))) << xml.Str(campo("parcelas/parcelas/dVenc"));
      EXPECT_EQ(xml.Str(campo("parcelas/parcelas/vParc")), "5");
    }
  }
  EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "nulo");
}

// The till cancels a sale while it is on its way to Omie: the sale is
// recorded as reported (its coupon on the note) but the order keeps the
// state the cancellation set, so the cancellation goes to Omie after it.
class EstadoPedidoEntreEnvioTest : public EnviaOmieTest {};

TEST_F(EstadoPedidoEntreEnvioTest, ASaleCancelledWhileItWentKeepsItsCancellationToReport) {
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus>"
      "</cfIncluirNfceResponse>";
  fake_.aoReceber = [this](const std::string& operacao) {
    if (operacao != "IncluirNfce") return;
    platform::db::Connection outra = db_->Connect();
    platform::db::ExecuteAutoCommit(
        outra, "UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4, PDFT_OMIE_STATUS_ID = 1 WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
  };
  auto worker = NovoWorker();
  worker->IncluirNFCE();
  fake_.aoReceber = nullptr;
  ASSERT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9001");
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1"), "1");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
}

TEST_F(EnviaOmieTest, ProductionNoteWithoutProtocolKeyTakesTheKeyFromItsFileName) {
  std::string xml = XmlNota();
  const std::string chave = std::string("<chNFe>") + kChave + "</chNFe>";
  xml.erase(xml.find(chave), chave.size());
  const std::string amb = "<infProt><tpAmb>2</tpAmb>";
  xml.replace(xml.find(amb), amb.size(), "<infProt><tpAmb>1</tpAmb>");
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
           {{"XML", platform::db::Binary{shared::ComprimirBytes({{std::string(kChave) + "-nfe.xml", xml}})}}});
  // An order whose Omie state is already set keeps it.
  Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = 1 WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9002</idCupom><idLote>78</idLote><cCodStatus>0</cCodStatus>"
      "</cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  worker->IncluirNFCE();
  const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
  EXPECT_EQ(pedido.Str(P("NFe/chNFe")), kChave);
  EXPECT_EQ(pedido.Str(P("NFe/tpAmb")), "P");
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9002");
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID || '/' || COALESCE(PDFT_OMIE_ID, 'nulo') FROM PEDIDO_FAT WHERE "
                  "PDFT_ID = 2 AND PDFT_EMPR_ID = 1"),
            "1/nulo");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
}

// Item amounts go out as Omie takes them: the NF-e's numbers, and the item
// value the product of quantity and price, with at most 15 significant
// digits and a decimal point, whatever the machine's number format.
TEST_F(EnviaOmieTest, ItemAmountsGoOutWithAtMostFifteenSignificantDigits) {
  struct Caso {
    const char* qCom;
    const char* vUnCom;
    const char* nQuant;
    const char* vUnit;
    const char* vItem;
  };
  const Caso casos[] = {
      {"1.5000", "2.00", "1.5", "2", "3"},
      {"3.0000", "0.10", "3", "0.1", "0.3"},
      {"1.1000", "3.00", "1.1", "3", "3.3"},
      {"0.3330", "3.0000000000", "0.333", "3", "0.999"},
      {"2.0000", "1.2345678901", "2", "1.2345678901", "2.4691357802"},
      {"1000.0000", "1234.56", "1000", "1234.56", "1234560"},
  };
  auto worker = NovoWorker();  // Omie knows no reply here: the sale stays pending
  const auto locales = platform::testing::RunUnderEachLocale([&] {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.qCom) + " x " + c.vUnCom + " under " + std::setlocale(LC_NUMERIC, nullptr));
      std::string xml = XmlNota();
      const std::string item = "<qCom>1.5000</qCom><vUnCom>2.00</vUnCom>";
      xml.replace(xml.find(item), item.size(),
                  std::string("<qCom>") + c.qCom + "</qCom><vUnCom>" + c.vUnCom + "</vUnCom>");
      Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
               {{"XML", platform::db::Binary{shared::ComprimirBytes({{std::string(kChave) + "-nfe.xml", xml}})}}});
      worker->IncluirNFCE();
      const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
      EXPECT_EQ(pedido.Str(P("NFe/det/det/prod/nQuant")), c.nQuant);
      EXPECT_EQ(pedido.Str(P("NFe/det/det/prod/vUnit")), c.vUnit);
      EXPECT_EQ(pedido.Str(P("NFe/det/det/prod/vItem")), c.vItem);
      EXPECT_EQ(pedido.Str(P("NFe/total/vCF")), "2.9");
    }
  });
  EXPECT_EQ(locales.size(), 2u) << "pt_BR.UTF-8 could not be made available";
}

// The note's text travels with each of its line breaks as CR LF, and its
// digest covers that text.
TEST_F(EnviaOmieTest, TheNoteTravelsWithItsLinesJoinedByCrLf) {
  struct Caso {
    const char* nome;
    const char* quebra;
  };
  const Caso casos[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}, {"LF LF", "\n\n"}};
  auto worker = NovoWorker();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string xml = XmlNota();
    xml.replace(xml.find("<ide>"), 5, std::string("<ide>") + c.quebra + "  ");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
             {{"XML", platform::db::Binary{shared::ComprimirBytes({{std::string(kChave) + "-nfe.xml", xml}})}}});
    worker->IncluirNFCE();
    const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
    const std::string nfceXml = pedido.Str(P("nfce/nfceXml"));
    const std::string esperado = std::string(c.quebra) == "\n\n" ? "&lt;ide&gt;\r\n\r\n  &lt;cUF&gt;"
                                                                   : "&lt;ide&gt;\r\n  &lt;cUF&gt;";
    EXPECT_NE(nfceXml.find(esperado), std::string::npos) << nfceXml.substr(0, 400);
    EXPECT_EQ(Ocorrencias(nfceXml, "\r\n"), std::string(c.quebra) == "\n\n" ? 2 : 1);
    EXPECT_EQ(Ocorrencias(nfceXml, "\n"), Ocorrencias(nfceXml, "\r\n"));
    EXPECT_EQ(Ocorrencias(nfceXml, "\r"), Ocorrencias(nfceXml, "\r\n"));
    EXPECT_EQ(pedido.Str(P("nfce/nfceMd5")), Md5(nfceXml));
    EXPECT_EQ(pedido.Str(P("NFe/nNF")), "122");
  }
  // Control characters around the text are trimmed with the blanks: the
  // digest covers exactly what reaches Omie.
  for (const std::string& fim : {std::string("\x1A"), std::string("\0", 1), std::string("\r\n\t \x01")}) {
    SCOPED_TRACE("fim " + std::to_string(static_cast<int>(fim[0])));
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
             {{"XML", platform::db::Binary{shared::ComprimirBytes(
                          {{std::string(kChave) + "-nfe.xml", "\x01 " + XmlNota() + fim}})}}});
    worker->IncluirNFCE();
    const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
    const std::string nfceXml = pedido.Str(P("nfce/nfceXml"));
    EXPECT_TRUE(nfceXml.starts_with("&lt;?xml ")) << nfceXml.substr(0, 40);
    EXPECT_TRUE(nfceXml.ends_with("&lt;/nfeProc&gt;")) << nfceXml.substr(nfceXml.size() - 40);
    EXPECT_EQ(pedido.Str(P("nfce/nfceMd5")), Md5(nfceXml));
  }
}

// The note travels as its own characters whatever its stored encoding: a
// note in UTF-8 as it stands, one in Windows-1252 (older notes) each byte as
// that code page's character, so the request stays well-formed UTF-8. The
// digest covers the escaped text in the stored bytes.
TEST_F(EnviaOmieTest, TheNoteTravelsAsItsOwnCharactersWhateverItsStoredEncoding) {
  struct Caso {
    const char* nome;
    bool win1252;
  };
  const Caso casos[] = {{"UTF-8", false}, {"Windows-1252", true}};
  const std::string descricao = "A\xC3\x87\xC3\x9A" "CAR & CAF\xC3\x89 \"A\xC3\xA7" "a\xC3\xAD\"";
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_OMIE_CUPOM_ID = NULL WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1");
    Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
    std::string xml = XmlNota();
    if (c.win1252) {
      xml.replace(xml.find("encoding=\"UTF-8\""), 16, "encoding=\"ISO-8859-1\"");
      xml.replace(xml.find(descricao), descricao.size(), platform::Utf8ToWin1252(descricao));
    }
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
             {{"XML", platform::db::Binary{shared::ComprimirBytes({{std::string(kChave) + "-nfe.xml", xml}})}}});
    const size_t antes = fake_.Chamadas("IncluirNfce");
    auto worker = NovoWorker();
    worker->IncluirNFCE();
    ASSERT_EQ(fake_.Chamadas("IncluirNfce"), antes + 1);
    const std::string corpo = fake_.UltimoPedido("IncluirNfce");
    EXPECT_TRUE(platform::IsValidUtf8(corpo));
    const Xml pedido(corpo);
    const std::string nfceXml = pedido.Str(P("nfce/nfceXml"));
    EXPECT_NE(nfceXml.find("A\xC3\x87\xC3\x9A" "CAR &amp; CAF\xC3\x89 &quot;A\xC3\xA7" "a\xC3\xAD&quot;"),
              std::string::npos)
        << nfceXml.substr(0, 1200);
    EXPECT_EQ(pedido.Str(P("nfce/nfceMd5")), Md5(c.win1252 ? platform::Utf8ToWin1252(nfceXml) : nfceXml));
    EXPECT_EQ(pedido.Str(P("NFe/det/det/prod/xProd")), descricao + " | 1kg");
    EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9001");
  }
}

// A sale of several items refused once goes out in the next pass, followed
// by another sale: each request carries only its own note, items and
// payments. The first sale's note: emitted in contingency, an accented
// description of 120 characters, its file name stored with blanks and a line
// break around it, in a container that holds another file first.
TEST_F(EnviaOmieTest, ASaleRefusedOnceGoesOutNextPassAndTheNextSaleCarriesOnlyItsOwnNote) {
  const std::string chave = "35240111222333000181650010000001211000001218";
  std::string xml = XmlNota();
  for (size_t p = xml.find(kChave); p != std::string::npos; p = xml.find(kChave)) xml.replace(p, chave.size(), chave);
  xml.replace(xml.find("<nNF>122</nNF>"), 14, "<nNF>121</nNF>");
  xml.replace(xml.find("<tpEmis>1</tpEmis>"), 18, "<tpEmis>9</tpEmis>");
  std::string longa;
  for (int i = 0; i < 40; ++i) longa += "\xC3\x81" "b\xC3\xA7";
  const size_t inicio = xml.find("<det nItem=\"1\">");
  const size_t fim = xml.find("</det>") + 6;
  std::string item2 = xml.substr(inicio, fim - inicio);
  item2.replace(item2.find("nItem=\"1\""), 9, "nItem=\"2\"");
  item2.replace(item2.find("<cProd>0042</cProd>"), 19, "<cProd>77</cProd>");
  const size_t x = item2.find("<xProd>") + 7;
  item2.replace(x, item2.find("</xProd>") - x, longa);
  xml.insert(fim, item2);
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3, NTFI_NUM_PROTOCOLO_NFE = '135240000000121', "
           "NTFI_ARQUIVO_XML = '  " + chave + "-nfe.xml\r\n', NTFI_XML = :XML WHERE NTFI_ID = 1 AND NTFI_EMPR_ID = 1",
           {{"XML", platform::db::Binary{shared::ComprimirBytes({{"outro.xml", "<x/>"}, {chave + "-nfe.xml", xml}})}}});
  Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '777002' WHERE CLIE_ID = 1 AND CLIE_EMPR_ID = 1");
  Executar("INSERT INTO PEDIDO_FAT_INTEGRACAO (PEFI_ID, PEFI_EMPR_ID, PEFI_PDFT_ID, PEFI_PDFT_EMPR_ID, "
           "PEFI_STATUS_ID, PEFI_ETAPA_VAREJON, PEFI_DTA_CADASTRO) VALUES (5, 1, 1, 1, 0, 3, CURRENT_TIMESTAMP)");
  // Order 2 is not yet in the queue; Omie refuses order 1.
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 1 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
  fake_.respostas["IncluirNfce"] = "<cfIncluirNfceResponse><cCodStatus>5</cCodStatus></cfIncluirNfceResponse>";
  auto agora = std::chrono::steady_clock::now();
  auto worker = NovoWorker();
  worker->SetRelogio([&] { return agora; });
  worker->IncluirNFCE();
  ASSERT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  {
    const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
    EXPECT_EQ(pedido.Str(P("NFe/nNF")), "121");
    EXPECT_EQ(pedido.Str(P("NFe/chNFe")), chave);
    EXPECT_EQ(pedido.Str(P("NFe/tpEmis")), "9");
    EXPECT_EQ(pedido.Str(P("caixa/seqCupom")), "121");
    EXPECT_EQ(pedido.Str(P("cupomIdent/idCliente")), "777002");
    ASSERT_EQ(pedido.Num("count(" + P("NFe/det/det") + ")"), 2);
    const std::string segundo = P("NFe/det/det") + "[2]";
    EXPECT_EQ(pedido.Str(P("NFe/det/det") + "[1]/*[local-name()='seqItem']"), "2");
    EXPECT_EQ(pedido.Str(segundo + "/*[local-name()='seqItem']"), "3");
    EXPECT_EQ(pedido.Str(segundo + "/*[local-name()='prod']/*[local-name()='xProd']"), longa);
    EXPECT_EQ(pedido.Str(segundo + "/*[local-name()='prodIdent']/*[local-name()='idProduto']"), "77");
    ASSERT_EQ(pedido.Num("count(" + P("formasPag/formasPag") + ")"), 1);
    EXPECT_EQ(pedido.Str(P("formasPag/formasPag/pagIdent/cTipoPag")), "DIN");
    EXPECT_EQ(pedido.Str(P("nfce/nfceMd5")), Md5(pedido.Str(P("nfce/nfceXml"))));
  }
  EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 1 AND NTFI_EMPR_ID = 1"),
            "nulo");

  // Next pass once the refused sale's wait is over: Omie takes both; order
  // 2 goes out after order 1.
  agora += std::chrono::minutes(1);
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  worker->IncluirNFCE();
  ASSERT_EQ(fake_.Chamadas("IncluirNfce"), 3u);
  const Xml segunda(fake_.UltimoPedido("IncluirNfce"));
  EXPECT_EQ(segunda.Str(P("NFe/nNF")), "122");
  EXPECT_EQ(segunda.Str(P("NFe/tpEmis")), "1");
  EXPECT_EQ(segunda.Num("count(" + P("NFe/det/det") + ")"), 1);
  EXPECT_EQ(segunda.Num("count(" + P("formasPag/formasPag") + ")"), 2);
  EXPECT_EQ(segunda.Str(P("cupomIdent/idCliente")), "777001");
  EXPECT_EQ(Valor("SELECT LIST(NTFI_ID || ':' || NTFI_OMIE_CUPOM_ID) FROM (SELECT NTFI_ID, NTFI_OMIE_CUPOM_ID FROM "
                  "NOTAS_FISCAIS WHERE NTFI_EMPR_ID = 1 AND NTFI_OMIE_CUPOM_ID IS NOT NULL ORDER BY NTFI_ID)"),
            "1:9001,2:9001");
  EXPECT_EQ(Valor("SELECT LIST(PEFI_ID || '=' || PEFI_STATUS_ID) FROM (SELECT PEFI_ID, PEFI_STATUS_ID FROM "
                  "PEDIDO_FAT_INTEGRACAO WHERE PEFI_EMPR_ID = 1 AND PEFI_ETAPA_VAREJON = 3 ORDER BY PEFI_ID)"),
            "1=1,5=1");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 2);
}

// The emitter id is the terminal the sale was made on, 1 when its serial is
// not registered; another terminal's sales do not change it.
TEST_F(EnviaOmieTest, TheSaleGoesOutUnderTheTerminalItWasMadeOn) {
  struct Caso {
    const char* local;
    const char* emiId;
  };
  const Caso casos[] = {{"TERM-0002", "2"}, {"TERM-0001", "1"}, {"TERM-9999", "1"}};
  auto worker = NovoWorker();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.local);
    Executar("UPDATE PEDIDO_FAT SET PDFT_LOCAL = '" + std::string(c.local) + "' WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
    worker->IncluirNFCE();
    EXPECT_EQ(Xml(fake_.UltimoPedido("IncluirNfce")).Str(P("emissor/emiId")), c.emiId);
  }
}

// A service order numbered like the sale has an authorised invoice of its
// own: the sale goes out with its own NFC-e, whichever of the two notes is
// older; while the sale's own note is not authorised, nothing goes out; the
// coupon Omie gives is recorded on the sale's note alone.
TEST_F(EnviaOmieTest, ASaleGoesOutWithItsOwnNoteBesideAServiceOrdersInvoiceOfTheSameNumber) {
  struct Caso {
    int notaDaOrdem;      // the service order's note id: older or newer than the sale's (2)
    int situacaoDaVenda;  // the sale's own note
    bool enviada;
    bool aceita = false;  // Omie takes the sale
  };
  const Caso casos[] = {{0, 3, true}, {50, 3, true}, {0, 2, false}, {50, 3, true, true}};
  std::string outra = XmlNota();
  outra.replace(outra.find("<nNF>122</nNF>"), 14, "<nNF>777</nNF>");
  outra.replace(outra.find("<mod>65</mod>"), 13, "<mod>55</mod>");
  auto worker = NovoWorker();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.notaDaOrdem) + " / " + std::to_string(c.situacaoDaVenda));
    Executar("DELETE FROM NOTAS_FISCAIS WHERE NTFI_ORIGEM_NOTA = 1");
    Executar("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_TIPO_NFE, NTFI_PEDIDO, "
             "NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_TIPO_NOTA, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, "
             "NTFI_NUM_PROTOCOLO_NFE, NTFI_ARQUIVO_XML, NTFI_XML, NTFI_USER_ID) VALUES (" +
                 std::to_string(c.notaDaOrdem) + ", 1, 3, 0, 2, 1, 1, 'S', 1, 777, '135249999999999', 'os-nfe.xml', :XML, 1)",
             {{"XML", platform::db::Binary{shared::ComprimirBytes({{"os-nfe.xml", outra}})}}});
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = " + std::to_string(c.situacaoDaVenda) +
             " WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1");
    if (c.aceita) {
      fake_.respostas["IncluirNfce"] =
          "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus>"
          "</cfIncluirNfceResponse>";
    }
    const size_t antes = fake_.Chamadas("IncluirNfce");
    worker->IncluirNFCE();  // unless Omie takes it, the sale stays pending
    ASSERT_EQ(fake_.Chamadas("IncluirNfce"), antes + (c.enviada ? 1 : 0));
    if (c.enviada) {
      const Xml pedido(fake_.UltimoPedido("IncluirNfce"));
      EXPECT_EQ(pedido.Str(P("NFe/nNF")), "122");
      EXPECT_EQ(pedido.Str(P("nfce/nfceProt")), "135240000000122");
    }
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"),
              c.aceita ? "1" : "0");
    EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, '-') || '/' || COALESCE(NTFI_OMIE_CUPOM_LOTE_ID, '-') "
                    "FROM NOTAS_FISCAIS WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1"),
              c.aceita ? "9001/77" : "-/-");
    EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, '-') || '/' || COALESCE(NTFI_OMIE_CUPOM_LOTE_ID, '-') "
                    "FROM NOTAS_FISCAIS WHERE NTFI_ORIGEM_NOTA = 1"),
              "-/-");
  }
  // The sale's coupon is recorded; its queue row left pending (its own
  // record lost) does not send it again for the service order's invoice.
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
  const size_t antes = fake_.Chamadas("IncluirNfce");
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), antes);
}

TEST_F(EnviaOmieTest, OrderStateWithoutOmieIdChangesOnlyTheState) {
  Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_ID = 'x1' WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
  auto worker = NovoWorker();
  EXPECT_TRUE(omie_->AtualizaOmieIDPedido(2, 1, 2, ""));
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID || '/' || PDFT_OMIE_ID FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND "
                  "PDFT_EMPR_ID = 1"),
            "2/x1");
  // Texts reach the database as values, never as SQL.
  EXPECT_TRUE(omie_->AtualizaOmieIDPedido(2, 1, 2, "a'; DELETE FROM PEDIDO_FAT; --"));
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_ID FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1"),
            "a'; DELETE FROM PEDIDO_FAT; --");
}

// Whatever the order's Omie state, the note takes the order id as coupon
// and batch; an order without a state gets state 2 and keeps its Omie id,
// one with a state is left as it is.
TEST_F(EnviaOmieTest, SaleOmieAlreadyHoldsIsMarkedWithTheOrderId) {
  struct Caso {
    int estado;
    const char* pedido;  // the order's state and Omie id afterwards
  };
  const Caso casos[] = {{0, "2/antigo"}, {1, "1/antigo"}};
  fake_.faltas["IncluirNfce"] = "ERROR: NFC-e já cadastrada para a chave " + std::string(kChave);
  Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_ID = 'antigo' WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado);
    std::filesystem::remove(execucao_ / "log_nfce_omie_zozerirorad.txt");
    std::filesystem::remove(execucao_ / "status_zozerirorad.txt");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_OMIE_CUPOM_ID = NULL, NTFI_OMIE_CUPOM_LOTE_ID = NULL WHERE NTFI_ID = 2");
    Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
    Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = " + std::to_string(c.estado) +
             " WHERE PDFT_ID = 2 AND PDFT_EMPR_ID = 1");
    auto worker = NovoWorker();
    worker->IncluirNFCE();
    EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID || '/' || NTFI_OMIE_CUPOM_LOTE_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"),
              "2/2");
    EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID || '/' || PDFT_OMIE_ID FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND "
                    "PDFT_EMPR_ID = 1"),
              c.pedido);
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
    EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
    EXPECT_NE(Log().find("Nota já enviada anteriormente.. marcando no Varejon"), std::string::npos);
    EXPECT_EQ(Log().find("#DoIncluirNFCe#AtualizaOmieIDPedido") != std::string::npos, c.estado == 0) << Log();
  }
}

// Another program holds the sale's note row locked (its edit not yet
// committed) when Omie has taken the coupon: the mark gives up after a short
// wait instead of holding the sender, and once the lock is let go the next
// pass, Omie holding the sale already, marks it; one coupon in all.
class TravaDeOutroProgramaOmieTest : public EnviaOmieTest {};

TEST_F(TravaDeOutroProgramaOmieTest, ASaleWhoseNoteIsLockedIsMarkedInTheNextPass) {
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus>"
      "<cDesStatus>ok</cDesStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE NOTAS_FISCAIS SET NTFI_ID = NTFI_ID WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1");
  worker->IncluirNFCE();
  EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "nulo");
  EXPECT_NE(Log().find("O Omie recebeu a venda, mas o banco de dados não registrou o cupom 9001"), std::string::npos)
      << Log();
  trava->Rollback();
  trava.reset();

  fake_.respostas.clear();
  fake_.faltas["IncluirNfce"] = "ERROR: NFC-e já cadastrada para a chave " + std::string(kChave);
  worker->IncluirNFCE();
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "2");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 2u);
}

TEST_F(EnviaOmieTest, RefusedOrFailedSaleStaysPending) {
  struct Caso {
    const char* nome;
    std::function<void(FakeOmie&)> preparar;
    std::string motivo;
  };
  // A refused status and a failure are both logged under the program
  // file's name, with their reason.
  const std::string programa = platform::ExecutavelAtual().filename().string();
  ASSERT_FALSE(programa.empty());
  const std::string cabecalhoLog = "[Bpl: " + programa + " / Procedure: DoIncluirNFCe / Error: ";
  const Caso casos[] = {
      {"status", [](FakeOmie& f) {
         f.respostas["IncluirNfce"] = "<cfIncluirNfceResponse><cCodStatus>5</cCodStatus></cfIncluirNfceResponse>";
       }, "O Omie recusou a venda com o status 5."},
      {"falha", [](FakeOmie& f) { f.faltas["IncluirNfce"] = "ERROR: chave inválida"; }, "ERROR: chave inválida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fake_.respostas.clear();
    fake_.faltas.clear();
    c.preparar(fake_);
    auto worker = NovoWorker();
    worker->IncluirNFCE();
    EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "nulo");
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "0");
    EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 0);
    const std::string log = Log();
    const size_t linha = log.find(cabecalhoLog);
    ASSERT_NE(linha, std::string::npos) << log;
    EXPECT_NE(log.find("] - Pedido Número: 2 -> " + c.motivo, linha), std::string::npos) << log;
  }
}

// Another company of the database has an Omie account of its own: its sale
// and, once reported and cancelled, its cancellation never go to Omie under
// this company's key, nor count as this sender's work.
TEST_F(EnviaOmieTest, AnotherCompanysSaleAndCancellationStayOutOfThisCompanysOmieAccount) {
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 1 WHERE PEFI_EMPR_ID = 1");
  VendaDaOutraEmpresa();
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  fake_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>6006</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  const auto cancelar = [&] {
    Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4, PDFT_OMIE_STATUS_ID = 1 WHERE PDFT_ID = 1 AND PDFT_EMPR_ID = 2");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4, NTFI_OMIE_CUPOM_ID = '6006', NTFI_XML_CANCELAMENTO = :X,"
             " NTFI_CHAVE_ACESSO_NFE_CANC = 'ID1101113524' WHERE NTFI_ID = 1 AND NTFI_EMPR_ID = 2",
             {{"X", platform::db::Binary{shared::ComprimirBytes({{"x_Cancelamento.xml", "<procEventoNFe/>"}})}}});
    Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_ETAPA_VAREJON = 4 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 2");
  };
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
  };
  const Caso casos[] = {{"venda", [] {}}, {"cancelamento", cancelar}};
  auto worker = NovoWorker();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    EXPECT_EQ(worker->ContarCupons(), 0);
    EXPECT_EQ(worker->ContarCuponsCancelados(), 0);
    worker->RunOnePass();
    EXPECT_EQ(fake_.Chamadas("IncluirNfce") + fake_.Chamadas("CancelarNFCE"), 0u);
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 2"), "0");
  }
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_EMPR_ID = 2"), "1");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso) + Contador(*worker, platform::kNfceOmieSucessoCancelados), 0);

  // This company's own sale still goes, under its own key.
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
  worker->RunOnePass();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_TRUE(fake_.TodasComCredenciais("demo-app-key", "demo-app-secret"));
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1"), "9001");
}

// A sale whose order reached the reported stage twice has two queue rows: it
// goes to Omie once, is counted once, and both rows are settled.
// Made without a log file (the creator's choice), the sender writes no log
// at all yet sends, records and counts as ever.
TEST_F(EnviaOmieTest, WithoutALogFileTheSenderStillSendsAndCounts) {
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  worker->SetArquivoLog({});
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9001");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(execucao_)) arquivos.push_back(e.path().filename().string());
  EXPECT_EQ(arquivos, std::vector<std::string>{"status_zozerirorad.txt"});
}

TEST_F(EnviaOmieTest, ASaleWithTwoQueueRowsGoesOutOnceAndSettlesBoth) {
  Executar("INSERT INTO PEDIDO_FAT_INTEGRACAO (PEFI_ID, PEFI_EMPR_ID, PEFI_PDFT_ID, PEFI_PDFT_EMPR_ID, "
           "PEFI_STATUS_ID, PEFI_ETAPA_VAREJON, PEFI_DTA_CADASTRO) VALUES (3, 1, 2, 1, 0, 3, CURRENT_TIMESTAMP)");
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  worker->IncluirNFCE();
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID || '/' || NTFI_OMIE_CUPOM_LOTE_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"),
            "9001/77");
  EXPECT_EQ(Valor("SELECT LIST(PEFI_ID || '=' || PEFI_STATUS_ID) FROM (SELECT PEFI_ID, PEFI_STATUS_ID FROM "
                  "PEDIDO_FAT_INTEGRACAO WHERE PEFI_PDFT_ID = 2 AND PEFI_PDFT_EMPR_ID = 1 ORDER BY PEFI_ID)"),
            "1=1,3=1");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
}

// Omie took the sale but the database refused to record its coupon on the
// note: nothing is counted or logged as sent, the tile says why, and the next
// pass records it.
TEST_F(EnviaOmieTest, ASaleIsCountedAsSentOnlyOnceItsCouponIsRecorded) {
  Executar("CREATE EXCEPTION E_SEM_CUPOM 'cupom recusado'");
  Executar("CREATE TRIGGER T_SEM_CUPOM FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN"
           " IF (NEW.NTFI_OMIE_CUPOM_ID IS NOT NULL) THEN EXCEPTION E_SEM_CUPOM; END");
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  worker->IncluirNFCE();
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 0);
  EXPECT_EQ(Log().find("#sucesso_envio"), std::string::npos) << Log();
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "0");
  EXPECT_NE(worker->Aviso().find("O Omie recebeu a venda, mas o banco de dados não registrou o cupom 9001"),
            std::string::npos)
      << worker->Aviso();

  Executar("DROP TRIGGER T_SEM_CUPOM");
  worker->IncluirNFCE();
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9001");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
  EXPECT_EQ(worker->Aviso(), "");
}

// The database server restarted under the running sender: its next check
// opens its own and its Omie client's connections afresh, and a sale that
// then waits goes to Omie once and is recorded.
TEST_F(EnviaOmieTest, AfterTheDatabaseDropsItsConnectionsASaleGoesOutOnceAndIsRecorded) {
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 1");
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  auto worker = NovoWorker();
  worker->SetIntervaloChecagem(std::chrono::milliseconds(20));
  worker->Start();
  ASSERT_TRUE(platform::testing::EsperaAte([&] { return Log().find("#ContarCupons#") != std::string::npos; }));
  DerrubarConexoes();
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1");
  EXPECT_TRUE(platform::testing::EsperaAte([&] {
    return Valor(
               "SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE "
               "NTFI_ID = 2") == "9001";
  }));
  // A few more checks: nothing is sent again.
  const int checagens = Ocorrencias(Log(), "#ContarCupons#");
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return Ocorrencias(Log(), "#ContarCupons#") >= checagens + 3; }));
  worker->Terminate();
  worker->WaitFor();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucesso), 1);
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
}

// The database cannot be reached when the sender is made (no connection, or
// the database file gone): the reason goes to the log (none is set yet, so
// nothing is written), the sender ends at once, sends nothing and counts
// nothing.
TEST_F(EnviaOmieTest, ADatabaseThatCannotBeReachedAtStartEndsTheSenderWithoutAPass) {
  TestDatabase outro(TestDatabase::Content::kSchema);
  platform::db::Connection semArquivo = outro.Connect();
  std::filesystem::remove(outro.File());
  struct Caso {
    const char* nome;
    platform::db::Connection* conexao;
  };
  const Caso casos[] = {{"sem conexão", nullptr}, {"banco removido", &semArquivo}};
  omie_ = std::make_unique<shared::omie::TOmieInterface>();
  omie_->SetTransporte({fake_.BaseUrl(), "", 60000, 30000});
  omie_->Inicializar(funcoes_, false, "");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    shared::TFuncoes funcoes;
    funcoes.SetEmp_ID(1);
    funcoes.SetConexao(c.conexao);
    auto worker = std::make_unique<TEnviaOMIE>(funcoes, *omie_);
    EXPECT_FALSE(worker->Conectado());
    EXPECT_TRUE(worker->Terminated());
    worker->SetPastaExecucao(execucao_);
    worker->SetArquivoLog(execucao_ / "log_nfce_omie_zozerirorad.txt");
    worker->SetArquivoContadores(execucao_ / "status_zozerirorad.txt");
    worker->Start();
    worker->WaitFor();
    EXPECT_TRUE(worker->Finished());
  }
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
  EXPECT_EQ(Log().find("#Esperar#"), std::string::npos) << Log();
  EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "nulo");
  EXPECT_FALSE(std::filesystem::exists(execucao_ / "status_zozerirorad.txt"));
}

class VendaQuebradaOmieTest : public EnviaOmieTest {};

// A sale that cannot be built (its stored note an empty container) is tried
// in every pass of an hour of ten-second cycles but logged once, and again
// only when its message changes; the worker says why the sale waits. Mended,
// it goes out in the next pass and the worker says nothing more.
TEST_F(VendaQuebradaOmieTest, ABrokenSaleIsTriedInEveryPassLoggedOnceAndSentOnceMended) {
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9003</idCupom><idLote>79</idLote><cCodStatus>0</cCodStatus>"
      "<cDesStatus>ok</cDesStatus></cfIncluirNfceResponse>";
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
           {{"XML", platform::db::Binary{""}}});
  auto worker = NovoWorker();
  constexpr int kCiclos = 360;  // an hour of passes ten seconds apart
  for (int i = 0; i < kCiclos; ++i) worker->RunOnePass();
  std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "Pedido Número: 2 -> XmlZip truncado: contêiner vazio"), 1);
  EXPECT_EQ(Ocorrencias(log, "Pedido Número: 2 -> "), 1);
  EXPECT_EQ(Ocorrencias(log, "#AtualizaIncluirNfce#"), kCiclos) << "the sale is tried in every pass";
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 0u);
  std::string aviso = worker->Aviso();
  EXPECT_NE(aviso.find("O Omie ainda não recebeu a venda do pedido 2:\nXmlZip truncado: contêiner vazio"),
            std::string::npos)
      << aviso;

  // The note mended, the client's Omie code lost: another message, logged once more.
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
           {{"XML", platform::db::Binary{shared::ComprimirBytes({{std::string(kChave) + "-nfe.xml", XmlNota()}})}}});
  Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = NULL WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1");
  for (int i = 0; i < 6; ++i) worker->RunOnePass();
  log = Log();
  EXPECT_EQ(Ocorrencias(log, "Pedido Número: 2 -> "), 2) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 0u);
  aviso = worker->Aviso();
  EXPECT_NE(aviso.find("O cliente 2 da venda não tem o código do Omie"), std::string::npos) << aviso;

  // Mended: sent in the next pass, once.
  Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '777001' WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1");
  worker->RunOnePass();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9003");
  EXPECT_EQ(worker->Aviso(), "");
  worker->RunOnePass();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  EXPECT_EQ(Ocorrencias(Log(), "Pedido Número: 2 -> "), 2);
}

// A sale held for a code Omie needs that the shop's records lack: the tile
// says which record lacks what, and where the shop puts it right.
class VendaSemCodigoOmieTest : public EnviaOmieTest {};

TEST_F(VendaSemCodigoOmieTest, TheTileSaysWhatIsMissingAndWhereToPutItRight) {
  struct Caso {
    const char* ajuste;    // the shop's records as they stand
    const char* esperado;  // what the tile says of sale 2
  };
  const Caso casos[] = {
      {"UPDATE CLIENTES SET CLIE_OMIE_ID = NULL WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1",
       "O cliente 2 da venda não tem o código do Omie: cadastre-o no Omie e traga-o pelo sincronismo Omie do "
       "uplinker; a venda é enviada de novo sozinha."},
      {"UPDATE CLIENTES SET CLIE_OMIE_ID = 'ABC' WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1",
       "O cliente 2 da venda não tem o código do Omie ('ABC' não é um número)"},
      {"UPDATE CONF_OMIE SET COOM_COD_CC_CARTAO = NULL WHERE COOM_EMPR_ID = 1",
       "A \"Conta Corrente - Cartão\" da integração com o Omie não está preenchida. Preencha-a em Adm. Sistema -> "
       "Configurações, aba Integração, Omie; a venda é enviada de novo sozinha."},
      {"UPDATE CONF_OMIE SET COOM_COD_CC_CAIXA = NULL WHERE COOM_EMPR_ID = 1",
       "A \"Conta Corrente - Caixa\" da integração com o Omie não está preenchida."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ajuste);
    Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '777001' WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1");
    Executar("UPDATE CONF_OMIE SET COOM_COD_CC_CAIXA = 1001, COOM_COD_CC_CARTAO = 1003 WHERE COOM_EMPR_ID = 1");
    Executar("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
             "ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC) SELECT 8, 1, 2, 1, 1, 3 FROM RDB$DATABASE WHERE NOT EXISTS "
             "(SELECT 1 FROM ACERTOS_PEDIDO_FAT WHERE ACPF_ID = 8 AND ACPF_EMPR_ID = 1)");
    Executar(caso.ajuste);
    auto worker = NovoWorker();
    worker->RunOnePass();
    const std::string aviso = worker->Aviso();
    EXPECT_NE(aviso.find(std::string("O Omie ainda não recebeu a venda do pedido 2:\n") + caso.esperado),
              std::string::npos)
        << aviso;
    EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 0u);
  }
}

// A sale Omie refuses (a status other than 0) is not sent again at every
// pass: while it reads the same it waits 1, 2, 4 ... minutes; its reason is
// logged once for each new answer and shown on the tile; a sale that changes
// goes out at once.
class VendaRecusadaOmieTest : public EnviaOmieTest {};

TEST_F(VendaRecusadaOmieTest, ASaleOmieRefusesWaitsBeforeEachNewTryAndItsReasonIsLoggedOncePerAnswer) {
  const auto recusa = [&](const std::string& descricao) {
    fake_.respostas["IncluirNfce"] =
        "<cfIncluirNfceResponse><cCodStatus>1</cCodStatus><cDesStatus>" + descricao +
        "</cDesStatus></cfIncluirNfceResponse>";
  };
  recusa("Produto [1] não cadastrado no Omie");
  auto agora = std::chrono::steady_clock::now();
  auto worker = NovoWorker();
  worker->SetRelogio([&] { return agora; });
  for (int i = 0; i < 6; ++i) worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  const std::string motivo = "Pedido Número: 2 -> O Omie recusou a venda com o status 1: Produto [1] não cadastrado no Omie";
  EXPECT_EQ(Ocorrencias(Log(), motivo), 1) << Log();
  EXPECT_NE(worker->Aviso().find("O Omie ainda não recebeu a venda do pedido 2:\nO Omie recusou a venda com o status 1: "
                                 "Produto [1] não cadastrado no Omie"),
            std::string::npos)
      << worker->Aviso();
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "0");

  // One minute after the first refusal, two after the second.
  agora += std::chrono::seconds(59);
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  agora += std::chrono::seconds(2);
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 2u);
  agora += std::chrono::seconds(61);
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 2u);
  agora += std::chrono::seconds(60);
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 3u);
  EXPECT_EQ(Ocorrencias(Log(), motivo), 1) << Log();

  // Another answer is logged once more.
  recusa("Cliente não cadastrado");
  agora += std::chrono::minutes(4);
  for (int i = 0; i < 3; ++i) worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 4u);
  EXPECT_EQ(Ocorrencias(Log(), "Pedido Número: 2 -> O Omie recusou a venda com o status 1: Cliente não cadastrado"), 1)
      << Log();

  // The sale changed (its client's Omie code): it goes out at once.
  fake_.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9004</idCupom><idLote>80</idLote><cCodStatus>0</cCodStatus>"
      "</cfIncluirNfceResponse>";
  Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '777002' WHERE CLIE_ID = 2 AND CLIE_EMPR_ID = 1");
  worker->IncluirNFCE();
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 5u);
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "9004");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 1 AND PEFI_EMPR_ID = 1"), "1");
  EXPECT_EQ(worker->Aviso(), "");
}

class EnviaOmieCanceladoTest : public EnviaOmieTest {
 protected:
  void SetUp() override {
    EnviaOmieTest::SetUp();
    // Order 4: reported, then cancelled; its cancellation stored.
    Executar("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
             "ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC) VALUES (8, 1, 4, 1, 1, 10)");
    Executar("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_CAMPO1_TAB_MOV, "
             "CAMV_CAMPO2_TAB_MOV, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV) "
             "VALUES (9, 1, 1, 1, 8, 1, 0, 21, 1)");
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4, NTFI_OMIE_CUPOM_ID = '5005', "
             "NTFI_ARQUIVO_XML = 'nota4-nfe.xml', NTFI_NUMERO_NOTA = 124, NTFI_SERIE_NOTA = 1, "
             "NTFI_CHAVE_ACESSO_NFE = 'NFe35240111222333000181650010000001241000001240', "
             "NTFI_NUM_PROTOCOLO_NFE_CANC = '135240000000999', NTFI_CHAVE_ACESSO_NFE_CANC = 'ID1101113524', "
             "NTFI_DTA_EMISSAO = '2024-01-15 10:00:00', NTFI_DTA_HORA_NFE_CANC = '2024-01-15 11:22:33', "
             "NTFI_XML_CANCELAMENTO = :XML WHERE NTFI_PEDIDO = 4 AND NTFI_PEDIDO_EMPRESA = 1",
             {{"XML", platform::db::Binary{shared::ComprimirBytes(
                          {{"nota4-nfe_Cancelamento.xml", "<procEventoNFe><x>Canc & ç</x></procEventoNFe>"}})}}});
  }
};

TEST_F(EnviaOmieCanceladoTest, CancellationIsSentAndMarked) {
  fake_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  auto worker = NovoWorker();
  EXPECT_EQ(worker->ContarCuponsCancelados(), 1);
  worker->IncluirNFCECancelados();
  ASSERT_EQ(fake_.Chamadas("CancelarNFCE"), 1u);
  const Xml xml(fake_.UltimoPedido("CancelarNFCE"));
  EXPECT_EQ(xml.Str(P("nCodigoPDV")), "1");
  EXPECT_EQ(xml.Str(P("nNumeroCaixa")), "1");
  EXPECT_EQ(xml.Str(P("cDataEmissao")), "15/01/2024");
  EXPECT_EQ(xml.Str(P("IdenticacaoNFCE/nNumeroNFCE")), "124");
  EXPECT_EQ(xml.Str(P("IdenticacaoNFCE/nSerieNFCE")), "1");
  EXPECT_EQ(xml.Str(P("IdenticacaoNFCE/nChaveNFCE")), "35240111222333000181650010000001241000001240");
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/nProtCancNFCE")), "135240000000999");
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/nChaveCancNFCE")), "ID1101113524");
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/cXmlCancNFCE")), "&lt;procEventoNFe&gt;&lt;x&gt;Canc &amp; \xC3\xA7&lt;/x&gt;"
                                                       "&lt;/procEventoNFe&gt;");
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/cDataCancelamento")), "15/01/2024");
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/cHoraCancelamento")), "11:22:33");
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"), "2");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "1");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucessoCancelados), 1);
  EXPECT_NE(Log().find("#sucesso_envio pedido cancelado número:4#"), std::string::npos);
}

// A cancellation whose protocol was not stored still carries both groups
// with every field, the missing one as an empty element.
TEST_F(EnviaOmieCanceladoTest, CancellationWithoutProtocolSendsEveryFieldAllTheSame) {
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_NUM_PROTOCOLO_NFE_CANC = NULL WHERE NTFI_PEDIDO = 4 AND "
           "NTFI_PEDIDO_EMPRESA = 1");
  fake_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  auto worker = NovoWorker();
  worker->IncluirNFCECancelados();
  ASSERT_EQ(fake_.Chamadas("CancelarNFCE"), 1u);
  const Xml xml(fake_.UltimoPedido("CancelarNFCE"));
  EXPECT_EQ(xml.Num("count(" + P("") + "/*)"), 5);
  EXPECT_EQ(xml.Num("count(" + P("IdenticacaoNFCE") + "/*)"), 3);
  EXPECT_EQ(xml.Num("count(" + P("DadosCancNFCE") + "/*)"), 5);
  EXPECT_EQ(xml.Num("count(" + P("DadosCancNFCE/nProtCancNFCE") + ")"), 1);
  EXPECT_EQ(xml.Str(P("DadosCancNFCE/nProtCancNFCE")), "");
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"), "2");
}

TEST_F(EnviaOmieCanceladoTest, RefusedCancellationStaysPendingAndIsSentAgain) {
  fake_.faltas["CancelarNFCE"] = "ERROR: cupom não encontrado";
  auto worker = NovoWorker();
  worker->IncluirNFCECancelados();
  worker->IncluirNFCECancelados();
  EXPECT_EQ(fake_.Chamadas("CancelarNFCE"), 2u);
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"), "1");
  // Omie's refusal reaches the caller as the cancellation's own error text.
  int64_t cupom = 0;
  std::string erro;
  EXPECT_FALSE(omie_->CancelarNFCE(4, 1, cupom, erro));
  EXPECT_EQ(cupom, -1);
  EXPECT_EQ(erro.rfind("[Bpl: erpbridge.bpl / Procedure: CancelarNFCE / Error: ", 0), 0u) << erro;
  EXPECT_NE(erro.find("] - ERROR: cupom não encontrado"), std::string::npos) << erro;
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "0");
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucessoCancelados), 0);
  // A refusal leaves the steps' markers and its reason, said once while it
  // stays the same: no record, no success.
  const std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "#DoIncluirNFCeCancelados#CancelarNFCE"), 2) << log;
  EXPECT_EQ(Ocorrencias(log, "cupom não encontrado"), 1) << log;
  for (const char* ausente : {"#AtualizaOmieIDPedido", "#AtualizaStatusIDPedidoIntegracao",
                              "#sucesso_envio pedido cancelado"}) {
    EXPECT_EQ(log.find(ausente), std::string::npos) << ausente << "\n" << log;
  }
}

// A cancellation Omie does not take (refused, or answered without the
// coupon) is tried again in every pass; the tile says which order and why,
// the log says it once while the reason stays the same, and the words go
// once Omie takes it.
class CancelamentoOmieDitoTest : public EnviaOmieCanceladoTest {};

TEST_F(CancelamentoOmieDitoTest, ACancellationOmieDoesNotTakeIsSaidOnTheTileAndOnceInTheLog) {
  struct Caso {
    const char* nome;
    std::function<void()> falhar;
    const char* motivo;
  };
  const Caso casos[] = {
      {"refused by Omie", [&] { fake_.faltas["CancelarNFCE"] = "ERROR: cupom não encontrado"; },
       "ERROR: cupom não encontrado"},
      {"answered without the coupon",
       [&] {
         fake_.respostas["CancelarNFCE"] = "<cfCancelarNfceResponse><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
       },
       "o Omie não confirmou o cancelamento."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(execucao_ / "log_nfce_omie_zozerirorad.txt");
    c.falhar();
    auto worker = NovoWorker();
    worker->IncluirNFCECancelados();
    worker->IncluirNFCECancelados();
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "0");
    const std::string dito = "O Omie ainda não recebeu o cancelamento da venda do pedido 4:\n";
    EXPECT_NE(worker->Aviso().find(dito + c.motivo), std::string::npos) << worker->Aviso();
    EXPECT_NE(worker->Aviso().find("Ele é enviado de novo a cada ciclo"), std::string::npos) << worker->Aviso();
    EXPECT_EQ(worker->Aviso().find("[Bpl:"), std::string::npos) << worker->Aviso();
    EXPECT_EQ(Ocorrencias(Log(), dito), 1) << Log();
    fake_.faltas.clear();
    fake_.respostas["CancelarNFCE"] =
        "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
    worker->IncluirNFCECancelados();
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "1");
    EXPECT_EQ(worker->Aviso(), "");
    // Pending again for the next case.
    Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1");
    Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = 1 WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1");
    fake_.respostas.clear();
  }
}

// A cancellation that stopped on the tile and then left the queue by
// another road (stored by hand, its order reported again) wakes no pass:
// the sender's wait itself takes its words off the tile, as it does a
// sale's.
TEST_F(CancelamentoOmieDitoTest, ACancellationThatLeftTheQueueByAnotherRoadLeavesTheTileWithoutAPass) {
  fake_.faltas["CancelarNFCE"] = "ERROR: cupom não encontrado";
  auto worker = NovoWorker();
  worker->SetIntervaloChecagem(std::chrono::milliseconds(20));
  const std::string dito = "O Omie ainda não recebeu o cancelamento da venda do pedido 4:";
  worker->Start();
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return worker->Aviso().find(dito) != std::string::npos; }))
      << worker->Aviso();
  // Nothing left for the sender: no sale, no cancellation.
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 1");
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return worker->Aviso().find(dito) == std::string::npos; }))
      << worker->Aviso();
  worker->Terminate();
  worker->WaitFor();
}

// A cancellation Omie took but whose answer was lost goes out again, and
// Omie answers that the note is already cancelled: that settles it, recorded
// once, and it is not sent again; the lost answer's reason is in the log.
class CancelamentoJaNoOmieTest : public EnviaOmieCanceladoTest {};

TEST_F(CancelamentoJaNoOmieTest, ACancellationWhoseAnswerWasLostIsSettledByOmiesAlreadyCancelled) {
  fake_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  fake_.respostasPerdidas["CancelarNFCE"] = 1;
  auto worker = NovoWorker();
  worker->IncluirNFCECancelados();
  EXPECT_EQ(fake_.Chamadas("CancelarNFCE"), 1u);
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"), "1");
  const std::string dito = "#DoIncluirNFCeCancelados# O Omie ainda não recebeu o cancelamento da venda do pedido 4:\n";
  EXPECT_EQ(Ocorrencias(Log(), dito), 1) << Log();

  fake_.respostas.clear();
  fake_.faltas["CancelarNFCE"] = "ERROR: A NFC-e informada já está cancelada!";
  for (int i = 0; i < 3; ++i) worker->IncluirNFCECancelados();
  EXPECT_EQ(fake_.Chamadas("CancelarNFCE"), 2u);
  EXPECT_EQ(Valor("SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"), "2");
  EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "1");
  EXPECT_EQ(Valor("SELECT NTFI_OMIE_CUPOM_ID FROM NOTAS_FISCAIS WHERE NTFI_PEDIDO = 4 AND NTFI_PEDIDO_EMPRESA = 1"),
            "5005");
  EXPECT_EQ(worker->ContarCuponsCancelados(), 0);
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieAguardandoCancelados), 0);
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieSucessoCancelados), 1);
  EXPECT_EQ(worker->Aviso(), "");
  const std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "Cancelamento já recebido anteriormente pelo Omie.. marcando no Varejon"), 1) << log;
  EXPECT_EQ(Ocorrencias(log, "#sucesso_envio pedido cancelado número:4#"), 1) << log;
  EXPECT_EQ(Ocorrencias(log, dito), 1) << log;
}

TEST_F(EnviaOmieTest, OrderWithoutTillSaleIsNotFoundForCancellation) {
  auto worker = NovoWorker();
  int64_t cupom = 0;
  std::string erro;
  EXPECT_FALSE(omie_->CancelarNFCE(3, 1, cupom, erro));
  EXPECT_EQ(cupom, -1);
  EXPECT_EQ(erro, "Pedido de número 3 não foi encontrado!");
}

// What Omie is told of a cancelled sale is the order's own: the terminal it
// was sold on, the note whose cancellation is stored (not an earlier try of
// the same order, nor a service order's invoice numbered like the order), and
// the cancellation entry of the stored container.
TEST_F(EnviaOmieCanceladoTest, TheCancellationSentIsTheOrdersOwnNoteAndTerminal) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::vector<std::pair<std::string, std::string>> esperado;
  };
  const Caso casos[] = {
      {"sold at the second terminal",
       [&] { Executar("UPDATE PEDIDO_FAT SET PDFT_LOCAL = 'TERM-0002' WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1"); },
       {{"nCodigoPDV", "2"}, {"IdenticacaoNFCE/nNumeroNFCE", "124"}}},
      {"file name with blanks and CR LF, the note beside its cancellation in the container",
       [&] {
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = ' nota4-nfe.xml\r\n', NTFI_XML_CANCELAMENTO = :XML "
                  "WHERE NTFI_ID = 4 AND NTFI_EMPR_ID = 1",
                  {{"XML", platform::db::Binary{shared::ComprimirBytes(
                               {{"nota4-nfe.xml", "<NFe/>"}, {"nota4-nfe_Cancelamento.xml", "<canc/>"}})}}});
       },
       {{"DadosCancNFCE/cXmlCancNFCE", "&lt;canc/&gt;"}}},
      {"an earlier rejected note of the same order",
       [&] {
         // The first try (note 4) was rejected; the second (note 40) was
         // authorised, reported and then cancelled.
         Executar("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, "
                  "NTFI_PEDIDO_EMPRESA, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_ARQUIVO_XML, NTFI_CHAVE_ACESSO_NFE, "
                  "NTFI_DTA_EMISSAO, NTFI_OMIE_CUPOM_ID, NTFI_NUM_PROTOCOLO_NFE_CANC, NTFI_CHAVE_ACESSO_NFE_CANC, "
                  "NTFI_DTA_HORA_NFE_CANC, NTFI_XML_CANCELAMENTO) SELECT 40, 1, 4, 4, 1, 126, 1, 'nota40-nfe.xml', "
                  "'NFe35240111222333000181650010000001261000001265', NTFI_DTA_EMISSAO, '5005', '135240000000888', "
                  "'ID1101114040', NTFI_DTA_HORA_NFE_CANC, :XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 4 AND "
                  "NTFI_EMPR_ID = 1",
                  {{"XML", platform::db::Binary{shared::ComprimirBytes(
                               {{"nota40-nfe_Cancelamento.xml", "<procEventoNFe><x>40</x></procEventoNFe>"}})}}});
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 5, NTFI_OMIE_CUPOM_ID = NULL, "
                  "NTFI_NUM_PROTOCOLO_NFE_CANC = NULL, NTFI_CHAVE_ACESSO_NFE_CANC = NULL, "
                  "NTFI_DTA_HORA_NFE_CANC = NULL, NTFI_XML_CANCELAMENTO = NULL WHERE NTFI_ID = 4 AND NTFI_EMPR_ID = 1");
       },
       {{"IdenticacaoNFCE/nNumeroNFCE", "126"},
        {"IdenticacaoNFCE/nChaveNFCE", "35240111222333000181650010000001261000001265"},
        {"DadosCancNFCE/nProtCancNFCE", "135240000000888"},
        {"DadosCancNFCE/nChaveCancNFCE", "ID1101114040"},
        {"DadosCancNFCE/cXmlCancNFCE", "&lt;procEventoNFe&gt;&lt;x&gt;40&lt;/x&gt;&lt;/procEventoNFe&gt;"}}},
      {"a service order's invoice of the same number, newer and cancelled too",
       [&] {
         Executar("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_TIPO_NFE, NTFI_PEDIDO, "
                  "NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_TIPO_NOTA, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, "
                  "NTFI_ARQUIVO_XML, NTFI_USER_ID, NTFI_NUM_PROTOCOLO_NFE_CANC, NTFI_CHAVE_ACESSO_NFE_CANC, "
                  "NTFI_DTA_HORA_NFE_CANC, NTFI_XML_CANCELAMENTO) VALUES (60, 1, 4, 0, 4, 1, 1, 'S', 1, 777, "
                  "'os-nfe.xml', 1, '135249999999999', 'ID1101119999', CURRENT_TIMESTAMP, :XML)",
                  {{"XML", platform::db::Binary{shared::ComprimirBytes({{"os-nfe_Cancelamento.xml", "<os/>"}})}}});
       },
       {{"IdenticacaoNFCE/nNumeroNFCE", "126"},
        {"DadosCancNFCE/nProtCancNFCE", "135240000000888"},
        {"DadosCancNFCE/nChaveCancNFCE", "ID1101114040"},
        {"DadosCancNFCE/cXmlCancNFCE", "&lt;procEventoNFe&gt;&lt;x&gt;40&lt;/x&gt;&lt;/procEventoNFe&gt;"}}},
  };
  fake_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    auto worker = NovoWorker();
    ASSERT_EQ(worker->ContarCuponsCancelados(), 1);
    const size_t antes = fake_.Chamadas("CancelarNFCE");
    worker->IncluirNFCECancelados();
    ASSERT_EQ(fake_.Chamadas("CancelarNFCE"), antes + 1) << worker->Aviso();
    const Xml xml(fake_.UltimoPedido("CancelarNFCE"));
    for (const auto& [campo, valor] : c.esperado) EXPECT_EQ(xml.Str(P(campo)), valor) << campo;
    EXPECT_EQ(Valor("SELECT PEFI_STATUS_ID FROM PEDIDO_FAT_INTEGRACAO WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1"), "1");
    EXPECT_EQ(worker->Aviso(), "");
    // Pending again for the next case.
    Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 0 WHERE PEFI_ID = 2 AND PEFI_EMPR_ID = 1");
    Executar("UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = 1 WHERE PDFT_ID = 4 AND PDFT_EMPR_ID = 1");
  }
}

// A till state the database refuses says, before the database's words,
// which Omie step it was recording; a state stored clears the text.
TEST_F(EnviaOmieTest, ATillStateTheDatabaseRefusesSaysWhichStepItRecorded) {
  Executar("CREATE EXCEPTION E_CAIXA_RECUSADO 'caixa recusado pelo banco'");
  Executar("CREATE TRIGGER T_CAIXA_RECUSADO FOR CAIXA BEFORE UPDATE AS BEGIN EXCEPTION E_CAIXA_RECUSADO; END");
  auto worker = NovoWorker();
  const std::pair<int, std::string> casos[] = {
      {1, "Não foi possível informar que foi feito um Saque no Omie para a abertura do caixa.\r\r"},
      {2, "Não foi possível informar que foi feito uma Sangria neste PDV para o Omie durante o fechamento de "
          "caixa.\r\r"},
      {3, ""},
  };
  for (const auto& [status, inicio] : casos) {
    SCOPED_TRACE(status);
    std::string erro;
    omie_->SetStatusOmieCaixa(1, status, erro);
    EXPECT_EQ(erro.rfind(inicio + "exception", 0), 0u) << erro;
    EXPECT_NE(erro.find("caixa recusado pelo banco"), std::string::npos) << erro;
  }
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1"), "0");
  Executar("DROP TRIGGER T_CAIXA_RECUSADO");
  std::string erro = "anterior";
  omie_->SetStatusOmieCaixa(1, 2, erro);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1"), "2");
}

class EnviaOmieCaixaTest : public EnviaOmieTest {
 protected:
  void SetUp() override {
    EnviaOmieTest::SetUp();
    Executar("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 1 WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
    // The same till id in another company, pending too.
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA) "
             "VALUES (1, 2, 'TERM-0002', 1, 70)");
  }

  std::string Estado(int caixa = 1) {
    return Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = " + std::to_string(caixa) +
                 " AND CAIX_EMPR_ID = 1");
  }
  std::string Marca(int caixa = 1) {
    return Valor("SELECT COALESCE(CAIX_OMIE_COD_INT_LANC, 'nenhuma') FROM CAIXA WHERE CAIX_ID = " +
                 std::to_string(caixa) + " AND CAIX_EMPR_ID = 1");
  }
  // The database refuses to record a deposit as done (a lost connection,
  // a lock) until Liberar.
  void RecusarEstadoDepositado() {
    Executar("CREATE EXCEPTION E_SEM_ESTADO 'estado do caixa recusado'");
    Executar("CREATE TRIGGER T_SEM_ESTADO FOR CAIXA BEFORE UPDATE AS BEGIN"
             " IF (NEW.CAIX_OMIE_STATUS_ID = 2) THEN EXCEPTION E_SEM_ESTADO; END");
  }
  void Liberar() { Executar("DROP TRIGGER T_SEM_ESTADO"); }
};

// The road from a pending till to Omie when Omie already holds movements
// under the numbers the till sequence gives: a sequence set back (a restored
// backup, a new database for an Omie account that holds earlier deposits,
// the setting changed), or a code an earlier version gave.
class DepositoCaixaOmieTest : public EnviaOmieCaixaTest {
 protected:
  static std::string Obs(int caixa, bool comNumero = false) {
    return "Lançamento referente à Sangria de Fechamento do Caixa " + std::string(comNumero ? "Nº " : "") +
           std::to_string(caixa) + " no PDV 1";
  }
  size_t MovimentosComCodigo(const std::string& codigo) {
    size_t n = 0;
    for (const auto& l : fake_.Lancamentos()) n += l.cCodIntLanc == codigo;
    return n;
  }
};

// The fault as a shop met it: a new database, its till sequence starting
// again, for an Omie account holding another till's deposit of the same fund
// under number 1. That movement is not this till's deposit: the fund goes to
// Omie under a code of the till's own.
TEST_F(DepositoCaixaOmieTest, ATillWhoseFundEqualsAnEarlierMovementUnderTheSameNumberIsDepositedAllTheSame) {
  Executar("UPDATE CAIXA SET CAIX_DT_ABERTURA = CURRENT_TIMESTAMP WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  fake_.AdicionarLancamento({0, "1", 1001, "10/03/2023", "150", "2.01.01", Obs(1)});
  auto worker = NovoWorker();
  worker->CaixasSangria();
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(Estado(), "2");
  EXPECT_NE(Marca(), "1");
  EXPECT_EQ(fake_.Lancamentos()[1].cCodIntLanc, Marca());
  EXPECT_EQ(fake_.Lancamentos()[1].nValorLanc, "150");
  EXPECT_EQ(worker->Alerta(), "");
}

// A till an earlier version marked with a bare sequence number: the
// movement Omie holds under it is the till's deposit only when its account,
// amount, note (either road's words) and date are the till's; otherwise the
// deposit takes a code of its own and goes out.
TEST_F(DepositoCaixaOmieTest, AnEarlierVersionsCodeIsTakenOnlyForAMovementThatIsTheTillsOwn) {
  struct Caso {
    const char* nome;
    int caixa;
    int64_t conta;
    const char* data;
    const char* valor;
    std::string obs;
    bool doCaixa;
  };
  const std::vector<Caso> casos = {
      {"o depósito do caixa, pelo uplinker", 11, 1001, "16/03/2024", "150", Obs(11), true},
      {"o depósito do caixa, pelo fechamento", 12, 1001, "16/03/2024", "150", Obs(12, true), true},
      {"de antes da abertura do caixa", 13, 1001, "10/03/2024", "150", Obs(13), false},
      {"de outro caixa", 14, 1001, "16/03/2024", "150", Obs(41), false},
      {"de outra conta corrente", 15, 2002, "16/03/2024", "150", Obs(15), false},
      {"com outra observação", 16, 1001, "16/03/2024", "150", "Suprimento", false},
      {"de outro valor", 17, 1001, "16/03/2024", "149.99", Obs(17), false},
  };
  for (const Caso& c : casos) {
    const std::string codigo = "7" + std::to_string(c.caixa);
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA,"
             " CAIX_DT_ABERTURA, CAIX_OMIE_COD_INT_LANC) VALUES (" +
             std::to_string(c.caixa) + ", 1, 'TERM-0001', 1, 150, '15.03.2024 08:00', '" + codigo + "')");
    fake_.AdicionarLancamento({0, codigo, c.conta, c.data, c.valor, "2.01.01", c.obs});
  }
  auto worker = NovoWorker();
  worker->CaixasSangria();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string codigo = "7" + std::to_string(c.caixa);
    EXPECT_EQ(Estado(c.caixa), "2");
    if (c.doCaixa) {
      EXPECT_EQ(Marca(c.caixa), codigo);
    } else {
      EXPECT_NE(Marca(c.caixa), codigo);
      EXPECT_EQ(MovimentosComCodigo(Marca(c.caixa)), 1u);
    }
    EXPECT_EQ(MovimentosComCodigo(codigo), 1u);
  }
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u + 5u);  // till 1 and the five that were not their own
}

// Omie holds a movement under the till's own code that is not its deposit
// (changed in Omie), or describes a bare number's movement only in part:
// nothing is sent, the till stays pending, and the tile, the banner and the
// log say what to check, the log once.
TEST_F(DepositoCaixaOmieTest, AMovementInDoubtStopsTheDepositAndIsSaidOnTheTileTheBannerAndTheLog) {
  Executar("UPDATE CAIXA SET CAIX_OMIE_COD_INT_LANC = '4-00C0FFEE' WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  fake_.AdicionarLancamento({0, "4-00C0FFEE", 1001, "16/03/2024", "999", "2.01.01", Obs(1)});
  auto worker = NovoWorker();
  worker->CaixasSangria();
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 0u);
  EXPECT_EQ(Estado(), "1");
  const std::string duvida =
      "O Omie tem um lançamento com o código de integração 4-00C0FFEE do caixa 1, mas não se pode dizer que seja a "
      "devolução do saldo de abertura deste caixa (R$ 150,00): o valor é R$ 999,00, não R$ 150,00. A devolução não "
      "foi enviada de novo. O que fazer: confira esse lançamento no Omie";
  for (const std::string& aviso : {worker->Aviso(), worker->Alerta()}) EXPECT_NE(aviso.find(duvida), std::string::npos) << aviso;
  EXPECT_EQ(Ocorrencias(Log(), duvida), 1) << Log();

  // A bare number whose movement Omie describes without account or amount.
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA,"
           " CAIX_OMIE_COD_INT_LANC) VALUES (2, 1, 'TERM-0001', 1, 80, '9')");
  fake_.respostas["ConsultaLancCC"] = "<lanccConsultarResponse><nCodLanc>5</nCodLanc><cCodIntLanc>9</cCodIntLanc>"
                                      "</lanccConsultarResponse>";
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 0u);
  EXPECT_EQ(Estado(2), "1");
  EXPECT_NE(worker->Alerta().find("código de integração 9 do caixa 2, mas não se pode dizer que seja a devolução do "
                                  "saldo de abertura deste caixa (R$ 80,00): o Omie não informou a conta, o valor ou "
                                  "a data do lançamento."),
            std::string::npos)
      << worker->Alerta();

  // Cleared when the till leaves the pending ones by another road.
  Executar("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 2 WHERE CAIX_EMPR_ID = 1");
  worker->CaixasSangria();
  EXPECT_EQ(worker->Alerta(), "");
}

// Omie asked about the till's code answers with a movement under another
// code (an earlier session's deposit of the same till, fund, account and
// day, as a look-up that falls back to another entry gives): that movement
// is not this till's deposit, whatever else matches. The deposit stops in
// doubt, nothing is sent, and the words say what Omie answered.
TEST_F(DepositoCaixaOmieTest, AMovementOmieGivesUnderAnotherCodeIsNeverTheTillsDeposit) {
  Executar("UPDATE CAIXA SET CAIX_DT_ABERTURA = 'TODAY', CAIX_OMIE_COD_INT_LANC = '1-0A0B0C0D'"
           " WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  const std::string data = platform::FormatDateTime("dd/mm/yyyy", platform::Now());
  fake_.respostas["ConsultaLancCC"] =
      "<lanccConsultarResponse><nCodLanc>8123</nCodLanc><cCodIntLanc>1-99999999</cCodIntLanc><cabecalho>"
      "<nCodCC>1001</nCodCC><dDtLanc>" + data + "</dDtLanc><nValorLanc>150</nValorLanc></cabecalho><detalhes>"
      "<cCodCateg>2.01.01</cCodCateg><cObs>" + Obs(1) + "</cObs></detalhes></lanccConsultarResponse>";
  auto worker = NovoWorker();
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 0u);
  EXPECT_EQ(Estado(), "1");
  EXPECT_NE(worker->Alerta().find("o código de integração do lançamento é 1-99999999, não 1-0A0B0C0D"),
            std::string::npos)
      << worker->Alerta();
}

// A backup taken while till 1 waited for its deposit, the deposit made, then
// the backup restored: the till waits again with no mark and the till
// sequence is back where it was. The session is the same one, so its code
// is the same, and the deposit Omie holds is found: the fund is never given
// back twice. A session of another database (or of this one after its till
// ids were set back) with the same till id, fund and terminal is another
// session: its fund goes to Omie under a code of its own.
TEST_F(DepositoCaixaOmieTest, ARestoredBackupsTillFindsItsDepositAndAnotherSessionOfTheSameIdMakesItsOwn) {
  struct Caso {
    const char* nome;
    int caixa;
    const char* abertura;  // the restored row's opening
    size_t movimentos;     // the till's in Omie afterwards
  };
  const Caso casos[] = {
      {"the same session, restored from a backup", 21, "15.03.2024 08:00:00", 1},
      {"another session of the same till id, fund and terminal", 22, "18.03.2024 08:00:00", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string caixa = std::to_string(c.caixa);
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA,"
             " CAIX_DT_ABERTURA) VALUES (" + caixa + ", 1, 'TERM-0001', 1, 150, '15.03.2024 08:00:00')");
    Executar("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 2 WHERE CAIX_ID <> " + caixa + " AND CAIX_EMPR_ID = 1");
    const bool haviaSequencia =
        Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_OMIE_SEQCAIXA_1'") == "1";
    const std::string sequencia =
        haviaSequencia ? Valor("SELECT GEN_ID(GEN_OMIE_SEQCAIXA_1, 0) FROM RDB$DATABASE") : std::string();
    const size_t antes = fake_.Lancamentos().size();
    NovoWorker()->CaixasSangria();
    ASSERT_EQ(fake_.Lancamentos().size(), antes + 1);
    ASSERT_EQ(Estado(c.caixa), "2");
    // The restore.
    Executar(std::string("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 1, CAIX_OMIE_COD_INT_LANC = NULL,"
                         " CAIX_DT_ABERTURA = '") +
             c.abertura + "' WHERE CAIX_ID = " + caixa + " AND CAIX_EMPR_ID = 1");
    if (haviaSequencia) {
      Executar("ALTER SEQUENCE GEN_OMIE_SEQCAIXA_1 RESTART WITH " + sequencia);
    } else if (Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_OMIE_SEQCAIXA_1'") == "1") {
      Executar("DROP SEQUENCE GEN_OMIE_SEQCAIXA_1");
    }
    auto worker = NovoWorker();
    worker->CaixasSangria();
    EXPECT_EQ(fake_.Lancamentos().size(), antes + c.movimentos);
    EXPECT_EQ(Estado(c.caixa), "2");
    EXPECT_EQ(MovimentosComCodigo(Marca(c.caixa)), 1u);
    EXPECT_EQ(worker->Alerta(), "");
    EXPECT_EQ(worker->Aviso(), "");
  }
}

// A deposit that does not reach Omie (refused with a status, Omie not
// answering) is tried again in every tills pass; the tile says which till,
// how much and why, the log says it once while the reason stays the same,
// and the words go once the fund reaches Omie. The banner is kept for money
// Omie took.
TEST_F(DepositoCaixaOmieTest, ADepositThatDoesNotReachOmieIsSaidOnTheTileAndOnceInTheLog) {
  struct Caso {
    const char* nome;
    std::function<void()> falhar;
    const char* motivo;
  };
  const Caso casos[] = {
      {"refused by Omie",
       [&] {
         fake_.respostas["IncluirLancCC"] =
             "<lanccIncluirResponse><cCodStatus>5</cCodStatus><cDesStatus>Conta corrente inativa</cDesStatus>"
             "</lanccIncluirResponse>";
       },
       "O Omie recusou o depósito do caixa 1 com o status 5: Conta corrente inativa"},
      {"Omie not answering",
       [&] {
         Executar("UPDATE CAIXA SET CAIX_OMIE_COD_INT_LANC = '1-0A0B0C0D' WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
         fake_.faltas["ConsultaLancCC"] = "Serviço indisponível no momento";
       },
       "Serviço indisponível no momento"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executar("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 1, CAIX_OMIE_COD_INT_LANC = NULL WHERE CAIX_ID = 1 AND "
             "CAIX_EMPR_ID = 1");
    std::filesystem::remove(execucao_ / "log_nfce_omie_zozerirorad.txt");
    c.falhar();
    auto worker = NovoWorker();
    worker->CaixasSangria();
    worker->CaixasSangria();
    EXPECT_EQ(Estado(), "1");
    const std::string dito = "A devolução do saldo de abertura do caixa 1 (R$ 150,00) não foi enviada para o Omie: ";
    EXPECT_NE(worker->Aviso().find(dito), std::string::npos) << worker->Aviso();
    EXPECT_NE(worker->Aviso().find(c.motivo), std::string::npos) << worker->Aviso();
    EXPECT_NE(worker->Aviso().find("O que fazer:"), std::string::npos) << worker->Aviso();
    EXPECT_EQ(worker->Aviso().find("[Bpl:"), std::string::npos) << worker->Aviso();
    EXPECT_EQ(worker->Alerta(), "");
    EXPECT_EQ(Ocorrencias(Log(), dito), 1) << Log();
    fake_.respostas.clear();
    fake_.faltas.clear();
    worker->CaixasSangria();
    EXPECT_EQ(Estado(), "2");
    EXPECT_EQ(worker->Aviso(), "");
  }
}

// Another program holds a pending till's row locked (its closing not yet
// committed) when the tills pass comes: marking the till with its deposit's
// code gives up after a short wait instead of holding the sender, nothing
// leaves for that till, the next till is deposited in the same pass, the
// tile and the log say which till waited and why, and once the lock is let
// go the till is deposited once.
class TravaDeOutroProgramaOmieCaixaTest : public EnviaOmieCaixaTest {};

TEST_F(TravaDeOutroProgramaOmieCaixaTest, ATillLockedByAnotherProgramIsDepositedInTheNextPassAndTheOthersGoOn) {
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA) "
           "VALUES (2, 1, 'TERM-0001', 1, 80)");
  auto worker = NovoWorker();
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE CAIXA SET CAIX_ID = CAIX_ID WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  worker->CaixasSangria();
  ASSERT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Lancamentos()[0].nValorLanc, "80");
  EXPECT_EQ(Estado(2), "2");
  EXPECT_EQ(Estado(1), "1");
  EXPECT_EQ(Marca(1), "nenhuma");
  const std::string dito = "A devolução do saldo de abertura do caixa 1 (R$ 150,00) não foi enviada para o Omie: ";
  EXPECT_NE(worker->Aviso().find(dito), std::string::npos) << worker->Aviso();
  EXPECT_EQ(Ocorrencias(Log(), dito), 1) << Log();
  trava->Rollback();
  trava.reset();

  worker->CaixasSangria();
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(fake_.Lancamentos()[1].nValorLanc, "150");
  EXPECT_EQ(fake_.Lancamentos()[1].cCodIntLanc, Marca(1));
  EXPECT_EQ(Estado(1), "2");
  EXPECT_EQ(worker->Aviso(), "");
}

TEST_F(EnviaOmieCaixaTest, PendingTillIsDepositedOnceAndOtherCompaniesAreUntouched) {
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "</lanccIncluirResponse>";
  auto worker = NovoWorker();
  worker->CaixasSangria();
  ASSERT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  const Xml xml(fake_.UltimoPedido("IncluirLancCC"));
  EXPECT_EQ(xml.Str(P("cabecalho/nValorLanc")), "150");
  EXPECT_EQ(xml.Str(P("cabecalho/nCodCC")), "1001");
  EXPECT_EQ(xml.Str(P("detalhes/cCodCateg")), "2.01.01");
  EXPECT_EQ(xml.Str(P("detalhes/cObs")), "Lançamento referente à Sangria de Fechamento do Caixa 1 no PDV 1");
  // The integration code went out as the till's mark, taken before the call:
  // the till's id with a part of the session's own.
  EXPECT_EQ(xml.Str(P("cCodIntLanc")), Marca());
  EXPECT_TRUE(Marca().starts_with("1-")) << Marca();
  EXPECT_EQ(Estado(), "2");
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 2"), "1");
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  EXPECT_EQ(fake_.Chamadas("ConsultaLancCC"), 0u);
}

TEST_F(EnviaOmieCaixaTest, RefusedDepositLeavesTheTillPendingAndIsRetriedUnderItsOwnCode) {
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus></lanccIncluirResponse>";
  auto worker = NovoWorker();
  worker->CaixasSangria();
  const std::string codigo = Marca();
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 2u);
  // The retry asked Omie first, and went out again under the same code.
  EXPECT_EQ(fake_.Chamadas("ConsultaLancCC"), 1u);
  EXPECT_EQ(Xml(fake_.UltimoPedido("IncluirLancCC")).Str(P("cCodIntLanc")), codigo);
  EXPECT_EQ(Marca(), codigo);
  EXPECT_EQ(Estado(), "1");
}

// The road of an installation whose program folder the shop's users cannot
// write: the record of deposited tills lives in the run-time folder, so
// nothing stops the state being written, and every pending till of the pass
// is deposited once.
TEST_F(EnviaOmieCaixaTest, AProgramFolderThatCannotBeWrittenNeitherRepeatsNorStopsTheDeposits) {
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA) "
           "VALUES (2, 1, 'TERM-0001', 1, 80)");
  auto worker = NovoWorker();
  std::filesystem::permissions(pasta_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    // This thread obeys the folder's permissions as a shop's user does.
    const platform::testing::SemPassarPermissoes comoUsuario;
    for (int passagem = 0; passagem < 3; ++passagem) worker->CaixasSangria();
  }
  std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all);
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(fake_.Lancamentos()[0].nValorLanc, "150");
  EXPECT_EQ(fake_.Lancamentos()[1].nValorLanc, "80");
  EXPECT_EQ(Estado(1), "2");
  EXPECT_EQ(Estado(2), "2");
  EXPECT_EQ(Log().find("Erro não tratado"), std::string::npos) << Log();
  EXPECT_EQ(worker->Alerta(), "");
}

// Omie took the deposit; the database could not record it, and neither could
// the run-time folder: the till's mark still keeps the money from going out
// again, and the tile and the banner say which till and how much.
TEST_F(EnviaOmieCaixaTest, ADepositOmieTookIsNeverSentAgainWhenItsRecordsFail) {
  RecusarEstadoDepositado();
  std::filesystem::create_directories(execucao_ / "omie_caixas_depositados.txt" / "x");
  auto worker = NovoWorker();
  worker->CaixasSangria();
  worker->CaixasSangria();
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  EXPECT_EQ(fake_.Chamadas("ConsultaLancCC"), 1u);
  EXPECT_EQ(Estado(), "1");
  for (const std::string& aviso : {worker->Aviso(), worker->Alerta()}) {
    EXPECT_NE(aviso.find("O Omie recebeu a devolução do saldo de abertura do caixa 1 (R$ 150,00), mas o banco de "
                         "dados não a registrou; ela não será enviada de novo."),
              std::string::npos)
        << aviso;
    EXPECT_NE(aviso.find("\nNão foi possível informar que foi feito uma Sangria neste PDV para o Omie durante o "
                         "fechamento de caixa.\n"),
              std::string::npos)
        << aviso;
    EXPECT_NE(aviso.find("estado do caixa recusado"), std::string::npos) << aviso;
    EXPECT_EQ(aviso.find('\r'), std::string::npos) << aviso;
  }
  Liberar();
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "2");
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(worker->Alerta(), "");
  EXPECT_EQ(worker->Aviso(), "");
}

// A deposit Omie took whose state the database refused is recorded only in
// the database's own mark: the next pass asks Omie about the till's code and
// writes the state; while Omie cannot be asked the till waits. No record of
// the run-time folder stands in for the look-up.
TEST_F(EnviaOmieCaixaTest, TheStateOfADepositOmieTookIsWrittenOnlyAfterItsOwnCodeIsLookedUp) {
  RecusarEstadoDepositado();
  auto worker = NovoWorker();
  worker->CaixasSangria();
  EXPECT_FALSE(std::filesystem::exists(worker->ArquivoCaixasDepositados()));
  Liberar();
  fake_.faltas["ConsultaLancCC"] = "sem rede";
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "1");
  fake_.faltas.clear();
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "2");
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
}

// The answer of a deposit Omie took was lost on the way: the next pass asks
// Omie about the till's code and records the deposit without a second one.
TEST_F(EnviaOmieCaixaTest, ADepositWhoseAnswerWasLostIsLookedUpNotSentAgain) {
  fake_.respostasPerdidas["IncluirLancCC"] = 1;
  auto worker = NovoWorker();
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "1");
  EXPECT_NE(Marca(), "nenhuma");
  // Omie cannot be asked: nothing leaves, the till waits.
  fake_.faltas["ConsultaLancCC"] = "API bloqueada por consumo indevido";
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "1");
  fake_.faltas.clear();
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "2");
  ASSERT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Lancamentos()[0].cCodIntLanc, Marca());
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
}

// A code an earlier version gave (the bare sequence number) that another
// movement holds in Omie (the till sequence was set back in the settings) is
// never taken for this deposit: it gets a code of its own.
TEST_F(EnviaOmieCaixaTest, ACodeAnotherMovementHoldsGivesTheDepositAFreshOne) {
  Executar("CREATE SEQUENCE GEN_OMIE_SEQCAIXA_1");
  Executar("UPDATE CAIXA SET CAIX_OMIE_COD_INT_LANC = '1' WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  fake_.AdicionarLancamento({0, "1", 1001, "01/01/2024", "999.9", "2.01.01", "outro"});
  auto worker = NovoWorker();
  worker->CaixasSangria();
  EXPECT_EQ(Estado(), "2");
  EXPECT_TRUE(Marca().starts_with("1-")) << Marca();
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(fake_.Lancamentos()[1].cCodIntLanc, Marca());
  EXPECT_EQ(fake_.Lancamentos()[1].nValorLanc, "150");
}

// A till closed while Omie was out of reach, and no sale after it: the
// sender's wait ends for the till alone, its fund goes back to Omie in the
// next pass, and the sender then waits again without calling Omie: a till
// stopped in doubt beside it does not make it ask Omie every few seconds.
TEST_F(EnviaOmieCaixaTest, APendingTillAloneWakesTheSenderAndIsDepositedOnce) {
  Executar("UPDATE PEDIDO_FAT_INTEGRACAO SET PEFI_STATUS_ID = 1");
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA,"
           " CAIX_OMIE_COD_INT_LANC) VALUES (2, 1, 'TERM-0001', 1, 80, '4-00C0FFEE')");
  fake_.AdicionarLancamento({0, "4-00C0FFEE", 1001, "16/03/2024", "999", "2.01.01", "outro lançamento"});
  auto worker = NovoWorker();
  worker->SetIntervaloChecagem(std::chrono::milliseconds(20));
  const auto checagens = [&] { return Ocorrencias(Log(), "#ContarCupons#"); };
  worker->Start();
  const std::string duvida = "código de integração 4-00C0FFEE do caixa 2";
  // The pass is over once both tills are through.
  EXPECT_TRUE(platform::testing::EsperaAte(
      [&] { return Estado() == "2" && worker->Alerta().find(duvida) != std::string::npos; }))
      << Log();
  const size_t chamadas = fake_.TotalChamadas();
  const int depois = checagens();
  ASSERT_TRUE(platform::testing::EsperaAte([&] { return checagens() >= depois + 3; }));
  worker->Terminate();
  worker->WaitFor();
  EXPECT_EQ(fake_.TotalChamadas(), chamadas);
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(fake_.Lancamentos()[1].cCodIntLanc, Marca());
  EXPECT_EQ(fake_.Lancamentos()[1].nValorLanc, "150");
  EXPECT_EQ(Estado(2), "1");
  EXPECT_EQ(fake_.Chamadas("IncluirNfce"), 0u);
  // The other company's till is another Omie account's.
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 2"), "1");
  const std::string log = Log();
  const size_t caixas = log.find("#CaixasSangria#");
  ASSERT_NE(caixas, std::string::npos) << log;
  EXPECT_LT(log.find("#IncluirNFCE#"), caixas);
  EXPECT_LT(log.find("#IncluirNFCECancelados#"), caixas);
}

// A record of deposited tills an earlier version left, beside the programs
// or in the run-time folder, names neither the database nor the deposit:
// one of another database, or a restored backup's, would mark tills never
// deposited. It is set aside, never applied, and said; the tills are looked
// up in Omie by their own codes and deposited.
TEST_F(DepositoCaixaOmieTest, AnEarlierVersionsRecordOfDepositedTillsIsSetAsideAndSaidNeverApplied) {
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA) "
           "VALUES (2, 1, 'TERM-0001', 1, 80)");
  {
    std::ofstream(pasta_ / "omie_caixas_depositados.txt") << "1;1\r\n";
    std::ofstream(execucao_ / "omie_caixas_depositados.txt") << "1;2\r\n";
  }
  auto worker = NovoWorker();
  worker->CaixasSangria();
  ASSERT_EQ(fake_.Lancamentos().size(), 2u);
  EXPECT_EQ(Estado(1), "2");
  EXPECT_EQ(Estado(2), "2");
  // The run-time folder's is set aside; the program folder's, where the
  // programs write nothing, is left as it is. Both are said.
  EXPECT_FALSE(std::filesystem::exists(execucao_ / "omie_caixas_depositados.txt"));
  EXPECT_TRUE(std::filesystem::exists(execucao_ / "omie_caixas_depositados.txt.nao-aplicado"));
  EXPECT_EQ(platform::ReadTextFile(pasta_ / "omie_caixas_depositados.txt").value_or(""), "1;1\r\n");
  for (const std::filesystem::path& arquivo :
       {execucao_ / "omie_caixas_depositados.txt.nao-aplicado", pasta_ / "omie_caixas_depositados.txt"}) {
    EXPECT_NE(worker->Aviso().find("\"" + arquivo.string() + "\""), std::string::npos) << worker->Aviso();
  }
  EXPECT_NE(Log().find("O registro de caixas depositados de uma versão anterior não foi aplicado"), std::string::npos);
}

TEST_F(EnviaOmieTest, PendingWorkIsCountedIntoTheDaysCounters) {
  auto worker = NovoWorker();
  // Only the pending sale waits: the cancelled order 4, never reported, has
  // no coupon to send (its queue row is of the cancellation stage) and would
  // hold the counter above zero for good.
  EXPECT_EQ(worker->ContarCupons(), 1);
  EXPECT_EQ(Contador(*worker, platform::kNfceOmieAguardando), 1);
  EXPECT_EQ(worker->ContarCuponsCancelados(), 0);
}

TEST_F(EnviaOmieTest, TerminatingWhileOmieStallsEndsTheWorker) {
  fake_.respostas["IncluirNfce"] = "<cfIncluirNfceResponse><cCodStatus>0</cCodStatus></cfIncluirNfceResponse>";
  // Omie would answer a day later and the client would wait as long: only
  // the termination ends the call, and a worker that let it run hangs here
  // until the run's time limit reports it.
  fake_.atraso = std::chrono::hours(24);
  auto worker = NovoWorker(24 * 60 * 60 * 1000);
  worker->SetIntervaloChecagem(std::chrono::milliseconds(50));
  worker->Start();
  const auto inicio = std::chrono::steady_clock::now();
  // Let the first check find the pending sale and the call begin.
  while (fake_.Chamadas("IncluirNfce") == 0 && std::chrono::steady_clock::now() - inicio < std::chrono::seconds(120)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(fake_.Chamadas("IncluirNfce"), 1u);
  worker->Terminate();
  worker->WaitFor();
  EXPECT_EQ(Valor("SELECT COALESCE(NTFI_OMIE_CUPOM_ID, 'nulo') FROM NOTAS_FISCAIS WHERE NTFI_ID = 2"), "nulo");
}

// Several users' uplinkers share the queue through a lease. A holder stopped
// past its bound while depositing (another took the queue meanwhile) ends the
// pass it had begun once it runs again: the tills behind stay untouched.
class PosseOmieCaixaTest : public EnviaOmieCaixaTest {
 protected:
  void TearDown() override {
    platform::net::DefinirConfirmacaoAntesDoEnvio({});
    EnviaOmieCaixaTest::TearDown();
  }
};

TEST_F(PosseOmieCaixaTest, AHolderThatLostTheQueueMidPassLeavesTheTillsBehindUntouched) {
  Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA) "
           "SELECT 2, 1, CAIX_LOCAL, 1, 80 FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "</lanccIncluirResponse>";
  std::atomic<bool> perdida{false};
  const auto confirma = [&] { return !perdida.load(); };
  platform::net::DefinirConfirmacaoAntesDoEnvio(confirma);
  fake_.aoReceber = [&](const std::string& operacao) {
    if (operacao == "IncluirLancCC") perdida = true;
  };
  auto worker = NovoWorker();
  worker->SetConfirmaPosse(confirma);
  worker->CaixasSangria();
  fake_.aoReceber = nullptr;
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  int intactos = 0;
  for (int caixa : {1, 2}) intactos += Marca(caixa) == "nenhuma" && Estado(caixa) == "1" ? 1 : 0;
  EXPECT_EQ(intactos, 1) << "the till behind was marked by a holder without the queue";
  EXPECT_EQ(Ocorrencias(Log(), "A fila de transmissão não está confirmada com este programa"), 1) << Log();
}

}  // namespace
}  // namespace transmitter
