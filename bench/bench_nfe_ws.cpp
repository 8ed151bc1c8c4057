// bench_nfe_ws: round trips of the tax-authority services against the fake
// authority on 127.0.0.1 (HTTPS with client certificate): status, one NFC-e
// authorisation (synchronous) and a protocol query, with the share of our own
// time in loading, building, signing, validating, transport and parsing (the
// fake's own handling is measured apart and excluded). With --ler-retorno it
// reads reply files through the component's own readers instead:
//
//   bench_nfe_ws [--rapido]
//   bench_nfe_ws --ler-retorno FILE...   one JSON line per file
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/leitura_json.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/webservices/inut_nfe.h"
#include "nfe_component/webservices/nfe_ret_recepcao.h"
#include "nfe_component/webservices/nfe_status_servico.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "nfe_component/webservices/retornos_autorizacao.h"
#include "nfe_component/webservices/web_services.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using nfe::teste::AutoridadeFiscalFake;

// Keeps the fraction, so a duration of 1,500 microseconds comes back as 1.5.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench::Json;

std::string Data(platform::TDateTime valor) { return bench::JsonData(valor); }

// ---- --ler-retorno ----

std::string LerRetorno(const std::string& caminho) {
  // Each return below gives one complete JSON object that begins with arquivo, and a file that
  // can't be opened or parsed gets an erro field in place of the readings. The root element of the
  // reply decides which reader is used.
  std::string bruto;
  try {
    bruto = platform::ReadWholeFile(caminho);
  } catch (const platform::FileError&) {
    return "{\"arquivo\":" + Json(caminho) + ",\"erro\":\"não foi possível ler\"}";
  }
  const std::string xml = nfe::ConteudoResultadoSoap(bruto);
  std::string raiz;
  try {
    nfe::TFiscalXmlDocument doc;
    doc.LoadFromXml(xml);
    // The local name leaves out any namespace prefix, so the comparisons below work for prefixed
    // and unprefixed roots alike.
    if (doc.Root() != nullptr) raiz = doc.Root()->GetLocalName();
  } catch (const std::exception& e) {
    return "{\"arquivo\":" + Json(caminho) + ",\"erro\":" + Json(e.what()) + "}";
  }
  std::string j = "{\"arquivo\":" + Json(caminho) + ",\"raiz\":" + Json(raiz);
  // Both helpers put the comma before the name, which works because the object already holds
  // arquivo and raiz. The value is escaped by Json but the name is not, so names must be plain
  // literals.
  auto campo = [&](const char* nome, const std::string& valor) { j += std::string(",\"") + nome + "\":" + Json(valor); };
  auto numero = [&](const char* nome, long long valor) { j += std::string(",\"") + nome + "\":" + std::to_string(valor); };
  // Stays false when the root matches none of the branches; the line then holds only arquivo, raiz
  // and lido false.
  bool ok = false;
  if (raiz == "retConsStatServ") {
    nfe::TRetConsStatServ r;
    r.XML = xml;
    ok = r.LerXml();
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    numero("cUF", r.cUF);
    campo("dhRecbto", Data(r.dhRecbto));
  } else if (raiz == "retEnviNFe" || raiz == "retConsSitNFe") {
    // A synchronous authorisation reply is read twice: TretEnvDFe supplies nRec, then a copy with
    // its root renamed goes through the query reader, which supplies the protocol fields. The copy
    // leaves xml itself unchanged.
    std::string texto = xml;
    if (raiz == "retEnviNFe") {
      nfe::TretEnvDFe env;
      env.XML = xml;
      env.LerXml();
      campo("nRec", env.infRec.nRec);
      // Each pass replaces the 10 characters of one occurrence, so the opening and closing tags
      // both change and the text stays well formed. The new name doesn't contain the old one, so
      // the search runs out and the loop ends.
      for (size_t p; (p = texto.find("retEnviNFe")) != std::string::npos;) texto.replace(p, 10, "retConsSitNFe");
    }
    nfe::TRetConsSitNFe r("4.00");
    r.XML = texto;
    ok = r.LerXml();
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    numero("cUF", r.cUF);
    campo("dhRecbto", Data(r.dhRecbto));
    campo("nProt", r.protNFe.nProt);
    // The key inside the protocol comes first; the one on the reply itself is used when the
    // protocol has none.
    campo("chNFe", r.protNFe.chDFe.empty() ? r.chNFe : r.protNFe.chDFe);
    campo("digVal", r.protNFe.digVal);
    // This is the status of the note's protocol, kept apart from cStat, which is the status of the
    // reply as a whole.
    numero("cStatProt", r.protNFe.cStat);
  } else if (raiz == "retConsReciNFe") {
    nfe::TRetConsReciDFe r;
    r.Leitor.SetArquivo(xml);
    ok = r.LerXml();
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    numero("cUF", r.cUF);
    campo("nRec", r.nRec);
    j += ",\"protNFe\":[";
    for (int i = 0; i < r.ProtDFe.Count(); ++i) {
      const auto& p = r.ProtDFe[i];
      // The comma goes before each element except the first, so an empty list still gives a valid
      // [].
      j += std::string(i ? "," : "") + "{\"chNFe\":" + Json(p.chDFe) + ",\"nProt\":" + Json(p.nProt) +
           ",\"digVal\":" + Json(p.digVal) + ",\"cStat\":" + std::to_string(p.cStat) +
           ",\"dhRecbto\":" + Json(Data(p.dhRecbto)) + "}";
    }
    j += "]";
  } else if (raiz == "retEnvEvento" || raiz == "procEventoNFe" || raiz == "envEvento" || raiz == "evento") {
    nfe::TRetEventoNFe r;
    r.XML = xml;
    ok = r.LerXml();
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    // The result of JsonRetEventoNFe is inserted as it is, without quotes, so it has to be a
    // complete JSON value.
    j += "," + Json("leitura") + ":" + bench::JsonRetEventoNFe(r);
  } else if (raiz == "retInutNFe" || raiz == "ProcInutNFe") {
    nfe::TRetInutNFe r;
    r.XML = xml;
    ok = r.LerXml();
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    numero("cUF", r.cUF);
    campo("dhRecbto", Data(r.dhRecbto));
    campo("nProt", r.nProt);
  } else if (raiz == "retDistDFeInt") {
    nfe::TRetDistDFeInt r;
    r.XML = xml;
    // An exception here becomes an erro field instead of ending the line. Since ok stays false,
    // the line ends with lido false, after whatever r holds at that point.
    try {
      ok = r.LerXml();
    } catch (const std::exception& e) {
      campo("erro", e.what());
    }
    numero("cStat", r.cStat);
    campo("xMotivo", r.xMotivo);
    campo("tpAmb", nfe::TpAmbToStr(r.tpAmb));
    campo("ultNSU", r.ultNSU);
    campo("maxNSU", r.maxNSU);
    j += ",\"docZip\":[";
    for (size_t i = 0; i < r.docZip.size(); ++i) {
      j += std::string(i ? "," : "") + bench::JsonDocZip(r.docZip[i]);
    }
    j += "]";
  }
  j += std::string(",\"lido\":") + (ok ? "true" : "false") + "}";
  return j;
}

