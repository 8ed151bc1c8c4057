// varejon_demo: the two ends of the demo's NFC-e road that are not uplinker's.
//
//   varejon_demo pdv PASTA
//       plays the point of sale: every NFC-e waiting to be sent (situation 2)
//       that has no stored XML yet, and whose sale was not cancelled, is
//       built from its rows, signed with the company's certificate and
//       stored, as the till leaves its notes; an authorised NFC-e without
//       its XML whose sale was cancelled afterwards is emitted now, signed
//       and stored with the protocol its row holds, as a sale authorised
//       today and cancelled since, so that uplinker cancels it
//   varejon_demo resultado PASTA SAIDA [--sem-tela]
//       writes the DANFCE of every authorised NFC-e whose authorised XML is
//       stored into SAIDA as "<key>-nfe.pdf", beside that XML
//       ("<key>-procNFe.xml"), and prints every authorised NFC-e, those
//       still waiting to be sent and why (the last entry of each note's log),
//       those cancelled at the authority with the cancellation's protocol,
//       and those whose sale was cancelled that still owe their cancellation
//       at the authority, with why (the same entry)
//
// PASTA is the installation's program folder (its "varejon.ini",
// certificates, schemas and services table).
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/danfe/danfe_pdf.h"
#include "nfe_component/model/proc_nfe.h"
#include "platform/core/date_time.h"
#include "platform/core/worker_thread.h"
#include "platform/db/connection.h"
#include "platform/db/connection_settings.h"
#include "platform/db/engine_root.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace {

namespace fs = std::filesystem;

struct Nota {
  int32_t id = 0;
  int32_t empresa = 0;
  int32_t numero = 0;
  std::string chave;
  std::string protocolo;
  std::string protocoloCancelamento;
  std::string motivo;
  std::string log;
  std::string xml;  // compressed container
};

platform::db::Connection Conectar(const fs::path& pasta) {
  platform::db::Connection conexao;
  std::string erro;
  if (!platform::db::Conectar(pasta, conexao, erro)) {
    throw std::runtime_error("Não foi possível conectar no Varejon (" + (pasta / "varejon.ini").string() + "): " + erro);
  }
  return conexao;
}

std::vector<Nota> Ler(platform::db::Connection& conexao, const std::string& condicao) {
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t,
                            "SELECT NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_CHAVE_ACESSO_NFE, "
                            "NTFI_NUM_PROTOCOLO_NFE, NTFI_MOTIVO_NFE, NTFI_VALIDACAO, NTFI_XML, "
                            "NTFI_NUM_PROTOCOLO_NFE_CANC FROM NOTAS_FISCAIS "
                            "WHERE NTFI_TIPO_NFE = 1 AND " + condicao + " ORDER BY NTFI_EMPR_ID, NTFI_ID");
  s.Execute();
  std::vector<Nota> notas;
  while (s.Fetch()) {
    Nota n;
    n.id = s.GetInt(0).value_or(0);
    n.empresa = s.GetInt(1).value_or(0);
    n.numero = s.GetInt(2).value_or(0);
    n.chave = s.GetText(3).value_or("");
    n.protocolo = s.GetText(4).value_or("");
    n.motivo = s.GetText(5).value_or("");
    n.log = s.GetText(6).value_or("");
    n.xml = s.GetBinary(7).value_or("");
    n.protocoloCancelamento = s.GetText(8).value_or("");
    notas.push_back(std::move(n));
  }
  t.Commit();
  return notas;
}

void GravarArquivo(const fs::path& arquivo, const std::string& conteudo) {
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida << conteudo;
  if (!saida.flush()) throw std::runtime_error("não foi possível gravar " + arquivo.string());
}

