/*
 * Pages through the distribution service by NSU, saving the position after each accepted answer
 * and collecting the document summaries for the caller. Consultar drives the run: it reads the
 * stored position, refreshes the settings and the component, then lets the NSU of one answer start
 * the next request. The caller's text starts the first request, while the stored position only
 * tells whether the run advances. The position is saved before the documents of that answer are
 * collected. Failures end the run as a status line and a text in the result, beside whatever was
 * already collected.
 */
#include "packages/nfe/distribuicao_nfe.h"

#include <cctype>
#include <exception>
#include <stdexcept>

#include "nfe_component/webservices/web_services.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::nfe {

namespace {

// The largest value the database's dialect-1 sequences can be set to.
constexpr int64_t kMaiorNSU = 2147483647;

// The NSU an answer names, or nullopt when it is no 1-to-15-digit number.
std::optional<int64_t> NsuDoTexto(const std::string& texto) {
  // The 15-digit limit keeps the sum below well inside int64_t, so it cannot overflow.
  // "000000000000012" gives 12; whether the sequence can hold the value is checked later, in
  // GravaUltimoNSU.
  if (texto.empty() || texto.size() > 15) return std::nullopt;
  int64_t valor = 0;
  for (char c : texto) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for accented bytes.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

// A code outside the three known ones is passed through unchanged, so the list shows it as
// received.
std::string Situacao(const std::string& cSit) {
  if (cSit == "1") return "A";
  if (cSit == "2") return "D";
  if (cSit == "3") return "C";
  return cSit;
}

}  // namespace

std::string LinhaDocumento(const DocumentoDistribuido& d) {
  return d.chave + "  Série " + d.serie + "  Nº " + d.numero + "  " + d.emitente + " " + d.nome + "  R$ " + d.valor +
         "  " + d.situacao;
}

DistribuicaoNfe::DistribuicaoNfe(TdmNfe& dm) : dm_(dm) {}

// The company is read at each call, so after a change of company the same object works on another
// counter: company 2 uses GEN_LAST_NSU_2.
std::string DistribuicaoNfe::NomeGerador() const {
  return "GEN_LAST_NSU_" + std::to_string(dm_.Funcoes().Emp_ID());
}

int64_t DistribuicaoNfe::UltimoNSU() {
  TFuncoes& f = dm_.Funcoes();
  if (f.GeneratorExiste("LAST_NSU")) return f.GetGenerator(NomeGerador());
  // NSU counters belong to a CNPJ: the old database-wide value is carried
  // over only when a single company can have received those documents.
  bool herdado = false;
  int64_t inicial = 0;
  f.EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement empresas(
        t, "SELECT COUNT(*) FROM CONF_NFE WHERE CNFE_CNPJ IS NOT NULL AND TRIM(CNFE_CNPJ) <> ''");
    empresas.Execute();
    const bool umaEmpresa = empresas.Fetch() && empresas.GetInt64(0).value_or(0) == 1;
    platform::db::Statement antigo(t,
                                   "SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = 'LAST_NSU'");
    antigo.Execute();
    herdado = umaEmpresa && antigo.Fetch();
  });
  if (herdado) inicial = f.GetGenerator("LAST_NSU");
  f.SetGenerator(NomeGerador(), inicial);
  return inicial;
}

// Both limits are accepted: 0 and 2147483647 are stored. "000009999999999" is a readable NSU but
// is refused here, which ends a running query with the stored value untouched.
void DistribuicaoNfe::GravaUltimoNSU(int64_t nsu) {
  // Refused rather than wrapped: a wrapped NSU would fetch old documents again.
  if (nsu < 0 || nsu > kMaiorNSU) throw std::out_of_range("NSU fora do intervalo: " + std::to_string(nsu));
  dm_.Funcoes().SetGenerator(NomeGerador(), nsu);
}

void DistribuicaoNfe::Status(const std::string& linha) {
  // Calling an empty std::function throws, so a caller that sets no handler simply gets no lines.
  if (OnStatus) OnStatus(linha);
}