// ---- round trips ----

struct Medida {
  // Both fields are milliseconds summed over all the counted operations of a case; Linha divides
  // them by n.
  double total = 0;
  double fake = 0;
};

// The op/s figure comes from the whole time, including the fake's. With total 500, fake 100 and n
// 200 it prints 2.5 ms/op, 400 op/s, nosso 2.0 and fake 0.5.
void Linha(const char* nome, int n, const Medida& m) {
  const double porOp = m.total / n;
  std::printf("%-34s N=%4d  %8.3f ms/op  %8.1f op/s  nosso %7.3f ms/op  fake %7.3f ms/op\n", nome, n, porOp,
              1000.0 / porOp, (m.total - m.fake) / n, m.fake / n);
}

std::string XmlNFCe(int numero) {
  nfe::TNFe nota;
  nfe::fixtures::NFCe400(nota);
  nota.emit.CNPJCPF = "12345678000195";
  nota.ide.tpAmb = nfe::taHomologacao;
  nota.ide.nNF = numero;
  nfe::TNFeW w(nota);
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

// Sums the handling time of the requests from index desde onwards. Callers take the size of the
// request list just before their timed part, so earlier requests stay out of the sum.
double TempoFake(const AutoridadeFiscalFake& fake, size_t desde) {
  const auto pedidos = fake.Pedidos();
  double ms = 0;
  for (size_t i = desde; i < pedidos.size(); ++i) ms += pedidos[i].duracaoMs;
  return ms;
}

// The cases run in a fixed order because later ones use earlier results: the reading case needs
// the last authorisation reply, and the query needs the keys collected while authorising. The
// first failed check throws, so no figures are printed for a partial run.
int Executar(bool rapido) {
  // Declared before the component, so it is destroyed after it.
  AutoridadeFiscalFake fake;
  nfe::TFiscalNFe componente;
  const std::string pasta = nfe::teste::PastaTemporaria("bench_nfe_ws");
  auto& c = componente.Configuracoes();
  c.Arquivos().SetPathSalvar(pasta);
  c.Arquivos().SetPathSchemas(BENCH_NFE_WS_SCHEMAS);
  c.Arquivos().SetIniServicos(pasta + "/FiscalNFeServicos.ini");
  c.Arquivos().SetSalvar(false);
  c.Geral().SetSalvar(false);
  c.Geral().SetSSLLib(nfe::libOpenSSL);
  c.Geral().SetModeloDF(nfe::moNFCe);
  c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
  c.Geral().SetIdCSC("1");
  c.Certificados().SetArquivoPFX(nfe::teste::TestPki().clientP12);
  c.Certificados().SetSenha(nfe::teste::TestPki().senha);
  c.WebServices().SetAmbiente(nfe::taHomologacao);
  fake.Configurar(componente);

  const int n = rapido ? 10 : 200;
  const int aquecimento = rapido ? 2 : 10;

  // Status.
  Medida status;
  for (int i = 0; i < aquecimento; ++i) componente.WebServices().StatusServico.ExecutarServico();
  // Taken after the warm-up and before the clock starts, so the warm-up calls count in neither
  // total nor fake.
  size_t desde = fake.Pedidos().size();
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (!componente.WebServices().StatusServico.ExecutarServico()) throw std::runtime_error("status: falhou");
  }
  status.total = Ms(Clock::now() - t0);
  status.fake = TempoFake(fake, desde);

  // Authorisation of one NFC-e, phase by phase.
  double carregar = 0, gerar = 0, assinar = 0, validar = 0, enviar = 0;
  std::vector<std::string> chaves;
  std::vector<std::string> xmls;
  // The input notes are written ahead of the timed phases, each with its own number: 1000 to 1209
  // in a full run, 1000 to 1011 with --rapido.
  for (int i = 0; i < n + aquecimento; ++i) xmls.push_back(XmlNFCe(1000 + i));
  desde = 0;
  for (int i = 0; i < n + aquecimento; ++i) {
    // Warm-up rounds go through the same phases as the counted ones. Their sums are dropped here,
    // and desde moves past their requests so that both sides of the subtraction cover the same n
    // rounds.
    if (i == aquecimento) {
      carregar = gerar = assinar = validar = enviar = 0;
      desde = fake.Pedidos().size();
    }
    auto a = Clock::now();
    // Emptying the list first makes Items(0) the note loaded in this round. Its cost counts as
    // loading.
    componente.NotasFiscais().Clear();
    componente.NotasFiscais().LoadFromString(xmls[static_cast<size_t>(i)], false);
    nfe::NotaFiscal& nota = componente.NotasFiscais().Items(0);
    auto b = Clock::now();
    nota.GerarXML();
    auto d = Clock::now();
    nota.Assinar();
    auto e = Clock::now();
    nota.Validar();
    auto f = Clock::now();
    if (!componente.WebServices().EnviarLote(std::to_string(i), true)) throw std::runtime_error("autorização: falhou");
    auto g = Clock::now();
    // Checked after the last clock reading, so it adds nothing to the sending time.
    if (!nota.Confirmada()) throw std::runtime_error("autorização: nota não confirmada");
    carregar += Ms(b - a);
    gerar += Ms(d - b);
    assinar += Ms(e - d);
    validar += Ms(f - e);
    enviar += Ms(g - f);
    // Warm-up keys are kept too, so chaves ends with n + aquecimento entries.
    chaves.push_back(nota.NumID());
  }
  Medida autorizacao;
  autorizacao.total = carregar + gerar + assinar + validar + enviar;
  autorizacao.fake = TempoFake(fake, desde);

  // Reading a synchronous reply alone.
  const std::string resposta = componente.WebServices().Recepcao.RespostaWS;
  std::string comoSituacao = resposta;
  // The same renaming as in LerRetorno, done once before the clock starts so that only the reader
  // is timed.
  for (size_t p; (p = comoSituacao.find("retEnviNFe")) != std::string::npos;) comoSituacao.replace(p, 10, "retConsSitNFe");
  t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    nfe::TRetConsSitNFe r("4.00");
    r.XML = comoSituacao;
    if (!r.LerXml() || r.protNFe.cStat != 100) throw std::runtime_error("leitura: falhou");
  }
  // Already divided by n, unlike the phase sums, so it is printed below without another division.
  const double leitura = Ms(Clock::now() - t0) / n;

  // Protocol query.
  Medida consulta;
  desde = fake.Pedidos().size();
  t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    // There are more keys than queries, so the index doesn't wrap: a full run asks for the first
    // 200 of 210 keys, starting with the warm-up notes.
    componente.Consultar(chaves[static_cast<size_t>(i) % chaves.size()]);
    if (componente.WebServices().Consulta.cStat != 100) throw std::runtime_error("consulta: falhou");
  }
  consulta.total = Ms(Clock::now() - t0);
  consulta.fake = TempoFake(fake, desde);

  Linha("status (consStatServ)", n, status);
  Linha("autorizacao NFC-e sincrona", n, autorizacao);
  Linha("consulta protocolo (consSitNFe)", n, consulta);
  // An estimate borrowed from the status case: what remains of a status call without the fake's
  // handling. It also includes building and reading that message, so it is printed with a tilde.
  const double transporte = (status.total - status.fake) / n;
  // The five phases add up to the time per operation. The figures in parentheses lie within envio
  // and must not be added to it.
  std::printf("autorizacao, parcelas por op: carregar %.3f  gerar %.3f  assinar(+QR) %.3f  validar %.3f  "
              "envio %.3f (fake %.3f, transporte TLS+HTTP ~%.3f, leitura ~%.3f) ms\n",
              carregar / n, gerar / n, assinar / n, validar / n, enviar / n, autorizacao.fake / n, transporte,
              leitura);
  const double nosso = (autorizacao.total - autorizacao.fake) / n;
  // The goal changes only the printed word; the exit status stays 0 when it is missed.
  std::printf("autorizacao: nosso tempo %.3f ms/op (meta < 3 ms) -> %s\n", nosso, nosso < 3.0 ? "ok" : "acima da meta");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--ler-retorno") {
      // A file that can't be opened or parsed still gets its line and the next one follows, so the
      // exit status is 0 in that case too.
      for (size_t i = 1; i < args.size(); ++i) std::cout << LerRetorno(args[i]) << "\n";
      return 0;
    }
    // Any other first argument, or none, gives the full run.
    const bool rapido = !args.empty() && args[0] == "--rapido";
    return Executar(rapido);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_nfe_ws: %s\n", e.what());
    return 1;
  }
}