// The sales authorised and cancelled afterwards that hold no XML: emitted a
// minute ago (the pass cancels notes emitted within its day, up to the
// server's current second, and the demo's single pass may start within the
// same second as this), signed, joined to the protocol their row holds and
// stored as nfeProc. Returns the failures.
int AutorizadasCanceladas(platform::db::Connection& conexao, transmitter::TEnviaNFCE& pdv) {
  const std::vector<Nota> notas =
      Ler(conexao,
          "NTFI_SITUACAO_NFE = 3 AND NTFI_XML IS NULL AND NTFI_NUM_PROTOCOLO_NFE IS NOT NULL AND EXISTS (SELECT 1 "
          "FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA AND PDFT_STATUS_ID = 4)");
  int falhas = 0;
  for (const Nota& n : notas) {
    try {
      platform::db::ExecuteAutoCommit(conexao,
                                      "UPDATE NOTAS_FISCAIS SET NTFI_DTA_EMISSAO = CURRENT_TIMESTAMP - 60.0 / 86400, "
                                      "NTFI_DTA_SAIDA = CURRENT_TIMESTAMP - 60.0 / 86400 "
                                      "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
                                      {{"ID", n.id}, {"EMPR", n.empresa}});
      std::string erro;
      pdv.GerarNotaDoBanco(n.id, n.empresa, erro);
      if (!erro.empty()) throw std::runtime_error(erro);
      nfe::NotaFiscal& nota = pdv.Componente().NotasFiscais().Items(0);
      const std::string chave = nota.NumID();
      const std::string arquivo = chave + "-nfe.xml";
      const fs::path assinada = pdv.PastaTemp() / arquivo;
      GravarArquivo(assinada, nota.XMLOriginal());
      nfe::TProcNFe proc;
      proc.ArquivoNFe = assinada.string();
      proc.tpAmb = nota.NFe().ide.tpAmb;
      proc.verAplic = "SIMULADOR_DEMO";
      proc.chNFe = chave;
      proc.dhRecbto = platform::Now();
      proc.nProt = n.protocolo;
      proc.digVal = nota.NFe().Signature.DigestValue();
      proc.cStat = 100;
      proc.xMotivo = "Autorizado o uso da NF-e";
      proc.versao = "4.00";
      const bool juntou = proc.GerarXML();
      fs::remove(assinada);
      if (!juntou) throw std::runtime_error("o protocolo não foi juntado à nota assinada");
      platform::db::Transaction t(conexao);
      t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML, NTFI_ARQUIVO_XML = :ARQ, NTFI_CHAVE_ACESSO_NFE = :CHAVE, "
                "NTFI_DTA_HORA_NFE = :QUANDO WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
                {{"XML", platform::db::Binary{shared::ComprimirBytes({{arquivo, proc.Gerador.ArquivoFormatoXML()}})}},
                 {"ARQ", arquivo},
                 {"CHAVE", "NFe" + chave},
                 {"QUANDO", platform::db::Timestamp{proc.dhRecbto}},
                 {"ID", n.id},
                 {"EMPR", n.empresa}});
      t.Commit();
      std::printf("PDV: NFC-e %d da empresa %d autorizada (protocolo %s) e com a venda cancelada (chave %s)\n",
                  n.numero, n.empresa, n.protocolo.c_str(), chave.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "varejon_demo: NFC-e %d da empresa %d (venda cancelada) não assinada: %s\n", n.numero,
                   n.empresa, e.what());
      ++falhas;
    }
  }
  return falhas;
}

