// The main road of an NFC-e, end to end: pending signed notes in an embedded
// database are sent by the NFC-e worker to the fake tax authority on the
// loopback address and written back authorised (database -> unpack -> parse
// -> sign -> validate -> SOAP -> reply -> database). Prints notes per second,
// the share of each stage (measured apart on a sample with the same
// component), the raw RSA-2048 signing rate of this machine, the idle cost of
// the worker's wait and the time of its counting queries on a large table.
// The road runs twice, on the database with forced writes off and then on (as
// every database the product creates has them), and each run is printed
// beside its floor measured in the same run: one raw RSA-2048 signature, one
// committed single-row update carrying the note's blob, and the fake
// authority's own handling.
// --rapido: fewer notes, a shorter idle window and a smaller table.
// --estrada: only the end-to-end runs and their floors (for profiling).
#include <ibase.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/webservices/web_services.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/core/whole_file.h"
#include "platform/db/database_info.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/funcoes.h"
#include "shared/xmlzip/nota_xml_store.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double CpuProcesso() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Signatures per second of OpenSSL's RSA-2048 with SHA-256 over a small digest input.
double TaxaRsaBruta(int n) {
  EVP_PKEY* chave = EVP_RSA_gen(2048);
  const std::string dados(256, 'x');
  std::vector<unsigned char> assinatura(512);
  const auto inicio = Relogio::now();
  for (int i = 0; i < n; ++i) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t tamanho = assinatura.size();
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, chave);
    EVP_DigestSign(ctx, assinatura.data(), &tamanho, reinterpret_cast<const unsigned char*>(dados.data()),
                   dados.size());
    EVP_MD_CTX_free(ctx);
  }
  const double s = Segundos(inicio, Relogio::now());
  EVP_PKEY_free(chave);
  return n / s;
}

// Milliseconds of one RSA-2048 signature with SHA-256 over a small input.
double MsRsaBruta(int n) { return 1000 / TaxaRsaBruta(n); }

// Switches the database's forced writes (synchronous commits) on or off, the
// way the database tools do it: an attachment that carries the setting.
void ForcarGravacoes(const platform::db::ConnectionParams& params, bool ligado) {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  dpb += static_cast<char>(isc_dpb_user_name);
  dpb += static_cast<char>(params.user.size());
  dpb += params.user;
  dpb += static_cast<char>(isc_dpb_force_write);
  dpb += static_cast<char>(1);
  dpb += static_cast<char>(ligado ? 1 : 0);
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  isc_attach_database(status, 0, params.database.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data());
  if (status[0] == 1 && status[1] != 0) throw std::runtime_error("não foi possível mudar as gravações forçadas");
  isc_detach_database(status, &handle);
}

// Milliseconds of one committed single-row update that stores `blob` in a
// note's row: the database's share of the floor.
double MsUpdateBlob(platform::db::Connection& conexao, int id, const std::string& blob, int n) {
  const auto inicio = Relogio::now();
  for (int i = 0; i < n; ++i) {
    platform::db::Transaction t(conexao);
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = 1",
              {{"XML", platform::db::Binary{blob}}, {"ID", id}});
    t.Commit();
  }
  return Segundos(inicio, Relogio::now()) * 1000 / n;
}

void ConfigurarComponente(nfe::TFiscalNFe& c, const std::string& pasta, nfe::teste::AutoridadeFiscalFake& fake) {
  nfe::teste::ConfigurarPastas(c, pasta);
  nfe::teste::ConfigurarCertificado(c);
  auto& conf = c.Configuracoes();
  conf.Geral().SetModeloDF(nfe::moNFCe);
  conf.Geral().SetCSC("CSC0TESTE0VAREJON0123");
  conf.Geral().SetIdCSC("1");
  conf.WebServices().SetUF("SP");
  conf.WebServices().SetAmbiente(nfe::taHomologacao);
  fake.Configurar(c);
}