ResultadoDistribuicao DistribuicaoNfe::Consultar(const std::string& ultNSU) {
  ResultadoDistribuicao r;
  Status("------------------------------------------------------");
  Status(" =>  Consultando NFe Destinadas");
  Status("------------------------------------------------------");
  std::string pedidoNsu = ultNSU;
  bool fim = false;
  try {
    int64_t ultimo = UltimoNSU();
    ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
    dm_.AtualizaDadosConfig();
    // Without a settings row, or with NULL columns, the request goes out with an empty CNPJ and
    // state code 0.
    const platform::db::Value& cnpj = dm_.cdsConf_Nfe.RowCount() > 0 ? dm_.cdsConf_Nfe.Get(0, "CNFE_CNPJ")
                                                                       : platform::db::Value();
    const platform::db::Value& uf = dm_.cdsConf_Nfe.RowCount() > 0 ? dm_.cdsConf_Nfe.Get(0, "UF_CODIGO")
                                                                     : platform::db::Value();
    const std::string textoCnpj = cnpj.IsNull() ? std::string() : platform::db::FormatValue(cnpj);
    const int codigoUf = uf.IsNull() ? 0 : static_cast<int>(std::stod(platform::db::FormatValue(uf)));
    // The component is configured from the settings just reloaded, and the hook runs last so that
    // its changes are not overwritten.
    dm_.AtualizaConfigFiscal();
    if (AposConfigurar) AposConfigurar(componente);
    while (!fim) {
      const int64_t anterior = ultimo;
      // Counted before sending, so a request that fails is included in the summary.
      ++r.consultas;
      try {
        (void)componente.DistribuicaoDFePorUltNSU(codigoUf, textoCnpj, pedidoNsu);
        const ::nfe::TRetDistDFeInt& ret = componente.WebServices().DistribuicaoDFe.RetDistDFeInt;
        // Anything but 137 counts as more to come, even a refusal such as 656; the unchanged NSU
        // is then what stops the loop.
        r.temMais = ret.cStat != 137;
        if (ret.cStat == 137 || ret.cStat == 138) {
          // A refusal names no position of ours: only answers move the NSU.
          const std::optional<int64_t> nsu = NsuDoTexto(ret.ultNSU);
          if (!nsu) throw std::runtime_error("NSU inválido na resposta: " + ret.ultNSU.substr(0, 40));
          // Stored before ultimo and pedidoNsu move on: if this throws, they keep their old values
          // and the documents of this answer are not listed.
          GravaUltimoNSU(*nsu);
          ultimo = *nsu;
          pedidoNsu = std::to_string(ultimo);
          if (OnUltimoNSU) OnUltimoNSU(ultimo);
        }
        if (ret.cStat == 138) {
          Status(" Documento Localizado para o Destinatário");
          Status(" Utilizar o número que esta no campo: Último NSU");
          Status(" Para uma nova pesquisa.");
          Status(" ");
          for (const ::nfe::TdocZipCollectionItem& doc : ret.docZip) {
            const std::string& chave = doc.resDFe.chDFe;
            // The fixed offsets below need the full 44-digit key. An entry without one is left out
            // of the list, though the NSU has already moved past it.
            if (chave.size() != 44) continue;
            DocumentoDistribuido d;
            d.chave = chave;
            // In the access key the series takes 3 digits from offset 22 and the number 9 from
            // offset 25. A key starting 3524011122233300018155001000000001 gives "001" and
            // "000000001", leading zeros kept.
            d.serie = chave.substr(22, 3);
            d.numero = chave.substr(25, 9);
            d.emitente = doc.resDFe.CNPJCPF;
            d.nome = doc.resDFe.xNome;
            d.ie = doc.resDFe.IE;
            // Any value other than "0", an empty one included, is listed as "S".
            d.tipo = doc.resDFe.tpNF == "0" ? "E" : "S";
            d.nsu = doc.NSU;
            d.emissao = doc.resDFe.dhEmi;
            d.valor = doc.resDFe.vNF;
            d.situacao = Situacao(doc.resDFe.cSitDFe);
            r.documentos.push_back(std::move(d));
          }
        } else if (ret.cStat == 137) {
          Status(" Nenhum Documento Localizado para o Destinatário");
          Status(" Utilizar o número que esta no campo: Último NSU");
          Status(" Para uma nova pesquisa (" + pedidoNsu + ").");
          Status(" ");
        } else {
          Status(" Falha ao realizar a consulta.");
          Status("  " + std::to_string(ret.cStat) + " - " + ret.xMotivo);
          Status(" ");
        }
      } catch (const std::exception& e) {
        Status(std::string("Error => ") + e.what());
        // A filled erro ends the loop below; documents from earlier answers stay in the result.
        r.erro = e.what();
      }
      // Stored 0 with answers 5, 9 and 12 under 138, then 12 under 137, makes four requests. An
      // answer that repeats the previous NSU also ends the run, since asking again from the same
      // place could go on forever.
      fim = !r.temMais || !r.erro.empty() || ultimo == anterior;
    }
  } catch (const std::exception& e) {
    // Reading the settings or the stored NSU failed before any request.
    Status(std::string("Error => ") + e.what());
    r.erro = e.what();
  }
  // Built after a failure too: if the settings could not be read, it reports 0 requests and no
  // more documents.
  r.resumo = std::to_string(r.consultas) +
             (r.temMais ? " Consultas Realizadas e tem mais Documentos." : " Consultas Realizadas e não tem mais Documentos.");
  return r;
}

}  // namespace packages::nfe