int Pdv(const fs::path& pasta) {
  platform::db::Connection conexao = Conectar(pasta);
  // A sale cancelled before its note was sent (order status 4) has its number
  // voided instead: the till never signs it.
  const std::vector<Nota> pendentes =
      Ler(conexao,
          "NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NULL AND NOT EXISTS (SELECT 1 FROM PEDIDO_FAT WHERE PDFT_ID = "
          "NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA AND PDFT_STATUS_ID = 4)");
  transmitter::TEnviaNFCE pdv(conexao.Params(), platform::UiPoster{}, nullptr);
  pdv.SetPastaPrograma(pasta);
  pdv.SetArquivoLog(pasta / "log_demo_pdv.txt");
  pdv.SetArquivoContadores(pdv.PastaTemp() / "contadores.txt");
  int falhas = 0;
  for (const Nota& n : pendentes) {
    std::string erro;
    try {
      pdv.GerarNotaDoBanco(n.id, n.empresa, erro);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    if (!erro.empty()) {
      std::fprintf(stderr, "varejon_demo: NFC-e %d da empresa %d não assinada: %s\n", n.numero, n.empresa,
                   erro.c_str());
      ++falhas;
      continue;
    }
    nfe::NotaFiscal& nota = pdv.Componente().NotasFiscais().Items(0);
    const std::string chave = nota.NumID();
    const std::string arquivo = chave + "-nfe.xml";
    platform::db::Transaction t(conexao);
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML, NTFI_ARQUIVO_XML = :ARQ, NTFI_CHAVE_ACESSO_NFE = :CHAVE "
              "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
              {{"XML", platform::db::Binary{shared::ComprimirBytes({{arquivo, nota.XMLOriginal()}})}},
               {"ARQ", arquivo},
               {"CHAVE", "NFe" + chave},
               {"ID", n.id},
               {"EMPR", n.empresa}});
    t.Commit();
    std::printf("PDV: NFC-e %d da empresa %d assinada (chave %s)\n", n.numero, n.empresa, chave.c_str());
  }
  falhas += AutorizadasCanceladas(conexao, pdv);
  return falhas == 0 ? 0 : 1;
}

// The first entry of a note log (the newest): its text lines without the
// server-time line and the closing underscores.
std::string UltimaEntrada(const std::string& log) {
  std::string texto;
  size_t inicio = 0;
  bool primeira = true;
  while (inicio < log.size()) {
    size_t fim = log.find('\n', inicio);
    if (fim == std::string::npos) fim = log.size();
    std::string linha = log.substr(inicio, fim - inicio);
    inicio = fim + 1;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (linha.find("____") != std::string::npos) break;
    if (primeira) {  // "dd/mm/yyyy hh:nn:ss - user"
      primeira = false;
      continue;
    }
    if (linha.empty()) continue;
    if (!texto.empty()) texto += " / ";
    texto += linha;
  }
  return texto;
}


// The authorised XML as stored (the entry holding the protocol); empty when
// the note stores no XML, as the demo data's notes authorised before the
// demo. Throws when the stored XML lacks the protocol.
std::string XmlAutorizado(const Nota& n) {
  if (n.xml.empty()) return {};
  for (const auto& entrada : shared::DescomprimirBytes(n.xml)) {
    if (entrada.data.find("<protNFe") != std::string::npos) return entrada.data;
  }
  throw std::runtime_error("o XML guardado não traz o protocolo");
}