// With BENCH_PERF_FIFO naming perf's control fifo (perf record -D -1
// --control fifo:PATH), the profile covers only the end-to-end runs.
void Perf(const char* comando) {
  const char* fifo = std::getenv("BENCH_PERF_FIFO");
  if (fifo == nullptr) return;
  if (FILE* f = std::fopen(fifo, "w")) {
    std::fprintf(f, "%s\n", comando);
    std::fclose(f);
  }
}

void Executar(platform::db::Connection& conexao, std::string_view sql, const platform::db::Params& params = {}) {
  platform::db::Transaction t(conexao);
  t.Execute(sql, params);
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool rapido = argc > 1 && std::strcmp(argv[1], "--rapido") == 0;
  const bool soEstrada = argc > 1 && std::strcmp(argv[1], "--estrada") == 0;
  const int notas = rapido ? 50 : 1000;
  const int amostra = rapido ? 20 : 100;
  const int idleSegundos = rapido ? 6 : 60;
  const int grande = rapido ? 20000 : 500000;

  nfe::teste::AutoridadeFiscalFake fake;
  platform::db::testing::TestDatabase db;
  platform::db::Connection conexao = db.Connect();
  const std::string pasta = nfe::teste::PastaTemporaria("bench_nfce");
  const fs::path store = fs::path(pasta) / "Certificados" / "CurrentUser" / "My";
  fs::create_directories(store);
  fs::copy_file(nfe::teste::TestPki().clientP12, store / "empresa.p12");
  platform::ReplaceFileAtomically(fs::path(pasta) / "FiscalNFeServicos.ini", fake.TabelaServicos());
  Executar(conexao,
           "INSERT INTO CONF_NFE (CNFE_ID, CNFE_EMPR_ID, CNFE_CNPJ, CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA,"
           " CNFE_UF_WS, CNFE_AMBIENTE, CNFE_VERSAO_PROTOCOLO, CNFE_PATH_SCHEMA, CNFE_NFCE_TOKEN, CNFE_NFCE_IDTOKEN,"
           " CNFE_SSL_LIB, CNFE_SSL_TYPE) VALUES (1, 1, '12345678000195', :SERIE, :SENHA, 'SP', 2, 1, :SCHEMAS,"
           " 'CSC0TESTE0VAREJON0123', '1', 1, 5)",
           {{"SERIE", nfe::teste::TestPki().clientSerial},
            {"SENHA", nfe::teste::TestPki().senha},
            {"SCHEMAS", std::string(BENCH_SCHEMAS)}});

  // ---- Pending notes, signed as the point of sale signs them. ----
  std::vector<std::string> xmls;
  std::vector<std::string> nomes;
  nfe::TFiscalNFe assinador;
  ConfigurarComponente(assinador, pasta + "/assinador", fake);
  const platform::TDateTime agora = shared::TFuncoes::DataServidor(conexao, true);
  auto semear = [&](int primeiro, int quantidade) {
    platform::db::Transaction t(conexao);
    platform::db::Statement s(t,
                              "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE,"
                              " NTFI_XML, NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_ORIGEM_NOTA,"
                              " NTFI_DTA_CADASTRO, NTFI_DTA_EMISSAO) VALUES (:ID, 1, 1, 2, :XML, :ARQ, :ID, 1, 1,"
                              " :QUANDO, :QUANDO)");
    for (int i = primeiro; i < primeiro + quantidade; ++i) {
      nfe::TNFe nota;
      nfe::fixtures::NFCe400(nota);
      nota.emit.CNPJCPF = nfe::teste::kCnpjCertificado;
      nota.ide.tpAmb = nfe::taHomologacao;
      nota.ide.nNF = i;
      nfe::TNFeW w(nota);
      w.GerarXml();
      assinador.NotasFiscais().Clear();
      assinador.NotasFiscais().LoadFromString(w.Gerador().ArquivoFormatoXML(), true);
      assinador.NotasFiscais().Assinar();
      const std::string xml = assinador.NotasFiscais().Items(0).XMLOriginal();
      const std::string nome = assinador.NotasFiscais().Items(0).NumID() + "-nfe.xml";
      xmls.push_back(xml);
      nomes.push_back(nome);
      s.ClearParams();
      s.Set("ID", i);
      s.Set("XML", platform::db::Binary{shared::ComprimirBytes({{nome, xml}})});
      s.Set("ARQ", nome);
      s.Set("QUANDO", platform::db::Timestamp{agora - 1.0 / 24});
      s.Execute();
    }
    t.Commit();
  };

  transmitter::TEnviaNFCE worker(db.Params(), platform::UiPoster{}, nullptr);
  worker.SetPastaPrograma(pasta);
  worker.SetArquivoLog(fs::path(pasta) / "log_nfce_zozerirorad.txt");
  worker.SetArquivoContadores(fs::path(pasta) / "status_zozerirorad.txt");
  worker.SetArquivoCA(nfe::teste::TestPki().caCert);

  // ---- End to end, with forced writes off and on, each beside its floor. ----
  struct Rodada {
    bool forcado = false;
    double segundos = 0, cpu = 0, fakeMs = 0, rsaMs = 0, updateMs = 0;
    int autorizadas = 0;
  };
  std::vector<Rodada> rodadas;
  double fakeAntes = 0;
  for (const bool forcado : {false, true}) {
    const int primeiro = static_cast<int>(rodadas.size()) * notas + 1;
    semear(primeiro, notas);
    conexao = platform::db::Connection();
    ForcarGravacoes(db.Params(), forcado);
    conexao = db.Connect();
    if (platform::db::ReadDatabaseInfo(conexao).forcedWrites != forcado) {
      throw std::runtime_error("as gravações forçadas não mudaram");
    }
    Rodada r;
    r.forcado = forcado;
    const double cpu0 = CpuProcesso();
    Perf("enable");
    const auto inicio = Relogio::now();
    worker.EnviarNotas();
    r.segundos = Segundos(inicio, Relogio::now());
    Perf("disable");
    r.cpu = CpuProcesso() - cpu0;
    {
      platform::db::Transaction t(conexao);
      platform::db::Statement s(t, "SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_SITUACAO_NFE = 3"
                                   " AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL AND NTFI_ID >= :PRIMEIRO");
      s.Set("PRIMEIRO", primeiro);
      s.Execute();
      s.Fetch();
      r.autorizadas = s.GetInt(0).value_or(0);
      t.Commit();
    }
    double fakeTotal = 0;
    for (const auto& p : fake.Pedidos()) fakeTotal += p.duracaoMs;
    r.fakeMs = (fakeTotal - fakeAntes) / notas;
    fakeAntes = fakeTotal;
    // The floor, in the same conditions: the authorised note's blob stored
    // again in its row, and one raw signature.
    std::string blob;
    {
      platform::db::Transaction t(conexao);
      platform::db::Statement s(t, "SELECT NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = 1");
      s.Set("ID", primeiro);
      s.Execute();
      s.Fetch();
      blob = s.GetBinary(0).value_or("");
      t.Commit();
    }
    r.updateMs = MsUpdateBlob(conexao, primeiro, blob, rapido ? 20 : 200);
    r.rsaMs = MsRsaBruta(rapido ? 100 : 1000);
    rodadas.push_back(r);
  }
  if (soEstrada) {
    for (const Rodada& r : rodadas) {
      const double ms = r.segundos * 1000 / notas;
      const double piso = r.rsaMs + r.updateMs + r.fakeMs;
      std::printf("nfce_road gravações forçadas %s: %.2f ms/nota (CPU %.2f ms/nota); piso %.2f ms (RSA %.3f + update %.3f"
                  " + autoridade falsa %.3f); razão %.2fx (meta <= 2x)\n",
                  r.forcado ? "ligadas" : "desligadas", ms, r.cpu * 1000 / notas, piso, r.rsaMs, r.updateMs, r.fakeMs,
                  ms / piso);
    }
    return rodadas.front().autorizadas + rodadas.back().autorizadas == 2 * notas ? 0 : 1;
  }
  const double total = rodadas.front().segundos;
  const double cpuEnvio = rodadas.front().cpu;
  const int autorizadas = rodadas.front().autorizadas + rodadas.back().autorizadas;
  const double fakeMs = rodadas.front().fakeMs * notas;

  // ---- Stages, measured apart on a sample with a component configured alike. ----
  nfe::TFiscalNFe componente;
  ConfigurarComponente(componente, pasta + "/etapas", fake);
  // As the worker has it: the row keeps the documents, the component writes
  // no copies of its own.
  componente.Configuracoes().Geral().SetSalvar(false);
  componente.Configuracoes().Arquivos().SetSalvar(false);
  shared::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  shared::NotaXmlStore xmlStore(funcoes, fs::path(pasta) / "etapas");
  fs::create_directories(fs::path(pasta) / "etapas");
  double tBanco = 0, tLer = 0, tAssinar = 0, tValidar = 0, tSoap = 0;
  for (int i = 1; i <= amostra; ++i) {
    // Read as the worker reads it: the store's kept statement, a read-only
    // transaction, the container unpacked.
    auto a = Relogio::now();
    std::string nomeLido;
    const std::string lido = xmlStore.LerXML(i, 1, false, nomes[static_cast<size_t>(i - 1)], nomeLido);
    auto b = Relogio::now();
    tBanco += Segundos(a, b);
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(xmls[static_cast<size_t>(i - 1)], true);
    auto c = Relogio::now();
    tLer += Segundos(b, c);
    componente.NotasFiscais().Assinar();
    auto d = Relogio::now();
    tAssinar += Segundos(c, d);
    componente.NotasFiscais().Validar();
    auto e = Relogio::now();
    tValidar += Segundos(d, e);
    // The send signs and validates again: the round trip is what remains.
    // The worker sent these notes already: the authority is told to
    // authorise them again, as it did the first time, not to answer a
    // duplicate.
    nfe::teste::Roteiro outraVez;
    outraVez.cStat = 100;
    fake.ProximaResposta("NFeAutorizacao4", outraVez);
    componente.Enviar(i, false, true, false);
    tSoap += Segundos(e, Relogio::now()) - Segundos(c, e);
    (void)lido;
  }
  const double porNota = total / notas;
  const double somaAmostra = (tBanco + tLer + tAssinar + tValidar + tSoap) / amostra;
  const double banco = porNota - somaAmostra > 0 ? porNota - somaAmostra : 0;

  // ---- Raw RSA-2048. ----
  const double rsa = TaxaRsaBruta(rapido ? 200 : 2000);

  // ---- Idle cost: nothing pending, the real check interval. ----
  transmitter::TEnviaNFCE ocioso(db.Params(), platform::UiPoster{}, nullptr);
  ocioso.SetPastaPrograma(pasta);
  ocioso.SetArquivoContadores(fs::path(pasta) / "status_zozerirorad.txt");
  ocioso.Start();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpuOcioso0 = CpuProcesso();
  std::this_thread::sleep_for(std::chrono::seconds(idleSegundos));
  const double cpuOcioso = CpuProcesso() - cpuOcioso0;
  ocioso.Terminate();
  ocioso.WaitFor();

  // ---- Counting queries on a year of notes. ----
  std::fprintf(stderr, "semeando %d notas...\n", grande);
  // A server-side row source: a thousand numbers crossed with themselves.
  const std::string n = std::to_string(grande);
  Executar(conexao,
           "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_PEDIDO, "
           "NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO, NTFI_DTA_EMISSAO) "
           "WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) "
           "SELECT 100000 + A.I * 1000 + B.I, 2, 1, 3, A.I * 1000 + B.I, 2, 0, "
           "CURRENT_TIMESTAMP - ((A.I * 1000 + B.I) * 365.0 / " + n + "), "
           "CURRENT_TIMESTAMP - ((A.I * 1000 + B.I) * 365.0 / " + n + ") "
           "FROM N A CROSS JOIN N B WHERE A.I * 1000 + B.I < " + n);
  // Fresh selectivity for the optimiser, as a maintained database has.
  for (const char* indice : {"IX_NOTAS_FISCAIS_FILA", "IX_NOTAS_FISCAIS_SITUACAO"}) {
    try {
      Executar(conexao, std::string("SET STATISTICS INDEX ") + indice);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "SET STATISTICS %s: %s\n", indice, e.what());
    }
  }
  worker.ContarNotas();
  worker.ContarNotasCancelamento();
  const int repeticoes = 20;
  auto c0 = Relogio::now();
  for (int i = 0; i < repeticoes; ++i) worker.ContarNotas();
  const double msContar = Segundos(c0, Relogio::now()) * 1000 / repeticoes;
  c0 = Relogio::now();
  for (int i = 0; i < repeticoes; ++i) worker.ContarNotasCancelamento();
  const double msContarCanc = Segundos(c0, Relogio::now()) * 1000 / repeticoes;

  std::printf("nfce_road envio fim a fim: N=%d autorizadas=%d tempo=%.3fs %.2f ms/nota %.1f notas/s (CPU do processo %.2fs)\n",
              notas, autorizadas, total, porNota * 1000, notas / total, cpuEnvio);
  std::printf("  etapas (amostra de %d, por nota): banco+descompactar %.2f ms, ler %.2f ms, assinar %.2f ms, validar %.2f ms,"
              " ida e volta SOAP %.2f ms (autoridade falsa %.2f ms), restante (gravar, log da nota, contadores) %.2f ms\n",
              amostra, tBanco / amostra * 1000, tLer / amostra * 1000, tAssinar / amostra * 1000,
              tValidar / amostra * 1000, tSoap / amostra * 1000, fakeMs / notas, banco * 1000);
  std::printf("  fatias: banco %.0f%%, ler %.0f%%, assinar %.0f%%, validar %.0f%%, SOAP %.0f%%, restante %.0f%%\n",
              100 * tBanco / amostra / porNota, 100 * tLer / amostra / porNota, 100 * tAssinar / amostra / porNota,
              100 * tValidar / amostra / porNota, 100 * tSoap / amostra / porNota, 100 * banco / porNota);
  std::printf("ocioso: CPU %.3fs em %ds (%.3f%%)\n", cpuOcioso, idleSegundos, 100 * cpuOcioso / idleSegundos);
  std::printf("contagens em %d notas de um ano: ContarNotas %.2f ms, ContarNotasCancelamento %.2f ms (meta < 50 ms)\n",
              grande, msContar, msContarCanc);
  std::printf("nfce_road: %.1f notas/s; RSA-2048 bruto %.1f assinaturas/s; razao %.3f\n", notas / total, rsa,
              (notas / total) / rsa);
  for (const Rodada& r : rodadas) {
    const double ms = r.segundos * 1000 / notas;
    const double piso = r.rsaMs + r.updateMs + r.fakeMs;
    std::printf("nfce_road gravações forçadas %s: %.2f ms/nota (%.1f notas/s); piso %.2f ms (RSA-2048 bruto %.3f ms"
                " + update de uma linha com o blob da nota %.3f ms + autoridade falsa %.3f ms); razão %.2fx (meta <= 2x)\n",
                r.forcado ? "ligadas" : "desligadas", ms, notas / r.segundos, piso, r.rsaMs, r.updateMs, r.fakeMs,
                ms / piso);
  }
  const double rsaMs = 1000 / rsa;
  std::printf("  etapas ao lado dos seus pisos: assinar %.3f ms / RSA bruto %.3f ms = %.2fx; ida e volta SOAP %.3f ms /"
              " autoridade falsa %.3f ms = %.2fx; restante %.3f ms / update com blob (forçadas %s) %.3f ms = %.2fx\n",
              tAssinar / amostra * 1000, rsaMs, tAssinar / amostra * 1000 / rsaMs, tSoap / amostra * 1000,
              fakeMs / notas, tSoap / amostra * 1000 / (fakeMs / notas), banco * 1000, "desligadas",
              rodadas.front().updateMs, banco * 1000 / rodadas.front().updateMs);
  return autorizadas == 2 * notas ? 0 : 1;
}
