// simulador_sefaz: the homologation simulator the demo talks to instead of a
// state tax authority. It is the fake authority the tests use, run as a
// program: HTTPS on 127.0.0.1 only, a server certificate of the test PKI,
// client certificates of the same PKI required, every request checked against
// the published schemas and its signature.
//
//   simulador_sefaz --exportar-pki DIR [--empresa "RAZAO SOCIAL:CNPJ"]...
//       writes DIR/ca.pem (the root to trust) and, for each company, an
//       e-CNPJ certificate of the test PKI in its name, DIR/<CNPJ>.p12, with
//       its serial and password in DIR/certificado.ini (section <CNPJ>)
//   simulador_sefaz --servicos FILE [--rejeitar NNF:CSTAT:MOTIVO]... [--pronto FILE]
//                   [--protocolos FILE]
//       serves until SIGTERM or SIGINT; FILE gets the services table naming
//       this server (a "FiscalNFeServicos.ini" beside the programs); each
//       --rejeitar refuses the note numbered NNF with CSTAT and MOTIVO; the
//       --pronto file is written once the server listens; the --protocolos
//       file keeps the number the next protocol gets, read at start and
//       written as protocols are given, so that one installation's runs
//       never give a protocol number twice (none: the fake's fixed start).
//       One line per request goes to standard output.
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "demo/sinais_de_parada.h"
#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "platform/core/ini_file.h"
#include "platform/core/whole_file.h"