int Resultado(const fs::path& pasta, const fs::path& saida, bool semTela) {
  platform::db::Connection conexao = Conectar(pasta);
  // The same groups and words as uplinker's account of the database
  // ("NFC-e autorizadas", "NFC-e assinadas, aguardando envio").
  const std::string vendaCancelada =
      "EXISTS (SELECT 1 FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA "
      "AND PDFT_STATUS_ID = 4)";
  const std::vector<Nota> autorizadas = Ler(conexao, "NTFI_SITUACAO_NFE = 3 AND NOT " + vendaCancelada);
  const std::vector<Nota> pendentes = Ler(conexao, "NTFI_SITUACAO_NFE = 2 AND NTFI_XML IS NOT NULL");
  // Authorised, their sale cancelled: the cancellation still owed.
  const std::vector<Nota> aCancelar = Ler(conexao, "NTFI_SITUACAO_NFE = 3 AND " + vendaCancelada);
  // Cancelled at the authority (uplinker's account calls them "canceladas").
  const std::vector<Nota> canceladas = Ler(conexao, "NTFI_SITUACAO_NFE = 4");
  fs::create_directories(saida);
  std::printf("\n==== Demonstração Varejon: envio de NFC-e ao simulador de homologação (127.0.0.1) ====\n");
  if (semTela) std::printf("Sem tela disponível: o envio rodou uma vez, sem a janela do uplinker.\n");
  std::printf("\nNFC-e autorizadas (%zu):\n", autorizadas.size());
  int falhas = 0;
  for (const Nota& n : autorizadas) {
    try {
      const std::string xml = XmlAutorizado(n);
      if (xml.empty()) {
        std::printf("  NFC-e %d (empresa %d) protocolo %s - %s\n    autorizada antes da demonstração, sem o XML "
                    "autorizado guardado: sem DANFCE\n",
                    n.numero, n.empresa, n.protocolo.c_str(), n.motivo.c_str());
        continue;
      }
      nfe::TFiscalNFe componente;
      componente.NotasFiscais().LoadFromString(xml, false);
      GravarArquivo(saida / (componente.NotasFiscais().Items(0).NumID() + "-procNFe.xml"), xml);
      const std::string pdf = nfe::ImprimirDANFEPDF(componente.NotasFiscais().Items(0).NFe(), {}, saida.string());
      std::printf("  NFC-e %d (empresa %d) protocolo %s - %s\n    DANFCE: %s\n", n.numero, n.empresa,
                  n.protocolo.c_str(), n.motivo.c_str(), pdf.c_str());
    } catch (const std::exception& e) {
      std::printf("  NFC-e %d (empresa %d) protocolo %s - DANFCE não gerado: %s\n", n.numero, n.empresa,
                  n.protocolo.c_str(), e.what());
      ++falhas;
    }
  }
  std::printf("\nNFC-e assinadas, aguardando envio (%zu):\n", pendentes.size());
  for (const Nota& n : pendentes) {
    std::printf("  NFC-e %d (empresa %d): %s\n", n.numero, n.empresa, UltimaEntrada(n.log).c_str());
  }
  std::printf("\nNFC-e canceladas na SEFAZ (%zu):\n", canceladas.size());
  for (const Nota& n : canceladas) {
    std::printf("  NFC-e %d (empresa %d) cancelada, protocolo do cancelamento %s\n", n.numero, n.empresa,
                n.protocoloCancelamento.empty() ? "(não guardado)" : n.protocoloCancelamento.c_str());
  }
  if (!aCancelar.empty()) {
    std::printf("\nNFC-e autorizadas com a venda cancelada, ainda sem o cancelamento na SEFAZ (%zu):\n",
                aCancelar.size());
    for (const Nota& n : aCancelar) {
      const std::string motivo = UltimaEntrada(n.log);
      std::printf("  NFC-e %d (empresa %d) protocolo %s: %s\n", n.numero, n.empresa, n.protocolo.c_str(),
                  motivo.empty() ? "o cancelamento ainda não foi tentado" : motivo.c_str());
    }
  }
  std::printf("\nDANFCE em PDF: %s\nBanco da demonstração: %s\n\n", fs::absolute(saida).c_str(),
              conexao.Params().database.c_str());
  return falhas == 0 ? 0 : 1;
}

void Uso() {
  std::fprintf(stderr, "uso: varejon_demo pdv PASTA\n       varejon_demo resultado PASTA SAIDA [--sem-tela]\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The installation's engine mode, so that its uplinker or frontdesk may be
  // running on the same database meanwhile.
  if (argc > 2) (void)platform::db::UsarRaizDoMotor(fs::absolute(argv[2]));
  // Fonts and the PDF writer need the GUI application; no screen is used.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication aplicacao(argc, argv);
  nfe::InicializarTabelasCodigos();
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "pdv") return Pdv(fs::absolute(args[1]));
    if ((args.size() == 3 || (args.size() == 4 && args[3] == "--sem-tela")) && args[0] == "resultado") {
      return Resultado(fs::absolute(args[1]), args[2], args.size() == 4);
    }
    Uso();
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varejon_demo: %s\n", e.what());
    return 1;
  }
}