namespace {

namespace fs = std::filesystem;

struct Rejeicao {
  int nNF = 0;
  int cStat = 0;
  std::string motivo;
};

// "NNF:CSTAT:MOTIVO"; false when it is not of that form.
bool LerRejeicao(std::string_view texto, Rejeicao& r) {
  const size_t a = texto.find(':');
  const size_t b = a == std::string_view::npos ? a : texto.find(':', a + 1);
  if (b == std::string_view::npos) return false;
  try {
    r.nNF = std::stoi(std::string(texto.substr(0, a)));
    r.cStat = std::stoi(std::string(texto.substr(a + 1, b - a - 1)));
  } catch (const std::exception&) {
    return false;
  }
  r.motivo = std::string(texto.substr(b + 1));
  return r.nNF > 0 && r.cStat > 0 && !r.motivo.empty();
}

struct Empresa {
  std::string razaoSocial;
  std::string cnpj;
};

// "RAZAO SOCIAL:CNPJ": letters, digits, blanks and . & - in the name (it goes
// into the certificate's subject), 14 digits after the colon.
bool LerEmpresa(std::string_view texto, Empresa& e) {
  const size_t dois = texto.rfind(':');
  if (dois == std::string_view::npos || dois == 0) return false;
  e.razaoSocial = std::string(texto.substr(0, dois));
  e.cnpj = std::string(texto.substr(dois + 1));
  if (e.cnpj.size() != 14) return false;
  for (char c : e.cnpj) {
    if (c < '0' || c > '9') return false;
  }
  for (unsigned char c : e.razaoSocial) {
    if (!std::isalnum(c) && c != ' ' && c != '.' && c != '&' && c != '-') return false;
  }
  return true;
}

// An e-CNPJ certificate as the ICP-Brasil issues them (subject "NAME:CNPJ"),
// signed by the test CA, made with OpenSSL's command-line tool.
std::string EmitirCertificado(const Empresa& e, const fs::path& pasta, const nfe::teste::Pki& pki) {
  const fs::path caKey = fs::path(pki.caCert).parent_path() / "ca-key.pem";
  const fs::path base = pasta / e.cnpj;
  const std::string chave = base.string() + "-key.pem", pedido = base.string() + ".csr",
                    cert = base.string() + ".pem", ext = base.string() + ".ext";
  platform::ReplaceFileAtomically(ext,
                                  "basicConstraints=critical,CA:FALSE\n"
                                  "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\n"
                                  "extendedKeyUsage=clientAuth,emailProtection\n");
  const std::string sujeito = "/CN=" + e.razaoSocial + ":" + e.cnpj + "/O=ICP-Brasil/OU=Certificado PJ A1";
  const std::string comandos[] = {
      "openssl req -new -newkey rsa:2048 -nodes -keyout '" + chave + "' -subj '" + sujeito + "' -out '" + pedido + "'",
      "openssl x509 -req -in '" + pedido + "' -CA '" + pki.caCert + "' -CAkey '" + caKey.string() +
          "' -set_serial 0x$(openssl rand -hex 8) -days 365 -sha256 -extfile '" + ext + "' -out '" + cert + "'",
      "openssl pkcs12 -export -in '" + cert + "' -inkey '" + chave + "' -certfile '" + pki.caCert + "' -name '" +
          e.razaoSocial + ":" + e.cnpj + "' -passout pass:" + pki.senha + " -out '" + base.string() + ".p12'",
  };
  for (const std::string& comando : comandos) {
    int rc = 0;
    const std::string saida = nfe::teste::Executar(comando + " 2>&1", &rc);
    if (rc != 0) throw std::runtime_error("openssl falhou emitindo o certificado de " + e.cnpj + ": " + saida);
  }
  for (const std::string& resto : {chave, pedido, ext}) fs::remove(resto);
  fs::permissions(base.string() + ".p12", fs::perms::owner_read | fs::perms::owner_write);
  return nfe::teste::SerialDoCertificado(cert);
}

int ExportarPki(const fs::path& pasta, const std::vector<Empresa>& empresas) {
  const nfe::teste::Pki& pki = nfe::teste::TestPki();
  fs::create_directories(pasta);
  fs::permissions(pasta, fs::perms::owner_all);
  fs::copy_file(pki.caCert, pasta / "ca.pem", fs::copy_options::overwrite_existing);
  platform::IniFile ini;
  for (const Empresa& e : empresas) {
    ini.WriteString(e.cnpj, "Serie", EmitirCertificado(e, pasta, pki));
    ini.WriteString(e.cnpj, "Senha", pki.senha);
  }
  ini.Save(pasta / "certificado.ini");
  fs::permissions(pasta / "certificado.ini", fs::perms::owner_read | fs::perms::owner_write);
  return 0;
}

// The log of what the fake received: one line per request, written before
// its answer leaves, so that whoever got an answer finds its request in the
// log. Called from the server's threads.
class RegistroPedidos {
 public:
  void Mostrar(const nfe::teste::AutoridadeFiscalFake& fake) {
    std::lock_guard<std::mutex> trava(mutex_);
    const auto pedidos = fake.Pedidos();
    for (; mostrados_ < pedidos.size(); ++mostrados_) {
      const auto& p = pedidos[mostrados_];
      std::printf("simulador: %s%s\n", p.servico.c_str(), p.erros.empty() ? "" : (" - " + p.erros).c_str());
    }
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
  size_t mostrados_ = 0;
};

// The next protocol number kept in `arquivo`; 0 when there is none yet.
long long LerProximoProtocolo(const fs::path& arquivo) {
  if (arquivo.empty() || !fs::exists(arquivo)) return 0;
  std::string texto = platform::ReadWholeFile(arquivo);
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r' || texto.back() == ' ')) texto.pop_back();
  if (texto.empty() || texto.size() > 18 || texto.find_first_not_of("0123456789") != std::string::npos) {
    throw std::runtime_error(arquivo.string() + " não traz o número do próximo protocolo (só algarismos): \"" +
                             texto + "\"");
  }
  return std::stoll(texto);
}

int Servir(const fs::path& servicos, const std::vector<Rejeicao>& rejeicoes, const fs::path& pronto,
           const fs::path& protocolos) {
  sigset_t sinais = BloquearSinaisDeParada();

  RegistroPedidos registro;  // outlives the fake, whose threads call it
  nfe::teste::AutoridadeFiscalFake fake;
  fake.AoRegistrar([&registro, &fake](const std::string&) { registro.Mostrar(fake); });
  for (const Rejeicao& r : rejeicoes) fake.RejeitarNota(r.nNF, r.cStat, r.motivo);
  if (const long long proximo = LerProximoProtocolo(protocolos); proximo > 0) fake.DefinirProximoProtocolo(proximo);
  long long guardado = fake.ProximoProtocolo();
  const auto guardar = [&] {
    const long long proximo = fake.ProximoProtocolo();
    if (protocolos.empty() || (proximo == guardado && fs::exists(protocolos))) return;
    platform::ReplaceFileAtomically(protocolos, std::to_string(proximo) + "\n");
    guardado = proximo;
  };
  guardar();
  platform::ReplaceFileAtomically(servicos, fake.TabelaServicos());
  std::printf("simulador: ouvindo em %s (somente 127.0.0.1)\n", fake.Servidor().BaseUrl().c_str());
  std::fflush(stdout);
  if (!pronto.empty()) platform::ReplaceFileAtomically(pronto, fake.Servidor().BaseUrl() + "\n");

  for (;;) {
    const timespec espera{0, 200 * 1000 * 1000};
    const int sinal = sigtimedwait(&sinais, nullptr, &espera);
    guardar();
    if (sinal > 0) break;
  }
  std::printf("simulador: encerrado\n");
  return 0;
}

void Uso() {
  std::fprintf(stderr,
               "uso: simulador_sefaz --exportar-pki PASTA [--empresa \"RAZAO SOCIAL:CNPJ\"]...\n"
               "     simulador_sefaz --servicos ARQUIVO [--rejeitar NNF:CSTAT:MOTIVO]... [--pronto ARQUIVO]\n"
               "                     [--protocolos ARQUIVO]\n");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    nfe::InicializarTabelasCodigos();
    const std::vector<std::string> args(argv + 1, argv + argc);
    fs::path servicos, pronto, pki, protocolos;
    std::vector<Rejeicao> rejeicoes;
    std::vector<Empresa> empresas;
    for (size_t i = 0; i < args.size(); ++i) {
      const bool temValor = i + 1 < args.size();
      if (args[i] == "--exportar-pki" && temValor) {
        pki = args[++i];
      } else if (args[i] == "--empresa" && temValor) {
        Empresa e;
        if (!LerEmpresa(args[++i], e)) {
          std::fprintf(stderr, "simulador_sefaz: --empresa espera \"RAZAO SOCIAL:CNPJ\", recebeu \"%s\"\n",
                       args[i].c_str());
          return 2;
        }
        empresas.push_back(std::move(e));
      } else if (args[i] == "--servicos" && temValor) {
        servicos = args[++i];
      } else if (args[i] == "--pronto" && temValor) {
        pronto = args[++i];
      } else if (args[i] == "--protocolos" && temValor) {
        protocolos = args[++i];
      } else if (args[i] == "--rejeitar" && temValor) {
        Rejeicao r;
        if (!LerRejeicao(args[++i], r)) {
          std::fprintf(stderr, "simulador_sefaz: --rejeitar espera NNF:CSTAT:MOTIVO, recebeu \"%s\"\n",
                       args[i].c_str());
          return 2;
        }
        rejeicoes.push_back(std::move(r));
      } else {
        Uso();
        return 2;
      }
    }
    if (!pki.empty()) return ExportarPki(pki, empresas);
    if (servicos.empty()) {
      Uso();
      return 2;
    }
    return Servir(servicos, rejeicoes, pronto, protocolos);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "simulador_sefaz: %s\n", e.what());
    return 1;
  }
}
